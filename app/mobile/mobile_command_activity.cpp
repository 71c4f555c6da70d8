/*
 * Keeps work on the printer command channel in order through completions that stand for running
 * work. The activity coordinator holds one slot each for critical, running ancillary and pending
 * ancillary work, and a generation number turns away ancillary work scheduled for a time before
 * the latest foreground request. The query coordinator chains queries by their tail completion and
 * shares one run among equal retrieves. Both offer a bounded wait through withinLimit, which stops
 * waiting at the limit but leaves the work running.
 */
#include "mobile/mobile_command_activity.h"

#include <stdexcept>

namespace {

class ForegroundWaitTimeout : public std::runtime_error {
 public:
  ForegroundWaitTimeout() : std::runtime_error("TimeoutException: command channel not drained") {}
};

// Completes `into` when both have ended, errors ignored.
QCoro::Task<> completeAfterBoth(std::optional<core::Completion> first, core::Completion second,
                                core::Completion into) {
  if (first) {
    try {
      co_await *first;
    } catch (...) {
    }
  }
  try {
    co_await second;
  } catch (...) {
  }
  into.complete();
}

QCoro::Task<bool> drainedFlag(MobileCommandActivityCoordinator *coordinator) {
  co_await coordinator->_drainRunningOperations();
  co_return true;
}

QCoro::Task<bool> idleFlag(MobilePrinterQueryCoordinator *coordinator) {
  co_await coordinator->_waitForIdle();
  co_return true;
}

// The flag of the task, or false when the limit came first; other errors pass on.
QCoro::Task<bool> withinLimit(QCoro::Task<bool> task, qint64 limitMs) {
  // Completed by whichever comes first, the task or the timer. With a limit of 500 ms and a task
  // that needs 800, the wait ends at 500 with result still empty, so value_or gives false; the
  // task later writes into shared storage that outlives this frame.
  core::Completion done;
  auto result = std::make_shared<std::optional<bool>>();
  auto error = std::make_shared<std::exception_ptr>();
  const core::TimerId timer =
      core::clock().callAfter(limitMs, nullptr, [done]() mutable { done.complete(); });
  [](QCoro::Task<bool> t, core::Completion d, std::shared_ptr<std::optional<bool>> out,
     std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<> {
    try {
      *out = co_await std::move(t);
    } catch (...) {
      *err = std::current_exception();
    }
    d.complete();
  }(std::move(task), done, result, error);
  co_await done;
  core::clock().cancel(timer);
  if (*error) {
    std::rethrow_exception(*error);
  }
  co_return result->value_or(false);
}

}  // namespace

// The pending timer's callback holds a raw this, so it must be cancelled before the object goes.
MobileCommandActivityCoordinator::~MobileCommandActivityCoordinator() {
  _cancelPendingAncillary();
}

void MobileCommandActivityCoordinator::prioritizeForeground() {
  ++generation;
  _cancelPendingAncillary();
}

void MobileCommandActivityCoordinator::_cancelPendingAncillary() {
  if (!pendingAncillary) {
    return;
  }
  // The slot is emptied before the job completes, so code resumed by the completion can schedule a
  // new job without losing it.
  const std::shared_ptr<_PendingAncillary> job = std::move(pendingAncillary);
  pendingAncillary.reset();
  core::clock().cancel(job->timer);
  job->complete();
}

core::Completion MobileCommandActivityCoordinator::scheduleAncillary(qint64 g, qint64 delayMs, Work work) {
  if (g != generation) {
    return core::Completion::completed();
  }
  if (runningAncillary) {
    return *runningAncillary;
  }
  _cancelPendingAncillary();
  auto job = std::make_shared<_PendingAncillary>();
  pendingAncillary = job;
  job->timer = core::clock().callAfter(delayMs, nullptr, [this, job, g, work = std::move(work)]() mutable {
    _startAncillary(job, g, std::move(work));
  });
  return job->completer;
}

void MobileCommandActivityCoordinator::_startAncillary(std::shared_ptr<_PendingAncillary> job, qint64 g,
                                                       Work work) {
  // Compares identity, not just presence: a job that was replaced must not start in place of the
  // newer one.
  if (pendingAncillary != job) {
    return;
  }
  pendingAncillary.reset();
  if (generation != g) {
    job->complete();
    return;
  }
  // A second completion beside the job's own: those who join a running job wait on this one, which
  // ends normally even when the work throws, while the error goes to the job's own waiters.
  core::Completion tracked;
  runningAncillary = tracked;
  [](MobileCommandActivityCoordinator *self, std::shared_ptr<_PendingAncillary> job, core::Completion tracked,
     Work work) -> QCoro::Task<> {
    try {
      co_await work();
    } catch (...) {
      job->completeError(std::current_exception());
    }
    if (self->runningAncillary && self->runningAncillary->sameAs(tracked)) {
      self->runningAncillary.reset();
    }
    tracked.complete();
    job->complete();
  }(this, job, tracked, std::move(work));
}

// Chains critical operations in one slot. With A running, registering B sets critical to a
// completion that waits for both; when B ends first, the slot stays taken until A ends too. The
// returned completion must be completed even on error, or the slot would never clear.
core::Completion MobileCommandActivityCoordinator::_registerCritical() {
  core::Completion done;
  core::Completion combined;
  const std::optional<core::Completion> previous = critical;
  critical = combined;
  [](MobileCommandActivityCoordinator *self, std::optional<core::Completion> previous, core::Completion done,
     core::Completion combined) -> QCoro::Task<> {
    co_await completeAfterBoth(previous, done, combined);
    // Only the newest registration may clear the slot; an older one that ends must leave its
    // successor in place.
    if (self->critical && self->critical->sameAs(combined)) {
      self->critical.reset();
    }
  }(this, previous, done, combined);
  return done;
}

QCoro::Task<bool> MobileCommandActivityCoordinator::prepareForeground(qint64 timeoutMs) {
  // Comes first so that the job now pending cannot start while the drain waits.
  prioritizeForeground();
  co_return co_await withinLimit(drainedFlag(this), timeoutMs);
}

QCoro::Task<> MobileCommandActivityCoordinator::_drainRunningOperations() {
  while (critical || runningAncillary) {
    const std::optional<core::Completion> c = critical;
    const std::optional<core::Completion> r = runningAncillary;
    co_await completeAfterBoth(c, r.value_or(core::Completion::completed()), core::Completion());
    // An unchanged pair has just been awaited, so it counts as ended even if its slot is not
    // cleared yet; looping on it could spin without end. A changed one is newer work and is
    // awaited in turn.
    const bool sameCritical = (!c && !critical) || (c && critical && c->sameAs(*critical));
    const bool sameRunning =
        (!r && !runningAncillary) || (r && runningAncillary && r->sameAs(*runningAncillary));
    if (sameCritical && sameRunning) {
      co_return;
    }
  }
}

// --- queries ------------------------------------------------------------------

MobilePrinterQueryCoordinator &MobilePrinterQueryCoordinator::instance() {
  static MobilePrinterQueryCoordinator coordinator;
  return coordinator;
}

QCoro::Task<bool> MobilePrinterQueryCoordinator::runSerialized(Query task) {
  ++inFlight;
  core::Completion mine;
  auto result = std::make_shared<bool>(false);
  // Tail is read and replaced with no suspension between, which fixes the order: for calls A, B
  // and C, B waits for A's next and C for B's.
  const core::Completion previous = tail;
  core::Completion next;
  tail = next;
  [](MobilePrinterQueryCoordinator *self, core::Completion previous, core::Completion next,
     core::Completion mine, std::shared_ptr<bool> result, Query task) -> QCoro::Task<> {
    try {
      co_await previous;
    } catch (...) {
    }
    try {
      *result = co_await task();
      mine.complete();
    } catch (...) {
      // Only this query's caller gets the error; next completes all the same, so the queue goes
      // on.
      mine.fail(std::current_exception());
    }
    --self->inFlight;
    next.complete();
  }(this, previous, next, mine, result, std::move(task));
  co_await mine;
  co_return *result;
}

QCoro::Task<bool> MobilePrinterQueryCoordinator::runCoalesced(Query task, const QString &targetKey) {
  const QString key = targetKey + QStringLiteral("::full-retrieve");
  const auto existing = coalesced.constFind(key);
  if (existing != coalesced.constEnd()) {
    // Copied before the wait, since the map can change while suspended and invalidate the
    // iterator.
    const Coalesced shared = *existing;
    co_await shared.done;
    co_return *shared.result;
  }
  Coalesced entry{core::Completion(), std::make_shared<bool>(false)};
  coalesced.insert(key, entry);
  [](MobilePrinterQueryCoordinator *self, QString key, Coalesced entry, Query task) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      *entry.result = co_await self->runSerialized(std::move(task));
    } catch (...) {
      failure = std::current_exception();
    }
    // Forgotten before the waiters resume: one that asks again at once gets a new run,
    // not the result of the one that just ended.
    const auto it = self->coalesced.constFind(key);
    if (it != self->coalesced.constEnd() && it->done.sameAs(entry.done)) {
      self->coalesced.remove(key);
    }
    if (failure) {
      entry.done.fail(failure);
    } else {
      entry.done.complete();
    }
  }(this, key, entry, std::move(task));
  co_await entry.done;
  co_return *entry.result;
}

QCoro::Task<bool> MobilePrinterQueryCoordinator::waitForIdle(qint64 timeoutMs) {
  co_return co_await withinLimit(idleFlag(this), timeoutMs);
}

QCoro::Task<> MobilePrinterQueryCoordinator::_waitForIdle() {
  while (inFlight > 0) {
    const core::Completion current = tail;
    try {
      co_await current;
    } catch (...) {
    }
    if (tail.sameAs(current)) {
      co_return;
    }
  }
}
