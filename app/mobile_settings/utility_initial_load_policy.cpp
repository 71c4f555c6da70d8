#include "mobile_settings/utility_initial_load_policy.h"

#include "core/clock.h"

UtilityInitialLoadPolicy::RunningRead UtilityInitialLoadPolicy::start(QCoro::Task<bool> read) {
  RunningRead running;
  [](RunningRead out, QCoro::Task<bool> task) -> QCoro::Task<> {
    try {
      *out.result = co_await std::move(task);
      out.done.complete();
    } catch (...) {
      out.done.fail(std::current_exception());
    }
  }(running, std::move(read));
  return running;
}

QCoro::Task<UtilityInitialLoadState> UtilityInitialLoadPolicy::waitForForeground(RunningRead retrieve) {
  if (!retrieve.done.isDone()) {
    core::Completion first;
    const core::TimerId limit =
        core::clock().callAfter(kForegroundWaitMs, nullptr, [first]() mutable { first.complete(); });
    [](RunningRead read, core::Completion wake) -> QCoro::Task<> {
      try {
        co_await read.done;
      } catch (...) {
      }
      wake.complete();
    }(retrieve, first);
    co_await first;
    core::clock().cancel(limit);
  }
  if (!retrieve.done.isDone()) {
    co_return UtilityInitialLoadState::continuingInBackground;
  }
  co_await retrieve.done;  // passes the read's error on
  co_return *retrieve.result ? UtilityInitialLoadState::succeeded : UtilityInitialLoadState::failed;
}
