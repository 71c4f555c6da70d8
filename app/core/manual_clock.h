#pragma once

#include "core/clock.h"

#include <QMutex>
#include <QPointer>

#include <map>

namespace core {

// A clock for tests: time stands still until advance() moves it, and the timers
// that fall due on the way fire in order, each at its own due time.
class ManualClock final : public Clock {
 public:
  // 2026-01-01T00:00:00Z unless told otherwise.
  explicit ManualClock(qint64 startMs = 1767225600000);
  ~ManualClock() override;

  qint64 nowMs() const override;
  TimerId callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) override;
  void cancel(TimerId id) override;

  // Moves time forward by ms, firing every timer that falls due, including those
  // scheduled by the callbacks themselves within the window. Calls whose context
  // lives on another thread are posted to it.
  void advance(qint64 ms);
  // Fires what is due now without moving time (a zero-delay call, for instance).
  void runDue() { advance(0); }
  // Number of timers waiting.
  int pendingCount() const;
  // Due time of the next timer, or -1 when none waits.
  qint64 nextDueMs() const;

 private:
  struct Entry {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> fn;
  };
  // Ordered by (due time, id), so ties fire in the order they were scheduled.
  using Key = std::pair<qint64, TimerId>;

  mutable QMutex _mutex;
  qint64 _now;
  std::map<Key, Entry> _queue;
  std::map<TimerId, qint64> _dueById;
};

}  // namespace core
