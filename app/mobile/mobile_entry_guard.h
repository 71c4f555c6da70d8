#pragma once

#include <qcoro/qcorotask.h>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Runs a named entry action (opening the assistant, leaving compatibility mode from
// the label list, ...) at most once at a time and under a time-out; busy, timed out
// and failed show a toast. Never throws. Process-wide, main thread only.
class MobileEntryGuard {
 public:
  using Action = std::function<QCoro::Task<>()>;
  static constexpr qint64 kDefaultTimeoutMs = 25000;

  // The time-out does not stop the action: it releases the key and reports.
  static QCoro::Task<> run(QString key, Action action, qint64 timeoutMs = kDefaultTimeoutMs);

  static void _report(const QString &key, const QString &message, const QString &detail,
                      const std::optional<QString> &stackTrace = std::nullopt);

  static QSet<QString> _running;
};
