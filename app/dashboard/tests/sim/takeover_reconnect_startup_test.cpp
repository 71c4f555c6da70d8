// The real program (its start-up in-process, offscreen, on the test clock) with the
// dashboard, against a simulated network printer on a loopback address of its own:
// a second computer takes the printer over, the user presses Reconnect on the
// prompt, and the status port and the printer's live status come back.

#include "command/cmd_files.h"
#include "core/service_locator.h"
#include "dashboard/dashboard_page.h"
#include "dashboard/machine_info.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "printer_sim/frame.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "printers_page/ip_input_page.h"
#include "settings_pages/status_bar.h"
#include "shell/dialog_loading.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/printer_overlay_frame.h"
#include "shell/tests/support/in_process_startup.h"
#include "shell/widgets/text_model.h"
#include "testing/event_pump.h"
#include "testing/real_display.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTcpSocket>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

const QByteArray kTakeoverStartupKey = QByteArrayLiteral("take-over-key-16");

class TakeoverOnStartup : public InProcessStartupTest {
 protected:
  TakeoverOnStartup() : InProcessStartupTest(kTakeoverStartupKey) {}

  void TearDown() override {
    QObject::disconnect(statusWatch);
    controllersSeen = {};
    InProcessStartupTest::TearDown();
  }

  void syncPrinters() override {
    if (controllersSeen)
      controllersSeen();
    if (sim)
      sim->sync();
    if (second)
      second->sync();
  }
  void stopPrinters() override {
    if (sim)
      sim->stop();
    if (second)
      second->stop();
  }

  // The program starts with the stored network printer and reconnects it; the
  // dashboard is the page shown.
  void startConnected(bool encrypted = true) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(encrypted);
    options.persona.statusIntervalMs = 0;
    options.channelKey = kTakeoverStartupKey;
    uid = options.persona.uid;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ip = options.address.toString();
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", ip.toStdString()}});
    startApplication();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    ASSERT_TRUE(commandsIdle());
    if (encrypted)
      ASSERT_TRUE(runUntil([this] { return transport_func::hasStatusPort(ip); })) << log.text().toStdString();
    auto selecting = core::ServiceLocator::instance().find<MenuPageController>().update_mainMenuSelect(3);
    Q_UNUSED(selecting);
    ASSERT_TRUE(runUntil([this] { return dashboard() != nullptr; }));
    window->show();
  }

  DashboardPage *dashboard() const {
    auto *page = window->findChild<DashboardPage *>();
    return page && page->isVisible() ? page : nullptr;
  }
  shell::DialogTipsWithCancel *prompt() const {
    for (auto *dialog : window->findChildren<shell::DialogTipsWithCancel *>())
      if (dialog->isVisible())
        return dialog;
    return nullptr;
  }
  ReportListener &listener() { return core::ServiceLocator::instance().find<ReportListener>(); }
  QString shownStatus() {
    return pc().connectedPrinterList.isEmpty() ? QString()
                                               : pc().connectedPrinterList[0].text("currentStatus");
  }

  // Until done, with time passing 50 ms a round.
  bool runWithTime(const std::function<bool()> &done, int rounds = 800) {
    for (int i = 0; i < rounds && !done(); ++i) {
      clock().advance(50);
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
    }
    return done();
  }
  void press(QWidget *widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    testing_support::processEventsFor(2);
  }

  // A second computer opens a session on the printer's data port.
  void anotherComputerConnects(printer_sim::PrinterSimulator *printer = nullptr) {
    other = std::make_unique<QTcpSocket>();
    other->connectToHost((printer ? printer : sim.get())->address(),
                         printer_sim::PrinterSimulator::kDataPort);
    ASSERT_TRUE(runUntil([this] { return other->state() == QAbstractSocket::ConnectedState; }));
    printer_sim::FrameHeader header;
    header.control = printer_sim::control::kRequest;
    header.seq = 1000;
    other->write(printer_sim::encodePlainRequest(header, {}));
    QByteArray answer;
    ASSERT_TRUE(runUntil([&] {
      answer += other->readAll();
      return !answer.isEmpty();
    }));
  }

  // The address window, opened as the printer menu opens it, with the address typed
  // and Connect pressed.
  void connectByAddress(const QString &address) {
    shell::showInOwnSlot(
        [](shell::OverlayControllers &controllers) { return std::make_unique<IPInputPage>(controllers); });
    runWithTime([] { return false; }, 10);
    IPInputPage *page = nullptr;
    for (auto *found : window->findChildren<IPInputPage *>())
      if (found->isVisible())
        page = found;
    ASSERT_NE(page, nullptr);
    page->textModel().setText(address);
    press(page->connectButton());
  }

  // A second printer, connected by the address window: it becomes the current one.
  void connectSecondPrinter() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(true);
    options.persona.statusIntervalMs = 0;
    options.persona.name = QStringLiteral("QV420-TWO");
    options.persona.uid = QStringLiteral("QV42000000TWO");
    options.persona.check.serial = options.persona.uid;
    for (const char *key : {"uid", "serialNumber", "deviceSN"})
      options.persona.allInfo[key] = options.persona.uid.toStdString();
    options.persona.allInfo["name"] = options.persona.name.toStdString();
    options.persona.ribbonLeft = 75;  // told on each status session's greeting
    options.channelKey = kTakeoverStartupKey;
    second = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(second->start(&error)) << error.toStdString();
    secondIp = options.address.toString();
    connectByAddress(secondIp);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runWithTime([this] {
      return pc().connectedPrinterList.size() == 2 && globals::isConnected && !globals::isConnecting &&
             globals::currentIp == secondIp && transport_func::hasStatusPort(secondIp);
    })) << log.text().toStdString();
    ASSERT_TRUE(commandsIdle());
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  std::unique_ptr<printer_sim::PrinterSimulator> second;
  QString secondIp;
  std::unique_ptr<QTcpSocket> other;
  // Called in every round of the start-up's event loop.
  std::function<void()> controllersSeen;
  // Each text the current printer's card showed, in turn.
  QStringList shownStatuses;
  QMetaObject::Connection statusWatch;
  QString ip;
  QString uid;
};

