/*
 * Decides whether a privileged printer write may proceed, asking for as little as the situation
 * allows. ensure lets one check run at a time and shares its outcome; _ensure makes sure the
 * printer's settings are known, asks the policy, and then allows the write, re-checks the
 * remembered password or opens the dialog. A successful check stamps the shared verification time,
 * which lets later writes through for a short while. Clearing the credentials ends that period at
 * once.
 */
#include "mobile_settings/mobile_admin_gate.h"

#include "command/cmd_users.h"
#include "core/clock.h"
#include "core/completion.h"
#include "core/logger.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/phone_settings_port.h"
#include "printer_files/user_login_controller.h"

#include <QObject>
#include <QPointer>

#include <exception>

AdminLoginGateAction AdminLoginGatePolicy::decide(bool accountEnabled, bool hasCachedPassword,
                                                  std::optional<qint64> verifiedAtMs, qint64 nowMs) {
  // Comes first because without accounts on the printer neither a password nor a verification time
  // matters.
  if (!accountEnabled) {
    return AdminLoginGateAction::allow;
  }
  if (verifiedAtMs) {
    // A clock turned back gives no grace.
    const qint64 since = nowMs - *verifiedAtMs;
    // With a verification at 100000, a write at 129999 is 29999 ms later and passes; at 130000 the
    // difference equals kGraceMs and a new check is needed. At 99000 the difference is -1000,
    // which is refused as well.
    if (since >= 0 && since < kGraceMs) {
      return AdminLoginGateAction::allow;
    }
  }
  return hasCachedPassword ? AdminLoginGateAction::verifyCached : AdminLoginGateAction::prompt;
}

// Held by shared_ptr so that waiting callers keep it alive after the running check has dropped it
// from _pendingCheck. The result must be written before done completes, as waiters read it
// straight after.
struct MobileAdminGate::Pending {
  core::Completion done;
  bool result = false;
};

std::optional<qint64> MobileAdminGate::_verifiedAtMs;
std::shared_ptr<MobileAdminGate::Pending> MobileAdminGate::_pendingCheck;
MobileAdminGate::DialogHooks &MobileAdminGate::_hooks() {
  static DialogHooks hooks;
  return hooks;
}

namespace {

QString gateTag(const QString &operation) {
  return QStringLiteral("[MobileAdminGate/") + operation + QStringLiteral("] ");
}

// The settings of a connected printer whose settings were never read are read
// first, so that an unknown account switch does not let every write through.
QCoro::Task<bool> settingsKnownForGate(QString operation) {
  // With no connection there is nothing to read, and settings already present need no second read;
  // the decision then goes on with what is known.
  if (!globals::isConnected || !globals::allProperty.empty()) {
    co_return true;
  }
  auto *port = core::ServiceLocator::instance().tryFind<PhoneSettingsPort>();
  bool read = false;
  if (port) {
    // The timer and the reading both complete this one object, so the wait ends at whichever comes
    // first.
    core::Completion limit;
    // Shared because the reading can outlast this function, when a local bool would no longer
    // exist.
    auto readDone = std::make_shared<bool>(false);
    const auto timer = core::clock().callAfter(MobileAdminGate::kSettingsReadLimitMs, nullptr,
                                               [limit]() mutable { limit.complete(); });
    // Everything is passed by parameter and so lives in the reading's own frame; captures would be
    // tied to a lambda that ends with this function.
    auto reading = [](PhoneSettingsPort *p, std::shared_ptr<bool> out,
                      core::Completion finish) -> QCoro::Task<> {
      try {
        *out = co_await p->ensureCurrentPrinterData();
      } catch (...) {
        *out = false;
      }
      finish.complete();
    };
    auto task = reading(port, readDone, limit);
    co_await limit;
    core::clock().cancel(timer);
    // At the limit the reading may still run on; its result no longer counts.
    read = *readDone && !globals::allProperty.empty();
    if (read) {
      co_return true;
    }
  }
  // Reached without a port, at the time limit or after a failed read. The write is refused,
  // because unread settings would look like a printer without accounts.
  Logger::error(gateTag(operation) + QStringLiteral("打印机设置未能读取，无法确认账户状态，拒绝本次写入"));
  co_return false;
}

}  // namespace

QCoro::Task<bool> MobileAdminGate::ensure(QString operation) {
  // The local copy keeps the check alive during the wait. A second caller gets the first caller's
  // result, and its own operation name is not used.
  if (auto pending = _pendingCheck) {
    co_await pending->done;
    co_return pending->result;
  }
  auto pending = std::make_shared<Pending>();
  // Stored before _ensure starts, since a task runs at once up to its first wait and a caller
  // arriving in that time must find the check.
  _pendingCheck = pending;
  try {
    pending->result = co_await _ensure(operation);
  } catch (...) {
    // Clears the slot only if it still holds this check; after a reset it may be empty or belong
    // to a newer one.
    if (_pendingCheck == pending) {
      _pendingCheck.reset();
    }
    // Waiters receive the same exception as the first caller instead of waiting on.
    pending->done.fail(std::current_exception());
    throw;
  }
  // The slot is emptied before the waiters wake, so one that calls ensure again at once starts a
  // new check instead of joining the finished one.
  if (_pendingCheck == pending) {
    _pendingCheck.reset();
  }
  pending->done.complete();
  co_return pending->result;
}

