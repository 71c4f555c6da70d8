// The printer list window and the address window in the real program (its start-up
// in-process, offscreen, on the test clock) against simulated printers, each on a
// loopback address of its own; the network search reaches them by their addresses.

#include "command/discovery.h"
#include "link/globals.h"
#include "printer_files/ui/delete_select.h"
#include "printer_files/ui/file_management_page.h"
#include "printer_sim/frame.h"
#include "printer_sim/printer_simulator.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "printers_page/ip_input_page.h"
#include "printers_page/overlay_batch_send.h"
#include "printers_page/overlays_popup_window.h"
#include "printers_page/popup_window_parts.h"
#include "settings/utility_function_controller.h"
#include "settings_pages/status_bar.h"
#include "settings_pages/utility_top_bar.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tests/support/in_process_startup.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/overlays_right_click.h"
#include "shell/widgets/text_model.h"
#include "shell/widgets/topbar_text.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "testing/threads_asleep.h"
#include "transport/connected_printer_list.h"
#include "transport/status_port.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray kConnectSimKey = QByteArrayLiteral("connect-sim-key1");

class ConnectOnSim : public InProcessStartupTest {
 protected:
  ConnectOnSim() : InProcessStartupTest(kConnectSimKey) {}

  void TearDown() override {
    InProcessStartupTest::TearDown();
    sdk_func::setDiscoveryNetwork({});
  }
  void syncPrinters() override {
    for (auto &sim : sims) {
      sim->sync();
    }
  }
  void stopPrinters() override {
    for (auto &sim : sims) {
      sim->stop();
    }
  }

  printer_sim::PrinterSimulator &startPrinter(printer_sim::Persona persona) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = std::move(persona);
    options.persona.statusIntervalMs = 0;
    options.channelKey = kConnectSimKey;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return *sims.back();
  }

  // Three printers with names and uids of their own; the search reaches them on
  // their loopback addresses.
  void startThreePrinters() {
    for (int i = 0; i < 3; ++i) {
      printer_sim::Persona persona = printer_sim::Persona::current(false);
      persona.name = QStringLiteral("QV420-N%1").arg(i);
      persona.uid = QStringLiteral("QV42000000N%1").arg(i);
      persona.check.serial = persona.uid;
      persona.allInfo["name"] = persona.name.toStdString();
      persona.allInfo["uid"] = persona.uid.toStdString();
      persona.allInfo["serialNumber"] = persona.uid.toStdString();
      persona.allInfo["deviceSN"] = persona.uid.toStdString();
      startPrinter(persona);
    }
    DiscoveryNetwork net;
    net.bindAddress = printer_sim::pickLoopbackAddress();
    net.multicastGroup = sims[0]->address();
    net.broadcastTargets = QStringList{sims[0]->address().toString(), sims[1]->address().toString(),
                                       sims[2]->address().toString()};
    net.listInterfaces = [](QString *) {
      return std::optional<QList<DiscoveryInterface>>(QList<DiscoveryInterface>{});
    };
    sdk_func::setDiscoveryNetwork(net);
  }

  printer_sim::PrinterSimulator *simAt(const QString &ip) {
    for (auto &sim : sims) {
      if (sim->address().toString() == ip) {
        return sim.get();
      }
    }
    return nullptr;
  }

  void startApplication() {
    InProcessStartupTest::startApplication();
    if (HasFatalFailure()) {
      return;
    }
    ASSERT_TRUE(commandsIdle());
    window->show();
  }

  // A closed window stays a hidden child until its deletion runs, possibly first among
  // the children: the window a user sees is the one on screen.
  OverlayPopupWindow *popup() const { return shownWindow<OverlayPopupWindow>(); }
  // The window of that kind on screen (a closed one is hidden at once, deleted later).
  template <class T>
  T *shownWindow() const {
    for (T *shown : window->findChildren<T *>())
      if (shown->isVisible())
        return shown;
    return nullptr;
  }
  IPInputPage *addressWindow() const { return shownWindow<IPInputPage>(); }

  void settle(int rounds) { testing_support::processEventsFor(rounds); }
  // Until done, with time passing 50 ms a step (a connect that follows a cut session
  // waits on its time-outs) for at most `steps` steps. Time moves only while nothing is
  // on its way (every other thread asleep, no bytes between the sockets): a loaded
  // machine hands a printer's answer over late, and a step taken meanwhile could run
  // its reply wait out first. Real time only stops a test that would hang.
  bool runWithTime(const std::function<bool()> &done, int steps = 800) {
    QElapsedTimer guard;
    guard.start();
    testing_support::RestRounds rest;
    for (int step = 0; step < steps && !done() && guard.elapsed() < 60000;) {
      rest.beginRound();
      settle(2);
      syncPrinters();
      settle(2);
      rest.endRound();
      if (rest.atRest()) {
        clock().advance(50);
        rest.reset();
        ++step;
      } else if (!rest.counting()) {
        testing_support::pollBriefly();
      }
    }
    return done();
  }
  void advance(qint64 ms) {
    for (qint64 done = 0; done < ms; done += 10) {
      clock().advance(qMin<qint64>(10, ms - done));
      settle(2);
    }
  }
  void press(QWidget *widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    settle(2);
  }
  int tipGeneration() const {
    return static_cast<int>(shell::ShowDialogTips::overlayControllers().generation());
  }

  // The pop-up window after its pass has found the three printers.
  OverlayPopupWindow *openWithThreeFound() {
    OverlayPopupWindow::open();
    settle(3);
    OverlayPopupWindow *window = popup();
    if (!window) {
      ADD_FAILURE() << "no printer list window";
      return nullptr;
    }
    advance(510);  // the search starts 500 ms into the pass
    EXPECT_TRUE(sdk_func::discoverySocketOpen()) << "the search did not start";
    // The search reads the answers with the clock standing still and puts each on the
    // list 10 ms later on the clock, so the clock moves only once all three are read:
    // an answer read after the move would stay off the list while the clock stands.
    EXPECT_TRUE(runUntil([] { return globals::printerList.size() == 3; }));
    clock().advance(1800);  // the rows are put on the list, and the repeats are sent
    settle(5);
    EXPECT_EQ(pc().discoveredPrinters.size(), 3);
    clock().advance(20);
    settle(5);
    EXPECT_TRUE(pc().isLoading) << "the rows appear while the pass runs";
    EXPECT_EQ(window->discoveredRows().size(), 3u);
    return window;
  }

  std::vector<printer_sim::PrinterSimulator *> connectTwoWithOneSerial(bool encrypted);

  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;
};

