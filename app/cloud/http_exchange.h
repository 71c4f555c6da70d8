#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

class QHttpMultiPart;

namespace cloud {

// The outcome of one HTTP exchange with the cloud or the object storage.
struct HttpOutcome {
  enum class Failure { None, TimedOut, Socket, Transport, ReplyTooLarge };
  Failure failure = Failure::None;
  QString errorText;  // the transport's message when failure is Socket or Transport
  int status = 0;     // 0 when no HTTP reply arrived
  QByteArray body;
};

// Replies longer than this are cut off and reported as a failure: a reply from the
// cloud never needs more.
inline constexpr qint64 kMaxReplyBytes = 1024 * 1024;

// Sends one request and waits for the whole reply, at most timeoutMs on the clock seam
// (connecting, sending and reading included). Exactly one of body or multipart is
// used; multipart is consumed. Never throws for a network failure: the outcome says
// what happened.
QCoro::Task<HttpOutcome> exchange(QByteArray method, QNetworkRequest request, QByteArray body,
                                  QHttpMultiPart *multipart, qint64 timeoutMs);

}  // namespace cloud
