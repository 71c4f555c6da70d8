#include "mobile/connection_operation_coordinator.h"

#include <exception>
#include <stdexcept>

QCoro::Task<> ConnectionOperationCoordinator::scheduleBackgroundRefresh(Refresh refresh, OnError onError) {
  if (backgroundRefresh) {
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
