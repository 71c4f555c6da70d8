#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <functional>

// The start-up gate as the start-up connection uses it: the printer bootstrap runs
// once through it, and the actions queued with runAfterReady (opening label files
// named at start) run only after the bootstrap has ended, one at a time in the order
// queued. The shell adapts its application-wide gate to it.
class StartupGate {
 public:
  virtual ~StartupGate() = default;
  virtual QCoro::Task<> start(std::function<QCoro::Task<>()> bootstrap) = 0;
  virtual QCoro::Task<> runAfterReady(std::function<QCoro::Task<>()> action) = 0;
};

// A gate of its own (tests, and a page without the shell's gate).
class BootstrapGate final : public StartupGate {
 public:
  // Runs the bootstrap once. A second call throws std::logic_error "Startup printer
  // bootstrap has already started". The gate opens whether the bootstrap succeeded
  // or threw; its error is passed on after that.
  QCoro::Task<> start(std::function<QCoro::Task<>()> bootstrap) override;
  // Waits for the bootstrap, then for the actions queued before, runs the action
  // and passes on its error.
  QCoro::Task<> runAfterReady(std::function<QCoro::Task<>()> action) override;

  bool isStarted() const { return _started; }
  bool isReady() const { return _ready; }

 private:
  // Suspends until resumed by open() or by the previous action's end.
  struct Waiter {
    std::deque<std::coroutine_handle<>> *queue;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { queue->push_back(handle); }
    void await_resume() const noexcept {}
  };
  void open();
  void releaseTurn();

  bool _started = false;
  bool _ready = false;
  bool _busy = false;
  std::deque<std::coroutine_handle<>> _readyWaiters;
  std::deque<std::coroutine_handle<>> _turnWaiters;
};
