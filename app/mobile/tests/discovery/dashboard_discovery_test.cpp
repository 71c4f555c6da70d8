// The dashboard's scans against three simulated printers, each on a loopback address
// of its own; the discovery's group and broadcast targets point at them, so nothing
// leaves the machine. Time moves on the test clock.
#include "mobile/mobile_dashboard_controller.h"

#include "command/discovery.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/connection_operation_coordinator.h"
#include "mobile/printer_discovery_wait_policy.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/loopback_discovery.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using json = nlohmann::ordered_json;

// Runs the dashboard's printer scan end to end over loopback sockets, then checks its rules for
// rows, duplicates, waits and background refreshes without a network. A scan test starts a
// coroutine in a RunningTask, lets the simulators' answers reach globals::printerList, moves the
// clock past the waits and pumps until the task is done. Both levers are needed: socket answers
// arrive through the event loop, which spin pumps up to a limit, while planned delays end when the
// test clock is advanced. The printer list, the service locator and the discovery network are
// process-wide, so the fixture sets them up and clears them around its tests.
bool spin(const std::function<bool()> &cond) {
  return testing_support::processEventsUntil(cond, 10000);
}

// Owns three simulators and one dashboard. uidOf(i), the name suffix and sims[i] share the index
// i, so a uid found in a result leads back to the simulator that sent it.
class DashboardDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    // The locator owns the controller and printers only borrows it; the pointer is dead once
    // TearDown clears the locator.
    printers = &core::ServiceLocator::instance().put<PrintersController>(
        std::make_unique<PrintersController>(), QStringLiteral("mobile"));
    QStringList targets;
    for (int i = 0; i < 3; ++i) {
      printer_sim::SimulatorOptions options;
      options.address = printer_sim::pickLoopbackAddress();
      options.persona = printer_sim::Persona::current(false);
      options.persona.name = QStringLiteral("QV420-%1").arg(i);
      options.persona.uid = QStringLiteral("UID-%1").arg(i);
      sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
      QString error;
      // A failed ASSERT returns from SetUp with dashboard still null. GoogleTest then skips the
      // test body but still runs TearDown, which therefore has to cope with a half-built fixture.
      ASSERT_TRUE(sims.back()->start(&error)) << error.toStdString();
      targets << options.address.toString();
    }
    // Set before any scan runs, and only after the loop, because targets must hold all three
    // addresses by then.
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery(sims[0]->address(), targets));
    dashboard = std::make_unique<MobileDashboardController>();
    // Baseline for searches(), which reports a difference, so searches begun by earlier tests do
    // not count.
    epochAtStart = sdk_func::discoveryEpoch();
  }
  void TearDown() override {
    clock().advance(20000);  // the search closes its socket
    // The clock step only makes waiting work due; pumping lets that work run while the dashboard
    // and the simulators still exist.
    testing_support::processEventsFor(3);
    dashboard.reset();
    sims.clear();
    sdk_func::setDiscoveryNetwork({});
    // A global that outlives the fixture: rows left here would be seen by the next test.
    globals::printerList.clear();
    core::ServiceLocator::instance().clear();
  }
  core::ManualClock &clock() { return log.clock(); }
  QString uidOf(int i) const { return QStringLiteral("UID-%1").arg(i); }
  // Lets all three answer and their merge run (a search after another first closes
  // the old socket and waits 200 ms).
  void letAnswersIn(qsizetype answers = 3) {
    clock().advance(200);
    // The size must match exactly. After a scan that found 3, a wait for 1 answer ends only when
    // the list has been started afresh and one row has come in.
    ASSERT_TRUE(spin([answers] { return globals::printerList.size() == answers; }));
    // With the 200 above this leaves the clock 210 ms past the start of the call, a figure that
    // exact timings have to take into account.
    clock().advance(10);
  }
  // One plain scan to its end: answers, the fixed wait, the probes.
  void scan() {
    // The task runs up to its first wait as soon as it is created, so the search is already under
    // way when the clock moves.
    RunningTask<void> running(dashboard->updateList());
    letAnswersIn();
    clock().advance(6000);
    // The clock alone does not finish a scan: the probes after the wait use real sockets and need
    // the event loop.
    ASSERT_TRUE(spin([&] { return running.done(); }));
    // take() rethrows what the task threw, so a scan that ended in an exception fails the test
    // here instead of passing as done.
    running.take();
  }
  // The uids in list order ("-" for none); sorted, since answers come in any order.
  QStringList availableUids(bool sorted = true) const {
    // An entry without a uid, such as a Bluetooth one, shows as "-", which sorts before "UID-0"
    // and so comes first in a sorted result.
    QStringList uids;
    for (const json &e : dashboard->availableList) {
      uids << QString::fromStdString(e.value("uid", std::string("-")));
    }
    if (sorted) {
      uids.sort();
    }
    return uids;
  }
  int searches() const { return sdk_func::discoveryEpoch() - epochAtStart; }

  // Declared first and therefore destroyed last: the clock reached through it outlasts the
  // simulators and the dashboard.
  LogCapture log;
  PrintersController *printers = nullptr;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;
  std::unique_ptr<MobileDashboardController> dashboard;
  int epochAtStart = 0;
};

