/*
 * Keeps the login state and runs the logins against the printer. showAdminLogin is the gate for
 * protected operations: it passes at once when accounts are off, tries the remembered password
 * silently, and only then opens the registered dialog, whose login goes through adminDialogLogin.
 * It returns no result, so loginStatus carries the answer. Code that resumes after a printer call
 * first checks through a QPointer that the controller still exists.
 */
#include "printer_files/user_login_controller.h"

#include "printer_files/users_controller.h"

#include "command/cmd_users.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "settings/utility_function_controller.h"

#include <QPointer>

namespace {

// A missing or non-boolean entry counts as accounts off.
bool loginAccountsEnabled() {
  const auto it = globals::allProperty.find("isEnableAccount");
  return it != globals::allProperty.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

UserLoginController::UserLoginController(QObject *parent) : QObject(parent) {
  _passwordTimer.setInterval(PasswordForgetMs);
  connect(&_passwordTimer, &core::Timer::timeout, this, [this] { setPassword(QString()); });
}

// Emits even when the value is unchanged, as the other setters here do.
void UserLoginController::setLoginStatus(bool value) {
  _loginStatus = value;
  emit loginStatusChanged(value);
}

void UserLoginController::setPassword(const QString &text) {
  _password = text;
  emit passwordChanged(text);
}

void UserLoginController::setUserName(const QString &text) {
  _userName = text;
  emit userNameChanged(text);
}

void UserLoginController::setPassStatus(bool value) {
  _passStatus = value;
  emit passStatusChanged(value);
}

void UserLoginController::clearCredentials() {
  setUserName(QString());
  setPassword(QString());
}

// Erases nothing at once: it restarts the countdown, so the password goes 180 s after the latest
// call, when the timer sets it to an empty string.
void UserLoginController::clearPassword() {
  _passwordTimer.stop();
  _passwordTimer.start();
}

QCoro::Task<> UserLoginController::showAdminLogin(int lockWaitMs) {
  if (!loginAccountsEnabled()) {
    setLoginStatus(true);
    co_return;
  }
  QPointer<UserLoginController> self(this);
  // Drops the result of an earlier operation, so that it cannot pass for the answer to this one.
  setLoginStatus(false);
  if (!_password.isEmpty()) {
    const SdkReplyValue result =
        co_await sdk_func::UserLogin(printer_accounts::kAdminUser, _password, lockWaitMs);
    if (!self) {
      co_return;
    }
    if (!result.isFalse()) {
      setLoginStatus(true);
      co_return;
    }
  }
  if (!_openGateDialog) {
    sdk_func::warning(
        QStringLiteral("[UserLoginController] no login dialog available; the operation stays refused"));
    co_return;
  }
  // The local copy keeps the callable and its captures alive while its coroutine is suspended,
  // even if another opener is set meanwhile.
  GateDialogOpener open = _openGateDialog;
  co_await open();
}

bool UserLoginController::accountSwitchSupported() {
  const auto it = globals::allProperty.find("isEnableAccount");
  return it != globals::allProperty.end() && it->is_boolean();
}

QCoro::Task<UserLoginController::AdminLoginOutcome> UserLoginController::adminDialogLogin(
    QString typedPassword, bool isSwitchAccount) {
  QPointer<UserLoginController> self(this);
  const SdkReplyValue result =
      co_await sdk_func::UserLogin(printer_accounts::kAdminUser, typedPassword, DialogLockWaitMs);
  if (!self) {
    co_return AdminLoginOutcome::Refused;
  }
  if (result.isFalse()) {
    setLoginStatus(false);
    co_return AdminLoginOutcome::Refused;
  }
  setLoginStatus(true);
  setPassword(typedPassword);
  clearPassword();
  if (!isSwitchAccount) {
    co_return AdminLoginOutcome::LoggedIn;
  }
  if (!accountSwitchSupported()) {
    // Checked by the dialog before anything is sent; the settings may have changed since.
    co_return AdminLoginOutcome::SwitchNotSent;
  }
  // Inverts the printer's value: true in allProperty puts false in setProperty before the send.
  // The check above matters because get<bool> throws on an entry that is missing or not a boolean.
  globals::setProperty["isEnableAccount"] = !globals::allProperty["isEnableAccount"].get<bool>();
  auto *utility = settings::controller();
  if (!utility) {
    sdk_func::warning(
        QStringLiteral("[UserLoginController] no settings controller to send the account switch"));
    co_return AdminLoginOutcome::SwitchNotSent;
  }
  const bool sent = co_await utility->sendToPrinter();
  if (!self) {
    co_return AdminLoginOutcome::SwitchNotSent;
  }
  // The login itself still holds on this path: loginStatus stays true though the switch did not go
  // through.
  if (!sent) {
    co_return AdminLoginOutcome::SwitchNotSent;
  }
  if (auto *users = core::ServiceLocator::instance().tryFind<UsersController>();
      users && accountSwitchSupported()) {
    users->updateIsEnableAccount(globals::allProperty["isEnableAccount"].get<bool>());
  }
  co_return AdminLoginOutcome::Switched;
}

QCoro::Task<bool> UserLoginController::userDialogLogin(QString name, QString typedPassword) {
  QPointer<UserLoginController> self(this);
  // Cleared before the request, so that an earlier user's success does not show while this login
  // is pending. The typed password is not stored.
  setPassStatus(false);
  const SdkReplyValue result = co_await sdk_func::UserLogin(name, typedPassword, DialogLockWaitMs);
  if (!self) {
    co_return false;
  }
  if (result.isFalse()) {
    setPassStatus(false);
    co_return false;
  }
  setPassStatus(true);
  setUserName(name);
  co_return true;
}
