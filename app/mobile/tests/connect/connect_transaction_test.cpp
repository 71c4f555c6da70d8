#include "connect/connect_fixture.h"

#include "i18n/app_localization.h"
#include "mobile/mobile_connection_deadline.h"

namespace {

using printer_sim::Faults;

class PhoneConnect : public PhoneConnectFixture {
 protected:
  int cleanups() const { return int(log.text().count(QStringLiteral("所有连接已清理完成"))); }
};

QString tr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

TEST_F(PhoneConnect, ATapConnectsAndCommitsThePrinterAsPrimary) {
  const Entry printer = startPrinter(QStringLiteral("SN-A"));
  RunningTask<bool> tap(dashboard->connectPrinter(printer));
  EXPECT_TRUE(finishTask(tap));

  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_EQ(globals::currentIp.toStdString(), printer["IP"].get<std::string>());
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "connected");
  EXPECT_EQ(globals::currentMobilePrinter["uid"], "SN-A");
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  EXPECT_EQ(dashboard->connectedList[0]["isPrimary"], "true");
  EXPECT_EQ(dashboard->primaryPrinter["uid"], "SN-A");
  EXPECT_EQ(dashboard->activeConnectionKey, MobileDashboardController::_printerConnectionKey(printer));
  EXPECT_EQ(printers->connectedPrinterList.size(), 1);
  EXPECT_TRUE(dashboard->isConnected(printer));
  EXPECT_TRUE(prefs.getStringList(QStringLiteral("automatic_printer_discovery_known_v1"))
                  .contains(QStringLiteral("1:uid:SN-A")));
  EXPECT_EQ(notices->count(QStringLiteral("progress"), tr("connecting")), 1);
  EXPECT_EQ(notices->count(QStringLiteral("success"), tr("connectSuccess")), 1);
  EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("[Dashboard.connect] target=") +
                                                  QString::fromStdString(printer["IP"].get<std::string>()) +
                                                  QStringLiteral(", type=1")),
            1);
}

TEST_F(PhoneConnect, TwoTapsOnOnePrinterShareOneAttempt) {
  const Entry printer = startPrinter(QStringLiteral("SN-A"));
  RunningTask<bool> first(dashboard->connectPrinter(printer));
  RunningTask<bool> second(dashboard->connectPrinter(printer));
  EXPECT_TRUE(finishTask(first));
  EXPECT_TRUE(finishTask(second));
  EXPECT_EQ(checks(0), 1);
  EXPECT_EQ(notices->count(QStringLiteral("progress"), tr("connecting")), 1);
  EXPECT_FALSE(dashboard->connectionCoordinator.hasTransactionInFlight());
}

TEST_F(PhoneConnect, ATapOnAnotherPrinterDuringAnAttemptIsRefused) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry b = startPrinter(QStringLiteral("SN-B"));
  RunningTask<bool> first(dashboard->connectPrinter(a));
  RunningTask<bool> other(dashboard->connectPrinter(b));
  ASSERT_TRUE(other.done());
  EXPECT_FALSE(other.take());
  EXPECT_EQ(notices->count(QStringLiteral("info"), tr("connecting")), 1);
  EXPECT_TRUE(finishTask(first));
  EXPECT_EQ(checks(1), 0);
  EXPECT_EQ(globals::currentMobilePrinter["uid"], "SN-A");
}

TEST_F(PhoneConnect, APrinterTakenOverByAnotherHostIsRefusedWithoutToast) {
  const Entry printer = startPrinter(QStringLiteral("SN-A"));
  const QString ip = QString::fromStdString(printer["IP"].get<std::string>());
  ASSERT_TRUE(mobilePrinterTakeover().requireReconnectDecision(QStringLiteral("SN-A"), ip));
  ASSERT_TRUE(mobilePrinterTakeover().blocksTransport(ip));
  RunningTask<bool> tap(dashboard->connectPrinter(printer));
  EXPECT_FALSE(finishTask(tap));
  EXPECT_TRUE(notices->shown.empty());
  EXPECT_EQ(checks(0), 0);
}

