// The pieces of a printer switch: the drain and clean-up of the old link, and the
// reachability check of a compatibility printer's raw print port.
#include "connect/connect_fixture.h"

#include "i18n/app_localization.h"
#include "link/globals_printer_records.h"
#include "printer_sim/fault_settings.h"

namespace {

// The task ends only when the test completes the gate, which keeps a printer command in flight for
// as long as a test needs. The gate is a by-value parameter, so it lives in the coroutine frame
// across the wait, and completing the test's own copy releases it.
QCoro::Task<bool> heldCommand(core::Completion gate) {
  co_await gate;
  co_return true;
}

class TargetSwitch : public PhoneConnectFixture {
 protected:
  // These globals outlive a test, so the compatibility settings written by one case would
  // otherwise leak into the next. They are reset before the base class tears down the rest.
  void TearDown() override {
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    globals::compatPrinterDpiIndex = 1;
    globals::label.dpi.clear();
    PhoneConnectFixture::TearDown();
  }
  static QString ipOf(const Entry &printer) {
    return QString::fromStdString(printer["IP"].get<std::string>());
  }
};

// The clean-up gives tracked commands two waits of 25 s on the fake clock. If one is still running
// after the second wait, it answers false and closes nothing.
TEST_F(TargetSwitch, CommandsThatNeverDrainCancelTheSwitchAfterTwoTries) {
  core::Completion held;
  RunningTask<bool> command(dashboard->trackPrinterCommand(heldCommand(held), QStringLiteral("print")));
  RunningTask<bool> cleanup(dashboard->_cleanupConnectionsForTargetSwitch());
  clock().advance(25000);
  // Waiting for the retry line makes sure the second wait has begun before the clock moves again.
  // Advancing too early could spend the time before that wait's timer exists.
  ASSERT_TRUE(runUntil([&] { return log.text().contains(QStringLiteral("重试")); }));
  // 24999 ms followed by 1 ms pins the end of the second wait to exactly 25000 ms: not done just
  // before it, done on it.
  clock().advance(24999);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(cleanup.done());
  clock().advance(1);
  ASSERT_TRUE(runUntil([&] { return cleanup.done(); }));
  EXPECT_FALSE(cleanup.take());
  // The searched text begins with the level field, so it checks that the line is logged as an
  // error. A count of one also proves there was a single retry.
  EXPECT_EQ(log.text().count(QStringLiteral(
                "][ERROR] [Dashboard.activatePrinterForAction] SDK 命令第 1 次未排空（25s），重试")),
            1);
  EXPECT_EQ(log.text().count(QStringLiteral(
                "][ERROR] [Dashboard.activatePrinterForAction] SDK 命令未排空，取消切换并保留当前打印机")),
            1);
  // Nothing was closed: the cancelled switch keeps the current printer.
  EXPECT_EQ(log.text().count(QStringLiteral("所有连接已清理完成")), 0);
  // The command outlives the cancelled switch and still delivers its own result, true. With
  // nothing left to drain, the same clean-up then succeeds without the clock moving.
  held.complete();
  EXPECT_TRUE(command.take());

  RunningTask<bool> idle(dashboard->_cleanupConnectionsForTargetSwitch());
  ASSERT_TRUE(runUntil([&] { return idle.done(); }));
  EXPECT_TRUE(idle.take());
  EXPECT_EQ(log.text().count(QStringLiteral("所有连接已清理完成")), 1);
}

// The check is static and needs no dashboard state. The same simulated printer is asked twice,
// with its raw port open and then closed, so only the port can explain the different answers.
TEST_F(TargetSwitch, TheRawPortCheckAnswersWhetherPort9100Accepts) {
  const Entry printer = startPrinter(QStringLiteral("SN-C"));
  const QString ip = QString::fromStdString(printer["IP"].get<std::string>());
  RunningTask<bool> open(MobileDashboardController::_quickNetworkCheck(ip));
  EXPECT_TRUE(finishTask(open));
  QString error;
  ASSERT_TRUE(sims[0]->setRawPortOpen(false, &error)) << error.toStdString();
  testing_support::processEventsFor(3);
  RunningTask<bool> closed(MobileDashboardController::_quickNetworkCheck(ip));
  EXPECT_FALSE(finishTask(closed));
  // Text that cannot be parsed as an address gives a plain false, so callers need no separate
  // validation to get an answer.
  RunningTask<bool> bad(MobileDashboardController::_quickNetworkCheck(QStringLiteral("not an address")));
  EXPECT_FALSE(finishTask(bad));
}

// The message names what failed: an address to check for a network printer, the
// Bluetooth link for one over Bluetooth LE (it has no IP address).
TEST_F(TargetSwitch, TheFailureMessageSaysWhetherThePreviousPrinterCameBack) {
  // The key is a translation key and the expectation goes through i18n::tr, so the test does not
  // depend on the wording of a message.
  struct Case {
    Entry target;
    bool restored;
    const char *key;
  };
  const Entry network{{"IP", "10.0.0.5"}};
  const Entry overBle{{"bleTransportId", "AA:BB:CC:00:11:22"}, {"connectType", 2}};
  // The kind of target matters only when the previous printer was restored. If it was not, both
  // targets share one message, because then neither printer is available.
  for (const Case &c :
       {Case{network, true, "reconnectFail"}, Case{network, false, "switchTargetAndPreviousUnavailable"},
        Case{overBle, true, "compatBluetoothConnectFailed"},
        Case{overBle, false, "switchTargetAndPreviousUnavailable"}}) {
    SCOPED_TRACE(c.target.dump() + (c.restored ? " restored" : " not restored"));
    EXPECT_EQ(MobileDashboardController::_switchFailureMessage(c.target, c.restored),
              i18n::tr(QString::fromLatin1(c.key)));
  }
}

// A switch to a Bluetooth LE printer dials it as a tap does when nothing else is linked
// (the printer's own connect test shows it answering); a device that does not answer
// leaves the switch false, to be restored by its caller.
TEST_F(TargetSwitch, APrinterWithoutTargetIdIsNotLinkedAndOneOverBluetoothIsDialled) {
  // An entry with only a name has nothing to dial, so the answer is false and the Bluetooth side
  // is not touched.
  RunningTask<bool> none(dashboard->_connectPrintTarget(Entry{{"name", "nothing"}}));
  EXPECT_FALSE(finishTask(none));
  EXPECT_EQ(ble.connects, 0);

  ble.held.complete();  // the device's connect answers at once, and fails
  const Entry printer{
      {"name", "Label-1a2b3c-LE"}, {"bleTransportId", "AA:BB:CC:00:11:22"}, {"connectType", 2}};
  RunningTask<bool> overBle(dashboard->_connectPrintTarget(printer, true));
  EXPECT_FALSE(finishTask(overBle));
  EXPECT_EQ(ble.connects, 1) << "the switch dials the device";
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(globals::currentIp.isEmpty());
  // After the failed dial the target stays recorded as the current printer, marked for reconnect,
  // while the link flag, the address and the active key all say that nothing is linked.
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
}

// Each round starts its own simulated printer, so a result cannot come from the previous round's
// address. The DPI index becomes the label's dpi text: 5 gives 600, 1 gives 300, and -1, which is
// no valid index, gives 203.
TEST_F(TargetSwitch, ACompatibilityPrinterBecomesCurrentWhenItsRawPortAnswers) {
  struct Case {
    int dpiIndex;
    const char *dpi;
  };
  for (const Case &c : {Case{5, "600"}, Case{-1, "203"}, Case{1, "300"}}) {
    SCOPED_TRACE(c.dpiIndex);
    const Entry printer = startPrinter(QStringLiteral("SN-%1").arg(sims.size()));
    const Entry compat{{"name", "Compat"}, {"IP", printer["IP"]}, {"connectType", 1}};
    // The address list and the DPI index are set before the connect starts, because the connect
    // derives the label's dpi from that index.
    globals::mobileCompatPrinterIps = {ipOf(printer)};
    globals::compatPrinterDpiIndex = c.dpiIndex;
    RunningTask<bool> linked(dashboard->_connectPrintTarget(compat));
    EXPECT_TRUE(driveTask(linked));  // the network search does not know the address
    EXPECT_EQ(globals::label.dpi, QString::fromLatin1(c.dpi));
    EXPECT_TRUE(globals::isConnected);
    EXPECT_TRUE(globals::compatibilityMode);
    EXPECT_EQ(globals::compatPrinterIp, ipOf(printer));
    EXPECT_EQ(globals::compatPrinterPort, 9100);
    EXPECT_EQ(globals::currentIp, ipOf(printer));
    EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "connected");
    EXPECT_EQ(dashboard->activeConnectionKey, MobileDashboardController::_printerConnectionKey(compat));
    EXPECT_TRUE(dashboard->hasActiveCompatConnection());
    EXPECT_EQ(globals::mobilePrinterTargetId(globals::mobileDefaultPrinter), ipOf(printer));
    // No printer session was opened: the raw port is used per print job.
    EXPECT_EQ(checks(int(sims.size()) - 1), 0);
    EXPECT_FALSE(transport_func::hasActiveEthSession(ipOf(printer)));
  }

