/*
 * Sends raw command bytes over the link chosen by globals::connectType and passes the answers to
 * the registered reply view. Network sends share one process-wide connection: a send drops a stale
 * socket, obtains a connected one, queues its expected reply, writes, and waits for the bytes to
 * drain. Incoming data takes the oldest live queue entry, and an idle timer later releases the
 * socket. Coroutines interleave at each co_await, so shared state is checked again after a wait.
 * Sockets leave the shared state through _teardown, which also empties the reply queue.
 */
#include "transport/raw_command_client.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "link/globals.h"
#include "transport/closing_socket_owner.h"
#include "transport/status_completer.h"
#include "transport/status_socket_wait.h"

#include <deque>

namespace {

using transport_func::StatusCompleter;

// The id lets a failed send withdraw its own entry wherever it stands in the queue; sentAtMs
// decides when the entry expires.
struct PendingReply {
  quint64 id = 0;
  qint64 sentAtMs = 0;
  std::function<void(const QByteArray &)> handler;
};

// The process-wide state of the client (main thread).
struct RawClientState {
  // A QPointer, so it reads as null once the socket object has been deleted.
  QPointer<QTcpSocket> cmdSocket;
  QString cmdSocketHost;
  // Set while a connect runs. Waiters hold their own shared reference, so the completer outlives
  // the reset of this field.
  std::shared_ptr<StatusCompleter> cmdConnectInFlight;
  qint64 lastActivity = 0;  // the epoch instant until the first connect
  std::unique_ptr<core::Timer> cmdIdleTimer;
  // Sends between write and end of drain. While it is above zero, neither the stale check nor the
  // idle timer closes the socket.
  int cmdSendsInFlight = 0;
  std::optional<qint64> lastReplyRequestAt;
  std::deque<PendingReply> replyQueue;
  quint64 nextReplyId = 0;
  RawCommandLinks links;
  std::function<std::unique_ptr<CommandReplyView>()> viewFactory;
};

RawClientState &state() {
  static RawClientState s;
  return s;
}

// The parent of the client's sockets; made after the state so that it dies first.
QObject &commandSocketOwner() {
  state();
  static ClosingSocketOwner owner;
  return owner;
}

qint64 now() {
  return core::clock().nowMs();
}

void print(const QString &line) {
  sdk_func::printConsole(line);
}

// Accepts null. The deletion is deferred because this can run inside one of the socket's own
// signal handlers.
void destroy(QTcpSocket *socket) {
  if (!socket) {
    return;
  }
  // Must come before abort(), which can emit disconnected and would enter the end handler again.
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->abort();
  socket->deleteLater();
}

// Does nothing when the entry has already been answered, expired or cleared by a teardown.
void removePending(quint64 id) {
  auto &queue = state().replyQueue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (it->id == id) {
      queue.erase(it);
      return;
    }
  }
}

void cancelIdleTimer() {
  if (state().cmdIdleTimer) {
    state().cmdIdleTimer->stop();
  }
}

// Runs detached from _teardown, so it holds its own guarded pointer. Unsent bytes get up to 2
// seconds to leave; after that, or on an error, the socket is aborted.
QCoro::Task<> closeGracefully(QPointer<QTcpSocket> socket) {
  const qint64 flushLimitMs = 2000;
  const transport_func::DrainOutcome drained =
      co_await transport_func::awaitSocketDrained(socket, flushLimitMs);
  if (!socket) {
    co_return;
  }
  if (drained.kind != transport_func::DrainOutcome::Drained) {
    destroy(socket.data());
    co_return;
  }
  // The handlers go first, so this local close is not logged as a close by the remote side.
  QObject::disconnect(socket.data(), nullptr, nullptr, nullptr);
  socket->disconnectFromHost();
  socket->deleteLater();
}

}  // namespace

void SendCommandData::setLinks(RawCommandLinks links) {
  state().links = std::move(links);
}

void SendCommandData::setReplyViewFactory(std::function<std::unique_ptr<CommandReplyView>()> factory) {
  state().viewFactory = std::move(factory);
}

// Cheap enough to build for one reply: _dispatchReply makes temporary instances, which look the
// view up at that moment. The view stays null when none is registered and no factory is set.
SendCommandData::SendCommandData() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<CommandReplyView>() && state().viewFactory) {
    locator.put<CommandReplyView>(state().viewFactory());
  }
  _view = locator.tryFind<CommandReplyView>();
}

