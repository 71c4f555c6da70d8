// Activation of a phone printer for an action against two simulated printers: the
// drain, its delayed progress toast and recovery, pre-emption of another printer's
// initialization, the busy refusal, and the switch with its restore.
#include "connect/connect_fixture.h"

#include "i18n/app_localization.h"
#include "link/globals_compat.h"
#include "link/json_func.h"
#include "maintenance/maintenance_controller.h"
#include "mobile/phone_settings_port.h"
#include "printer_sim/fault_settings.h"

namespace {

using printer_sim::Faults;

QString trKey(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Stands for a printer command of a known length: it ends when the test clock has moved on by ms,
// so a test decides to the millisecond when the channel drains.
QCoro::Task<bool> commandForMs(qint64 ms) {
  co_await core::clock().delay(ms);
  co_return true;
}

// Takes the gate by value, so the coroutine frame holds its own handle while it is suspended.
// Completing the test's handle releases this one too.
QCoro::Task<bool> heldUntil(core::Completion gate) {
  co_await gate;
  co_return true;
}

// A printer query that waits as long as the printer takes, ended only by its link.
QCoro::Task<bool> slowPrinterSeries() {
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("getPrinterSeries");
  options.lockWaitMs = 2000;
  options.timeout = 120000;
  // The timeout of 120000 ms is far above the longest drain budget tested here, 18000 ms, so the
  // query cannot end by itself before the activation gives up on it.
  SdkReplyValue reply = co_await sdk_func::sendSdkDataPack(
      json_func::generateJsonCmd(QStringLiteral("getPrinterSeries")).toUtf8(), options);
  co_return !reply.isFalse();
}

// The phone settings' fetch of the printer's properties, answered as the test says.
class FakePhoneSettings final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const nlohmann::ordered_json &) override {}
  QCoro::Task<bool> retrieveFromPrinter() override { co_return true; }
  QCoro::Task<bool> ensureCurrentPrinterData() override {
    // Counts failed fetches as well, so a test can tell a fetch that brought nothing from one that
    // was not asked for.
    ++fetches;
    if (fills) {
      globals::allProperty = nlohmann::ordered_json{{"density", 8}};
    }
    co_return fills;
  }
  void clearAdminCredentials() override {}
  bool isFirmwareWriteActive() const override { return false; }
  bool fills = true;
  int fetches = 0;
};

class PrinterActivation : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    // These globals belong to the process and outlive a test. They are reset here and again in
    // TearDown, so neither an earlier suite nor this one leaks a heartbeat or a compatibility
    // address into the next test.
    globals::printerLastSeenAtMs.clear();
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    globals::compatPrinterDpiIndex = 1;
    globals::allProperty = nlohmann::ordered_json::object();
  }
  void TearDown() override {
    // Clears this suite's own state first and leaves the base fixture for last, the reverse of
    // SetUp.
    globals::allProperty = nlohmann::ordered_json::object();
    globals::printerLastSeenAtMs.clear();
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    PhoneConnectFixture::TearDown();
  }

  // Connects the printer by a tap and waits for the link; its status port was just heard.
  void connect(const Entry &printer) {
    // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
    // calling test goes on. The notices of the tap are dropped at the end, so tests count just
    // what the activation shows.
    RunningTask<bool> tap(dashboard->connectPrinter(printer));
    ASSERT_TRUE(finishTask(tap));
    heard(printer);
    notices->shown.clear();
  }
  // Records the heartbeat at the present test time. Without it the activation could find the
  // active printer stale and reconnect it, as the stale heartbeat test below shows.
  void heard(const Entry &printer) { globals::printerLastSeenAtMs[ipOf(printer)] = clock().nowMs(); }
  // Needs an entry with a text "IP". The Bluetooth entry and the entries without a target used
  // below have none and must not be passed here.
  static QString ipOf(const Entry &printer) {
    return QString::fromStdString(printer["IP"].get<std::string>());
  }
  static QString keyOf(const Entry &printer) {
    return MobileDashboardController::_printerConnectionKey(printer);
  }

  // Hands back the running task instead of waiting for it, so a test can move the clock and look
  // at the state while the activation is still held up.
  RunningTask<bool> activate(const Entry &printer, MobilePrinterAction action, bool toasts = true) {
    return RunningTask<bool>(dashboard->activatePrinterForAction(printer, action, toasts));
  }
  // Counts over the whole log of the test. A first connect by connect() writes no such line, so
  // the count starts at 0 there; a tap that replaces another active printer does write one.
  int switches() const { return int(log.text().count(QStringLiteral("Switching active printer for "))); }
  // Matches the text as well as the kind, so the progress toast of the maintenance prefetch, which
  // has another text, is not counted.
  int progressShown() const { return notices->count(QStringLiteral("progress"), trKey("connectingPrinter")); }
  std::string current() const { return globals::currentMobilePrinter.value("uid", std::string()); }
};

