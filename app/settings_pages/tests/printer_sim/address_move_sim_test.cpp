// A new static address sent from the settings page over Ethernet: the printer moves,
// the status listener follows it there and the read-back shows it.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/communication_page/communication_page.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "command/send_and_await.h"
#include "i18n/app_localization.h"
#include "printers/connection_status_holder.h"
#include "printers/desktop_printer_list_adapter.h"
#include "printers/printers_controller.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"
#include "testing/event_pump.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

class AddressMoveSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    pc = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    printers::registerDesktopPrinterList();
    transport_func::installStatusPortHooks();
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
    listener =
        std::make_unique<ReportListener>(defaultReportListenerTransport(), ReportListener::Platform::desktop);
    listener->onInit();
  }
  void TearDown() override {
    listener.reset();
    CommandSimTest::TearDown();
    transport_func::resetStatusPortForTest();
    transport_func::resetEthSessionsForTest();
    // The hooks the status port installed go with this test.
    transport_func::activeLinkLostHook = {};
    transport_func::connectStatusPortHook = nullptr;
    testing_support::processEventsFor(5);
    sdk_func::isSdkConnecting = false;
    sdk_func::isAesChannel = false;
  }

  // The printer at a loopback address of its own with a static address there,
  // connected as the printers page leaves it, and the settings read back.
  void connectStaticPrinter(qint64 movePauseMs = 0) {
    printer_sim::Persona p = command_sim::persona(GetParam());
    p.statusIntervalMs = 0;
    p.allProperty["isIpv4Dhcp"] = false;
    p.allProperty["ipv4Mask"] = "255.0.0.0";
    p.allProperty["ipv4Gateway"] = "127.0.0.1";
    connectPrinter(p);
    // How long the printer takes to listen at its new address after it dropped the old one.
    sim->faults().update([movePauseMs](printer_sim::Faults &f) { f.addressMovePauseMs = movePauseMs; });
    sim->sync();
    oldIp = sim->address().toString();
    sim->state().setProperties(ordered_json{{"ipv4Addr", oldIp.toStdString()}});
    pumpUntil([&] { return transport_func::hasStatusPort(oldIp); }, 1000);
    const PrinterEntry printer(ordered_json{{"name", p.name.toStdString()},
                                            {"IP", oldIp.toStdString()},
                                            {"message", ("IP : " + oldIp).toStdString()},
                                            {"uid", p.uid.toStdString()},
                                            {"status", -1},
                                            {"connectType", 1}});
    pc->connectedPrinterList = {printer};
    holder->updateCurrentConnectedPrinter(printer);
    page = show(new settings_pages::UtilityPage);
    menu->update_utilityMenu(1);
    settle();
    RunningTask<bool> reading(controller->retrieveFromPrinter());
    pumpUntil([&] { return reading.done(); });
    ASSERT_TRUE(reading.take());
    settle();
    ASSERT_EQ(controller->IPV4, oldIp);
  }
  void typeAddress(const QString &text) {
    auto *field = page->findChild<ui_widgets::EditorTextNew *>(QStringLiteral("ipv4AddrField"));
    ASSERT_NE(field, nullptr);
    QLineEdit *box = field->field();
    QApplication::setActiveWindow(window.get());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    settle();
  }

  void sendNewAddressAndFollow(qint64 followHorizonMs);

  settings_pages::UtilityPage *page = nullptr;
  PrintersController *pc = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  std::unique_ptr<ReportListener> listener;
  QString oldIp;
};

// Sends a new address from the Ethernet card and follows the printer there; the
// clock may move by up to followHorizonMs at a time while the listener redials.
void AddressMoveSimTest::sendNewAddressAndFollow(qint64 followHorizonMs) {
  QHostAddress target = printer_sim::pickLoopbackAddress();
  while (target.toString() == oldIp) {
    target = printer_sim::pickLoopbackAddress();
  }
  const QString newIp = target.toString();
  typeAddress(newIp);
  ASSERT_TRUE(controller->ipSettingsEdited);
  ASSERT_EQ(controller->changedSectionCount, 1);

  pages_test::click(page->topbar()->sendButton());
  pumpUntil([&] { return sim->state().setPropertyLog().size() == 1; });
  const ordered_json sent = sim->state().setPropertyLog().front();
  EXPECT_EQ(sent["ipv4Addr"], newIp.toStdString());
  EXPECT_EQ(sent["isIpv4Dhcp"], false);
  EXPECT_FALSE(sent.contains("networkPort"));
  EXPECT_EQ(ui->reconnectCovers, 1);

  // The printer drops the link and listens at the new address; the listener
  // reconnects there and reads the settings back.
  pumpUntil([&] { return sim->currentAddress() == target && globals::currentIp == newIp; });
  pumpUntil(
      [&] {
        return globals::isConnected && !listener->reconnectInFlightFor(oldIp) && controller->IPV4 == newIp &&
               controller->old_IPV4 == newIp && controller->changedSectionCount == 0;
      },
      followHorizonMs);
  EXPECT_EQ(controller->old_IPV4, newIp);
  EXPECT_FALSE(controller->ipSettingsEdited);
  EXPECT_TRUE(transport_func::hasStatusPort(newIp));
  EXPECT_TRUE(ui->tips.isEmpty());
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_EQ(pc->connectedPrinterList[0].text("IP"), newIp);
}

TEST_P(AddressMoveSimTest, ANewAddressIsSentThePrinterMovesAndIsFollowed) {
  connectStaticPrinter();
  sendNewAddressAndFollow(1000);
}

// A printer that is not yet listening at its new address when the loss is reported
// refuses the first dial; the listener dials again two seconds later and gets it.
TEST_P(AddressMoveSimTest, APrinterSlowToListenAtItsNewAddressIsDialledAgain) {
  connectStaticPrinter(500);
  sendNewAddressAndFollow(2500);
}

TEST_P(AddressMoveSimTest, AHalfTypedAddressIsRefusedAndNothingIsSent) {
  connectStaticPrinter();
  typeAddress(QStringLiteral("127.0.0."));
  ASSERT_TRUE(controller->ipSettingsEdited);
  pages_test::click(page->topbar()->sendButton());
  pumpUntil([&] { return !ui->tips.isEmpty(); });
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x0031"));
  EXPECT_EQ(ui->tips[0].message, i18n::tr(QStringLiteral("DEF_LANG_INVALID_IP")));
  EXPECT_EQ(ui->reconnectCovers, 0);
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    sim->sync();
  }
  EXPECT_TRUE(sim->state().setPropertyLog().empty());
  EXPECT_EQ(sim->currentAddress(), sim->address());
  EXPECT_EQ(controller->changedSectionCount, 1);
}

// The status listener's road is the encrypted channel's (the program's own).
INSTANTIATE_TEST_SUITE_P(Channels, AddressMoveSimTest, ::testing::Values(true));

}  // namespace
