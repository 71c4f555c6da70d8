#pragma once

#include "printers/startup_gate.h"
#include "shell/startup_znte_open_gate.h"

#include <exception>
#include <stdexcept>

// The start-up connection's gate over the shell's application-wide gate, so the
// printer bootstrap and the documents handed over by a second start share one order.
class ZnteStartupGate final : public StartupGate {
 public:
  explicit ZnteStartupGate(StartupZnteOpenGate &gate) : _gate(gate) {}

  // Runs the bootstrap once; the gate opens whether it succeeded or threw.
  QCoro::Task<> start(std::function<QCoro::Task<>()> bootstrap) override {
    if (_gate.started()) {
      throw std::logic_error("Startup printer bootstrap has already started");
    }
    _gate.markStarted();
    std::exception_ptr error;
    try {
      QCoro::Task<> running = bootstrap();
      co_await std::move(running);
    } catch (...) {
      error = std::current_exception();
    }
    _gate.markReady();
    if (error) {
      std::rethrow_exception(error);
    }
  }

  QCoro::Task<> runAfterReady(std::function<QCoro::Task<>()> action) override {
    QCoro::Task<> queued = _gate.runAfterReady<void>(std::move(action));
    co_await std::move(queued);
  }

 private:
  StartupZnteOpenGate &_gate;
};