// The shortest path: link up, heartbeat fresh, no command running. checks(0) stays at the 1 that
// connect() caused, which shows that the existing link was used and no second one was made.
TEST_F(PrinterActivation, PrintingOnTheActiveIdlePrinterGoesAheadAtOnceWithoutToast) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  connect(a);
  for (const MobilePrinterAction action : {MobilePrinterAction::print, MobilePrinterAction::labelEditor}) {
    SCOPED_TRACE(mobilePrinterActionText(action).toStdString());
    RunningTask<bool> activation = activate(a, action);
    EXPECT_TRUE(finishTask(activation));
  }
  EXPECT_TRUE(notices->shown.empty());
  EXPECT_EQ(switches(), 0);
  EXPECT_EQ(checks(0), 1);
  EXPECT_FALSE(dashboard->isSwitchingTarget);
}

// Timeline from the start of the wait: nothing at 349 ms, the toast at 350, still waiting at 999
// (350 + 649), done at 1000 when the command ends. Each bound is tried one millisecond early and
// then exactly.
TEST_F(PrinterActivation, AWaitShowsItsProgressOnlyAfter350ms) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  connect(a);
  RunningTask<bool> command(dashboard->trackPrinterCommand(commandForMs(1000), QStringLiteral("print-job")));
  RunningTask<bool> activation = activate(a, MobilePrinterAction::print);
  clock().advance(349);
  // Moving the clock makes timers due, but the coroutines behind them need the event loop to go
  // on. Without this the check for no toast could pass just because nothing had run yet.
  testing_support::processEventsFor(3);
  EXPECT_EQ(progressShown(), 0);
  clock().advance(1);
  testing_support::processEventsFor(3);
  EXPECT_EQ(progressShown(), 1);
  EXPECT_FALSE(activation.done());
  clock().advance(649);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(activation.done());
  EXPECT_EQ(notices->count(QStringLiteral("dismiss"), {}), 0);
  clock().advance(1);
  EXPECT_TRUE(finishTask(activation));
  EXPECT_TRUE(command.take());
  // Compares the whole list, so the toast has to be dismissed after it was shown and no success or
  // error toast may join it.
  const std::vector<RecordingNotices::Shown> expected = {
      {QStringLiteral("progress"), trKey("connectingPrinter")}, {QStringLiteral("dismiss"), {}}};
  EXPECT_EQ(notices->shown, expected);
  // The logged text says that a foreground action waits for the mobile commands to drain, and it
  // names the action and the target key. One line is expected for the whole wait.
  EXPECT_EQ(
      log.text().count(
          QStringLiteral("[INFO] [Dashboard.mobileCommand] 前台操作等待移动端命令排空: print, target=") +
          keyOf(a)),
      1);

  // A wait shorter than the delay shows nothing.
  notices->shown.clear();
  RunningTask<bool> shortCommand(
      dashboard->trackPrinterCommand(commandForMs(300), QStringLiteral("print-job")));
  RunningTask<bool> quick = activate(a, MobilePrinterAction::print);
  clock().advance(300);
  EXPECT_TRUE(finishTask(quick));
  // Moves on to 400 ms in all, past the 350 ms mark, to prove that the delayed toast was cancelled
  // with the end of the wait and does not turn up late.
  clock().advance(100);
  testing_support::processEventsFor(3);
  EXPECT_TRUE(notices->shown.empty());
}

