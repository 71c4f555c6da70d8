// The status connection against the simulated printer: reports reach the listener,
// the heartbeat declares a deaf printer dead and closes both of its connections,
// the end of a connection is reported once, pooled connections are probed.
#include "status_test_support.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "transport/eth_sessions.h"
#include "transport/status_port.h"

#include <gtest/gtest.h>

namespace {

using namespace transport_func;
using status_test::pumpUntil;
using status_test::runTask;

// Runs the real connection code against a simulator on a loopback address, in one thread and on a
// manual clock. Nothing moves unless a test pumps: the two numbers after a condition are the clock
// step in milliseconds and the number of rounds, so 100 and 300 make thirty seconds of test time.
class StatusPort : public ::testing::Test {
 protected:
  void SetUp() override {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(true);
    options.persona.statusIntervalMs = 0;  // only the greeting: silence is the test's to make
    options.persona.mediaLeft = 40;
    options.persona.ribbonLeft = 70;
    options.channelKey = status_test::kKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ip = options.address.toString();
    // Type 1 is what makes this printer count as a network printer; with 0 the loss of its link is
    // not passed on.
    globals::connectType = 1;
    globals::currentIp = ip;
    core::ServiceLocator::instance().put<VisualCheckHooks>(
        std::make_unique<status_test::RecordingVisualHooks>());
    visual = static_cast<status_test::RecordingVisualHooks *>(
        &core::ServiceLocator::instance().find<VisualCheckHooks>());
  }

  // The hooks and pause settings are global. A link-loss hook captures a list local to its test,
  // so it must not live on into the next one.
  void TearDown() override {
    resetStatusPortForTest();
    resetEthSessionsForTest();
    heartBeatPausedIp.clear();
    heartBeatPausedAll = false;
    activeLinkLostHook = {};
    statusPortReuseProbeEnabled = {};
    mobilePrinterTakeover().clear();
    // The condition is never true, so this simply runs two rounds without moving the clock,
    // letting closed sockets finish while the simulator still exists.
    pumpUntil(
        clock, sim.get(), [] { return false; }, 0, 2);
    sim->stop();
    core::ServiceLocator::instance().clear();
    globals::currentIp.clear();
  }

  // stepMs moves the test clock while the connect runs (a reuse probe waits on it).
  bool connect(qint64 stepMs = 0) {
    const std::optional<bool> result = runTask(clock, sim.get(), connectStatusPort(), stepMs);
    // A task without a result counts as a failed connect.
    return result.value_or(false);
  }

  // Waits (on the test clock) until the listener saw n calls.
  bool waitForCalls(int n) {
    // Returns as soon as n calls are there, so it does not prove that no more will follow; tests
    // that need this pump on and count again.
    return pumpUntil(
        clock, sim.get(), [&] { return listener.calls.size() >= n; }, 10);
  }

  // A data connection of the printer, as the data sessions keep it.
  QPointer<QTcpSocket> openDataSocket() {
    // The owner deletes the socket at the end of the test if nobody did before. The QPointer turns
    // null if the code under test deletes it earlier.
    QPointer<QTcpSocket> socket = new QTcpSocket(&owner);
    socket->connectToHost(ip, 9001);
    pumpUntil(clock, sim.get(), [&] { return socket->state() == QAbstractSocket::ConnectedState; });
    // Entered under the printer's address, where the handling of a dead printer has to find it to
    // close it together with the status connection.
    globals::connectedTCPSockets.insert(ip, EthDataLink{socket, ip});
    return socket;
  }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  status_test::ChannelKey key;
  status_test::LogFolder log;
  status_test::RecordingListener listener;
  status_test::ScopedListener installed{listener};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  status_test::RecordingVisualHooks *visual = nullptr;
  QString ip;
  QObject owner;
};

TEST_F(StatusPort, OpensOnceAndTheGreetingReachesTheListener) {
  // Must come before the connect, because the greeting carries the status set at that moment.
  sim->state().setStatus(0);
  ASSERT_TRUE(connect());
  ASSERT_EQ(ConnectedPrinterList.size(), 1);
  EXPECT_EQ(ConnectedPrinterList[0].ip, ip);
  EXPECT_EQ(statusSocket.data(), ConnectedPrinterList[0].socket.data());
  EXPECT_TRUE(hasStatusPort(ip));
  // The greeting amounts to four calls: the session start, the status, and one "left" call each
  // for media and ribbon. Other tests wait for the same four before they clear or count.
  ASSERT_TRUE(waitForCalls(4));
  EXPECT_EQ(listener.calls,
            (QStringList{"sessionStarted " + ip, "statusEx 0 ip=" + ip + " headOpen=0 errorCode=0 host= msg=",
                         "left 40 -1 ip=" + ip, "left 40 70 ip=" + ip}));
  EXPECT_EQ(listener.sessions[0], statusSocket.data());
  EXPECT_EQ(listener.fwChecks, 1);
  EXPECT_EQ(sim->statusSessionCount(), 1);
  EXPECT_TRUE(globals::printerLastSeenAtMs.contains(ip));
}

TEST_F(StatusPort, ReportsOfEveryKindArriveInOrder) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(waitForCalls(4));
  listener.calls.clear();
  sim->sendStatusReport("req;status;4");
  sim->sendStatusReport("req;qvscript;1");
  sim->sendStatusReport("req;upgrade;100,3/3");
  // The takeover report of another host.
  sim->sendStatusReport("req;error;4,0,0,10.1.2.3,another utility connect");
  ASSERT_TRUE(waitForCalls(4));
  EXPECT_EQ(
      listener.calls,
      (QStringList{
          "statusEx 4 ip=" + ip + " headOpen=0 errorCode=0 host= msg=", "qvscript qvscript running",
          "upgrade 100,3/3",
          "statusEx 4 ip=" + ip + " headOpen=0 errorCode=0 host=10.1.2.3 msg=another utility connect"}));
}

