#pragma once

#include "core/completion.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Serialises the dashboard's connect transactions and background list refreshes: at
// most one background refresh runs, later requests wait for it, and its failure goes
// to the caller's error callback only, never to the waiters.
class ConnectionOperationCoordinator {
 public:
  using Refresh = std::function<QCoro::Task<>()>;
  using OnError = std::function<void(const QString &error, const QString &stack)>;
  using Operation = std::function<QCoro::Task<bool>()>;
  using OnBusy = std::function<void(const QString &keyInFlight)>;

  // One connect transaction at a time: starts the operation when none runs; a
  // caller for the key in flight joins it; a caller for another key is refused
  // (onBusy with the key in flight, result false). After a true result the refresh,
  // when given, runs as the background refresh.
  QCoro::Task<bool> run(Operation operation, QString key, OnError onError, OnError onRefreshError,
                        OnBusy onBusy, Refresh refresh = {});

  // The running background refresh, or a new one; the task never fails.
  QCoro::Task<> scheduleBackgroundRefresh(Refresh refresh, OnError onError);
  bool backgroundRefreshRunning() const { return backgroundRefresh.has_value(); }

  // A connect transaction is under way.
  bool hasTransactionInFlight() const { return transaction.has_value(); }
  std::optional<QString> inFlightKey;

  // Calls onError; an exception it throws is swallowed.
  static void _notifyError(const OnError &onError, const QString &error, const QString &stack);

  std::optional<core::Completion> backgroundRefresh;
  std::optional<core::Completion> transaction;

 private:
  std::shared_ptr<bool> _transactionResult;  // shared by every caller that joins
  QCoro::Task<> _execute(core::Completion done, std::shared_ptr<bool> result, Operation operation,
                         OnError onError, OnError onRefreshError, Refresh refresh);
  QCoro::Task<> _executeBackgroundRefresh(core::Completion done, Refresh refresh, OnError onError);
};
