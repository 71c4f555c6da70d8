#pragma once

// The phone dashboard against simulated printers, each on a loopback address of its
// own; time moves on the test clock, the toasts are recorded.
#include "mobile/mobile_dashboard_controller.h"

#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/discovery.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "link/app_secrets.h"
#include "link/ble_link.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/mobile_printer_takeover.h"
#include "link/sdk_func.h"
#include "mobile/phone_notices.h"
#include "printer_sim/fault_settings.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "testing/clock_pump.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/loopback_discovery.h"
#include "testing/task_wait.h"
#include "transport/eth_sessions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What the controller showed, in order.
class RecordingNotices final : public PhoneNotices {
 public:
  struct Shown {
    QString kind;
    QString text;
    bool operator==(const Shown &) const = default;
  };
  void showInfo(const QString &text, int) override { shown.push_back({QStringLiteral("info"), text}); }
  void showError(const QString &text, int) override { shown.push_back({QStringLiteral("error"), text}); }
  void showSuccess(const QString &text, int) override { shown.push_back({QStringLiteral("success"), text}); }
  void showProgress(const QString &text) override { shown.push_back({QStringLiteral("progress"), text}); }
  void dismiss() override { shown.push_back({QStringLiteral("dismiss"), {}}); }
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override {
    co_return MobileDialogResult::abandoned;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  int count(const QString &kind, const QString &text) const {
    return int(std::count(shown.begin(), shown.end(), Shown{kind, text}));
  }
  std::vector<Shown> shown;
};

// A Bluetooth LE link that is connected until told otherwise; a connect can be held.
class FakeBleLink final : public BleLink {
 public:
  QCoro::Task<bool> isConnected() override { co_return linked; }
  QString connectedId() const override { return id; }
  QCoro::Task<bool> connectDevice(QString) override {
    ++connects;
    co_await held;
    co_return false;
  }
  QCoro::Task<bool> writeToDevice(QByteArray) override { co_return false; }
  QCoro::Task<QByteArray> readFromDevice(int) override { co_return QByteArrayLiteral("nothing"); }
  void resetReceiveState() override {}
  QCoro::Task<> disConnectDevice() override {
    ++disconnects;
    linked = false;
    co_return;
  }
  bool linked = false;
  QString id;  // the device the link was opened to
  int connects = 0;
  int disconnects = 0;
  core::Completion held;
};

class PhoneConnectFixture : public ::testing::Test {
 protected:
  using Entry = nlohmann::ordered_json;

  void SetUp() override {
    qputenv("ZANTOR_AES_CHANNEL_KEY", QByteArrayLiteral("test-channel-k16"));
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    core::ServiceLocator::instance().clear();
    command::registerServices();
    resetLinkState();
    transport_func::connectStatusPortHook = [](QString, std::uint64_t) -> QCoro::Task<bool> {
      co_return true;
    };
    auto &locator = core::ServiceLocator::instance();
    printers =
        &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("mobile"));
    notices = static_cast<RecordingNotices *>(
        &locator.put<PhoneNotices>(std::unique_ptr<PhoneNotices>(new RecordingNotices)));
    // The list refresh after a connect stays on loopback: nobody listens at its group.
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery());
    globals::bleHandle = &ble;
    dashboard = std::make_unique<MobileDashboardController>();
  }

  void TearDown() override {
    ble.held.complete();
    transport_func::resetEthSessionsForTest();
    for (auto &sim : sims) {
      sim->stop();
    }
    testing_support::processEventsFor(5);
    clock().advance(20000);  // a list refresh closes its search
    testing_support::processEventsFor(3);
    dashboard.reset();
    sims.clear();
    sdk_func::setDiscoveryNetwork({});
    globals::bleHandle = nullptr;
    resetLinkState();
    transport_func::connectStatusPortHook = nullptr;
    core::ServiceLocator::instance().clear();
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }

  static void resetLinkState() {
    sdk_func::isSdkCommandRunning = false;
    sdk_func::isSdkConnecting = false;
    sdk_func::currentSdkCommand.clear();
    globals::SDKmsg = SdkDataPack();
    globals::isConnected = false;
    globals::isConnecting = false;
    globals::connectType = 1;
    globals::currentIp.clear();
    globals::currentBleId.clear();
    globals::compatibilityMode = false;
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    mobilePrinterTakeover().clear();
  }

  // A printer on a loopback address of its own; its phone entry.
  Entry startPrinter(const QString &uid) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.name = QStringLiteral("QV420-") + uid;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return Entry{{"name", options.persona.name.toStdString()},
                 {"IP", options.address.toString().toStdString()},
                 {"uid", uid.toStdString()},
                 {"connectType", 1}};
  }

  bool runUntil(const std::function<bool()> &pred) {
    return testing_support::processEventsUntil(pred, 10000, QEventLoop::WaitForMoreEvents, [this] {
      for (auto &sim : sims) {
        sim->sync();
      }
    });
  }
  template <class T>
  T finishTask(RunningTask<T> &running) {
    EXPECT_TRUE(runUntil([&] { return running.done(); })) << "the task did not finish";
    return running.take();
  }
  // Runs the task to its end. Time moves only while a network scan waits for answers;
  // everything else (links, handshakes, clean-ups) runs on the stopped clock.
  template <class T>
  T driveTask(RunningTask<T> &task) {
    for (int i = 0; i < 3000 && !task.done(); ++i) {
      if (dashboard->listUpdateRunning()) {
        testing_support::settleBeforeClockMoves();
        clock().advance(50);
      }
      testing_support::processEventsFor(2);
      for (auto &sim : sims) {
        sim->sync();
      }
    }
    EXPECT_TRUE(task.done()) << "the task did not finish";
    return task.take();
  }
  // Lets the work after a connect come to its end: the background read 10 s later,
  // then the list refresh that waits for it.
  void settleListRefresh() {
    auto busy = [this] {
      return dashboard->listUpdateRunning() || dashboard->postConnectionInit.has_value() ||
             dashboard->connectionCoordinator.backgroundRefreshRunning();
    };
    for (int i = 0; i < 2000 && busy(); ++i) {
      testing_support::settleBeforeClockMoves();
      clock().advance(50);
      testing_support::processEventsFor(2);
      for (auto &sim : sims) {
        sim->sync();
      }
    }
    EXPECT_FALSE(busy());
  }
  int checks(int printer) const {
    return int(sims[printer]->state().commands().count(QStringLiteral("#QVScript;check")));
  }

  // Known printers and defaults stay in memory.
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  LogCapture log;
  core::ManualClock &clock() { return log.clock(); }
  FakeBleLink ble;
  PrintersController *printers = nullptr;
  RecordingNotices *notices = nullptr;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;
  std::unique_ptr<MobileDashboardController> dashboard;
};
