// The dashboard's settings port: the cached administrator password is forgotten when
// the connection is cleaned up.
#include "mobile/phone_settings_port.h"
#include "core/service_locator.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "mobile_settings/phone_settings_link.h"
#include "mobile_settings/utility_controller.h"
#include "printer_files/user_login_controller.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <gtest/gtest.h>

namespace {

class PhoneSettingsFollowTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    auto &locator = core::ServiceLocator::instance();
    // Removed first, so that the port found below is the one registered here.
    locator.remove<PhoneSettingsPort>(QString(), true);
    phone_settings_link::registerPhoneSettingsPort();
    port = locator.tryFind<PhoneSettingsPort>();
    utility = &MobileUtilityController::registerOnce();
  }
  void TearDown() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneSettingsPort>(QString(), true);
    locator.remove<MobileUtilityController>(QString(), true);
    // The gate keeps its state in static members, which outlive a test, so it is cleared before
    // the login controller goes.
    MobileAdminGate::clearCredentials();
    locator.remove<UserLoginController>(QString(), true);
    testing_support::resetPrinterGlobals();
  }
  LogCapture log;
  PhoneSettingsPort *port = nullptr;
  MobileUtilityController *utility = nullptr;
};

TEST_F(PhoneSettingsFollowTarget, TheCleanupForgetsACachedAdministratorPassword) {
  // tryFind may give null, so this stops the test before the pointer is used.
  ASSERT_NE(port, nullptr);
  const QString line = QStringLiteral("[MobileAdminGate] 已清除管理员凭据: connection-cleanup");
  port->clearAdminCredentials();
  EXPECT_FALSE(log.contains(line));  // nothing was cached

  auto &locator = core::ServiceLocator::instance();
  locator.remove<UserLoginController>(QString(), true);
  auto *login = &locator.put<UserLoginController>(std::make_unique<UserLoginController>());
  // Stands in for a successful login: the password lands in the login controller and the gate
  // counts as verified.
  MobileAdminGate::_markVerified(login, QStringLiteral("s3cret"));
  EXPECT_EQ(login->password(), QStringLiteral("s3cret"));
  port->clearAdminCredentials();
  // Forgetting covers three places: the password, the login status and the time of verification.
  // One left behind would carry the old login into the next connection.
  EXPECT_TRUE(login->password().isEmpty());
  EXPECT_FALSE(login->loginStatus());
  EXPECT_FALSE(MobileAdminGate::_verifiedAtMs.has_value());
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), line));
  // The log line may name the reason, but not the password.
  EXPECT_FALSE(log.contains(QStringLiteral("s3cret")));
}

}  // namespace
