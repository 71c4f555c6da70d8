#pragma once

#include "transport/report_listener_pending.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace core {
class Timer;
}

// Re-checks the link to the active network printer after the computer woke up (a
// wake signal, or a jump of the wall clock between two watchdog ticks): up to three
// re-checks with growing pauses; the link counts as lost only when all of them
// failed and the same printer is still the active one. Main thread only.
class DesktopWakeSupervisor {
 public:
  struct Config {
    std::function<std::optional<QString>()> activeTarget;
    std::function<QCoro::Task<bool>(QString ip, int attempt)> verify;
    std::function<void(const QString &ip)> onLost;
    std::function<void(const QString &ip, int attempt)> onRecovered;
    std::function<bool()> shouldYield;
    QList<qint64> recheckDelaysMs{2000, 5000, 10000};
    qint64 wakeThresholdMs = 30000;
    qint64 watchdogPeriodMs = 5000;
    std::function<void(const QString &)> log;  // gets whole lines, "[Desktop.wake] " included
    std::function<qint64()> nowMs;             // wall-clock ms
    std::function<void()> onWillSleep;         // optional
  };

  explicit DesktopWakeSupervisor(Config config);
  ~DesktopWakeSupervisor();

  void startWatchdog();
  bool watchdogRunning() const;
  void noteWatchdogTick(qint64 tickMs);
  void noteSystemWillSleep();
  // Starts a re-check, or joins the one in flight; completes when it ends. Never throws.
  QCoro::Task<> onSystemWake(QString source);
  bool recheckInFlight() const { return _inFlight != nullptr; }

 private:
  QCoro::Task<> run(QString source, std::shared_ptr<SharedPending<bool>> done);
  void log(const QString &line) const;
  std::optional<QString> active() const;
  bool yielding() const;

  Config _config;
  std::unique_ptr<core::Timer> _watchdog;
  std::optional<qint64> _lastTick;
  std::shared_ptr<SharedPending<bool>> _inFlight;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