TEST_F(DashboardDiscovery, AScanListsTheThreePrintersAsPhoneEntries) {
  scan();
  EXPECT_EQ(availableUids(), (QStringList{uidOf(0), uidOf(1), uidOf(2)}));
  EXPECT_EQ(dashboard->machines.size(), 3);
  const json &first = dashboard->availableList[0];
  // Answers come in any order, so the entry itself tells which simulator to compare with: "UID-2"
  // ends in 2 and is checked against sims[2].
  const auto i = QString::fromStdString(first["uid"].get<std::string>()).back().digitValue();
  EXPECT_EQ(first["name"], QStringLiteral("QV420-%1").arg(i).toStdString());
  // Trimmed before comparing, so blanks around the caption do not matter.
  EXPECT_EQ(QString::fromStdString(first["connection"].get<std::string>()).trimmed(),
            QStringLiteral("IP : ") + sims[i]->address().toString());
  EXPECT_EQ(first["IP"], sims[i]->address().toString().toStdString());
  EXPECT_EQ(first["PrinterType"], "QV-420");
  EXPECT_EQ(first["connectType"], 1);
  EXPECT_EQ(first["isPrimary"], "false");
  EXPECT_EQ(first["labelImage"], "assets/mobile/labelImage.png");
  EXPECT_EQ(first["mediaValue"], 0.0);
  EXPECT_FALSE(dashboard->isSearching());
  EXPECT_FALSE(printers->isLoading);
  EXPECT_TRUE(log.contains(QStringLiteral("eth-printerList: ")));
}

// The second call joins the running scan instead of opening a search of its own: the discovery
// epoch rises by 1, not 2, and both tasks end together.
TEST_F(DashboardDiscovery, TwoCallsShareOneSearchAndBothComplete) {
  RunningTask<void> first(dashboard->updateList());
  RunningTask<void> second(dashboard->updateList());
  EXPECT_TRUE(dashboard->isSearching());
  // The joining call logs at INFO that it waits for the scan already in progress.
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"), QStringLiteral("updateList 已在进行中，并发调用等待同一次扫描")));
  letAnswersIn();
  clock().advance(6000);
  ASSERT_TRUE(spin([&] { return first.done() && second.done(); }));
  EXPECT_EQ(searches(), 1);
  EXPECT_FALSE(dashboard->listUpdateRunning());
  EXPECT_FALSE(dashboard->isSearching());
}

// A stop condition works only for the call that starts the scan. The second call's predicate would
// hold at once, yet having joined a plain scan it waits as long as the first. The busy flag
// follows the starting call too, here false.
TEST_F(DashboardDiscovery, AStopWhenJoiningAPlainScanWaitsItsFullSixSeconds) {
  RunningTask<void> plain(dashboard->updateList(false));
  RunningTask<void> wanting(dashboard->updateList(true, [](const QList<json> &) { return true; }));
  EXPECT_FALSE(dashboard->isSearching()) << "the joined scan shows no busy indicator";
  letAnswersIn();         // 210 ms in
  // 210 + 5780 = 5990 ms, so the 10 ms below complete the 6000 ms wait exactly.
  clock().advance(5780);  // 10 ms short of the fixed wait
  // Gives a task that was wrongly released the chance to finish, so that the check below would
  // notice it.
  testing_support::processEventsFor(3);
  EXPECT_FALSE(wanting.done());
  clock().advance(10);
  ASSERT_TRUE(spin([&] { return plain.done() && wanting.done(); }));
  EXPECT_EQ(availableUids().size(), 3);
}

