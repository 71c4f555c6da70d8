#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

// Runs a clicked action that starts asynchronous work under a fixed name: while the
// same name runs (at most 25 s) a second click only shows the busy toast. A run that
// times out or fails says so in an error toast.
namespace MobileEntryGuard {
inline constexpr qint64 kDefaultTimeoutMs = 25000;
using Action = std::function<QCoro::Task<>()>;
QCoro::Task<> run(QString id, Action action, qint64 timeoutMs = kDefaultTimeoutMs);
bool isRunning(const QString &id);
}  // namespace MobileEntryGuard
