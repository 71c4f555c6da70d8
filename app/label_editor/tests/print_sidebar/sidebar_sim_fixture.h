#pragma once

// The print preview with its sidebar over a window, on the test clock, against
// simulated printers each on a loopback address of its own: the printer list, the
// real session (for the settings read-back) and the raw print port.
#include "support/editor_fixture.h"

#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/help_widget.h"
#include "label_editor/views/printing/input_variable_dialog.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "link/msg_isolate_worker.h"
#include "printer_sim/printer_simulator.h"
#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "transport/eth_rx_worker.h"
#include "transport/eth_sessions.h"

#include <QApplication>
#include <QHostAddress>
#include <QLabel>
#include <QThread>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class SidebarSimFixture : public EditorFixture {
 protected:
  static inline const QByteArray kChannelKey = QByteArrayLiteral("sidebar-chan-k16");

  SidebarSimFixture() {
    testing_support::resetPrinterGlobals();
    qputenv("ZANTOR_AES_CHANNEL_KEY", kChannelKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    command::registerServices();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PrinterLink>();
    locator.remove<PrinterPageHooks>();
    locator.remove<PrintersController>(QStringLiteral("pc"));
    locator.remove<UpdateConnectInfo>();
    printers::registerPrinterServices();
    auto hooks = std::make_unique<PrinterPageHooks>();
    hooks->retrieveFromPrinter = []() -> QCoro::Task<bool> { co_return true; };
    hooks->getSigDBData = []() -> QCoro::Task<bool> { co_return true; };
    hooks->updateMaintenanceData = [this]() -> QCoro::Task<bool> {
      const int primary = pc ? pc->getMainPrinterIndex() : -2;
      maintenance.push_back(primary);
      if (maintenanceFailsWhilePrimaryIs && primary == *maintenanceFailsWhilePrimaryIs)
        throw std::runtime_error("maintenance down");
      co_return true;
    };
    hooks->selectMenu = [](int) {};
    locator.put<PrinterPageHooks>(std::move(hooks));
    pc = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
    // The status port is not what these tests look at.
    transport_func::connectStatusPortHook = [](QString, std::uint64_t) -> QCoro::Task<bool> {
      co_return true;
    };

    window.resize(1200, 760);
    window.show();
    shell::overlay_host::setRoot(&window);
    PrintAndPreviewOverlay::installPresenter(editor);
  }

  ~SidebarSimFixture() override {
    editor_overlays::of(editor).hideOverlay1();
    editor_overlays::of(editor).hideOverlay();
    help_widget::ShowDialogTips::overlayControllers().hideOverlay();
    QCoreApplication::processEvents();
    if (globals::isConnected && !sims.empty()) {
      // Not pumpTask: its take() throws when the close has not finished, and a throw
      // out of a destructor ends the whole test program.
      RunningTask<bool> closing(sdk_func::closeSdkPack());
      EXPECT_TRUE(pumpUntil([&] { return closing.done(); }, 200)) << "the closing handshake did not finish";
    }
    transport_func::resetEthSessionsForTest();
    for (auto &sim : sims)
      sim->stop();
    testing_support::processEventsFor(5);
    transport_func::connectStatusPortHook = nullptr;
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UpdateConnectInfo>();
    locator.remove<PrintersController>(QStringLiteral("pc"));
    locator.remove<PrinterPageHooks>();
    locator.remove<PrinterLink>();
    shell::overlay_host::setRoot(nullptr);
    sdk_func::isSdkConnecting = false;
    sdk_func::isAesChannel = false;
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
    testing_support::resetPrinterGlobals();
  }

  // A printer persona with its print port at 9101 and the given print settings.
  static printer_sim::Persona persona(const nlohmann::ordered_json &settings, const QString &name,
                                      const QString &uid) {
    printer_sim::Persona p = printer_sim::Persona::current(false);
    p.name = name;
    p.uid = uid;
    p.check.serial = uid;
    p.allInfo["name"] = name.toStdString();
    p.allInfo["uid"] = uid.toStdString();
    p.allProperty["networkPort"] = 9101;
    for (auto it = settings.begin(); it != settings.end(); ++it)
      p.allProperty[it.key()] = it.value();
    p.series["tphDpi"] = 0;
    return p;
  }

  printer_sim::PrinterSimulator &startPrinter(const printer_sim::Persona &p) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    while (addresses.contains(options.address))
      options.address = printer_sim::pickLoopbackAddress();
    options.persona = p;
    options.channelKey = kChannelKey;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    addresses.push_back(options.address);
    personas.push_back(p);
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    sims.back()->state().setRawEcho(false);
    return *sims.back();
  }

  int indexOf(const printer_sim::PrinterSimulator &sim) const {
    for (size_t i = 0; i < sims.size(); ++i) {
      if (sims[i].get() == &sim)
        return int(i);
    }
    return -1;
  }
  QString ipOf(printer_sim::PrinterSimulator &sim) const { return addresses.value(indexOf(sim)).toString(); }

  // The connected-list entry of a simulated printer.
  PrinterEntry entryFor(printer_sim::PrinterSimulator &sim, const QString &name, bool old = false) {
    return PrinterEntry(nlohmann::ordered_json{{"name", name.toStdString()},
                                               {"IP", ipOf(sim).toStdString()},
                                               {"model", "QV 300"},
                                               {"uid", personas[size_t(indexOf(sim))].uid.toStdString()},
                                               {"usbport", 0},
                                               {"connectType", 1},
                                               {"isOldPrinter", old}});
  }

  // The application connected to the printer, as the printers page leaves it: the
  // session open, the entry primary.
  void connectTo(printer_sim::PrinterSimulator &sim, int index) {
    globals::connectType = 1;
    globals::currentIp = ipOf(sim);
    ASSERT_TRUE(pumpTask(sdk_func::connectPrinterSdkPack()));
    globals::isConnected = true;
    globals::printerSeries = personas[size_t(indexOf(sim))].series;
    globals::allProperty = {{"networkPort", 9101}};
    holder->updateCurrentConnectedPrinter(pc->connectedPrinterList[index]);
    pc->addPrimary2ConnectedList(index);
  }

  // Socket, thread and posted events with the test clock moved on in small steps;
  // time stands still while bytes are on their way to or from a printer (bounded).
  bool pumpUntil(const std::function<bool()> &done, int maxRounds = 4000, qint64 step = 5) {
    int busyRounds = 0;
    for (int round = 0; round < maxRounds; ++round) {
      for (int spin = 0; spin < 3; ++spin) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        syncPrinters();
      }
      if (done())
        return true;
      if (busyRounds < 4000 && bytesInFlight()) {
        ++busyRounds;
        --round;
        testing_support::pollBriefly();
        continue;
      }
      settleWorkers();
      if (done())
        return true;
      clock.advance(step);
    }
    return done();
  }
  bool bytesInFlight() {
    for (auto &sim : sims) {
      if (sim->isRunning() && sim->hasBytesInFlight())
        return true;
    }
    return false;
  }
  void syncPrinters() {
    for (auto &sim : sims) {
      if (sim->isRunning())
        sim->sync();
    }
  }
  // Before the clock moves: the program's receive worker has handled the bytes it was
  // handed and the frame builder has answered, and their results are delivered. A
  // loaded machine may not have run those threads for a while; moving the clock
  // meanwhile turns a reply that is on its way into a time-out. Bounded, so that a
  // worker a test stops on purpose does not hang the harness.
  void settleWorkers() {
    const auto received = EthRxWorker::instance().debugPing();
    const auto settled = [&] {
      return received->load() && MsgIsolateWorker::instance().debugPendingCount() == 0;
    };
    for (int spin = 0; spin < 200 && !settled(); ++spin)
      QThread::yieldCurrentThread();
    for (int round = 0; round < 4000 && !settled(); ++round)
      testing_support::pollBriefly();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    syncPrinters();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  template <class T>
  T pumpTask(QCoro::Task<T> task, int maxRounds = 4000) {
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return running.done(); }, maxRounds));
    return running.take();
  }
  // Time passing in small steps; each step waits (bounded) for what is on its way
  // first, as pumpUntil does.
  void settle(qint64 ms) {
    int busyRounds = 0;
    for (qint64 t = 0; t < ms; t += 5) {
      for (; busyRounds < 4000 && bytesInFlight(); ++busyRounds) {
        testing_support::pollBriefly();
        syncPrinters();
      }
      settleWorkers();
      clock.advance(5);
      QCoreApplication::processEvents();
      syncPrinters();
    }
  }

  // Opens the preview and lets the sidebar read the printer back.
  PrintSidebar &open() {
    // A preview closed before is gone first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor.printAndPreview()->showPrintAndPreview();
    if (!overlay())
      throw std::runtime_error("the preview did not open");
    settle(600);
    pumpUntil([] { return !sdk_func::isSdkCommandRunning; }, 400);
    settle(50);
    return sidebar();
  }
  void closePreview() {
    editor_overlays::of(editor).hideOverlay();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  PrintAndPreviewOverlay *overlay() {
    return qobject_cast<PrintAndPreviewOverlay *>(editor_overlays::of(editor).entry());
  }
  PrintSidebar &sidebar() { return *overlay()->sidebar(); }
  bool previewShown() { return editor_overlays::of(editor).shown(); }
  InputVariableDialog *inputDialog() {
    return qobject_cast<InputVariableDialog *>(editor_overlays::of(editor).entry1());
  }
  // The editor's message or question shown now, if any.
  QWidget *tipDialog() { return help_widget::ShowDialogTips::overlayControllers().entry(); }
  QString tipText() {
    if (auto *tip = qobject_cast<shell::DialogTips *>(tipDialog()))
      return tip->showMessage();
    if (auto *question = qobject_cast<shell::DialogTipsWithCancel *>(tipDialog()))
      return question->showMessage();
    return {};
  }
  QString tipCode() {
    auto *tip = qobject_cast<shell::DialogTips *>(tipDialog());
    return tip ? tip->shownCode() : QString();
  }
  int commandCount(printer_sim::PrinterSimulator &sim, const QString &command) {
    return int(sim.state().commands().count(command));
  }

  QWidget window;
  PrintersController *pc = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  // The primary printer's connected index at each maintenance refresh.
  std::vector<int> maintenance;
  // The refresh throws while this connected index is the primary printer.
  std::optional<int> maintenanceFailsWhilePrimaryIs;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;
  QList<QHostAddress> addresses;
  std::vector<printer_sim::Persona> personas;
};
