/*
 * Turns socket signals into awaitable results. Each wait first answers from the socket's present
 * state, and otherwise lets the signals race to complete one StatusCompleter while the timeout
 * bounds the wait. A wait that ends false with the completer still open has timed out; one that
 * ends false with it completed has failed. The signal connections hang on a QObject local to the
 * coroutine, so they go when it ends.
 */
#include "transport/status_socket_wait.h"

#include "transport/status_completer.h"

namespace transport_func {

QCoro::Task<std::optional<QString>> awaitSocketConnected(const QPointer<QTcpSocket> &socketRef,
                                                         qint64 timeoutMs) {
  // The parameter is a reference that may dangle once the coroutine suspends; the copy lives in
  // its frame and turns null if the socket is destroyed meanwhile.
  const QPointer<QTcpSocket> socket = socketRef;
  if (!socket) {
    co_return QStringLiteral("socket destroyed");
  }
  if (socket->state() == QAbstractSocket::ConnectedState) {
    co_return std::nullopt;
  }
  auto outcome = StatusCompleter::create();
  QObject context;
  QObject::connect(socket.data(), &QTcpSocket::connected, &context, [outcome] { outcome->complete(true); });
  QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, &context,
                   [outcome](QAbstractSocket::SocketError) { outcome->complete(false); });
  // Without this, a socket deleted during the wait would hold the caller until the timeout.
  QObject::connect(socket.data(), &QObject::destroyed, &context, [outcome] { outcome->complete(false); });
  auto waiter = outcome->wait(timeoutMs);
  const bool connected = co_await waiter;
  if (connected) {
    co_return std::nullopt;
  }
  if (!outcome->isCompleted()) {
    co_return QStringLiteral("connect timed out after %1 ms").arg(timeoutMs);
  }
  co_return socket ? socket->errorString() : QStringLiteral("socket destroyed");
}

QCoro::Task<DrainOutcome> awaitSocketDrained(const QPointer<QTcpSocket> &socketRef, qint64 timeoutMs) {
  const QPointer<QTcpSocket> socket = socketRef;
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    co_return DrainOutcome{DrainOutcome::Failed, QStringLiteral("socket is not connected")};
  }
  // With nothing pending no bytesWritten would come, and the wait would run to its timeout.
  if (socket->bytesToWrite() == 0) {
    co_return DrainOutcome{};
  }
  auto outcome = StatusCompleter::create();
  auto error = std::make_shared<QString>();
  QObject context;
  QObject::connect(socket.data(), &QIODevice::bytesWritten, &context, [outcome, socket](qint64) {
    // The signal comes per portion: with 1000 bytes pending, sent as 600 and 400, only the second
    // completes the wait.
    if (socket && socket->bytesToWrite() == 0) {
      outcome->complete(true);
    }
  });
  QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, &context,
                   [outcome, socket, error](QAbstractSocket::SocketError) {
                     *error = socket ? socket->errorString() : QStringLiteral("socket destroyed");
                     outcome->complete(false);
                   });
  QObject::connect(socket.data(), &QAbstractSocket::disconnected, &context, [outcome, error] {
    // An error text stored before the close is kept, as it says more than this one.
    if (error->isEmpty()) {
      *error = QStringLiteral("connection closed");
    }
    outcome->complete(false);
  });
  QObject::connect(socket.data(), &QObject::destroyed, &context, [outcome, error] {
    *error = QStringLiteral("socket destroyed");
    outcome->complete(false);
  });
  auto waiter = outcome->wait(timeoutMs);
  const bool drained = co_await waiter;
  if (drained) {
    co_return DrainOutcome{};
  }
  if (!outcome->isCompleted()) {
    co_return DrainOutcome{DrainOutcome::TimedOut, QString()};
  }
  co_return DrainOutcome{DrainOutcome::Failed, *error};
}

}  // namespace transport_func
