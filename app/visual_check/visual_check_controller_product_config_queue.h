#pragma once

// The product-configuration operation chain (a template, so in a header of its own for
// the files that run operations on it).
#include "core/clock.h"
#include "visual_check/visual_check_controller.h"

template <class T>
QCoro::Task<T> VisualCheckController::_runProductConfigOperation(QString label,
                                                                 std::function<QCoro::Task<T>()> action) {
  // The tail is taken and replaced in the call itself, so operations run in call order;
  // a failed one does not hold up the next.
  const SharedOutcome<Completed> gate = _productConfigOpQueue;
  SharedOutcome<Completed> mine;
  _productConfigOpQueue = mine;
  const qint64 queuedAt = core::clock().nowMs();
  co_await gate;
  const qint64 waited = core::clock().nowMs() - queuedAt;
  if (waited > 50)
    _debug(QStringLiteral("[ProductConfigQueue] ") + label + QStringLiteral(" waited ") +
           QString::number(waited) + QStringLiteral("ms"));
  std::optional<T> result;
  std::exception_ptr error;
  try {
    result.emplace(co_await action());
  } catch (...) {
    error = std::current_exception();
  }
  mine.set({});
  if (error)
    std::rethrow_exception(error);
  co_return std::move(*result);
}