TEST_F(ConnectOnSim, TickedRowsConnectInOrderTheLastIsPrimaryAndSaved) {
  startThreePrinters();
  startApplication();
  OverlayPopupWindow *window = openWithThreeFound();
  ASSERT_NE(window, nullptr);
  const QString first = pc().discoveredPrinters[0].text("IP");
  const QString middle = pc().discoveredPrinters[1].text("IP");
  const QString last = pc().discoveredPrinters[2].text("IP");
  press(window->discoveredRows()[0]);
  press(window->discoveredRows()[2]);
  const int tipsBefore = tipGeneration();
  press(window->connectButton());
  ASSERT_TRUE(
      runWithTime([this] { return pc().connectedPrinterList.size() == 2 && !globals::isConnecting; }));
  ASSERT_TRUE(runWithTime([] { return globals::readConnectPrinterInfo().has_value(); }));
  EXPECT_EQ(pc().connectedPrinterList[0].text("IP"), first);
  EXPECT_EQ(pc().connectedPrinterList[1].text("IP"), last);
  EXPECT_EQ(pc().getMainPrinterIndex(), 1);
  EXPECT_EQ(globals::currentIp, last);
  EXPECT_TRUE(globals::isConnected);
  // The read-back filled the device information of each.
  EXPECT_EQ(pc().connectedPrinterList[1].text("deviceSN"), simAt(last)->state().persona().uid);
  const auto saved = globals::readConnectPrinterInfo();
  EXPECT_EQ(QString::fromStdString((*saved)["IP"].get<std::string>()), last);
  EXPECT_EQ(QString::fromStdString((*saved)["uid"].get<std::string>()), simAt(last)->state().persona().uid);
  EXPECT_EQ(simAt(middle)->state().connectRequests(), 0);
  EXPECT_EQ(tipGeneration(), tipsBefore);
  EXPECT_TRUE(runWithTime([this] { return popup() == nullptr; }, 20));
}

