#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

enum class FirmwareSearchOutcome { ok, busy, failed };

// The firmware window's network search: at most three attempts 300 ms apart while
// the search channel is taken; an error ends it at once.
namespace firmware_search_retry {

inline constexpr int kMaxAttempts = 3;
inline constexpr int kRetryDelayMs = 300;

QCoro::Task<FirmwareSearchOutcome> runFirmwareSearchWithRetry(
    std::function<QCoro::Task<bool>()> attempt, std::function<void(int attempt, int maxRetries)> onRetry,
    std::function<void(std::exception_ptr error)> onError);

}  // namespace firmware_search_retry
