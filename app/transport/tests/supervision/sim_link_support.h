#pragma once

#include "core/manual_clock.h"
#include "link/tests/secrets_fixture.h"
#include "printer_sim/frame.h"
#include "printer_sim/printer_simulator.h"
#include "support/sim_pump.h"

#include <qcoro/qcorotask.h>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

namespace sim_link {

inline const QByteArray kKey = QByteArrayLiteral("superv-test-k16b");

// The channel key in the environment only, so the tests read no configuration file.
class ChannelKey : public ChannelKeyFixture {
 public:
  ChannelKey() : ChannelKeyFixture(kKey) {}
};

// The test clock moves 10 ms a round here: the takeover's waits run out as the
// pumping goes on.
inline bool pumpUntil(core::ManualClock &clock, printer_sim::PrinterSimulator *sim,
                      const std::function<bool()> &done, qint64 stepMs = 10, int maxRounds = 400) {
  return sim_pump::pumpUntil(clock, sim, done, stepMs, maxRounds);
}

template <class T>
std::optional<T> runTask(core::ManualClock &clock, printer_sim::PrinterSimulator *sim, QCoro::Task<T> task) {
  return sim_pump::runTask(clock, sim, std::move(task), 10);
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
