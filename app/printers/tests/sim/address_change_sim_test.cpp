// A printer whose network address the user changed from the desktop settings, against
// the printer simulator: the loss report of the old address reconnects at the new
// one, and a later loss report from the new address belongs to the current printer.
#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "link/utility_controller_interface.h"
#include "printer_sim/printer_simulator.h"
#include "printers/desktop_printer_list_adapter.h"
#include "support/printers_fixture.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/link_reconnect.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

const QByteArray kAddressChangeKey = QByteArrayLiteral("address-move-k16");

// The desktop settings as far as an address change goes: the edited IPv4 address and
// the one last read from the printer; a read-back makes them agree.
class AddressEditingUtility final : public UtilityFunctionController {
 public:
  void readFrom(const QString &ipv4) {
    _ethernetReadBack.ipv4Address = ipv4;
    _ethernetEdited.ipv4Address = ipv4;
  }
  void edit(const QString &ipv4) { _ethernetEdited.ipv4Address = ipv4; }
  QCoro::Task<bool> retrieveFromPrinter() override {
    ++reads;
    _ethernetReadBack = _ethernetEdited;
    co_return true;
  }
  int reads = 0;
};

class AddressChangeOnSim : public PrintersFixture {
 protected:
  AddressChangeOnSim() {
    qputenv("ZANTOR_AES_CHANNEL_KEY", kAddressChangeKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    command::registerServices();
    printers::registerDesktopPrinterList();
    transport_func::installStatusPortHooks();
    auto &locator = core::ServiceLocator::instance();
    utility = &static_cast<AddressEditingUtility &>(
        locator.put<UtilityFunctionController>(std::make_unique<AddressEditingUtility>()));
    listener =
        std::make_unique<ReportListener>(defaultReportListenerTransport(), ReportListener::Platform::desktop);
    listener->onInit();
    persona = printer_sim::Persona::current(true);
    persona.statusIntervalMs = 0;
  }

  ~AddressChangeOnSim() override {
    listener.reset();
    transport_func::resetStatusPortForTest();
    transport_func::resetEthSessionsForTest();
    transport_func::activeLinkLostHook = {};
    transport_func::connectStatusPortHook = nullptr;
    for (auto &sim : sims) {
      sim->stop();
    }
    testing_support::processEventsFor(5);
    sdk_func::isSdkConnecting = false;
    sdk_func::isAesChannel = false;
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }

  printer_sim::PrinterSimulator &startPrinterAt(const QHostAddress &address) {
    printer_sim::SimulatorOptions options;
    options.address = address;
    options.persona = persona;
    options.channelKey = kAddressChangeKey;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return *sims.back();
  }

  // Socket, thread and posted events, with the test clock moved on in small steps;
  // time stands still while bytes are on their way to or from a printer (bounded:
  // a loaded machine may leave them there for a while, a hung peer for ever).
  bool pumpUntil(const std::function<bool()> &done, int maxRounds = 600) {
    int busyRounds = 0;
    for (int round = 0; round < maxRounds; ++round) {
      for (int spin = 0; spin < 4; ++spin) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        for (auto &sim : sims) {
          if (sim->isRunning()) {
            sim->sync();
          }
        }
      }
      if (done()) {
        return true;
      }
      if (busyRounds < 2000 && bytesInFlight()) {
        ++busyRounds;
        --round;
        testing_support::pollBriefly();
        continue;
      }
      clock().advance(10);
    }
    return done();
  }
  bool bytesInFlight() {
    for (auto &sim : sims) {
      if (sim->isRunning() && sim->hasBytesInFlight()) {
        return true;
      }
    }
    return false;
  }

  int lossReports(const QString &ip) const {
    return int(
        log.text().count(ip + QStringLiteral(" 打印机上报3003:---------------------------连接已断开")));
  }

  AddressEditingUtility *utility = nullptr;
  std::unique_ptr<ReportListener> listener;
  printer_sim::Persona persona;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;
};

