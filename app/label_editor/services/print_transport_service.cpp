#include "label_editor/services/print_transport_service.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "platform/socket_queue/socket_peer_end.h"
#include "platform/socket_queue/socket_send_queue.h"
#include "transport/status_completer.h"
#include "transport/status_socket_wait.h"
#include "transport/usb_send_data.h"

#include <QSocketNotifier>

namespace {

// Waits until the socket is connected (an empty text) or the error that ended the
// attempt: refused, timed out, or cut by an abort.
QCoro::Task<QString> printTransportAwaitConnected(QPointer<QTcpSocket> socket, qint64 timeoutMs) {
  if (!socket)
    co_return QStringLiteral("socket destroyed");
  if (socket->state() == QAbstractSocket::ConnectedState)
    co_return QString();
  auto outcome = transport_func::StatusCompleter::create();
  auto error = std::make_shared<QString>();
  QObject context;
  QObject::connect(socket.data(), &QTcpSocket::connected, &context, [outcome] { outcome->complete(true); });
  QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, &context,
                   [outcome, socket, error](QAbstractSocket::SocketError) {
                     *error = socket ? socket->errorString() : QStringLiteral("socket destroyed");
                     outcome->complete(false);
                   });
  QObject::connect(socket.data(), &QAbstractSocket::stateChanged, &context,
                   [outcome, error](QAbstractSocket::SocketState state) {
                     if (state == QAbstractSocket::UnconnectedState) {
                       if (error->isEmpty())
                         *error = QStringLiteral("connection aborted");
                       outcome->complete(false);
                     }
                   });
  QObject::connect(socket.data(), &QObject::destroyed, &context, [outcome, error] {
    *error = QStringLiteral("socket destroyed");
    outcome->complete(false);
  });
  auto waiter = outcome->wait(timeoutMs);
  const bool connected = co_await waiter;
  if (connected)
    co_return QString();
  if (!outcome->isCompleted())
    co_return QStringLiteral("connect timed out after %1 ms").arg(timeoutMs);
  co_return error->isEmpty() ? QStringLiteral("connection failed") : *error;
}

// Waits until the socket has closed; false when it has not within the time.
void printTransportDestroy(QTcpSocket *socket) {
  if (!socket)
    return;
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->abort();
  socket->deleteLater();
}

}  // namespace

PrintTransportService::PrintTransportService(QObject *parent) : QObject(parent) {
  _usbSend = [](QByteArray bytes, int port) -> QCoro::Task<bool> {
    co_return co_await UsbIsolateWorker::instance().sendData(std::move(bytes), port);
  };
}

PrintTransportService::~PrintTransportService() {
  // A send still in progress owns its socket and finds it gone through the pointer.
  if (_socket)
    _socket->abort();
}

QCoro::Task<bool> PrintTransportService::send(QByteArray bytes, PrintTarget target) {
  if (_jobSender.send) {
    if (_aborted)
      co_return false;
    // The sender may be replaced while this send runs: the running one is kept alive.
    const auto sending = _jobSender.send;
    const bool sent = co_await sending(std::move(bytes));
    if (!sent)
      sdk_func::warning(QStringLiteral("send print label data to the job's link failed"));
    co_return sent;
  }
  if (target.connectType == 1) {
    const bool sent = co_await _sendDataByEth(std::move(bytes), target.ip, target.printPort);
    if (!sent)
      sdk_func::warning(QStringLiteral("send print label data to eth failed"));
    co_return sent;
  }
  if (target.connectType == 0) {
    const bool sent = _usbSend ? co_await _usbSend(std::move(bytes), target.usbPort) : false;
    if (!sent)
      sdk_func::warning(QStringLiteral("send print label data to usb failed"));
    co_return sent;
  }
  sdk_func::warning(QStringLiteral("send data failed: unknown connectType"));
  co_return false;
}

void PrintTransportService::abort() {
  _aborted = true;
  // The send that owns the socket sees its waits fail and deletes it.
  if (_socket)
    _socket->abort();
  if (_jobSender.abort)
    _jobSender.abort();
  if (_wakePeerWait)
    _wakePeerWait();
}

QCoro::Task<PrintTransportService::Connection> PrintTransportService::_connectOnce(QString ip, int port) {
  QPointer<QTcpSocket> socket = new QTcpSocket();
  _socket = socket;
  socket->connectToHost(ip, quint16(port));
  const QString error = co_await printTransportAwaitConnected(socket, kConnectTimeoutMs);
  if (error.isEmpty() && socket && !_aborted)
    co_return Connection{socket.data(), {}};
  if (_socket == socket)
    _socket.clear();
  printTransportDestroy(socket.data());
  co_return Connection{nullptr, _aborted ? QStringLiteral("print cancelled") : error};
}

QCoro::Task<PrintTransportService::Connection> PrintTransportService::_connectWithRetry(QString ip,
                                                                                        int port) {
  QString lastError;
  for (const qint64 delayMs : kRetryDelaysMs) {
    if (_aborted)
      co_return Connection{nullptr, QStringLiteral("print cancelled")};
    if (delayMs > 0) {
      QPointer<PrintTransportService> self = this;
      co_await core::clock().delay(delayMs);
      if (!self)
        co_return Connection{nullptr, QStringLiteral("print cancelled")};
      // A cancel during the wait ends the send before it dials again.
      if (_aborted)
        co_return Connection{nullptr, QStringLiteral("print cancelled")};
    }
    Connection connection = co_await _connectOnce(ip, port);
    if (connection.socket)
      co_return connection;
    lastError = connection.error;
    if (_aborted)
      co_return connection;
    sdk_func::warning(QStringLiteral("print connect retry after: ") + lastError);
  }
  co_return Connection{nullptr, lastError};
}

