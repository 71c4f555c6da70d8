#include "transport/status_port.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "transport/closing_socket_owner.h"
#include "transport/desktop_printer_takeover.h"
#include "transport/eth_sessions.h"
#include "transport/report_dispatch.h"
#include "transport/status_completer.h"
#include "transport/status_listener.h"
#include "transport/status_socket_wait.h"

#include <map>
#include <set>

namespace transport_func {

namespace {

// What belongs to one open status connection, keyed by its socket (the weak tables
// "statusHeartbeat" and the assembler); dropped when the socket is destroyed.
struct StatusSession {
  QString ip;
  std::shared_ptr<Heartbeathandle> heartbeat;
  StatusFrameAssembler assembler;
  bool endReported = false;
};

std::map<const QTcpSocket *, std::shared_ptr<StatusSession>> &sessions() {
  static std::map<const QTcpSocket *, std::shared_ptr<StatusSession>> table;
  return table;
}

// "statusReapedQuietly": sockets the application closed itself.
std::set<const QTcpSocket *> &reapedQuietly() {
  static std::set<const QTcpSocket *> table;
  return table;
}

// _statusConnectInFlight: one shared connect attempt per IP.
std::map<QString, std::shared_ptr<StatusCompleter>> &connectsInFlight() {
  static std::map<QString, std::shared_ptr<StatusCompleter>> table;
  return table;
}

// The parent of every status socket; a socket leaves it when destroySocket deletes it.
QObject &statusSocketOwner() {
  // The tables first: statics die in reverse order, and the owner's children still
  // reach them when they are destroyed at exit.
  sessions();
  reapedQuietly();
  static ClosingSocketOwner owner;
  return owner;
}

void forgetSocket(const QTcpSocket *socket) {
  sessions().erase(socket);
  reapedQuietly().erase(socket);
}

bool reuseProbeEnabled() {
  return statusPortReuseProbeEnabled ? statusPortReuseProbeEnabled() : true;
}

void reportDisconnectOnce(QTcpSocket *socket, const QString &kind) {
  const auto found = sessions().find(socket);
  if (found == sessions().end()) {
    return;
  }
  const std::shared_ptr<StatusSession> session = found->second;
  if (session->endReported) {
    sdk_func::info(QStringLiteral("status 3003 dedup: suppressed duplicate from ") + kind);
    return;
  }
  session->endReported = true;
  if (reapedQuietly().count(socket)) {
    sdk_func::info(QStringLiteral("status 3003 suppressed: ") + session->ip +
                   QStringLiteral(" reaped quietly (") + kind + QStringLiteral(")"));
    return;
  }
  if (statusListMaps(session->ip, socket)) {
    globals::printerLastSeenAtMs.remove(session->ip);
  }
  if (StatusListener *listener = changeUi()) {
    listener->updateStatus(3003, session->ip, socket);
  } else {
    sdk_func::info(QStringLiteral("[status端口] 未登记状态监听，丢弃上报: 3003 ") + session->ip);
  }
}

void onStatusData(QTcpSocket *socket) {
  const QByteArray chunk = socket->readAll();
  const auto found = sessions().find(socket);
  if (found == sessions().end()) {
    return;
  }
  const std::shared_ptr<StatusSession> session = found->second;
  if (!statusListMaps(session->ip, socket)) {
    return;
  }
  try {
    const qint64 now = core::clock().nowMs();
    session->heartbeat->noteReceived(now);
    globals::printerLastSeenAtMs.insert(session->ip, now);
    const QStringList lines = session->assembler.feed(chunk);
    QPointer<QTcpSocket> guard = socket;
    for (const QString &line : lines) {
      _dispatchStatusReport(line, *session->heartbeat, guard.data());
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[status端口] onData 异常，复位缓冲: ") + QString::fromUtf8(e.what()) +
                    QStringLiteral("\n"));
    session->assembler.reset();
  }
}

void listenOn(QTcpSocket *socket) {
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { onStatusData(socket); });
  QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
    sdk_func::info(QStringLiteral("status error ") + socket->errorString());
    reportDisconnectOnce(socket, QStringLiteral("error"));
    cleanSkt(socket);
  });
  QObject::connect(socket, &QAbstractSocket::disconnected, socket, [socket] {
    sdk_func::info(QStringLiteral("status done"));
    reportDisconnectOnce(socket, QStringLiteral("done"));
    cleanSkt(socket);
  });
}