TEST_F(ConnectOnSim, ARefusedFirstRowShowsOneTipAndTheNextIsNeverTried) {
  startThreePrinters();
  startApplication();
  OverlayPopupWindow *window = openWithThreeFound();
  ASSERT_NE(window, nullptr);
  const QString first = pc().discoveredPrinters[0].text("IP");
  const QString last = pc().discoveredPrinters[2].text("IP");
  simAt(first)->faults().update([](printer_sim::Faults &f) { f.refuseConnect = 1; });
  press(window->discoveredRows()[0]);
  press(window->discoveredRows()[2]);
  const int tipsBefore = tipGeneration();
  press(window->connectButton());
  ASSERT_TRUE(runUntil([&] { return tipGeneration() > tipsBefore; }));
  settle(10);
  EXPECT_EQ(tipGeneration(), tipsBefore + 1);
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->shownCode(), "0x001");
  EXPECT_EQ(simAt(first)->state().connectRequests(), 1);
  EXPECT_EQ(simAt(last)->state().connectRequests(), 0);
  EXPECT_TRUE(pc().connectedPrinterList.isEmpty());
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(globals::readConnectPrinterInfo().has_value());
  EXPECT_EQ(popup(), window);
}

// A printer whose settings answer holds a value of the wrong type: the connect's
// read-back fails, and the bottom panel says so, as the retrieve button does.
TEST_F(ConnectOnSim, AConnectWhoseReadBackFailsSaysSo) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.allProperty["printDirection"] = "up";
  printer_sim::PrinterSimulator &sim = startPrinter(persona);
  const QString ip = sim.address().toString();
  startApplication();
  shell::showInOwnSlot(
      [](shell::OverlayControllers &controllers) { return std::make_unique<IPInputPage>(controllers); });
  settle(3);
  auto *page = window->findChild<IPInputPage *>();
  ASSERT_NE(page, nullptr);
  advance(460);
  page->textModel().setText(ip);
  press(page->connectButton());
  ASSERT_TRUE(runWithTime([&] {
    return globals::isConnected && !globals::isConnecting && !page->isOnScreen();
  })) << log.text().toStdString();
  const QString failed = QStringLiteral(
      "Failed to read printer parameters. The values shown may not reflect the printer's actual settings");
  EXPECT_TRUE(runWithTime(
      [&] {
        for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>()) {
          if (helper->model() && helper->model()->message == failed && !helper->model()->success) {
            return true;
          }
        }
        return false;
      },
      40))
      << log.text().toStdString();
}

// A second client on the printer's data port, as another computer opens a session.
class OtherComputer {
 public:
  bool open(ConnectOnSim &fixture, printer_sim::PrinterSimulator &sim,
            const std::function<bool(const std::function<bool()> &)> &runUntil) {
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(sim.address(), printer_sim::PrinterSimulator::kDataPort);
    if (!runUntil([this] { return socket->state() == QAbstractSocket::ConnectedState; })) {
      return false;
    }
    printer_sim::FrameHeader header;
    header.control = printer_sim::control::kRequest;
    header.seq = 1000;
    socket->write(printer_sim::encodePlainRequest(header, {}));
    // The printer answers the connect request (on its encrypted channel, in its own form).
    return runUntil([this] {
      answer += socket->readAll();
      return !answer.isEmpty();
    });
  }
  std::unique_ptr<QTcpSocket> socket;
  QByteArray answer;
};

