#include "http_read/bounded_reply.h"

#include "core/clock.h"

#include <qcoro/qcorosignal.h>

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <algorithm>

namespace http_read {

namespace {

// The request attribute that marks an address from outside.
constexpr auto kFromOutside = QNetworkRequest::Attribute(QNetworkRequest::User + 0x4852);

bool isThisMachineOrPrivate(const QHostAddress &address) {
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (mapped || address.protocol() == QAbstractSocket::IPv4Protocol) {
    const QHostAddress four(v4);
    static const QList<QPair<QHostAddress, int>> ranges{
        QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
        QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16"))};
    return std::any_of(ranges.begin(), ranges.end(),
                       [&four](const auto &range) { return four.isInSubnet(range); });
  }
  return address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast() ||
         address.isSiteLocal() || address == QHostAddress(QHostAddress::AnyIPv6);
}

}  // namespace

Deadline::Deadline(qint64 totalMs, qint64 headMs, qint64 leastRate)
    : _totalMs(std::max<qint64>(totalMs, 1)),
      _headMs(std::max<qint64>(headMs, 0)),
      _leastRate(std::max<qint64>(leastRate, 0)) {}

Deadline Deadline::forTransfer(qint64 headMs, qint64 maxBytes, qint64 leastBytesPerSecond) {
  const qint64 rate = std::max<qint64>(leastBytesPerSecond, 1);
  return Deadline(headMs + maxBytes / rate * 1000 + kRateWindowMs, headMs, rate);
}

void markAddressFromOutside(QNetworkRequest &request) {
  request.setAttribute(kFromOutside, true);
}

bool isPublicRedirectTarget(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return false;
  }
  const QString host = url.host().toLower();
  if (host.isEmpty() || host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) {
    return false;
  }
  const QHostAddress address(host);
  return address.isNull() || !isThisMachineOrPrivate(address);
}

BoundedReply::BoundedReply(QNetworkReply *reply, qint64 maxBytes, Deadline deadline)
    : _reply(reply), _maxBytes(maxBytes), _deadline(deadline), _watch(std::make_shared<Watch>()) {
  // Set once more after the reply has handed its request to the network thread (a
  // queued start, posted before this): a limit set before that never reaches the
  // thread, which then reads the socket as fast as the peer sends.
  reply->setReadBufferSize(kReadBufferBytes);
  QMetaObject::invokeMethod(
      reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
  QPointer<QNetworkReply> guarded(reply);
  const std::shared_ptr<Watch> watch = _watch;
  watch->totalTimer = core::clock().callAfter(_deadline.totalMs(), reply, [guarded, watch] {
    watch->totalTimer = 0;
    if (guarded && guarded->isRunning()) {
      watch->timedOut = true;
      guarded->abort();
    }
  });
  if (_deadline.leastBytesPerSecond() > 0) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [watch](qint64 received, qint64) { watch->received = received; });
    armRateWindow(_deadline.firstWindowEndMs());
  }
}

void BoundedReply::armRateWindow(qint64 inMs) {
  QPointer<QNetworkReply> guarded(_reply);
  const std::shared_ptr<Watch> watch = _watch;
  const qint64 least = _deadline.leastBytesPerSecond() * Deadline::kRateWindowMs / 1000;
  watch->rateTimer = core::clock().callAfter(inMs, _reply, [this, guarded, watch, least] {
    watch->rateTimer = 0;
    if (!guarded || !guarded->isRunning()) {
      return;
    }
    if (watch->received - watch->windowStart < least) {
      watch->timedOut = true;
      watch->tooSlow = true;
      guarded->abort();
      return;
    }
    watch->windowStart = watch->received;
    armRateWindow(Deadline::kRateWindowMs);
  });
}

QString BoundedReply::timedOutText() const {
  if (_watch->tooSlow) {
    return QStringLiteral("the answer came slower than %1 bytes a second")
        .arg(_deadline.leastBytesPerSecond());
  }
  return QStringLiteral("no whole answer within %1 s").arg(double(_deadline.totalMs()) / 1000.0);
}

BoundedReply::~BoundedReply() {
  core::clock().cancel(_watch->totalTimer);
  core::clock().cancel(_watch->rateTimer);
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
                                   QHttpMultiPart *multipart, qint64 maxBytes, Deadline deadline) {
  QNetworkRequest sent = request;
  const bool fromOutside = request.attribute(kFromOutside).toBool();
  // (An unset policy is the client's own, which follows redirects by itself.)
  const QVariant policy = sent.attribute(QNetworkRequest::RedirectPolicyAttribute);
  if (fromOutside && (!policy.isValid() || policy.toInt() != QNetworkRequest::ManualRedirectPolicy)) {
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  }
  QNetworkReply *reply = multipart          ? client.sendCustomRequest(sent, method, multipart)
                         : method == "HEAD" ? client.head(sent)
                                            : client.sendCustomRequest(sent, method, body);
  if (multipart) {
    multipart->setParent(reply);
  }
  if (fromOutside) {
    // A redirect to this machine or a private network is not followed: the answer then
    // ends with the redirect's own status.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
      if (isPublicRedirectTarget(target)) {
        emit reply->redirectAllowed();
      } else {
        reply->abort();
      }
    });
  }
  return std::make_unique<BoundedReply>(reply, maxBytes, deadline);
}

QCoro::Task<WholeBody> readWhole(BoundedReply &bounded) {
  WholeBody result;
  QNetworkReply *reply = bounded.reply();
  if (!reply) {
    co_return result;
  }
  auto body = std::make_shared<QByteArray>();
  const QMetaObject::Connection reading = QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                                           [&bounded, body] { *body += bounded.take(); });
  if (!reply->isFinished()) {
    co_await qCoro(reply, &QNetworkReply::finished);
  }
  QObject::disconnect(reading);
  *body += bounded.take();
  result.timedOut = bounded.timedOut();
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