struct OpenResult {
  bool result = false;
  bool dropped = false;  // a takeover decision or a new epoch overtook the attempt
};

QCoro::Task<OpenResult> openStatusConnection(const QString &ipRef, int epoch,
                                             MobilePrinterTakeover::PermitId permit) {
  const QString ip = ipRef;
  auto &takeover = mobilePrinterTakeover();
  auto overtaken = [&takeover, ip, epoch, permit] {
    return takeover.blocksDial(ip, permit) || takeover.epoch(ip) != epoch;
  };

  QPointer<QTcpSocket> socket = new QTcpSocket(&statusSocketOwner());
  socket->connectToHost(ip, kStatusPort);
  const qint64 timeoutMs = kStatusConnectTimeoutMs;
  const std::optional<QString> connectError = co_await awaitSocketConnected(socket, timeoutMs);
  if (connectError || !socket) {
    sdk_func::info(QStringLiteral("connect failed!") +
                   connectError.value_or(QStringLiteral("socket destroyed")));
    destroySocket(socket.data());
    co_return OpenResult{false, false};
  }
  if (overtaken()) {
    destroySocket(socket.data());
    co_return OpenResult{false, true};
  }
  const bool exists = co_await isScktInList(ip);
  if (overtaken() || !socket) {
    destroySocket(socket.data());
    co_return OpenResult{false, true};
  }
  if (exists) {
    sdk_func::info(QStringLiteral("状态端口已存在，销毁重复连接 ") + ip);
    destroySocket(socket.data());
    co_return OpenResult{true, false};
  }

  statusSocket = socket;
  sdk_func::vital(QStringLiteral("状态上报端口连接成功!") + socket->peerAddress().toString());
  auto session = std::make_shared<StatusSession>();
  session->ip = ip;
  session->heartbeat = std::make_shared<Heartbeathandle>(socket.data(), ip);
  const QTcpSocket *identity = socket.data();
  sessions()[identity] = session;
  QObject::connect(socket.data(), &QObject::destroyed, [identity] { forgetSocket(identity); });
  listenOn(socket.data());
  session->heartbeat->listenheart();
  ConnectedPrinterList.append(StatusConnection{ip, socket});
  if (StatusListener *listener = changeUi()) {
    listener->desktopStatusSessionStarted(ip, socket.data());
  }
  sdk_func::vital(QStringLiteral("心跳启动完成 + ") + connectedPrinterListText());
  _startDataSocketKeepAlive();
  // Bytes that came with the connect are not announced again by readyRead.
  if (socket->bytesAvailable() > 0) {
    onStatusData(socket.data());
  }
  co_return OpenResult{true, false};
}

}  // namespace

void installStatusPortHooks() {
  if (!connectStatusPortHook) {
    connectStatusPortHook = [](QString ip, MobilePrinterTakeover::PermitId permit) {
      return connectStatusPortOf(ip, permit);
    };
  }
  onActiveLinkLost = [](const QString &ip, const QString &reason) { _notifyActiveLinkLost(ip, reason); };
}

QCoro::Task<bool> connectStatusPortOf(const QString &ipRef, MobilePrinterTakeover::PermitId permit) {
  const QString ip = ipRef;
  if (ip != globals::currentIp) {
    // The status port always follows the current printer.
    sdk_func::info(QStringLiteral("[status端口] 非当前打印机，不连接状态口: ") + ip);
    co_return false;
  }
  const bool connected = co_await connectStatusPort(permit);
  co_return connected;
}

QCoro::Task<bool> isScktInList(const QString &ip) {
  // Completes before its first suspension, so the reference is read while valid.
  for (const StatusConnection &item : ConnectedPrinterList) {
    if (item.ip == ip) {
      statusSocket = item.socket;
      co_return true;
    }
  }
  co_return false;
}

void reapStatusPortQuietly(const QString &ip) {
  const QList<StatusConnection> items = ConnectedPrinterList;
  for (const StatusConnection &item : items) {
    if (item.ip == ip) {
      reapedQuietly().insert(item.socket.data());
      cleanSkt(item.socket.data());
    }
  }
  globals::printerLastSeenAtMs.remove(ip);
}