// Each way the printer's link fails lands on its row of the failure table, and the
// attempt leaves the lists as they were and the printer waiting for a reconnect.
TEST_F(PhoneConnect, EachLinkFailureShowsItsMessageAndRestoresTheLists) {
  struct Case {
    const char *name;
    std::function<void(Faults &)> fault;
    QString message;
    QString kind;
    bool silent = false;  // only the identity check's time-out ends the attempt
  };
  const std::vector<Case> cases = {
      {"closed by the printer during the handshake", [](Faults &f) { f.closeAfterBytes = 4; },
       QStringLiteral("打印机连接被重置，请检查网络或重启打印机"), QStringLiteral("连接被重置")},
      {"data port refused", [](Faults &f) { f.dataPortClosed = true; },
       QStringLiteral("网络连接失败，请检查网络设置"), QStringLiteral("网络连接错误")},
      {"handshake unanswered", [](Faults &f) { f.noReply = 1; }, tr("connectFail1"),
       QStringLiteral("未知错误"), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Entry printer = startPrinter(QStringLiteral("SN-%1").arg(sims.size()));
    sims.back()->faults().update(c.fault);
    sims.back()->sync();  // the printer's thread has closed its data port before the tap
    const MobileDashboardController::EntryList connected = {{{"uid", "BLE-1"},
                                                             {"deviceSN", "OTHER"},
                                                             {"connectType", 2},
                                                             {"connectionState", "needs_reconnect"}}};
    const MobileDashboardController::EntryList available = {{{"uid", "X"}, {"IP", "127.9.9.9"}}, printer};
    dashboard->connectedList = connected;
    dashboard->availableList = available;
    notices->shown.clear();

    const int n = int(sims.size()) - 1;
    RunningTask<bool> tap(dashboard->connectPrinter(printer));
    if (c.silent) {
      // The printer logs the check before its answer would go out, so the clock
      // moves only once nothing more is on its way.
      ASSERT_TRUE(runUntil([&] { return tap.done() || checks(n) == 1; }));
      testing_support::settleBeforeClockMoves();
      EXPECT_FALSE(tap.done());
      clock().advance(3000);  // the identity check gives up on a silent printer
    }
    // A link the printer breaks or refuses ends the attempt on the stopped clock: a
    // time-out falling due first would hide why it failed.
    EXPECT_FALSE(finishTask(tap));

    EXPECT_EQ(notices->count(QStringLiteral("error"), c.message), 1);
    EXPECT_EQ(log.text().count(QStringLiteral("连接打印机过程中发生") + c.kind), 1)
        << log.text().toStdString();
    EXPECT_EQ(dashboard->connectedList, connected);
    EXPECT_EQ(dashboard->availableList, available);
    EXPECT_FALSE(globals::isConnected);
    EXPECT_FALSE(globals::isConnecting);
    EXPECT_TRUE(globals::currentIp.isEmpty());
    EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
    EXPECT_EQ(globals::currentMobilePrinter["uid"], printer["uid"]);
    EXPECT_TRUE(dashboard->primaryPrinter.empty());
    EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
    EXPECT_EQ(log.text().count(QStringLiteral("连接打印机 ") +
                               QString::fromStdString(printer["name"].get<std::string>()) +
                               QStringLiteral(" 失败")),
              1);
  }
}

// The Bluetooth LE connect never answers: the attempt ends at the 30 s mark with the
// time-out of that stage, shown once.
TEST_F(PhoneConnect, AStageStillRunningAtThirtySecondsEndsTheAttempt) {
  const Entry printer{
      {"name", "Label-1a2b3c-LE"}, {"bleTransportId", "AA:BB:CC:DD:EE:FF"}, {"connectType", 2}};
  RunningTask<bool> tap(dashboard->connectPrinter(printer));
  ASSERT_TRUE(runUntil([&] { return ble.connects == 1; }));
  clock().advance(29999);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(tap.done());
  clock().advance(1);
  EXPECT_FALSE(finishTask(tap));
  EXPECT_EQ(notices->count(QStringLiteral("error"), tr("mobilePrinterConnectionTimedOut")), 1);
  EXPECT_EQ(std::count_if(notices->shown.begin(), notices->shown.end(),
                          [](const auto &s) { return s.kind == QStringLiteral("error"); }),
            1);
  EXPECT_EQ(
      log.text().count(QStringLiteral(
          "移动端连接达到硬截止时间，阶段=ble-connect: MobileConnectionTimeoutException(stage: ble-connect, "
          "timeout: 30000ms)")),
      1);
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
  EXPECT_FALSE(globals::isConnecting);
}

// A reconnect to the printer already linked: the clean-up closes the live session and
// waits 500 ms for the transport to let go, unless the caller has just cleaned up.
TEST_F(PhoneConnect, SkippingTheInitialCleanupClosesNothingAndDoesNotWait) {
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip" : "clean up");
    const Entry printer = startPrinter(QStringLiteral("SN-%1").arg(sims.size()));
    const int cleanupsBefore = cleanups();
    RunningTask<bool> first(dashboard->connectPrinter(printer));
    ASSERT_TRUE(runUntil([&] { return first.done() || cleanups() > cleanupsBefore; }));
    testing_support::processEventsFor(3);
    clock().advance(500);  // the link of the round before is let go first
    ASSERT_TRUE(finishTask(first));
    // A connect for the same printer while its background read is pending joins it.
    dashboard->commandActivity.prioritizeForeground();
    testing_support::processEventsFor(2);
    const int closesBefore = cleanups();
    MobileConnectOptions options;
    options.skipInitialCleanup = skip;
    options.allowOrchestratedConnection = true;
    RunningTask<bool> again(dashboard->connectPrinter(printer, options));
    ASSERT_TRUE(runUntil([&] { return again.done() || cleanups() > closesBefore; }));
    testing_support::processEventsFor(3);
    EXPECT_EQ(again.done(), skip);
    if (!skip) {
      EXPECT_EQ(cleanups(), closesBefore + 1);
      clock().advance(499);
      testing_support::processEventsFor(3);
      EXPECT_FALSE(again.done());
      clock().advance(1);
    } else {
      EXPECT_EQ(cleanups(), closesBefore);
    }
    EXPECT_TRUE(finishTask(again));
    EXPECT_TRUE(globals::isConnected);
  }
}

