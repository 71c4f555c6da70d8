/*
 * Checks on a simulated clock that MobileEntryGuard lets one action at a time run under a given
 * name. Tests start runs, hold them in RunningTask, and move the clock to the moment an action
 * ends, fails or exceeds its limit. They then read done, isRunning and the toast manager, which is
 * shared by the runs. A name stays taken from the call of run until the action ends or times out.
 * The last test leaves the guard's timing aside and clicks an action bubble's account button.
 */
#include "assistant_pages/omi_action_bubble.h"
#include "core/clock.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "mobile_pages/toast_manager.h"
#include "support/pieces_fixture.h"
#include "testing/console_capture.h"
#include "testing/task_wait.h"

#include <QTest>

#include <stdexcept>

namespace {

using EntryGuard = PiecesFixture;

// An action that runs until the clock has moved by ms.
MobileEntryGuard::Action slowAction(int &runs, qint64 ms) {
  // The counter is held by reference and must outlive the action. It goes up before the wait, so
  // it counts started actions, not finished ones.
  return [&runs, ms]() -> QCoro::Task<> {
    ++runs;
    co_await core::clock().delay(ms);
  };
}

TEST_F(EntryGuard, ASecondRunWhileTheFirstIsBusyOnlyShowsTheBusyToast) {
  int runs = 0;
  // Both runs start before the clock moves. The second is turned away without calling its action,
  // so runs stays at 1 and its task is done while the first still waits.
  RunningTask<void> first(MobileEntryGuard::run(QStringLiteral("omi.bubble.retry"), slowAction(runs, 1000)));
  RunningTask<void> second(MobileEntryGuard::run(QStringLiteral("omi.bubble.retry"), slowAction(runs, 1000)));
  drain();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(second.done());
  EXPECT_EQ(ToastManager::instance().currentType(), std::optional<ToastType>(ToastType::info));
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("Working, please wait."));
  // Another name is not held up.
  RunningTask<void> other(MobileEntryGuard::run(QStringLiteral("omi.bubble.account"), slowAction(runs, 10)));
  // No drain is needed, because run enters the action at once and returns at its first wait.
  EXPECT_EQ(runs, 2);
  advance(1000);
  EXPECT_TRUE(first.done());
  EXPECT_FALSE(MobileEntryGuard::isRunning(QStringLiteral("omi.bubble.retry")));
  RunningTask<void> third(MobileEntryGuard::run(QStringLiteral("omi.bubble.retry"), slowAction(runs, 10)));
  EXPECT_EQ(runs, 3);
  advance(10);
}

TEST_F(EntryGuard, AHungActionIsReleasedAfterTheTimeOut) {
  int runs = 0;
  RunningTask<void> hung(MobileEntryGuard::run(QStringLiteral("floating.omi"), slowAction(runs, 60000)));
  // One millisecond short of the limit the name is still taken; the next step reaches the limit
  // exactly.
  advance(MobileEntryGuard::kDefaultTimeoutMs - 1);
  EXPECT_TRUE(MobileEntryGuard::isRunning(QStringLiteral("floating.omi")));
  advance(1);
  EXPECT_FALSE(MobileEntryGuard::isRunning(QStringLiteral("floating.omi")));
  RunningTask<void> again(MobileEntryGuard::run(QStringLiteral("floating.omi"), slowAction(runs, 10)));
  EXPECT_EQ(runs, 2);
  // The late end of the hung run does not release the newer one.
  advance(5);
  EXPECT_TRUE(MobileEntryGuard::isRunning(QStringLiteral("floating.omi")));
  advance(60000);
  EXPECT_FALSE(MobileEntryGuard::isRunning(QStringLiteral("floating.omi")));
}

// A run that times out or fails says so in an error toast; the name is free again.
TEST_F(EntryGuard, ATimeOutAndAFailureEachShowTheirErrorToast) {
  int runs = 0;
  // The third argument replaces the default limit. At 45000 ms the run finishes although its
  // action would wait until 60000.
  RunningTask<void> hung(
      MobileEntryGuard::run(QStringLiteral("floating.omi"), slowAction(runs, 60000), 45000));
  advance(45000);
  EXPECT_TRUE(hung.done());
  EXPECT_EQ(ToastManager::instance().currentType(), std::optional<ToastType>(ToastType::error));
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobilePrinterConnectionTimedOut")));
  // The exception comes 10 ms in, after a suspension, so it reaches the guard while it awaits the
  // action and not from the call that starts it.
  RunningTask<void> failing(MobileEntryGuard::run(QStringLiteral("floating.omi"), []() -> QCoro::Task<> {
    co_await core::clock().delay(10);
    throw std::runtime_error("no window");
  }));
  advance(10);
  EXPECT_TRUE(failing.done());
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("Action failed. Please try again."));
  EXPECT_FALSE(MobileEntryGuard::isRunning(QStringLiteral("floating.omi")));
  advance(60000);  // the hung action's late end shows nothing more
  EXPECT_FALSE(ToastManager::instance().isShown());
}

// Without a time of its own the guard gives up after 25 s and says so on the console.
TEST_F(EntryGuard, TheDefaultTimeOutIsTwentyFiveSecondsAndNamedOnTheConsole) {
  // The capture has to be in place before the time-out writes its message.
  ConsoleCapture console;
  ASSERT_TRUE(console.valid());
  int runs = 0;
  RunningTask<void> hung(MobileEntryGuard::run(QStringLiteral("printer.details"), slowAction(runs, 60000)));
  advance(24999);
  EXPECT_FALSE(hung.done());
  advance(1);
  EXPECT_TRUE(hung.done());
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobilePrinterConnectionTimedOut")));
  EXPECT_TRUE(console.text().contains(QStringLiteral("[MobileEntryGuard] printer.details 失败: 超时 25s")))
      << console.text().toStdString();
  // Carries the clock past the hung action's 60000 ms, so no wait is left behind when the test
  // ends.
  advance(60000);
}

TEST_F(EntryGuard, GoToAccountOnlyLogsUntilTheAccountWindowsExist) {
  std::unique_ptr<OmiActionBubble> bubble(OmiActionBubble::forKind(OmiActionBubbleKind::noToken, host.get()));
  // Index 1 is "Go to account"; Retry comes first in this kind of bubble.
  QTest::mouseClick(bubble->buttons().at(1), Qt::LeftButton);
  drain();
  EXPECT_TRUE(log.text().contains(QStringLiteral("[OmiActionBubble] 账号页面尚不可用")));
  EXPECT_FALSE(ToastManager::instance().isShown());
}

}  // namespace
