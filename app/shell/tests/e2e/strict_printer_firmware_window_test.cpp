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
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.strictRequestForm = true;
  const QString address = startPrinter(persona, kFirmwareWindowKey);
  globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
  startApplication();
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  stepFor(5000);
  ASSERT_TRUE(commandsIdle()) << log.text().toStdString();
  sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery(sim->address(), QStringList{address}));

  // What the firmware notice's action opens: its search lists the printer, its version
  // check reads the printer's identity.
  ASSERT_TRUE(upgrade_firmware_window::openUpgradeFirmwareWindow());
  UpgradeFWController &fw = sdk_func::upgradeFWController();
  stepFor(15000);
  ASSERT_TRUE(runUntil([&] { return !fw.isCheckingVersion; })) << log.text().toStdString();
  stepFor(2000);
  EXPECT_EQ(fw.printersList.size(), 1) << "the window listed no printer";
  ASSERT_TRUE(commandsIdle()) << log.text().toStdString();

  auto answered = std::make_shared<std::optional<bool>>();
  [](std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
    *out = co_await sdk_func::getAllInfo();
  }(answered);
  ASSERT_TRUE(runUntil([&] { return answered->has_value(); })) << log.text().toStdString();
  EXPECT_TRUE(**answered) << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(log.contains(QStringLiteral("strict:"))) << log.text().toStdString();
}

}  // namespace
