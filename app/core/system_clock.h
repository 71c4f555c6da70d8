/*
 * Declares the Clock that runs on system time and QTimer, with its table of pending calls.
 */
#pragma once

#include "core/clock.h"

#include <QMutex>
#include <QPointer>
#include <QTimer>

#include <unordered_map>

namespace core {

// The real clock: wall time and Qt timers.
class SystemClock final : public Clock {
 public:
  qint64 nowMs() const override;
  qint64 nowUs() const override;
  TimerId callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) override;
  void cancel(TimerId id) override;

 private:
  void forget(TimerId id);

  // Guards _next and _timers, as calls may come from several threads.
  QMutex _mutex;
  TimerId _next = 0;
  std::unordered_map<TimerId, QPointer<QTimer>> _timers;
};

}  // namespace core