TEST_F(TakeoverOnStartup, ReconnectAfterATakeoverBringsTheStatusPortAndTheLiveStatusBack) {
  startConnected();
  sim->sendStatusReport("req;status;0");
  ASSERT_TRUE(runUntil([this] { return shownStatus() == QStringLiteral("Ready"); }))
      << shownStatus().toStdString();

  anotherComputerConnects();
  ASSERT_TRUE(runWithTime([this] { return prompt() != nullptr; }, 100)) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([this] { return !transport_func::hasStatusPort(ip); }, 100));
  EXPECT_TRUE(listener().desktopTakeoverBlocksRecovery(ip));
  EXPECT_FALSE(globals::isConnected);

  // The other computer leaves; the user takes the printer back.
  other->disconnectFromHost();
  const int statusSessionsBefore = sim->statusSessionCount();
  statusWatch = QObject::connect(&pc(), &PrintersController::changed, &pc(), [this] {
    const QString now = shownStatus();
    if (shownStatuses.isEmpty() || shownStatuses.last() != now)
      shownStatuses << now;
  });
  press(prompt()->confirmButton());
  ASSERT_TRUE(runWithTime([this] {
    return globals::isConnected && !globals::isConnecting && transport_func::hasStatusPort(ip);
  })) << log.text().toStdString();
  EXPECT_FALSE(listener().desktopTakeoverBlocksRecovery(ip));
  EXPECT_GT(sim->statusSessionCount(), 0);
  EXPECT_GE(sim->statusSessionCount(), statusSessionsBefore);
  EXPECT_FALSE(log.contains(QStringLiteral("状态上报端口(9000)重试仍失败，需手动重连")))
      << log.text().toStdString();

  // The printer's reports reach the dashboard's card again.
  sim->sendStatusReport("req;status;1");
  ASSERT_TRUE(runWithTime([this] { return shownStatus() == QStringLiteral("Printing"); }, 100))
      << shownStatus().toStdString();
  sim->sendStatusReport("req;status;0");
  ASSERT_TRUE(runWithTime([this] { return shownStatus() == QStringLiteral("Ready"); }, 100))
      << shownStatus().toStdString();
  // The reconnect shows no error the printer did not report.
  EXPECT_FALSE(shownStatuses.contains(QStringLiteral("Error"))) << shownStatuses.join(" -> ").toStdString();
  ASSERT_NE(dashboard(), nullptr);
  // The connecting cover fades out.
  EXPECT_TRUE(runWithTime(
      [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto *cover : window->findChildren<shell::DialogLoading *>())
          if (cover->isVisible())
            return false;
        return true;
      },
      40));
  if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty())
    window->grab().save(QString::fromUtf8(dir) + QStringLiteral("/dashboard_after_takeover_reconnect.png"));
}