TEST_F(DashboardDiscovery, AStopWhenThatHoldsAtOnceEndsWithoutWaiting) {
  RunningTask<void> running(dashboard->updateList(true, [](const QList<json> &) { return true; }));
  // The clock is not touched in this test, so the task can end only if the condition is tested
  // before the first delay.
  ASSERT_TRUE(spin([&] { return running.done(); })) << "no time had to pass";
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"), QStringLiteral("目标打印机已出现在网络发现结果中，提前结束等待")));
  // An early end must still rebuild the available list; the line saying that the scan was skipped
  // and the old list kept may not appear.
  EXPECT_EQ(
      log.count(QStringLiteral("INFO"), QStringLiteral("eth 扫描被跳过，保留现有列表，不重建 availableList")),
      0);
}

TEST_F(DashboardDiscovery, AStopWhenEndsTheWaitWhenTheWantedPrinterAppears) {
  const QString wanted = uidOf(2);
  // The predicate sees the rows found so far and is asked again as the wait goes on. wanted is
  // captured by value, so the condition carries its own copy into the coroutine.
  RunningTask<void> running(dashboard->updateList(true, [wanted](const QList<json> &rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const json &r) { return r.value("uid", std::string()) == wanted.toStdString(); });
  }));
  // Waits for the sockets with the clock standing still, so all three answers are in before the
  // next look becomes due.
  ASSERT_TRUE(spin([] { return globals::printerList.size() == 3; }));
  // One step of the wait is enough: 100 ms pass here instead of the full 6000.
  clock().advance(100);  // the next look merges and finds it
  ASSERT_TRUE(spin([&] { return running.done(); }));
  EXPECT_TRUE(availableUids().contains(wanted));
}

TEST_F(DashboardDiscovery, ConnectedPrintersAreNotOfferedAndBluetoothEntriesSurvive) {
  // UID-1 still answers the search, but as a connected printer it must be left out of the
  // available list.
  dashboard->connectedList = {{{"uid", uidOf(1).toStdString()}, {"name", "connected"}}};
  const json ble = {{"connectType", 2}, {"bleTransportId", "AA:BB:CC:DD:EE:FF"}, {"name", "BLE printer"}};
  // The Bluetooth entry has no uid and no network answer, so only a merge that carries it over can
  // keep it.
  dashboard->availableList = {ble};
  scan();
  EXPECT_EQ(availableUids(), (QStringList{QStringLiteral("-"), uidOf(0), uidOf(2)}));
  // Network entries are listed ahead of the Bluetooth one.
  EXPECT_EQ(dashboard->availableList.last(), ble);
  // The second scan starts from a list that a scan built, and the entry has to come through that
  // as well.
  scan();
  EXPECT_EQ(dashboard->availableList.last(), ble);
}

// The printer listed at an address was replaced by another: the next scan lists the one
// that answers there now, not both (the old one's port answers, as the new one's does).
TEST_F(DashboardDiscovery, APrinterReplacedAtItsAddressIsListedByTheOneThatAnswersNow) {
  const std::string address = sims[1]->address().toString().toStdString();
  // Same address as sims[1] but another uid, so comparing uids would keep both. Probing the port
  // would not remove the old entry either, since the new printer answers there; the shared address
  // has to decide.
  dashboard->availableList = {{{"name", "QV420-Empty"},
                               {"uid", "UID-GONE"},
                               {"connectType", 1},
                               {"IP", address},
                               {"connection", "IP : " + address}}};
  scan();
  EXPECT_EQ(availableUids(), (QStringList{uidOf(0), uidOf(1), uidOf(2)}));
}