QCoro::Task<bool> MobileAdminGate::_ensure(QString operation) {
  if (!co_await settingsKnownForGate(operation)) {
    co_return false;
  }
  // Guarded because the login controller may be destroyed while the printer or the user is
  // answering.
  QPointer<UserLoginController> login(_login());
  const QString cached = login ? login->password() : QString();
  const auto action = AdminLoginGatePolicy::decide(_accountEnabled(), !cached.isEmpty(), _verifiedAtMs,
                                                   core::clock().nowMs());
  if (action == AdminLoginGateAction::allow) {
    co_return true;
  }
  if (action == AdminLoginGateAction::verifyCached) {
    bool refused = false;
    try {
      const auto reply = co_await sdk_func::UserLogin(printer_accounts::kAdminUser, cached, kLoginLockWaitMs);
      refused = reply.isFalse();
      if (!refused) {
        _markVerified(login.data(), cached);
        co_return true;
      }
      Logger::info(gateTag(operation) + QStringLiteral("缓存密码复验未通过，转为弹窗"));
    } catch (const std::exception &error) {
      Logger::error(gateTag(operation) + QStringLiteral("缓存密码复验异常，转为弹窗"),
                    QString::fromUtf8(error.what()));
    } catch (...) {
      Logger::error(gateTag(operation) + QStringLiteral("缓存密码复验异常，转为弹窗"));
    }
    // A refusal and an exception both arrive here: the remembered password and the verification
    // time are dropped before the dialog opens, so a cancelled dialog leaves neither behind.
    _forget(login.data());
  }
  co_return co_await _prompt(operation, login.data());
}

QCoro::Task<bool> MobileAdminGate::_prompt(QString operation, UserLoginController *rawLogin) {
  QPointer<UserLoginController> login(rawLogin);
  const DialogHooks &hooks = _hooks();
  QPointer<QObject> screen(hooks.screen ? hooks.screen() : nullptr);
  // With no screen to show it on, or no dialog registered, the user cannot be asked, so the write
  // is refused.
  if (!screen || !hooks.dialog) {
    Logger::error(gateTag(operation) +
                  QStringLiteral("当前没有可用的页面上下文，无法弹出管理员登录框，已拒绝本次特权写入"));
    co_return false;
  }
  const auto password = co_await hooks.dialog(screen.data());
  // The dialog hands back a password the printer has already accepted, so no further login command
  // is sent here.
  if (password) {
    _markVerified(login.data(), *password);
    Logger::info(gateTag(operation) + QStringLiteral("管理员登录成功"));
    co_return true;
  }
  Logger::info(gateTag(operation) + QStringLiteral("用户取消管理员登录，放弃本次写入"));
  co_return false;
}

void MobileAdminGate::_markVerified(UserLoginController *login, const QString &password) {
  _verifiedAtMs = core::clock().nowMs();
  if (login) {
    login->setLoginStatus(true);
    login->setPassword(password);
    login->clearPassword();
  }
}

// The verification time is reset even without a login controller, otherwise the grace period would
// outlive the credentials.
void MobileAdminGate::_forget(UserLoginController *login) {
  _verifiedAtMs.reset();
  if (login) {
    login->clearCredentials();
    login->setLoginStatus(false);
  }
}

void MobileAdminGate::clearCredentials() {
  auto *login = _login();
  // Worked out before _forget, which wipes the values it reads. It only decides whether a line is
  // logged; the clearing itself is unconditional.
  const bool held =
      _verifiedAtMs.has_value() || (login && (!login->password().isEmpty() || login->loginStatus()));
  _forget(login);
  if (held) {
    Logger::info(QStringLiteral("[MobileAdminGate] 已清除管理员凭据: connection-cleanup"));
  }
}

UserLoginController *MobileAdminGate::_login() {
  return core::ServiceLocator::instance().tryFind<UserLoginController>();
}

// A missing or non-boolean entry counts as switched off, which the policy answers with allow; this
// is why _ensure has the settings read first.
bool MobileAdminGate::_accountEnabled() {
  const auto found = globals::allProperty.find("isEnableAccount");
  return found != globals::allProperty.end() && found->is_boolean() && found->get<bool>();
}

void MobileAdminGate::setDialogHooks(ScreenLookup screen, LoginDialog dialog) {
  _hooks() = DialogHooks{std::move(screen), std::move(dialog)};
}

void MobileAdminGate::resetForTest() {
  _verifiedAtMs.reset();
  _pendingCheck.reset();
}