TEST_F(ConnectOnSim, TheAddressWindowConnectsReadsTheUidAndASecondClientGivesOneTakeoverPrompt) {
  // The encrypted channel: the status port opens with the connect.
  printer_sim::PrinterSimulator &sim = startPrinter(printer_sim::Persona::current(true));
  const QString ip = sim.address().toString();
  const QString uid = sim.state().persona().uid;
  startApplication();
  shell::showInOwnSlot(
      [](shell::OverlayControllers &controllers) { return std::make_unique<IPInputPage>(controllers); });
  settle(3);
  auto *page = window->findChild<IPInputPage *>();
  ASSERT_NE(page, nullptr);
  advance(460);
  page->textModel().setText(QStringLiteral(" ") + ip + QStringLiteral(" "));
  press(page->connectButton());
  ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); }));
  ASSERT_TRUE(runUntil([] { return globals::readConnectPrinterInfo().has_value(); }));
  settle(10);
  // The window closes about 280 ms after the connect.
  int closedAfterMs = 0;
  for (; closedAfterMs < 1000 && addressWindow(); closedAfterMs += 10) {
    clock().advance(10);
    settle(3);
  }
  const PrinterEntry entry = pc().connectedPrinterList.first();
  EXPECT_EQ(entry.text("IP"), ip);
  EXPECT_EQ(entry.text("uid"), uid);
  EXPECT_EQ(entry.text("isPrimary"), "true");
  EXPECT_EQ(QString::fromStdString((*globals::readConnectPrinterInfo())["uid"].get<std::string>()), uid);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_GE(closedAfterMs, 270);
  EXPECT_LE(closedAfterMs, 300);
  ASSERT_TRUE(runWithTime([&] { return transport_func::hasStatusPort(ip); }, 100))
      << log.text().toStdString();
  ASSERT_TRUE(runUntil([] { return !globals::isConnecting && !sdk_func::isSdkCommandRunning; }));

  OtherComputer other;
  ASSERT_TRUE(other.open(*this, sim, [this](const std::function<bool()> &done) { return runUntil(done); }));
  const QString prompt = QStringLiteral("[Desktop.takeover] 提示 uid=") + uid.toUpper();
  ASSERT_TRUE(runUntil([&] { return log.text().contains(prompt); })) << log.text().toStdString();
  for (int i = 0; i < 20; ++i) {
    clock().advance(100);
    settle(3);
    sim.sync();
  }
  EXPECT_EQ(log.text().count(prompt), 1);
}

// Two printers that answer the connect's read-back with one serial (deviceSN), each with
// an id of its own in the rest of its information, on two addresses, connected one
// after the other by the address window.
std::vector<printer_sim::PrinterSimulator *> ConnectOnSim::connectTwoWithOneSerial(bool encrypted) {
  const QString shared = QStringLiteral("QV42000SHARED");
  std::vector<printer_sim::PrinterSimulator *> printers;
  for (const char *which : {"A", "B"}) {
    printer_sim::Persona persona = printer_sim::Persona::current(encrypted);
    persona.name = QStringLiteral("QV420-%1").arg(QLatin1String(which));
    persona.uid = which == std::string("A") ? shared : QStringLiteral("QV42000OWN0B");
    persona.check.serial = shared;
    persona.allInfo["name"] = persona.name.toStdString();
    persona.allInfo["uid"] = persona.uid.toStdString();
    persona.allInfo["serialNumber"] = shared.toStdString();
    persona.allInfo["deviceSN"] = shared.toStdString();
    printers.push_back(&startPrinter(persona));
    printers.back()->state().putFile(1, QStringLiteral("hello.ttf"), "f",
                                     QStringLiteral("Fri Jan  5 12:34:00 2024\n"));
  }
  const QString addressA = printers[0]->address().toString();
  const QString addressB = printers[1]->address().toString();
  startApplication();
  if (HasFatalFailure()) {
    return {};
  }
  for (const QString &address : {addressA, addressB}) {
    shell::showInOwnSlot(
        [](shell::OverlayControllers &controllers) { return std::make_unique<IPInputPage>(controllers); });
    settle(3);
    const QList<IPInputPage *> pages = window->findChildren<IPInputPage *>();
    if (pages.isEmpty()) {
      ADD_FAILURE() << "no address window";
      return {};
    }
    IPInputPage *page = pages.last();
    advance(460);
    page->textModel().setText(address);
    press(page->connectButton());
    if (!runWithTime([&] {
          return globals::isConnected && globals::currentIp == address && !globals::isConnecting &&
                 !page->isOnScreen();
        })) {
      ADD_FAILURE() << "no connect to " << address.toStdString() << "\n" << log.text().toStdString();
      return {};
    }
    if (!commandsIdle()) {
      ADD_FAILURE() << "commands still running after the connect to " << address.toStdString();
      return {};
    }
  }
  return printers;
}

