#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <functional>
#include <memory>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace cloud {

// The outcome of one HTTP exchange with the cloud or the object storage.
struct HttpOutcome {
  enum class Failure { None, TimedOut, Socket, Transport, ReplyTooLarge };
  Failure failure = Failure::None;
  QString errorText;     // the transport's message when failure is Socket or Transport
  int status = 0;        // 0 when no HTTP reply arrived
  int networkError = 0;  // the transport's QNetworkReply::NetworkError, 0 without one
  QByteArray body;
};

// Replies longer than this are cut off and reported as a failure: no reply of the cloud
// or the object storage comes near it, and a broken or hostile peer cannot fill memory.
inline constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

// Makes the HTTP client of one exchange (the tests' seam); unset: a new
// QNetworkAccessManager with the platform's default certificate checks.
using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;
void setClientFactory(ClientFactory factory);

// Sends one request and waits for the whole reply, at most timeoutMs on the clock seam
// (connecting, sending and reading included; a limit of 0 or less ends it at once). Exactly one of body or
// multipart is used; multipart is consumed. A reply longer than maxReplyBytes is cut off and reported as
// ReplyTooLarge. Never throws for a network failure: the outcome says what happened.
QCoro::Task<HttpOutcome> exchange(QByteArray method, QNetworkRequest request, QByteArray body,
                                  QHttpMultiPart *multipart, qint64 timeoutMs,
                                  qint64 maxReplyBytes = kMaxReplyBytes);

}  // namespace cloud
