#pragma once

#include "core/clock.h"

#include <QtGlobal>

#include <coroutine>
#include <memory>

// A one-shot signal that a coroutine can wait on with a time limit on the clock
// seam. complete() wakes the waiter from the event loop (never inside the caller),
// so the one that completes it finishes its own step first. Main thread only.
class EthWakeSignal : public std::enable_shared_from_this<EthWakeSignal> {
 public:
  bool isCompleted() const { return _completed; }
  void complete();

  class Awaiter;
  // co_await signal->waitFor(ms): true when completed, false when ms passed first.
  Awaiter waitFor(qint64 ms);

 private:
  friend class Awaiter;
  bool _completed = false;
  bool _resumed = false;
  std::coroutine_handle<> _waiter;
  core::TimerId _timer = 0;
  bool _timedOut = false;
};

class EthWakeSignal::Awaiter {
 public:
  Awaiter(std::shared_ptr<EthWakeSignal> signal, qint64 ms) : _signal(std::move(signal)), _ms(ms) {}
  bool await_ready() const noexcept { return _signal->_completed; }
  void await_suspend(std::coroutine_handle<> handle);
  bool await_resume() const noexcept { return _signal->_completed && !_signal->_timedOut; }

 private:
  std::shared_ptr<EthWakeSignal> _signal;
  qint64 _ms;
};

inline EthWakeSignal::Awaiter EthWakeSignal::waitFor(qint64 ms) {
  return Awaiter(shared_from_this(), ms);
}
