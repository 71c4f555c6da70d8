#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// The wait of a network search for a wanted printer: at most 6 s, looked at every
// 100 ms. Time is counted from the planned waits, not read from a clock, so the test
// runs at most 61 times (0, 100, ..., 6000 ms).
class PrinterDiscoveryWaitPolicy {
 public:
  static constexpr qint64 kMaxWaitMs = 6000;
  static constexpr qint64 kStepMs = 100;

  // True as soon as found() holds after a pump(); false after the last look.
  static QCoro::Task<bool> waitForTarget(std::function<bool()> found, std::function<void()> pump);
};
