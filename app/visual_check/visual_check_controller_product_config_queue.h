#pragma once

// The product-configuration operation chain (a template, so in a header of its own for
// the files that run operations on it).
#include "visual_check/operation_chain.h"
#include "visual_check/visual_check_controller.h"

template <class T>
QCoro::Task<T> VisualCheckController::_runProductConfigOperation(QString label,
                                                                 std::function<QCoro::Task<T>()> action) {
  std::function<void(qint64)> waited = [this, label](qint64 ms) {
    if (ms > 50)
      _debug(QStringLiteral("[ProductConfigQueue] ") + label + QStringLiteral(" waited ") +
             QString::number(ms) + QStringLiteral("ms"));
  };
  auto running = runChained<T>(_productConfigOpQueue, std::move(waited), std::move(action));
  co_return co_await std::move(running);
}