// The second printer of one serial is merged into the first one's row: the row then
// names the address the printer answered from, and a batch delete with that row ticked
// deletes on that printer only.
TEST_F(ConnectOnSim, ABatchOnAMergedRowActsOnThePrinterAtTheAddressTheRowShows) {
  const std::vector<printer_sim::PrinterSimulator *> printers = connectTwoWithOneSerial(false);
  ASSERT_EQ(printers.size(), 2u);
  const QString addressB = printers[1]->address().toString();
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  const PrinterEntry row = pc().connectedPrinterList.first();
  EXPECT_EQ(row.text("name"), "QV420-B");
  EXPECT_EQ(row.text("IP").toStdString(), addressB.toStdString())
      << "the row names the address the printer answered from";
  // Added manually, the row reads as the search's rows do.
  EXPECT_EQ(row.text("message").toStdString(), "IP : " + addressB.toStdString());

  // The file page's batch delete, with the one row ticked, on the fonts.
  auto opening = core::ServiceLocator::instance().find<MenuPageController>().update_mainMenuSelect(1);
  Q_UNUSED(opening);
  window->resize(1280, 720);
  auto *files = window->findChild<FileManagementPage *>();
  ASSERT_TRUE(runWithTime(
      [&] {
        files = window->findChild<FileManagementPage *>();
        return files && files->isVisible();
      },
      100))
      << log.text().toStdString();
  ASSERT_TRUE(commandsIdle());
  QTest::mouseClick(files->batchDeleteButton(), Qt::LeftButton);
  advance(500);
  auto *picker = shownWindow<OverlayBatchSend>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->rows().size(), 1u);
  QTest::mouseClick(picker->rows()[0], Qt::LeftButton);
  QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);

  advance(600);
  auto *categories = shownWindow<DeleteSelect>();
  ASSERT_NE(categories, nullptr);
  // The page shows the fonts: that category comes ticked.
  ASSERT_TRUE(categories->selectors()[0]->isSet());
  const int connectsOnA = printers[0]->state().connectRequests();
  QTest::mouseClick(categories->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(runWithTime(
      [&] { return printers[0]->state().files(1).empty() || printers[1]->state().files(1).empty(); }, 200))
      << log.text().toStdString();
  EXPECT_TRUE(commandsIdle());
  EXPECT_TRUE(printers[1]->state().files(1).empty()) << "the row's printer lost its file";
  const auto &keptOnA = printers[0]->state().files(1);
  EXPECT_TRUE(std::any_of(keptOnA.begin(), keptOnA.end(), [](const auto &f) {
    return f.name == "hello.ttf";
  })) << "the other printer keeps its file";
  EXPECT_EQ(printers[0]->state().connectRequests(), connectsOnA)
      << "the batch did not go to the other address";
  EXPECT_EQ(globals::currentIp.toStdString(), addressB.toStdString());
}

// After the merge by serial the program keeps no link to the address it folded away:
// that printer's data and status sessions end, the row's printer keeps its own, and the
// end of the folded link is no loss (no prompt, no reconnect).
TEST_F(ConnectOnSim, AMergeBySerialClosesTheLinkToTheFoldedAddress) {
  const std::vector<printer_sim::PrinterSimulator *> printers = connectTwoWithOneSerial(true);
  ASSERT_EQ(printers.size(), 2u);
  const QString addressA = printers[0]->address().toString();
  const QString addressB = printers[1]->address().toString();
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  ASSERT_EQ(pc().connectedPrinterList.first().text("IP").toStdString(), addressB.toStdString());
  ASSERT_TRUE(runWithTime([&] { return transport_func::hasStatusPort(addressB); }, 100));
  const int connectsOnA = printers[0]->state().connectRequests();
  EXPECT_TRUE(runWithTime(
      [&] { return printers[0]->dataSessionCount() == 0 && printers[0]->statusSessionCount() == 0; }, 100))
      << "data " << printers[0]->dataSessionCount() << ", status " << printers[0]->statusSessionCount();
  runWithTime([] { return false; }, 40);
  EXPECT_FALSE(transport_func::hasStatusPort(addressA));
  EXPECT_EQ(printers[0]->state().connectRequests(), connectsOnA) << "the folded address is not reconnected";
  EXPECT_GT(printers[1]->dataSessionCount(), 0);
  EXPECT_GT(printers[1]->statusSessionCount(), 0);
  EXPECT_TRUE(transport_func::hasStatusPort(addressB));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(globals::currentIp.toStdString(), addressB.toStdString());
}

