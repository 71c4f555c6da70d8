#include "cloud/http_exchange.h"

#include "core/clock.h"

#include <qcoro/qcorosignal.h>

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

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
  return error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
}

// What the reply may hold unread: with a limit set, the client's network thread stops
// reading the socket once this much waits for the interface thread, so however fast a
// peer sends, no more than this lies in memory beside the body taken so far.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// What the clock and the reply's signals record while the exchange runs.
struct ExchangeWatch {
  bool timedOut = false;
  bool tooLarge = false;
  QByteArray body;
};

// Takes what the reply holds into the body, never more than one byte past the cap:
// that byte proves the reply too large, and the transfer is stopped there.
void takeAvailable(QNetworkReply *reply, ExchangeWatch &watch, qint64 maxReplyBytes) {
  if (watch.tooLarge) {
    return;
  }
  const qint64 room = maxReplyBytes + 1 - watch.body.size();
  watch.body += reply->read(room);
  if (watch.body.size() > maxReplyBytes) {
    watch.tooLarge = true;
    watch.body.clear();
    reply->abort();
  }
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
  // HEAD goes through its own call: as a custom verb the client would wait for the body
  // that the announced length promises.
  QNetworkReply *reply = multipart          ? manager->sendCustomRequest(request, method, multipart)
                         : method == "HEAD" ? manager->head(request)
                                            : manager->sendCustomRequest(request, method, body);
  if (multipart) {
    multipart->setParent(reply);
  }
  // Set once more after the reply has handed its request to the network thread (a
  // queued start, posted before this): a limit set before that never reaches the
  // thread, which then reads the socket as fast as the peer sends.
  reply->setReadBufferSize(kReadBufferBytes);
  QMetaObject::invokeMethod(
      reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
  auto watch = std::make_shared<ExchangeWatch>();
  QPointer<QNetworkReply> guarded(reply);
  QObject::connect(reply, &QNetworkReply::readyRead, reply,
                   [reply, watch, maxReplyBytes] { takeAvailable(reply, *watch, maxReplyBytes); });
  const core::TimerId timer = core::clock().callAfter(timeoutMs, reply, [guarded, watch] {
    if (guarded && guarded->isRunning()) {
      watch->timedOut = true;
      guarded->abort();
    }
  });
  if (!reply->isFinished()) {
    co_await qCoro(reply, &QNetworkReply::finished);
  }
  core::clock().cancel(timer);
  takeAvailable(reply, *watch, maxReplyBytes);

  HttpOutcome outcome;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  outcome.status = status.isValid() ? status.toInt() : 0;
  outcome.networkError = int(reply->error());
  if (watch->timedOut) {
    outcome.failure = HttpOutcome::Failure::TimedOut;
  } else if (watch->tooLarge) {
    outcome.failure = HttpOutcome::Failure::ReplyTooLarge;
  } else if (reply->error() != QNetworkReply::NoError &&
             (outcome.status == 0 || isConnectionLevel(reply->error()))) {
    // A reply whose connection broke mid-body is no reply, even with a status line;
    // an HTTP error status alone (404, 500, ...) is decoded as a reply.
    outcome.failure =
        isSocketLevel(reply->error()) ? HttpOutcome::Failure::Socket : HttpOutcome::Failure::Transport;
    outcome.errorText = reply->errorString();
  } else {
    outcome.body = std::move(watch->body);
  }
  reply->deleteLater();
  co_return outcome;
}

}  // namespace cloud
