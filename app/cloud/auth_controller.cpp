/*
 * Turns the state of the cloud session into properties and signals for the screens, and runs the
 * account operations they start. The session behind AuthServices holds the real state; publish()
 * compares it with the copy cached here and signals the differences, so an operation that changes
 * the session ends with checkLoginStatus(). At start-up a legacy session is carried over or the
 * stored one restored, and failures that may pass lead to a short chain of timed retries. Login,
 * logout and account deletion stop that chain, since a late retry could bring back an old session.
 */
#include "cloud/auth_controller.h"

#include "cloud/auth_services.h"
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <exception>

namespace {

const QString kAuthColon = QStringLiteral("：");
// Used both to add and to remove the expiry listener; the two calls must pass the same owner and
// name.
constexpr const char *kExpiredListenerName = "AuthController::_onSessionExpired";

QString authText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

}  // namespace

AuthController::AuthController(QObject *parent)
    : AuthController(AuthServices::instance(),
                     LegacySessionMigrator(LegacySessionMigrator::programOperations()), parent) {}

// The services are kept by reference and must outlive the controller, while the migrator is moved
// in and owned.
AuthController::AuthController(AuthServices &services, LegacySessionMigrator migrator, QObject *parent)
    : QObject(parent), _services(services), _migrator(std::move(migrator)) {}

AuthController::~AuthController() {
  onClose();
}

// Subscribes before reading the state, so an expiry that follows the first publish is not missed.
void AuthController::onInit() {
  ZantorSession::instance().addExpiredListener({this, kExpiredListenerName}, [this] { _onSessionExpired(); });
  checkLoginStatus();
}

void AuthController::onClose() {
  _cancelStartupRetry();
  // A controller held by the service locator may outlive the session at exit.
  if (ZantorSession *session = ZantorSession::existingInstance()) {
    session->removeExpiredListener({this, kExpiredListenerName});
  }
}

// Signals only real changes, so it can be called as often as needed. The user is stored before the
// login flag: a slot on loginStatusChanged already sees the new user, but a slot on
// currentUserChanged still reads the old isLoggedIn.
void AuthController::publish(std::optional<AppUser> user, bool loggedIn) {
  if (user != _currentUser) {
    _currentUser = std::move(user);
    emit currentUserChanged();
  }
  if (loggedIn != _isLoggedIn) {
    _isLoggedIn = loggedIn;
    emit loginStatusChanged(loggedIn);
  }
}

void AuthController::setBusy(bool busy) {
  if (busy != _isBusy) {
    _isBusy = busy;
    emit busyChanged();
  }
}

void AuthController::setMessage(const QString &text) {
  if (text != _message) {
    _message = text;
    emit messageChanged();
  }
}

// Changes only the published copy, not the session behind it; the next checkLoginStatus()
// overwrites it with what the session holds.
void AuthController::setSignedIn(AppUser user) {
  publish(std::move(user), true);
}

void AuthController::signOut() {
  publish(std::nullopt, false);
}

void AuthController::checkLoginStatus() {
  publish(_services.currentUser(), _services.isLoggedIn());
}

// Asks the session itself rather than _currentUser, which may lag behind it or have been set by
// setSignedIn().
bool AuthController::sessionHasUser() const {
  return _services.currentUser().has_value();
}

// Runs at start-up and perhaps again from a retry. A result without a password or notice keeps the
// earlier one, whereas the email is replaced each time. Password and notice are stored before the
// signal, so a slot can take them at once.
void AuthController::_publishPrefill(const LegacyMigrationResult &result) {
  if (result.password && !result.password->isEmpty()) {
    _legacyPrefillPassword = result.password;
  }
  if (result.notice) {
    _legacyNotice = result.notice;
  }
  _loginPrefill = LoginPrefill{result.email};
  emit loginPrefillChanged();
}

