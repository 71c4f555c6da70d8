#include "printer_files/ui/user_login_gate.h"

#include "printer_files/ui/admin_login.h"
#include "printer_files/ui/fresh_overlay.h"
#include "printer_files/ui/users_login.h"
#include "printer_files/ui/users_page.h"
#include "printer_files/user_login_controller.h"
#include "printer_files/users_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <QPointer>

namespace printer_files_ui {

namespace {

core::ServiceLocator &gateLocator() {
  return core::ServiceLocator::instance();
}

// The registered users controller under the interfaces that the layers below it know.
class ForwardingOptionSink final : public SigDbOptionSink {
 public:
  void update_option_general(const Rows &rows) override { users().update_option_general(rows); }
  void update_option_communication(const Rows &rows) override { users().update_option_communication(rows); }
  void update_option_RFID_UHF(const Rows &rows) override { users().update_option_RFID_UHF(rows); }
  void update_option_RFID_HF(const Rows &rows) override { users().update_option_RFID_HF(rows); }
  void update_option_QVScript(const Rows &rows) override { users().update_option_QVScript(rows); }
  void update_option_management(const Rows &rows) override { users().update_option_management(rows); }
  void update_option_advanced(const Rows &rows) override { users().update_option_advanced(rows); }

 private:
  static UsersController &users() { return gateLocator().find<UsersController>(); }
};

class ForwardingAccountSink final : public UsersAccountSink {
 public:
  void updateIsEnableAccount(bool enabled) override {
    gateLocator().find<UsersController>().updateIsEnableAccount(enabled);
  }
};

}  // namespace

QCoro::Task<> showAdminLoginDialog(bool isSwitchAccount) {
  return showInFreshOverlay<AdminLogin>(isSwitchAccount);
}

QCoro::Task<> showUsersLoginDialog() {
  return showInFreshOverlay<UsersLogin>();
}

QCoro::Task<bool> UserLoginGate::showAdminLogin(int lockWaitMs) {
  auto *controller = gateLocator().tryFind<UserLoginController>();
  if (!controller) {
    co_return false;
  }
  QPointer<UserLoginController> guarded(controller);
  co_await controller->showAdminLogin(lockWaitMs);
  co_return guarded && guarded->loginStatus();
}

void registerUsersController() {
  if (gateLocator().isRegistered<UsersController>()) {
    return;
  }
  auto &users = gateLocator().put<UsersController>(std::make_unique<UsersController>());
  if (!gateLocator().isRegistered<SigDbOptionSink>()) {
    gateLocator().put<SigDbOptionSink>(std::make_unique<ForwardingOptionSink>());
  }
  if (!gateLocator().isRegistered<UsersAccountSink>()) {
    gateLocator().put<UsersAccountSink>(std::make_unique<ForwardingAccountSink>());
  }
  users.onInit();
  // A change of the interface language runs the start-up again.
  if (auto *localization = dynamic_cast<i18n::AppLocalization *>(gateLocator().tryFind<Localization>())) {
    QPointer<UsersController> guarded(&users);
    localization->setRefreshSlot(i18n::RefreshSlot::Users, [guarded] {
      if (guarded) {
        guarded->onInit();
      }
    });
  }
}

void registerUserLoginController() {
  if (!gateLocator().isRegistered<UserLoginController>()) {
    auto &login = gateLocator().put<UserLoginController>(std::make_unique<UserLoginController>());
    login.setGateDialogOpener([]() -> QCoro::Task<> {
      try {
        co_await showAdminLoginDialog(false);
      } catch (const std::exception &e) {
        sdk_func::warning(QStringLiteral("[UserLoginController] the login dialog could not be shown: ") +
                          QString::fromUtf8(e.what()));
      }
    });
  }
  if (!gateLocator().isRegistered<AdminLoginGate>()) {
    gateLocator().put<AdminLoginGate>(std::make_unique<UserLoginGate>());
  }
}

}  // namespace printer_files_ui