// The patience depends on the action: 18 s for print, 3 s for settings. When it runs out, the old
// session is given up, the printer is connected again, and the activation still succeeds.
TEST_F(PrinterActivation, AChannelThatDoesNotDrainIsRecoveredAndThePrinterReconnected) {
  struct Case {
    MobilePrinterAction action;
    qint64 budgetMs;
  };
  for (const Case &c : {Case{MobilePrinterAction::print, 18000}, Case{MobilePrinterAction::settings, 3000}}) {
    SCOPED_TRACE(mobilePrinterActionText(c.action).toStdString());
    // The size is read before the new printer is added, so the serials are SN-0 and SN-1. Each
    // round has its own simulator and takes nothing over from the round before.
    const Entry printer = startPrinter(QStringLiteral("SN-%1").arg(sims.size()));
    const int n = int(sims.size()) - 1;
    connect(printer);
    // A delay of 600 s is longer than the budget and the query's own timeout, so the channel stays
    // occupied until the link under it is closed.
    sims[n]->faults().update([](Faults &f) { f.commandDelayMs["getPrinterSeries"] = 600000; });
    sims[n]->sync();
    RunningTask<bool> stuck(dashboard->trackPrinterCommand(slowPrinterSeries(), QStringLiteral("series")));
    // The clock may move only after the query has reached the printer. Earlier, the command might
    // not hold the channel yet, and the budget would be measured against nothing.
    ASSERT_TRUE(runUntil([&] {
      return sims[n]->state().commands().count(QStringLiteral("getPrinterSeries")) > 0;
    })) << "the query did not reach the printer";
    // The logged text says that the foreground wait timed out and that the old mobile session is
    // invalidated before reconnecting. It must be absent at budget - 1 and present once at the
    // budget.
    const QString recovery = QStringLiteral("前台等待超时，失效旧移动端会话后重连: ") + keyOf(printer);
    const QString dashboardConnect = QStringLiteral("[Dashboard.connect] target=") + ipOf(printer);
    const int connectsBefore = int(log.text().count(dashboardConnect));

    RunningTask<bool> activation = activate(printer, c.action);
    clock().advance(c.budgetMs - 1);
    testing_support::processEventsFor(3);
    EXPECT_EQ(int(log.text().count(recovery)), 0);
    clock().advance(1);
    EXPECT_TRUE(finishTask(activation));

    EXPECT_EQ(int(log.text().count(recovery)), 1);
    // Reconnected by the activation itself (the failed query's own reconnect aside).
    EXPECT_EQ(int(log.text().count(dashboardConnect)), connectsBefore + 1);
    EXPECT_TRUE(globals::isConnected);
    EXPECT_EQ(dashboard->activeConnectionKey, keyOf(printer));
    EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "connected");
    EXPECT_EQ(notices->count(QStringLiteral("error"), trKey("mobilePrinterConnectionTimedOut")), 0);
    // Closing the old link is what ends the stuck query, and it reports false. Waiting for it here
    // also keeps it from running on into the next round.
    EXPECT_TRUE(runUntil([&] { return stuck.done(); }));
    EXPECT_FALSE(stuck.take());
    sims[n]->faults().update([](Faults &f) { f.commandDelayMs.clear(); });
    sims[n]->sync();
  }
}

