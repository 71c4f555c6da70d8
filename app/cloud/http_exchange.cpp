/*
 * Sends one HTTP request through a client made for it alone and folds what happens into an
 * HttpOutcome. The bounded reader brings the body or reports a time-out or an oversized reply;
 * after that the reply's error and status decide between a body and a failure. A failed outcome
 * can still hold a status, so failure has to be looked at before status.
 */
#include "cloud/http_exchange.h"

#include "http_read/bounded_reply.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace cloud {

namespace {

bool isSocketLevel(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
      return true;
    default:
      return false;
  }
}

// Errors of the connection or a proxy rather than of the HTTP status.
bool isConnectionLevel(QNetworkReply::NetworkError error) {
  // Relies on Qt's numbering: connection and proxy errors lie between 1 and 199, content errors
  // start at 201, so ContentNotFoundError (203, an HTTP 404) is outside.
  return error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
}

ClientFactory &clientFactory() {
  static ClientFactory factory;
  return factory;
}

}  // namespace

void setClientFactory(ClientFactory factory) {
  clientFactory() = std::move(factory);
}

QCoro::Task<HttpOutcome> exchange(QByteArray method, QNetworkRequest request, QByteArray body,
                                  QHttpMultiPart *multipart, qint64 timeoutMs, qint64 maxReplyBytes) {
  // One client per exchange, closed with it.
  std::unique_ptr<QNetworkAccessManager> manager =
      clientFactory() ? clientFactory()() : std::make_unique<QNetworkAccessManager>();
  // Declared after manager so that it is destroyed before it, as the reply belongs to that client.
  std::unique_ptr<http_read::BoundedReply> bounded = http_read::send(
      *manager, method, request, body, multipart, maxReplyBytes, http_read::Deadline::within(timeoutMs));
  QNetworkReply *reply = bounded->reply();
  auto reading = http_read::readWhole(*bounded);
  http_read::WholeBody whole = co_await std::move(reading);

  HttpOutcome outcome;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  outcome.status = status.isValid() ? status.toInt() : 0;
  outcome.networkError = int(reply->error());
  // Checked before the reply's own error, so that a time-out or an oversized reply keeps its name
  // even when the reply reports an error too.
  if (whole.timedOut) {
    outcome.failure = HttpOutcome::Failure::TimedOut;
  } else if (whole.tooLarge) {
    outcome.failure = HttpOutcome::Failure::ReplyTooLarge;
  } else if (reply->error() != QNetworkReply::NoError &&
             (outcome.status == 0 || isConnectionLevel(reply->error()))) {
    // A reply whose connection broke mid-body is no reply, even with a status line;
    // an HTTP error status alone (404, 500, ...) is decoded as a reply.
    outcome.failure =
        isSocketLevel(reply->error()) ? HttpOutcome::Failure::Socket : HttpOutcome::Failure::Transport;
    outcome.errorText = reply->errorString();
  } else {
    outcome.body = std::move(whole.body);
  }
  co_return outcome;
}

}  // namespace cloud
