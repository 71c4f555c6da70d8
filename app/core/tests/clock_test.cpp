/*
 * Exercises the manual and the system clock, and the Timer that runs on whichever clock is
 * current. Manual time moves only in advance(), which runs the due calls of its own thread before
 * it returns, so most tests check exact times without sleeping. ScopedClock puts a clock behind
 * core::clock() for the timers and delays started under it. Two tests do wait in real time, one
 * for a worker thread and one for the event loop.
 */
#include "core/manual_clock.h"
#include "core/system_clock.h"
#include "core/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <string>

using core::ManualClock;

// Calls due at the same moment run in the order they were made, and each sees its own due time,
// not the end of the step: advancing 21 ms from 1009 gives a and b at 1010 and c at 1030.
TEST(ManualClock, FiresDueTimersInOrderAtTheirOwnTime) {
  ManualClock clock(1000);
  std::string trace;
  clock.callAfter(30, nullptr, [&] { trace += "c@" + std::to_string(clock.nowMs()) + " "; });
  clock.callAfter(10, nullptr, [&] { trace += "a@" + std::to_string(clock.nowMs()) + " "; });
  clock.callAfter(10, nullptr, [&] { trace += "b@" + std::to_string(clock.nowMs()) + " "; });

  clock.advance(9);
  EXPECT_EQ(trace, "");
  clock.advance(21);
  EXPECT_EQ(trace, "a@1010 b@1010 c@1030 ");
  EXPECT_EQ(clock.nowMs(), 1030);
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, CallbacksScheduledWhileAdvancingFireWithinTheWindow) {
  ManualClock clock(0);
  std::vector<qint64> fired;
  std::function<void()> tick = [&] {
    fired.push_back(clock.nowMs());
    if (fired.size() < 5) {
      clock.callAfter(100, nullptr, tick);
    }
  };
  clock.callAfter(100, nullptr, tick);
  // The call made at 300 is due at 400, beyond the window's end at 350, so it stays pending.
  clock.advance(350);
  EXPECT_EQ(fired, (std::vector<qint64>{100, 200, 300}));
  EXPECT_EQ(clock.nextDueMs(), 400);
  // Time runs on to 1350, but tick stops rescheduling itself at its fifth call, at 500.
  clock.advance(1000);
  EXPECT_EQ(fired.size(), 5u);
}

TEST(ManualClock, CancelledAndContextlessCallsAreDropped) {
  ManualClock clock(0);
  int count = 0;
  const auto id = clock.callAfter(5, nullptr, [&] { ++count; });
  clock.cancel(id);
  clock.cancel(id);  // twice is harmless
  {
    // The context dies at the end of this block with its call still pending, and that alone must
    // drop the call.
    QObject context;
    clock.callAfter(5, &context, [&] { ++count; });
  }
  clock.advance(10);
  EXPECT_EQ(count, 0);
}

namespace {
// The second delay counts from the moment the first one resumed, so the stamps are 5000 and 20000.
// Both parameters are references used after a suspension, so the clock and the vector must outlive
// the task.
QCoro::Task<int> waitTwice(core::Clock &clock, std::vector<qint64> &stamps) {
  co_await clock.delay(5000);
  stamps.push_back(clock.nowMs());
  co_await clock.delay(15000);
  stamps.push_back(clock.nowMs());
  co_return 7;
}
}  // namespace

TEST(ManualClock, AwaitableDelayResumesOnlyWhenTimeIsAdvanced) {
  ManualClock clock(0);
  core::ScopedClock scoped(clock);
  std::vector<qint64> stamps;
  // A QCoro task starts running at the call, so the first delay is already registered before time
  // is advanced.
  auto task = waitTwice(core::clock(), stamps);
  EXPECT_FALSE(task.isReady());
  clock.advance(4999);
  EXPECT_TRUE(stamps.empty());
  clock.advance(1);
  EXPECT_EQ(stamps, (std::vector<qint64>{5000}));
  clock.advance(15000);
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(stamps, (std::vector<qint64>{5000, 20000}));
}

