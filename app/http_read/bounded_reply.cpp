#include "http_read/bounded_reply.h"

#include "core/clock.h"

#include <qcoro/qcorosignal.h>

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace http_read {

BoundedReply::BoundedReply(QNetworkReply *reply, qint64 maxBytes) : _reply(reply), _maxBytes(maxBytes) {
  // Set once more after the reply has handed its request to the network thread (a
  // queued start, posted before this): a limit set before that never reaches the
  // thread, which then reads the socket as fast as the peer sends.
  reply->setReadBufferSize(kReadBufferBytes);
  QMetaObject::invokeMethod(
      reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
}

BoundedReply::~BoundedReply() {
  if (_reply) {
    _reply->abort();
    _reply->deleteLater();
  }
}

QNetworkReply *BoundedReply::reply() const {
  return _reply.data();
}

QByteArray BoundedReply::take(qint64 maxPiece) {
  if (_tooLarge || !_reply || !_reply->isOpen()) {
    return {};
  }
  const qint64 room = _maxBytes + 1 - _taken;
  // A piece reaching past the cap ends on it, so everything up to the cap is handed out
  // whatever the pieces' sizes; the next take reads the byte past it. A whole read takes
  // it at once: its caller may not come back while the reply holds bytes.
  const qint64 wanted = maxPiece < 0 ? room : maxPiece < room ? maxPiece : std::max<qint64>(room - 1, 1);
  QByteArray piece = _reply->read(wanted);
  _taken += piece.size();
  if (_taken > _maxBytes) {
    _tooLarge = true;
    _reply->abort();
    return {};
  }
  return piece;
}

std::unique_ptr<BoundedReply> send(QNetworkAccessManager &client, const QByteArray &method,
                                   const QNetworkRequest &request, const QByteArray &body,
                                   QHttpMultiPart *multipart, qint64 maxBytes) {
  QNetworkReply *reply = multipart          ? client.sendCustomRequest(request, method, multipart)
                         : method == "HEAD" ? client.head(request)
                                            : client.sendCustomRequest(request, method, body);
  if (multipart) {
    multipart->setParent(reply);
  }
  return std::make_unique<BoundedReply>(reply, maxBytes);
}

QCoro::Task<WholeBody> readWhole(BoundedReply &bounded, qint64 timeoutMs) {
  WholeBody result;
  QNetworkReply *reply = bounded.reply();
  if (!reply) {
    co_return result;
  }
  auto body = std::make_shared<QByteArray>();
  auto timedOut = std::make_shared<bool>(false);
  const QMetaObject::Connection reading = QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                                           [&bounded, body] { *body += bounded.take(); });
  core::TimerId timer = 0;
  if (timeoutMs > 0) {
    QPointer<QNetworkReply> guarded(reply);
    timer = core::clock().callAfter(timeoutMs, reply, [guarded, timedOut] {
      if (guarded && guarded->isRunning()) {
        *timedOut = true;
        guarded->abort();
      }
    });
  }
  if (!reply->isFinished()) {
    co_await qCoro(reply, &QNetworkReply::finished);
  }
  core::clock().cancel(timer);
  QObject::disconnect(reading);
  *body += bounded.take();
  result.timedOut = *timedOut;
  result.tooLarge = bounded.tooLarge();
  if (!result.tooLarge) {
    result.body = std::move(*body);
  }
  co_return result;
}

QString tooLargeText(qint64 maxBytes) {
  return QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
}

}  // namespace http_read
