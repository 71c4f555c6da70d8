// When the status-port progress channel gives up during a network upgrade: a printer
// gone silent, reports that never show real progress, and a link it cannot ping on.
// Against a simulated printer on a loopback address of its own, on the test clock.
#include "upgrade_sim_fixture.h"

#include "firmware/firmware_progress_channel.h"

#include <QTcpSocket>

namespace {

const QString kChannelSilenceLog = QStringLiteral(" 9000 链路静默 >60s，进度不可见（升级继续）");
const QString kChannelNoProgressLog = QStringLiteral(" 9000 无真实进度 >10min，进度不可见（升级继续）");

class FirmwareProgressChannelStops : public FirmwareUpgradeSim {
 protected:
  std::unique_ptr<FirmwareProgressChannel> openChannel(printer_sim::PrinterSimulator &sim) {
    auto connecting =
        FirmwareProgressChannel::connect(nullptr, sim.address().toString(), QStringLiteral("QV-CH"));
    RunningTask<std::unique_ptr<FirmwareProgressChannel>> running(std::move(connecting));
    EXPECT_TRUE(pumpUntil([&] { return running.done(); }));
    auto channel = running.take();
    EXPECT_TRUE(channel && channel->active());
    // The first ping went out with the channel; let it land before time moves.
    EXPECT_TRUE(waitForPings(sim, 1));
    // The printer's greeting went out before it read that ping: read it at this time too.
    sim.sync();
    testing_support::processEventsFor(20);
    return channel;
  }
  bool waitForPings(printer_sim::PrinterSimulator &sim, int count) {
    return testing_support::processEventsUntil([&] { return sim.pingCount() >= count; }, 10000,
                                               QEventLoop::AllEvents, [&] { sim.sync(); });
  }
  // Moves the test clock from ping to ping until the channel stops or untilMs (from
  // the start) is reached; every ping is read by the printer (and its answer handled)
  // before the clock moves on.
  void runChannel(printer_sim::PrinterSimulator &sim, FirmwareProgressChannel &channel, qint64 untilMs) {
    while (channel.active() && log.clock().nowMs() - startMs < untilMs) {
      const qint64 next = log.clock().nextDueMs();
      ASSERT_GE(next, 0) << "an active channel always has its next ping armed";
      const int before = sim.pingCount();
      log.clock().advance(std::min(next, startMs + untilMs) - log.clock().nowMs());
      if (channel.active() && log.clock().nowMs() == next) {
        ASSERT_TRUE(waitForPings(sim, before + 1));
        // The answer (if any) is handled before the next step.
        sim.sync();
        testing_support::processEventsFor(3);
      }
    }
  }
  qint64 startMs = 0;
};

TEST_F(FirmwareProgressChannelStops, SilentPrinterEndsTheChannelOnceSixtySecondsPassWithoutBytes) {
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-CH"));
  sim.faults().update([](auto &f) { f.deafHeartbeat = true; });
  sim.sync();
  startMs = log.clock().nowMs();
  auto channel = openChannel(sim);
  ASSERT_TRUE(channel);
  const QString ip = sim.address().toString();

  // Exactly 60 s of silence is still within the limit: the pings go on.
  runChannel(sim, *channel, 60000);
  EXPECT_TRUE(channel->active());
  EXPECT_EQ(sim.pingCount(), 31);
  EXPECT_FALSE(log.contains(ip + kChannelSilenceLog));

  runChannel(sim, *channel, 70000);
  EXPECT_FALSE(channel->active());
  EXPECT_EQ(log.clock().nowMs() - startMs, 62000);
  EXPECT_TRUE(log.contains(ip + kChannelSilenceLog));
  EXPECT_FALSE(log.contains(ip + kChannelNoProgressLog));
  // Stopped means stopped: no ping timer left behind, nothing more reaches the printer.
  EXPECT_LT(log.clock().nextDueMs(), 0);
  advance(10000);
  sim.sync();
  testing_support::processEventsFor(5);
  EXPECT_EQ(sim.pingCount(), 31);
}

TEST_F(FirmwareProgressChannelStops, AnsweredPingsKeepTheChannelUpAndAStatusReportIsNotProgress) {
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-CH"));
  startMs = log.clock().nowMs();
  auto channel = openChannel(sim);
  ASSERT_TRUE(channel);
  const QString ip = sim.address().toString();

  // Pongs and other reports are bytes (no silence stop), but no progress.
  runChannel(sim, *channel, 100000);
  sim.sendStatusReport("req;status;6");
  runChannel(sim, *channel, 600000);
  EXPECT_TRUE(channel->active());
  EXPECT_FALSE(log.contains(ip + kChannelSilenceLog));
  EXPECT_EQ(channel->lastValidReportMs(), startMs);

  runChannel(sim, *channel, 700000);
  EXPECT_FALSE(channel->active());
  EXPECT_EQ(log.clock().nowMs() - startMs, 602000);
  EXPECT_TRUE(log.contains(ip + kChannelNoProgressLog));
  EXPECT_FALSE(log.contains(ip + kChannelSilenceLog));
  EXPECT_LT(log.clock().nextDueMs(), 0);
}

// Reports the channel reads at some point of a long quiet upgrade, and when the
// ten-minute limit then ends it: only a valid report moves the limit.
struct ChannelProgressCase {
  const char *name;
  QByteArray reportText;
  qint64 sentAtMs;
  qint64 stopsAtMs;
};
void PrintTo(const ChannelProgressCase &c, std::ostream *os) {
  *os << c.name;
}

class FirmwareProgressChannelReports : public FirmwareProgressChannelStops,
                                       public ::testing::WithParamInterface<ChannelProgressCase> {};

TEST_P(FirmwareProgressChannelReports, OnlyAValidReportRestartsTheNoProgressLimit) {
  const ChannelProgressCase &c = GetParam();
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-CH"));
  startMs = log.clock().nowMs();
  auto channel = openChannel(sim);
  ASSERT_TRUE(channel);

  runChannel(sim, *channel, c.sentAtMs);
  ASSERT_TRUE(channel->active());
  const qint64 sentAt = log.clock().nowMs();
  sim.sendStatusReport(c.reportText);
  sim.sync();
  if (c.stopsAtMs != 602000) {
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return channel->lastValidReportMs() == sentAt; },
                                                    10000, QEventLoop::AllEvents, [&] { sim.sync(); }));
  } else {
    // Written by the printer before sync() returned; a few rounds read it here.
    testing_support::processEventsFor(20);
    EXPECT_EQ(channel->lastValidReportMs(), startMs);
  }
  runChannel(sim, *channel, c.stopsAtMs + 10000);
  EXPECT_FALSE(channel->active());
  EXPECT_EQ(log.clock().nowMs() - startMs, c.stopsAtMs);
  EXPECT_TRUE(log.contains(sim.address().toString() + kChannelNoProgressLog));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, FirmwareProgressChannelReports,
    ::testing::Values(ChannelProgressCase{"valid", "req;upgrade;40,1/2", 300000, 902000},
                      ChannelProgressCase{"validLastPackage", "req;upgrade;100,2/2", 590000, 1192000},
                      ChannelProgressCase{"packageBeyondCount", "req;upgrade;50,3/2", 590000, 602000},
                      ChannelProgressCase{"percentAbove100", "req;upgrade;120,1/2", 590000, 602000},
                      ChannelProgressCase{"packageZero", "req;upgrade;50,0/2", 590000, 602000},
                      ChannelProgressCase{"noCount", "req;upgrade;50", 590000, 602000}),
    [](const auto &info) { return std::string(info.param.name); });