// Two printers on the list: Alpha reads back, Typo's settings answer holds a value of
// the wrong type. Switching to Typo in the status bar leaves none of Alpha's values on
// the page, the page says Typo could not be read, and a Send names and reaches Typo.
class SwitchToUnreadPrinter : public ConnectOnSim {
 protected:
  static printer_sim::Persona named(const char *which) {
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.setIdentity(QStringLiteral("QV420-%1").arg(QLatin1String(which)),
                        QStringLiteral("QV420SWITCH%1").arg(QLatin1String(which)));
    persona.allProperty["printMode"] = 0;
    persona.allProperty["isPrintModeUsePrintCommand"] = false;
    return persona;
  }
  void startAlphaAndTypo() {
    printer_sim::Persona alpha = named("Alpha");
    alpha.allProperty["printDarkness"] = 22.0;
    alpha.allProperty["printSpeed"] = 7.0;
    alphaSim = &startPrinter(alpha);
    printer_sim::Persona typo = named("Typo");
    typo.allProperty["printDirection"] = "up";
    typoSim = &startPrinter(typo);
    DiscoveryNetwork net;
    net.bindAddress = printer_sim::pickLoopbackAddress();
    net.multicastGroup = alphaSim->address();
    net.broadcastTargets = QStringList{alphaSim->address().toString(), typoSim->address().toString()};
    net.listInterfaces = [](QString *) {
      return std::optional<QList<DiscoveryInterface>>(QList<DiscoveryInterface>{});
    };
    sdk_func::setDiscoveryNetwork(net);
  }
  // Both ticked in the printer list window and connected.
  void connectBoth() {
    OverlayPopupWindow::open();
    settle(3);
    OverlayPopupWindow *list = popup();
    ASSERT_NE(list, nullptr);
    advance(510);
    ASSERT_TRUE(runUntil([] { return globals::printerList.size() == 2; }));
    clock().advance(1800);
    settle(5);
    clock().advance(20);
    settle(5);
    ASSERT_EQ(list->discoveredRows().size(), 2u);
    press(list->discoveredRows()[0]);
    press(list->discoveredRows()[1]);
    press(list->connectButton());
    ASSERT_TRUE(runWithTime([this] {
      return pc().connectedPrinterList.size() == 2 && !globals::isConnecting && !globals::statusPollPaused;
    })) << log.text().toStdString();
    ASSERT_TRUE(runWithTime([this] { return popup() == nullptr; }, 40));
  }
  settings_pages::StatusBar *statusBar() const { return window->findChild<settings_pages::StatusBar *>(); }
  settings_pages::Topbar *topbar() const {
    for (auto *bar : window->findChildren<settings_pages::Topbar *>()) {
      if (bar->isVisible()) {
        return bar;
      }
    }
    return nullptr;
  }
  // Chooses the printer at that address in the status bar's printer menu, by clicks.
  void chooseInStatusBar(const printer_sim::PrinterSimulator &sim) {
    settings_pages::StatusBar *bar = statusBar();
    ASSERT_NE(bar, nullptr);
    press(bar->nameItem());
    ui_widgets::OverlaysRightClick *menu = bar->printerMenu();
    ASSERT_NE(menu, nullptr) << "no printer menu";
    advance(300);
    const QStringList items = bar->menuItems();
    int row = -1;
    for (int i = 0; i < items.size(); ++i) {
      if (items[i].trimmed().endsWith(sim.address().toString())) {
        row = i;
      }
    }
    ASSERT_GE(row, 0) << items.join(QStringLiteral(" | ")).toStdString();
    const QPoint at = menu->mapFrom(window.get(), menu->rowRect(row).center().toPoint());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    settle(2);
    ASSERT_TRUE(runWithTime([&] {
      return globals::currentIp == sim.address().toString() && !globals::isConnecting &&
             !globals::statusPollPaused && settings::controller() &&
             !settings::controller()->isSendingToPrinter;
    })) << log.text().toStdString();
    advance(1500);  // the read-back's notice comes and goes
  }
  QString headerName() const { return ConnectionStatusHolder::find("test")->currentPrinterName(); }

  printer_sim::PrinterSimulator *alphaSim = nullptr;
  printer_sim::PrinterSimulator *typoSim = nullptr;
};

