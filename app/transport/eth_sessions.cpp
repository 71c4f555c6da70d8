/*
 * Keeps one data connection per printer IP, sends frames over it and passes what comes back to the
 * receive worker. sendFramePiecesToEth() reuses the table entry of the IP, joins a connect already
 * running or dials itself, then announces the reply to the worker, writes the pieces and waits for
 * the flush. Incoming reads go through onDataChunk() to the worker under the session id registered
 * for the socket. The connection table, the active socket and its connected flag are shared by all
 * of this and can change during a co_await, so senders check them again afterwards. Teardown
 * removes the table entry before destroying the socket.
 */
#include "transport/eth_sessions.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/timer.h"
#include "link/globals.h"
#include "link/sdk_reply_routing.h"
#include "transport/closing_socket_owner.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_receive.h"
#include "transport/eth_rx_worker.h"
#include "transport/eth_wake.h"

#include <QHostAddress>
#include <QStringList>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace transport_func {

namespace {

const char *const kDeadMark = "socketDead";
const char *const kDestroying = "ethDestroying";

// One connect attempt per IP that later senders share.
struct ConnectFuture {
  bool done = false;
  bool result = false;
  std::vector<std::shared_ptr<EthWakeSignal>> waiters;
  // The result is stored before the waiters are completed, and the list is taken out first, so a
  // sender that resumes inside the loop reads the final result and does not alter the list being
  // walked.
  void finish(bool value) {
    done = true;
    result = value;
    for (const auto &waiter : std::exchange(waiters, {})) {
      waiter->complete();
    }
  }
};
std::map<QString, std::shared_ptr<ConnectFuture>> _ethConnectInFlight;

// The owner of every data socket (they die with it at the latest).
QObject &ethSocketOwner() {
  static ClosingSocketOwner owner;
  return owner;
}

std::unique_ptr<core::Timer> &dataKeepAliveTimer() {
  static std::unique_ptr<core::Timer> timer;
  return timer;
}

QString linksText() {
  QStringList parts;
  for (auto it = globals::connectedTCPSockets.cbegin(); it != globals::connectedTCPSockets.cend(); ++it) {
    parts << it.key() + QStringLiteral(": [") +
                 (it->socket ? QStringLiteral("socket") : QStringLiteral("null")) +
                 QStringLiteral(", SDKmsg, ") + it->remoteAddress + QLatin1Char(']');
  }
  return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void notifyActiveLinkLost(const QString &ip, const QString &reason) {
  if (onActiveLinkLost) {
    onActiveLinkLost(ip, reason);
  } else {
    sdk_func::debug(QStringLiteral("[连接回收] 未登记链路丢失处理: ") + ip + QStringLiteral(" - ") + reason);
  }
}

// Acts only when the closing socket is the active one; the late end of a replaced socket must not
// clear the flag or release the lock of the connection now in use.
void clearActiveIf(const QTcpSocket *socket) {
  if (socket && activeDataSocket == socket) {
    activeDataSocket = nullptr;
    isDataSocketConnected = false;
    sdk_func::ethLock = false;
    // A waiting receive learns of the loss at once, not at its next round.
    _signalEthRxReady();
  }
}

// Waits until the socket is connected, has failed, or timeoutMs passed.
QCoro::Task<bool> waitConnected(QPointer<QTcpSocket> socket, qint64 timeoutMs) {
  auto signal = std::make_shared<EthWakeSignal>();
  // Lives as long as this coroutine, so both connections vanish with it and a later error or
  // connect does not touch a finished wait.
  QObject context;
  QObject::connect(socket, &QTcpSocket::connected, &context, [signal] { signal->complete(); });
  QObject::connect(socket, &QTcpSocket::errorOccurred, &context, [signal] { signal->complete(); });
  auto awaiter = signal->waitFor(timeoutMs);
  co_await awaiter;
  // The answer comes from the socket's state and not from what ended the wait: a timeout, an error
  // and a socket destroyed meanwhile all give false.
  co_return socket && socket->state() == QAbstractSocket::ConnectedState;
}

// Opens the data connection of ip. True when it is the entry of ip now.
QCoro::Task<bool> connectDataSocket(QString ip, int epoch, MobilePrinterTakeover::PermitId permit) {
  auto &takeover = mobilePrinterTakeover();
  auto old = globals::connectedTCPSockets.find(ip);
  if (old != globals::connectedTCPSockets.end()) {
    QPointer<QTcpSocket> oldSocket = old->socket;
    // Erased before the socket is destroyed. Aborting a connected socket runs its disconnected
    // handler at once, and that handler reports a lost link if it still finds the socket in the
    // table.
    globals::connectedTCPSockets.erase(old);
    destroySocket(oldSocket);
    sdk_func::info(QStringLiteral("[连接回收] ") + ip + QStringLiteral(": 旧连接已销毁"));
  }

  QPointer<QTcpSocket> socket = new QTcpSocket(&ethSocketOwner());
  QString failure;
  lastDataLinkFailure.remove(ip);
  socket->connectToHost(QHostAddress(ip), kDataPort);
  auto connecting = waitConnected(socket, kDataConnectTimeoutMs);
  const bool connected = co_await connecting;
  if (!connected) {
    if (!socket) {
      failure = QStringLiteral("连接已销毁");
      lastDataLinkFailure.insert(ip, EthLinkFailure{std::nullopt, failure});
    } else if (socket->error() == QAbstractSocket::UnknownSocketError) {
      // The socket still has its initial error value, so nothing was reported before the wait ran
      // out. The case is recorded as a socket timeout, so readers of lastDataLinkFailure get a
      // concrete code.
      failure = QStringLiteral("连接超时");
      lastDataLinkFailure.insert(ip, EthLinkFailure{QAbstractSocket::SocketTimeoutError, failure});
    } else {
      failure = socket->errorString();
      lastDataLinkFailure.insert(ip, EthLinkFailure{socket->error(), failure});
    }
  } else if (takeover.blocksDial(ip, permit) || takeover.epoch(ip) != epoch) {
    // The connect succeeded, but the takeover state of this IP changed while dialling. The socket
    // is dropped before it enters the table or gets a receive session, and no link failure is
    // recorded.
    destroySocket(socket);
    co_return false;
  }
  if (connected) {
    // Each command waits for its answer, so nothing is gained by holding a short last
    // segment back until the printer acknowledges the rest (Nagle): with the printer's
    // delayed acknowledgement that wait is 40 ms, once per command sent in pieces.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    activeDataSocket = socket;
    globals::connectedTCPSockets.insert(ip, EthDataLink{socket, socket->peerAddress().toString()});
    sdk_func::info(QStringLiteral("sdk协议数据端口连接成功! ip = ") + ip);
    // Shared by the table and the socket's handlers. It is the main thread's own state, used to
    // classify the start of a reply; the worker keeps a separate one for reassembly.
    auto state = std::make_shared<EthRxState>();
    ethRxStates.insert(ip, state);
    const int sessionId = registerEthRxSession(socket, state, ip);
    QTcpSocket *raw = socket;
    // The socket is sender and context in one, so the handler and the raw pointer it holds go away
    // together with the socket.
    QObject::connect(raw, &QTcpSocket::readyRead, raw,
                     [raw, state, sessionId] { onDataChunk(raw, state, sessionId, raw->readAll()); });
    QObject::connect(raw, &QTcpSocket::errorOccurred, raw, [raw, ip](QAbstractSocket::SocketError code) {
      lastDataLinkFailure.insert(ip, EthLinkFailure{code, raw->errorString()});
      // A peer that closes is an end, handled when the socket reports it.
      if (code != QAbstractSocket::RemoteHostClosedError) {
        _onDataSocketClosed(raw, ip, raw->errorString());
      }
    });
    QObject::connect(raw, &QTcpSocket::disconnected, raw, [raw, ip, state] {
      // A newer connection to the same IP may have stored its own state under this key; comparing
      // the pointers keeps the old socket's end from removing it.
      auto it = ethRxStates.find(ip);
      if (it != ethRxStates.end() && it.value() == state) {
        ethRxStates.erase(it);
      }
      _onDataSocketClosed(raw, ip);
    });
    isDataSocketConnected = true;
    co_return true;
  }
  sdk_func::error(QStringLiteral("[Socket连接失败] ") + ip + QLatin1Char(':') + QString::number(kDataPort) +
                  QStringLiteral(" - ") + failure);
  if (socket) {
    auto entry = globals::connectedTCPSockets.find(ip);
    if (entry != globals::connectedTCPSockets.end() && entry->socket == socket) {
      globals::connectedTCPSockets.erase(entry);
    }
    destroySocket(socket);
  }
  isDataSocketConnected = false;
  activeDataSocket = previousSendSocket;
  co_return false;
}

// Waits until every byte is with the system; empty on success, else the failure
// ("timeout" or the socket's error).
QCoro::Task<std::optional<QString>> flush(QPointer<QTcpSocket> socket, qint64 timeoutMs) {
  // Fixed once for the whole wait. Every pass waits only for what is left, so a printer that reads
  // slowly but steadily cannot extend the limit with each bytesWritten.
  const qint64 deadline = core::clock().nowMs() + timeoutMs;
  while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
    const qint64 left = deadline - core::clock().nowMs();
    if (left <= 0) {
      // The sender compares this exact text to tell a printer that stopped reading from a socket
      // error, so both places must change together.
      co_return QStringLiteral("timeout");
    }
    // A new signal per pass, since one wake covers only one change. State changes and errors also
    // wake it; otherwise a connection lost with bytes still queued would be noticed only at the
    // deadline.
    auto signal = std::make_shared<EthWakeSignal>();
    QObject context;
    QObject::connect(socket, &QTcpSocket::bytesWritten, &context, [signal] { signal->complete(); });
    QObject::connect(socket, &QTcpSocket::stateChanged, &context, [signal] { signal->complete(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, &context, [signal] { signal->complete(); });
    auto awaiter = signal->waitFor(left);
    co_await awaiter;
  }
  if (!socket) {
    co_return QStringLiteral("socket destroyed");
  }
  if (socket->state() != QAbstractSocket::ConnectedState) {
    co_return socket->errorString();
  }
  co_return std::nullopt;
}

}  // namespace

qint64 flushTimeoutSeconds(qint64 byteCount) {
  // Ten seconds plus one for each full 64 KiB. The division drops the remainder: 65535 bytes give
  // 10 s, and 1 MiB (1048576 bytes) gives 16 + 10 = 26 s.
  return byteCount / 65536 + 10;
}

qint64 EthFramePieces::size() const {
  // Counts the tail by its announced size, because the time limit is computed before the tail
  // exists. An invalid future means the frame has no tail.
  qint64 total = tail.isValid() ? tailSize : 0;
  for (const QByteArray &piece : leading) {
    total += piece.size();
  }
  return total;
}

QCoro::Task<bool> sendDataToEth(QByteArray bytes, QString ip, MobilePrinterTakeover::PermitId permit) {
  // One leading piece and a default future, which is not valid, so the common path waits for no
  // tail.
  auto sending = sendFramePiecesToEth(EthFramePieces{{std::move(bytes)}, {}}, std::move(ip), permit);
  co_return co_await sending;
}

QCoro::Task<bool> sendFramePiecesToEth(EthFramePieces frame, QString ip,
                                       MobilePrinterTakeover::PermitId permit) {
  auto &takeover = mobilePrinterTakeover();
  if (takeover.blocksTransport(ip, permit)) {
    co_return false;
  }
  // Remembered before the first wait. A different value after the connect or after beginReply()
  // means a takeover happened in between, and the frame is then not sent.
  const int epoch = takeover.epoch(ip);
  sdk_func::debug(linksText());

  bool reused = false;
  auto entry = globals::connectedTCPSockets.find(ip);
  if (entry != globals::connectedTCPSockets.end()) {
    if (entry->socket && !isSocketMarkedDead(entry->socket)) {
      activeDataSocket = entry->socket;
      isDataSocketConnected = true;
      reused = true;
    } else {
      // The entry is useless, its socket gone or marked dead. Removing it leads into the connect
      // path below.
      invalidateEthSocket(ip);
    }
  }
  if (!reused) {
    // Asked only when a new connection is needed; an existing one has to pass blocksTransport()
    // alone.
    if (takeover.blocksDial(ip, permit)) {
      co_return false;
    }
    auto inFlight = _ethConnectInFlight.find(ip);
    if (inFlight != _ethConnectInFlight.end()) {
      std::shared_ptr<ConnectFuture> shared = inFlight->second;
      if (!shared->done) {
        auto waiter = std::make_shared<EthWakeSignal>();
        shared->waiters.push_back(waiter);
        // Twice the limit of the dial itself, so the sender that dials normally settles the
        // attempt before those who joined give up.
        auto awaiter = waiter->waitFor(kDataConnectTimeoutMs * 2);
        co_await awaiter;
      }
      if (!shared->done || !shared->result || takeover.blocksTransport(ip, permit) ||
          takeover.epoch(ip) != epoch) {
        co_return false;
      }
      // Looked up again, because the connection just made can be closed or replaced before this
      // waiter resumes. The active socket is set anew too, since a send to another printer may
      // have changed it.
      auto now = globals::connectedTCPSockets.find(ip);
      if (now == globals::connectedTCPSockets.end() || !now->socket || isSocketMarkedDead(now->socket)) {
        co_return false;
      }
      activeDataSocket = now->socket;
      isDataSocketConnected = true;
    } else {
      auto future = std::make_shared<ConnectFuture>();
      // Registered before the first co_await, so that a sender arriving during the dial joins it
      // and does not open a second connection to the same IP.
      _ethConnectInFlight[ip] = future;
      bool ok = false;
      try {
        auto connecting = connectDataSocket(ip, epoch, permit);
        ok = co_await connecting;
      } catch (const std::exception &e) {
        // Swallowed here so that the code below always runs: an attempt left in the map unfinished
        // would make later senders to this IP wait in vain.
        sdk_func::error(QStringLiteral("[EthSession] 数据端口连接异常: ") + ip, QString::fromUtf8(e.what()));
        ok = false;
      } catch (...) {
        sdk_func::error(QStringLiteral("[EthSession] 数据端口连接异常: ") + ip,
                        QStringLiteral("unknown error"));
        ok = false;
      }
      // Removed only if it is still this attempt, and before finish(), so a sender that resumes
      // inside finish() and has to dial does not find the settled attempt.
      auto mine = _ethConnectInFlight.find(ip);
      if (mine != _ethConnectInFlight.end() && mine->second == future) {
        _ethConnectInFlight.erase(mine);
      }
      future->finish(ok);
      if (!ok) {
        co_return false;
      }
    }
  }

  if (!isDataSocketConnected || !activeDataSocket) {
    co_return isDataSocketConnected;
  }
  // connectDataSocket() makes this socket the active one again when a later dial fails.
  previousSendSocket = activeDataSocket;
  QPointer<QTcpSocket> socket = activeDataSocket;
  try {
    if (socket->state() != QAbstractSocket::ConnectedState) {
      sdk_func::error(QStringLiteral("[发送失败] ") + ip + QStringLiteral(": Socket已关闭"));
      isDataSocketConnected = false;
      globals::connectedTCPSockets.remove(ip);
      co_return false;
    }
    const QString address = socket->peerAddress().toString();
    // The active socket is shared by all printers. If its peer is not the address recorded for ip,
    // the table decides, and the frame goes out on the socket stored under ip.
    auto link = globals::connectedTCPSockets.find(ip);
    if (link != globals::connectedTCPSockets.end() && address == link->remoteAddress) {
      sdk_func::debug(QStringLiteral("sdk协议发送信息! ip = ") + ip);
    } else {
      sdk_func::info(QStringLiteral("Current main printer changed ! newIP = ") + ip +
                     QStringLiteral(", remote = ") + address);
      if (link != globals::connectedTCPSockets.end() && link->socket) {
        activeDataSocket = link->socket;
      }
    }
    if (!isSocketHealthy(activeDataSocket)) {
      sdk_func::error(QStringLiteral("[发送失败] ") + ip + QStringLiteral(": Socket不健康"));
      isDataSocketConnected = false;
      globals::connectedTCPSockets.remove(ip);
      co_return false;
    }
    socket = activeDataSocket;

    auto state = ethRxStates.find(ip);
    if (state != ethRxStates.end() && state.value()) {
      // The next chunk then counts as the start of a new reply and is classified again; otherwise
      // the channel found for the previous reply would stay in force.
      state.value()->reset();
    }
    const std::optional<int> sessionId = ethSessionIdForSocket(socket);
    if (!sessionId) {
      sdk_func::error(QStringLiteral("[EthRx] 未找到 ") + ip +
                      QStringLiteral(" 当前 socket 的会话，本笔回复将无法组包"));
    } else {
      // Must finish before the first byte is written. beginReply() queues the session data to the
      // worker, and the chunks of the answer are queued behind it. A socket without a session
      // still sends, but its reply cannot be assembled.
      try {
        const QString fileName = sdk_func::downloadFileName;
        auto begin = EthRxWorker::instance().beginReply(*sessionId, sdk_func::qvscriptCommandKind,
                                                        sdk_func::isQvscriptCommand, fileName,
                                                        sdk_func::expectedReplyKind);
        co_await begin;
        sdkSendFailureReason.reset();
      } catch (const std::logic_error &e) {
        // State errors of the worker keep their text unchanged, while other exceptions get a
        // prefix below. logic_error derives from std::exception, so this handler has to stay
        // first.
        sdkSendFailureReason = QString::fromUtf8(e.what());
        sdk_func::error(QStringLiteral("[EthRx] worker 不可用，发送中止: ") + *sdkSendFailureReason);
        co_return false;
      } catch (const std::exception &e) {
        sdkSendFailureReason = QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
        sdk_func::error(QStringLiteral("[EthRx] worker 不可用，发送中止: ") + *sdkSendFailureReason);
        co_return false;
      }
    }
    replyFirstByteAt.reset();
    lastDataActivityAt = core::clock().nowMs();

    auto current = globals::connectedTCPSockets.find(ip);
    // beginReply() may have waited up to 15 s for the worker. Nothing of the frame has been
    // written yet, so a send that no longer fits the current link can stop here and leave the
    // connection as it is.
    if (!socket || takeover.blocksTransport(ip, permit) || takeover.epoch(ip) != epoch ||
        current == globals::connectedTCPSockets.end() || current->socket != socket) {
      co_return false;
    }

    const qint64 seconds = flushTimeoutSeconds(frame.size());
    // The frame's flush time runs from its first byte, the wait for its tail included.
    const qint64 flushDeadline = core::clock().nowMs() + seconds * 1000;
    // write() only queues the bytes, so the leading pieces can already travel while the tail is
    // still being produced.
    for (const QByteArray &piece : frame.leading) {
      socket->write(piece);
    }
    if (frame.tail.isValid()) {
      const QByteArray tail = co_await frame.tail;
      if (!socket) {
        co_return false;
      }
      // The printer may already hold the start of the frame, and its announced length cannot be
      // kept. The stream has no way back to a frame boundary, so the connection is closed. An
      // empty tail fails even if size 0 was announced.
      if (tail.size() != frame.tailSize || tail.isEmpty()) {
        sdk_func::error(QStringLiteral("[发送失败] ") + ip + QStringLiteral(": 帧尾未能生成"));
        _teardownEthSocketByIdentity(socket, QStringLiteral("帧尾未能生成"));
        co_return false;
      }
      socket->write(tail);
    }
    // Gets what the tail has left over: for a 1 MiB frame with 26 s, a tail that took 20 s leaves
    // 6 s. With the time used up, flush() still succeeds if no bytes are queued.
    auto flushing = flush(socket, flushDeadline - core::clock().nowMs());
    const std::optional<QString> failed = co_await flushing;
    if (failed) {
      if (*failed == QLatin1String("timeout")) {
        sdk_func::error(QStringLiteral("[发送失败] ") + ip + QStringLiteral(": flush 超时(") +
                        QString::number(seconds) + QStringLiteral("s)，打印机停止读取"));
        _teardownEthSocketByIdentity(socket, QStringLiteral("flush 超时"));
      } else {
        sdk_func::error(QStringLiteral("[发送失败] ") + ip + QStringLiteral(": flush 异常 ") + *failed);
        _teardownEthSocketByIdentity(socket, QStringLiteral("flush 异常"));
      }
      co_return false;
    }
    sdk_func::debug(QStringLiteral("发送成功(已刷入内核)"));
    co_return isDataSocketConnected;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[发送失败] ") + ip + QStringLiteral(": ") + QString::fromUtf8(e.what()),
                    std::nullopt, QStringLiteral("sendDataToEth"));
    _teardownEthSocketByIdentity(socket, QStringLiteral("发送异常"));
    co_return false;
  }
}

int registerEthRxSession(QTcpSocket *socket, std::shared_ptr<EthRxState> rxState, const QString &ip) {
  // Takes the next number for each connection, so worker state left under an earlier id is not
  // picked up by a new socket.
  const int id = ++ethSessionCounter;
  _ethSessions[id] = EthRxSessionEntry{socket, std::move(rxState), ip};
  return id;
}

std::optional<int> ethSessionIdForSocket(const QTcpSocket *socket) {
  std::optional<int> found;
  if (!socket) {
    return found;
  }
  for (const auto &[id, entry] : _ethSessions) {
    if (entry.socket == socket) {
      // No early exit: if several entries name the socket, the last one visited wins.
      found = id;
    }
  }
  return found;
}

void unregisterEthRxSessionsBySocket(const QTcpSocket *socket) {
  if (!socket) {
    return;
  }
  for (auto it = _ethSessions.begin(); it != _ethSessions.end();) {
    if (it->second.socket == socket) {
      // Chunks posted before this abort are still processed; those posted after it meet an unknown
      // session and are dropped by the worker.
      EthRxWorker::instance().abort(it->first);
      it = _ethSessions.erase(it);
    } else {
      ++it;
    }
  }
}

bool isSocketMarkedDead(const QTcpSocket *socket) {
  // The mark is a dynamic property: looking at those alone skips the search through the
  // socket classes' declared properties, which the link health pays on every read.
  if (!socket) {
    return false;
  }
  const QList<QByteArray> marks = socket->dynamicPropertyNames();
  return marks.contains(kDeadMark) && socket->property(kDeadMark).toBool();
}

void markSocketDead(QTcpSocket *socket) {
  if (socket) {
    socket->setProperty(kDeadMark, true);
  }
}

// A dead mark answers silently, as it is an expected state. A socket that is not connected, or has
// no peer address or port, is logged as well.
bool isSocketHealthy(const QTcpSocket *socket) {
  if (!socket || isSocketMarkedDead(socket)) {
    return false;
  }
  if (socket->state() != QAbstractSocket::ConnectedState || socket->peerAddress().isNull() ||
      socket->peerPort() == 0) {
    sdk_func::error(QStringLiteral("Socket健康检查失败: ") + QStringLiteral("无法读取远端地址"));
    return false;
  }
  return true;
}

bool hasActiveEthSession(const QString &ip) {
  // The address itself when it has no blanks around it: the link health asks on every
  // dashboard update, and even a shared copy of the text costs two atomic operations.
  const auto blank = [](QChar c) { return (c.unicode() <= 0x20 || c.unicode() >= 0x7f) && c.isSpace(); };
  // Only the first and last character are examined. A digit such as 0x31 fails the cheap range
  // test, so isSpace() is not called for ordinary addresses.
  const bool blanks = !ip.isEmpty() && (blank(ip.front()) || blank(ip.back()));
  const QString trimmed = blanks ? ip.trimmed() : QString();
  // Both operands are const QString objects, so the reference binds to one of them without copying
  // text. An address made only of blanks trims to empty and gives false.
  const QString &key = blanks ? trimmed : ip;
  if (key.isEmpty()) {
    return false;
  }
  auto it = globals::connectedTCPSockets.constFind(key);
  if (it == globals::connectedTCPSockets.cend() || !it->socket) {
    return false;
  }
  return !isSocketMarkedDead(it->socket);
}

// Drops the entry without telling the link-lost listener, unlike _teardownEthSocketByIdentity():
// the entry is gone before the socket's close handler can run. An unknown IP is ignored.
void invalidateEthSocket(const QString &ip) {
  auto it = globals::connectedTCPSockets.find(ip);
  if (it == globals::connectedTCPSockets.end()) {
    return;
  }
  QPointer<QTcpSocket> socket = it->socket;
  markSocketDead(socket);
  globals::connectedTCPSockets.erase(it);
  // Read before destroySocket(), because the close handler it triggers may already have cleared
  // activeDataSocket.
  const bool wasActive = socket && activeDataSocket == socket;
  destroySocket(socket);
  if (wasActive) {
    isDataSocketConnected = false;
  }
  sdk_func::info(QStringLiteral("invalidateEthSocket ") + ip);
}

QCoro::Task<bool> teardownEthSession(QString ip) {
  bool existed = false;
  auto it = globals::connectedTCPSockets.find(ip);
  if (it != globals::connectedTCPSockets.end()) {
    existed = true;
    QPointer<QTcpSocket> socket = it->socket;
    globals::connectedTCPSockets.erase(it);
    markSocketDead(socket);
    // Before the socket is destroyed, so a receive waiting on this link is woken and the lock
    // released even if no close handler runs.
    clearActiveIf(socket);
    destroySocket(socket);
  }
  // Iterates over a copy, since cleanSkt() removes the entry from ConnectedPrinterList. Status
  // connections do not count towards the returned value, which tells only whether a data
  // connection existed.
  const QList<StatusConnection> statusCopy = ConnectedPrinterList;
  for (const StatusConnection &item : statusCopy) {
    if (item.ip == ip) {
      cleanSkt(item.socket);
    }
  }
  sdk_func::info(QStringLiteral("teardownEthSession(") + ip + QStringLiteral("): 9001/9000 closed"));
  co_return existed;
}

// For callers that know the socket but cannot rely on its IP still belonging to it. The IP is
// found by searching the table; if no entry holds the socket, it is still destroyed, but nobody is
// told of a lost link.
void _teardownEthSocketByIdentity(QTcpSocket *socket, const QString &reason) {
  if (!socket) {
    return;
  }
  QPointer<QTcpSocket> guard = socket;
  unregisterEthRxSessionsBySocket(socket);
  QString ip;
  for (auto it = globals::connectedTCPSockets.begin(); it != globals::connectedTCPSockets.end(); ++it) {
    if (it->socket == socket) {
      ip = it.key();
    }
  }
  if (!ip.isEmpty()) {
    // Removed ahead of destroySocket(), whose close handler then finds no entry. The loss is thus
    // reported once, by the call at the end of this function.
    globals::connectedTCPSockets.remove(ip);
  }
  const bool wasActive = activeDataSocket == socket;
  destroySocket(guard);
  if (wasActive) {
    activeDataSocket = nullptr;
    isDataSocketConnected = false;
    sdk_func::ethLock = false;
    _signalEthRxReady();
  }
  sdk_func::info(QStringLiteral("[连接回收] ") + (ip.isEmpty() ? QStringLiteral("unknown") : ip) +
                 QStringLiteral(": ") + reason);
  if (!ip.isEmpty()) {
    notifyActiveLinkLost(ip, reason);
  }
}

// Can run twice for one socket: an error calls it, and the abort inside destroySocket() can raise
// disconnected, which calls it again. The second pass finds neither a table entry nor a session,
// so the loss is reported once.
void _onDataSocketClosed(QTcpSocket *socket, const QString &ip, const std::optional<QString> &error) {
  if (!socket) {
    return;
  }
  if (error) {
    sdk_func::error(QStringLiteral("[Socket错误] ") + ip + QStringLiteral(": ") + *error);
  } else {
    sdk_func::info(QStringLiteral("[Socket关闭] ") + ip);
  }
  markSocketDead(socket);
  unregisterEthRxSessionsBySocket(socket);
  auto it = globals::connectedTCPSockets.find(ip);
  // Compares the socket as well as the IP, because the end of an old socket may arrive when a
  // newer connection is already stored under the same address.
  const bool current = it != globals::connectedTCPSockets.end() && it->socket == socket;
  if (current) {
    globals::connectedTCPSockets.erase(it);
  }
  clearActiveIf(socket);
  destroySocket(socket);
  if (current) {
    notifyActiveLinkLost(ip, error ? QStringLiteral("9001 socket 错误") : QStringLiteral("9001 socket 关闭"));
  }
}

void onDataChunk(QTcpSocket *socket, const std::shared_ptr<EthRxState> &rxState, int sessionId,
                 const QByteArray &chunk) {
  try {
    // Only the active socket may change the shared activity time, channel flag and first-byte
    // time; data on another printer's socket still goes to its worker session.
    const bool active = socket && socket == activeDataSocket;
    if (active) {
      lastDataActivityAt = core::clock().nowMs();
    }
    sdk_func::debug(QStringLiteral("收到数据!") + QString::number(chunk.size()));
    // A first read of 10 bytes or fewer is kept so that the header is classified
    // from the reply's start, not from whatever read comes next.
    bool sniffed = false;
    if (!rxState->headerSniffed) {
      // Uses plain as a small buffer for the header, of which 16 bytes per read are enough. With
      // reads of 4 and 20 bytes the first leaves 4, too few to classify; the second makes it 4 +
      // 16 = 20, which is classified, and the buffer is emptied.
      rxState->plain += chunk.left(16);
      sniffed = rxState->sniffHeader(rxState->plain);
      if (sniffed) {
        rxState->plain.clear();
      }
    }
    if (sniffed && active) {
      sdk_func::isAesChannel = rxState->isAes;
      if (!replyFirstByteAt) {
        replyFirstByteAt = core::clock().nowMs();
      }
    }
    // The worker gets each read whole, including the bytes used for classification here, because
    // it detects the header on its own.
    EthRxWorker::instance().feed(sessionId, chunk);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("onData 异常: ") + QString::fromUtf8(e.what()));
  }
}

