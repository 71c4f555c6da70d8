#include "cloud/zantor_session.h"

#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_token_store.h"
#include "core/clock.h"
#include "core/sdk_log.h"

#include <QtNumeric>

#include <coroutine>
#include <cstring>
#include <exception>
#include <limits>

struct ZantorSession::PendingRefresh {
  bool done = false;
  TokenRefreshResult result;
  std::vector<std::coroutine_handle<>> waiters;
};

namespace {

struct SessionRefreshAwaiter {
  std::shared_ptr<ZantorSession::PendingRefresh> pending;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume() const noexcept {}
};

}  // namespace

// Defined after PendingRefresh is complete.
bool SessionRefreshAwaiter::await_ready() const noexcept {
  return pending->done;
}

void SessionRefreshAwaiter::await_suspend(std::coroutine_handle<> handle) {
  pending->waiters.push_back(handle);
}

bool ZantorSession::ListenerKey::operator==(const ListenerKey &other) const {
  return owner == other.owner && std::strcmp(operation, other.operation) == 0;
}

ZantorSession::ZantorSession() {
  ZantorHttpClient::setSession(this);
}

namespace {

ZantorSession *programSession = nullptr;

}  // namespace

ZantorSession::~ZantorSession() {
  if (ZantorHttpClient::session() == this) {
    ZantorHttpClient::setSession(nullptr);
  }
  if (programSession == this) {
    programSession = nullptr;
  }
}

ZantorSession &ZantorSession::instance() {
  static ZantorSession session;
  programSession = &session;
  return session;
}

ZantorSession *ZantorSession::existingInstance() {
  return programSession;
}

QCoro::Task<> ZantorSession::store(const AuthTokens &tokens) {
  auto saving = ZantorTokenStore::save(tokens.refreshToken);
  if (!co_await std::move(saving)) {
    sdk_func::error(
        QStringLiteral("[ZantorSession/adopt] refresh token "
                       "未能写入安全存储：本次会话可用，但应用重启后需要重新登录（检查 macOS "
                       "Keychain entitlements / 平台支持）"));
  }
}

namespace {

// The moment a lifetime of seconds from now ends; a lifetime past the clock's range ends
// never (the latest moment) instead of wrapping round into the past.
qint64 expiryAfter(qint64 nowMs, qint64 seconds) {
  qint64 lifetimeMs = 0;
  qint64 at = 0;
  if (qMulOverflow(seconds, qint64(1000), &lifetimeMs) || qAddOverflow(nowMs, lifetimeMs, &at)) {
    return std::numeric_limits<qint64>::max();
  }
  return at;
}

}  // namespace

void ZantorSession::take(AuthTokens tokens) {
  _accessExpiresAtMs = tokens.expiresIn >= 1
                           ? std::optional<qint64>(expiryAfter(core::clock().nowMs(), tokens.expiresIn))
                           : std::nullopt;
  _tokens = std::move(tokens);
  _hadSession = true;
}

QCoro::Task<> ZantorSession::adopt(AuthTokens tokens) {
  // A new login: whatever renewal is still running belongs to the session before.
  ++_generation;
  const quint64 generation = _generation;
  auto storing = store(tokens);
  co_await std::move(storing);
  if (generation != _generation) {
    // Signed out (or in again) while the token was being stored.
    co_return;
  }
  take(std::move(tokens));
}

bool ZantorSession::accessTokenNeedsRefresh() const {
  return _tokens && _accessExpiresAtMs && core::clock().nowMs() > *_accessExpiresAtMs - kRefreshAheadMs;
}

std::optional<QString> ZantorSession::currentAccessToken() const {
  if (!_tokens) {
    return std::nullopt;
  }
  return _tokens->accessToken;
}