// The object must live until the task ends, because _view is read after the waits. Bytes and links
// are copied before the first wait, so neither the caller's buffer nor a later setLinks affects a
// running send.
QCoro::Task<bool> SendCommandData::sendCommand(const QByteArray &bytesRef, bool expectsReply) {
  const QByteArray bytes = bytesRef;
  const RawCommandLinks links = state().links;
  switch (globals::connectType) {
    case 1: {
      quint16 port = kDefaultRawPort;
      const auto &properties = globals::allProperty;
      if (properties.is_object() && properties.contains("networkPort") &&
          properties["networkPort"].is_number_integer()) {
        port = quint16(properties["networkPort"].get<int>());
      }
      const QString host = globals::currentIp;
      const bool sent = co_await sendDataByEth(bytes, host, port, expectsReply);
      co_return sent;
    }
    case 0: {
      if (!links.usbSend || !links.usbRead) {
        print(QStringLiteral("发送失败: no USB link installed"));
        co_return false;
      }
      const bool sent = co_await links.usbSend(bytes);
      if (!sent) {
        co_return false;
      }
      // Kept in a local so that a second read goes to the same port even if the current printer
      // changes during the delay.
      const int port = globals::currentUsbPort;
      const QByteArray answer = co_await links.usbRead(port);
      if (_view) {
        _view->updateData(QString::fromLatin1(answer));
      }
      // One further read only: a second "*RETRY" is shown but not followed up.
      if (answer.contains("*RETRY")) {
        co_await core::clock().delay(kUsbRetryDelayMs);
        const QByteArray again = co_await links.usbRead(port);
        if (_view) {
          _view->updateData(QString::fromLatin1(again));
        }
      }
      co_return true;
    }
    case 2: {
      if (!links.bleSend) {
        print(QStringLiteral("发送失败: no Bluetooth LE link installed"));
        co_return false;
      }
      const QString bleId = globals::currentBleId;
      const bool sent = co_await links.bleSend(bytes, bleId);
      co_return sent;
    }
    default:
      co_return true;
  }
}

QCoro::Task<bool> SendCommandData::sendDataByEth(const QByteArray &bytesRef, const QString &hostRef,
                                                 quint16 port, bool expectsReply) {
  const QByteArray bytes = bytesRef;
  const QString host = hostRef;
  auto &s = state();
  // A socket idle for 12 s is replaced if no reply is awaited, but kept if a reply was requested
  // 12 s ago, since that is inside the 30 s window and closing would lose the answer.
  const bool replyRecent = s.lastReplyRequestAt && now() - *s.lastReplyRequestAt < kReplyWindowMs;
  if (s.cmdSocket && s.cmdSendsInFlight == 0 && !replyRecent && now() - s.lastActivity > kStaleSocketMs) {
    _teardown(false);  // idle that long: not trusted, opened anew
  }
  const bool reused = s.cmdSocket && s.cmdSocketHost == host;
  QTcpSocket *connected = co_await _ensureConnected(host, port);
  if (!connected) {
    co_return false;
  }
  const QPointer<QTcpSocket> socket = connected;
  print(QStringLiteral("Sending ") + host + QStringLiteral(":") + QString::number(port) +
        QStringLiteral(" (") + (reused ? QStringLiteral("reused") : QStringLiteral("fresh")) +
        QStringLiteral(" session)"));
  cancelIdleTimer();
  ++s.cmdSendsInFlight;
  s.lastActivity = now();
  quint64 replyId = 0;
  if (expectsReply) {
    // Queued before the write, so an answer that arrives while the bytes still drain finds its
    // entry. Ids start at 1, which leaves 0 to mean that no reply was queued.
    replyId = ++s.nextReplyId;
    s.replyQueue.push_back(PendingReply{
        replyId, now(), [](const QByteArray &reply) { SendCommandData().onData_listen(reply); }});
  }
  socket->write(bytes);
  // Ten seconds plus one for each full 32 KiB: 1,000,000 bytes give 30 full blocks and a limit of
  // 40 s.
  const qint64 flushLimitMs = 10000 + (bytes.size() / 32768) * 1000;
  const transport_func::DrainOutcome drained =
      co_await transport_func::awaitSocketDrained(socket, flushLimitMs);
  if (drained.kind == transport_func::DrainOutcome::Drained) {
    s.lastActivity = now();
    if (expectsReply) {
      s.lastReplyRequestAt = now();
    }
    print(QStringLiteral("发送成功 (flushed ") + QString::number(bytes.size()) + QStringLiteral(" bytes)"));
    --s.cmdSendsInFlight;
    // During the drain the shared socket may have been closed or replaced; only the current one
    // gets an idle timer.
    if (socket && s.cmdSocket == socket) {
      _armIdleTimer();
    }
    co_return true;
  }
  if (drained.kind == transport_func::DrainOutcome::TimedOut) {
    print(QStringLiteral("发送超时 — printer not draining, destroying socket"));
  } else {
    print(QStringLiteral("发送失败: ") + drained.error);
  }
  // Otherwise the next reply would be paired with a command that failed.
  if (replyId != 0) {
    removePending(replyId);
  }
  if (socket && s.cmdSocket == socket) {
    _teardown(false);
  }
  --s.cmdSendsInFlight;
  co_return false;
}