void _startDataSocketKeepAlive() {
  auto &timer = dataKeepAliveTimer();
  if (timer) {
    timer->stop();
  }
  timer = std::make_unique<core::Timer>();
  timer->setSingleShot(false);
  // Ticks every 120 s and acts from 110 s of idleness. Data 5 s before a tick gives 5, so that
  // tick does nothing, and the next one sees 125 and sends. The longest silence is just under 230
  // s: 109 at one tick, 229 at the next.
  timer->setInterval(120000);
  // The lambda captures nothing, so a command still awaited when the timer is replaced does not
  // refer to a closure that is gone.
  QObject::connect(timer.get(), &core::Timer::timeout, timer.get(), []() -> QCoro::Task<> {
    // Sends nothing during a command or a disconnect cleanup, so the keep-alive does not mix its
    // reply with another one. Without recorded activity there is no idle time to measure.
    if (globals::connectType != 1 || !isDataSocketConnected || !activeDataSocket ||
        globals::userDisconnectCleanupRunning || sdk_func::isSdkCommandRunning || !lastDataActivityAt) {
      co_return;
    }
    const qint64 idleSeconds = (core::clock().nowMs() - *lastDataActivityAt) / 1000;
    if (idleSeconds < 110) {
      co_return;
    }
    sdk_func::debug(QStringLiteral("[9001保活] 数据口空闲 ") + QString::number(idleSeconds) +
                    QStringLiteral("s，发 getAllInfo 保活"));
    try {
      if (!dataKeepAliveCommand) {
        throw std::logic_error("no keep-alive command registered");
      }
      auto command = dataKeepAliveCommand();
      co_await command;
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("[9001保活] 异常: ") + QString::fromUtf8(e.what()));
    }
  });
  timer->start();
}

