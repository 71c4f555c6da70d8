/*
 * Bounds the waits of a connect attempt by one shared budget and builds the errors the attempt
 * reports. A wait takes what is left of the budget, races the task against a timer for that long,
 * and passes on the task's result, its error or the timeout. A deadline starts counting when
 * constructed, so it must be made at the start of the attempt.
 */
#include "mobile/mobile_connection_deadline.h"

#include <algorithm>

// The base class is built before stage, so the text reads stageName before the move empties it.
MobileConnectionTimeoutException::MobileConnectionTimeoutException(QString stageName)
    : std::runtime_error((QStringLiteral("MobileConnectionTimeoutException(stage: ") + stageName +
                          QStringLiteral(", timeout: ") + QString::number(kTimeoutMs) + QStringLiteral("ms)"))
                             .toStdString()),
      stage(std::move(stageName)) {}

SocketException SocketException::fromSocketError(std::optional<QAbstractSocket::SocketError> code,
                                                 const QString &qtText) {
  if (!code) {
    return SocketException(QStringLiteral("SocketException: Socket has been closed"));
  }
  switch (*code) {
    case QAbstractSocket::RemoteHostClosedError:
      return SocketException(QStringLiteral("SocketException: Connection reset by peer"));
    case QAbstractSocket::SocketTimeoutError:
      return SocketException(QStringLiteral("SocketException: Connection timed out"));
    default:
      return SocketException(QStringLiteral("SocketException: ") + qtText);
  }
}

qint64 MobileConnectionDeadline::remainingMs() const {
  // Started at 1000 with a budget of 30000, this gives 18000 at 13000 and 0 from 31000 on.
  return std::max<qint64>(0, timeoutMs() - (core::clock().nowMs() - _startMs));
}

namespace {

QCoro::Task<> settleInto(QCoro::Task<bool> task, core::Completion done, std::shared_ptr<bool> out) {
  try {
    *out = co_await std::move(task);
    done.complete();
  } catch (...) {
    done.fail(std::current_exception());
  }
}

QCoro::Task<bool> pauseFor(qint64 ms) {
  co_await core::clock().delay(ms);
  co_return true;
}

}  // namespace

// Timer and task settle the same completion, so a timeout and the task's own error both leave
// through the catch, which cancels the timer first.
QCoro::Task<bool> raceWithLimit(QCoro::Task<bool> task, qint64 limitMs, std::exception_ptr onTimeout) {
  core::Completion done;
  auto result = std::make_shared<bool>(false);
  const core::TimerId timer =
      core::clock().callAfter(limitMs, nullptr, [done, onTimeout]() mutable { done.fail(onTimeout); });
  // Runs on its own: a task that loses the race finishes unobserved.
  settleInto(std::move(task), done, result);
  try {
    co_await done;
  } catch (...) {
    core::clock().cancel(timer);
    throw;
  }
  core::clock().cancel(timer);
  co_return *result;
}

QCoro::Task<bool> MobileConnectionDeadline::waitFor(QCoro::Task<bool> task, QString stage) const {
  const qint64 left = remainingMs();
  if (left <= 0) {
    throw MobileConnectionTimeoutException(stage);
  }
  co_return co_await raceWithLimit(std::move(task), left,
                                   std::make_exception_ptr(MobileConnectionTimeoutException(stage)));
}

QCoro::Task<> MobileConnectionDeadline::delay(qint64 ms, QString stage) const {
  // Asking for 5000 ms with 2000 left throws after 2000.
  co_await waitFor(pauseFor(ms), std::move(stage));
}