TEST_F(SwitchToUnreadPrinter, NoOtherPrintersValuesStayAndASendNamesThePrinterItGoesTo) {
  startAlphaAndTypo();
  startApplication();
  connectBoth();
  settings::UtilityFunctionController *settings = settings::controller();
  ASSERT_NE(settings, nullptr);
  chooseInStatusBar(*alphaSim);
  ASSERT_EQ(headerName(), QStringLiteral("QV420-Alpha"));
  ASSERT_DOUBLE_EQ(settings->darkness, 22.0);
  ASSERT_DOUBLE_EQ(settings->printSpeed, 7.0);

  chooseInStatusBar(*typoSim);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("switch_to_unread_printer"));
  EXPECT_EQ(headerName(), QStringLiteral("QV420-Typo"));
  EXPECT_EQ(statusBar()->shownName(), QStringLiteral("QV420-Typo"));
  EXPECT_NE(settings->darkness, 22.0) << "Alpha's darkness under Typo's name";
  EXPECT_NE(settings->printSpeed, 7.0) << "Alpha's speed under Typo's name";
  EXPECT_TRUE(globals::allProperty.value("deviceName", std::string()) != "QV420-Alpha");
  ASSERT_NE(topbar(), nullptr);
  EXPECT_EQ(topbar()->title()->shownTitle(), QStringLiteral("This printer's settings could not be read"));

  // An edit by a click, then Send: Typo takes it, Alpha keeps its own, and header and
  // status bar still name Typo.
  ui_widgets::WidgetButton *thermal = nullptr;
  for (auto *button : window->findChildren<ui_widgets::WidgetButton *>()) {
    if (button->isVisible() && button->params().label == QStringLiteral("Thermal transfer")) {
      thermal = button;
    }
  }
  ASSERT_NE(thermal, nullptr);
  QTest::mouseClick(thermal, Qt::LeftButton, Qt::NoModifier, thermal->rect().center());
  settle(3);
  ASSERT_EQ(settings->changedSectionCount, 1);
  press(topbar()->sendButton());
  ASSERT_TRUE(runWithTime([&] {
    return typoSim->state().setPropertyLog().size() == 1 && !settings->isSendingToPrinter;
  })) << log.text().toStdString();
  advance(1500);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("switch_to_unread_printer_sent"));
  EXPECT_EQ(typoSim->state().allProperty()["printMode"], 1);
  EXPECT_EQ(alphaSim->state().allProperty()["printMode"], 0);
  EXPECT_TRUE(alphaSim->state().setPropertyLog().empty());
  EXPECT_EQ(headerName(), QStringLiteral("QV420-Typo"));
  EXPECT_EQ(statusBar()->shownName(), QStringLiteral("QV420-Typo"));
  EXPECT_NE(settings->darkness, 22.0);
  EXPECT_EQ(settings->changedSectionCount, 0);
}

}  // namespace

namespace {

// "Add manually" from the printer list window, by clicks: the row and the header it
// makes read as the search's row of the same printer does ("IP : " and the address,
// the printer's model), also when the printer was already on the list (its row then
// takes the new link). The printer's information names no model of its own.
TEST_F(ConnectOnSim, AddManuallyLabelsItsRowAsTheSearchDoes) {
  startThreePrinters();
  for (auto &sim : sims) {
    auto info = sim->state().allInfo();
    info.erase("model");
    sim->state().setAllInfo(info);
  }
  startApplication();
  for (int round = 0; round < 2; ++round) {
    OverlayPopupWindow *list = round == 0 ? openWithThreeFound() : nullptr;
    if (round == 1) {
      OverlayPopupWindow::open();
      settle(3);
      list = popup();
      advance(600);
    }
    ASSERT_NE(list, nullptr);
    auto *manual = qobject_cast<popup_window_parts::LinkedText *>(list->manualAddLink());
    ASSERT_NE(manual, nullptr);
    const QPointF at = manual->linkRects().first().center();
    QMouseEvent down(QEvent::MouseButtonPress, at, manual->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(manual, &down);
    ASSERT_TRUE(runWithTime([this] { return shownWindow<IPInputPage>() != nullptr; }, 40));
    IPInputPage *page = shownWindow<IPInputPage>();
    advance(460);
    page->textModel().setText(sims[1]->address().toString());
    press(page->connectButton());
    ASSERT_TRUE(runWithTime([this] {
      return !pc().connectedPrinterList.isEmpty() && !globals::isConnecting;
    })) << log.text().toStdString();
    ASSERT_TRUE(runWithTime([this] { return shownWindow<IPInputPage>() == nullptr; }, 40));
    advance(500);
  }
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  const PrinterEntry added = pc().connectedPrinterList.first();
  const QString ip = sims[1]->address().toString();
  EXPECT_EQ(added.text("message"), QStringLiteral("IP : ") + ip);
  EXPECT_EQ(added.text("model"), QStringLiteral("QV-420"));
  EXPECT_EQ(ConnectionStatusHolder::find("test")->currentPrinterModel(), QStringLiteral("QV-420"));
}

}  // namespace