QCoro::Task<std::optional<QString>> PrintTransportService::_awaitAcknowledged(QPointer<QTcpSocket> socket) {
  const QPointer<PrintTransportService> self = this;
  qint64 last = -1;
  qint64 deadline = core::clock().nowMs() + kFlushTimeoutMs;
  while (true) {
    if (!self || !socket)
      co_return QStringLiteral("socket destroyed");
    if (_aborted)
      co_return QStringLiteral("print cancelled");
    if (socket->state() != QAbstractSocket::ConnectedState)
      co_return socket->errorString();
    const std::optional<qint64> waiting =
        platform::socket_queue::unacknowledgedBytes(socket->socketDescriptor());
    // A system that cannot tell leaves the bytes with the system as the last word.
    if (!waiting || *waiting == 0)
      co_return std::nullopt;
    // A slow link is waited for as long as it moves.
    if (*waiting != last) {
      last = *waiting;
      deadline = core::clock().nowMs() + kFlushTimeoutMs;
    } else if (core::clock().nowMs() >= deadline) {
      co_return QStringLiteral("the printer acknowledged nothing for %1 ms").arg(kFlushTimeoutMs);
    }
    co_await core::clock().delay(kAcknowledgePollMs);
  }
}

void PrintTransportService::_failSend(QTcpSocket *socket, const QString &error) {
  sdk_func::error(QStringLiteral("send data by eth failed: ") + error);
  if (_socket == socket)
    _socket.clear();
  printTransportDestroy(socket);
}

QCoro::Task<bool> PrintTransportService::_sendDataByEth(QByteArray bytes, QString ip, int port) {
  const QPointer<PrintTransportService> self = this;
  const Connection connection = co_await _connectWithRetry(ip, port);
  if (!self) {
    printTransportDestroy(connection.socket);
    co_return false;
  }
  QPointer<QTcpSocket> socket = connection.socket;
  if (!socket) {
    _failSend(socket.data(), connection.error);
    co_return false;
  }
  _socket = socket;
  // Errors the connection reports later are not the send's concern.
  QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, socket.data(),
                   [](QAbstractSocket::SocketError) {});

  if (socket->write(bytes) != bytes.size()) {
    _failSend(socket.data(), socket->errorString());
    co_return false;
  }
  const transport_func::DrainOutcome drained =
      co_await transport_func::awaitSocketDrained(socket, kFlushTimeoutMs);
  if (!self) {
    printTransportDestroy(socket.data());
    co_return false;
  }
  if (_aborted || drained.kind != transport_func::DrainOutcome::Drained) {
    _failSend(socket.data(), _aborted ? QStringLiteral("print cancelled")
                             : drained.kind == transport_func::DrainOutcome::TimedOut
                                 ? QStringLiteral("flush timed out after %1 ms").arg(kFlushTimeoutMs)
                                 : drained.error);
    co_return false;
  }
  // The label counts once the printer has taken it as far as the link can tell: bytes
  // with the system are lost with a printer that goes away before it takes them.
  const std::optional<QString> unacknowledged = co_await _awaitAcknowledged(socket);
  if (!self) {
    printTransportDestroy(socket.data());
    co_return false;
  }
  if (unacknowledged) {
    _failSend(socket.data(), *unacknowledged);
    co_return false;
  }

  // Acknowledged bytes may still wait unread at the printer (in its system, even before
  // it took the connection): only its orderly close after this side's end says it read
  // them. A printer that goes away first resets the link, and the label does not count.
  std::optional<platform::socket_queue::FinishedSend> finished =
      platform::socket_queue::FinishedSend::finish(socket->socketDescriptor());
  if (_socket == socket)
    _socket.clear();
  printTransportDestroy(socket.data());
  if (!finished)
    co_return true;  // the system cannot tell more than the acknowledgement
  const std::optional<QString> lost = co_await _awaitPeerEnd(*finished);
  if (!self)
    co_return false;
  if (lost) {
    sdk_func::error(QStringLiteral("send data by eth failed: ") + *lost);
    co_return false;
  }
  co_return true;
}

QCoro::Task<std::optional<QString>> PrintTransportService::_awaitPeerEnd(
    platform::socket_queue::FinishedSend &finished) {
  const QPointer<PrintTransportService> self = this;
  const qint64 deadline = core::clock().nowMs() + kCloseTimeoutMs;
  while (true) {
    switch (finished.peerEnd()) {
      case platform::socket_queue::PeerEnd::closed:
        co_return std::nullopt;
      case platform::socket_queue::PeerEnd::reset:
        co_return QStringLiteral("the printer reset the link before it read the whole label");
      case platform::socket_queue::PeerEnd::open:
        break;
    }
    if (_aborted)
      co_return QStringLiteral("print cancelled");
    const qint64 left = deadline - core::clock().nowMs();
    // A printer that keeps its side open says no more than its acknowledgement did.
    if (left <= 0) {
      sdk_func::warning(
          QStringLiteral("the printer kept the link open %1 ms after the label; counted as taken")
              .arg(kCloseTimeoutMs));
      co_return std::nullopt;
    }
    // Woken by what the printer sends or how it ends, a cancel, or the close time.
    auto woken = transport_func::StatusCompleter::create();
    QSocketNotifier notifier(finished.descriptor(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [woken] { woken->complete(true); });
    _wakePeerWait = [woken] { woken->complete(true); };
    auto waiting = woken->wait(left);
    co_await waiting;
    if (!self)
      co_return QStringLiteral("print cancelled");
    _wakePeerWait = nullptr;
  }
}
