#pragma once

#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

// Per-device back-off of the home page's USB scan for printers whose status query
// keeps failing: 3 s, doubling per counted failure, at most 60 s. Time comes from
// core::clock().
class UsbProbeBackoff {
 public:
  using Duration = std::chrono::milliseconds;

  static constexpr Duration baseDelay{3000};
  static constexpr Duration maxDelay{60000};

  UsbProbeBackoff() = default;

  // The wait left for key, or none (an expired wait is forgotten).
  std::optional<Duration> remaining(const QString &key);
  // Counts a failure and returns the wait now set.
  Duration markFailed(const QString &key);
  // A short wait that does not count as a failure.
  Duration markFailedTransient(const QString &key);
  void clear(const QString &key);

 private:
  QMap<QString, qint64> nextProbeAt;  // ms since the epoch
  QMap<QString, int> failureCount;
};
