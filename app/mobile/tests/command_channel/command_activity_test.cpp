// The arbitration of the phone's printer command channel, on the test clock.
#include "mobile/mobile_command_activity.h"

#include "core/manual_clock.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives the two coordinators of the command channel by hand: time moves through the manual clock,
// and work ends when a test completes its gate. Scheduled work counts its start before it waits at
// the gate, so the counter tells a job that never began from one still out. One fixture covers
// ancillary, foreground and critical work, the other queued and coalesced queries. Completing a
// gate resumes its waiters within that call, so the tests check the results right after it.
QCoro::Task<> gated(core::Completion gate, int *runs) {
  ++*runs;
  co_await gate;
}

QCoro::Task<bool> gatedFlag(core::Completion gate, bool value) {
  co_await gate;
  co_return value;
}

// Throws after the wait, so the failure comes out of a resumed coroutine and not out of the call
// that starts it.
QCoro::Task<bool> throwsAfter(core::Completion gate) {
  co_await gate;
  throw std::runtime_error("query failed");
}

class CommandActivity : public ::testing::Test {
 protected:
  core::ManualClock clock;
  // Declared between the clock it refers to and the coordinator, so the test clock is in place for
  // the coordinator's whole life.
  core::ScopedClock scoped{clock};
  MobileCommandActivityCoordinator activity;
  int runs = 0;
  core::Completion gate;
  MobileCommandActivityCoordinator::Work work() {
    return [this]() { return gated(gate, &runs); };
  }
  // Releases work still suspended at the gate while the counter and the coordinator exist; members
  // are destroyed after this body.
  ~CommandActivity() override { gate.complete(); }
};

TEST_F(CommandActivity, AncillaryWorkOfAnOldGenerationIsDroppedAtOnce) {
  // Moves the generation on from 0, so the job scheduled under 0 below is stale. Its completion is
  // already done, and a caller awaiting it would not hang.
  activity.prioritizeForeground();
  const core::Completion job = activity.scheduleAncillary(0, 100, work());
  EXPECT_TRUE(job.isDone());
  clock.advance(1000);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(activity.hasActivity());
}