QCoro::Task<> ZantorSession::ensureFreshToken() {
  if (!accessTokenNeedsRefresh()) {
    co_return;
  }
  const quint64 generation = _generation;
  sdk_func::debug(QStringLiteral("[ZantorSession/ensureFreshToken] access token 将过期，提前续期"));
  auto refreshing = refreshAccessToken();
  const TokenRefreshResult result = co_await std::move(refreshing);
  if (result.outcome == TokenRefreshOutcome::Rejected && generation == _generation) {
    sdk_func::warning(QStringLiteral("[ZantorSession/ensureFreshToken] refresh 已被服务端吊销，立即登出"));
    auto ending = handleSessionExpired();
    co_await std::move(ending);
  }
}

QCoro::Task<ZantorSession::TokenRefreshResult> ZantorSession::refreshAccessToken() {
  if (std::shared_ptr<PendingRefresh> pending = _refreshInFlight) {
    // Named: GCC 12 destroys a temporary awaiter twice (one reference too many).
    SessionRefreshAwaiter joining{pending};
    co_await joining;
    co_return pending->result;
  }
  auto pending = std::make_shared<PendingRefresh>();
  _refreshInFlight = pending;
  auto renewing = _doRefresh();
  pending->result = co_await std::move(renewing);
  pending->done = true;
  if (_refreshInFlight == pending) {
    _refreshInFlight.reset();
  }
  for (std::coroutine_handle<> waiter : std::exchange(pending->waiters, {})) {
    waiter.resume();
  }
  co_return pending->result;
}

bool ZantorSession::_isTransient(const ApiException &e) {
  if (e.isNetworkFailure()) {
    return true;
  }
  const int status = e.statusCode();
  if (status == 401 || status == 403) {
    return false;
  }
  if (status == 429 || status >= 500) {
    return true;
  }
  static const QStringList transientCodes{QStringLiteral("rate_limited"), QStringLiteral("too_many_attempts"),
                                          QStringLiteral("internal_error"), QStringLiteral("bad_response")};
  return transientCodes.contains(e.error());
}

QCoro::Task<ZantorSession::TokenRefreshResult> ZantorSession::_doRefresh() {
  const quint64 generation = _generation;
  // What a renewal that finds the session moved on answers: the newer login's tokens
  // stand (its callers retry with them), or nobody is signed in any more.
  auto superseded = [this](const char *what) {
    sdk_func::info(QStringLiteral("[ZantorSession/_doRefresh] 续期期间会话已变更（") + QLatin1String(what) +
                   QStringLiteral("），丢弃本次续期结果"));
    return TokenRefreshResult{_tokens ? TokenRefreshOutcome::Refreshed : TokenRefreshOutcome::Rejected,
                              std::nullopt};
  };
  std::optional<QString> refreshToken;
  if (_tokens) {
    refreshToken = _tokens->refreshToken;
  } else {
    auto reading = ZantorTokenStore::read();
    refreshToken = co_await std::move(reading);
    if (generation != _generation) {
      co_return superseded("read");
    }
  }
  if (!refreshToken || refreshToken->isEmpty()) {
    sdk_func::info(QStringLiteral("[ZantorSession/_doRefresh] 本地无 refresh token，无法续期"));
    co_return TokenRefreshResult{TokenRefreshOutcome::Rejected, std::nullopt};
  }
  try {
    auto asking = ZantorAuthApi::refresh(*refreshToken);
    AuthTokens fresh = co_await std::move(asking);
    if (generation != _generation) {
      co_return superseded("reply");
    }
    auto storing = store(fresh);
    co_await std::move(storing);
    if (generation != _generation) {
      // The store now holds this renewal's token, written after the sign-out or the
      // newer login: put back what the session is now.
      auto restoring = _tokens ? store(*_tokens) : ZantorTokenStore::clear();
      co_await std::move(restoring);
      co_return superseded("store");
    }
    take(std::move(fresh));
    sdk_func::debug(QStringLiteral("[ZantorSession/_doRefresh] access token 已续期"));
    co_return TokenRefreshResult{TokenRefreshOutcome::Refreshed, std::nullopt};
  } catch (const ApiException &e) {
    if (generation != _generation) {
      co_return superseded("failure");
    }
    if (_isTransient(e)) {
      sdk_func::warning(QStringLiteral("[ZantorSession/_doRefresh] 续期暂时失败(") + e.error() +
                        QStringLiteral(")，保留凭据"));
      co_return TokenRefreshResult{TokenRefreshOutcome::Transient, e};
    }
    sdk_func::warning(QStringLiteral("[ZantorSession/_doRefresh] 续期被服务端拒绝: ") + e.error());
    co_return TokenRefreshResult{TokenRefreshOutcome::Rejected, std::nullopt};
  } catch (const std::exception &e) {
    const QString text = QString::fromUtf8(e.what());
    sdk_func::error(QStringLiteral("[ZantorSession/_doRefresh] 续期异常，按暂时失败处理: ") + text);
    co_return TokenRefreshResult{TokenRefreshOutcome::Transient,
                                 ApiException(QStringLiteral("network_error"), text, std::nullopt, 0)};
  }
}