// The printer drops off (its status session ends) and the automatic reconnect is
// refused: the user presses Reconnect on the prompt, and stays on the page they were on
// (here the dashboard), not on the settings page.
TEST_F(TakeoverOnStartup, TheReconnectFromThePromptKeepsThePageTheUserWasOn) {
  startConnected();
  MenuPageController &menu = core::ServiceLocator::instance().find<MenuPageController>();
  ASSERT_EQ(menu.selectedMainMenu, 3);
  sim->faults().update([](printer_sim::Faults &f) {
    f.refuseConnect = 1;
    f.statusPortClosed = true;
  });
  ASSERT_TRUE(runWithTime([this] { return prompt() != nullptr; }, 400)) << log.text().toStdString();
  sim->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = false; });
  press(prompt()->confirmButton());
  ASSERT_TRUE(runWithTime([] { return globals::isConnected && !globals::isConnecting; }))
      << log.text().toStdString();
  runWithTime([] { return false; }, 20);
  EXPECT_EQ(menu.selectedMainMenu, 3);
  EXPECT_NE(dashboard(), nullptr);
}

// The same loss, and the user presses Cancel: the printer leaves the list, and the page
// stays the one the user was on (a loss never changes the page).
TEST_F(TakeoverOnStartup, CancelOnTheLossPromptKeepsThePageTheUserWasOn) {
  startConnected();
  MenuPageController &menu = core::ServiceLocator::instance().find<MenuPageController>();
  ASSERT_EQ(menu.selectedMainMenu, 3);
  sim->faults().update([](printer_sim::Faults &f) {
    f.refuseConnect = 1;
    f.statusPortClosed = true;
  });
  ASSERT_TRUE(runWithTime([this] { return prompt() != nullptr; }, 400)) << log.text().toStdString();
  press(prompt()->cancelButton());
  ASSERT_TRUE(runWithTime([this] { return pc().connectedPrinterList.isEmpty(); }, 100))
      << log.text().toStdString();
  runWithTime([] { return false; }, 20);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(menu.selectedMainMenu, 3);
  EXPECT_NE(dashboard(), nullptr);
}

// Two printers connected; the current one is taken over by another computer and its
// prompt waits. The other printer goes: its loss leaves the list quietly, the prompt
// keeps waiting for the user, and nothing connects to the taken-over printer.
TEST_F(TakeoverOnStartup, AnotherPrintersLossWhileThePromptWaitsLeavesThePromptWaiting) {
  startConnected();
  connectSecondPrinter();
  ASSERT_FALSE(HasFatalFailure());
  anotherComputerConnects(second.get());
  ASSERT_TRUE(runWithTime([this] { return prompt() != nullptr; }, 100)) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([this] { return !transport_func::hasStatusPort(secondIp); }, 100));
  const int connectsBefore = second->state().connectRequests();
  const QString lost = ip + QStringLiteral(" 打印机上报3003");

  sim->stop();
  ASSERT_TRUE(runWithTime([&] { return log.contains(lost); }, 200)) << log.text().toStdString();
  runWithTime([] { return false; }, 60);
  EXPECT_NE(prompt(), nullptr) << "the prompt waits for the user";
  EXPECT_EQ(second->state().connectRequests(), connectsBefore) << log.text().toStdString();
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(listener().desktopTakeoverBlocksRecovery(secondIp));
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  EXPECT_EQ(pc().connectedPrinterList[0].text("IP"), secondIp);
}

