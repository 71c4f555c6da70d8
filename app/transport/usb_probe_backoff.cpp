/*
 * Keeps a next probe time and a failure count for each device key, and works out the waits from
 * them.
 */
#include "transport/usb_probe_backoff.h"

#include "core/clock.h"

#include <algorithm>

std::optional<UsbProbeBackoff::Duration> UsbProbeBackoff::remaining(const QString &key) {
  const auto it = nextProbeAt.find(key);
  if (it == nextProbeAt.end()) {
    return std::nullopt;
  }
  const qint64 now = core::clock().nowMs();
  if (now < it.value()) {
    return Duration(it.value() - now);
  }
  // The failure count stays, so the next failure goes on doubling.
  nextProbeAt.erase(it);
  return std::nullopt;
}

UsbProbeBackoff::Duration UsbProbeBackoff::markFailed(const QString &key) {
  const int n = failureCount.value(key, 0);
  failureCount.insert(key, n + 1);
  // 3 x 2^min(n, 30) s overflows 32 bits; anything past 2^5 is capped anyway.
  const qint64 factor = qint64(1) << std::min(n, 30);
  // Successive failures wait 3, 6, 12, 24 and 48 s; the sixth would be 96 s and is cut to 60.
  const qint64 waitMs = std::clamp<qint64>(baseDelay.count() * factor, baseDelay.count(), maxDelay.count());
  nextProbeAt.insert(key, core::clock().nowMs() + waitMs);
  return Duration(waitMs);
}

// Replaces a longer wait already set, too.
UsbProbeBackoff::Duration UsbProbeBackoff::markFailedTransient(const QString &key) {
  nextProbeAt.insert(key, core::clock().nowMs() + baseDelay.count());
  return baseDelay;
}

void UsbProbeBackoff::clear(const QString &key) {
  nextProbeAt.remove(key);
  failureCount.remove(key);
}