TEST_F(StatusPort, LongPostInfoIsReassembledFromItsSegments) {
  ASSERT_TRUE(connect());
  // More than three segments of 1008 bytes; the groups are ids 201..400.
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  // 200 groups of five numbers take 24 characters each, about 4800 bytes in all, which makes five
  // segments.
  for (int id = 201; id <= 400; ++id) {
    for (int v : {id, 1000, 2000, 3000, 4000}) {
      params.push_back(v);
    }
  }
  const nlohmann::ordered_json body = {{"cmd", "post"}, {"data", {{"errId", 33072}, {"paramList", params}}}};
  const QByteArray json = QByteArray::fromStdString(body.dump());
  ASSERT_GT(json.size(), 3 * 1008);
  sim->sendPostInfo(json);
  ASSERT_TRUE(pumpUntil(
      clock, sim.get(), [&] { return !visual->errorCodes.isEmpty(); }, 10));
  ASSERT_EQ(visual->errorCodes.size(), 1);
  // All 200 ids in one call show that no group was lost or split at a segment border, and that the
  // report was dispatched once.
  ASSERT_EQ(visual->errorCodes[0].size(), 200);
  EXPECT_EQ(visual->errorCodes[0].front(), 201);
  EXPECT_EQ(visual->errorCodes[0].back(), 400);
}

TEST_F(StatusPort, DeafPrinterIsDeclaredDeadAfterThreeTriesAndBothSocketsClose) {
  QStringList lost;
  activeLinkLostHook = [&](const QString &lostIp, const QString &reason) { lost << lostIp + " " + reason; };
  ASSERT_TRUE(connect());
  const QPointer<QTcpSocket> data = openDataSocket();
  ASSERT_TRUE(pumpUntil(clock, sim.get(), [&] { return sim->dataSessionCount() == 1; }));
  // Set only after both connections stand. The simulator keeps them open and just stops answering
  // pings, so nothing but the heartbeat can notice.
  sim->faults().update([](printer_sim::Faults &f) { f.deafHeartbeat = true; });

  // Allows up to 600 steps of 100 ms, one minute of test time, for the whole cycle of tries.
  ASSERT_TRUE(pumpUntil(
      clock, sim.get(), [] { return ConnectedPrinterList.isEmpty(); }, 100, 600));
  // Three pings in all, the first included: two are followed by a retry line, and the third
  // unanswered one gives the line about the dead printer.
  EXPECT_EQ(sim->pingCount(), 3);
  EXPECT_EQ(log.count(ip + QStringLiteral(" heartbeat retry 1/3")), 1);
  EXPECT_EQ(log.count(ip + QStringLiteral(" heartbeat retry 2/3")), 1);
  EXPECT_EQ(log.count(ip + QStringLiteral(" printer dead after 3 retries")), 1);
  ASSERT_TRUE(pumpUntil(clock, sim.get(),
                        [&] { return sim->statusSessionCount() == 0 && sim->dataSessionCount() == 0; }));
  EXPECT_FALSE(globals::connectedTCPSockets.contains(ip));
  EXPECT_FALSE(globals::printerLastSeenAtMs.contains(ip));
  EXPECT_EQ(lost, QStringList{ip + " 心跳死亡(" + ip + ")"});
  // Two connections end, yet the listener hears of it once.
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 1);
  // No further pings once the session is gone.
  pumpUntil(
      clock, sim.get(), [] { return false; }, 1000, 20);
  EXPECT_EQ(sim->pingCount(), 3);
}