// Settings for B while A is still being initialized: queued side work is dropped at once, but the
// initialization already running is waited for, and a failure of it does not stop the switch.
TEST_F(PrinterActivation, SettingsOfAnotherPrinterPreemptAndAwaitThePendingInitialization) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry b = startPrinter(QStringLiteral("SN-B"));
  connect(a);
  core::Completion init;
  // Plays a running initialization by setting its completion and key by hand, so the test decides
  // when and how it ends.
  dashboard->postConnectionInit = init;
  dashboard->postConnectionInitKey = keyOf(a);
  bool ancillaryRan = false;
  // Due after 1000 ms, so the advance of 5000 ms below would run it if it were still scheduled.
  // That makes ancillaryRan staying false a real proof of the drop.
  dashboard->commandActivity.scheduleAncillary(dashboard->commandActivity.generation, 1000,
                                               [&]() -> QCoro::Task<> {
                                                 ancillaryRan = true;
                                                 co_return;
                                               });

  RunningTask<bool> activation = activate(b, MobilePrinterAction::settings);
  testing_support::processEventsFor(3);
  EXPECT_EQ(log.count(QStringLiteral("INFO"),
                      QStringLiteral("[Dashboard.activatePrinterForAction] 抢占上一目标的连接后信息查询: ") +
                          keyOf(a) + QStringLiteral(" -> ") + keyOf(b)),
            1);
  EXPECT_FALSE(dashboard->commandActivity.pendingAncillary);  // dropped for the foreground
  clock().advance(5000);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(activation.done());  // waits for A's initialization, however long
  EXPECT_FALSE(ancillaryRan);
  EXPECT_EQ(progressShown(), 1);
  // B has not been contacted yet: the switch must not begin while the initialization of A may
  // still use the link.
  EXPECT_EQ(checks(1), 0);

  // Clears the dashboard's handle before the wait is ended, so the resumed activation does not
  // find the same initialization pending again. The activation goes on waiting on the completion
  // it already holds.
  dashboard->postConnectionInit.reset();
  // Ends the initialization with an exception. The activation logs it as harmless to the switch,
  // with its text, and does not pass it on.
  init.fail(std::make_exception_ptr(std::runtime_error("pre-empted")));
  EXPECT_TRUE(finishTask(activation));
  EXPECT_EQ(log.count(QStringLiteral("INFO"),
                      QStringLiteral(
                          "[Dashboard.activatePrinterForAction] 被抢占的初始化以异常结束（不影响本次切换）: "
                          "pre-empted")),
            1);
  EXPECT_EQ(checks(1), 1);
  EXPECT_EQ(current(), "SN-B");
  EXPECT_EQ(dashboard->activeConnectionKey, keyOf(b));
  EXPECT_EQ(notices->count(QStringLiteral("success"), trKey("connectSuccess")), 0);  // only for view
}

// Only one connect transaction may run. An activation that arrives meanwhile is turned down with
// an info toast, and lists, current printer and link must be just as before.
TEST_F(PrinterActivation, AnActivationDuringAConnectIsRefusedAndChangesNothing) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  // A Bluetooth LE connect that does not answer keeps the transaction open.
  const Entry ble{{"name", "Label-1a2b3c-LE"}, {"bleTransportId", "AA:BB:CC:00:11:22"}, {"connectType", 2}};
  RunningTask<bool> tap(dashboard->connectPrinter(ble));
  // The local entry named ble hides the fixture member of the same name, hence this->. Waiting for
  // the connect count makes sure that the transaction is open before the activations start.
  ASSERT_TRUE(runUntil([&] { return this->ble.connects == 1; }));
  // Copied after the Bluetooth connect has begun, so changes made by that connect itself are not
  // taken for changes made by the refused activations.
  const auto connected = dashboard->connectedList;
  const auto available = dashboard->availableList;
  const Entry current = globals::currentMobilePrinter;
  notices->shown.clear();

  for (const MobilePrinterAction action : {MobilePrinterAction::view, MobilePrinterAction::settings}) {
    RunningTask<bool> activation = activate(a, action);
    EXPECT_FALSE(finishTask(activation));
  }
  const std::vector<RecordingNotices::Shown> expected = {{QStringLiteral("info"), trKey("connecting")},
                                                         {QStringLiteral("info"), trKey("connecting")}};
  EXPECT_EQ(notices->shown, expected);
  EXPECT_EQ(dashboard->connectedList, connected);
  EXPECT_EQ(dashboard->availableList, available);
  EXPECT_EQ(globals::currentMobilePrinter, current);
  EXPECT_EQ(checks(0), 0);
  EXPECT_EQ(switches(), 0);
  EXPECT_FALSE(dashboard->isSwitchingTarget);

  // Lets the held connect finish so that no task is left open at the end of the test. The tap then
  // reports false.
  this->ble.held.complete();
  EXPECT_FALSE(finishTask(tap));
}

