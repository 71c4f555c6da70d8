// The status bar's printer menu with two simulated printers connected, each on a
// loopback address of its own: choosing the second makes it the primary and current
// printer over a real session.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/status_bar.h"

#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "shell/widgets/overlays_right_click.h"

#include <QVBoxLayout>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// Runs the status bar over one open session to the first printer while a second simulator waits on
// its own address. The PagesWorld constructor clears the service locator, so the printer services
// can only be registered in SetUp, which runs after it.
class StatusBarSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    printers::registerPrinterServices();
    auto hooks = std::make_unique<PrinterPageHooks>();
    // The hooks log into a member through a pointer held by value, because they are called long
    // after SetUp has returned. The lambdas stay alive inside the registered hooks, which their
    // coroutines need to reach that pointer.
    QStringList *calls = &hookCalls;
    hooks->retrieveFromPrinter = [calls]() -> QCoro::Task<bool> {
      *calls << QStringLiteral("retrieve");
      co_return true;
    };
    hooks->getSigDBData = []() -> QCoro::Task<bool> { co_return true; };
    hooks->updateMaintenanceData = [calls]() -> QCoro::Task<bool> {
      *calls << QStringLiteral("maintenance");
      co_return true;
    };
    hooks->selectMenu = [](int) {};
    locator.put<PrinterPageHooks>(std::move(hooks));
    pc = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    // The locator returns a reference of the registered base type, hence the cast. It keeps
    // ownership, and holder points to the same object that the services look up.
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));

    // The second printer first, so that the first one's session is the open one.
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    ASSERT_FALSE(options.address.isNull());
    options.persona = command_sim::persona(GetParam());
    options.channelKey = command_sim::kChannelKey;
    second = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(second->start(&error)) << error.toStdString();
    connectPrinter();
    // Kept now, because globals::currentIp moves to the second address once the switch succeeds.
    firstIp = globals::currentIp;
    secondIp = options.address.toString();
    // Two links of the first printer show one text, listed once in the menu.
    pc->update_connectedPrinterList({entryFor(QStringLiteral("FIRST"), firstIp),
                                     entryFor(QStringLiteral("FIRST-AGAIN"), firstIp),
                                     entryFor(QStringLiteral("SECOND"), secondIp)});
    // Entry 0 starts as both the primary and the current printer, so a switch shows as 0 to 2 and
    // a failed one as an unchanged 0.
    pc->addPrimary2ConnectedList(0);
    holder->updateCurrentConnectedPrinter(pc->connectedPrinterList[0]);

    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    bar = new settings_pages::StatusBar;
    column->addWidget(bar);
    show(host);
  }
  void TearDown() override {
    // Null after the test that takes this printer away before the switch.
    if (second) {
      second->stop();
    }
    CommandSimTest::TearDown();
  }
  // The uid tells entries apart, while the message is the text that the menu shows. Two entries
  // with one ip therefore get equal messages.
  static PrinterEntry entryFor(const QString &uid, const QString &ip) {
    return PrinterEntry(ordered_json{{"uid", uid.toStdString()},
                                     {"name", "QV 300"},
                                     {"IP", ip.toStdString()},
                                     {"model", "QV 300"},
                                     {"connectType", 1},
                                     {"isOldPrinter", false},
                                     {"message", ("IP : " + ip).toStdString()},
                                     {"status", 0},
                                     {"errorCode", 0}});
  }
  // Both printers' timers are armed before time moves.
  void pumpBoth(const std::function<bool()> &condition) {
    // The condition doubles as a hook: each time it is evaluated, the second simulator is synced
    // first.
    pumpUntil([&] {
      second->sync();
      return condition();
    });
  }

  std::unique_ptr<printer_sim::PrinterSimulator> second;
  PrintersController *pc = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  settings_pages::StatusBar *bar = nullptr;
  QStringList hookCalls;
  QString firstIp;
  QString secondIp;
};

TEST_P(StatusBarSimTest, TheMenuSwitchesThePrimaryPrinter) {
  ASSERT_TRUE(bar->showsArrow());
  pages_test::click(bar->nameItem());
  settle();
  ui_widgets::OverlaysRightClick *menu = bar->printerMenu();
  ASSERT_NE(menu, nullptr);
  // Three entries give two rows, since entries 0 and 1 share the text of the first address. Row 1
  // therefore maps to entry 2, not to entry 1.
  ASSERT_EQ(menu->rowCount(), 2);
  EXPECT_EQ(bar->menuItems(), (QStringList{"IP : " + firstIp, "IP : " + secondIp}));
  const int handshakesBefore = int(second->state().commands().size());
  // The second item stands for the printer of that text, the third entry.
  menu->onPressed(1);
  // Waits for the index and for a second maintenance call, so that the checks below don't run
  // halfway through the switch.
  pumpBoth([&] { return pc->primaryIndex == 2 && hookCalls.count(QStringLiteral("maintenance")) >= 2; });
  EXPECT_EQ(pc->primaryIndex, 2);
  EXPECT_EQ(globals::currentIp, secondIp);
  EXPECT_TRUE(globals::isConnected);
  // Exactly one flag has to move: entry 2 gains it and entry 0 loses it.
  EXPECT_EQ(pc->connectedPrinterList[2].text("isPrimary"), QStringLiteral("true"));
  EXPECT_EQ(pc->connectedPrinterList[0].text("isPrimary"), QStringLiteral("false"));
  EXPECT_EQ(holder->currentConnectedPrinter().text("uid"), QStringLiteral("SECOND"));
  EXPECT_GT(int(second->state().commands().size()), handshakesBefore);  // a real session
  EXPECT_TRUE(ui->tips.isEmpty());
}

TEST_P(StatusBarSimTest, APrinterThatCannotBeReachedShowsTheConnectionTip) {
  // Nothing listens on the second address from here on, though its entry stays in the list and in
  // the menu.
  second->stop();
  second.reset();
  second = nullptr;
  pages_test::click(bar->nameItem());
  settle();
  ASSERT_NE(bar->printerMenu(), nullptr);
  bar->printerMenu()->onPressed(1);  // the second printer, third entry
  pumpUntil([&] { return !ui->tips.isEmpty(); }, 6000);
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x001"));
  // A failed switch leaves the primary at entry 0 and never gets as far as the maintenance hook,
  // which the successful switch does call.
  EXPECT_EQ(pc->primaryIndex, 0);
  EXPECT_FALSE(hookCalls.contains(QStringLiteral("maintenance")));
}

// The parameter picks the persona of both printers, so they share one kind of channel in each run.
INSTANTIATE_TEST_SUITE_P(BothChannels, StatusBarSimTest, ::testing::Bool());

}  // namespace
