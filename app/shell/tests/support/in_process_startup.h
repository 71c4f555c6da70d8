#pragma once

// For tests that run the real start-up in-process (app_main::main with a main window,
// offscreen) on the test clock, after the program's module list (app_modules::install)
// as the program's entry runs it. Header-only, so that the test binaries of the modules
// above the shell can use it too; include only in tests that link app_modules and printer_sim.
#include "app_modules.h"

#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "link/msg_isolate_worker.h"
#include "printers/printers_controller.h"
#include "shell/app_main.h"
#include "shell/app_process.h"
#include "shell/desktop_runner_link.h"
#include "shell/my_home_page.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/loopback_discovery.h"
#include "testing/printer_globals_reset.h"
#include "transport/eth_rx_worker.h"
#include "transport/eth_sessions.h"
#include "transport/status_port.h"
#include "transport/usb_send_data.h"

#include <qcoro/qcorotask.h>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

// The program-wide state the start-up reads, set for one case and put back after it:
// a channel key of the case's own in an environment-only configuration, a cloud
// address that is never reached, the simulator's USB backend, memory preferences, a
// working folder of its own, an empty service locator and fresh printer globals.
// The case's printers are the subclass's: it keeps them in step (syncPrinters) and
// stops them (stopPrinters) when asked.
class InProcessStartupTest : public ::testing::Test {
 protected:
  explicit InProcessStartupTest(const QByteArray &channelKey) {
    qputenv("ZANTOR_AES_CHANNEL_KEY", channelKey);
    qputenv("ZANTOR_CLOUD_BASE_URL", "https://cloud.zantor.invalid");
    qputenv("QVMESSAGE_USB_BACKEND", ("sim:" + usbDir.path()).toUtf8());
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    previousCwd = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    core::ServiceLocator::instance().clear();
    testing_support::resetPrinterGlobals();
    desktop_runner_link::resetState();
    // One bootstrap per start-up: a fresh gate for every case.
    app_main::startupZnteOpenGate() = StartupZnteOpenGate();
    app_process::setExitHook([](int) {});
    // The program's printer search stays on this machine; the case's printers are
    // handed to the program as found.
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery());
    window = std::make_unique<QMainWindow>();
    window->resize(1280, 720);
  }

  // In TearDown rather than the destructor: the subclass's printers still exist here.
  void TearDown() override {
    window.reset();
    if (HasFailure()) {
      std::fprintf(stderr, "--- application log ---\n%s\n", log.text().toUtf8().constData());
    }
    testing_support::processEventsFor(5);
    stopPrinters();
    // Work the case left running (a database download, a command's wait) runs out on
    // the test clock here, not in the next case.
    for (int second = 0; second < 40; ++second) {
      settleWorkers();
      clock().advance(1000);
      testing_support::processEventsFor(3);
    }
    // A command whose frame or reply was still with a worker thread when those forty
    // seconds ended (a loaded machine runs them late) would resume in the next case,
    // holding the command lock the reset below clears, and send on that case's
    // printer in the middle of its connect. It runs out here, on this case's clock.
    // Each second is judged after its step: work that fell due in it (a link's next
    // handshake attempt) has begun by then. The printers are gone: a USB request
    // fails at once, and its answer is awaited (settleWorkers) before the clock moves on.
    for (int second = 0, quiet = 0; second < 120 && quiet < 3; ++second) {
      clock().advance(1000);
      testing_support::processEventsFor(3);
      settleWorkers();
      quiet = commandsAtRest() ? quiet + 1 : 0;
    }
    settleWorkers();
    EXPECT_TRUE(commandsAtRest()) << "a printer command of the case still ran at its end: "
                                  << sdk_func::currentSdkCommand.toStdString();
    transport_func::resetEthSessionsForTest();
    transport_func::resetStatusPortForTest();
    core::ServiceLocator::instance().clear();
    testing_support::resetPrinterGlobals();
    desktop_runner_link::resetState();
    // The start-up marked the gate ready: a case after this one that waits on the
    // bootstrap must not find it open.
    app_main::startupZnteOpenGate() = StartupZnteOpenGate();
    app_process::setExitHook({});
    sdk_func::setDiscoveryNetwork({});
    QDir::setCurrent(previousCwd);
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    qunsetenv("ZANTOR_CLOUD_BASE_URL");
    // The backend's folder is gone with this case.
    qunsetenv("QVMESSAGE_USB_BACKEND");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
    // The start-up sets the application's font: the cases after this one in the
    // program lay their screens out with the font they started with.
    QApplication::setFont(_fontBefore);
  }

  // The case's simulators: brought up to date in every round of runUntil, and
  // stopped before the wind-down moves the clock on.
  virtual void syncPrinters() {}
  virtual void stopPrinters() {}

  core::ManualClock &clock() { return log.clock(); }

  // Runs the start-up and lets the splash hand over to the home page.
  void startApplication() {
    app_modules::install();
    app_entry::AppStart start;
    start.mainWindow = window.get();
    start.channel = &channel;
    running = std::make_unique<QCoro::Task<>>(app_main::main(start));
    clock().advance(0);
    testing_support::processEventsFor(20);
    clock().advance(2000);
    ASSERT_TRUE(runUntil([this] { return home() != nullptr; })) << "the home page did not appear";
  }

  // Lets ms pass on the test clock in steps of stepMs, the case's printers kept in step
  // between them.
  void pass(qint64 ms, qint64 stepMs = 50) {
    for (qint64 waited = 0; waited < ms; waited += stepMs) {
      clock().advance(stepMs);
      testing_support::processEventsFor(2);
      syncPrinters();
      testing_support::processEventsFor(2);
    }
  }

  // Socket and worker events only: the clock stands still.
  bool runUntil(const std::function<bool()> &done, int guardMs = 20000) {
    return testing_support::processEventsUntil(done, guardMs, QEventLoop::AllEvents,
                                               [this] { syncPrinters(); });
  }

  // Waits (bounded: a case may stop a worker on purpose) until the receive worker has
  // handled what was posted to it, and the frame builder and the USB worker have
  // answered every request, then hands their results out. The USB worker's library
  // calls take real time: a clock stepped past them meanwhile runs the wind-down's
  // rounds out (or a command's budget) before the answer is back.
  static void settleWorkers() {
    const auto received = EthRxWorker::instance().debugPing();
    const auto settled = [&] {
      return received->load() && MsgIsolateWorker::instance().debugPendingCount() == 0 &&
             UsbIsolateWorker::instance().debugPendingCount() == 0;
    };
    for (int spin = 0; spin < 200 && !settled(); ++spin) {
      QThread::yieldCurrentThread();
    }
    for (int round = 0; round < 4000 && !settled(); ++round) {
      testing_support::pollBriefly();
    }
    testing_support::processEventsFor(3);
  }
  // No printer command holds the lock, no connect runs.
  static bool commandsAtRest() {
    return !sdk_func::isSdkCommandRunning && !sdk_func::isSdkConnecting && !globals::isConnecting;
  }

  // Until no printer command or connect runs (the start-up's database download).
  bool commandsIdle() {
    return runUntil([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; });
  }

  MyHomePage *home() const { return window->findChild<MyHomePage *>(); }
  PrintersController &pc() { return PrintersController::find(QStringLiteral("pc")); }

  LogCapture log;
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir usbDir;
  QTemporaryDir cwd;
  QString previousCwd;
  app_entry::UtilityChannel channel;
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<QCoro::Task<>> running;

 private:
  const QFont _fontBefore = QApplication::font();
};