// A view action tells of success only when it had to switch. The tap on B takes the same road, as
// the log line with MobilePrinterAction.view shows.
TEST_F(PrinterActivation, ViewShowsConnectSuccessAfterASwitchOnly) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry b = startPrinter(QStringLiteral("SN-B"));
  connect(a);

  // Ready already: no switch, no toast.
  RunningTask<bool> ready = activate(a, MobilePrinterAction::view);
  EXPECT_TRUE(finishTask(ready));
  EXPECT_TRUE(notices->shown.empty());
  EXPECT_EQ(switches(), 0);

  // The tap on B hands over to a switch.
  RunningTask<bool> tap(dashboard->connectPrinter(b));
  EXPECT_TRUE(finishTask(tap));
  const std::vector<RecordingNotices::Shown> expected = {
      {QStringLiteral("progress"), trKey("connectingPrinter")},
      {QStringLiteral("dismiss"), {}},
      {QStringLiteral("success"), trKey("connectSuccess")}};
  EXPECT_EQ(notices->shown, expected);
  EXPECT_EQ(log.count(QStringLiteral("INFO"),
                      QStringLiteral("Switching active printer for MobilePrinterAction.view: QV420-SN-B")),
            1);
  EXPECT_EQ(current(), "SN-B");
  EXPECT_EQ(globals::currentIp, ipOf(b));
  EXPECT_EQ(dashboard->activeConnectionKey, keyOf(b));
  EXPECT_EQ(dashboard->verifiedKey, keyOf(b));
  // Both printers stay listed after the switch, but the old link is closed and exactly one entry
  // may carry the primary mark. The loop adds 1 for each entry marked "true".
  ASSERT_EQ(dashboard->connectedList.size(), 2);
  EXPECT_EQ(dashboard->primaryPrinter["uid"], "SN-B");
  int primaries = 0;
  for (const Entry &e : dashboard->connectedList) {
    primaries += e.value("isPrimary", std::string()) == "true";
  }
  EXPECT_EQ(primaries, 1);
  EXPECT_FALSE(transport_func::hasActiveEthSession(ipOf(a)));

  // The link the switch left is recognised as left on purpose for two seconds.
  EXPECT_EQ(dashboard->switchingAwayFromKey, keyOf(a));
  clock().advance(1999);
  EXPECT_EQ(dashboard->switchingAwayFromKey, keyOf(a));
  clock().advance(1);
  EXPECT_TRUE(dashboard->switchingAwayFromKey.isEmpty());
  EXPECT_FALSE(dashboard->isSwitchingTarget);
}

TEST_F(PrinterActivation, AStaleHeartbeatMakesTheActivePrinterReconnect) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  connect(a);
  // Exactly the limit, the same 15000 ms as kStatusFreshMs: connect() recorded the heartbeat at
  // the present time, so its age is now 15000 and no longer below the limit. The printer is
  // reconnected although it is already the active one.
  clock().advance(15000);  // the status port has been silent for 15 s
  RunningTask<bool> activation = activate(a, MobilePrinterAction::settings);
  EXPECT_TRUE(finishTask(activation));
  EXPECT_EQ(switches(), 1);
  EXPECT_EQ(checks(0), 2);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(dashboard->activeConnectionKey, keyOf(a));
}