// The stored session is read from the system's key store, which may answer after the
// program has begun to end and this controller is gone: every step checks that it is
// still there before it goes on.
QCoro::Task<> AuthController::checkLoginStatusAndStartListening() {
  // QPointer turns null when the QObject is destroyed. The coroutine frame lives on without the
  // controller, so no member may be touched after a wait until this has been checked.
  const QPointer<AuthController> self(this);
  try {
    auto migrating = _migrator.run();
    const LegacyMigrationResult result = co_await std::move(migrating);
    if (!self) {
      co_return;
    }
    _publishPrefill(result);
    sdk_func::info(QStringLiteral("[AuthController] 旧会话迁移结论: ") + result.toString());
    // Tested before the outcome, so with automatic login off even a session that was just
    // exchanged is discarded.
    if (!result.autoLogin) {
      sdk_func::info(
          QStringLiteral("[AuthController] 用户未勾选\"下次自动登录\"，跳过续期并吊销本机 refresh token"));
      auto discarding = _discardStoredSession();
      co_await std::move(discarding);
      if (!self) {
        co_return;
      }
      checkLoginStatus();
    } else if (result.outcome == LegacyMigrationOutcome::exchanged) {
      // The exchange has already succeeded, so the stored session is not restored again; its state
      // is only published.
      checkLoginStatus();
    } else {
      // A deferred exchange is remembered for the retries, which try it again before any restore.
      // The stored session is still tried now, as it may be enough to sign in.
      _pendingLegacyExchange = result.outcome == LegacyMigrationOutcome::exchangeDeferred;
      auto restoring = _services.restoreSession();
      const AuthResult restore = co_await std::move(restoring);
      if (!self) {
        co_return;
      }
      checkLoginStatus();
      // Retries are armed only when nobody is signed in and the cause may pass: an exchange put
      // off, or a restore that failed with restore_transient. Rejected or missing credentials end
      // here and leave the user to the login screen.
      if (!_isLoggedIn &&
          (_pendingLegacyExchange || restore.errorCode == QStringLiteral("restore_transient"))) {
        _scheduleStartupRetry();
      }
    }
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[AuthController] 启动恢复会话异常: ") + QString::fromUtf8(e.what()));
    if (!self) {
      co_return;
    }
    // An exception arms no retry; whatever the session holds at this point is published.
    checkLoginStatus();
  }
  // Reached by every path on which the controller still exists, including the one through the
  // exception handler.
  ZantorTokenStore::purgeLegacyPlaintextCredentials();
  _startupRestoreDone = true;
}

// Reads the token first, because it is needed for the revocation after the local copy is cleared.
// Clearing comes before the network call, so a failed revocation still leaves this machine signed
// out. No member is used, so the controller may go away during the waits. Errors from reading or
// clearing reach the caller.
QCoro::Task<> AuthController::_discardStoredSession() {
  auto reading = ZantorTokenStore::read();
  const std::optional<QString> token = co_await std::move(reading);
  auto clearing = ZantorSession::instance().clear();
  co_await std::move(clearing);
  if (token && !token->isEmpty()) {
    try {
      auto revoking = ZantorAuthApi::logout(*token);
      co_await std::move(revoking);
    } catch (const ApiException &e) {
      sdk_func::warning(
          QStringLiteral("[AuthController/_discardStoredSession] 吊销 refresh 失败（已清本地）: ") +
          e.toString());
    } catch (const std::exception &e) {
      sdk_func::warning(
          QStringLiteral("[AuthController/_discardStoredSession] 吊销 refresh 失败（已清本地）: ") +
          QString::fromUtf8(e.what()));
    }
  }
}

// Arms the next retry, or gives up once the table is used up. The first call waits 5000 ms and
// raises the count to 1, the next two wait 15000 and 60000 ms, and a fourth only logs and leaves
// the stored credentials alone. The count is not reset in this class, so the three retries are for
// the controller's whole life.
void AuthController::_scheduleStartupRetry() {
  constexpr int retries = int(std::size(kStartupRetryBackoffsMs));
  if (_startupRetryAttempts >= retries) {
    sdk_func::warning(QStringLiteral("[AuthController/startupRetry] 重试次数用尽，保留凭据等下次启动"));
    return;
  }
  const qint64 delay = kStartupRetryBackoffsMs[_startupRetryAttempts];
  ++_startupRetryAttempts;
  sdk_func::info(QStringLiteral("[AuthController/startupRetry] ") + QString::number(delay / 1000) +
                 QStringLiteral("s 后第 ") + QString::number(_startupRetryAttempts) +
                 QStringLiteral(" 次重试") +
                 (_pendingLegacyExchange ? QStringLiteral("（先兑换旧会话）") : QStringLiteral("（续期）")));
  // Drops a timer that is still armed, so that at most one is pending and its id is not lost when
  // the new one is stored.
  _cancelStartupRetry();
  _startupRetryTimer = core::clock().callAfter(delay, this, [this] { _runStartupRetry(); });
}