// Allows one connect at a time. A caller that finds one running waits for it, then looks again:
// the same host shares the new socket, while another host tears it down and connects itself in the
// second round. Returns null on failure.
QCoro::Task<QTcpSocket *> SendCommandData::_ensureConnected(const QString &hostRef, quint16 port) {
  const QString host = hostRef;
  auto &s = state();
  for (int round = 0; round < 2; ++round) {
    if (s.cmdSocket && s.cmdSocketHost == host) {
      co_return s.cmdSocket.data();
    }
    if (s.cmdSocket) {
      _teardown(false);
    }
    if (!s.cmdConnectInFlight) {
      const std::shared_ptr<StatusCompleter> attempt = StatusCompleter::create();
      s.cmdConnectInFlight = attempt;
      const bool ok = co_await _doConnect(host, port);
      // Cleared before the waiters are completed, so none of them finds a finished attempt still
      // marked as running. The comparison leaves a newer attempt alone.
      if (s.cmdConnectInFlight == attempt) {
        s.cmdConnectInFlight.reset();
      }
      attempt->complete(ok);
      break;
    }
    const std::shared_ptr<StatusCompleter> running = s.cmdConnectInFlight;
    auto waiter = running->wait();
    co_await waiter;
  }
  // Read from the shared state rather than from the connect result, because the socket may have
  // changed hands or gone during the wait.
  co_return (s.cmdSocket && s.cmdSocketHost == host) ? s.cmdSocket.data() : nullptr;
}

// The shared state is touched only after success, so a failed attempt leaves no half-open socket
// in it.
QCoro::Task<bool> SendCommandData::_doConnect(const QString &hostRef, quint16 port) {
  const QString host = hostRef;
  QPointer<QTcpSocket> socket = new QTcpSocket(&commandSocketOwner());
  socket->connectToHost(host, port);
  const qint64 timeoutMs = kConnectTimeoutMs;
  const std::optional<QString> failure = co_await transport_func::awaitSocketConnected(socket, timeoutMs);
  if (failure || !socket) {
    print(QStringLiteral("cmd connect fail: ") + failure.value_or(QStringLiteral("socket destroyed")));
    destroy(socket.data());
    co_return false;
  }
  auto &s = state();
  s.cmdSocket = socket;
  s.cmdSocketHost = host;
  s.lastActivity = now();
  QTcpSocket *raw = socket.data();
  // Using the socket as context object ends the connection with it, so the captured raw pointer
  // cannot outlive its target.
  QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw] { _dispatchReply(raw->readAll()); });
  // An error and a disconnect can both follow one closure. Whichever comes first removes the
  // handlers, so the end is handled once. The else branch serves a socket that _teardown has
  // already detached.
  auto onEnd = [raw](const QString &line) {
    print(line);
    if (state().cmdSocket == raw) {
      _teardown(false);
    } else {
      destroy(raw);
    }
  };
  QObject::connect(raw, &QAbstractSocket::errorOccurred, raw, [raw, onEnd](QAbstractSocket::SocketError) {
    onEnd(QStringLiteral("cmd socket error: ") + raw->errorString());
  });
  QObject::connect(raw, &QAbstractSocket::disconnected, raw,
                   [onEnd] { onEnd(QStringLiteral("cmd socket closed by remote")); });
  co_return true;
}

