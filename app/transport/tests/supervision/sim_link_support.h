#pragma once

#include "core/app_config.h"
#include "core/manual_clock.h"
#include "link/app_secrets.h"
#include "printer_sim/frame.h"
#include "printer_sim/printer_simulator.h"
#include "testing/task_wait.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace sim_link {

inline const QByteArray kKey = QByteArrayLiteral("superv-test-k16b");

// The channel key in the environment only, so the tests read no configuration file.
class ChannelKey {
 public:
  ChannelKey() {
    qputenv("ZANTOR_AES_CHANNEL_KEY", kKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
  }
  ~ChannelKey() {
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }
};

// Handles what is pending here and on the printer's thread, moving the test clock by
// stepMs per round, until done() holds. Event driven: no wall-clock wait.
inline bool pumpUntil(core::ManualClock &clock, printer_sim::PrinterSimulator *sim,
                      const std::function<bool()> &done, qint64 stepMs = 10, int maxRounds = 400) {
  for (int round = 0; round < maxRounds; ++round) {
    for (int spin = 0; spin < 4; ++spin) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (sim) {
        sim->sync();
      }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) {
      return true;
    }
    clock.advance(stepMs);
  }
  return done();
}

template <class T>
std::optional<T> runTask(core::ManualClock &clock, printer_sim::PrinterSimulator *sim, QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  pumpUntil(clock, sim, [&] { return running.done(); });
  return running.takeIfDone();
}

// A bare client of the printer's data port that only opens the printer with a
// connect request: the other computer of a takeover, or this one's data link.
class HandshakeClient {
 public:
  bool open(core::ManualClock &clock, printer_sim::PrinterSimulator *sim) {
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(sim->address(), printer_sim::PrinterSimulator::kDataPort);
    if (!pumpUntil(clock, sim, [this] { return socket->state() == QAbstractSocket::ConnectedState; })) {
      return false;
    }
    printer_sim::FrameHeader header;
    header.control = printer_sim::control::kRequest;
    header.seq = 1000;
    socket->write(printer_sim::encodePlainRequest(header, {}));
    // The printer answers 0x48 to a connect request.
    return pumpUntil(clock, sim, [this] {
      answer += socket->readAll();
      return answer.contains(printer_sim::kEndMarker);
    });
  }
  std::unique_ptr<QTcpSocket> socket;
  QByteArray answer;
};

}  // namespace sim_link