void cleanSkt(QTcpSocket *socket) {
  removeFromConnectedPrinterList(socket);
  if (socket) {
    // The returned task is dropped. That works because safeCloseSocket() contains no co_await and
    // has finished when the call returns; a wait added there would let this function go on before
    // the close.
    safeCloseSocket(socket);
  }
  sdk_func::debug(QStringLiteral("移除后的列表 + ") + connectedPrinterListText());
}

QCoro::Task<> safeCloseSocket(QPointer<QTcpSocket> socket) {
  if (!socket) {
    co_return;
  }
  // Qt sockets neither throw on flush nor on close; what is left is the
  // orderly flush, then the release.
  socket->flush();
  // flush() hands over only what the system accepts without blocking. The abort in destroySocket()
  // discards the rest.
  destroySocket(socket);
  sdk_func::info(QStringLiteral("Socket连接已安全关闭"));
}

void destroySocket(QTcpSocket *socket) {
  if (!socket || socket->property(kDestroying).toBool()) {
    return;
  }
  // Set before abort(), whose disconnected signal can lead straight back here through
  // _onDataSocketClosed(); the mark ends that inner call.
  socket->setProperty(kDestroying, true);
  socket->abort();
  // Deferred, because this function is also reached from the socket's own signal handlers, where
  // an immediate delete would destroy the sender while it is still emitting.
  socket->deleteLater();
}