// Each chunk read counts as one reply. Entries are in sending order, so dropping expired ones can
// stop at the first live one; an entry exactly 30 s old is already expired.
void SendCommandData::_dispatchReply(const QByteArray &bytes) {
  auto &s = state();
  while (!s.replyQueue.empty() && now() - s.replyQueue.front().sentAtMs >= kReplyWindowMs) {
    s.replyQueue.pop_front();
  }
  if (!s.replyQueue.empty()) {
    // Copied and popped before the call, so the handler may change the queue without invalidating
    // the entry.
    const PendingReply entry = s.replyQueue.front();
    s.replyQueue.pop_front();
    entry.handler(bytes);
  } else {
    SendCommandData().onData_listen(bytes);  // unsolicited, or its entry has expired
  }
  if (s.replyQueue.empty()) {
    s.lastReplyRequestAt.reset();
  }
  s.lastActivity = now();
  _armIdleTimer();
}

void SendCommandData::_armIdleTimer() {
  auto &s = state();
  if (!s.cmdIdleTimer) {
    s.cmdIdleTimer = std::make_unique<core::Timer>();
    s.cmdIdleTimer->setSingleShot(true);
    QObject::connect(s.cmdIdleTimer.get(), &core::Timer::timeout, s.cmdIdleTimer.get(), [] {
      auto &st = state();
      // A reply arriving while another send drains arms the timer, so it can fire with a send in
      // flight; it then waits another full period.
      if (st.cmdSendsInFlight == 0 && now() - st.lastActivity >= kIdleReleaseMs) {
        print(QStringLiteral("cmd socket idle >60s — releasing 9100 slot"));
        _teardown(true);
      } else {
        st.cmdIdleTimer->start(kIdleReleaseMs);
      }
    });
  }
  s.cmdIdleTimer->start(kIdleReleaseMs);
}

// Detaches the socket from the shared state before closing it, so handlers that run during the
// close no longer take it for the current one. Pending replies are dropped, as their answers
// cannot arrive on a later connection. Harmless without a socket.
void SendCommandData::_teardown(bool graceful) {
  auto &s = state();
  QPointer<QTcpSocket> socket = s.cmdSocket;
  s.cmdSocket.clear();
  s.cmdSocketHost.clear();
  cancelIdleTimer();
  s.replyQueue.clear();
  s.lastReplyRequestAt.reset();
  if (!socket) {
    return;
  }
  if (graceful) {
    static_cast<void>(closeGracefully(socket));
  } else {
    destroy(socket.data());
  }
}

void SendCommandData::closeSocket() {
  _teardown(true);
}

void SendCommandData::onData_listen(const QByteArray &bytes) {
  print(QStringLiteral("接收信息成功"));
  // Latin-1 maps each byte to one character, so the hexadecimal view shows the bytes as received.
  const QString text = QString::fromLatin1(bytes);
  if (!_view) {
    print(QStringLiteral("[发送指令] 未登记指令页控制器，回复未显示"));
    return;
  }
  _view->updateData(text + QStringLiteral("\n"));
  _view->setReceivedCopy(text, hexView(text));
}

QString SendCommandData::hexView(const QString &text) {
  QStringList units;
  units.reserve(text.size());
  for (const QChar unit : text) {
    // Two is a minimum width: a carriage return gives "0d", while a unit above 0xFF would take
    // more digits.
    units << QStringLiteral("%1").arg(unit.unicode(), 2, 16, QLatin1Char('0'));
  }
  return units.join(QLatin1Char(' '));
}

QTcpSocket *SendCommandData::openSocket() {
  return state().cmdSocket.data();
}
QString SendCommandData::openSocketHost() {
  return state().cmdSocketHost;
}
int SendCommandData::pendingReplies() {
  return int(state().replyQueue.size());
}
int SendCommandData::sendsInFlight() {
  return state().cmdSendsInFlight;
}

// Call it with no send or connect suspended: a send resuming afterwards would still decrement the
// zeroed counter.
void SendCommandData::resetForTest() {
  _teardown(false);
  auto &s = state();
  s.cmdConnectInFlight.reset();
  s.lastActivity = 0;
  s.cmdSendsInFlight = 0;
  s.cmdIdleTimer.reset();
  s.links = {};
  s.viewFactory = {};
}
