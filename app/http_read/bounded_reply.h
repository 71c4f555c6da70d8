#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace http_read {

// What a reply may hold unread: with this limit the client's network thread stops
// reading the socket once this much waits for the interface thread, so however fast a
// peer sends, no more than this lies in memory beside what the reader took.
inline constexpr qint64 kReadBufferBytes = 256 * 1024;

// How long one exchange may take, from sending the request to the end of the answer
// (connecting, sending and reading included). Every request states one: it has no
// default and no value that means "none", so no reader can be held by a slow peer.
class Deadline {
 public:
  // The length of the windows in which a transfer's least rate is judged.
  static constexpr qint64 kRateWindowMs = 30000;

  // The whole exchange within ms (at least 1).
  static Deadline within(qint64 ms) { return Deadline(ms, 0, 0); }
  // A transfer of up to maxBytes that must keep leastBytesPerSecond: the head within
  // headMs, then every window of kRateWindowMs must bring rate x window bytes (an
  // answer that ends sooner is not judged); the whole exchange ends at headMs plus
  // the time maxBytes take at that rate, so even a peer that keeps the rate to the
  // last byte cannot hold the reader for longer.
  static Deadline forTransfer(qint64 headMs, qint64 maxBytes, qint64 leastBytesPerSecond);

  qint64 totalMs() const { return _totalMs; }
  // 0: only the total ends the exchange.
  qint64 leastBytesPerSecond() const { return _leastRate; }
  // When the first window of the rate is judged, from the request on.
  qint64 firstWindowEndMs() const { return _headMs + kRateWindowMs; }

 private:
  Deadline(qint64 totalMs, qint64 headMs, qint64 leastRate);
  qint64 _totalMs;
  qint64 _headMs;
  qint64 _leastRate;
};

// Marks a request whose address came from outside the program (an answer, a message):
// its redirects are followed only to public addresses, never to this machine, a
// link-local or a private network address (named hosts are judged by their name:
// "localhost" and its subdomains are this machine).
void markAddressFromOutside(QNetworkRequest &request);
// Whether a redirect of such a request may go to url.
bool isPublicRedirectTarget(const QUrl &url);

// One HTTP answer read under a cap on its body and a deadline. The byte past the cap
// proves the answer too large: the transfer is stopped there and nothing more is handed
// out, so a transfer never gets further than one read buffer past its cap. At the
// deadline (or a window below the least rate) the transfer is aborted: the reply
// finishes with the cancel error and timedOut() says why.
class BoundedReply {
 public:
  // Takes the reply over (aborted and deleted with this object); the deadline runs
  // from now on the clock seam.
  BoundedReply(QNetworkReply *reply, qint64 maxBytes, Deadline deadline);
  ~BoundedReply();
  BoundedReply(const BoundedReply &) = delete;
  BoundedReply &operator=(const BoundedReply &) = delete;

  // Null once the client that made it is gone.
  QNetworkReply *reply() const;
  qint64 maxBytes() const { return _maxBytes; }
  // The body bytes read so far: those handed out, and the byte past the cap once read.
  qint64 taken() const { return _taken; }
  bool tooLarge() const { return _tooLarge; }
  // Whether the deadline (or the least rate) ended the transfer.
  bool timedOut() const { return _watch->timedOut; }
  const Deadline &deadline() const { return _deadline; }
  // The log's words for a transfer ended by its deadline.
  QString timedOutText() const;

  // What the reply holds, at most maxPiece bytes (everything it holds when negative)
  // and never a byte past the cap: that byte stops the transfer and gives nothing. A
  // piece that would reach past the cap ends on it.
  QByteArray take(qint64 maxPiece = -1);

 private:
  // What the deadline's timers share with the reply's signals.
  struct Watch {
    bool timedOut = false;
    bool tooSlow = false;
    qint64 received = 0;  // body bytes the client has received
    qint64 windowStart = 0;
    std::uint64_t totalTimer = 0;
    std::uint64_t rateTimer = 0;
  };
  void armRateWindow(qint64 inMs);

  QPointer<QNetworkReply> _reply;
  qint64 _maxBytes;
  Deadline _deadline;
  qint64 _taken = 0;
  bool _tooLarge = false;
  std::shared_ptr<Watch> _watch;
};

// Sends one request through client with its answer bounded from the start, by its cap
// and its deadline. Exactly one of body or multipart is used; multipart is consumed.
// HEAD goes through the client's own call: as a custom verb the client would wait for
// the body the announced length promises.
std::unique_ptr<BoundedReply> send(QNetworkAccessManager &client, const QByteArray &method,
                                   const QNetworkRequest &request, const QByteArray &body,
                                   QHttpMultiPart *multipart, qint64 maxBytes, Deadline deadline);
inline std::unique_ptr<BoundedReply> get(QNetworkAccessManager &client, const QNetworkRequest &request,
                                         qint64 maxBytes, Deadline deadline) {
  return send(client, "GET", request, {}, nullptr, maxBytes, deadline);
}

// A whole body read into memory.
struct WholeBody {
  bool timedOut = false;
  bool tooLarge = false;
  QByteArray body;  // empty when too large
};

// Waits for the end of the answer, taking its body as it arrives, at most until the
// reply's deadline.
QCoro::Task<WholeBody> readWhole(BoundedReply &reply);

// The log's words for an answer refused as too large.
QString tooLargeText(qint64 maxBytes);

}  // namespace http_read
