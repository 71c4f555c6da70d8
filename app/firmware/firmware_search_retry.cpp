#include "firmware/firmware_search_retry.h"

#include "core/clock.h"

namespace firmware_search_retry {

QCoro::Task<FirmwareSearchOutcome> runFirmwareSearchWithRetry(
    std::function<QCoro::Task<bool>()> attempt, std::function<void(int, int)> onRetry,
    std::function<void(std::exception_ptr)> onError) {
  for (int n = 1; n <= kMaxAttempts; ++n) {
    bool started = false;
    std::exception_ptr error;
    try {
      started = co_await attempt();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      if (onError) {
        onError(error);
      }
      co_return FirmwareSearchOutcome::failed;
    }
    if (started) {
      co_return FirmwareSearchOutcome::ok;
    }
    if (n < kMaxAttempts) {
      if (onRetry) {
        onRetry(n, kMaxAttempts - 1);
      }
      co_await core::clock().delay(kRetryDelayMs);
    }
  }
  co_return FirmwareSearchOutcome::busy;
}

}  // namespace firmware_search_retry
