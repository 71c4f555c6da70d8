/*
 * Drives the heartbeat of one status connection from a timer: a tick that finds the line silent
 * runs a ping cycle, and a cycle without an answer takes the links down. Cycle and single probe
 * both publish their completer in probe, so only one pings at a time: a later probe joins it, a
 * later tick returns. Both poll pongReceived, which this code only clears; whoever handles the
 * received data must set it.
 */
#include "transport/heartbeat.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/heartbeat_pause.h"
#include "transport/status_port.h"

namespace transport_func {

Heartbeathandle::Heartbeathandle(QTcpSocket *socket_, QString ip_) : socket(socket_), ip(std::move(ip_)) {
  const qint64 now = core::clock().nowMs();
  lastReceivedAtMs = now;
  lastTickAtMs = now;
  _timer.setInterval(kTickMs);
}

Heartbeathandle::~Heartbeathandle() = default;

void Heartbeathandle::listenheart() {
  sdk_func::debug(QStringLiteral("listenheart--------------"));
  // Dropping the old connection first keeps a second call from doubling the ticks. The weak
  // pointer lets the object die while its timer is connected; a running tick holds its own
  // reference.
  QObject::disconnect(&_timer, nullptr, nullptr, nullptr);
  std::weak_ptr<Heartbeathandle> weak = weak_from_this();
  QObject::connect(&_timer, &core::Timer::timeout, &_timer, [weak] {
    if (auto self = weak.lock()) {
      static_cast<void>(self->tick());
    }
  });
  _timer.start();
}

bool Heartbeathandle::ownsSession() const {
  return socket && statusListMaps(ip, socket.data());
}

bool Heartbeathandle::sendPing(QString *error) {
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    *error = QStringLiteral("socket is not connected");
    return false;
  }
  const QByteArray ping = QStringLiteral("#QVScript;ping;%1;").arg(pingCounter).toUtf8();
  if (socket->write(ping) != ping.size()) {
    *error = socket->errorString();
    return false;
  }
  socket->flush();
  ++pingCounter;
  return true;
}

QCoro::Task<> Heartbeathandle::tick() {
  auto self = shared_from_this();
  if (!ownsSession()) {
    _timer.stop();
    co_return;
  }
  lastTickAtMs = core::clock().nowMs();
  // A paused tick leaves the timer running, so the checks go on by themselves after the pause.
  if (isHeartBeatPaused(ip)) {
    co_return;
  }
  const QString myIp = ip;
  const bool listed = co_await isScktInList(myIp);
  if (!listed) {
    sdk_func::info(QStringLiteral("listenheart cancelled:") + myIp);
    _timer.stop();
    co_return;
  }
  // With the last byte at 0 ms, the tick at 5000 is within the 6000 limit and does nothing; the
  // one at 10000 starts a cycle.
  if (lastTickAtMs - lastReceivedAtMs <= silenceLimitMs || cycleRunning()) {
    co_return;
  }

  lastReceivedAtMs = lastTickAtMs;
  // Cleared once per cycle, not per ping: a pong arriving late, during the 300 ms pause, still
  // counts for the next try.
  pongReceived = false;
  probe = StatusCompleter::create();
  const std::shared_ptr<StatusCompleter> cycle = probe;
  bool alive = false;
  bool lostSession = false;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (!ownsSession()) {
      lostSession = true;
      break;
    }
    QString sendError;
    if (sendPing(&sendError)) {
      alive = co_await waitPrinterRep();
      if (alive) {
        break;
      }
      if (attempt < kTries) {
        sdk_func::info(myIp + QStringLiteral(" heartbeat retry %1/%2").arg(attempt).arg(kTries));
        co_await core::clock().delay(kRetryPauseMs);
      }
    } else {
      sdk_func::error(QStringLiteral("Heartbeat send error: ") + sendError);
      if (attempt < kTries) {
        co_await core::clock().delay(kRetryPauseMs);
      }
    }
  }
  if (probe == cycle) {
    probe.reset();
  }
  // The local reference keeps the completer alive after the reset, so a probe that joined gets the
  // outcome, false when the session was lost.
  cycle->complete(alive);

  // The connection may have been replaced during the waits; a cycle of the old socket must not
  // declare the new one dead.
  if (lostSession || !ownsSession()) {
    _timer.stop();
    co_return;
  }
  if (!alive) {
    declareDead();
  }
}

// Closes the status socket first, then reports the loss through the teardown of a live data
// socket, or directly when there is none.
void Heartbeathandle::declareDead() {
  sdk_func::error(ip + QStringLiteral(" printer dead after 3 retries"));
  globals::printerLastSeenAtMs.remove(ip);
  const QString myIp = ip;
  QPointer<QTcpSocket> dead = socket;
  cleanSkt(dead.data());
  const QString reason = QStringLiteral("心跳死亡(") + myIp + QStringLiteral(")");
  const auto data = globals::connectedTCPSockets.constFind(myIp);
  if (data != globals::connectedTCPSockets.constEnd() && data->socket) {
    _teardownEthSocketByIdentity(data->socket.data(), reason);
  } else {
    _notifyActiveLinkLost(myIp, reason);
  }
  socket.clear();
  _timer.stop();
}

QCoro::Task<bool> Heartbeathandle::waitPrinterRep() {
  auto self = shared_from_this();
  for (int step = 0; step < kReplyWaitSteps; ++step) {
    co_await core::clock().delay(kReplyWaitStepMs);
    if (pongReceived) {
      co_return true;
    }
  }
  co_return false;
}

QCoro::Task<bool> Heartbeathandle::probeOnce() {
  auto self = shared_from_this();
  if (cycleRunning()) {
    // A heartbeat cycle is pinging already: share its outcome instead of a second ping.
    const std::shared_ptr<StatusCompleter> running = probe;
    // A full cycle takes at most about 3 x 2000 + 2 x 300 = 6600 ms, so the 9000 ms limit outlasts
    // it.
    auto outcome = running->wait(kProbeJoinLimitMs);
    const bool result = co_await outcome;
    co_return result;
  }
  probe = StatusCompleter::create();
  const std::shared_ptr<StatusCompleter> cycle = probe;
  pongReceived = false;
  bool answered = false;
  QString sendError;
  // A ping that cannot be sent counts as unanswered at once. Unlike a tick, the probe neither
  // retries nor closes anything; the caller decides.
  if (!sendPing(&sendError)) {
    sdk_func::error(QStringLiteral("[9000探活] ") + ip + QStringLiteral(" ping 发送失败: ") + sendError);
  } else {
    const qint64 sentAt = core::clock().nowMs();
    while (core::clock().nowMs() - sentAt < kProbeWindowMs) {
      co_await core::clock().delay(kProbeStepMs);
      if (pongReceived) {
        answered = true;
        break;
      }
    }
  }
  if (probe == cycle) {
    probe.reset();
  }
  cycle->complete(answered);
  co_return answered;
}

}  // namespace transport_func
