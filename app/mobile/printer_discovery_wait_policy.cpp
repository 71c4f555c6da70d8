/*
 * Polls for a printer by pumping, testing and waiting in turn until the test holds or the time is
 * used up.
 */
#include "mobile/printer_discovery_wait_policy.h"

#include "core/clock.h"

#include <algorithm>

QCoro::Task<bool> PrinterDiscoveryWaitPolicy::waitForTarget(std::function<bool()> found,
                                                            std::function<void()> pump) {
  qint64 elapsedMs = 0;
  for (;;) {
    if (pump) {
      pump();
    }
    // Without a found function the full wait passes and the result is false.
    if (found && found()) {
      co_return true;
    }
    if (elapsedMs >= kMaxWaitMs) {
      co_return false;
    }
    const qint64 step = std::min(kStepMs, kMaxWaitMs - elapsedMs);
    co_await core::clock().delay(step);
    elapsedMs += step;
  }
}
