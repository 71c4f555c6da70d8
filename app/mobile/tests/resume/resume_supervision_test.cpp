// Coming back to the app: which lifecycle changes start a resume pass, when the check
// is forced, how rechecks are armed, deferred and slowed down, and when the user is
// asked to reconnect.
#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "mobile/background_print_recovery.h"
#include "mobile/mobile_dashboard_controller.h"

#include "core/service_locator.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/phone_notices.h"
#include "mobile/resume_hold_verdict.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "transport/report_listener.h"

#include <gtest/gtest.h>

namespace {

using Entry = nlohmann::ordered_json;

// Counts the confirmations asked for; never confirms.
class CountingNotices final : public PhoneNotices {
 public:
  void showInfo(const QString &, int) override {}
  void showError(const QString &, int) override {}
  void showSuccess(const QString &, int) override {}
  void showProgress(const QString &) override {}
  void dismiss() override {}
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override {
    // The text is stored before the answer is given, so a test can count the requests although
    // each one is cancelled.
    messages << request.message;
    co_return MobileDialogResult::cancel;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  QStringList messages;
};

// Starts each test with one connected printer, described alike in the dashboard's list, the
// current printer and the globals. Tests then change these one by one to reach a lost, released or
// missing printer. Much of this state is process-wide, so TearDown has to put it back.
class ResumeSupervision : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    mobilePrinterTakeover().clear();
    // The locator takes ownership and the fixture keeps a borrowed pointer, which must not be used
    // once TearDown has cleared the locator.
    notices = static_cast<CountingNotices *>(&core::ServiceLocator::instance().put<PhoneNotices>(
        std::unique_ptr<PhoneNotices>(new CountingNotices)));
    dashboard = std::make_unique<MobileDashboardController>();
    printer = Entry{{"name", "Front"},
                    {"IP", "10.2.0.1"},
                    {"uid", "SN-R1"},
                    {"connectType", 1},
                    {"connectionState", "connected"},
                    {"isPrimary", "true"}};
    dashboard->connectedList = {printer};
    globals::connectType = 1;
    globals::setCurrentMobilePrinter(printer);
    globals::currentIp = QStringLiteral("10.2.0.1");
    globals::isConnected = true;
  }
  void TearDown() override {
    // The count sits in a singleton that outlives the fixture; left at 1 it would make the next
    // test look as if a printer command were still running.
    MobilePrinterQueryCoordinator::instance().inFlight = 0;
    dashboard->onClose();
    // Events are pumped between onClose and reset so that work already queued runs while the
    // dashboard still exists.
    testing_support::processEventsFor(2);
    dashboard.reset();
    mobilePrinterTakeover().clear();
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::setCurrentMobilePrinter(Entry::object());
    globals::mobileAutoConnectDefaultPrinter = true;
    core::ServiceLocator::instance().clear();
  }
  void lifecycle(AppLifecycleState state) { dashboard->didChangeAppLifecycleState(state); }
  // Moves the manual clock between pause and resume without running the event loop. A test that
  // expects the delayed pass to have run must call pump afterwards.
  void away(qint64 ms) {
    lifecycle(AppLifecycleState::paused);
    clock().advance(ms);
    lifecycle(AppLifecycleState::resumed);
  }
  // The current printer's target has a decision: every check leaves it alone.
  void blockRecovery() {
    // The uid and address have to match the printer built in SetUp. A failed ASSERT here leaves
    // this helper alone, not the test that called it.
    ASSERT_TRUE(mobilePrinterTakeover().requireReconnectDecision(QStringLiteral("SN-R1"),
                                                                 QStringLiteral("10.2.0.1")));
  }
  // Advances in steps of 500 ms with events in between, so a timer armed in one step can come due
  // in a later one. The time is rounded up to whole steps: pump(1200) runs at t = 0, 500 and 1000
  // and advances 1500 ms.
  void pump(qint64 ms) {
    for (qint64 t = 0; t < ms; t += 500) {
      clock().advance(500);
      testing_support::processEventsFor(1);
    }
  }
  bool logged(const QString &text) const { return log.contains(text); }
  int loggedCount(const QString &text) const { return int(log.text().count(text)); }

  // Supplies the clock as well as the captured text. It lives as long as the test object, so an
  // explicit TearDown and SetUp inside a test does not empty it and earlier lines are still found.
  LogCapture log;
  core::ManualClock &clock() { return log.clock(); }
  CountingNotices *notices = nullptr;
  std::unique_ptr<MobileDashboardController> dashboard;
  Entry printer;
};