// A channel whose link is gone: the first ping that cannot be written, or the
// printer closing the port, ends it at once without any wait.
TEST_F(FirmwareProgressChannelStops, ALinkThatCannotBePingedEndsTheChannelAtOnce) {
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-CH"));
  const QString ip = sim.address().toString();
  {
    // Lost before the channel took it over: the ping is not written.
    QPointer<QTcpSocket> lost = new QTcpSocket();
    FirmwareProgressChannel channel(nullptr, lost.data(), ip, QStringLiteral("QV-CH"));
    EXPECT_FALSE(channel.active());
    EXPECT_TRUE(log.contains(ip + QStringLiteral(" 9000 ping 失败，进度不可见（升级继续）")));
    EXPECT_LT(log.clock().nextDueMs(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lost.isNull()) << "the channel disposes of the socket it was given";
  }
  {
    startMs = log.clock().nowMs();
    auto channel = openChannel(sim);
    ASSERT_TRUE(channel);
    runChannel(sim, *channel, 10000);
    const int pings = sim.pingCount();
    // The printer drops the session: the channel ends with it, before any limit.
    sim.faults().update([](auto &f) { f.statusPortClosed = true; });
    sim.sync();
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return !channel->active(); }, 10000,
                                                    QEventLoop::AllEvents, [&] { sim.sync(); }));
    EXPECT_TRUE(log.contains(ip + QStringLiteral(" 9000 报告通道已关闭（升级继续，进度不可见）")));
    EXPECT_LT(log.clock().nextDueMs(), 0);
    advance(10000);
    sim.sync();
    testing_support::processEventsFor(5);
    EXPECT_EQ(sim.pingCount(), pings);
  }
}

}  // namespace