// A forced reconnect drops a link that is in order and builds it anew, so checks(0) goes from 1 to
// 2. The second half shows the same call failing once and ending offline.
TEST_F(PrinterActivation, AForcedReconnectCleansUpAndReconnectsOrRestoresWithoutRetrying) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  connect(a);
  // The logged text says that all connections have been cleaned up. connect() may have written it
  // already, so the test compares with the count from before.
  const int cleanupsBefore = int(log.text().count(QStringLiteral("所有连接已清理完成")));
  RunningTask<bool> forced(
      dashboard->_activatePrinterForActionInternal(a, MobilePrinterAction::view, false, false, true));
  EXPECT_TRUE(finishTask(forced));
  EXPECT_EQ(checks(0), 2);
  EXPECT_EQ(log.text().count(QStringLiteral("所有连接已清理完成")), cleanupsBefore + 1);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(notices->shown.empty());

  // The printer stops accepting links: the forced reconnect fails and nothing retries.
  sims[0]->faults().update([](Faults &f) { f.dataPortClosed = true; });
  sims[0]->sync();
  // Renews the heartbeat, so the forced reconnect and not a stale status port is what the second
  // call tests.
  heard(a);
  const auto connected = dashboard->connectedList;
  RunningTask<bool> failing(
      dashboard->_activatePrinterForActionInternal(a, MobilePrinterAction::view, true, false, true));
  EXPECT_FALSE(finishTask(failing));
  EXPECT_EQ(checks(0), 2);
  EXPECT_EQ(log.text().count(QStringLiteral("新目标失败，已恢复原打印机")), 0);
  // The old and the new target are the same closed printer, so the attempt to restore fails as
  // well. The log reports both failures, the entry stays listed as needs_reconnect, and one toast
  // covers the two.
  EXPECT_EQ(
      log.text().count(QStringLiteral("[Dashboard.switch] 新目标失败且挽回旧目标也失败: offlineLanded=")), 1);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  EXPECT_EQ(dashboard->connectedList[0]["connectionState"], "needs_reconnect");
  EXPECT_EQ(notices->count(QStringLiteral("error"), trKey("switchTargetAndPreviousUnavailable")), 1);
}

// The switch gives up A before B is proven, so a failure has to bring A back. checks(0) is 2 for
// that reason: one from connect(), one from the restore.
TEST_F(PrinterActivation, ASwitchToAnUnreachablePrinterBringsThePreviousOneBack) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry b = startPrinter(QStringLiteral("SN-B"));
  sims[1]->faults().update([](Faults &f) { f.dataPortClosed = true; });
  sims[1]->sync();
  connect(a);
  dashboard->availableList = {b};
  const auto available = dashboard->availableList;

  RunningTask<bool> activation = activate(b, MobilePrinterAction::print);
  EXPECT_FALSE(finishTask(activation));
  EXPECT_EQ(
      log.count(QStringLiteral("INFO"), QStringLiteral("[Dashboard.switch] 新目标失败，已恢复原打印机")), 1);
  EXPECT_EQ(checks(0), 2);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(current(), "SN-A");
  EXPECT_EQ(globals::currentIp, ipOf(a));
  EXPECT_EQ(dashboard->activeConnectionKey, keyOf(a));
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  EXPECT_EQ(dashboard->connectedList[0]["uid"], "SN-A");
  EXPECT_EQ(dashboard->connectedList[0]["isPrimary"], "true");
  // B was offered as available before the attempt and must still be there afterwards, so the user
  // can try it again.
  EXPECT_EQ(dashboard->availableList, available);
  EXPECT_EQ(notices->count(QStringLiteral("error"), trKey("reconnectFail")), 1);
  // The error has to come last; a progress or dismiss notice after it would mean that the switch
  // had not finished cleaning up when it reported.
  EXPECT_EQ(notices->shown.back().kind, QStringLiteral("error"));
  EXPECT_FALSE(dashboard->isSwitchingTarget);
}

