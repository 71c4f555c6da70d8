#include "firmware/firmware_version_feed.h"

#include "core/app_config.h"
#include "core/clock.h"
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_network_stream.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace firmware_version_feed {

QString versionFileUrl() {
  QString base =
      core::AppConfig::current()->value(QStringLiteral("updateServerUrl")).value_or(QString()).trimmed();
  while (base.endsWith(QLatin1Char('/'))) {
    base.chop(1);
  }
  return base.isEmpty() ? QString() : base + QStringLiteral("/release/version.json");
}

namespace {

// Within wholeLimitMs, when given, from the request to the end of the body.
QCoro::Task<VersionFileReply> fetchWithLimits(QString address, FetchLimits limits,
                                              std::optional<qint64> wholeLimitMs) {
  VersionFileReply reply;
  if (address.isEmpty()) {
    reply.error = QStringLiteral("no update server configured");
    co_return reply;
  }
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || !firmware_download_policy::isTrustedFirmwareHost(address)) {
    reply.error = QStringLiteral("refused address ") + address;
    co_return reply;
  }
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  NetworkPackageStream stream(
      http_read::get(network, request, limits.maxBytes,
                     http_read::Deadline::within(wholeLimitMs ? *wholeLimitMs : limits.totalMs)),
      limits.gapMs);
  stream.setDeadlineMs(core::clock().nowMs() + (wholeLimitMs ? *wholeLimitMs : limits.headMs));
  auto head = stream.awaitStatus(&reply.error);
  reply.status = co_await std::move(head);
  if (!reply.status || *reply.status != 200) {
    co_return reply;
  }
  if (!wholeLimitMs) {
    stream.clearDeadline();
  }
  for (;;) {
    auto reading = stream.next();
    const FirmwareStreamChunk chunk = co_await std::move(reading);
    if (!chunk.error.isEmpty()) {
      reply.error = chunk.error;
      reply.tooLarge = stream.tooLarge();
      reply.body.clear();
      co_return reply;
    }
    if (chunk.end) {
      co_return reply;
    }
    reply.body += chunk.bytes;
  }
}

}  // namespace

QCoro::Task<VersionFileReply> fetchVersionFile(QString address, qint64 limitMs) {
  auto fetching =
      fetchWithLimits(std::move(address), FetchLimits{limitMs, limitMs, kMaxVersionFileBytes}, limitMs);
  co_return co_await std::move(fetching);
}

QCoro::Task<VersionFileReply> fetchVersionFile(QString address, FetchLimits limits) {
  auto fetching = fetchWithLimits(std::move(address), limits, std::nullopt);
  co_return co_await std::move(fetching);
}

}  // namespace firmware_version_feed
