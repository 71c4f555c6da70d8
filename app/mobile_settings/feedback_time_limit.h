#pragma once

#include "core/clock.h"
#include "core/completion.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// A step of an issue report that did not answer within its time.
class FeedbackTimeoutError : public std::runtime_error {
 public:
  FeedbackTimeoutError(const QString &step, qint64 limitMs)
      : std::runtime_error((QStringLiteral("TimeoutException after ") + QString::number(limitMs) +
                            QStringLiteral(" ms: ") + step)
                               .toStdString()) {}
};

namespace feedback_time_limit {

template <class T>
QCoro::Task<> settleInto(QCoro::Task<T> task, core::Completion done, std::shared_ptr<std::optional<T>> out) {
  try {
    T value = co_await std::move(task);
    out->emplace(std::move(value));
    done.complete();
  } catch (...) {
    done.fail(std::current_exception());
  }
}

// The task's result, or FeedbackTimeoutError(step) when limitMs on core::clock() comes
// first (the task then runs on, its result unused).
template <class T>
QCoro::Task<T> within(QCoro::Task<T> task, qint64 limitMs, QString step) {
  core::Completion done;
  auto result = std::make_shared<std::optional<T>>();
  const core::TimerId timer = core::clock().callAfter(limitMs, nullptr, [done, step, limitMs]() mutable {
    done.fail(std::make_exception_ptr(FeedbackTimeoutError(step, limitMs)));
  });
  settleInto<T>(std::move(task), done, result);
  try {
    co_await done;
  } catch (...) {
    core::clock().cancel(timer);
    throw;
  }
  core::clock().cancel(timer);
  co_return std::move(**result);
}

}  // namespace feedback_time_limit
