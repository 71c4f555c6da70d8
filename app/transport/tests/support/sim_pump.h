#pragma once

#include "core/manual_clock.h"
#include "printer_sim/printer_simulator.h"
#include "testing/task_wait.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QEventLoop>

#include <functional>
#include <optional>

namespace sim_pump {

// Handles what is pending here and on the printer's thread (sim may be null), then
// moves the test clock by stepMs (not at all when 0), until done() holds or maxRounds
// rounds passed. Event driven: it waits on no wall clock.
inline bool pumpUntil(core::ManualClock &clock, printer_sim::PrinterSimulator *sim,
                      const std::function<bool()> &done, qint64 stepMs = 0, int maxRounds = 400) {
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
    if (stepMs > 0) {
      clock.advance(stepMs);
    }
  }
  return done();
}

// Runs a task to its end while pumping (see pumpUntil), rethrowing its error.
template <class T>
std::optional<T> runTask(core::ManualClock &clock, printer_sim::PrinterSimulator *sim, QCoro::Task<T> task,
                         qint64 stepMs = 0, int maxRounds = 400) {
  RunningTask<T> running(std::move(task));
  pumpUntil(
      clock, sim, [&] { return running.done(); }, stepMs, maxRounds);
  return running.takeIfDone();
}

}  // namespace sim_pump