void AuthController::_cancelStartupRetry() {
  if (_startupRetryTimer != 0) {
    core::clock().cancel(_startupRetryTimer);
    _startupRetryTimer = 0;
  }
}

// One retry, started by the timer. It finishes the put-off exchange first if there is one, then
// falls back to restoring the stored session. Each failure that may pass arms the next attempt
// through _scheduleStartupRetry().
QCoro::Task<> AuthController::_runStartupRetry() {
  // The timer has fired, so its id is spent; clearing it makes startupRetryArmed() false and keeps
  // a later cancel from using it.
  _startupRetryTimer = 0;
  // The user may have signed in by hand during the delay.
  if (_isLoggedIn) {
    co_return;
  }
  const QPointer<AuthController> self(this);
  try {
    if (_pendingLegacyExchange) {
      auto retrying = _migrator.retryExchange();
      const LegacyMigrationResult r = co_await std::move(retrying);
      if (!self) {
        co_return;
      }
      if (r.outcome == LegacyMigrationOutcome::exchanged) {
        _pendingLegacyExchange = false;
        _onSessionRecovered();
        co_return;
      }
      // Still deferred: wait for the next attempt without trying the restore in this one.
      if (r.outcome == LegacyMigrationOutcome::exchangeDeferred) {
        _scheduleStartupRetry();
        co_return;
      }
      // The exchange has a final answer other than success, so later retries skip it. Its prefill
      // is published for the login screen, and the stored session is tried below.
      _pendingLegacyExchange = false;
      _publishPrefill(r);
    }
    auto restoring = _services.restoreSession();
    const AuthResult restore = co_await std::move(restoring);
    if (!self) {
      co_return;
    }
    if (restore.success) {
      _onSessionRecovered();
    } else if (restore.errorCode == QStringLiteral("restore_transient")) {
      _scheduleStartupRetry();
    } else {
      sdk_func::info(QStringLiteral("[AuthController/startupRetry] 没有可续期的凭据，停止重试"));
    }
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[AuthController/startupRetry] 重试异常: ") +
                      QString::fromUtf8(e.what()));
    if (self) {
      _scheduleStartupRetry();
    }
  }
}

// Publishes first, so listeners already see the signed-in state, and calls none of them if the
// session turns out to hold no tokens.
void AuthController::_onSessionRecovered() {
  checkLoginStatus();
  if (!_isLoggedIn) {
    return;
  }
  sdk_func::vital(QStringLiteral("[AuthController/startupRetry] 后台重试已恢复登录态"));
  // Loops over a copy, so a listener may add or remove listeners while it runs. One removed during
  // the loop is still called in this round.
  const auto listeners = _sessionRecoveredListeners;
  for (const RecoveredListener &listener : listeners) {
    // Caught for each listener, so one that throws does not keep the rest from running.
    try {
      listener.call();
    } catch (const std::exception &e) {
      sdk_func::warning(QStringLiteral("[AuthController/startupRetry] 监听者异常: ") +
                        QString::fromUtf8(e.what()));
    }
  }
}

void AuthController::_onSessionExpired() {
  publish(std::nullopt, false);
}

