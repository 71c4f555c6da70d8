/*
 * Checks an address, fetches it with a GET under the header's limits and hands back the body as
 * text; a refusal or failure on the way ends in the same empty result.
 */
#include "assistant/long_answer_download.h"

#include "cloud/http_exchange.h"
#include "http_read/bounded_reply.h"

#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

namespace long_answer_download {

QCoro::Task<std::optional<QString>> fetch(QString address) {
  const QUrl url(address, QUrl::StrictMode);
  // A file, resource or data address would put local content into the chat, and from
  // there into a report.
  const QString scheme = url.scheme().toLower();
  // The host test also turns away addresses that parse but name no server, before a request is
  // built.
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    co_return std::nullopt;
  }
  QNetworkRequest request(url);
  http_read::markAddressFromOutside(request);
  auto fetching = cloud::exchange("GET", request, {}, nullptr, kTimeoutMs, kMaxBytes);
  const cloud::HttpOutcome outcome = co_await std::move(fetching);
  if (outcome.failure != cloud::HttpOutcome::Failure::None || outcome.status != 200) {
    co_return std::nullopt;
  }
  auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is converted to QString, so the text is assigned here
  // first and hasError() asked afterwards.
  QString document = decoder.decode(outcome.body);
  if (decoder.hasError()) {
    co_return std::nullopt;
  }
  co_return document;
}

}  // namespace long_answer_download
