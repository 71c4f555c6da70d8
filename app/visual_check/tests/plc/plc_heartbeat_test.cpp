// The heartbeat: 280 and 0 alternating in register 48 while a printer is connected.
#include "plc/plc_fixture.h"

namespace plc_test {
namespace {

// (value, time after the start) of each heartbeat write.
QList<QPair<int, qint64>> beatsSince(const QList<ModbusPeer::Request> &requests, qint64 startMs) {
  QList<QPair<int, qint64>> beats;
  for (const auto &request : requests) {
    if (request.address == PlcService::HeartbeatRegister && !request.values.isEmpty())
      beats << qMakePair(request.values.first(), request.atMs - startMs);
  }
  return beats;
}

class PlcHeartbeatTest : public PlcTest {
 protected:
  void SetUp() override {
    PlcTest::SetUp();
    enableSending();
    globals::isConnected = true;
  }
  QString startLine(qint64 intervalMs) const {
    return QStringLiteral("PLC心跳开始发送: ") + peer.address() + QLatin1Char(':') +
           QString::number(peer.port()) + QStringLiteral(", interval=") + QString::number(intervalMs) +
           QStringLiteral("ms");
  }
};

TEST_F(PlcHeartbeatTest, SetsWaitsHalfThePeriodAndResets) {
  const qint64 start = clock.nowMs();
  service.restartHeartbeat();
  ASSERT_TRUE(service.heartbeatRunning());
  runClockTo(clock, start + 10000);
  EXPECT_EQ(beatsSince(peer.requests(), start),
            (QList<QPair<int, qint64>>{{280, 5000}, {0, 7500}, {280, 10000}}));
  EXPECT_EQ(loggedCount(QStringLiteral("INFO"), startLine(5000)), 1);
  // Only the first beat's set is logged as a write.
  EXPECT_EQ(debugLines.filter(QStringLiteral("PLC写入开始: ")).size(), 1);
  runClockTo(clock, start + 12500);
  EXPECT_EQ(peer.registerValue(48), 0);
}

TEST_F(PlcHeartbeatTest, TheIntervalSetsThePeriodAndZeroMeansFiveSeconds) {
  struct PeriodCase {
    int interval;
    qint64 period;
    qint64 resetAfter;
  };
  for (const PeriodCase c : {PeriodCase{0, 5000, 2500}, PeriodCase{1, 1, 1}, PeriodCase{301, 301, 150}}) {
    SCOPED_TRACE(c.interval);
    service.stopHeartbeat();
    runClockTo(clock, clock.nowMs() + 10000);  // a beat still running ends
    const int before = int(peer.requests().size());
    service.plcHeartbeatIntervalMs = c.interval;
    const qint64 start = clock.nowMs();
    service.restartHeartbeat();
    EXPECT_EQ(service.heartbeatPeriodMs(), c.period);
    runClockTo(clock, start + c.period + c.resetAfter);
    const auto beats = beatsSince(peer.requests().mid(before), start);
    ASSERT_GE(beats.size(), 2);
    EXPECT_EQ(beats[0], qMakePair(280, c.period));
    EXPECT_EQ(beats[1], qMakePair(0, c.period + c.resetAfter));
  }
}

TEST_F(PlcHeartbeatTest, NoBeatWhileThePrinterIsAwayAndTheFirstAfterItsReturnIsLoggedAgain) {
  const qint64 start = clock.nowMs();
  service.restartHeartbeat();
  runClockTo(clock, start + 7500);
  EXPECT_EQ(loggedCount(QStringLiteral("INFO"), startLine(5000)), 1);

  globals::isConnected = false;
  const int before = int(peer.requests().size());
  runClockTo(clock, start + 30000);
  EXPECT_EQ(peer.requests().size(), before);
  EXPECT_TRUE(service.heartbeatRunning());

  globals::isConnected = true;
  runClockTo(clock, start + 35000);
  EXPECT_EQ(beatsSince(peer.requests().mid(before), start), (QList<QPair<int, qint64>>{{280, 35000}}));
  EXPECT_EQ(loggedCount(QStringLiteral("INFO"), startLine(5000)), 2);
}

TEST_F(PlcHeartbeatTest, StaysStoppedUnlessSendingThePlcAndTheHeartbeatAreAllOn) {
  struct Flags {
    bool send, plc, heartbeat;
  };
  for (const Flags f : {Flags{false, true, true}, Flags{true, false, true}, Flags{true, true, false}}) {
    service.setSendEnabled(f.send);
    service.plcEnabled = f.plc;
    service.plcHeartbeatEnabled = f.heartbeat;
    service.restartHeartbeat();
    EXPECT_FALSE(service.heartbeatRunning());
  }
  runClockTo(clock, clock.nowMs() + 20000);
  EXPECT_EQ(peer.acceptCount(), 0);
}

// Switched off during the wait, the beat leaves 280 standing: the reset needs sending on.
TEST_F(PlcHeartbeatTest, ABeatWhoseSendingWasSwitchedOffWritesNoReset) {
  const qint64 start = clock.nowMs();
  service.restartHeartbeat();
  runClockTo(clock, start + 5000);
  service.setSendEnabled(false);
  runClockTo(clock, start + 9000);
  EXPECT_EQ(beatsSince(peer.requests(), start), (QList<QPair<int, qint64>>{{280, 5000}}));
}

// An alarm asked for during a beat lands between its set and its reset.
TEST_F(PlcHeartbeatTest, AnAlarmDuringABeatGoesBetweenItsSetAndReset) {
  const qint64 start = clock.nowMs();
  service.restartHeartbeat();
  runClockTo(clock, start + 6000);
  RunningTask<void> alarm(service.sendAlarmStatus(220));
  runClockTo(clock, start + 8000);
  ASSERT_TRUE(alarm.done());
  EXPECT_EQ(writesOf(peer.requests()), (QList<QPair<int, int>>{{48, 280}, {3, 220}, {48, 0}}));
}

// A PLC that keeps every write waiting its full second: the ticks that find a beat
// still running are skipped, so beats never overlap.
TEST_F(PlcHeartbeatTest, ATickDuringARunningBeatIsSkipped) {
  RawPlcServer quiet;
  ASSERT_TRUE(quiet.start());
  for (int i = 0; i < 4; ++i)
    quiet.queue({}, false);
  pointAt(quiet.address(), quiet.port());
  service.plcHeartbeatIntervalMs = 300;
  const qint64 start = clock.nowMs();
  service.restartHeartbeat();
  runClockTo(clock, start + 2800);
  QList<qint64> times;
  for (const qint64 at : quiet.requestTimes())
    times << at - start;
  // Set at 300 (answered by silence at 1300), reset 150 ms later (silence until 2450),
  // the next tick after that at 2700.
  EXPECT_EQ(times, (QList<qint64>{300, 1450, 2700}));
}

}  // namespace
}  // namespace plc_test
