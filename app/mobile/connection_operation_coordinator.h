#pragma once

#include "core/completion.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <optional>

// Serialises the dashboard's connect transactions and background list refreshes: at
// most one background refresh runs, later requests wait for it, and its failure goes
// to the caller's error callback only, never to the waiters.
class ConnectionOperationCoordinator {
 public:
  using Refresh = std::function<QCoro::Task<>()>;
  using OnError = std::function<void(const QString &error, const QString &stack)>;

  // The running background refresh, or a new one; the task never fails.
  QCoro::Task<> scheduleBackgroundRefresh(Refresh refresh, OnError onError);
  bool backgroundRefreshRunning() const { return backgroundRefresh.has_value(); }

  // A connect transaction is under way (none are run by this build yet).
  bool hasTransactionInFlight() const { return transaction.has_value(); }

  // Calls onError; an exception it throws is swallowed.
  static void _notifyError(const OnError &onError, const QString &error, const QString &stack);

  std::optional<core::Completion> backgroundRefresh;
  std::optional<core::Completion> transaction;

 private:
  QCoro::Task<> _executeBackgroundRefresh(core::Completion done, Refresh refresh, OnError onError);
};
