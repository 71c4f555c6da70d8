#pragma once

#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/app_secrets.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "link/mobile_printer_takeover.h"
#include "link/sdk_reply_routing.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"
#include "transport/eth_receive.h"
#include "transport/eth_sessions.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A started task whose result the test collects later; the event loop runs it.
template <class T>
using Running = RunningTask<T>;

// A simulated printer on its own loopback address, the application's link state
// reset around each test, the log in a fresh folder and the clock stopped.
class SendFixture : public ::testing::Test {
 protected:
  static inline const QByteArray kKey = QByteArrayLiteral("test-channel-k16");

  void SetUp() override {
    sdk_func::setLogDirectory(_logDir.path());
    sdk_func::setConsoleSink(nullptr);
    qputenv("ZANTOR_AES_CHANNEL_KEY", kKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    command::registerServices();
    resetLinkState();
    transport_func::connectStatusPortHook = [](QString, std::uint64_t) -> QCoro::Task<bool> {
      co_return true;
    };
  }

  void TearDown() override {
    transport_func::resetEthSessionsForTest();
    if (sim) {
      sim->stop();
    }
    runFor(5);
    resetLinkState();
    transport_func::connectStatusPortHook = nullptr;
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  static void resetLinkState() {
    sdk_func::isSdkCommandRunning = false;
    sdk_func::isSdkConnecting = false;
    sdk_func::currentSdkCommand.clear();
    sdk_func::isAesChannel = false;
    sdk_func::isQvscriptCommand = 0;
    sdk_func::expectedReplyKind = 1;
    sdk_func::resendCount = 0;
    sdk_func::ethRet = SdkReplyValue();
    sdk_func::ethLock = false;
    globals::SDKmsg = SdkDataPack();
    globals::isConnected = false;
    globals::isConnecting = false;
    globals::connectType = 1;
    globals::currentIp.clear();
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    mobilePrinterTakeover().clear();
  }

  void startPrinter(bool aes, std::optional<printer_sim::Persona> persona = std::nullopt) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = persona ? *persona : printer_sim::Persona::current(aes);
    options.channelKey = kKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    globals::connectType = 1;
    globals::currentIp = options.address.toString();
  }

  // Runs the event loop until pred holds; false when it did not within the guard
  // (the clock stands still meanwhile: only socket events and posted work move on).
  bool runUntil(const std::function<bool()> &pred, int guardMs = 10000) {
    return testing_support::processEventsUntil(pred, guardMs, QEventLoop::WaitForMoreEvents, [this] {
      if (sim) {
        sim->sync();
      }
    });
  }
  // Handles what is pending for a few rounds (late socket events of a teardown).
  void runFor(int rounds) { testing_support::processEventsFor(rounds); }

  template <class T>
  T finishTask(Running<T> &running) {
    EXPECT_TRUE(runUntil([&] { return running.done(); })) << "the task did not finish";
    return running.take();
  }
  template <class T>
  T finishTask(QCoro::Task<T> task) {
    Running<T> running(std::move(task));
    return finishTask(running);
  }

  QCoro::Task<SdkReplyValue> command(const QString &cmd, sdk_func::SendOptions options = {}) {
    const QByteArray body = json_func::generateJsonCmd(cmd).toUtf8();
    if (options.cmdName.isEmpty()) {
      options.cmdName = cmd;
    }
    return sdk_func::sendSdkDataPack(body, options);
  }

  int printerCommandCount(const QString &word) { return int(sim->state().commands().count(word)); }

  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // How many entries of this level begin with this message (its first 80
  // characters, which the wrap at 120 columns leaves on the entry's first line).
  int logCount(const QString &level, const QString &message) const {
    return logText().count(QStringLiteral("][") + level + QStringLiteral("] ") + message.left(80));
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  QTemporaryDir _logDir;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};
