#include "firmware/firmware_link.h"

#include "transport/status_socket_wait.h"
#include "transport/usb_send_data.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <coroutine>
#include <utility>

FirmwareLinkSendException::FirmwareLinkSendException(const QString &text)
    : std::runtime_error((QStringLiteral("FirmwareLinkSendException: ") + text).toStdString()),
      message(text) {}

QString FirmwareLinkSendException::toString() const {
  return QStringLiteral("FirmwareLinkSendException: ") + message;
}

namespace firmware_link {

bool firmwareReplyBoundaryReached(const QByteArray &buffer) {
  return buffer.size() > 12 || buffer.contains('\n');
}

}  // namespace firmware_link

// The pending readReply. Completing it resumes the reader from the event loop, never
// inside a socket's own signal (the reader may close the link and drop the socket).
struct SocketFirmwareLink::Waiter {
  bool settled = false;
  std::optional<QByteArray> value;
  std::coroutine_handle<> handle;
  core::TimerId timeout = 0;

  void settle(std::optional<QByteArray> reply, const std::shared_ptr<Waiter> &self) {
    if (settled) {
      return;
    }
    settled = true;
    value = std::move(reply);
    if (timeout) {
      core::clock().cancel(std::exchange(timeout, 0));
    }
    if (handle) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self] {
            if (auto h = std::exchange(self->handle, {})) {
              h.resume();
            }
          },
          Qt::QueuedConnection);
    }
  }
  struct Awaiter {
    Waiter *state;
    bool await_ready() const noexcept { return state->settled; }
    void await_suspend(std::coroutine_handle<> h) { state->handle = h; }
    void await_resume() const noexcept {}
  };
};

SocketFirmwareLink::SocketFirmwareLink(QTcpSocket *socket) : _socket(socket) {
  if (!socket) {
    _peerClosed = true;
    return;
  }
  QObject::connect(socket, &QIODevice::readyRead, &_context, [this] { onBytes(); });
  QObject::connect(socket, &QAbstractSocket::errorOccurred, &_context,
                   [this](QAbstractSocket::SocketError) { completeWaiter(); });
  QObject::connect(socket, &QAbstractSocket::disconnected, &_context, [this] {
    _peerClosed = true;
    completeWaiter();
  });
  if (socket->bytesAvailable() > 0) {
    onBytes();
  }
}

SocketFirmwareLink::~SocketFirmwareLink() {
  close();
}

void SocketFirmwareLink::onBytes() {
  if (!_socket) {
    return;
  }
  const QByteArray chunk = _socket->readAll();
  _received += chunk.size();
  _buffer.append(chunk);
  applyReceivingRule();
}

void SocketFirmwareLink::applyReceivingRule() {
  if (!_waiter || !firmware_link::firmwareReplyBoundaryReached(_buffer)) {
    return;
  }
  cancelQuietTimer();
  _quietTimer = core::clock().callAfter(quietGapMs, &_context, [this] {
    _quietTimer = 0;
    completeWaiter();
  });
}

void SocketFirmwareLink::cancelQuietTimer() {
  if (_quietTimer) {
    core::clock().cancel(std::exchange(_quietTimer, 0));
  }
}

std::optional<QByteArray> SocketFirmwareLink::drain() {
  if (_buffer.isEmpty()) {
    return std::nullopt;
  }
  return std::exchange(_buffer, {});
}

void SocketFirmwareLink::completeWaiter() {
  if (!_waiter) {
    return;
  }
  cancelQuietTimer();
  const std::shared_ptr<Waiter> waiter = std::exchange(_waiter, {});
  waiter->settle(drain(), waiter);
}

