// The real start-up in-process (app_main::main with a main window, offscreen) with the
// sidebar, against a simulated printer on a loopback address of its own, on the test
// clock: what the sidebar shows after the stored printer is reconnected, the script
// stop before a page opens, and Disconnect from the printer menu.

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_disconnect_marks.h"
#include "link/globals_printer_records.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "shell/app_main.h"
#include "shell/dialog_loading.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tests/support/one_printer_startup.h"
#include "shell/widgets/button_custom.h"
#include "sidebar/page_selector.h"
#include "sidebar/printer_selector.h"
#include "sidebar/sidebar.h"
#include "sidebar/sidebar_install.h"
#include "support/sidebar_fixture.h"
#include "testing/event_pump.h"
#include "transport/report_listener.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

const QByteArray kSidebarChannelKey = QByteArrayLiteral("side-channel-k16");

class SidebarStartup : public OnePrinterStartupTest {
 protected:
  SidebarStartup() : OnePrinterStartupTest(kSidebarChannelKey) { sidebar::install(); }

  QString startPrinter() {
    persona = printer_sim::Persona::current(true);
    return OnePrinterStartupTest::startPrinter(persona, kSidebarChannelKey);
  }

  // The test clock moves in steps of stepMs, with the printer's answers in between.
  void pass(qint64 ms, qint64 stepMs = 100) { OnePrinterStartupTest::pass(ms, stepMs); }
  // Starts the program with the stored network printer and waits for its reconnect.
  void startConnected() {
    address = startPrinter();
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
    startApplication();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    ASSERT_TRUE(commandsIdle());
    ASSERT_TRUE(runUntil([this] { return sim->statusSessionCount() > 0; }));
    bar = window->findChild<Sidebar *>();
    ASSERT_NE(bar, nullptr);
  }
  MenuPageController &menu() { return core::ServiceLocator::instance().find<MenuPageController>(); }

  QString address;
  printer_sim::Persona persona;
  Sidebar *bar = nullptr;
};

TEST_F(SidebarStartup, TheWideSidebarShowsTheReconnectedPrinter) {
  startConnected();
  EXPECT_TRUE(bar->isWide());
  auto *name = bar->printerSelector()->findChild<PrinterName *>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->nameText(), persona.name);
  EXPECT_EQ(name->modelText(), persona.model);
  if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty())
    window->grab().save(QString::fromUtf8(dir) + QStringLiteral("/sidebar_startup_connected.png"));
}

TEST_F(SidebarStartup, ARunningScriptIsStoppedBeforeTheDashboardOpens) {
  startConnected();
  auto &listener = core::ServiceLocator::instance().find<ReportListener>();
  sim->sendStatusReport("req;qvscript;1");
  ASSERT_TRUE(runUntil([&] { return listener.qvScriptRunning; })) << log.text().toStdString();
  SidebarFixture::click(bar->pageSelector()->items()[3]);  // Dashboard
  ASSERT_TRUE(runUntil([this] {
    return sim->state().commands().contains(QStringLiteral("#QVScript;close"));
  })) << sim->state().commands().join(',').toStdString();
  EXPECT_NE(window->findChild<shell::DialogLoading *>(), nullptr);
  pass(1800);
  EXPECT_NE(menu().selectedMainMenu, 3);
  pass(300);
  ASSERT_TRUE(runUntil([this] { return menu().selectedMainMenu == 3; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->findChild<shell::DialogLoading *>(), nullptr);
}

TEST_F(SidebarStartup, DisconnectRemovesThePrinterAndItStaysAway) {
  startConnected();
  const int connectsBefore = sim->state().connectRequests();
  bar->printerSelector()->onPressed(3);
  pass(500);
  auto *dialog =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  SidebarFixture::click(dialog->confirmButton());
  ASSERT_TRUE(runUntil([this] { return pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  EXPECT_FALSE(globals::isConnected);
  // The link's end is the user's doing (the removal marked it): it is not treated as
  // a loss, and nothing dials the printer again.
  pass(29000, 1000);
  EXPECT_TRUE(log.contains(QStringLiteral("[Desktop.link] ") + address +
                           QStringLiteral(" 链路回收是用户主动断开的结果")))
      << log.text().toStdString();
  EXPECT_EQ(sim->state().connectRequests(), connectsBefore) << log.text().toStdString();
  EXPECT_TRUE(pc().connectedPrinterList.isEmpty());
  auto *name = bar->printerSelector()->findChild<PrinterName *>();
  EXPECT_EQ(name->nameText(), QStringLiteral("ZANTOR"));
}

}  // namespace