QCoro::Task<> ZantorSession::handleSessionExpired() {
  const bool hadSession = _hadSession;
  sdk_func::info(QStringLiteral("[ZantorSession/handleSessionExpired] 会话已失效，清除本地凭据"));
  auto clearing = clear();
  co_await std::move(clearing);
  if (!hadSession) {
    co_return;
  }
  const auto listeners = _expiredListeners;
  for (const auto &[key, listener] : listeners) {
    try {
      listener();
    } catch (const std::exception &e) {
      sdk_func::warning(QStringLiteral("[ZantorSession/handleSessionExpired] 监听者异常: ") +
                        QString::fromUtf8(e.what()));
    } catch (...) {
      sdk_func::warning(QStringLiteral("[ZantorSession/handleSessionExpired] 监听者异常: unknown"));
    }
  }
}

QCoro::Task<> ZantorSession::clear() {
  ++_generation;
  _tokens.reset();
  _accessExpiresAtMs.reset();
  _hadSession = false;
  auto clearing = ZantorTokenStore::clear();
  co_await std::move(clearing);
}

QCoro::Task<ZantorSession::SessionRestoreOutcome> ZantorSession::restoreDetailed() {
  auto reading = ZantorTokenStore::read();
  const std::optional<QString> stored = co_await std::move(reading);
  if (!stored || stored->isEmpty()) {
    co_return SessionRestoreOutcome::noCredentials;
  }
  auto refreshing = refreshAccessToken();
  const TokenRefreshResult result = co_await std::move(refreshing);
  switch (result.outcome) {
    case TokenRefreshOutcome::Transient:
      sdk_func::warning(QStringLiteral("[ZantorSession/restore] 续期暂时失败(") +
                        (result.error ? result.error->error() : QStringLiteral("network_error")) +
                        QStringLiteral(")，保留本地凭据待下次重试"));
      _tokens.reset();
      _accessExpiresAtMs.reset();
      co_return SessionRestoreOutcome::transient;
    case TokenRefreshOutcome::Refreshed:
      co_return SessionRestoreOutcome::restored;
    case TokenRefreshOutcome::Rejected:
      break;
  }
  sdk_func::info(QStringLiteral("[ZantorSession/restore] 服务端拒绝续期，清除本地会话"));
  auto clearing = clear();
  co_await std::move(clearing);
  co_return SessionRestoreOutcome::rejected;
}

void ZantorSession::addExpiredListener(ListenerKey key, std::function<void()> listener) {
  for (const auto &entry : _expiredListeners) {
    if (entry.first == key) {
      return;
    }
  }
  _expiredListeners.emplace_back(key, std::move(listener));
}

void ZantorSession::removeExpiredListener(ListenerKey key) {
  std::erase_if(_expiredListeners, [&](const auto &entry) { return entry.first == key; });
}

void ZantorSession::updateUser(AppUser user) {
  if (_tokens) {
    _tokens->user = std::move(user);
  }
}