QCoro::Task<std::optional<QByteArray>> SocketFirmwareLink::readReply(qint64 timeoutMs) {
  if (_waiter) {
    throw FirmwareStateError(QStringLiteral("同一条链路上不允许并发 readReply"));
  }
  auto waiter = std::make_shared<Waiter>();
  _waiter = waiter;
  applyReceivingRule();
  if (_peerClosed || _closed) {
    completeWaiter();
  }
  if (!waiter->settled) {
    waiter->timeout = core::clock().callAfter(timeoutMs, &_context, [this, waiter] {
      waiter->timeout = 0;
      if (_waiter != waiter) {
        return;
      }
      // Nothing usable in time: what arrived so far is thrown away with the wait.
      _waiter.reset();
      cancelQuietTimer();
      drain();
      waiter->settle(std::nullopt, waiter);
    });
  }
  co_await Waiter::Awaiter{waiter.get()};
  co_return waiter->value;
}

std::optional<QByteArray> SocketFirmwareLink::discardPending() {
  if (_waiter) {
    return std::nullopt;
  }
  if (_socket && _socket->bytesAvailable() > 0) {
    _buffer.append(_socket->readAll());
  }
  return drain();
}

QCoro::Task<> SocketFirmwareLink::send(QByteArray bytes) {
  if (_closed) {
    throw FirmwareStateError(QStringLiteral("SocketFirmwareLink 已关闭，不能再发送"));
  }
  if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
    throw FirmwareSocketError(_socket ? _socket->errorString() : QStringLiteral("socket destroyed"));
  }
  if (_socket->write(bytes) != bytes.size()) {
    throw FirmwareSocketError(_socket->errorString());
  }
  // Hands the system as much as it takes now, instead of one small block per turn of
  // the event loop.
  _socket->flush();
  auto draining = transport_func::awaitSocketDrained(_socket, flushTimeoutMs);
  const transport_func::DrainOutcome outcome = co_await std::move(draining);
  if (outcome.kind == transport_func::DrainOutcome::TimedOut) {
    throw FirmwareTimeoutError(QStringLiteral("write not flushed within %1 ms").arg(flushTimeoutMs));
  }
  if (outcome.kind == transport_func::DrainOutcome::Failed) {
    throw FirmwareSocketError(outcome.error);
  }
}

void SocketFirmwareLink::close() {
  if (_closed) {
    return;
  }
  _closed = true;
  cancelQuietTimer();
  completeWaiter();
  if (_socket) {
    QObject::disconnect(_socket, nullptr, &_context, nullptr);
    _socket->disconnectFromHost();
    if (_socket->state() != QAbstractSocket::UnconnectedState) {
      _socket->abort();
    }
    _socket->deleteLater();
    _socket.clear();
  }
}

UsbFirmwareLink::UsbFirmwareLink(SendBytes sendBytes, ReceiveBytes receiveBytes)
    : _sendBytes(std::move(sendBytes)), _receiveBytes(std::move(receiveBytes)) {}

std::unique_ptr<UsbFirmwareLink> UsbFirmwareLink::forPort(std::optional<int> usbPort) {
  return std::make_unique<UsbFirmwareLink>(
      [usbPort](QByteArray bytes) {
        return UsbIsolateWorker::instance().sendData(std::move(bytes), usbPort);
      },
      [usbPort](qint64 length, int timeoutMs) {
        return UsbIsolateWorker::instance().receiveData(length, timeoutMs, usbPort);
      });
}

QCoro::Task<> UsbFirmwareLink::send(QByteArray bytes) {
  if (_closed) {
    throw FirmwareStateError(QStringLiteral("UsbFirmwareLink 已关闭，不能再发送"));
  }
  auto sending = _sendBytes(std::move(bytes));
  const bool ok = co_await std::move(sending);
  if (!ok) {
    throw FirmwareLinkSendException(QStringLiteral("USB 发送失败（sendData 返回 false）"));
  }
}

QCoro::Task<std::optional<QByteArray>> UsbFirmwareLink::readReply(qint64 timeoutMs) {
  if (_closed) {
    co_return std::nullopt;
  }
  auto receiving = _receiveBytes(readSize, int(timeoutMs));
  const QByteArray reply = co_await std::move(receiving);
  if (reply.isEmpty()) {
    co_return std::nullopt;
  }
  co_return reply;
}
