// The exchanges of the cloud client: one HTTP exchange with its failure mapping, and
// the authenticated flow with its single shared token renewal.
#include "cloud/zantor_http_client.h"

#include "cloud/api_exception.h"
#include "cloud/cloud_session_port.h"
#include "cloud/http_exchange.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <QNetworkRequest>
#include <QUrl>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace ZantorHttpClient {

namespace {

CloudSessionPort *&sessionSlot() {
  static CloudSessionPort *session = nullptr;
  return session;
}

struct HttpReply {
  int status = 0;
  QByteArray body;
};

QString clientWhere(const QByteArray &method, const QString &path) {
  return QStringLiteral("[ZantorHttpClient] ") + QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

// One HTTP exchange: a reply that carries a status comes back as it is, whatever the
// status; only a time-out or a transport failure becomes an ApiException here.
QCoro::Task<HttpReply> dispatch(QByteArray method, QString path, std::optional<nlohmann::ordered_json> body,
                                std::optional<QString> token, std::optional<qint64> timeoutOverrideMs) {
  const qint64 limit = timeoutOverrideMs.value_or(kDefaultTimeoutMs);
  const QString root = base();
  QNetworkRequest request(QUrl(root + path));
  for (const auto &[name, value] : headers(token, body.has_value())) {
    request.setRawHeader(name, value);
  }
  // No redirects at all: a redirect to another host would carry the bearer token there.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
  auto running = cloud::exchange(method, request, payload, nullptr, limit);
  const cloud::HttpOutcome outcome = co_await std::move(running);
  const QString where = clientWhere(method, path);
  switch (outcome.failure) {
    case cloud::HttpOutcome::Failure::TimedOut:
      sdk_func::error(where + QStringLiteral(" 请求超时(") + QString::number(limit / 1000) +
                      QStringLiteral("s) base=") + root);
      throw ApiException(QStringLiteral("network_error"), QStringLiteral("request timed out"));
    case cloud::HttpOutcome::Failure::Socket:
      sdk_func::error(where + QStringLiteral(" 网络不可达 base=") + root + QStringLiteral(": ") +
                      outcome.errorText);
      throw ApiException(QStringLiteral("network_error"), outcome.errorText);
    case cloud::HttpOutcome::Failure::Transport:
      sdk_func::error(where + QStringLiteral(" 传输失败 base=") + root + QStringLiteral(": ") +
                      outcome.errorText);
      throw ApiException(QStringLiteral("network_error"), outcome.errorText);
    case cloud::HttpOutcome::Failure::ReplyTooLarge: {
      // A reply did arrive, only far larger than any the cloud sends.
      ApiException tooLarge = ApiException::replyTooLarge(outcome.status);
      sdk_func::error(where + QLatin1Char(' ') + tooLarge.message() + QStringLiteral(" base=") + root);
      throw tooLarge;
    }
    case cloud::HttpOutcome::Failure::None:
      break;
  }
  co_return HttpReply{outcome.status, outcome.body};
}

// The renewal in flight, shared by every request that meets a 401 meanwhile.
struct PendingRefresh {
  bool done = false;
  CloudSessionPort::RefreshResult result;
  std::exception_ptr error;
  std::vector<std::coroutine_handle<>> waiters;
};

std::shared_ptr<PendingRefresh> &refreshInFlight() {
  static std::shared_ptr<PendingRefresh> pending;
  return pending;
}

struct PendingRefreshAwaiter {
  std::shared_ptr<PendingRefresh> pending;
  bool await_ready() const noexcept { return pending->done; }
  void await_suspend(std::coroutine_handle<> handle) { pending->waiters.push_back(handle); }
  void await_resume() const noexcept {}
};

QCoro::Task<CloudSessionPort::RefreshResult> coalescedRefresh(CloudSessionPort *session) {
  if (std::shared_ptr<PendingRefresh> pending = refreshInFlight()) {
    // Named: GCC 12 destroys a temporary awaiter twice, which drops one reference of
    // the shared renewal too many.
    PendingRefreshAwaiter joining{pending};
    co_await joining;
    if (pending->error) {
      std::rethrow_exception(pending->error);
    }
    co_return pending->result;
  }
  auto pending = std::make_shared<PendingRefresh>();
  refreshInFlight() = pending;
  try {
    auto refreshing = session->refreshAccessToken();
    pending->result = co_await std::move(refreshing);
  } catch (...) {
    pending->error = std::current_exception();
  }
  pending->done = true;
  if (refreshInFlight() == pending) {
    refreshInFlight().reset();
  }
  for (std::coroutine_handle<> waiter : std::exchange(pending->waiters, {})) {
    waiter.resume();
  }
  if (pending->error) {
    std::rethrow_exception(pending->error);
  }
  co_return pending->result;
}

QCoro::Task<> expire(CloudSessionPort *session) {
  auto expiring = session->handleSessionExpired();
  co_await std::move(expiring);
}

QCoro::Task<nlohmann::ordered_json> send(QByteArray method, QString path,
                                         std::optional<nlohmann::ordered_json> body, RequestOptions options) {
  const bool wantsToken = options.authenticated || options.optionalAuth;
  CloudSessionPort *session = sessionSlot();
  if (wantsToken && session) {
    auto renewing = session->ensureFreshToken();
    co_await std::move(renewing);
  }
  const std::optional<QString> sent =
      wantsToken && session ? session->currentAccessToken() : std::optional<QString>();
  auto first = dispatch(method, path, body, sent, options.timeoutOverrideMs);
  HttpReply reply = co_await std::move(first);
  if (reply.status == 401 && options.authenticated && session) {
    const QString where = clientWhere(method, path);
    const std::optional<QString> now = session->currentAccessToken();
    if (!now || now->isEmpty() || now == sent) {
      auto refreshing = coalescedRefresh(session);
      const CloudSessionPort::RefreshResult refreshed = co_await std::move(refreshing);
      switch (refreshed.outcome) {
        case CloudSessionPort::RefreshOutcome::Transient: {
          const ApiException failure = refreshed.error.value_or(ApiException(
              QStringLiteral("network_error"), QStringLiteral("token refresh temporarily failed")));
          sdk_func::warning(where + QStringLiteral(" 刷新暂时失败(") + failure.error() +
                            QStringLiteral(")，保留凭据"));
          throw failure;
        }
        case CloudSessionPort::RefreshOutcome::Rejected:
          sdk_func::warning(where + QStringLiteral(" 刷新被服务端拒绝，会话失效"));
          co_await expire(session);
          co_return decodeReply(QString::fromLatin1(method), path, reply.status, reply.body);
        case CloudSessionPort::RefreshOutcome::Refreshed:
          break;
      }
    }
    auto retry = dispatch(method, path, body, session->currentAccessToken(), options.timeoutOverrideMs);
    reply = co_await std::move(retry);
    if (reply.status == 401) {
      sdk_func::warning(where + QStringLiteral(" 刷新后仍 401，会话失效"));
      co_await expire(session);
    }
  }
  co_return decodeReply(QString::fromLatin1(method), path, reply.status, reply.body);
}

}  // namespace

void setSession(CloudSessionPort *session) {
  sessionSlot() = session;
}

CloudSessionPort *session() {
  return sessionSlot();
}

QCoro::Task<nlohmann::ordered_json> get(QString path, RequestOptions options) {
  return send(QByteArrayLiteral("GET"), std::move(path), std::nullopt, options);
}

QCoro::Task<nlohmann::ordered_json> post(QString path, std::optional<nlohmann::ordered_json> body,
                                         RequestOptions options) {
  return send(QByteArrayLiteral("POST"), std::move(path), std::move(body), options);
}

QCoro::Task<nlohmann::ordered_json> patch(QString path, nlohmann::ordered_json body) {
  return send(QByteArrayLiteral("PATCH"), std::move(path), std::move(body), {.authenticated = true});
}

QCoro::Task<nlohmann::ordered_json> del(QString path, nlohmann::ordered_json body) {
  return send(QByteArrayLiteral("DELETE"), std::move(path), std::move(body), {.authenticated = true});
}

}  // namespace ZantorHttpClient
