/*
 * Checks the port naming, the worker's driver check and the driver installation against a library
 * that only records its calls. The fixture sets an opener that hands out a RecordingDriver, or
 * throws for the path "missing". All of these share one DriverCalls with the test, which sets the
 * results beforehand and reads the calls afterwards. Opener, log directory and console sink are
 * process-wide, so TearDown resets them.
 */
#include "testing/task_wait.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/driver_isolate_worker.h"
#include "transport/driver_morvath.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A driver library that records its calls (the real one is platform::driver's).
struct DriverCalls {
  // Guards only the list of calls. The result fields are read without it, so a test sets them
  // before it starts the work that reads them.
  QMutex mutex;
  QStringList calls;
  bool installed = true;
  int addPortResult = 0;
  int installResult = 0;
  bool throwOnInstall = false;
};

// The code under test owns this object and may destroy it at any time; the shared DriverCalls
// keeps the record readable after that.
class RecordingDriver final : public platform::driver::PrinterDriverLibrary {
 public:
  explicit RecordingDriver(std::shared_ptr<DriverCalls> calls) : _calls(std::move(calls)) {}
  bool isPrinterDriverInstalled(const char16_t *printerName, const char16_t *port) override {
    record(QStringLiteral("installed? %1 %2").arg(QString::fromUtf16(printerName), QString::fromUtf16(port)));
    return _calls->installed;
  }
  int32_t addPort(const char16_t *port, const char16_t *portAgain) override {
    record(QStringLiteral("addPort %1 %2").arg(QString::fromUtf16(port), QString::fromUtf16(portAgain)));
    return _calls->addPortResult;
  }
  int32_t InstallPrinterDriver(const char16_t *inf, const char16_t *name, const char16_t *driver,
                               const char16_t *port) override {
    record(QStringLiteral("install %1 %2 %3 %4")
               .arg(QString::fromUtf16(inf), QString::fromUtf16(name), QString::fromUtf16(driver),
                    QString::fromUtf16(port)));
    // The call is recorded before the throw, so a failed installation still shows in the list.
    if (_calls->throwOnInstall) {
      throw std::runtime_error("driver store locked");
    }
    return _calls->installResult;
  }

 private:
  void record(const QString &line) {
    QMutexLocker lock(&_calls->mutex);
    _calls->calls << line;
  }
  std::shared_ptr<DriverCalls> _calls;
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setConsoleSink(nullptr);
    sdk_func::setLogDirectory(dir.path());
    // Captures the shared pointer by value, so the opener does not depend on the fixture object
    // itself.
    transport_func::setDriverLibraryOpener(
        [calls = calls_](const QString &path) -> std::unique_ptr<platform::driver::PrinterDriverLibrary> {
          if (path == QStringLiteral("missing")) {
            throw platform::driver::DriverLibraryError("missing: no such library");
          }
          return std::make_unique<RecordingDriver>(calls);
        });
    globals::driverDllPath = QStringLiteral("driver");
    globals::workingDirectory = dir.path();
  }
  void TearDown() override {
    transport_func::setDriverLibraryOpener(nullptr);
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  // Returns a copy made under the lock, so the caller can compare it while further calls are
  // recorded.
  QStringList calls() {
    QMutexLocker lock(&callsState()->mutex);
    return callsState()->calls;
  }
  std::shared_ptr<DriverCalls> callsState() { return calls_; }

  QTemporaryDir dir;
  std::shared_ptr<DriverCalls> calls_ = std::make_shared<DriverCalls>();
};

TEST(DriverPortText, UsbNamesAndAddressesStayOtherTextsBecomeUsbPorts) {
  const std::vector<std::pair<QString, QString>> cases{
      {"USB001", "USB001"},
      {"7", "USB007"},
      {"", "USB000"},
      {"192.168.1.20", "192.168.1.20"},
      {"fe80::1", "fe80::1"},
      {"printer-a", "USBprinter-a"},
      {"256.1.1.1", "USB256.1.1.1"},
      {"10.0.0", "USB10.0.0"},
  };
  for (const auto &[input, expected] : cases) {
    EXPECT_EQ(DriverIsolateWorker::driverPortText(input), expected) << input.toStdString();
  }
}

