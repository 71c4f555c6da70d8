/*
 * Runs DesktopWakeSupervisor on a manual clock, so its pauses pass only when a test advances the
 * time. A wake signal starts a run of up to three verify calls, each after its own pause; the
 * first good answer ends it as recovered, three bad ones as lost. The active target and the yield
 * flag are looked at again during the run, and a change in either ends it without touching the
 * link state. The watchdog is the second way in: a large gap between two of its ticks is treated
 * as a wake signal too.
 */
#include "transport/desktop_wake_supervisor.h"

#include "core/manual_clock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <memory>
#include <stdexcept>

namespace {

// A supervisor on the manual clock whose verifier answers from a queue (true,
// false, or throws when the queue says so) and records every call.
struct WakeFixture : ::testing::Test {
  core::ManualClock clock;
  // Declared after clock because it is built on it; members are destroyed in reverse order, so it
  // also goes first.
  core::ScopedClock scoped{clock};
  std::optional<QString> activeIp = QStringLiteral("10.0.0.5");
  bool yield = false;
  std::deque<int> answers;        // 1 ok, 0 fail, -1 throw
  int switchTargetOnAttempt = 0;  // the user picks another printer during that re-check
  QStringList events;
  QStringList lines;
  // Declared last, so it is destroyed before the fields its callbacks use.
  std::unique_ptr<DesktopWakeSupervisor> supervisor;

  void SetUp() override {
    DesktopWakeSupervisor::Config config;
    config.activeTarget = [this] { return activeIp; };
    // The ip is taken by value, so the coroutine frame holds its own copy.
    config.verify = [this](QString ip, int attempt) -> QCoro::Task<bool> {
      events << QStringLiteral("verify:%1#%2@%3").arg(ip).arg(attempt).arg(clock.nowMs() - start());
      // An empty queue counts as a failed check, so tests that need nothing but failures set no
      // answers.
      const int answer = answers.empty() ? 0 : answers.front();
      if (!answers.empty()) {
        answers.pop_front();
      }
      // Attempts count from 1, so the default of 0 matches none. The switch happens before the
      // answer is returned, as if the user had acted while the check was under way.
      if (attempt == switchTargetOnAttempt) {
        activeIp = QStringLiteral("10.0.0.9");
      }
      if (answer < 0) {
        throw std::runtime_error("socket gone");
      }
      co_return answer == 1;
    };
    config.onLost = [this](const QString &ip) { events << "lost:" + ip; };
    config.onRecovered = [this](const QString &ip, int attempt) {
      events << QStringLiteral("recovered:%1#%2").arg(ip).arg(attempt);
    };
    config.shouldYield = [this] { return yield; };
    config.log = [this](const QString &line) { lines << line; };
    config.nowMs = [this] { return clock.nowMs(); };
    supervisor = std::make_unique<DesktopWakeSupervisor>(std::move(config));
  }