// Two printers on the dashboard, each reporting its own supplies on its status port:
// each row shows its own printer's values, whichever printer is current.
TEST_F(TakeoverOnStartup, EachDashboardRowShowsItsOwnPrintersSupplies) {
  startConnected();
  connectSecondPrinter();
  ASSERT_FALSE(HasFatalFailure());
  sim->sendStatusReport("req;medialeft;82");
  sim->sendStatusReport("req;ribbonleft;64");
  second->sendStatusReport("req;medialeft;90");
  auto selecting = core::ServiceLocator::instance().find<MenuPageController>().update_mainMenuSelect(3);
  Q_UNUSED(selecting);
  ASSERT_TRUE(runWithTime([this] { return dashboard() && dashboard()->rows().size() == 2; }, 100));
  auto rowOf = [this](const QString &address) -> MachineInfo * {
    if (!dashboard())
      return nullptr;
    for (MachineInfo *row : dashboard()->rows())
      if (row->entry().text("IP") == address)
        return row;
    return nullptr;
  };
  auto shown = [&](const QString &address) {
    MachineInfo *row = rowOf(address);
    return row ? row->mediaShown().text + QLatin1Char('/') + row->ribbonShown().text : QString();
  };
  ASSERT_TRUE(runWithTime(
      [&] { return shown(ip) == QStringLiteral("82%/64%") && shown(secondIp).startsWith("90%"); }, 100))
      << shown(ip).toStdString() << " " << shown(secondIp).toStdString();
  EXPECT_EQ(shown(secondIp), QStringLiteral("90%/75%"));

  // The first printer becomes current: the rows keep their own values.
  auto switching = pc().setPrimary(pc().connectedPrinterList[0].text("IP") == ip ? 0 : 1, false);
  Q_UNUSED(switching);
  ASSERT_TRUE(runWithTime([this] { return globals::currentIp == ip && !globals::isConnecting; }, 200));
  runWithTime([] { return false; }, 20);
  EXPECT_EQ(shown(ip), QStringLiteral("82%/64%"));
  EXPECT_EQ(shown(secondIp), QStringLiteral("90%/75%"));
}

// A printer on the plain channel has no status port: after its link was lost and the
// user's Reconnect succeeded, the status bar shows what it showed after the first
// connect, not "Connection Lost".
TEST_F(TakeoverOnStartup, OnThePlainChannelTheStatusBarLeavesConnectionLostAfterTheReconnect) {
  startConnected(false);
  auto *bar = window->findChild<settings_pages::StatusBar *>();
  ASSERT_NE(bar, nullptr);
  runWithTime([] { return false; }, 10);
  const QString afterConnect = bar->statusText();
  // The printer cuts the link in the middle of an answer; the automatic reconnect is
  // refused.
  sim->faults().update([](printer_sim::Faults &f) {
    f.closeAfterBytes = 4;
    f.refuseConnect = 2;
  });
  auto listing = sdk_func::fileInquire(1);
  ASSERT_TRUE(runWithTime([this] { return prompt() != nullptr; }, 400)) << log.text().toStdString();
  EXPECT_EQ(bar->statusText(), QStringLiteral("Connection Lost"));
  press(prompt()->confirmButton());
  ASSERT_TRUE(runWithTime([] { return globals::isConnected && !globals::isConnecting; }, 200))
      << log.text().toStdString();
  runWithTime([] { return false; }, 20);
  EXPECT_NE(bar->statusText(), QStringLiteral("Connection Lost"));
  EXPECT_EQ(bar->statusText(), afterConnect) << "as after the first connect";
}

