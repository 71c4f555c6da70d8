#include "core/manual_clock.h"

#include "core/clock_lifetime.h"

#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace core {

namespace {
// Ids are unique across every manual clock of the process: a timer that outlived its
// clock and cancels its id in a new clock at the same address cancels nothing of it.
std::atomic<TimerId> nextManualTimerId{0};
}  // namespace

ManualClock::ManualClock(qint64 startMs) : _now(startMs) {
  noteClockCreated(this);
}

ManualClock::~ManualClock() {
  noteClockDestroyed(this);
}

qint64 ManualClock::nowMs() const {
  QMutexLocker lock(&_mutex);
  return _now;
}

TimerId ManualClock::callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) {
  QMutexLocker lock(&_mutex);
  const TimerId id = ++nextManualTimerId;
  const qint64 due = _now + std::max<qint64>(delayMs, 0);
  if (context) {
    // The context may be deleted on its own thread at any moment, so a call that fires on
    // another thread never looks at it there: the context's thread, recorded now, gets the
    // call through a relay of ours and checks the context itself.
    fn = [thread = QPointer<QThread>(context->thread()), guard = QPointer<QObject>(context),
          call = std::move(fn)] {
      QThread *target = thread.data();
      if (!target || guard.isNull()) {
        return;  // the context went away: the call is dropped
      }
      if (target == QThread::currentThread()) {
        call();
        return;
      }
      auto *relay = new QObject;
      relay->moveToThread(target);
      QMetaObject::invokeMethod(
          relay,
          [relay, guard, call] {
            relay->deleteLater();
            if (!guard.isNull()) {
              call();
            }
          },
          Qt::QueuedConnection);
    };
  }
  _queue.emplace(Key{due, id}, Entry{context, false, std::move(fn)});
  _dueById.emplace(id, due);
  return id;
}

void ManualClock::cancel(TimerId id) {
  QMutexLocker lock(&_mutex);
  auto it = _dueById.find(id);
  if (it == _dueById.end()) {
    return;
  }
  _queue.erase(Key{it->second, id});
  _dueById.erase(it);
}

void ManualClock::advance(qint64 ms) {
  qint64 target;
  {
    QMutexLocker lock(&_mutex);
    target = _now + std::max<qint64>(ms, 0);
  }
  for (;;) {
    Entry entry;
    {
      QMutexLocker lock(&_mutex);
      auto it = _queue.begin();
      if (it == _queue.end() || it->first.first > target) {
        break;
      }
      _now = it->first.first;
      entry = std::move(it->second);
      _dueById.erase(it->first.second);
      _queue.erase(it);
    }
    if (entry.hasContext) {
      QObject *ctx = entry.context.data();
      if (!ctx) {
        continue;  // the context went away: the call is dropped
      }
      if (ctx->thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(ctx, std::move(entry.fn), Qt::QueuedConnection);
        continue;
      }
    }
    entry.fn();
  }
  QMutexLocker lock(&_mutex);
  _now = target;
}

int ManualClock::pendingCount() const {
  QMutexLocker lock(&_mutex);
  return static_cast<int>(_queue.size());
}

qint64 ManualClock::nextDueMs() const {
  QMutexLocker lock(&_mutex);
  return _queue.empty() ? -1 : _queue.begin()->first.first;
}

}  // namespace core