  QString error;
  // This closes the port of the last round's printer, which is still the current one. The failed
  // connect must therefore also take down the link the loop left up, not merely report false.
  ASSERT_TRUE(sims.back()->setRawPortOpen(false, &error)) << error.toStdString();
  testing_support::processEventsFor(3);
  const Entry gone{{"name", "Compat"}, {"IP", globals::currentIp.toStdString()}, {"connectType", 1}};
  RunningTask<bool> unreachable(dashboard->_connectPrintTarget(gone));
  EXPECT_FALSE(driveTask(unreachable));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
}

TEST_F(TargetSwitch, AFailedSwitchWithoutReconnectLeavesThePreviousPrinterOffline) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  RunningTask<bool> tap(dashboard->connectPrinter(a));
  ASSERT_TRUE(finishTask(tap));
  // These are copies of the state before the switch, taken while SN-A is still linked. The restore
  // gets them as arguments and works from them rather than from what the failed switch left
  // behind.
  const auto available = dashboard->availableList;
  const auto connected = dashboard->connectedList;
  const Entry current = globals::currentMobilePrinter;
  const Entry primary = dashboard->primaryPrinter;
  const int checksBefore = checks(0);
  globals::isConnected = false;  // the new target's failed connect left it down

  // The last argument, false, forbids a reconnect. The old printer is put back as current but
  // offline, and the unchanged handshake count shows it was not contacted.
  RunningTask<bool> restore(
      dashboard->_restorePreviousTargetAfterFailedSwitch(available, connected, primary, current, false));
  EXPECT_FALSE(finishTask(restore));
  EXPECT_EQ(checks(0), checksBefore);  // never reconnected
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentMobilePrinter["uid"], "SN-A");
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  const Entry &entry = dashboard->connectedList[0];
  EXPECT_EQ(entry["connectionState"], "needs_reconnect");
  EXPECT_EQ(entry["currentStatus"], i18n::tr(QStringLiteral("connectionLost")).toStdString());
  EXPECT_EQ(entry["reportedStatusCode"], 3003);
  // The primary printer is emptied although the saved one was passed in, since an offline printer
  // cannot serve as primary. The card itself stays in the list so the user can reconnect.
  EXPECT_TRUE(dashboard->primaryPrinter.empty());
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
  EXPECT_EQ(printers->connectedPrinterList.size(), 1);
  EXPECT_EQ(log.count(QStringLiteral("INFO"),
                      QStringLiteral(
                          "[Dashboard.switch] 新目标失败且挽回旧目标也失败: offlineLanded=true target=") +
                          MobileDashboardController::_printerConnectionKey(a)),
            1);

  // Without a target id there is nothing to come back to.
  RunningTask<bool> nothing(dashboard->_restorePreviousTargetAfterFailedSwitch(
      available, connected, primary, Entry{{"name", "none"}}, true));
  EXPECT_FALSE(finishTask(nothing));
  // The first restore had marked this card as lost, so equality with the snapshot shows that the
  // saved list is put back even when the task answers false for want of a target id.
  EXPECT_EQ(dashboard->connectedList, connected);
  EXPECT_EQ(checks(0), checksBefore);
}

}  // namespace