QCoro::Task<bool> _probePooledStatusPort(const QString &ipRef, const QPointer<QTcpSocket> &socketRef) {
  const QString ip = ipRef;
  const QPointer<QTcpSocket> socket = socketRef;
  if (!socket || isSocketMarkedDead(socket.data())) {
    co_return false;
  }
  const std::shared_ptr<Heartbeathandle> heartbeat = statusHeartbeatOf(socket.data());
  if (!heartbeat) {
    co_return true;
  }
  const bool alive = co_await heartbeat->probeOnce();
  if (!alive) {
    sdk_func::info(QStringLiteral("[9000复用验活] ") + ip + QStringLiteral(" 未通过：ping 无 pong"));
  }
  co_return alive;
}

void _notifyActiveLinkLost(const QString &ip, const QString &reason) {
  if (!activeLinkLostHook || ip.isEmpty() || globals::connectType != 1 || ip != globals::currentIp) {
    return;
  }
  try {
    activeLinkLostHook(ip, reason);
  } catch (const std::exception &e) {
    sdk_func::error(
        QStringLiteral("[链路丢失钩子] ") + ip + QStringLiteral(" 异常: ") + QString::fromUtf8(e.what()),
        QString::fromUtf8(e.what()), QString());
  }
}

std::shared_ptr<Heartbeathandle> statusHeartbeatOf(const QTcpSocket *socket) {
  const auto found = sessions().find(socket);
  return found == sessions().end() ? nullptr : found->second->heartbeat;
}

bool isReapedQuietly(const QTcpSocket *socket) {
  return reapedQuietly().count(socket) > 0;
}

QCoro::Task<bool> connectStatusPort(MobilePrinterTakeover::PermitId permit) {
  installStatusPortHooks();
  const QString ip = globals::currentIp;
  auto &takeover = mobilePrinterTakeover();
  if (takeover.blocksDial(ip, permit)) {
    co_return false;
  }
  const int epoch = takeover.epoch(ip);
  auto overtaken = [&takeover, ip, epoch, permit] {
    return takeover.blocksDial(ip, permit) || takeover.epoch(ip) != epoch;
  };
  if (StatusListener *listener = changeUi(); listener && listener->desktopTakeoverBlocksRecovery(ip)) {
    sdk_func::debug(QStringLiteral("[Desktop.takeover] 等待用户决定，跳过状态口恢复: ") + ip);
    co_return false;
  }

  const bool pooled = co_await isScktInList(ip);
  if (pooled) {
    if (overtaken()) {
      co_return false;
    }
    QPointer<QTcpSocket> socket = firstStatusSocketOf(ip);
    bool reuse = true;
    if (reuseProbeEnabled() && !isHeartBeatPaused(ip)) {
      reuse = co_await _probePooledStatusPort(ip, socket);
    }
    if (reuse) {
      if (overtaken()) {
        co_return false;
      }
      statusSocket = socket;
      sdk_func::vital(
          QStringLiteral("{") + ip + QStringLiteral(": ") +
          (socket
               ? QStringLiteral("Socket(%1:%2)").arg(socket->peerAddress().toString()).arg(socket->peerPort())
               : QStringLiteral("null")) +
          QStringLiteral("}"));
      co_return true;
    }
    sdk_func::info(QStringLiteral("[9000复用验活] ") + ip + QStringLiteral(" 未通过，静默拆除后重拨"));
    reapStatusPortQuietly(ip);
  }
  if (overtaken()) {
    co_return false;
  }

  if (const auto running = connectsInFlight().find(ip); running != connectsInFlight().end()) {
    const std::shared_ptr<StatusCompleter> shared = running->second;
    auto waiter = shared->wait();
    const bool result = co_await waiter;
    co_return result;
  }
  const std::shared_ptr<StatusCompleter> attempt = StatusCompleter::create();
  connectsInFlight()[ip] = attempt;
  const OpenResult opened = co_await openStatusConnection(ip, epoch, permit);
  if (const auto entry = connectsInFlight().find(ip);
      entry != connectsInFlight().end() && entry->second == attempt) {
    connectsInFlight().erase(entry);
  }
  attempt->complete(opened.result);
  if (!opened.dropped) {
    if (StatusListener *listener = changeUi()) {
      listener->checkFWUpgrade();
    }
  }
  co_return opened.result;
}

void resetStatusPortForTest() {
  const QList<StatusConnection> items = ConnectedPrinterList;
  ConnectedPrinterList.clear();
  for (const StatusConnection &item : items) {
    destroySocket(item.socket.data());
  }
  sessions().clear();
  reapedQuietly().clear();
  connectsInFlight().clear();
  statusSocket.clear();
}

}  // namespace transport_func
