#pragma once

#include "core/clock.h"
#include "visual_check/shared_outcome.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

// Runs action once every operation chained on tail before it has ended: operations run
// one at a time, in call order, and a failed one does not hold up the next. waited hears
// how long this one waited; ended runs when it is done, before the next may start. The
// action's error reaches this caller only.
template <class T>
QCoro::Task<T> runChained(SharedOutcome<Completed> &tail, std::function<void(qint64 waitedMs)> waited,
                          std::function<QCoro::Task<T>()> action, std::function<void()> ended = {}) {
  // The tail is taken and replaced in the call itself, before anything is awaited.
  const SharedOutcome<Completed> gate = tail;
  SharedOutcome<Completed> mine;
  tail = mine;
  const qint64 queuedAt = core::clock().nowMs();
  co_await gate;
  if (waited)
    waited(core::clock().nowMs() - queuedAt);
  std::optional<T> result;
  std::exception_ptr error;
  try {
    result.emplace(co_await action());
  } catch (...) {
    error = std::current_exception();
  }
  if (ended)
    ended();
  mine.set({});
  if (error)
    std::rethrow_exception(error);
  co_return std::move(*result);
}
