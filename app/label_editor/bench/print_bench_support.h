#pragma once

// What the print benchmarks share: a simulated printer on a loopback address of its
// own with its raw print port, the link pointed at it, a printer profile at the first
// resolution, and a way to run a job's task on the test clock.
#include "core/manual_clock.h"
#include "label_editor/models/printer_profile.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace print_bench {

constexpr quint16 kRawPort = 9101;

class FirstDpiProfile : public PrinterProfile {
 public:
  int dpiIndex() const override { return 0; }
};

// Starts the printer and connects the link to it by network; nullptr (with the reason
// printed) when it cannot start.
inline std::unique_ptr<printer_sim::PrinterSimulator> startPrinter() {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.persona.allProperty["networkPort"] = kRawPort;
  auto sim = std::make_unique<printer_sim::PrinterSimulator>(options);
  QString error;
  if (!sim->start(&error)) {
    std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
    return nullptr;
  }
  sim->state().setRawEcho(false);
  globals::connectType = 1;
  globals::currentIp = options.address.toString();
  globals::allProperty = {{"networkPort", kRawPort}};
  return sim;
}

// Completes the clock's next pause when it is one of at most 20 ms (the builder's page
// pauses); the connect and flush limits never come due.
inline void completeShortPause(core::ManualClock &clock) {
  if (clock.pendingCount() > 0 && clock.nextDueMs() - clock.nowMs() <= 20)
    clock.advance(clock.nextDueMs() - clock.nowMs());
}

// Runs the task to its end; the clock's pauses of at most 20 ms are completed at once,
// the connect and flush limits never come due.
template <class T>
T runOnClock(core::ManualClock &clock, QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  while (!running.done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (running.done())
      break;
    completeShortPause(clock);
  }
  return running.take();
}

}  // namespace print_bench