// The user refuses the takeover prompt (the printer leaves the list) and later adds
// the printer again by its address: the status port opens as for any connect.
TEST_F(TakeoverOnStartup, AManualConnectAfterARefusedTakeoverOpensTheStatusPort) {
  startConnected();
  anotherComputerConnects();
  ASSERT_TRUE(runWithTime([this] { return prompt() != nullptr; }, 100)) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([this] { return !transport_func::hasStatusPort(ip); }, 100));
  other->disconnectFromHost();
  press(prompt()->cancelButton());
  ASSERT_TRUE(runWithTime([this] { return pc().connectedPrinterList.isEmpty(); }, 100));
  EXPECT_TRUE(listener().desktopTakeoverBlocksRecovery(ip));

  connectByAddress(ip);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runWithTime([this] {
    return !pc().connectedPrinterList.isEmpty() && globals::isConnected && !globals::isConnecting &&
           transport_func::hasStatusPort(ip);
  })) << log.text().toStdString();
  EXPECT_FALSE(listener().desktopTakeoverBlocksRecovery(ip));
  EXPECT_FALSE(log.contains(QStringLiteral("状态上报端口(9000)重试仍失败，需手动重连")));
  sim->sendStatusReport("req;status;1");
  EXPECT_TRUE(runWithTime([this] { return shownStatus() == QStringLiteral("Printing"); }, 100))
      << shownStatus().toStdString();
}

// What the card shows while the program connects: nothing until the printer's first
// status report, then that status; never an error the printer did not report.
TEST_F(TakeoverOnStartup, TheConnectShowsNoErrorBeforeTheFirstStatus) {
  QStringList &shown = shownStatuses;
  auto follow = [this] {
    if (statusWatch ||
        !core::ServiceLocator::instance().isRegistered<PrintersController>(QStringLiteral("pc")))
      return;
    statusWatch = QObject::connect(&pc(), &PrintersController::changed, &pc(), [this] {
      const QString now = shownStatus();
      if (shownStatuses.isEmpty() || shownStatuses.last() != now)
        shownStatuses << now;
    });
  };
  controllersSeen = follow;
  startConnected();
  sim->sendStatusReport("req;status;0");
  ASSERT_TRUE(runUntil([this] { return shownStatus() == QStringLiteral("Ready"); }))
      << shownStatus().toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("Error"))) << shown.join(QStringLiteral(" -> ")).toStdString();
  EXPECT_EQ(shown.last(), QStringLiteral("Ready"));
}

// The dashboard with its printer and the card's menu on a real X server (scripts/test
// runs this suite once under Xvfb; elsewhere it skips): the server shows what the
// widgets draw.
class DashboardOnRealDisplay : public TakeoverOnStartup {
 protected:
  void SetUp() override {
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X server: scripts/test runs this suite under Xvfb";
    }
  }
  void expectShownAsDrawn(const QString &name) {
    runWithTime([] { return false; }, 12);
    for (int i = 0; i < 10; ++i) {
      testing_support::processEventsFor(3);
      QGuiApplication::sync();
    }
    const double share = testing_support::shownAgainstDrawn(*window, name);
    EXPECT_LE(share, testing_support::kScreenAllowedShare)
        << name.toStdString() << ": " << share * 100
        << " % of the pixels on the X server differ from the drawing";
  }
};

TEST_F(DashboardOnRealDisplay, ThePageAndTheCardMenu) {
  startConnected();
  sim->sendStatusReport("req;status;0");
  ASSERT_TRUE(runUntil([this] { return shownStatus() == QStringLiteral("Ready"); }));
  ASSERT_TRUE(testing_support::processEventsUntil(
      [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000));
  expectShownAsDrawn(QStringLiteral("dashboard"));
  MachineInfo *card = dashboard()->findChild<MachineInfo *>();
  ASSERT_NE(card, nullptr);
  card->openMenu();
  expectShownAsDrawn(QStringLiteral("dashboard_card_menu"));
}

}  // namespace
