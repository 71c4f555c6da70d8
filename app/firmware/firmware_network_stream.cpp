#include "firmware/firmware_network_stream.h"

#include "core/clock.h"
#include "firmware/firmware_one_shot.h"

#include <QList>
#include <QNetworkReply>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 kNetworkStreamPieceBytes = 1 << 20;

}  // namespace

NetworkPackageStream::NetworkPackageStream(std::unique_ptr<http_read::BoundedReply> reply,
                                           qint64 silenceLimitMs)
    : _bounded(std::move(reply)), _reply(_bounded->reply()), _silenceLimitMs(silenceLimitMs) {}

NetworkPackageStream::~NetworkPackageStream() = default;

std::optional<qint64> NetworkPackageStream::contentLength() const {
  if (!_reply) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 length = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
  return ok && length >= 0 ? std::optional(length) : std::nullopt;
}

QByteArray NetworkPackageStream::rawHeader(const QByteArray &name) const {
  return _reply ? _reply->rawHeader(name) : QByteArray();
}

void NetworkPackageStream::abort() {
  if (_reply) {
    _reply->abort();
  }
}

QCoro::Task<bool> NetworkPackageStream::_waitForEvent() {
  auto state = std::make_shared<FirmwareOneShot<bool>>();
  // Queued, so the waiting coroutine never runs (and never ends the stream) inside one
  // of the reply's own signals.
  const auto wake = [state] { state->settle(false); };
  const QList<QMetaObject::Connection> links{
      connect(_reply.data(), &QNetworkReply::readyRead, this, wake, Qt::QueuedConnection),
      connect(_reply.data(), &QNetworkReply::finished, this, wake, Qt::QueuedConnection),
      connect(_reply.data(), &QNetworkReply::metaDataChanged, this, wake, Qt::QueuedConnection)};
  qint64 limit = _silenceLimitMs;
  if (_deadlineMs) {
    limit = std::clamp<qint64>(*_deadlineMs - core::clock().nowMs(), 0, limit);
  }
  state->timer = core::clock().callAfter(limit, this, [state] {
    state->timer = 0;
    state->settle(true);
  });
  co_await FirmwareOneShot<bool>::Awaiter{state.get()};
  for (const QMetaObject::Connection &link : links) {
    disconnect(link);
  }
  co_return state->value;
}

QCoro::Task<std::optional<int>> NetworkPackageStream::awaitStatus(QString *error) {
  for (;;) {
    if (!_reply) {
      *error = QStringLiteral("reply destroyed");
      co_return std::nullopt;
    }
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
      co_return status.toInt();
    }
    if (_reply->isFinished()) {
      *error = _bounded->timedOut()                        ? QStringLiteral("timeout")
               : _reply->error() != QNetworkReply::NoError ? _reply->errorString()
                                                           : QStringLiteral("no response");
      co_return std::nullopt;
    }
    const bool timedOut = co_await _waitForEvent();
    if (timedOut) {
      _silenceEnded = true;
      if (_reply) {
        _reply->abort();
      }
      *error = QStringLiteral("timeout");
      co_return std::nullopt;
    }
  }
}

QCoro::Task<FirmwareStreamChunk> NetworkPackageStream::next() {
  for (;;) {
    if (_bounded->tooLarge()) {
      co_return FirmwareStreamChunk{{}, false, http_read::tooLargeText(_bounded->maxBytes())};
    }
    if (!_reply) {
      co_return FirmwareStreamChunk{{}, false, QStringLiteral("reply destroyed")};
    }
    if (_reply->bytesAvailable() > 0) {
      QByteArray piece = _bounded->take(kNetworkStreamPieceBytes);
      if (_bounded->tooLarge()) {
        continue;
      }
      co_return FirmwareStreamChunk{std::move(piece), false, {}};
    }
    if (_reply->isFinished()) {
      if (_bounded->timedOut()) {
        co_return FirmwareStreamChunk{{}, false, QStringLiteral("timeout")};
      }
      if (_reply->error() != QNetworkReply::NoError) {
        co_return FirmwareStreamChunk{{}, false, _reply->errorString()};
      }
      co_return FirmwareStreamChunk{{}, true, {}};
    }
    const bool timedOut = co_await _waitForEvent();
    if (timedOut) {
      _silenceEnded = true;
      if (_reply) {
        _reply->abort();
      }
      co_return FirmwareStreamChunk{{}, false, QStringLiteral("timeout")};
    }
  }
}
