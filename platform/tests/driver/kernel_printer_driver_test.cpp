/*
 * Tests the kernel printer driver against a temporary folder that stands in for the USB printer
 * nodes. SetUp sends the log below the same folder and creates a single node, lp0; the installed()
 * helper then builds a fresh driver on the nodes and asks about one port. An ordinary file is
 * enough to count as an attached printer.
 */
#include "platform/driver/kernel_printer_driver.h"

#include "core/sdk_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using platform::driver::KernelPrinterDriver;

std::u16string u16(const char *text) {
  return QString::fromUtf8(text).toStdU16String();
}

class KernelPrinterDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setLogDirectory(dir.path() + "/logs");
    nodes = dir.path() + "/usb";
    ASSERT_TRUE(QDir().mkpath(nodes));
    // The first printer (USB001) is attached.
    QFile node(nodes + "/lp0");
    // Opening for writing creates the file. Port numbers start at 1 and node numbers at 0, so
    // USB001 is lp0.
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
  }
  // Runs before the members are destroyed, so logging leaves the folder before it is deleted.
  void TearDown() override { sdk_func::setLogDirectory({}); }
  bool installed(const char *port) {
    KernelPrinterDriver driver(nodes);
    // The u16 temporaries live until the end of the full expression, which keeps their c_str()
    // pointers valid during the call.
    return driver.isPrinterDriverInstalled(u16("QV-420").c_str(), u16(port).c_str());
  }

  QTemporaryDir dir;
  QString nodes;
};

TEST_F(KernelPrinterDriverTest, AnAttachedPrinterIsServedByTheKernelDriver) {
  EXPECT_TRUE(installed("USB001"));
  EXPECT_FALSE(installed("USB002"));  // lp1 does not exist
  EXPECT_FALSE(installed("USB000"));
  EXPECT_FALSE(installed("USBprinter-a"));
  EXPECT_FALSE(installed("USB01"));
}

TEST_F(KernelPrinterDriverTest, NodeThatDoesNotOpenIsNotServed) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root opens every node";
  }
  QFile::setPermissions(nodes + "/lp0", QFileDevice::Permissions());
  EXPECT_FALSE(installed("USB001"));
}

TEST_F(KernelPrinterDriverTest, NetworkPrintersNeedNoDriver) {
  EXPECT_TRUE(installed("192.168.1.20"));
  EXPECT_TRUE(installed("fe80::1"));
  EXPECT_FALSE(installed("192.168.1"));
}

TEST_F(KernelPrinterDriverTest, InstallationHasNothingToDoAndSaysWhetherThePrinterIsThere) {
  KernelPrinterDriver driver(nodes);
  const auto inf = u16("/x/ZANTOR.inf");
  const auto name = u16("QV-420");
  EXPECT_EQ(driver.addPort(u16("10.0.0.5").c_str(), u16("10.0.0.5").c_str()), 0);
  EXPECT_EQ(driver.InstallPrinterDriver(inf.c_str(), name.c_str(), name.c_str(), u16("USB001").c_str()),
            platform::driver::kDevicePresentNoDriverNeeded);
  // USB004 would be lp3, which SetUp doesn't create.
  EXPECT_EQ(driver.InstallPrinterDriver(inf.c_str(), name.c_str(), name.c_str(), u16("USB004").c_str()),
            platform::driver::kDeviceNotPresent);
}

TEST(KernelPrinterDriverOpen, MissingFolderDoesNotOpen) {
  EXPECT_THROW(platform::driver::openPrinterDriverLibrary("/nonexistent/usb"),
               platform::driver::DriverLibraryError);
  EXPECT_THROW(platform::driver::openPrinterDriverLibrary(""), platform::driver::DriverLibraryError);
}

}  // namespace