TEST(ManualClock, CallForAContextOnAnotherThreadIsPostedThere) {
  ManualClock clock(0);
  QThread worker;
  worker.start();
  QObject context;
  context.moveToThread(&worker);
  std::atomic<QThread *> ranOn{nullptr};
  clock.callAfter(1, &context, [&] { ranOn = QThread::currentThread(); });
  clock.advance(1);
  // advance() only posts the call to the worker. The loop gives up after 1000 sleeps, so a lost
  // call fails the test instead of hanging it.
  for (int i = 0; i < 1000 && !ranOn; ++i) {
    QThread::msleep(1);  // waiting on another thread's event loop, not on the clock
  }
  EXPECT_EQ(ranOn.load(), &worker);
  // A QThread must not be destroyed while it runs. Joining it here also means that context,
  // destroyed first, no longer has a live thread behind it.
  worker.quit();
  worker.wait();
}

TEST(Timer, PeriodicAndSingleShotOverTheManualClock) {
  ManualClock clock(0);
  core::ScopedClock scoped(clock);
  core::Timer periodic;
  int ticks = 0;
  QObject::connect(&periodic, &core::Timer::timeout, [&] { ++ticks; });
  periodic.start(1000);
  // Ticks fall at 1000, 2000 and 3000; the next would be at 4000.
  clock.advance(3500);
  EXPECT_EQ(ticks, 3);
  periodic.stop();
  EXPECT_FALSE(periodic.isActive());
  clock.advance(5000);
  EXPECT_EQ(ticks, 3);

  core::Timer once;
  once.setSingleShot(true);
  int fired = 0;
  QObject::connect(&once, &core::Timer::timeout, [&] { ++fired; });
  once.start(100);
  once.start(100);  // a restart replaces the pending shot
  clock.advance(1000);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(once.isActive());
}

// A process-wide timer can outlive the test clock it was started under (the printer
// link's keep-alive does). Stopping it later must neither call into the dead clock nor
// cancel a timer of the next clock made in the same place.
TEST(Timer, OutlivingItsClockTouchesNeitherItNorTheNextClockInItsPlace) {
  // Both clocks are built in the same storage and so share one address: a timer that merely
  // compared clock pointers would take the second clock for the first.
  alignas(ManualClock) unsigned char place[sizeof(ManualClock)];
  auto *first = new (place) ManualClock(0);
  core::setClock(first);
  core::Timer survivor;
  survivor.start(1000);
  core::setClock(nullptr);
  first->~ManualClock();

  auto *second = new (place) ManualClock(0);
  core::ScopedClock scoped(*second);
  core::Timer fresh;
  fresh.setSingleShot(true);
  int fired = 0;
  QObject::connect(&fresh, &core::Timer::timeout, [&] { ++fired; });
  fresh.start(1000);
  survivor.stop();  // must not cancel the fresh timer's call
  second->advance(1000);
  EXPECT_EQ(fired, 1);
  second->~ManualClock();

  core::Timer orphan;
  {
    ManualClock third(0);
    core::ScopedClock inner(third);
    orphan.start(1000);
  }
  orphan.stop();  // its clock is gone; stopping must not reach into it
  EXPECT_FALSE(orphan.isActive());
}

TEST(SystemClock, RunsACallOnTheEventLoopAndHonoursCancel) {
  core::SystemClock clock;
  bool fired = false;
  bool cancelledFired = false;
  clock.callAfter(1, nullptr, [&] { fired = true; });
  const auto id = clock.callAfter(1, nullptr, [&] { cancelledFired = true; });
  clock.cancel(id);
  QElapsedTimer guard;
  guard.start();
  while (!fired && guard.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  // Both calls were due after 1 ms, so one more pass gives the cancelled one its chance to run
  // before the check that it did not.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
  EXPECT_FALSE(cancelledFired);
}

TEST(Clock, MicrosecondsFollowTheMillisecondsOfEachClock) {
  ManualClock manual(1500);
  EXPECT_EQ(manual.nowUs(), 1500000);
  manual.advance(2);
  EXPECT_EQ(manual.nowUs(), 1502000);

  core::SystemClock system;
  const qint64 beforeMs = system.nowMs();
  const qint64 us = system.nowUs();
  const qint64 afterMs = system.nowMs();
  EXPECT_GE(us, beforeMs * 1000);
  // Milliseconds drop the fraction, so a reading within afterMs may lie up to 999 us above afterMs
  // * 1000.
  EXPECT_LT(us, (afterMs + 1) * 1000);
}