// The drain before a switch gets two rounds of 25 s. If the second fails too, the switch is
// cancelled while the link to A is still untouched, so nothing has to be restored.
TEST_F(PrinterActivation, CommandsThatNeverDrainKeepTheCurrentPrinter) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry b = startPrinter(QStringLiteral("SN-B"));
  connect(a);
  core::Completion held;
  RunningTask<bool> command(dashboard->trackPrinterCommand(heldUntil(held), QStringLiteral("print-job")));
  RunningTask<bool> activation = activate(b, MobilePrinterAction::view);
  const qint64 started = clock().nowMs();
  clock().advance(25000);
  // The second round sets its timer only after the first has failed. The test waits for the log
  // line of the failure before it moves the clock again; a single jump of 50000 ms would come
  // before that timer exists.
  ASSERT_TRUE(runUntil([&] { return log.text().contains(QStringLiteral("次未排空")); }));
  clock().advance(25000);
  EXPECT_FALSE(finishTask(activation));
  // Both rounds together make 50000 ms, and the activation ended without the clock being moved any
  // further.
  EXPECT_EQ(clock().nowMs() - started, 50000);
  EXPECT_EQ(log.text().count(QStringLiteral("SDK 命令第 1 次未排空（25s），重试")), 1);
  EXPECT_EQ(log.text().count(QStringLiteral("SDK 命令未排空，取消切换并保留当前打印机")), 1);
  EXPECT_EQ(notices->shown.back(),
            (RecordingNotices::Shown{QStringLiteral("error"), trKey("mobilePrinterConnectionTimedOut")}));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(current(), "SN-A");
  EXPECT_TRUE(transport_func::hasActiveEthSession(ipOf(a)));
  EXPECT_EQ(checks(1), 0);
  // The command was left running by the cancelled switch. Releasing it ends the task, and its
  // result of true shows that it was not broken off.
  held.complete();
  EXPECT_TRUE(command.take());
}

// A name and a connect type do not make a target. The refusal comes with one error toast, and with
// toasts turned off the count stays at 1 while the result is still false.
TEST_F(PrinterActivation, NoTargetIdNoActivation) {
  RunningTask<bool> activation =
      activate(Entry{{"name", "nothing"}, {"connectType", 1}}, MobilePrinterAction::print);
  EXPECT_FALSE(finishTask(activation));
  const std::vector<RecordingNotices::Shown> expected = {
      {QStringLiteral("error"), trKey("NoPrinterConnected")}};
  EXPECT_EQ(notices->shown, expected);
  RunningTask<bool> silent = activate(Entry{{"name", "nothing"}}, MobilePrinterAction::print, false);
  EXPECT_FALSE(finishTask(silent));
  EXPECT_EQ(notices->shown.size(), 1u);
}

TEST_F(PrinterActivation, ACompatibilityPrinterIsCurrentAfterTheSwitchButNotListed) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry old = startPrinter(QStringLiteral("SN-OLD"));
  connect(a);
  settleListRefresh();
  const QString ip = ipOf(old);
  // The address has to be known as a compatibility printer before the activation starts. The entry
  // below is built by hand, without a uid, and carries the isOldPrinter mark.
  globals::mobileCompatPrinterIps = {ip};
  const Entry compat{
      {"name", "Compat"}, {"IP", ip.toStdString()}, {"connectType", 1}, {"isOldPrinter", true}};

  RunningTask<bool> activation = activate(compat, MobilePrinterAction::print);
  EXPECT_TRUE(driveTask(activation));  // the network search does not know the address
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, ip);
  EXPECT_EQ(globals::currentIp, ip);
  EXPECT_EQ(dashboard->activeConnectionKey, keyOf(compat));
  // The compatibility printer is current and connected, yet it must not enter the list of
  // connected printers. Keys are compared because its entry has no uid.
  for (const Entry &e : dashboard->connectedList) {
    EXPECT_NE(keyOf(e), keyOf(compat));
  }
  EXPECT_FALSE(transport_func::hasActiveEthSession(ipOf(a)));
  EXPECT_EQ(checks(1), 0);

  // Back to the modern printer: compatibility mode ends.
  RunningTask<bool> back = activate(a, MobilePrinterAction::view);
  EXPECT_TRUE(finishTask(back));
  // Going back must clear the mode and the address together, or the modern printer would be
  // treated as a compatibility one.
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
  EXPECT_EQ(current(), "SN-A");
}