TEST_F(CommandActivity, ASecondScheduleInTheDelayReplacesTheFirst) {
  const core::Completion first = activity.scheduleAncillary(0, 100, work());
  clock.advance(50);
  // The delay starts over: scheduled at 50, the second job is due at 150, so nothing runs at 149.
  // The replaced job's completion ends normally, which lets its awaiters go on without an error.
  const core::Completion second = activity.scheduleAncillary(0, 100, work());
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(first.isFailed());
  clock.advance(99);
  EXPECT_EQ(runs, 0);
  clock.advance(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(second.isDone());
  // Scheduled while it runs: the running job's completion, nothing new.
  const core::Completion third = activity.scheduleAncillary(0, 10, work());
  EXPECT_TRUE(third.sameAs(*activity.runningAncillary));
  gate.complete();
  EXPECT_TRUE(second.isDone());
  clock.advance(1000);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(activity.hasActivity());
}

TEST_F(CommandActivity, ForegroundDropsPendingWorkButWaitsForRunningWork) {
  // In the delay: never runs, completes normally.
  const core::Completion pending = activity.scheduleAncillary(0, 100, work());
  RunningTask<bool> first(activity.prepareForeground(3000));
  ASSERT_TRUE(first.done());
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(pending.isDone());
  clock.advance(200);
  EXPECT_EQ(runs, 0);

  // During the run: the job goes on and the foreground waits for it, within its limit.
  activity.scheduleAncillary(activity.generation, 100, work());
  clock.advance(100);
  ASSERT_EQ(runs, 1);
  RunningTask<bool> waiting(activity.prepareForeground(3000));
  EXPECT_FALSE(waiting.done());
  gate.complete();
  ASSERT_TRUE(waiting.done());
  EXPECT_TRUE(waiting.take());

  // The fixture's gate is complete by now and would let a job end at once, so this job gets a gate
  // of its own.
  core::Completion never;
  // Passes the current generation, because a number from before the foreground calls could be
  // stale and the job would be dropped.
  activity.scheduleAncillary(activity.generation, 0, [&]() { return gated(never, &runs); });
  clock.advance(0);
  RunningTask<bool> late(activity.prepareForeground(3000));
  clock.advance(2999);
  EXPECT_FALSE(late.done());
  clock.advance(1);
  ASSERT_TRUE(late.done());
  // False tells the caller that the limit of 3000 passed with the job still running; the job
  // itself is not ended by it.
  EXPECT_FALSE(late.take());
  never.complete();
}

TEST_F(CommandActivity, AFailingCriticalOperationStillClearsAndItsCallerSeesTheError) {
  core::Completion one;
  core::Completion two;
  // Two operations overlap here. The critical marker belongs to both, so the end of one, failed or
  // not, must leave it set until the other has ended too.
  RunningTask<bool> failing(activity.trackCritical(throwsAfter(one)));
  RunningTask<bool> fine(activity.trackCritical(gatedFlag(two, true)));
  EXPECT_TRUE(activity.critical.has_value());
  one.complete();
  ASSERT_TRUE(failing.done());
  EXPECT_THROW(failing.take(), std::runtime_error);
  EXPECT_TRUE(activity.critical.has_value());  // the second is still out
  two.complete();
  EXPECT_TRUE(fine.take());
  EXPECT_FALSE(activity.critical.has_value());
}

class PrinterQueries : public ::testing::Test {
 protected:
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  MobilePrinterQueryCoordinator queries;
};

TEST_F(PrinterQueries, AFailingQueryNeitherStopsTheQueueNorLeaksIntoTheNext) {
  core::Completion first;
  core::Completion second;
  int secondStarted = 0;
  // Takes a function and not a started task, so a queued query sends nothing before its turn.
  RunningTask<bool> a(queries.runSerialized([&]() { return throwsAfter(first); }));
  RunningTask<bool> b(queries.runSerialized([&]() -> QCoro::Task<bool> {
    ++secondStarted;
    co_return co_await gatedFlag(second, true);
  }));
  // Counts the waiting query as well as the running one: 2 in flight while the second has not
  // started.
  EXPECT_EQ(queries.inFlight, 2);
  EXPECT_EQ(secondStarted, 0);
  first.complete();
  EXPECT_THROW(a.take(), std::runtime_error);
  EXPECT_EQ(secondStarted, 1);
  // The clock stands still in this test, so this wait ends through the second query and not
  // through its limit.
  RunningTask<bool> idle(queries.waitForIdle(1000));
  EXPECT_FALSE(idle.done());
  second.complete();
  EXPECT_TRUE(b.take());
  ASSERT_TRUE(idle.done());
  EXPECT_TRUE(idle.take());
  EXPECT_EQ(queries.inFlight, 0);
}

TEST_F(PrinterQueries, ConcurrentFullRetrievesOfOneTargetRunOnceThenAgain) {
  int calls = 0;
  core::Completion gate;
  auto retrieve = [&]() -> QCoro::Task<bool> {
    ++calls;
    co_return co_await gatedFlag(gate, true);
  };
  RunningTask<bool> a(queries.runCoalesced(retrieve, QStringLiteral("1:ip:10.0.0.5")));
  RunningTask<bool> b(queries.runCoalesced(retrieve, QStringLiteral("1:ip:10.0.0.5")));
  // The entry lives under the target's key plus a suffix for as long as the read is out; the
  // second caller joins it instead of starting a read.
  EXPECT_TRUE(queries.coalesced.contains(QStringLiteral("1:ip:10.0.0.5::full-retrieve")));
  gate.complete();
  EXPECT_TRUE(a.take());
  EXPECT_TRUE(b.take());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(queries.coalesced.isEmpty());
  // The gate is already complete, so this read ends as soon as it starts; calls going to 2 shows
  // that no old result was kept.
  RunningTask<bool> c(queries.runCoalesced(retrieve, QStringLiteral("1:ip:10.0.0.5")));
  EXPECT_TRUE(c.take());
  EXPECT_EQ(calls, 2);
}

// A caller woken by the end of a read that asks for the same target at once gets a
// read of its own, not the result of the one that just ended.
TEST_F(PrinterQueries, AReadAskedForAsTheLastOneEndsRunsAnew) {
  int calls = 0;
  core::Completion gate;
  auto retrieve = [&]() -> QCoro::Task<bool> {
    ++calls;
    // The value is fixed when the read starts, not when the gate opens: the first read gives false
    // and a later one true, which tells the two apart.
    co_return co_await gatedFlag(gate, calls == 1 ? false : true);
  };
  std::optional<RunningTask<bool>> again;
  // Named, so that its captures outlive the suspended coroutine (a temporary lambda
  // ends with the statement that calls it).
  const auto firstCaller = [&]() -> QCoro::Task<bool> {
    const bool result = co_await queries.runCoalesced(retrieve, QStringLiteral("k"));
    // Runs while the ending read is still waking its callers, so its entry must be gone by then. A
    // leftover entry would hand back the first result, false, and calls would stay at 1.
    again.emplace(queries.runCoalesced(retrieve, QStringLiteral("k")));
    co_return result;
  };
  RunningTask<bool> first(firstCaller());
  gate.complete();
  EXPECT_FALSE(first.take());
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->take());
  EXPECT_EQ(calls, 2);
}

}  // namespace
