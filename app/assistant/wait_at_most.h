#pragma once

#include "core/clock.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// The caller stopped waiting for a task that took longer than it allowed.
class WaitTimedOut : public std::runtime_error {
 public:
  WaitTimedOut() : std::runtime_error("TimeoutException after the waiting limit") {}
};

namespace assistant_wait {

template <class T>
struct Race {
  std::optional<T> value;
  std::exception_ptr error;
  bool settled = false;
  std::coroutine_handle<> waiter;
  void settle() {
    if (settled) {
      return;
    }
    settled = true;
    if (waiter) {
      std::exchange(waiter, {}).resume();
    }
  }
};

template <class T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<Race<T>> race) {
  try {
    T value = co_await std::move(task);
    if (!race->settled) {
      race->value = std::move(value);
    }
  } catch (...) {
    if (!race->settled) {
      race->error = std::current_exception();
    }
  }
  race->settle();
}

template <class T>
struct RaceAwaiter {
  std::shared_ptr<Race<T>> race;
  bool await_ready() const noexcept { return race->settled; }
  void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
  void await_resume() const noexcept {}
};

}  // namespace assistant_wait

// The task's result, or WaitTimedOut once limitMs have passed on the clock seam (the
// task itself runs on to its end, its result then dropped).
template <class T>
QCoro::Task<T> waitAtMost(QCoro::Task<T> task, qint64 limitMs) {
  auto race = std::make_shared<assistant_wait::Race<T>>();
  auto running = assistant_wait::runInto(std::move(task), race);
  const core::TimerId timer = core::clock().callAfter(limitMs, nullptr, [race] {
    if (!race->settled) {
      race->error = std::make_exception_ptr(WaitTimedOut());
      race->settle();
    }
  });
  co_await assistant_wait::RaceAwaiter<T>{race};
  core::clock().cancel(timer);
  if (race->error) {
    std::rethrow_exception(race->error);
  }
  co_return std::move(*race->value);
}
