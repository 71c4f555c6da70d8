/*
 * Brings a user's old sign-in across to the cloud account from what is left in the preferences.
 * run() takes a snapshot of the old keys and then the first case that fits: migration already
 * marked, a current refresh token present, an old backend session to exchange, or just details for
 * the login screen. A deferred exchange keeps the old keys and sets no mark, which is what lets a
 * later run() or retryExchange() try again. discardLegacySession() closes that way by removing the
 * session keys and setting the mark itself.
 */
#include "cloud/legacy_session_migrator.h"

#include "cloud/api_exception.h"
#include "cloud/credential_store.h"
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "core/logger.h"
#include "core/outside_json.h"
#include "core/preferences.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {

const QString kLegacyLastLoginKey = QStringLiteral("last_login_email");
const QString kLegacySavedEmailKey = QStringLiteral("saved_email");
const QString kLegacySavedPasswordKey = QStringLiteral("saved_password");
const QString kPreferencesName = QStringLiteral("SharedPreferences");

// A text preference; absent, or another type, is none.
std::optional<QString> legacyText(const core::Preferences &prefs, const QString &key) {
  try {
    if (!prefs.contains(key)) {
      return std::nullopt;
    }
    return prefs.getString(key);
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

// Surrounding blanks are cut from the result: "  x " gives "x", and a text of blanks alone gives
// none, so the caller moves on to its next source.
std::optional<QString> nonEmpty(const std::optional<QString> &text) {
  if (!text) {
    return std::nullopt;
  }
  const QString trimmed = text->trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

const char *outcomeName(LegacyMigrationOutcome outcome) {
  switch (outcome) {
    case LegacyMigrationOutcome::alreadyMigrated:
      return "alreadyMigrated";
    case LegacyMigrationOutcome::goSessionPresent:
      return "goSessionPresent";
    case LegacyMigrationOutcome::exchanged:
      return "exchanged";
    case LegacyMigrationOutcome::exchangeDeferred:
      return "exchangeDeferred";
    case LegacyMigrationOutcome::needLogin:
      return "needLogin";
  }
  return "needLogin";
}

// The callers catch by the base class, so the cast is what brings back the fuller text of an
// ApiException; other exceptions give what().
QString failureOf(const std::exception &e) {
  if (const auto *api = dynamic_cast<const ApiException *>(&e)) {
    return api->toString();
  }
  return QString::fromUtf8(e.what());
}

}  // namespace

QString LegacyMigrationResult::toString() const {
  QString notes = QStringLiteral("null");
  if (notice) {
    notes = *notice == LegacyLoginNotice::upgradedPleaseLogin
                ? QStringLiteral("LegacyLoginNotice.upgradedPleaseLogin")
                : QStringLiteral("LegacyLoginNotice.upgradedMaybeUnregistered");
  }
  // An exchanged session with a known e-mail reads
  // "LegacyMigrationResult(LegacyMigrationOutcome.exchanged, autoLogin=true, email=<set>,
  // password=null, notice=null)".
  return QStringLiteral("LegacyMigrationResult(LegacyMigrationOutcome.") +
         QLatin1String(outcomeName(outcome)) + QStringLiteral(", autoLogin=") +
         (autoLogin ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", email=") +
         (email ? QStringLiteral("<set>") : QStringLiteral("null")) + QStringLiteral(", password=") +
         (password ? QStringLiteral("<set>") : QStringLiteral("null")) + QStringLiteral(", notice=") + notes +
         QStringLiteral(")");
}

// The old values as they stood before anything was removed. run() clears keys in the preferences
// and afterwards still needs the sessions, the e-mail and the password, so it takes them from
// here.
struct LegacySessionMigrator::Snapshot {
  std::optional<LegacySession> backendSession;
  std::optional<LegacySession> cloudSession;
  std::optional<QString> savedEmail;
  std::optional<QString> savedPassword;
  bool hasCodeVerifier = false;

  static Snapshot read(const core::Preferences &prefs) {
    Snapshot s;
    s.backendSession = LegacySession::parse(legacyText(prefs, kBackendSessionKey));
    s.cloudSession = LegacySession::parse(legacyText(prefs, kCloudSessionKey));
    s.savedEmail = legacyText(prefs, kLegacySavedEmailKey);
    s.savedPassword = legacyText(prefs, kLegacySavedPasswordKey);
    s.hasCodeVerifier = prefs.contains(kCodeVerifierKey);
    return s;
  }
  // Decides whether a user without a usable session is told about the upgrade. last_login_email is
  // not counted: with that key alone there is no notice.
  bool hasAnyLegacyTrace() const {
    return backendSession || cloudSession || (savedEmail && !savedEmail->isEmpty()) ||
           (savedPassword && !savedPassword->isEmpty()) || hasCodeVerifier;
  }
};

// Keeps what is usable instead of demanding a full session. A refresh token gives a session with
// or without an e-mail; {"user":{"email":"x"}} gives an empty token and "x", which serves for
// prefilling but not for an exchange; with neither, or with text that is not a JSON object, there
// is none.
std::optional<LegacySessionMigrator::LegacySession> LegacySessionMigrator::LegacySession::parse(
    const std::optional<QString> &raw) {
  if (!raw || raw->trimmed().isEmpty()) {
    return std::nullopt;
  }
  const std::string text = raw->toStdString();
  const auto json = core::parseOutsideJson(text);
  if (json.is_discarded() || !json.is_object()) {
    return std::nullopt;
  }
  std::optional<QString> email;
  if (const auto user = json.find("user"); user != json.end() && user->is_object()) {
    if (const auto mail = user->find("email");
        mail != user->end() && mail->is_string() && !mail->get<std::string>().empty()) {
      email = QString::fromStdString(mail->get<std::string>());
    }
  }
  if (const auto token = json.find("refresh_token");
      token != json.end() && token->is_string() && !token->get<std::string>().empty()) {
    return LegacySession{QString::fromStdString(token->get<std::string>()), email};
  }
  if (email) {
    return LegacySession{QString(), email};
  }
  return std::nullopt;
}

LegacySessionMigrator::LegacySessionMigrator(Operations operations, CredentialStore *credentials)
    : _ops(std::move(operations)), _credentials(credentials) {}

// The fields are filled by position, so the order here must follow the declaration of Operations.
// The lambdas reach the shared objects when they are called, not when the migrator is built.
LegacySessionMigrator::Operations LegacySessionMigrator::programOperations() {
  return Operations{
      []() -> core::Preferences & { return core::preferences(); },
      [] { return ZantorTokenStore::read(); },
      [](QString token) { return ZantorAuthApi::exchangeLegacySession(std::move(token)); },
      [](AuthTokens tokens) { return ZantorSession::instance().adopt(std::move(tokens)); },
      [](QString email) { ZantorTokenStore::saveLastLoginEmail(email); },
  };
}

// The verdict decides the fate of the old session: rejected gives it up for good, deferred keeps
// it for another try. Either the status or the error code is enough: 410 with an unknown code is
// rejected, 503 with an unknown code is deferred.
LegacySessionMigrator::ExchangeVerdict LegacySessionMigrator::_classify(const ApiException &e) {
  if (e.statusCode() == 401 || e.statusCode() == 410 || e.error() == QLatin1String("unauthorized") ||
      e.error() == QLatin1String("legacy_exchange_closed")) {
    return ExchangeVerdict::rejected;
  }
  return ExchangeVerdict::deferred;
}

// The saved e-mail, the saved password and the last login are not touched here; run() still draws
// on them after this call.
void LegacySessionMigrator::_removeLegacySessionKeys(core::Preferences &prefs) {
  for (const QString &key : {kBackendSessionKey, kCloudSessionKey, kCodeVerifierKey}) {
    if (prefs.contains(key)) {
      prefs.remove(key);
    }
  }
}

void LegacySessionMigrator::_markMigrated(core::Preferences &prefs) {
  // A failed write must not cost the caller the migration's result, so it is logged and dropped.
  // Without the mark the next run() goes through the cases again.
  try {
    prefs.setString(kMigratedKey, QStringLiteral("true"));
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[LegacyMigrator] 写迁移标记失败（下次启动会再跑一遍，幂等）: ") +
                      failureOf(e));
  }
}

// Turns the old refresh token into an adopted session and reports failures as a verdict instead of
// an exception. It removes the old session keys on success and on rejection but leaves the mark to
// the caller.
QCoro::Task<LegacySessionMigrator::ExchangeVerdict> LegacySessionMigrator::_tryExchange(
    QString refreshToken) {
  try {
    auto exchanging = _ops.exchangeLegacySession(refreshToken);
    AuthTokens tokens = co_await std::move(exchanging);
    auto adopting = _ops.adopt(std::move(tokens));
    co_await std::move(adopting);
    // Comes after the adoption: if the exchange or the adoption throws, the old token is still in
    // the preferences for another try.
    _removeLegacySessionKeys(_ops.preferences());
    sdk_func::vital(QStringLiteral("[LegacyMigrator] 旧 Supabase 会话已兑换为 Go 会话"));
    co_return ExchangeVerdict::ok;
  } catch (const ApiException &e) {
    const ExchangeVerdict verdict = _classify(e);
    const QString what = QString::number(e.statusCode()) + QLatin1Char(' ') + e.error();
    if (verdict == ExchangeVerdict::rejected) {
      sdk_func::info(QStringLiteral("[LegacyMigrator] 兑换被服务端拒绝(") + what +
                     QStringLiteral(")，清理旧会话键"));
      // Needs its own try: an exception thrown inside a handler is not caught by the handler next
      // to it, so a failed removal would leave the coroutine instead of giving the verdict.
      try {
        _removeLegacySessionKeys(_ops.preferences());
      } catch (const std::exception &) {
      }
    } else {
      sdk_func::warning(QStringLiteral("[LegacyMigrator] 兑换暂时失败(") + what +
                        QStringLiteral(")，保留旧会话键待重试"));
    }
    co_return verdict;
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[LegacyMigrator] 兑换异常，按暂时失败处理: ") + failureOf(e));
    // An unexpected exception does not show that the token was refused, so the old keys stay.
    co_return ExchangeVerdict::deferred;
  }
}

// Asks the sources in order and stops at the first that is not blank: the candidate from the
// session, the credential store, the snapshot's saved e-mail, the last login. With a blank
// candidate, nothing in the credential store and " x " saved earlier, the answer is "x". The
// winner is also stored as the last login, so calling this has an effect beyond its result.
QCoro::Task<std::optional<QString>> LegacySessionMigrator::_resolveEmail(const Snapshot &snapshot,
                                                                         std::optional<QString> candidate) {
  std::optional<QString> found = nonEmpty(candidate);
  if (!found) {
    // A failing secure storage counts as having no e-mail, so the older sources below still get
    // their turn.
    try {
      CredentialStore &credentials = _credentials ? *_credentials : CredentialStore::instance();
      auto loading = credentials.loadEmail();
      found = nonEmpty(co_await std::move(loading));
    } catch (const std::exception &e) {
      sdk_func::debug(QStringLiteral("[LegacyMigrator] 读取 account.saved_email 失败: ") + failureOf(e));
    }
  }
  if (!found) {
    found = nonEmpty(snapshot.savedEmail);
  }
  if (!found) {
    try {
      found = nonEmpty(legacyText(_ops.preferences(), kLegacyLastLoginKey));
    } catch (const std::exception &) {
    }
  }
  if (found) {
    // Failing to store the e-mail does not take it from the caller, who can still prefill it.
    try {
      _ops.saveLastLoginEmail(*found);
    } catch (const std::exception &e) {
      sdk_func::warning(QStringLiteral("[LegacyMigrator] 写 last_login_email 失败: ") + failureOf(e));
    }
  }
  co_return found;
}

QCoro::Task<LegacyMigrationResult> LegacySessionMigrator::run() {
  using O = LegacyMigrationOutcome;
  // A pointer, because a reference could not be bound inside the try block and used after it.
  core::Preferences *prefs = nullptr;
  try {
    prefs = &_ops.preferences();
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[LegacyMigrator] 读取 ") + kPreferencesName +
                  QStringLiteral(" 失败，跳过迁移: ") + failureOf(e));
    // No mark can be set without the preferences, so the next run() starts afresh. Automatic login
    // has not been asked for yet and is reported as on.
    co_return LegacyMigrationResult{O::needLogin, true, {}, {}, {}};
  }
  const Snapshot snapshot = Snapshot::read(*prefs);
  // Settled before the mark is looked at, because the alreadyMigrated result carries it too.
  bool autoLogin = true;
  try {
    auto deciding = AutoLoginPolicy::shouldRestoreSession(_credentials);
    autoLogin = co_await std::move(deciding);
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[LegacyMigrator] 读取\"下次自动登录\"失败，按开启处理: ") +
                      failureOf(e));
  }
  // A missing mark is an empty optional, which compares unequal to the text, so the migration goes
  // on.
  if (legacyText(*prefs, kMigratedKey) == QStringLiteral("true")) {
    co_return LegacyMigrationResult{O::alreadyMigrated, autoLogin, {}, {}, {}};
  }
  std::optional<QString> token;
  // A failed read counts as no token, and the old session gets its chance below.
  try {
    auto reading = _ops.readRefreshToken();
    token = co_await std::move(reading);
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[LegacyMigrator] 读取本机 Go refresh token 失败，按无处理: ") +
                      failureOf(e));
  }
  // Tested ahead of the old session, so that a leftover one is not exchanged over the session
  // already here.
  if (token && !token->isEmpty()) {
    _removeLegacySessionKeys(*prefs);
    _markMigrated(*prefs);
    sdk_func::info(QStringLiteral("[LegacyMigrator] 本机已有 Go 会话，旧 Supabase 会话键已清理"));
    co_return LegacyMigrationResult{
        O::goSessionPresent, autoLogin, nonEmpty(legacyText(*prefs, kLegacyLastLoginKey)), {}, {}};
  }
  const std::optional<LegacySession> &backend = snapshot.backendSession;
  // Of the two old sessions, the backend one alone can be exchanged, and it needs a token for
  // that. The cloud one lends its e-mail when the backend one has none.
  if (backend && !backend->refreshToken.isEmpty()) {
    const std::optional<QString> candidate =
        backend->email ? backend->email
                       : (snapshot.cloudSession ? snapshot.cloudSession->email : std::optional<QString>());
    if (autoLogin) {
      // Resolved ahead of the exchange because each of the three verdicts returns the e-mail.
      auto resolving = _resolveEmail(snapshot, candidate);
      const std::optional<QString> email = co_await std::move(resolving);
      auto trying = _tryExchange(backend->refreshToken);
      switch (co_await std::move(trying)) {
        case ExchangeVerdict::ok:
          // _tryExchange has already removed the old session keys, so the mark is all that is left
          // to do.
          _markMigrated(*prefs);
          co_return LegacyMigrationResult{O::exchanged, autoLogin, email, {}, {}};
        case ExchangeVerdict::deferred:
          // Sets no mark: the next run() finds the kept keys and comes back to this exchange.
          co_return LegacyMigrationResult{O::exchangeDeferred, autoLogin, email, {}, {}};
        case ExchangeVerdict::rejected:
          _markMigrated(*prefs);
          co_return LegacyMigrationResult{
              O::needLogin, autoLogin, email, {}, LegacyLoginNotice::upgradedPleaseLogin};
      }
    }
    // Reached with automatic login off, since each verdict above returns. The old session is given
    // up without asking the server, and the user signs in by hand with the e-mail prefilled.
    sdk_func::info(QStringLiteral("[LegacyMigrator] 用户未勾选\"下次自动登录\"，不兑换旧会话，只预填邮箱"));
    _removeLegacySessionKeys(*prefs);
    _markMigrated(*prefs);
    auto resolving = _resolveEmail(snapshot, candidate);
    const std::optional<QString> email = co_await std::move(resolving);
    co_return LegacyMigrationResult{O::needLogin, false, email, {}, LegacyLoginNotice::upgradedPleaseLogin};
  }
  // From here on there is nothing to exchange, so the session keys can go; what follows works from
  // the snapshot.
  _removeLegacySessionKeys(*prefs);
  if (!snapshot.cloudSession) {
    // A backend session can still exist here, with an e-mail but an empty token.
    auto resolving = _resolveEmail(snapshot, backend ? backend->email : std::nullopt);
    const std::optional<QString> email = co_await std::move(resolving);
    std::optional<QString> password;
    if (snapshot.savedPassword && !snapshot.savedPassword->isEmpty()) {
      // Deleted from the preferences before it is handed over from the snapshot, so the prefill
      // happens once.
      prefs->remove(kLegacySavedPasswordKey);
      sdk_func::vital(QStringLiteral("[LegacyMigrator] 旧版明文密码已用于一次性预填并删除"));
      password = snapshot.savedPassword;
    }
    _markMigrated(*prefs);
    // With no old keys at all this gives needLogin without a notice; once the mark is written, the
    // next run() answers alreadyMigrated.
    co_return LegacyMigrationResult{
        O::needLogin, autoLogin, email, password,
        snapshot.hasAnyLegacyTrace() ? std::optional(LegacyLoginNotice::upgradedPleaseLogin) : std::nullopt};
  }
  // Just the cloud session is left to go by. Its token is not used; its e-mail is the first
  // candidate, and the notice differs from the other cases.
  auto resolving = _resolveEmail(snapshot, snapshot.cloudSession->email);
  const std::optional<QString> email = co_await std::move(resolving);
  _markMigrated(*prefs);
  sdk_func::info(QStringLiteral("[LegacyMigrator] 只发现云端时期 session，不兑换，仅预填邮箱"));
  co_return LegacyMigrationResult{
      O::needLogin, autoLogin, email, {}, LegacyLoginNotice::upgradedMaybeUnregistered};
}