TEST_F(PrinterActivation, TheMaintenancePageOpensOnlyWithItsDataLoaded) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  connect(a);
  const QString prefetchFailed =
      QStringLiteral("[Dashboard.activatePrinterForAction] 保养数据预取失败，不进入保养页");
  const QString propertiesMissing =
      QStringLiteral("[Dashboard.activatePrinterForAction] 基础属性缺失且补取失败，不进入保养页");

  // Nothing to prefetch for without a maintenance center.
  RunningTask<bool> bare = activate(a, MobilePrinterAction::maintenance);
  // Has to run before the maintenance controller is registered below, because it shows the page
  // opening without any prefetch and without a toast.
  EXPECT_TRUE(finishTask(bare));
  EXPECT_TRUE(notices->shown.empty());

  auto &maintenance =
      core::ServiceLocator::instance().put<MaintenanceController>(std::make_unique<MaintenanceController>());
  FakePhoneSettings settings;
  // The dashboard keeps a plain pointer to this local object. It is set back to null at the end of
  // the test, since the dashboard belongs to the fixture and outlives it.
  dashboard->mobileUtilityController = &settings;
  struct Case {
    const char *name;
    std::function<void()> arrange;
    bool opens;
    QString line;
  };
  // The order matters: the last case leaves its fault set in the simulator, so a case added after
  // it would have to clear that first. The lambdas work on the locals by reference and run inside
  // the loop.
  const std::vector<Case> cases = {
      {"printer answers, properties fetched",
       [&] {
         settings.fills = true;
         globals::allProperty = nlohmann::ordered_json::object();
       },
       true,
       {}},
      {"properties missing and not fetched",
       [&] {
         settings.fills = false;
         globals::allProperty = nlohmann::ordered_json::object();
       },
       false, propertiesMissing},
      {"printer refuses the maintenance query",
       [&] {
         // The properties are already there, so no fetch is needed and the failure can come only
         // from the refused maintenance query.
         globals::allProperty = nlohmann::ordered_json{{"density", 8}};
         sims[0]->faults().update(
             [](Faults &f) { f.commandFaults["maintenance"] = printer_sim::CommandFault{}; });
         sims[0]->sync();
       },
       false, prefetchFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // A marker that is no printer key: success must replace it with the key of A, and a failure
    // must leave it alone, so old data is not taken for the data of this printer.
    maintenance.markDataLoadedFor(QStringLiteral("none"));
    notices->shown.clear();
    // The log grows over all cases, so a failing case is checked by the increase of 1. The case
    // that opens has no line to look for and skips the count.
    const int linesBefore = c.line.isEmpty() ? 0 : int(log.text().count(c.line));
    RunningTask<bool> activation = activate(a, MobilePrinterAction::maintenance);
    EXPECT_EQ(finishTask(activation), c.opens);
    ASSERT_FALSE(notices->shown.empty());
    EXPECT_EQ(notices->shown.front(),
              (RecordingNotices::Shown{QStringLiteral("progress"), trKey("gettingPrinterData")}));
    if (c.opens) {
      EXPECT_EQ(notices->shown.back().kind, QStringLiteral("dismiss"));
      EXPECT_EQ(maintenance.dataLoadedFor(), std::optional<QString>(keyOf(a)));
    } else {
      EXPECT_EQ(notices->shown.back(),
                (RecordingNotices::Shown{QStringLiteral("error"), trKey("RetrieveFailTips")}));
      EXPECT_EQ(maintenance.dataLoadedFor(), std::optional<QString>(QStringLiteral("none")));
      EXPECT_EQ(int(log.text().count(c.line)), linesBefore + 1);
    }
  }
  // Two for three cases: the first fetch succeeds, the second brings nothing, and the third case
  // has its properties already.
  EXPECT_EQ(settings.fetches, 2);
  dashboard->mobileUtilityController = nullptr;
}

}  // namespace