// Checks the registration before sending the password, so an unknown address gets its own message.
// The outcome is published only after a successful login; a failed one leaves the present state as
// it was.
QCoro::Task<AuthResult> AuthController::login(QString email, QString password) {
  auto checking = _services.checkUserRegistrationStatus(email);
  const AuthResult check = co_await std::move(checking);
  if (check.success) {
    auto signingIn = _services.login(email, password);
    const AuthResult result = co_await std::move(signingIn);
    if (result.success) {
      // A retry still waiting must not exchange or restore an older session over the one just
      // made.
      _cancelStartupRetry();
      _pendingLegacyExchange = false;
      auto discarding = LegacySessionMigrator::discardLegacySession();
      co_await std::move(discarding);
      checkLoginStatus();
      // Not awaited: a QCoro task starts running when called, so the login result does not wait
      // for the printer. The task catches its own errors.
      registerConnectedPrinter();
    }
    co_return result;
  }
  if (check.errorCode && *check.errorCode != QLatin1String("not_registered")) {
    co_return check;
  }
  co_return AuthResult::failed(authText("emailNotRegistered"), QStringLiteral("not_registered"));
}

// The retries and the legacy session go first; otherwise a timer firing during the sign-out could
// sign the user in again.
QCoro::Task<AuthResult> AuthController::logout() {
  _cancelStartupRetry();
  _pendingLegacyExchange = false;
  auto discarding = LegacySessionMigrator::discardLegacySession();
  co_await std::move(discarding);
  auto signingOut = _services.signOut();
  const AuthResult result = co_await std::move(signingOut);
  if (result.success) {
    checkLoginStatus();
  }
  co_return result;
}

QCoro::Task<> AuthController::registerConnectedPrinter() {
  std::optional<QString> serial;
  const auto found = globals::allInfo.find("deviceSN");
  // The serial may be stored as a string or as another JSON type: the number 12345 is dumped to
  // the text 12345, and a string loses its outer blanks. A missing or null entry leaves serial
  // empty, and it is dereferenced only once the check below has accepted it.
  if (found != globals::allInfo.end() && !found->is_null()) {
    serial = (found->is_string() ? QString::fromStdString(found->get<std::string>())
                                 : QString::fromStdString(found->dump()))
                 .trimmed();
  }
  if (!ZantorDataApi::isRealPrinterSerialNumber(serial)) {
    co_return;
  }
  try {
    auto registering = ZantorDataApi::registerPrinter(*serial);
    co_await std::move(registering);
    sdk_func::info(QStringLiteral("[AuthController/registerConnectedPrinter] 已补注册打印机 ") + *serial);
  } catch (const ApiException &e) {
    sdk_func::warning(QStringLiteral("[AuthController/registerConnectedPrinter] 登录后补注册打印机失败: ") +
                      e.toString());
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[AuthController/registerConnectedPrinter] 登录后补注册打印机失败: ") +
                      QString::fromUtf8(e.what()));
  }
}

QCoro::Task<std::optional<UserProfile>> AuthController::getUserProfile() {
  if (!sessionHasUser()) {
    co_return std::nullopt;
  }
  auto asking = _services.getUserProfile();
  co_return co_await std::move(asking);
}

QCoro::Task<std::optional<qint64>> AuthController::fetchOmiToken() {
  if (!sessionHasUser()) {
    co_return std::nullopt;
  }
  auto asking = _services.fetchOmiToken();
  co_return co_await std::move(asking);
}

QCoro::Task<AuthResult> AuthController::updateUserMetadata(std::optional<QString> address,
                                                           std::optional<QString> name,
                                                           std::optional<QString> organization,
                                                           std::optional<QString> phoneNumber,
                                                           std::optional<QString> region) {
  // Profile is filled by position and its fields all have the same type, so a wrong order would
  // still compile. It differs from the parameter order of this method.
  auto updating =
      _services.updateUserMetadata(AuthServices::Profile{name, phoneNumber, region, address, organization});
  const AuthResult result = co_await std::move(updating);
  if (result.success) {
    checkLoginStatus();
  }
  co_return result;
}

