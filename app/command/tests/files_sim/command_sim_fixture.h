#pragma once

#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/sdk_reply_files_impl.h"
#include "core/app_config.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "link/msg_isolate_worker.h"
#include "link/sdk_reply_files.h"
#include "printer_sim/printer_simulator.h"
#include "testing/clock_steps.h"
#include "testing/event_pump.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"
#include "testing/threads_asleep.h"
#include "transport/eth_rx_worker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace command_sim {

inline const QByteArray kChannelKey = QByteArrayLiteral("sim-test-key-16b");

// The persona files of the simulator, by channel.
inline printer_sim::Persona persona(bool encrypted) {
  return printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/") +
      (encrypted ? QStringLiteral("current_aes.json") : QStringLiteral("plain.json")));
}

// The application's commands against a simulated printer of their own on loopback,
// connected through the real handshake, on a manual clock. Parameter: whether the
// printer runs the encrypted channel.
class CommandSimTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_logDir.isValid());
    sdk_func::setLogDirectory(_logDir.path());
    sdk_func::setConsoleSink(nullptr);
    qputenv("ZANTOR_AES_CHANNEL_KEY", kChannelKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    command::registerServices();
    if (!core::ServiceLocator::instance().isRegistered<SdkReplyFiles>()) {
      registerSdkReplyFiles();
    }
    run(MsgIsolateWorker::instance().start());
    run(EthRxWorker::instance().start());
  }

  void TearDown() override {
    if (sim && globals::isConnected) {
      run(sdk_func::closeSdkPack());
    }
    if (sim) {
      sim->stop();
    }
    globals::isConnected = false;
    sdk_func::downloadFolder.clear();
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  // Starts the printer (the persona of the test's channel unless one is given) and
  // opens the session to it.
  void connectPrinter(std::optional<printer_sim::Persona> chosen = std::nullopt) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    ASSERT_FALSE(options.address.isNull());
    options.persona = chosen ? *chosen : persona(GetParam());
    options.channelKey = kChannelKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    globals::connectType = 1;
    globals::currentIp = options.address.toString();
    ASSERT_TRUE(run(sdk_func::connectPrinterSdkPack()));
    globals::isConnected = true;
  }

  // Runs the event loop until the task ends (see pumpUntil).
  template <class T>
  T run(QCoro::Task<T> task, qint64 horizonMs = 1000) {
    RunningTask<T> running(std::move(task));
    pumpUntil([&] { return running.done(); }, horizonMs);
    return running.take();
  }

  // Polls of the harness without news before time may move: the receive waits poll
  // in 100 ms rounds, so a wait of 5000 ms needs half a second of silence on the
  // sockets before it can run out.
  static constexpr int kQuietRounds = 10;
  static constexpr int kBusyRounds = 2000;
  // A jump longer than this (a reply's whole wait) needs a longer calm first.
  static constexpr qint64 kShortJumpMs = 200;
  static constexpr int kQuietRoundsBeforeLongJump = 50;

  // Moves the clock by ms through every timer due on the way (animations, fades,
  // the page's own timers); before each step the printer's bytes on their way and the
  // application's worker threads are given a moment (bounded) to land, so a loaded
  // machine does not turn a reply into a time-out.
  void stepClockSettled(qint64 ms) {
    testing_support::stepClock(clock, ms, [this] {
      if (!sim) {
        return;
      }
      sim->sync();
      // A printer whose thread sleeps on bytes in flight leaves them there on purpose.
      for (int round = 0;
           round < kSettleRounds && sim->hasBytesInFlight() && !testing_support::otherThreadsFallAsleep();
           ++round) {
        testing_support::pollBriefly();
      }
      settleBackgroundWorkers();
    });
  }
  static constexpr int kSettleRounds = 100;
  static constexpr int kYieldsBeforePolling = 200;

  // Waits (boundedly: a test may hang a worker on purpose) until the receive worker
  // has handled what was posted to it and the frame builder has answered its
  // requests, then delivers their results.
  void settleBackgroundWorkers() {
    const auto received = EthRxWorker::instance().debugPing();
    const auto settled = [&] {
      return received->load() && MsgIsolateWorker::instance().debugPendingCount() == 0;
    };
    // The workers usually answer within microseconds: a few yields of the core come
    // first, the polls of a millisecond only when they are slow (a loaded machine).
    for (int spin = 0; spin < kYieldsBeforePolling && !settled(); ++spin) {
      QThread::yieldCurrentThread();
    }
    for (int round = 0; round < kBusyRounds && !settled(); ++round) {
      testing_support::pollBriefly();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (sim) {
      sim->sync();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  // Runs the event loop until the condition holds. Time moves only to timers due
  // within horizonMs, and only once nothing else is happening, so reply time-outs
  // never fire on their own: a test that wants one says so with a larger horizon.
  void pumpUntil(const std::function<bool()> &condition, qint64 horizonMs = 1000) {
    QElapsedTimer guard;  // the harness's own limit, never the code's time
    guard.start();
    int quietRounds = 0;
    int busyRounds = 0;
    testing_support::RestRounds rest;
    while (!condition()) {
      rest.beginRound();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (sim) {
        sim->sync();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (condition()) {
        break;
      }
      rest.endRound();
      // Bytes still on their way to or from the printer are news to come: on a busy
      // machine its thread may not have been woken for them yet, or the kernel may not
      // have handed them from one socket to the other. The wait for them is bounded,
      // since a printer may leave bytes unread when a test plays one that hangs; a
      // printer whose thread sleeps on unread bytes is such a one.
      const bool allAsleep = rest.atRest();
      if (!allAsleep && sim && busyRounds < kBusyRounds &&
          (sim->hasBytesInFlight() || testing_support::tcpBytesBetweenOwnSockets())) {
        ++busyRounds;
        quietRounds = 0;
      }
      const qint64 next = clock.nextDueMs();
      const qint64 jump = next - clock.nowMs();
      const int needed = jump > kShortJumpMs ? kQuietRoundsBeforeLongJump : kQuietRounds;
      const bool canJump = next >= 0 && jump <= horizonMs;
      if ((allAsleep || quietRounds >= needed) && canJump) {
        // The replies may still be with the application's worker threads, which a
        // loaded machine may not have run yet: they finish before time moves.
        settleBackgroundWorkers();
        if (condition()) {
          break;
        }
        if ((sim && sim->hasBytesInFlight() && !testing_support::otherThreadsFallAsleep()) ||
            clock.nextDueMs() != next) {
          quietRounds = 0;
          rest.reset();
          continue;
        }
        clock.advance(std::max<qint64>(0, next - clock.nowMs()));
        quietRounds = 0;
        busyRounds = 0;
        rest.reset();
        continue;
      }
      if (rest.counting() && canJump) {
        continue;  // one more look before the real wait
      }
      // Lets the sockets' data land.
      testing_support::pollBriefly();
      ++quietRounds;
      if (guard.elapsed() > 90000) {
        throw std::runtime_error("the test's condition never came true");
      }
    }
  }

  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  bool logged(const QString &level, const QString &message) const {
    return logText().contains(QStringLiteral("][") + level + QStringLiteral("] ") + message);
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  QTemporaryDir _logDir;
};

}  // namespace command_sim