TEST_F(StatusPort, AnsweringPrinterStaysAlive) {
  ASSERT_TRUE(connect());
  // Thirty seconds without reports: a ping every second tick, each answered.
  pumpUntil(
      clock, sim.get(), [] { return false; }, 100, 300);
  EXPECT_GE(sim->pingCount(), 2);
  // Equal counts matter as much as the absence of retries: every ping got its answer.
  EXPECT_EQ(sim->pongCount(), sim->pingCount());
  EXPECT_EQ(ConnectedPrinterList.size(), 1);
  EXPECT_EQ(log.count(QStringLiteral("heartbeat retry")), 0);
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 0);
}

TEST_F(StatusPort, PausedHeartbeatDoesNotPing) {
  ASSERT_TRUE(connect());
  // Twenty seconds pass without a ping while the pause names this printer. Once it names another
  // address, twelve seconds are enough for at least one, so the pause holds only for the printer
  // it names.
  heartBeatPausedIp = ip;
  pumpUntil(
      clock, sim.get(), [] { return false; }, 100, 200);
  EXPECT_EQ(sim->pingCount(), 0);
  heartBeatPausedIp = QStringLiteral("127.0.0.2");  // another printer's command
  pumpUntil(
      clock, sim.get(), [] { return false; }, 100, 120);
  EXPECT_GE(sim->pingCount(), 1);
}

TEST_F(StatusPort, PrinterClosingTheConnectionIsReportedOnce) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(waitForCalls(4));
  // The fault ends the running session as well as refusing new ones, which the test of a refused
  // connect relies on.
  sim->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = true; });
  ASSERT_TRUE(pumpUntil(
      clock, sim.get(), [] { return ConnectedPrinterList.isEmpty(); }, 10));
  // Runs on for another 200 ms so that a second report of the same end would be counted.
  pumpUntil(
      clock, sim.get(), [] { return false; }, 10, 20);
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 1);
  EXPECT_EQ(listener.calls.last(), "status 3003 ip=" + ip);
  EXPECT_FALSE(globals::printerLastSeenAtMs.contains(ip));
}

TEST_F(StatusPort, QuietlyReapedConnectionReportsNothing) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(waitForCalls(4));
  reapStatusPortQuietly(ip);
  // The entry is gone as soon as the call returns, before any pumping; the simulator notices the
  // close only in later rounds.
  EXPECT_TRUE(ConnectedPrinterList.isEmpty());
  ASSERT_TRUE(pumpUntil(
      clock, sim.get(), [&] { return sim->statusSessionCount() == 0; }, 10));
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 0);
}

TEST_F(StatusPort, PooledConnectionIsProbedBeforeReuse) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(waitForCalls(4));
  QTcpSocket *first = statusSocket.data();
  // The clock has to move during this connect because the probe waits on it; a step of 0 would
  // leave that wait without an end.
  ASSERT_TRUE(connect(100));
  // One ping answered, and the same socket stays in use without a second session at the printer.
  EXPECT_EQ(sim->pingCount(), 1);
  EXPECT_EQ(statusSocket.data(), first);
  EXPECT_EQ(ConnectedPrinterList.size(), 1);
  EXPECT_EQ(sim->statusSessionCount(), 1);

  // Without the probe the pooled socket is taken as it is.
  statusPortReuseProbeEnabled = [] { return false; };
  ASSERT_TRUE(connect());
  EXPECT_EQ(sim->pingCount(), 1);
}

TEST_F(StatusPort, PooledConnectionThatFailsItsProbeIsReplacedQuietly) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(waitForCalls(4));
  const QPointer<QTcpSocket> first = statusSocket;
  sim->faults().update([](printer_sim::Faults &f) { f.deafHeartbeat = true; });
  // The fault silences pongs but not new connections, so the probe fails while the redial after it
  // succeeds, and the connect as a whole is true.
  ASSERT_TRUE(runTask(clock, sim.get(), connectStatusPort(), 100).value_or(false));
  EXPECT_EQ(log.count("[9000复用验活] " + ip + " 未通过，静默拆除后重拨"), 1);
  ASSERT_EQ(ConnectedPrinterList.size(), 1);
  EXPECT_NE(ConnectedPrinterList[0].socket.data(), first.data());
  pumpUntil(
      clock, sim.get(), [] { return false; }, 10, 20);
  // The old connection was replaced on purpose, so its end must not look to the listener like a
  // lost printer.
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 0);
  EXPECT_EQ(sim->statusSessionCount(), 1);
}