TEST_F(DriverTest, ChecksBeforeTheWorkerIsUpWaitForItAndAreAnsweredInOrder) {
  DriverIsolateWorker worker;
  // Both checks are made before the worker has started, so they have to be held back; the recorded
  // list then shows that neither was lost or overtaken.
  auto first = worker.isDriverInstall(QStringLiteral("QV-420"), QStringLiteral("5"));
  auto second = worker.isDriverInstall(QStringLiteral("QV-420"), QStringLiteral("192.168.1.20"));
  EXPECT_FALSE(worker.isStarted());
  EXPECT_TRUE(finish(std::move(first)));
  EXPECT_TRUE(finish(std::move(second)));
  EXPECT_TRUE(worker.isStarted());
  EXPECT_EQ(calls(), (QStringList{"installed? QV-420 USB005", "installed? QV-420 192.168.1.20"}));
  callsState()->installed = false;
  EXPECT_FALSE(finish(worker.isDriverInstall(QStringLiteral("QV-420"), QStringLiteral("USB001"))));
}

// Here the opener's exception becomes a plain false, whereas an installation passes it on to its
// caller.
TEST_F(DriverTest, CheckWithoutALibraryIsNotInstalled) {
  globals::driverDllPath = QStringLiteral("missing");
  DriverIsolateWorker worker;
  EXPECT_FALSE(finish(worker.isDriverInstall(QStringLiteral("QV-420"), QStringLiteral("USB001"))));
}

TEST_F(DriverTest, NetworkInstallAddsThePortFirstAndStopsOnItsError) {
  // Any nonzero result ends the installation: the code comes back unchanged and no install call is
  // recorded.
  callsState()->addPortResult = 1796;
  EXPECT_EQ(finish(Morvath::installWinDriverAsync("QV-420", "ZANTOR QV-420", "10.0.0.5")), 1796);
  EXPECT_EQ(calls(), QStringList{"addPort 10.0.0.5 10.0.0.5"});

  callsState()->addPortResult = 0;
  callsState()->installResult = 0;
  EXPECT_EQ(finish(Morvath::installWinDriverAsync("QV-420", "ZANTOR QV-420", "10.0.0.5")), 0);
  // The list still holds the addPort call of the first run, so only its last entry is compared.
  EXPECT_EQ(calls().last(), "install " + Morvath::infPath() + " QV-420 ZANTOR QV-420 10.0.0.5");
}

TEST_F(DriverTest, UsbInstallSkipsAddPort) {
  callsState()->installResult = 5;
  EXPECT_EQ(finish(Morvath::installWinDriverAsync("QV-420", "ZANTOR QV-420", "USB002")), 5);
  ASSERT_EQ(calls().size(), 1);
  EXPECT_TRUE(calls().first().startsWith("install "));
}

// The three failures surface differently. An empty path gives a code before any library is opened,
// an exception from the install call is turned into a code, and a library that cannot be opened
// throws through to the caller.
TEST_F(DriverTest, InstallationFailures) {
  globals::driverDllPath.clear();
  EXPECT_EQ(finish(Morvath::installWinDriverAsync("QV-420", "d", "USB001")), Morvath::kNoLibraryPath);
  EXPECT_TRUE(calls().isEmpty());

  globals::driverDllPath = QStringLiteral("driver");
  callsState()->throwOnInstall = true;
  EXPECT_EQ(finish(Morvath::installWinDriverAsync("QV-420", "d", "USB001")), Morvath::kLibraryCallFailed);

  globals::driverDllPath = QStringLiteral("missing");
  EXPECT_THROW(finish(Morvath::installWinDriverAsync("QV-420", "d", "USB001")),
               platform::driver::DriverLibraryError);
}

TEST_F(DriverTest, InfCheckFindsTheNameAnywhereInTheText) {
  EXPECT_FALSE(finish(Morvath::checkDriver(QStringLiteral("QV-420"))));  // no file yet
  // The path lies in the fixture's temporary directory, and opening a file for writing does not
  // create its parent directories.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data/assets/driver")));
  QFile inf(Morvath::infPath());
  ASSERT_TRUE(inf.open(QIODevice::WriteOnly));
  inf.write("[Models]\r\n\"ZANTOR QV-420X\" = Install, USBPRINT\\ZANTORQV420\r\n");
  inf.close();
  // The match is by substring, so "QV-420" is found within "QV-420X"; a name that is nowhere in
  // the text gives false, just as a missing file does.
  EXPECT_TRUE(finish(Morvath::checkDriver(QStringLiteral("QV-420"))));  // inside a longer word
  EXPECT_FALSE(finish(Morvath::checkDriver(QStringLiteral("QV-500"))));
}

}  // namespace