TEST_F(AddressChangeOnSim, TheLossAtTheNewAddressIsTheCurrentPrintersAndItsEntryStays) {
  const QHostAddress oldAddress = printer_sim::pickLoopbackAddress();
  QHostAddress newAddress = printer_sim::pickLoopbackAddress();
  while (newAddress == oldAddress) {
    newAddress = printer_sim::pickLoopbackAddress();
  }
  const QString oldIp = oldAddress.toString();
  const QString newIp = newAddress.toString();
  startPrinterAt(oldAddress);

  // Connected to the printer at its old address, as the printers page leaves it.
  globals::connectType = 1;
  globals::currentIp = oldIp;
  globals::allInfo = {{"appQvVersion", "1.7.3.0"}};
  RunningTask<bool> connecting(sdk_func::connectPrinterSdkPack());
  ASSERT_TRUE(pumpUntil([&] { return connecting.done(); }));
  ASSERT_TRUE(connecting.take());
  ASSERT_TRUE(pumpUntil([&] { return transport_func::hasStatusPort(oldIp); })) << log.text().toStdString();
  globals::isConnected = true;
  const PrinterEntry printer = entry(persona.name, persona.uid, 1, oldIp);
  pc->connectedPrinterList = {printer};
  holder->updateCurrentConnectedPrinter(printer);
  utility->readFrom(oldIp);
  {
    RunningTask<void> refreshing(holder->updateConnectInfo());
    ASSERT_TRUE(pumpUntil([&] { return refreshing.done(); }));
  }
  ASSERT_EQ(holder->currentMsg(), "Host : " + oldIp);

  // The user sends the new address; the printer takes it up there and drops the old.
  utility->edit(newIp);
  startPrinterAt(newAddress);
  sims.front()->stop();
  ASSERT_TRUE(pumpUntil([&] {
    return lossReports(oldIp) == 1 && !listener->reconnectInFlightFor(oldIp) && utility->reads == 1;
  })) << log.text().toStdString();
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_EQ(pc->connectedPrinterList[0].text("IP"), newIp);
  EXPECT_EQ(pc->connectedPrinterList[0].text("message"), "IP : " + newIp);
  EXPECT_EQ(holder->currentConnectedPrinter().text("IP"), newIp);
  EXPECT_EQ(holder->currentPrinter().value("IP", std::string()), newIp.toStdString());
  EXPECT_EQ(holder->currentMsg(), "Host : " + newIp);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(globals::currentIp, newIp);
  EXPECT_TRUE(transport_func::hasStatusPort(newIp));

  // The printer's status session at the new address drops: the current printer's
  // loss, repaired by the automatic reconnect; its entry stays.
  // The printer takes status sessions again by the time the reconnect dials it.
  printer_sim::PrinterSimulator *moved = sims.back().get();
  auto &hooks = core::ServiceLocator::instance().find<LinkReconnect>();
  std::function<QCoro::Task<bool>()> dial = hooks.connectPrinterSdkPack;
  auto reconnects = std::make_shared<int>(0);
  hooks.connectPrinterSdkPack = [moved, dial, reconnects]() -> QCoro::Task<bool> {
    ++*reconnects;
    moved->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = false; });
    moved->sync();  // the status port listens again before the dial
    QCoro::Task<bool> dialling = dial();
    co_return co_await dialling;
  };
  moved->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = true; });
  ASSERT_TRUE(pumpUntil([&] { return lossReports(newIp) == 1; })) << log.text().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return !listener->reconnectInFlightFor(newIp); })) << log.text().toStdString();
  EXPECT_EQ(*reconnects, 1);
  ASSERT_EQ(pc->connectedPrinterList.size(), 1) << log.text().toStdString();
  EXPECT_EQ(pc->connectedPrinterList[0].text("IP"), newIp);
  EXPECT_TRUE(pc->connectedPrinterList[0].sameAs(holder->currentConnectedPrinter()));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(transport_func::hasStatusPort(newIp));
  EXPECT_EQ(utility->reads, 1);  // no second address change
}

}  // namespace
