#pragma once

#include "core/manual_clock.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"
#include "testing/threads_asleep.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace plc_test {

// Runs the event loop until the condition holds. The manual clock moves only to
// timers due within horizonMs from now, and only while nothing is on its way (every
// other thread asleep, no bytes between the sockets), so a PLC's answer is never
// overtaken by a time-out. guardMs of real time only stops a test that would hang.
inline void pumpUntil(core::ManualClock &clock, const std::function<bool()> &condition, qint64 horizonMs,
                      int guardMs = 20000) {
  QElapsedTimer guard;
  guard.start();
  testing_support::RestRounds rest;
  while (!condition()) {
    rest.beginRound();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (condition())
      return;
    rest.endRound();
    const qint64 next = clock.nextDueMs();
    const bool canJump = next >= 0 && next - clock.nowMs() <= horizonMs;
    if (rest.atRest() && canJump) {
      clock.advance(std::max<qint64>(0, next - clock.nowMs()));
      rest.reset();
      continue;
    }
    if (rest.counting())
      continue;
    testing_support::pollBriefly();
    if (guard.elapsed() > guardMs)
      throw std::runtime_error("the test's condition never came true");
  }
}

// Runs a task to its end (see pumpUntil) and gives its result.
template <class T>
T run(core::ManualClock &clock, QCoro::Task<T> task, qint64 horizonMs = 0, int guardMs = 20000) {
  RunningTask<T> running(std::move(task));
  pumpUntil(
      clock, [&] { return running.done(); }, horizonMs, guardMs);
  return running.take();
}

// Lets the clock run to untilMs, each timer on the way firing at its own time once
// the process is at rest, and returns at rest at untilMs.
inline void runClockTo(core::ManualClock &clock, qint64 untilMs, int guardMs = 20000) {
  QElapsedTimer guard;
  guard.start();
  testing_support::RestRounds rest;
  while (true) {
    rest.beginRound();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    rest.endRound();
    if (rest.atRest()) {
      if (clock.nowMs() >= untilMs)
        return;
      const qint64 next = clock.nextDueMs();
      const qint64 target = next < 0 || next > untilMs ? untilMs : std::max(next, clock.nowMs());
      clock.advance(target - clock.nowMs());
      rest.reset();
      continue;
    }
    if (rest.counting())
      continue;
    testing_support::pollBriefly();
    if (guard.elapsed() > guardMs)
      throw std::runtime_error("the process never came to rest");
  }
}

}  // namespace plc_test