TEST_F(ResumeSupervision, OnlyAStayInTheBackgroundStartsAResumePass) {
  // Passing through inactive without hidden or paused is no stay in the background, so neither the
  // timer nor the generation may move.
  lifecycle(AppLifecycleState::inactive);
  lifecycle(AppLifecycleState::resumed);
  EXPECT_FALSE(logged(QStringLiteral("Mobile app resumed from background")));
  EXPECT_EQ(dashboard->resumeCheckTimer, 0);
  EXPECT_EQ(dashboard->resumeGeneration, 0);

  away(1000);
  EXPECT_TRUE(logged(QStringLiteral("Mobile app went to background")));
  EXPECT_TRUE(logged(QStringLiteral("Mobile app resumed from background")));
  EXPECT_NE(dashboard->resumeCheckTimer, 0);  // the pass 2 s later
  EXPECT_EQ(dashboard->resumeGeneration, 1);
  // The resume uses up the stored start time, so the next stay is measured from its own beginning.
  EXPECT_FALSE(dashboard->backgroundSinceMs);
  // The current printer was held while away.
  EXPECT_TRUE(mobilePrinterTakeover().hasResumeHold(QStringLiteral("10.2.0.1")));
}

TEST_F(ResumeSupervision, TheCheckIsForcedAfterTwentySecondsAwayOrWhenTheClockWentBack) {
  const QString forcedLine = QStringLiteral("[Dashboard.resume] 墙钟判定确实进过后台，本轮复验无条件执行");
  struct Case {
    const char *name;
    qint64 awayMs;
    bool forced;
  };
  // The unforced case has to come first: the log is kept across the cases, and a forced line from
  // an earlier one would make its check fail. The limit is inclusive, with 19999 ms below it and
  // 20000 ms on it.
  const Case cases[] = {{"19999 ms", 19999, false}, {"20000 ms", 20000, true}, {"25 s", 25000, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding the fixture by hand gives each case a new dashboard with its flags unset. The
    // framework still calls TearDown once more after the body, so TearDown must bear being run
    // again after a SetUp.
    TearDown();
    SetUp();
    away(c.awayMs);
    EXPECT_EQ(dashboard->resumeCheckForced, c.forced);
    EXPECT_EQ(dashboard->resumeHoldForced, c.forced);
    EXPECT_EQ(logged(forcedLine), c.forced);
  }
  // The wall clock was set back while away.
  TearDown();
  SetUp();
  lifecycle(AppLifecycleState::paused);
  // A start 60 s in the future makes the elapsed time -60000 ms. A bare comparison with 20000
  // would leave the check unforced, yet a negative time says nothing about how long the app was
  // away.
  dashboard->backgroundSinceMs = clock().nowMs() + 60000;
  lifecycle(AppLifecycleState::resumed);
  EXPECT_TRUE(dashboard->resumeCheckForced);
}

// Going from hidden to paused is one stay. If paused overwrote the start, a stay of 21 s with 3 s
// spent hidden would be measured as 18 s and miss the 20 s limit.
TEST_F(ResumeSupervision, ASecondBackgroundTransitionKeepsTheFirstTime) {
  const qint64 first = clock().nowMs();
  lifecycle(AppLifecycleState::hidden);
  clock().advance(3000);
  lifecycle(AppLifecycleState::paused);
  ASSERT_TRUE(dashboard->backgroundSinceMs);
  EXPECT_EQ(*dashboard->backgroundSinceMs, first);
}

TEST_F(ResumeSupervision, ThreeDeferralsSlowTheRechecksToAMinute) {
  blockRecovery();
  // The recheck is armed directly, without a lifecycle change, so the time of the last resume has
  // to be set by hand.
  dashboard->lastResumeAtMs = clock().nowMs();
  dashboard->isResumeDialogShowing = true;  // every recheck meets the dialog
  dashboard->_scheduleResumeRecheck();
  // Three deferrals fall within these 30 s. The fourth comes between 80 and 90 s after the start,
  // which shows that the third one switched to the long interval.
  pump(30000);
  EXPECT_EQ(dashboard->resumeRecheckDeferrals, 3);
  EXPECT_EQ(dashboard->resumeRecheckCount, 0);  // a deferral is no recheck
  // The text still speaks of recheck 1 at the third deferral, because the recheck number comes
  // from a count that deferrals leave at 0.
  EXPECT_TRUE(logged(QStringLiteral(
      "[Dashboard.resume] 第 1 次复查撞上连接操作/重连框/在途命令，顺延（不计次，连续第 3 次）")));
  EXPECT_TRUE(logged(
      QStringLiteral("[Dashboard.resume] 已连续顺延 3 次（命令通道/连接操作一直占着），降频到 60s 继续等")));
  pump(50000);
  EXPECT_EQ(dashboard->resumeRecheckDeferrals, 3);  // nothing within the minute
  pump(10000);
  EXPECT_EQ(dashboard->resumeRecheckDeferrals, 4);
}

// Same timing as the deferral test, but nothing is in the way here, so the rechecks really run and
// their own count rises.
TEST_F(ResumeSupervision, TheThirdRecheckArmsTheFourthAfterAMinute) {
  blockRecovery();
  dashboard->lastResumeAtMs = clock().nowMs();
  dashboard->_scheduleResumeRecheck();
  pump(30000);
  EXPECT_EQ(dashboard->resumeRecheckCount, 3);
  EXPECT_TRUE(logged(QStringLiteral("[Dashboard.resume] 第 3 次复查")));
  // Using up three rechecks slows the series down and does not end it: the count stays at 3 for
  // the next 50 s and reaches 4 in the 10 s after that.
  EXPECT_TRUE(logged(QStringLiteral("[Dashboard.resume] 复查已用尽 3 次，降频到 60s 继续补课")));
  pump(50000);
  EXPECT_EQ(dashboard->resumeRecheckCount, 3);
  pump(10000);
  EXPECT_EQ(dashboard->resumeRecheckCount, 4);
}

TEST_F(ResumeSupervision, APassThatMeetsPrinterCommandsOnlyArmsTheRecheck) {
  blockRecovery();
  MobilePrinterQueryCoordinator::instance().inFlight = 1;
  // 25 s is past the 20 s limit, so the forced flag is set on resume; the last expectation can
  // then show that a skipped pass leaves it standing.
  away(25000);
  // The first pass is due 2 s after the resume, so this is just long enough to reach it.
  pump(2000);
  EXPECT_TRUE(logged(QStringLiteral("[Dashboard.resume] 首查撞上在途打印机命令，跳过本轮判定")));
  EXPECT_FALSE(logged(QStringLiteral("Checking mobile connections after app resume")));
  EXPECT_NE(dashboard->resumeRecheckTimer, 0);
  EXPECT_TRUE(dashboard->resumeCheckForced);  // the pass did not start the check itself
}

TEST_F(ResumeSupervision, NoPrinterAndNoStoredDefaultRestoresNothing) {
  dashboard->connectedList.edit().clear();
  globals::isConnected = false;
  globals::currentIp.clear();
  globals::setCurrentMobilePrinter(Entry::object());
  // Automatic connection is still on in this half, so the restore is tried and logged; with no
  // default printer to find, it must end without a connection and without leaving its busy flag
  // set.
  away(25000);
  pump(2000);
  EXPECT_TRUE(logged(QStringLiteral("Mobile resumed without active connection, restoring default target")));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(dashboard->isRestoringDefaultPrinter);

  TearDown();
  SetUp();
  // SetUp has filled in the connected printer again, so the list and the globals are emptied a
  // second time below. TearDown turns automatic connection back on for later tests.
  globals::mobileAutoConnectDefaultPrinter = false;
  dashboard->connectedList.edit().clear();
  globals::isConnected = false;
  globals::setCurrentMobilePrinter(Entry::object());
  away(25000);
  pump(2000);
  // Only the first half's line: without automatic connection nothing is tried.
  EXPECT_EQ(loggedCount(QStringLiteral("Mobile resumed without active connection, restoring default target")),
            1);
}

TEST_F(ResumeSupervision, TheReconnectDialogIsNotShownUnderATakeoverOrAfterARelease) {
  globals::isConnected = false;
  blockRecovery();
  QCoro::waitFor(dashboard->_showResumeReconnectDialog());
  EXPECT_TRUE(notices->messages.isEmpty());

  // The pending decision is removed first, so that the empty list alone has to hold the dialog
  // back in this step.
  mobilePrinterTakeover().clear();
  dashboard->connectedList.edit().clear();  // released
  QCoro::waitFor(dashboard->_showResumeReconnectDialog());
  EXPECT_TRUE(notices->messages.isEmpty());

  // With the printer listed again the same call does ask, which proves that the two silent calls
  // were stopped by their own conditions and not by something else in the fixture.
  dashboard->connectedList = {printer};
  QCoro::waitFor(dashboard->_showResumeReconnectDialog());
  ASSERT_EQ(notices->messages.size(), 1);
  // The comparison is exact and includes the line break and the trailing space.
  EXPECT_EQ(notices->messages[0], QStringLiteral("Printer disconnected\nConnection Lost, Please Reconnect "));
  // The flag must be dropped after a cancelled dialog too, since a recheck that finds it set is
  // deferred.
  EXPECT_FALSE(dashboard->isResumeDialogShowing);
}

TEST_F(ResumeSupervision, ARunningPrintJobAnswersTheResumeInsteadOfTheReconnectDialog) {
  // The print job the phone's print screen registers: it keeps its own link while it runs.
  struct PrintJob final : BackgroundPrintRecoveryController {
    bool running = true;
    int asked = 0;
    bool isPrintJobRunning() const override { return running; }
    // The return value decides: true means that the job deals with the resume and the dialog is
    // left out, false lets the dialog through.
    bool handleResume() override {
      ++asked;
      return running;
    }
  };
  auto &locator = core::ServiceLocator::instance();
  // The locator owns the job and this reference is borrowed, so it is valid until Unregister
  // removes the job. The cast holds because the object stored is the PrintJob made here.
  auto &job =
      static_cast<PrintJob &>(locator.put<BackgroundPrintRecoveryController>(std::make_unique<PrintJob>()));
  // Removing the job in a destructor also covers an ASSERT that leaves the test early.
  struct Unregister {
    ~Unregister() { core::ServiceLocator::instance().remove<BackgroundPrintRecoveryController>(); }
  } unregister;
  globals::isConnected = false;
  QCoro::waitFor(dashboard->_showResumeReconnectDialog());
  EXPECT_EQ(job.asked, 1);
  EXPECT_TRUE(notices->messages.isEmpty()) << "no reconnect dialog while the job prints";
  EXPECT_TRUE(logged(QStringLiteral("Resume handled by the running print job; no reconnect dialog")));
  // Once the job has ended the dialog is offered as before.
  job.running = false;
  QCoro::waitFor(dashboard->_showResumeReconnectDialog());
  // The job is asked again although it has ended; its answer, not its mere registration,
  // suppresses the dialog.
  EXPECT_EQ(job.asked, 2);
  ASSERT_EQ(notices->messages.size(), 1);
  EXPECT_EQ(notices->messages[0], QStringLiteral("Printer disconnected\nConnection Lost, Please Reconnect "));
}

TEST_F(ResumeSupervision, ABackgroundReconnectRequestForAnotherAddressIsIgnored) {
  dashboard->requestResumeReconnect(QStringLiteral(" 10.2.0.9 "));
  EXPECT_FALSE(dashboard->resumeReconnectRequested);
  EXPECT_TRUE(
      logged(QStringLiteral("[Dashboard.resume] 忽略与当前目标不一致的重连请求: 10.2.0.9 vs 10.2.0.1")));
  dashboard->requestResumeReconnect(QStringLiteral("10.2.0.1"));
  EXPECT_TRUE(dashboard->resumeReconnectRequested);
  EXPECT_TRUE(dashboard->isResumeReconnectPending());
  EXPECT_TRUE(logged(QStringLiteral("[Dashboard.resume] 收到后台重连请求: 10.2.0.1")));
}

// A Bluetooth LE link whose state query fails, and whose reconnect is refused.
class FailingBleLink final : public BleLink {
 public:
  QCoro::Task<bool> isConnected() override {
    throw std::runtime_error("gatt state unavailable");
    // Never reached, but it makes the function a coroutine. The exception is therefore kept in the
    // task and thrown where the caller awaits it, not at the call itself.
    co_return false;
  }
  QString connectedId() const override { return {}; }
  QCoro::Task<bool> connectDevice(QString) override {
    ++connects;
    co_return false;
  }
  QCoro::Task<bool> writeToDevice(QByteArray) override { co_return false; }
  QCoro::Task<QByteArray> readFromDevice(int) override { co_return QByteArrayLiteral("nothing"); }
  void resetReceiveState() override {}
  QCoro::Task<> disConnectDevice() override {
    ++disconnects;
    co_return;
  }
  int connects = 0;
  int disconnects = 0;
};

TEST_F(ResumeSupervision, ABluetoothStateQueryThatFailsCountsAsALostLink) {
  FailingBleLink ble;
  // The global points at an object on this test's stack, so it has to be reset before the body
  // ends.
  globals::bleHandle = &ble;
  globals::connectType = 2;
  globals::currentIp.clear();
  globals::currentBleId = QStringLiteral("AA:BB:CC:DD:EE:01");
  Entry blePrinter{{"name", "Pocket"},
                   {"bleTransportId", "AA:BB:CC:DD:EE:01"},
                   {"uid", "SN-B7"},
                   {"connectType", 2},
                   {"connectionState", "connected"}};
  dashboard->connectedList = {blePrinter};
  globals::setCurrentMobilePrinter(blePrinter);
  // The failed query is logged and then handled like an answer of "not connected": one reconnect
  // is tried, it is refused, and the link is disconnected once.
  QCoro::waitFor(dashboard->_checkAndReconnectMobileConnections());
  EXPECT_TRUE(logged(QStringLiteral("Mobile ble isConnected check failed: gatt state unavailable")));
  EXPECT_TRUE(logged(QStringLiteral("Mobile connection lost, attempting reconnect")));
  EXPECT_TRUE(logged(QStringLiteral("Mobile reconnection failed")));
  EXPECT_EQ(ble.connects, 1);
  EXPECT_EQ(ble.disconnects, 1);  // a half-way reconnect always disconnects again
  EXPECT_FALSE(globals::isConnected);
  // The state is held twice, in the current printer and in the dashboard's list, and both entries
  // have to change together.
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
  EXPECT_EQ(dashboard->connectedList[0]["connectionState"], "needs_reconnect");
  // TearDown does not touch the handle or the Bluetooth id, and it closes the dashboard after the
  // link object is gone, so both are reset here.
  globals::bleHandle = nullptr;
  globals::currentBleId.clear();
  globals::connectType = 1;
}

TEST(ResumeHoldVerdict, TheFirstMatchingRowWins) {
  struct Case {
    const char *name;
    ResumeHoldFailureFacts facts;
    const char *text;
  };
  // Each row is the first one whose condition holds; the later conditions hold too.
  ResumeHoldFailureFacts all;
  // Every condition starts out fulfilled; for realBackground and isCurrentTarget the value that
  // triggers a row is false.
  all.roundTrip = true;
  all.inBackground = true;
  all.userDisconnecting = true;
  all.takeoverEvent = true;
  all.realBackground = false;
  all.isCurrentTarget = false;
  all.transactionInFlight = true;
  std::vector<Case> cases;
  // Each push_back copies the facts, so later changes do not reach rows already stored. Every step
  // switches off just the condition that won before, which lets the next one in the order show.
  ResumeHoldFailureFacts f = all;
  cases.push_back({"round trip answered", f, "none(verified)"});
  f.roundTrip = false;
  cases.push_back({"back in the background", f, "none(app-in-background)"});
  f.inBackground = false;
  cases.push_back({"user disconnecting", f, "none(user-disconnecting)"});
  f.userDisconnecting = false;
  cases.push_back({"takeover event", f, "askUser(takeover-evidence)"});
  f.takeoverEvent = false;
  // The round trip has three values: true settles the matter at once, no value means asking the
  // user, and false goes on to the rows below. It is emptied for this one row and then set back to
  // false.
  f.roundTrip = std::nullopt;
  cases.push_back({"no verdict", f, "askUser(inconclusive)"});
  f.roundTrip = false;
  cases.push_back({"short pause", f, "askUser(not-real-background)"});
  f.realBackground = true;
  cases.push_back({"not the current target", f, "askUser(not-current-target)"});
  f.isCurrentTarget = true;
  cases.push_back({"transaction in flight", f, "askUser(transaction-in-flight)"});
  f.transactionInFlight = false;
  cases.push_back({"otherwise", f, "silentReconnect(local-socket-lost)"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resumeHoldFailureVerdict(c.facts).text(), QString::fromLatin1(c.text));
  }
  // The rows above compare the text form; this one also checks the action and the reason as
  // separate values.
  EXPECT_EQ(resumeHoldFailureVerdict(f), (ResumeHoldFailureVerdict{ResumeHoldFailureAction::silentReconnect,
                                                                   QStringLiteral("local-socket-lost")}));
}

}  // namespace