TEST_F(PhoneConnect, ANetworkConnectDropsTheSamePrinterReachedOverBluetooth) {
  const Entry printer = startPrinter(QStringLiteral("SN-A"));
  ble.linked = true;
  dashboard->connectedList = {
      {{"name", "Label-1a2b3c-LE"}, {"deviceSN", "SN-A"}, {"connectType", 2}, {"bleTransportId", "AA:BB"}},
      {{"name", "other"}, {"deviceSN", "SN-Z"}, {"connectType", 2}, {"bleTransportId", "CC:DD"}}};
  RunningTask<bool> tap(dashboard->connectPrinter(printer));
  // The clean-up before the attempt already ends the live Bluetooth LE link.
  ASSERT_TRUE(runUntil([&] { return ble.disconnects == 1; }));
  clock().advance(500);
  EXPECT_TRUE(finishTask(tap));
  EXPECT_EQ(ble.disconnects, 1);
  ASSERT_EQ(dashboard->connectedList.size(), 2);
  EXPECT_EQ(dashboard->connectedList[0]["deviceSN"], "SN-Z");
  EXPECT_EQ(dashboard->connectedList[0]["isPrimary"], "false");
  EXPECT_EQ(dashboard->connectedList[1]["uid"], "SN-A");
  EXPECT_EQ(dashboard->connectedList[1]["isPrimary"], "true");
}

}  // namespace