// First step of deleting an account: sends a code to the signed-in user, which deleteUser() then
// takes. Each way out clears the busy flag, and failure texts also go to the message property.
QCoro::Task<AuthResult> AuthController::reauthenticate() {
  setBusy(true);
  setMessage(QString());
  try {
    if (!sessionHasUser()) {
      setMessage(authText("notLogin"));
      setBusy(false);
      co_return AuthResult::failed(_message);
    }
    auto sending = _services.sendCriticalActionOTP();
    const AuthResult r = co_await std::move(sending);
    if (!r.success) {
      setMessage(r.message.value_or(authText("verificationSendFailed")));
    }
    setBusy(false);
    co_return r;
  } catch (const std::exception &e) {
    setMessage(authText("verificationSendFailed") + kAuthColon + QString::fromUtf8(e.what()));
    setBusy(false);
    co_return AuthResult::failed(_message);
  }
}

QCoro::Task<AuthResult> AuthController::deleteUser(QString code) {
  setBusy(true);
  setMessage(QString());
  try {
    const std::optional<AppUser> user = _services.currentUser();
    if (!user) {
      setBusy(false);
      co_return AuthResult::failed(authText("notLogin"));
    }
    auto verifying = _services.verifyCriticalActionOTP(user->email, code);
    const AuthResult v = co_await std::move(verifying);
    // Deletion needs the action token, so a success without one counts as a failure. In that case
    // a new failed result is returned; a real failure is passed on as it is, with its error code.
    if (!v.success || !v.actionToken || v.actionToken->isEmpty()) {
      setMessage(v.message.value_or(authText("verificationCode") + authText("error")));
      setBusy(false);
      co_return v.success ? AuthResult::failed(_message) : v;
    }
    auto deleting = _services.deleteAccount(*v.actionToken);
    const AuthResult d = co_await std::move(deleting);
    if (d.success) {
      _cancelStartupRetry();
      _pendingLegacyExchange = false;
      LegacySessionMigrator::discardLegacySession();
      checkLoginStatus();
    } else {
      setMessage(d.message.value_or(authText("deleteAccountFail")));
    }
    setBusy(false);
    co_return d;
  } catch (const std::exception &e) {
    setMessage(authText("deleteAccountFail"));
    setBusy(false);
    // The message property gets the short text, while the returned result also carries the
    // exception's detail.
    co_return AuthResult::failed(authText("deleteAccountFail") + kAuthColon + QString::fromUtf8(e.what()));
  }
}

// Names are compared by content, not by address. For a pair already present the first callback
// stays and the new one is dropped. Only the name pointer is stored, so the string must live as
// long as the registration; a literal does.
void AuthController::addSessionRecoveredListener(const void *owner, const char *name,
                                                 std::function<void()> listener) {
  for (const RecoveredListener &l : _sessionRecoveredListeners) {
    if (l.owner == owner && std::strcmp(l.name, name) == 0) {
      return;
    }
  }
  _sessionRecoveredListeners.push_back({owner, name, std::move(listener)});
}

void AuthController::removeSessionRecoveredListener(const void *owner, const char *name) {
  for (auto it = _sessionRecoveredListeners.begin(); it != _sessionRecoveredListeners.end(); ++it) {
    if (it->owner == owner && std::strcmp(it->name, name) == 0) {
      // Erasing invalidates the iterator, so the loop must end here. Adding refuses duplicates, so
      // there is no second match to look for.
      _sessionRecoveredListeners.erase(it);
      return;
    }
  }
}

std::optional<LegacyLoginNotice> AuthController::takeLegacyNotice() {
  // Hands the notice out once: the member is emptied, and a second call gets nothing until another
  // is published.
  return std::exchange(_legacyNotice, std::nullopt);
}

std::optional<QString> AuthController::takeLegacyPrefillPassword() {
  // The password is moved out in the same way, so the controller keeps no copy after the login
  // screen has taken it.
  return std::exchange(_legacyPrefillPassword, std::nullopt);
}

AuthController *AuthController::registered() {
  return core::ServiceLocator::instance().tryFind<AuthController>();
}

void AuthController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  // onInit() runs only for a controller made here, so repeated calls do not subscribe or publish
  // again.
  if (!locator.isRegistered<AuthController>()) {
    locator.put<AuthController>(std::make_unique<AuthController>(), QString(), true).onInit();
  }
}
