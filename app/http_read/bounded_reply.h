#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>

#include <memory>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

namespace http_read {

// What a reply may hold unread: with this limit the client's network thread stops
// reading the socket once this much waits for the interface thread, so however fast a
// peer sends, no more than this lies in memory beside what the reader took.
inline constexpr qint64 kReadBufferBytes = 256 * 1024;

// One HTTP answer read under a cap on its body. The byte past the cap proves the
// answer too large: the transfer is stopped there and nothing more is handed out, so a
// transfer never gets further than one read buffer past its cap.
class BoundedReply {
 public:
  // Takes the reply over (aborted and deleted with this object).
  BoundedReply(QNetworkReply *reply, qint64 maxBytes);
  ~BoundedReply();
  BoundedReply(const BoundedReply &) = delete;
  BoundedReply &operator=(const BoundedReply &) = delete;

  // Null once the client that made it is gone.
  QNetworkReply *reply() const;
  qint64 maxBytes() const { return _maxBytes; }
  // The body bytes read so far: those handed out, and the byte past the cap once read.
  qint64 taken() const { return _taken; }
  bool tooLarge() const { return _tooLarge; }

  // What the reply holds, at most maxPiece bytes (everything it holds when negative)
  // and never a byte past the cap: that byte stops the transfer and gives nothing. A
  // piece that would reach past the cap ends on it.
  QByteArray take(qint64 maxPiece = -1);

 private:
  QPointer<QNetworkReply> _reply;
  qint64 _maxBytes;
  qint64 _taken = 0;
  bool _tooLarge = false;
};

// Sends one request through client with its answer bounded from the start. Exactly one
// of body or multipart is used; multipart is consumed. HEAD goes through the client's
// own call: as a custom verb the client would wait for the body the announced length
// promises.
std::unique_ptr<BoundedReply> send(QNetworkAccessManager &client, const QByteArray &method,
                                   const QNetworkRequest &request, const QByteArray &body,
                                   QHttpMultiPart *multipart, qint64 maxBytes);
inline std::unique_ptr<BoundedReply> get(QNetworkAccessManager &client, const QNetworkRequest &request,
                                         qint64 maxBytes) {
  return send(client, "GET", request, {}, nullptr, maxBytes);
}

// A whole body read into memory.
struct WholeBody {
  bool timedOut = false;
  bool tooLarge = false;
  QByteArray body;  // empty when too large
};

// Waits for the end of the answer, taking its body as it arrives; gives up after
// timeoutMs on the clock seam (connecting, sending and reading included; never when 0
// or less).
QCoro::Task<WholeBody> readWhole(BoundedReply &reply, qint64 timeoutMs);

// The log's words for an answer refused as too large.
QString tooLargeText(qint64 maxBytes);

}  // namespace http_read
