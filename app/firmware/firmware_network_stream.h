#pragma once

#include "firmware/firmware_download_sink.h"

#include "http_read/bounded_reply.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QNetworkReply;

// A network reply's body as a package stream, read under the reply's byte cap: a body
// past it fails with the bounded reader's too-large text (tooLarge() then says so). A
// reply that stays silent for silenceLimitMs (on the application clock), or that its
// request's deadline ends, fails with the error "timeout" (timedOut() then says so).
class NetworkPackageStream : public QObject, public FirmwarePackageStream {
  Q_OBJECT

 public:
  static constexpr qint64 kDefaultSilenceLimitMs = 60000;

  // Takes the reply over (it is deleted with the stream).
  explicit NetworkPackageStream(std::unique_ptr<http_read::BoundedReply> reply,
                                qint64 silenceLimitMs = kDefaultSilenceLimitMs);
  ~NetworkPackageStream() override;

  // Waits for the response head: its status, or none when the request failed (error
  // then says why).
  QCoro::Task<std::optional<int>> awaitStatus(QString *error);
  // The announced body length, if any.
  std::optional<qint64> contentLength() const;
  // A header of the answer as it came (empty when absent or before the head).
  QByteArray rawHeader(const QByteArray &name) const;
  // Ends the exchange now: a wait still running fails with the reply's error.
  void abort();
  // Ends the exchange at this time of the application clock at the latest: a wait
  // still running then fails with "timeout" as a silence does.
  void setDeadlineMs(qint64 atMs) { _deadlineMs = atMs; }
  // From now on only the silence limit ends the exchange.
  void clearDeadline() { _deadlineMs.reset(); }

  QCoro::Task<FirmwareStreamChunk> next() override;
  // Whether the body was refused for passing the cap.
  bool tooLarge() const { return _bounded->tooLarge(); }
  // Whether time ended the transfer: a silence, the stream's deadline, or the request's
  // deadline (or its least rate).
  bool timedOut() const { return _silenceEnded || _bounded->timedOut(); }

 private:
  // Resumes after the reply's next event or the silence limit.
  QCoro::Task<bool> _waitForEvent();

  std::unique_ptr<http_read::BoundedReply> _bounded;
  QPointer<QNetworkReply> _reply;
  qint64 _silenceLimitMs;
  std::optional<qint64> _deadlineMs;
  bool _silenceEnded = false;
};
