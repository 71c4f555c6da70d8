/*
 * Runs one connect transaction and one background refresh at a time, each as a detached coroutine
 * whose end is announced through a core::Completion. The first caller stores that completion in a
 * member; later callers copy it and wait on the same one. The detached coroutines use the members
 * after their awaits, so the coordinator has to outlive them.
 */
#include "mobile/connection_operation_coordinator.h"

#include <exception>
#include <stdexcept>

QCoro::Task<bool> ConnectionOperationCoordinator::run(Operation operation, QString key, OnError onError,
                                                      OnError onRefreshError, OnBusy onBusy,
                                                      Refresh refresh) {
  if (transaction) {
    if (inFlightKey && *inFlightKey == key) {
      // Copies are taken because _execute resets transaction, and a later run may replace
      // _transactionResult, before this caller reads them.
      const core::Completion running = *transaction;
      const std::shared_ptr<bool> result = _transactionResult;
      co_await running;
      co_return *result;
    }
    if (onBusy) {
      onBusy(inFlightKey.value_or(QString()));
    }
    co_return false;
  }
  core::Completion done;
  auto result = std::make_shared<bool>(false);
  // The members are set before _execute is called: its body starts at once, and an operation that
  // ends without suspending would otherwise find nothing to clear.
  transaction = done;
  inFlightKey = key;
  _transactionResult = result;
  // Runs on its own: a caller that stops waiting does not end the transaction.
  _execute(done, result, std::move(operation), std::move(onError), std::move(onRefreshError),
           std::move(refresh));
  co_await done;
  co_return *result;
}

QCoro::Task<> ConnectionOperationCoordinator::_execute(core::Completion done, std::shared_ptr<bool> result,
                                                       Operation operation, OnError onError,
                                                       OnError onRefreshError, Refresh refresh) {
  bool ok = false;
  try {
    ok = co_await operation();
  } catch (const std::exception &e) {
    _notifyError(onError, QString::fromUtf8(e.what()), QString());
  } catch (...) {
    _notifyError(onError, QStringLiteral("unknown error"), QString());
  }
  // Cleared before done completes, so that a caller woken by it can start the next transaction.
  // The sameAs test leaves a transaction that is not this one alone.
  if (transaction && transaction->sameAs(done)) {
    transaction.reset();
    inFlightKey.reset();
  }
  if (ok && refresh) {
    scheduleBackgroundRefresh(std::move(refresh), std::move(onRefreshError));
  }
  *result = ok;
  // Last, because the waiters read the result as soon as they wake.
  done.complete();
}

QCoro::Task<> ConnectionOperationCoordinator::scheduleBackgroundRefresh(Refresh refresh, OnError onError) {
  if (backgroundRefresh) {
    // A joining request only waits: its own refresh and onError are not called.
    const core::Completion running = *backgroundRefresh;
    co_await running;
    co_return;
  }
  core::Completion done;
  backgroundRefresh = done;
  // Runs on its own; dropping the task does not stop it.
  _executeBackgroundRefresh(done, std::move(refresh), std::move(onError));
  co_await done;
}

QCoro::Task<> ConnectionOperationCoordinator::_executeBackgroundRefresh(core::Completion done,
                                                                        Refresh refresh, OnError onError) {
  try {
    co_await refresh();
  } catch (const std::exception &e) {
    _notifyError(onError, QString::fromUtf8(e.what()), QString());
  } catch (...) {
    _notifyError(onError, QStringLiteral("unknown error"), QString());
  }
  if (backgroundRefresh && backgroundRefresh->sameAs(done)) {
    backgroundRefresh.reset();
  }
  done.complete();
}

void ConnectionOperationCoordinator::_notifyError(const OnError &onError, const QString &error,
                                                  const QString &stack) {
  if (!onError) {
    return;
  }
  try {
    onError(error, stack);
  } catch (...) {
    // The callback only reports; its own failure must not end the refresh.
  }
}
