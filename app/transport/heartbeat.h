#pragma once

#include "core/timer.h"
#include "transport/status_completer.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <memory>

namespace transport_func {

// The heartbeat of one status connection: after 6 s without a byte it pings the
// printer ("#QVScript;ping;N;") up to three times and declares it dead when no
// "pong" comes; the reuse probe of a pooled connection sends a single ping. Held by
// shared pointer so that a running cycle outlives the table entry.
class Heartbeathandle : public std::enable_shared_from_this<Heartbeathandle> {
 public:
  static constexpr qint64 kTickMs = 5000;
  static constexpr int kTries = 3;
  static constexpr qint64 kRetryPauseMs = 300;
  static constexpr int kReplyWaitSteps = 10;
  static constexpr qint64 kReplyWaitStepMs = 200;
  static constexpr qint64 kProbeWindowMs = 2000;
  static constexpr qint64 kProbeStepMs = 100;
  static constexpr qint64 kProbeJoinLimitMs = 9000;

  Heartbeathandle(QTcpSocket *socket, QString ip);
  ~Heartbeathandle();
  Heartbeathandle(const Heartbeathandle &) = delete;
  Heartbeathandle &operator=(const Heartbeathandle &) = delete;

  // Starts the periodic tick.
  void listenheart();
  // Waits up to 2 s (10 x 200 ms) for the pong of the latest ping.
  QCoro::Task<bool> waitPrinterRep();
  // One ping for a pooled connection, or the outcome of the cycle already running.
  QCoro::Task<bool> probeOnce();

  // Called by the status data handler when bytes arrive.
  void noteReceived(qint64 atMs) { lastReceivedAtMs = atMs; }
  bool isTicking() const { return _timer.isActive(); }
  bool cycleRunning() const { return probe && !probe->isCompleted(); }

  qint64 lastReceivedAtMs = 0;
  qint64 lastTickAtMs = 0;
  qint64 silenceLimitMs = 6000;
  QPointer<QTcpSocket> socket;
  QString ip;
  bool pongReceived = false;
  int pingCounter = 0;
  std::shared_ptr<StatusCompleter> probe;

 private:
  QCoro::Task<> tick();
  bool ownsSession() const;
  // Writes the next ping; false (logged by the caller) when the socket cannot take it.
  bool sendPing(QString *error);
  void declareDead();

  core::Timer _timer;
};

}  // namespace transport_func
