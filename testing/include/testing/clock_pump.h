#pragma once

#include "core/manual_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace testing_support {

// Handles events and the clock's due calls until done() holds, calling eachRound()
// first in every round (a simulator's sync, say) and moving the clock by stepMs
// whenever a round left done() false. guardMs of real time only stops a test that
// would otherwise hang; false when it did.
inline bool runUntilOnClock(const std::function<bool()> &done, core::ManualClock &clock, qint64 stepMs,
                            int guardMs, const std::function<void()> &eachRound = {}) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > guardMs) {
      return false;
    }
    if (eachRound) {
      eachRound();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.runDue();
    if (stepMs > 0 && !done()) {
      clock.advance(stepMs);
    }
  }
  return true;
}

}  // namespace testing_support