  // Must equal the time at which the manual clock starts, or the offsets in the expected events
  // would shift.
  static qint64 start() { return 1767225600000; }
  int countLines(const QString &text) const { return static_cast<int>(lines.filter(text).size()); }
};

TEST_F(WakeFixture, ThreeFailedRechecksAfterTwoFiveAndTenSecondsReportTheLinkLost) {
  // The middle answer throws. It counts as one failed attempt and the run goes on to the third.
  answers = {0, -1, 0};
  auto run = supervisor->onSystemWake("native");
  // One millisecond short of the first pause, so nothing may have been verified yet.
  clock.advance(1999);
  EXPECT_TRUE(events.isEmpty());
  clock.advance(20000);
  // The pauses add up because a check takes no clock time: 2000, then 2000 + 5000 = 7000, then
  // 7000 + 10000 = 17000.
  EXPECT_EQ(events, QStringList({"verify:10.0.0.5#1@2000", "verify:10.0.0.5#2@7000",
                                 "verify:10.0.0.5#3@17000", "lost:10.0.0.5"}));
  EXPECT_EQ(lines.first(), "[Desktop.wake] 唤醒信号(native)：开始复验 ip=10.0.0.5，退避 2/5/10s");
  EXPECT_TRUE(lines.contains("[Desktop.wake] 复验 #2 异常: socket gone"));
  EXPECT_TRUE(lines.contains("[Desktop.wake] 复验 3 次全部失败：判定连接已断开 ip=10.0.0.5"));
  EXPECT_FALSE(supervisor->recheckInFlight());
}

TEST_F(WakeFixture, FirstGoodRecheckLeavesTheScreenAlone) {
  answers = {1};
  auto run = supervisor->onSystemWake("native");
  // Long enough for all three pauses, which shows that the good first answer cancelled the other
  // two checks.
  clock.advance(20000);
  EXPECT_EQ(events, QStringList({"verify:10.0.0.5#1@2000", "recovered:10.0.0.5#1"}));
  EXPECT_TRUE(lines.contains("[Desktop.wake] 复验 #1 成功：链路正常，UI 不动"));
}

TEST_F(WakeFixture, SkipsWithoutTargetOrWhileYielding) {
  activeIp.reset();
  auto a = supervisor->onSystemWake("native");
  EXPECT_TRUE(lines.contains("[Desktop.wake] 唤醒信号(native)：无活动网口目标，跳过复验"));
  activeIp = "10.0.0.5";
  yield = true;
  auto b = supervisor->onSystemWake("native");
  EXPECT_TRUE(lines.contains("[Desktop.wake] 唤醒信号(native)：复验让路（升级 / 握手在途）"));
  // Both signals were turned down at once; the long advance shows that neither left a check
  // waiting on the clock.
  clock.advance(30000);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_FALSE(supervisor->recheckInFlight());
}

TEST_F(WakeFixture, TargetChangeOrYieldDuringThePausesEndsTheRunQuietly) {
  auto run = supervisor->onSystemWake("native");
  // This stops inside the second pause, which lasts from 2000 to 7000. The changed target is then
  // noticed before attempt 2, so there is neither a second verify nor a lost event.
  clock.advance(3000);  // attempt 1 failed
  activeIp = "10.0.0.9";
  clock.advance(20000);
  EXPECT_EQ(events, QStringList({"verify:10.0.0.5#1@2000"}));
  EXPECT_TRUE(lines.contains("[Desktop.wake] 复验中止：活动目标已变更（原 10.0.0.5）"));

  events.clear();
  activeIp = "10.0.0.5";
  auto second = supervisor->onSystemWake("native");
  clock.advance(2500);
  yield = true;
  clock.advance(20000);
  // The clock stood at 3000 + 20000 = 23000 when this signal came, so its first check falls at
  // 25000, and attempts count from 1 again.
  EXPECT_EQ(events, QStringList({"verify:10.0.0.5#1@25000"}));
  EXPECT_TRUE(lines.contains("[Desktop.wake] 复验中止：让路（升级 / 握手在途）"));
}

TEST_F(WakeFixture, TargetChangedDuringTheLastRecheckDoesNotReportLost) {
  // No pause follows the third check, so the target must be compared once more after its answer.
  // Otherwise the screen would report a loss for a printer the user has already left.
  switchTargetOnAttempt = 3;
  auto run = supervisor->onSystemWake("native");
  clock.advance(20000);
  EXPECT_EQ(events.filter("verify").size(), 3);
  EXPECT_FALSE(events.contains("lost:10.0.0.5"));
  EXPECT_TRUE(lines.contains("[Desktop.wake] 复验失败但活动目标已变更（原 10.0.0.5），不翻 UI"));
}

TEST_F(WakeFixture, SignalsThatComeTogetherShareOneRecheck) {
  answers = {1};
  auto first = supervisor->onSystemWake("wallclock");
  clock.advance(1000);
  // Comes during the first pause. The signal joins the running check, and both returned tasks
  // finish with it.
  auto second = supervisor->onSystemWake("native");
  EXPECT_EQ(countLines("[Desktop.wake] 唤醒信号(native)：复验已在途，合并"), 1);
  clock.advance(20000);
  EXPECT_EQ(events.filter("verify").size(), 1);
  EXPECT_TRUE(first.isReady());
  EXPECT_TRUE(second.isReady());
}

TEST_F(WakeFixture, WallClockGapOverThirtySecondsCountsAsWake) {
  // The first tick has nothing to compare with and just sets the base. The next gap is 31000 -
  // 1000 = 30000, on the limit; the third is 66000 - 31000 = 35000, over it.
  supervisor->noteWatchdogTick(1000);
  supervisor->noteWatchdogTick(31000);  // exactly 30000 ms: not a wake
  EXPECT_FALSE(supervisor->recheckInFlight());
  supervisor->noteWatchdogTick(66000);
  EXPECT_TRUE(lines.contains("[Desktop.wake] 墙钟跳变 35000ms（> 30000ms），视为刚从休眠醒来"));
  EXPECT_TRUE(lines.contains("[Desktop.wake] 唤醒信号(wallclock)：开始复验 ip=10.0.0.5，退避 2/5/10s"));
  EXPECT_TRUE(supervisor->recheckInFlight());
}

TEST_F(WakeFixture, WatchdogTicksEveryFiveSecondsAndStartsOnce) {
  supervisor->startWatchdog();
  supervisor->startWatchdog();
  EXPECT_TRUE(supervisor->watchdogRunning());
  // The second start adds no timer. Two timers would double the ticks.
  EXPECT_EQ(clock.pendingCount(), 1);
  clock.advance(60000);  // steady ticks: no gap, no wake
  EXPECT_FALSE(supervisor->recheckInFlight());
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(WakeFixture, WillSleepOnlyLogs) {
  supervisor->noteSystemWillSleep();
  EXPECT_EQ(lines, QStringList({"[Desktop.wake] 系统即将休眠"}));
  EXPECT_FALSE(supervisor->recheckInFlight());
}

}  // namespace