EthHandshakeReplyZonePtr beginEthHandshakeReplyZone(const QString &ip,
                                                    MobilePrinterTakeover::PermitId permit) {
  auto &takeover = mobilePrinterTakeover();
  // Registers a zone only for an IP with a takeover decision whose permit lets traffic through.
  // Callers have to expect null, which endEthHandshakeReplyZone() accepts.
  if (ip.isEmpty() || !takeover.hasDecision(ip) || takeover.blocksTransport(ip, permit)) {
    return nullptr;
  }
  auto zone = std::make_shared<_EthHandshakeReplyZone>(_EthHandshakeReplyZone{ip, permit});
  _ethHandshakeReplyZones[ip] = zone;
  sdk_func::info(QStringLiteral("[connect] 授权调用链内发起握手，已登记回包 Zone: ") + ip);
  return zone;
}

void endEthHandshakeReplyZone(const EthHandshakeReplyZonePtr &zone) {
  if (!zone) {
    return;
  }
  auto it = _ethHandshakeReplyZones.find(zone->ip);
  // A later handshake to the same IP replaces the entry, so an earlier one that ends afterwards
  // must not remove its successor.
  if (it != _ethHandshakeReplyZones.end() && it->second == zone) {
    _ethHandshakeReplyZones.erase(it);
  }
}