TEST_F(StatusPort, ProbeDuringAHeartbeatCycleSharesItsOutcome) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(waitForCalls(4));
  sim->faults().update([](printer_sim::Faults &f) { f.deafHeartbeat = true; });
  // One ping sent and none answered means that a heartbeat cycle is under way when the connect
  // below begins.
  ASSERT_TRUE(pumpUntil(
      clock, sim.get(), [&] { return sim->pingCount() == 1; }, 100));
  // The reuse probe waits for the running cycle instead of pinging on its own.
  ASSERT_TRUE(runTask(clock, sim.get(), connectStatusPort(), 100, 600).value_or(false));
  // Three is the count of a single cycle; a probe with a ping of its own would raise it.
  EXPECT_EQ(sim->pingCount(), 3);
  EXPECT_EQ(log.count("[9000复用验活] " + ip + " 未通过：ping 无 pong"), 1);
  ASSERT_EQ(ConnectedPrinterList.size(), 1);
  pumpUntil(
      clock, sim.get(), [] { return false; }, 10, 20);
  EXPECT_EQ(sim->statusSessionCount(), 1);
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 0);
}

TEST_F(StatusPort, ConcurrentConnectsShareOneAttempt) {
  // Both tasks are created before either is run to its end, so the second call meets an attempt
  // that is still open. One list entry and one session at the simulator show that they shared it.
  auto a = connectStatusPort();
  auto b = connectStatusPort();
  EXPECT_TRUE(runTask(clock, sim.get(), std::move(a)).value_or(false));
  EXPECT_TRUE(runTask(clock, sim.get(), std::move(b)).value_or(false));
  EXPECT_EQ(ConnectedPrinterList.size(), 1);
  // Gives a surplus connection the rounds it would need to show up in the simulator's count.
  pumpUntil(
      clock, sim.get(), [] { return false; }, 0, 5);
  EXPECT_EQ(sim->statusSessionCount(), 1);
}

TEST_F(StatusPort, RefusedConnectIsFalseAndReportsNoEnd) {
  sim->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = true; });
  // Two rounds let the simulator act on the fault before the connect is tried.
  pumpUntil(
      clock, sim.get(), [] { return false; }, 0, 2);
  EXPECT_FALSE(connect());
  EXPECT_TRUE(ConnectedPrinterList.isEmpty());
  EXPECT_EQ(log.count(QStringLiteral("connect failed!")), 1);
  // A connection that never opened has no end to report.
  EXPECT_EQ(listener.countStartingWith(QStringLiteral("status 3003")), 0);
}

TEST_F(StatusPort, PendingTakeoverDecisionSkipsTheConnect) {
  listener.blocksRecovery = true;
  EXPECT_FALSE(connect());
  // No session at the simulator shows that the printer was not dialled, rather than dialled and
  // dropped.
  EXPECT_EQ(sim->statusSessionCount(), 0);
}

TEST_F(StatusPort, HandshakeHookOpensOnlyTheCurrentPrintersStatusPort) {
  // Emptied first, so that the check below proves the install call filled it.
  connectStatusPortHook = {};
  installStatusPortHooks();
  ASSERT_TRUE(static_cast<bool>(connectStatusPortHook));
  EXPECT_FALSE(
      runTask(clock, sim.get(), connectStatusPortHook(QStringLiteral("10.0.0.1"), 0)).value_or(true));
  EXPECT_TRUE(ConnectedPrinterList.isEmpty());
  EXPECT_TRUE(runTask(clock, sim.get(), connectStatusPortHook(ip, 0)).value_or(false));
  EXPECT_EQ(ConnectedPrinterList.size(), 1);
  // TearDown does not assign this hook, so the test empties it itself.
  connectStatusPortHook = {};
}

// A loss is passed on only if the address is not empty, equals the current printer's and the
// connection type is 1. Of the four calls with the first hook, just the last meets all three.
TEST_F(StatusPort, LinkLossIsOnlyForTheCurrentNetworkPrinter) {
  QStringList lost;
  activeLinkLostHook = [&](const QString &lostIp, const QString &reason) { lost << lostIp + " " + reason; };
  _notifyActiveLinkLost(QStringLiteral("10.0.0.1"), QStringLiteral("other"));
  _notifyActiveLinkLost(QString(), QStringLiteral("empty"));
  globals::connectType = 0;
  _notifyActiveLinkLost(ip, QStringLiteral("usb"));
  globals::connectType = 1;
  _notifyActiveLinkLost(ip, QStringLiteral("current"));
  EXPECT_EQ(lost, QStringList{ip + " current"});
  // An exception from the hook must not reach the caller; it ends in a log line with the address
  // and the text of the exception.
  activeLinkLostHook = [](const QString &, const QString &) { throw std::runtime_error("hook broke"); };
  _notifyActiveLinkLost(ip, QStringLiteral("again"));
  EXPECT_EQ(log.count("[链路丢失钩子] " + ip + " 异常: hook broke"), 1);
}

}  // namespace
