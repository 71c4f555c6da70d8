/*
 * Queues coroutines as bare handles and resumes them inline on the caller's stack. Ending the
 * bootstrap empties the first queue; an action's end wakes one coroutine from the second. Both
 * ends are reached on failure too, as errors are held until then.
 */
#include "printers/startup_gate.h"

#include <exception>
#include <stdexcept>

QCoro::Task<> BootstrapGate::start(std::function<QCoro::Task<>()> bootstrap) {
  if (_started) {
    throw std::logic_error("Startup printer bootstrap has already started");
  }
  _started = true;
  std::exception_ptr error;
  try {
    co_await bootstrap();
  } catch (...) {
    error = std::current_exception();
  }
  open();
  if (error) {
    std::rethrow_exception(error);
  }
}

void BootstrapGate::open() {
  _ready = true;
  // If the first action suspends, the next waiter finds _busy set and moves to _turnWaiters, so
  // the order is kept.
  while (!_readyWaiters.empty()) {
    auto handle = _readyWaiters.front();
    _readyWaiters.pop_front();
    handle.resume();
  }
}

QCoro::Task<> BootstrapGate::runAfterReady(std::function<QCoro::Task<>()> action) {
  if (!_ready) {
    co_await Waiter{&_readyWaiters};
  }
  if (_busy) {
    co_await Waiter{&_turnWaiters};
  }
  _busy = true;
  std::exception_ptr error;
  try {
    co_await action();
  } catch (...) {
    error = std::current_exception();
  }
  releaseTurn();
  if (error) {
    std::rethrow_exception(error);
  }
}

void BootstrapGate::releaseTurn() {
  if (_turnWaiters.empty()) {
    _busy = false;
    return;
  }
  // The turn passes straight to the next action; _busy stays set.
  auto handle = _turnWaiters.front();
  _turnWaiters.pop_front();
  handle.resume();
}
