// The start-up's registration table makes the PLC link: permanent, its settings
// loaded, the controller's line-alarm callbacks installed, and silent while sending
// is off.
#include "app_modules.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/controller_registration.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/plc_pump.h"
#include "visual_check/visual_check_controller.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PlcServiceRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows come from the program's module list, as at start.
    app_modules::install();
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();
    // The PLC address is the test's own peer, never the shipped default.
    prefs.setString(PlcService::PlcIpKey, peer.address());
    prefs.setInt(PlcService::PlcPortKey, peer.port());
    globals::isConnected = true;
    core::ServiceLocator::instance().clear();
  }
  void TearDown() override {
    core::ServiceLocator::instance().clear();
    globals::isConnected = false;
    peer.stop();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir logDir;
  ModbusPeer peer{clock};
};

TEST_F(PlcServiceRowTest, TheRegistrationMakesAStartedPermanentServiceWiredToTheController) {
  prefs.setBool(PlcService::SendEnabledKey, true);
  prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  const QStringList skipped = controller_registration::initializeControllers();
  EXPECT_FALSE(skipped.contains(QStringLiteral("PlcService")));
  auto &locator = core::ServiceLocator::instance();
  auto *service = locator.tryFind<PlcService>();
  auto *controller = locator.tryFind<VisualCheckController>();
  ASSERT_NE(service, nullptr);
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(service->isSendEnabled());
  EXPECT_EQ(service->plcIp, peer.address());
  locator.resetOrdinary();
  EXPECT_EQ(locator.tryFind<PlcService>(), service);  // permanent

  ASSERT_TRUE(controller->onPeriodFail);
  plc_test::run(clock, controller->onPeriodFail(30, 5), 200);
  ASSERT_TRUE(controller->onPlcSwitchFailed);
  plc_test::run(clock, controller->onPlcSwitchFailed(2762, 250));
  EXPECT_EQ(peer.registerValue(18), 270);
  EXPECT_EQ(peer.registerValue(19), 30);
  EXPECT_EQ(peer.registerValue(20), 5);
  EXPECT_EQ(peer.registerValue(2762), 250);
}

// The shipped settings leave sending off: not one socket, not one connection, however
// long the program runs and whatever the line asks.
TEST_F(PlcServiceRowTest, WithTheDefaultSettingsNothingIsSent) {
  controller_registration::initializeControllers();
  auto &locator = core::ServiceLocator::instance();
  auto *service = locator.tryFind<PlcService>();
  auto *controller = locator.tryFind<VisualCheckController>();
  ASSERT_NE(service, nullptr);
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(service->isSendEnabled());
  EXPECT_FALSE(service->heartbeatRunning());
  plc_test::runClockTo(clock, clock.nowMs() + 30000);
  ASSERT_TRUE(controller->onRepeatedFail && controller->onPeriodFail && controller->onPlcSwitchFailed);
  plc_test::run(clock, controller->onRepeatedFail(5), 200);
  plc_test::run(clock, controller->onPeriodFail(30, 5), 200);
  plc_test::run(clock, controller->onPlcSwitchFailed(2762, 250));
  EXPECT_EQ(service->connectionsStarted, 0);
  EXPECT_EQ(peer.acceptCount(), 0);
}

}  // namespace
