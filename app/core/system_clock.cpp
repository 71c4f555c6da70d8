/*
 * Runs delayed calls on single-shot Qt timers and keeps a mutex-guarded table from id to timer for
 * cancel. An entry leaves the table when its timer fires, is cancelled or loses its context; the
 * timer itself goes through deleteLater.
 */
#include "core/system_clock.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <limits>

namespace core {

qint64 SystemClock::nowMs() const {
  return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::nowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TimerId SystemClock::callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) {
  QThread *thread = context ? context->thread() : QThread::currentThread();
  auto *timer = new QTimer;
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  timer->moveToThread(thread);

  TimerId id;
  {
    QMutexLocker lock(&_mutex);
    id = ++_next;
    _timers.emplace(id, timer);
  }

  QObject *receiver = context ? context : timer;
  QObject::connect(timer, &QTimer::timeout, receiver, [this, id, timer, fn = std::move(fn)] {
    // Forgotten before the call, so cancelling this id from inside fn does nothing. Deletion is
    // deferred, which keeps the timer and this closure alive while fn runs.
    forget(id);
    timer->deleteLater();
    fn();
  });
  if (context) {
    // The call dies with its context; the timer lives on the context's thread.
    QObject::connect(context, &QObject::destroyed, timer, [this, id, timer] {
      forget(id);
      timer->deleteLater();
    });
  }

  // QTimer takes an int: a delay of -5 becomes 0, and one above 2147483647 ms is cut to that.
  const int ms = static_cast<int>(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max()));
  const auto type = thread == QThread::currentThread() ? Qt::DirectConnection : Qt::QueuedConnection;
  // A QTimer must be started and stopped on its own thread, so a call from elsewhere is queued
  // there.
  QMetaObject::invokeMethod(
      timer, [timer, ms] { timer->start(ms); }, type);
  return id;
}

void SystemClock::cancel(TimerId id) {
  QPointer<QTimer> timer;
  {
    QMutexLocker lock(&_mutex);
    auto it = _timers.find(id);
    if (it == _timers.end()) {
      return;
    }
    timer = it->second;
    _timers.erase(it);
  }
  if (!timer) {
    return;
  }
  QTimer *t = timer.data();
  const auto type = t->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::QueuedConnection;
  QMetaObject::invokeMethod(
      t,
      [t] {
        t->stop();
        t->deleteLater();
      },
      type);
}

void SystemClock::forget(TimerId id) {
  QMutexLocker lock(&_mutex);
  _timers.erase(id);
}

}  // namespace core