// Repeats the exchange part of run() alone. It looks at neither the mark, the automatic-login
// setting nor a current refresh token, so it fits the state a deferred exchange leaves: old keys
// in place and no mark.
QCoro::Task<LegacyMigrationResult> LegacySessionMigrator::retryExchange() {
  using O = LegacyMigrationOutcome;
  core::Preferences *prefs = nullptr;
  try {
    prefs = &_ops.preferences();
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[LegacyMigrator/retry] 读取 ") + kPreferencesName +
                      QStringLiteral(" 失败: ") + failureOf(e));
    // Differs from run(), which answers needLogin here: the old session may still be there, so the
    // exchange stays open.
    co_return LegacyMigrationResult{O::exchangeDeferred, true, {}, {}, {}};
  }
  const std::optional<QString> lastLogin = legacyText(*prefs, kLegacyLastLoginKey);
  const std::optional<LegacySession> backend = LegacySession::parse(legacyText(*prefs, kBackendSessionKey));
  // Also the way out when discardLegacySession() has removed the keys since the deferred exchange.
  if (!backend || backend->refreshToken.isEmpty()) {
    co_return LegacyMigrationResult{O::needLogin, true, lastLogin, {}, {}};
  }
  // Taken as stored, without _resolveEmail, so the last login is not written again.
  const std::optional<QString> email = backend->email ? backend->email : lastLogin;
  auto trying = _tryExchange(backend->refreshToken);
  switch (co_await std::move(trying)) {
    case ExchangeVerdict::rejected:
      _markMigrated(*prefs);
      co_return LegacyMigrationResult{O::needLogin, true, email, {}, LegacyLoginNotice::upgradedPleaseLogin};
    case ExchangeVerdict::deferred:
      co_return LegacyMigrationResult{O::exchangeDeferred, true, email, {}, {}};
    case ExchangeVerdict::ok:
      break;
  }
  _markMigrated(*prefs);
  co_return LegacyMigrationResult{O::exchanged, true, email, {}, {}};
}

// Being static, it has no _ops and goes to core::preferences() directly. Failures are logged and
// not passed on, so the caller's own work continues.
QCoro::Task<> LegacySessionMigrator::discardLegacySession() {
  try {
    core::Preferences &prefs = core::preferences();
    int removed = 0;
    for (const QString &key : {kBackendSessionKey, kCloudSessionKey, kCodeVerifierKey}) {
      if (prefs.contains(key)) {
        prefs.remove(key);
        ++removed;
      }
    }
    // Set even when no key was found, so that a later run() stops at the mark instead of
    // migrating.
    if (legacyText(prefs, kMigratedKey) != QStringLiteral("true")) {
      prefs.setString(kMigratedKey, QStringLiteral("true"));
    }
    if (removed > 0) {
      sdk_func::info(QStringLiteral("[LegacyMigrator] 用户已明确登录/登出，作废旧 Supabase 会话键 ×") +
                     QString::number(removed));
    }
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[LegacyMigrator/discard] 作废旧会话键失败: ") + failureOf(e));
  }
  // Makes the function a coroutine; nothing above suspends, so the work is done when the call
  // returns.
  co_return;
}
