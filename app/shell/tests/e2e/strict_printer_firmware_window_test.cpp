// The real start-up in-process (desktop layout, offscreen, on the test clock) with a
// stored network printer that keeps one channel state for all its connections (it takes
// a frame only in the form of its last answer, whichever connection that went to): the
// firmware window opened while the program is linked to it checks its version without
// breaking the link.
#include "command/cmd_info.h"
#include "firmware/ui/upgrade_firmware_window.h"
#include "firmware/upgrade_fw_controller.h"
#include "link/globals.h"
#include "support/one_printer_startup.h"
#include "testing/event_pump.h"
#include "testing/loopback_discovery.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace {

const QByteArray kFirmwareWindowKey = QByteArrayLiteral("strict-fw-win-k!");

class StrictPrinterFirmwareWindow : public OnePrinterStartupTest {
 protected:
  StrictPrinterFirmwareWindow() : OnePrinterStartupTest(kFirmwareWindowKey) {}

  // Steps of 50 ms on the test clock with the printer's answers between.
  void stepFor(int ms) {
    for (int passed = 0; passed < ms; passed += 50) {
      settleWorkers();
      clock().advance(50);
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
    }
  }
};

TEST_F(StrictPrinterFirmwareWindow, ChecksTheLinkedPrinterAndTheLinkTakesTheNextCommand) {
  ASSERT_NO_FATAL_FAILURE(startLinkedToStrictPrinter(kFirmwareWindowKey));
  stepFor(5000);
  ASSERT_TRUE(commandsIdle()) << log.text().toStdString();
  sdk_func::setDiscoveryNetwork(
      testing_support::loopbackDiscovery(sim->address(), QStringList{sim->address().toString()}));

  // What the firmware notice's action opens: its search lists the printer, its version
  // check reads the printer's identity.
  ASSERT_TRUE(upgrade_firmware_window::openUpgradeFirmwareWindow());
  UpgradeFWController &fw = sdk_func::upgradeFWController();
  stepFor(15000);
  ASSERT_TRUE(runUntil([&] { return !fw.isCheckingVersion; })) << log.text().toStdString();
  stepFor(2000);
  EXPECT_EQ(fw.printersList.size(), 1) << "the window listed no printer";
  ASSERT_TRUE(commandsIdle()) << log.text().toStdString();

  EXPECT_EQ(nextCommandAnswered(), std::optional<bool>(true)) << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(log.contains(QStringLiteral("strict:"))) << log.text().toStdString();
}

}  // namespace