TEST_F(DashboardDiscovery, SilentPrintersStayWhileTheirRawPortAnswers) {
  scan();
  ASSERT_EQ(availableUids().size(), 3);
  // Three situations in one scan: printer 0 answers, printer 1 is silent with its raw port open,
  // printer 2 is silent with the port closed. Silence alone must not remove an entry; silence
  // together with an unreachable port does.
  sims[1]->faults().update([](printer_sim::Faults &f) { f.discoverySilent = true; });
  sims[2]->faults().update([](printer_sim::Faults &f) { f.discoverySilent = true; });
  QString error;
  ASSERT_TRUE(sims[2]->setRawPortOpen(false, &error)) << error.toStdString();

  RunningTask<void> running(dashboard->updateList());
  // Only printer 0 still answers, so the usual wait for three rows would run into its limit.
  letAnswersIn(1);
  clock().advance(6000);
  ASSERT_TRUE(spin([&] { return running.done(); }));
  EXPECT_EQ(availableUids(), (QStringList{uidOf(0), uidOf(1)}));
  // The log names the dropped candidate by address and port 9100 and gives the reason, a TCP port
  // that could not be reached.
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), QStringLiteral("[Dashboard.availableProbe] 淘汰离线候选: ") +
                                                  sims[2]->address().toString() +
                                                  QStringLiteral(":9100, 原因: TCP端口不可达")));
}

TEST_F(DashboardDiscovery, BackgroundRefreshesShareOneScanAndShowNoBusyIndicator) {
  RunningTask<void> first(dashboard->refreshListInBackground(QStringLiteral("takeover cancelled")));
  RunningTask<void> second(dashboard->refreshListInBackground(QStringLiteral("again")));
  // Asks for the busy indicator but joins a scan that was started in the background, so
  // isSearching() stays false.
  RunningTask<void> screen(dashboard->updateList(true));
  EXPECT_FALSE(dashboard->isSearching());
  letAnswersIn();
  clock().advance(6000);
  ASSERT_TRUE(spin([&] { return first.done() && second.done() && screen.done(); }));
  // Three callers, one search.
  EXPECT_EQ(searches(), 1);
  EXPECT_FALSE(dashboard->connectionCoordinator.backgroundRefreshRunning());
}

TEST(DashboardDiscoveryRules, RowsBecomeEntriesWithTheirDefaults) {
  const json entry = MobileDashboardController::_entryFromDiscoveryRow(json::object());
  // Fields without a default, such as uid, IP, usbport and wifiIP, are left out rather than set to
  // null. ordered_json also compares the order of keys, so the order written here is part of the
  // check.
  const json expected = {{"name", "Unknown Name"},
                         {"image", "assets/mobile/logo.png"},
                         {"connection", "N/A"},
                         {"mediaValue", 0.0},
                         {"ribbonValue", 0.0},
                         {"labelImage", "assets/mobile/labelImage.png"},
                         {"PrinterType", "Unknown Model"},
                         {"isPrimary", "false"},
                         {"connectType", 1}};
  EXPECT_EQ(entry, expected);
  // A filled row keeps its own values: icon arrives as image, and a connectType of 0 is a real
  // value that must not be replaced by the default 1. Keys the entry does not know, here status,
  // are dropped.
  const json full = MobileDashboardController::_entryFromDiscoveryRow({{"name", "P"},
                                                                       {"icon", "i.png"},
                                                                       {"message", "IP : 1.2.3.4"},
                                                                       {"model", "M"},
                                                                       {"IP", "1.2.3.4"},
                                                                       {"connectType", 0},
                                                                       {"usbport", 3},
                                                                       {"wifiIP", "5.6.7.8"},
                                                                       {"uid", "U"},
                                                                       {"status", 1}});
  EXPECT_EQ(full["image"], "i.png");
  EXPECT_EQ(full["usbport"], 3);
  EXPECT_EQ(full["connectType"], 0);
  EXPECT_EQ(full["wifiIP"], "5.6.7.8");
  EXPECT_FALSE(full.contains("status"));
}

