// A printer told a new static loopback address moves there with its settings.
#include "sim_fixture.h"

#include "core/manual_clock.h"

#include <QTcpSocket>
#include <QThread>

using namespace sim_test;

namespace {

// Runs the printer on a manual clock, so the pause of an address move ends only when a test
// advances it. The clock members are constructed before SetUp runs and are therefore in place when
// the printer starts.
class AddressMoveTest : public SimFixture {
 protected:
  void SetUp() override {
    startPrinter(printer_sim::Persona::current(false));
    c = connectedClient(false);
    target = printer_sim::pickLoopbackAddress();
    // The target must differ from the current address, since a move to the same address is no
    // move.
    while (target == address) {
      target = printer_sim::pickLoopbackAddress();
    }
  }
  Reply setProperty(const Json &data) {
    return c->command(commandBody("setProperty", data, c->nextRequestId++));
  }
  // Whether a data link to the address opens (and is closed again).
  static bool accepts(const QHostAddress &at) {
    QTcpSocket probe;
    probe.connectToHost(at, printer_sim::PrinterSimulator::kDataPort);
    const bool open = probe.waitForConnected(2000);
    probe.abort();
    return open;
  }
  bool dropped() {
    sim->sync();
    // The state is looked at first because waitForDisconnected returns false on a socket that is
    // already unconnected.
    return c->socket().state() == QAbstractSocket::UnconnectedState || c->socket().waitForDisconnected(5000);
  }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  std::unique_ptr<SimClient> c;
  QHostAddress target;
};

TEST_F(AddressMoveTest, AStaticLoopbackAddressIsAnsweredThenTakenUpAfterThePause) {
  const Reply r = setProperty(
      Json{{"isIpv4Dhcp", false}, {"ipv4Addr", target.toString().toStdString()}, {"ipv4Mask", "255.0.0.0"}});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.json["retCode"], 200);
  ASSERT_TRUE(dropped());
  // During the pause the printer answers nowhere: the old address is already closed and the new
  // one not yet open.
  EXPECT_FALSE(accepts(address));
  EXPECT_FALSE(accepts(target));
  clock.advance(sim->faults().get().addressMovePauseMs);
  sim->sync();
  EXPECT_EQ(sim->currentAddress(), target);
  ASSERT_TRUE(accepts(target));
  EXPECT_FALSE(accepts(address));

  // The settings went with it.
  auto moved = std::make_unique<SimClient>(target, std::nullopt);
  // The old link was dropped by the move, so the settings are read back over a new client at the
  // target.
  ASSERT_TRUE(moved->connectToPrinter());
  ASSERT_TRUE(moved->handshake());
  const Reply all = moved->command(commandBody("getAllProperty", Json::object(), moved->nextRequestId++));
  ASSERT_TRUE(all.ok);
  EXPECT_EQ(all.json["data"]["ipv4Addr"], target.toString().toStdString());
  EXPECT_EQ(all.json["data"]["isIpv4Dhcp"], false);
}

TEST_F(AddressMoveTest, OtherAddressChangesLeaveThePrinterWhereItIs) {
  // In order: DHCP stays on, the DHCP switch is missing, the address is not loopback, and the
  // address is the current one. Each request is still answered, and all four share one client, so
  // the link has to survive every case.
  const Json cases[] = {
      Json{{"isIpv4Dhcp", true}, {"ipv4Addr", target.toString().toStdString()}},
      Json{{"ipv4Addr", target.toString().toStdString()}},
      Json{{"isIpv4Dhcp", false}, {"ipv4Addr", "192.168.1.20"}},
      Json{{"isIpv4Dhcp", false}, {"ipv4Addr", address.toString().toStdString()}},
  };
  for (const Json &data : cases) {
    const Reply r = setProperty(data);
    ASSERT_TRUE(r.ok) << data.dump();
    clock.advance(sim->faults().get().addressMovePauseMs);
    sim->sync();
    EXPECT_EQ(c->socket().state(), QAbstractSocket::ConnectedState) << data.dump();
    EXPECT_EQ(sim->currentAddress(), address) << data.dump();
  }
  EXPECT_TRUE(accepts(address));
}

}  // namespace