qsizetype getLastIndex(const QByteArray &list, const QByteArray &pattern) {
  // An empty pattern counts as not found, while lastIndexOf() alone would report a position for
  // it. Searching "ab" in "abcab" gives 3, the start of the last match.
  if (pattern.isEmpty() || pattern.size() > list.size()) {
    return -1;
  }
  return list.lastIndexOf(pattern);
}

void resetEthSessionsForTest() {
  lastDataLinkFailure.clear();
  // Destroying a socket runs its close handler, which edits these registries.
  std::vector<QPointer<QTcpSocket>> sockets;
  // Collected from both registries, since a socket can have a session and no table entry. One
  // listed twice does no harm: destroySocket() returns at once for a marked socket.
  for (const EthDataLink &link : std::as_const(globals::connectedTCPSockets)) {
    sockets.push_back(link.socket);
  }
  for (const auto &[id, entry] : _ethSessions) {
    sockets.push_back(entry.socket);
  }
  globals::connectedTCPSockets.clear();
  _ethSessions.clear();
  for (const QPointer<QTcpSocket> &socket : sockets) {
    destroySocket(socket);
  }
  // Cleared a second time, in case a close handler or a listener it called added something during
  // the loop.
  globals::connectedTCPSockets.clear();
  _ethSessions.clear();
  ethRxStates.clear();
  _ethConnectInFlight.clear();
  _ethHandshakeReplyZones.clear();
  activeDataSocket = nullptr;
  previousSendSocket = nullptr;
  isDataSocketConnected = false;
  lastDataActivityAt.reset();
  replyFirstByteAt.reset();
  sdkSendFailureReason.reset();
  if (dataKeepAliveTimer()) {
    dataKeepAliveTimer()->stop();
    dataKeepAliveTimer().reset();
  }
}

}  // namespace transport_func