TEST(DashboardDiscoveryRules, DuplicatesKeepTheFirstAndEntriesWithoutIdentityGo) {
  // The uids "A" and " A " are equal once trimmed, so the third entry repeats the first. The
  // second has neither a uid nor an address to be known by, and the fourth is identified by its
  // caption: 4 entries become 2.
  const QList<json> list = {{{"uid", "A"}, {"name", "first"}},
                            {{"connection", ""}, {"name", "no identity"}},
                            {{"uid", " A "}, {"name", "second"}},
                            {{"connection", "IP : 10.0.0.5"}}};
  const QList<json> kept = MobileDashboardController::removeDuplicates(list);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0]["name"], "first");
  EXPECT_EQ(kept[1]["connection"], "IP : 10.0.0.5");
}

TEST(DashboardDiscoveryRules, TheWaitLooksAtMost61TimesOnPlannedTime) {
  LogCapture log;
  int looks = 0;
  // The condition counts its calls and never holds, because looks only grows from 0; the wait
  // therefore runs to its end and returns false.
  RunningTask<bool> wait(PrinterDiscoveryWaitPolicy::waitForTarget([&] { return ++looks < 0; }, {}));
  // The first look comes at once, before any delay.
  EXPECT_EQ(looks, 1);
  // One jump covers many planned looks, and they must all still take place: 1 at the start and 60
  // more at 100 ms steps make the 61 counted below at 6000 ms.
  log.clock().advance(5999);
  EXPECT_FALSE(wait.done());
  log.clock().advance(1);
  ASSERT_TRUE(wait.done());
  EXPECT_FALSE(wait.take());
  EXPECT_EQ(looks, 61);
}

TEST(DashboardDiscoveryRules, ABackgroundRefreshRunsOnceAndItsErrorOnlyReachesTheCallback) {
  LogCapture log;
  ConnectionOperationCoordinator coordinator;
  int runs = 0;
  QStringList errors;
  // Keeps the first refresh open until the test completes it, so that the second call meets one
  // still running.
  core::Completion release;
  auto refresh = [&]() -> QCoro::Task<> {
    ++runs;
    co_await release;
    throw std::runtime_error("scan failed");
  };
  // Throws as well: neither the refresh's error nor the callback's own may reach a caller that
  // awaits the task.
  auto onError = [&](const QString &error, const QString &) {
    errors << error;
    throw std::logic_error("the callback fails too");
  };
  RunningTask<void> first(coordinator.scheduleBackgroundRefresh(refresh, onError));
  RunningTask<void> second(coordinator.scheduleBackgroundRefresh(refresh, onError));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(coordinator.backgroundRefreshRunning());
  release.complete();
  ASSERT_TRUE(first.done() && second.done());
  EXPECT_NO_THROW(first.take());
  EXPECT_NO_THROW(second.take());
  // Two callers but one run, so the error is reported once.
  EXPECT_EQ(errors, QStringList{QStringLiteral("scan failed")});
  // The running mark must fall although both the refresh and the callback threw; otherwise later
  // refreshes would join one that had ended.
  EXPECT_FALSE(coordinator.backgroundRefreshRunning());
}

TEST_F(DashboardDiscovery, ADashboardClosedDuringAScanLeavesTheScanToEndQuietly) {
  RunningTask<void> running(dashboard->updateList());
  clock().advance(200);
  // One answer is enough here: the dashboard is to go while the scan is in progress and others may
  // still be on their way.
  ASSERT_TRUE(spin([] { return !globals::printerList.isEmpty(); }));
  dashboard.reset();
  // The answers still coming in, the fixed wait and the probes all end without it.
  clock().advance(10);
  testing_support::processEventsFor(3);
  clock().advance(6000);
  // The task outlives the object it was started on, so what it does from here on may not depend on
  // that dashboard.
  ASSERT_TRUE(spin([&] { return running.done(); }));
  EXPECT_NO_THROW(running.take());
  // A new dashboard scans as before.
  dashboard = std::make_unique<MobileDashboardController>();
  // Also shows that the abandoned scan left no shared state that would block or spoil a later one.
  scan();
  EXPECT_EQ(availableUids(), (QStringList{uidOf(0), uidOf(1), uidOf(2)}));
}

}  // namespace
