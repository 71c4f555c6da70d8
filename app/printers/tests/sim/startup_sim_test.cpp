/*
 * Runs the start-up reconnect of StartupConnection against a printer simulator on a loopback
 * address, with the real SDK handshake in place of the scripted connect. The fixture puts its link
 * into the service locator, a test stores a printer record, and initState() works from that record
 * until the gate reports ready. The event loop is pumped meanwhile, because the printer's answers
 * arrive over sockets. Part of the outcome lands in process-wide globals and hooks, so the
 * fixture's destructor has to put those it touched back before the next test.
 */
#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "printers/startup_connection.h"
#include "support/printers_fixture.h"
#include "testing/event_pump.h"
#include "transport/eth_sessions.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// The scripted link, but the session is opened by the real handshake.
class HandshakeLink : public ScriptedPrinterLink {
 public:
  QCoro::Task<bool> connectPrinterSdkPack() override {
    // Logs a bare "connect", without the address that the scripted link records. The sdk_func::
    // qualifier matters: an unqualified call would find this member and recurse.
    calls << QStringLiteral("connect");
    const bool connected = co_await sdk_func::connectPrinterSdkPack();
    co_return connected;
  }
};

// The start-up connection against a simulated printer on its own loopback address.
class StartupWithPrinter : public PrintersFixture {
 protected:
  static inline const QByteArray kKey = QByteArrayLiteral("test-channel-k16");

  StartupWithPrinter() {
    // The key is in the environment before the secrets are reloaded, and startPrinter() gives the
    // same bytes to the simulator, so both ends of the channel agree.
    qputenv("ZANTOR_AES_CHANNEL_KEY", kKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    command::registerServices();
    // The status port is not part of what is shown here.
    transport_func::connectStatusPortHook = [](QString, std::uint64_t) -> QCoro::Task<bool> {
      co_return true;
    };
    auto &locator = core::ServiceLocator::instance();
    // The earlier registration goes first. The locator then owns the new link, and handshake
    // merely points at it.
    locator.remove<PrinterLink>();
    handshake = &static_cast<HandshakeLink &>(locator.put<PrinterLink>(std::make_unique<HandshakeLink>()));
  }

  ~StartupWithPrinter() override {
    // The page goes before the sessions and the simulator it talks through. The status hook is
    // cleared after the event passes below, so a late event still finds it.
    page.reset();
    transport_func::resetEthSessionsForTest();
    if (sim) {
      sim->stop();
    }
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    transport_func::connectStatusPortHook = nullptr;
    sdk_func::isSdkConnecting = false;
    sdk_func::isAesChannel = false;
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }

  // Uses EXPECT because the ASSERT macros need a function returning void; the address is returned
  // even after a failed start.
  QString startPrinter() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.channelKey = kKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    return options.address.toString();
  }

  // Socket events only: the clock stands still.
  bool runUntil(const std::function<bool()> &pred, int guardMs = 10000) {
    // sim is used without a check, so startPrinter() must have run. A stopped simulator still
    // counts, since the object exists.
    return testing_support::processEventsUntil(pred, guardMs, QEventLoop::WaitForMoreEvents,
                                               [this] { sim->sync(); });
  }

  HandshakeLink *handshake = nullptr;
  // Declared before page, so it is destroyed after the page that was built with it.
  BootstrapGate gate;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  std::unique_ptr<StartupConnection> page;
};

TEST_F(StartupWithPrinter, StoredNetworkPrinterIsReconnectedAndItsStatusShown) {
  const QString address = startPrinter();
  globals::saveConnectPrinterInfo(entry("Desk", "SN1", 1, address).json());
  page = std::make_unique<StartupConnection>(gate);
  page->initState();
  ASSERT_TRUE(runUntil([this] { return gate.isReady(); }));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(globals::isConnecting);
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_EQ(pc->connectedPrinterList[0].text("IP"), address);
  EXPECT_EQ(pc->connectedPrinterList[0].text("message"), "IP : " + address);
  EXPECT_EQ(holder->currentMsg(), "Host : " + address);
  // The name is the one the printer gave in the handshake.
  EXPECT_FALSE(globals::label.name.isEmpty());
  EXPECT_EQ(holder->currentPrinterName(), globals::label.name);
  EXPECT_EQ(holder->statusIcon(), "assets/printers/network_icon.svg");
  ASSERT_FALSE(handshake->statusReports.isEmpty());
  EXPECT_EQ(handshake->statusReports.last().second, address);
  EXPECT_EQ(handshake->calls.last(), "initDll");
}

TEST_F(StartupWithPrinter, AnAbsentStoredPrinterLeavesNothingConnectedAndTheSearchStarts) {
  const QString address = startPrinter();
  // Starting and then stopping the simulator leaves an address where the stored printer no longer
  // answers.
  sim->stop();
  globals::saveConnectPrinterInfo(entry("Desk", "SN1", 1, address).json());
  page = std::make_unique<StartupConnection>(gate);
  page->initState();
  // The gate must open after a failed reconnect too, or this wait would end at its guard time.
  ASSERT_TRUE(runUntil([this] { return gate.isReady(); }));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_TRUE(page->isSearching());
}

}  // namespace
