// The link supervision against the printer simulator: a second client takes the
// printer over, and the status port dies.
#include "report/listener_fixture.h"
#include "supervision/sim_link_support.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/status_port.h"

namespace {

// A ReportListener on the real transports and a simulated printer of its own.
struct SupervisionOnSim : ListenerFixture {
  sim_link::ChannelKey key;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  QString ip;

  void SetUp() override {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.statusIntervalMs = 0;
    options.channelKey = sim_link::kKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ip = options.address.toString();

    ListenerFixture::SetUp();
    // The real transports in place of the fixture's recording ones.
    listener =
        std::make_unique<ReportListener>(defaultReportListenerTransport(), ReportListener::Platform::desktop);
    listener->onInit();
    globals::currentIp = ip;
    const QString uid = options.persona.uid;
    info->setCurrent({{"IP", ip.toStdString()}, {"uid", uid.toStdString()}, {"name", "ZT-410"}});
    list->list = {nlohmann::ordered_json{
        {"IP", ip.toStdString()}, {"uid", uid.toUpper().toStdString()}, {"name", "ZT-410"}}};
  }

  void TearDown() override {
    listener.reset();
    transport_func::resetStatusPortForTest();
    transport_func::resetEthSessionsForTest();
    transport_func::activeLinkLostHook = {};
    sim_link::pumpUntil(
        clock, sim.get(), [] { return false; }, 0, 2);
    sim->stop();
    ListenerFixture::TearDown();
  }

  bool openStatusPort() {
    return sim_link::runTask(clock, sim.get(), transport_func::connectStatusPort()).value_or(false);
  }
};

TEST_F(SupervisionOnSim, SecondClientGivesOnePromptAndConfirmReconnects) {
  ASSERT_TRUE(openStatusPort());
  sim_link::HandshakeClient ours;
  ASSERT_TRUE(ours.open(clock, sim.get()));
  ASSERT_EQ(sim->statusSessionCount(), 1);

  sim_link::HandshakeClient other;
  ASSERT_TRUE(other.open(clock, sim.get()));
  ASSERT_TRUE(sim_link::pumpUntil(clock, sim.get(), [&] { return notices->promptShown; }));
  // The release closes our status session; its end is no loss of its own.
  ASSERT_TRUE(sim_link::pumpUntil(clock, sim.get(), [&] { return !transport_func::hasStatusPort(ip); }));
  sim_link::pumpUntil(
      clock, sim.get(), [] { return false; }, 10, 50);
  EXPECT_EQ(calls.count("takeoverPrompt:"), 1);
  // The printer names the other computer by the address it came from.
  const QString peer = other.socket->localAddress().toString();
  EXPECT_TRUE(calls.lines.contains("takeoverPrompt:3003:" + peer + "anotherUserConnected"))
      << calls.lines.filter("takeoverPrompt").join("|").toStdString();
  EXPECT_EQ(logged(ip + " 打印机上报3003:---------------------------连接已断开"), 0);
  EXPECT_EQ(listener->statusCode, 3003);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(listener->desktopTakeoverBlocksRecovery(ip));

  // The user confirms: the printer is made primary again, which opens its session.
  int reopened = 0;
  list->onSetPrimary = [&]() -> QCoro::Task<bool> {
    listener->desktopConnectionAttemptStarted(ip);
    QCoro::Task<bool> opening = transport_func::connectStatusPort();
    const bool ok = co_await opening;
    reopened += ok ? 1 : 0;
    globals::isConnected = ok;
    co_return ok;
  };
  notices->promptConfirm();
  ASSERT_TRUE(sim_link::pumpUntil(clock, sim.get(), [&] { return reopened == 1 && !globals::isConnecting; }));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(transport_func::hasStatusPort(ip));
  EXPECT_FALSE(listener->desktopTakeoverBlocksRecovery(ip));
  EXPECT_EQ(calls.count("tip:"), 0);
  EXPECT_EQ(calls.count("takeoverPrompt:"), 1);
}

TEST_F(SupervisionOnSim, StatusPortKilledGivesOne3003HandlingThenTheAutomaticReconnect) {
  ASSERT_TRUE(openStatusPort());
  auto gate = std::make_shared<SharedPending<bool>>();
  auto &hooks = core::ServiceLocator::instance().find<LinkReconnect>();
  int reconnects = 0;
  hooks.connectPrinterSdkPack = [&, gate]() -> QCoro::Task<bool> {
    ++reconnects;
    std::shared_ptr<SharedPending<bool>> g = gate;
    QCoro::Task<bool> waiting = awaitShared(g);
    const bool go = co_await waiting;
    if (!go) {
      co_return false;
    }
    QCoro::Task<bool> opening = transport_func::connectStatusPort();
    const bool ok = co_await opening;
    co_return ok;
  };

  sim->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = true; });
  ASSERT_TRUE(sim_link::pumpUntil(clock, sim.get(), [&] { return reconnects == 1; }));
  EXPECT_EQ(logged(ip + " 打印机上报3003:---------------------------连接已断开"), 1);
  EXPECT_TRUE(listener->reconnectInFlightFor(ip));

  // A second loss report while the reconnect runs is a duplicate.
  // (the handler logs every report it gets before it looks for a reconnect in flight)
  auto duplicate = listener->updateStatus(3003, ip);
  EXPECT_EQ(sim_link::runTask(clock, sim.get(), std::move(duplicate)).value_or(QString()), "connectionLost");
  EXPECT_EQ(logged("duplicate 3003 for " + ip + ", reconnect in flight — skip"), 1);

  sim->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = false; });
  sim->sync();  // the status port listens again before the reconnect tries it
  gate->set(true);
  ASSERT_TRUE(sim_link::pumpUntil(clock, sim.get(), [&] { return !listener->reconnectInFlightFor(ip); }));
  EXPECT_TRUE(transport_func::hasStatusPort(ip));
  EXPECT_EQ(reconnects, 1);
  EXPECT_EQ(logged(ip + " 打印机上报3003:---------------------------连接已断开"), 2);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
}

}  // namespace
