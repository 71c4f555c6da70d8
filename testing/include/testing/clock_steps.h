#pragma once

#include "core/manual_clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace testing_support {

// Moves the manual clock by ms through every timer due on the way, running the events
// (and whatever each round needs, such as a simulator's sync) before each step, so
// fades, entrances and timeouts play out in order without waiting on the wall clock.
inline void stepClock(core::ManualClock &clock, qint64 ms, const std::function<void()> &eachRound = {}) {
  const qint64 end = clock.nowMs() + ms;
  while (true) {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      if (eachRound) {
        eachRound();
      }
    }
    const qint64 next = clock.nextDueMs();
    if (next < 0 || next > end) {
      clock.advance(end - clock.nowMs());
      QCoreApplication::processEvents();
      return;
    }
    clock.advance(std::max<qint64>(0, next - clock.nowMs()));
  }
}

}  // namespace testing_support
