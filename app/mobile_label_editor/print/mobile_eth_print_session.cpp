/*
 * Sends the labels of one print job over a single TCP connection, opened by the first send and
 * reused by later ones. Connecting is retried with delays, but once a connection has been made and
 * lost the session stays failed. Each send returns true only after its bytes have drained from the
 * socket, so calls must be awaited one after another. An abort can come during any wait, so the
 * abort flag and the socket pointer are checked again after it.
 */
#include "mobile_label_editor/print/mobile_eth_print_session.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "label_editor/services/print_transport_service.h"
#include "transport/status_completer.h"
#include "transport/status_socket_wait.h"

#include <memory>

namespace {

// Signals are disconnected first so that the abort does not call back into handlers, and deletion
// is deferred because the socket may still be on the call stack.
void ethSessionDelete(QTcpSocket *socket) {
  if (!socket)
    return;
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->abort();
  socket->deleteLater();
}

}  // namespace

MobileEthPrintSession::MobileEthPrintSession(QString ip, int port) : _ip(std::move(ip)), _port(port) {}

MobileEthPrintSession::~MobileEthPrintSession() {
  ethSessionDelete(_socket.data());
}

void MobileEthPrintSession::abort() {
  _aborted = true;
  // The socket's waits end from the event loop: the caller (a cancel) has the job's label
  // loop and transport on its stack, and a send that failed here would end the job and
  // free them under it.
  if (_socket)
    QMetaObject::invokeMethod(_socket.data(), &QAbstractSocket::abort, Qt::QueuedConnection);
}

// Ends the session for good: with the failed flag set, later sends return false at once.
void MobileEthPrintSession::_drop(const QString &error) {
  _failed = true;
  _lastError = error;
  sdk_func::error(QStringLiteral("send data by eth failed: ") + error);
  ethSessionDelete(_socket.data());
  _socket.clear();
}

QCoro::Task<bool> MobileEthPrintSession::_connect() {
  QString lastError;
  for (const qint64 delayMs : PrintTransportService::kRetryDelaysMs) {
    if (_aborted)
      co_return false;
    if (delayMs > 0) {
      co_await core::clock().delay(delayMs);
      // A cancel during the delay must not open a new connection.
      if (_aborted)
        co_return false;
    }
    ++_attempts;
    QPointer<QTcpSocket> socket = new QTcpSocket();
    // Stored before connecting so that abort() can reach a socket that is still waiting for its
    // connection.
    _socket = socket;
    socket->connectToHost(_ip, quint16(_port));
    const std::optional<QString> error =
        co_await transport_func::awaitSocketConnected(socket, PrintTransportService::kConnectTimeoutMs);
    if (!error && socket && !_aborted) {
      // Errors the connection reports between labels are read at the next send.
      QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, socket.data(),
                       [](QAbstractSocket::SocketError) {});
      co_return true;
    }
    lastError = error.value_or(QStringLiteral("connection aborted"));
    // The member is cleared only if it still refers to this attempt's socket.
    if (_socket == socket)
      _socket.clear();
    ethSessionDelete(socket.data());
    if (_aborted)
      co_return false;
    sdk_func::warning(QStringLiteral("print connect retry after: ") + lastError);
  }
  _failed = true;
  _lastError = lastError;
  co_return false;
}

QCoro::Task<bool> MobileEthPrintSession::send(QByteArray bytes) {
  // A second call made while one is still waiting is refused, so the bytes of two labels cannot
  // mix.
  if (_aborted || _failed || _sending)
    co_return false;
  _sending = true;
  // The deleter runs even for a null pointer, so the flag is reset on every way out of the
  // coroutine. It uses this session, which must therefore outlive the send.
  const std::shared_ptr<void> done(nullptr, [this](void *) { _sending = false; });
  if (!_socket) {
    if (_attempts > 0) {
      // The link of this job is gone: no second connection, no label printed twice.
      _failed = true;
      co_return false;
    }
    if (!co_await _connect())
      co_return false;
  }
  QPointer<QTcpSocket> socket = _socket;
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    _drop(QStringLiteral("connection lost"));
    co_return false;
  }
  // A successful write only means the socket has buffered the bytes, hence the wait for draining
  // that follows.
  if (socket->write(bytes) != bytes.size()) {
    _drop(socket->errorString());
    co_return false;
  }
  const transport_func::DrainOutcome drained =
      co_await transport_func::awaitSocketDrained(socket, PrintTransportService::kFlushTimeoutMs);
  // Draining alone is not enough: the job may have been cancelled or the link closed meanwhile.
  // The reason is picked in order, with a cancel ahead of a timeout and a timeout ahead of the
  // socket's own error.
  if (_aborted || drained.kind != transport_func::DrainOutcome::Drained || !socket ||
      socket->state() != QAbstractSocket::ConnectedState) {
    _drop(_aborted ? QStringLiteral("print cancelled")
          : drained.kind == transport_func::DrainOutcome::TimedOut
              ? QStringLiteral("flush timed out after %1 ms").arg(PrintTransportService::kFlushTimeoutMs)
          : !drained.error.isEmpty() ? drained.error
                                     : QStringLiteral("connection lost"));
    co_return false;
  }
  co_return true;
}

QCoro::Task<> MobileEthPrintSession::close() {
  QPointer<QTcpSocket> socket = _socket;
  if (!socket)
    co_return;
  socket->disconnectFromHost();
  // With nothing left to write, the disconnect can finish at once; its state change would then
  // already be past and the wait would run to its timeout.
  if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
    // The printer reads what is left before the socket goes.
    auto outcome = transport_func::StatusCompleter::create();
    // Both connections end with this local object, so neither handler outlives the wait.
    QObject context;
    QObject::connect(socket.data(), &QAbstractSocket::stateChanged, &context,
                     [outcome](QAbstractSocket::SocketState state) {
                       if (state == QAbstractSocket::UnconnectedState)
                         outcome->complete(true);
                     });
    // A socket destroyed meanwhile also ends the wait, as it would report no further state change.
    QObject::connect(socket.data(), &QObject::destroyed, &context, [outcome] { outcome->complete(true); });
    auto waiter = outcome->wait(PrintTransportService::kCloseTimeoutMs);
    if (!co_await waiter)
      sdk_func::warning(
          QStringLiteral("socket close after the print job timed out (data already delivered)"));
  }
  if (_socket == socket)
    _socket.clear();
  ethSessionDelete(socket.data());
}
