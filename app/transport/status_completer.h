#pragma once

#include "core/clock.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace transport_func {

// A one-shot boolean outcome that coroutines can wait for, with an optional time-out
// on the clock seam: a heartbeat cycle, a reuse probe or a shared connect attempt.
// Waiters resume in the call that completes it. Main thread only.
class StatusCompleter : public std::enable_shared_from_this<StatusCompleter> {
 public:
  static std::shared_ptr<StatusCompleter> create() { return std::make_shared<StatusCompleter>(); }

  bool isCompleted() const { return _completed; }
  bool value() const { return _value; }

  // Completes once; later calls are ignored.
  void complete(bool value);

  // Awaiter of the outcome; with timeoutMs >= 0 it gives false once that much time
  // passed on the clock without an outcome.
  struct Awaiter {
    std::shared_ptr<StatusCompleter> completer;
    qint64 timeoutMs = -1;
    std::shared_ptr<bool> timedOut = std::make_shared<bool>(false);

    bool await_ready() const noexcept { return completer->_completed; }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const { return !*timedOut && completer->_value; }
  };
  Awaiter wait(qint64 timeoutMs = -1) { return Awaiter{shared_from_this(), timeoutMs}; }

 private:
  bool _completed = false;
  bool _value = false;
  std::vector<std::function<void()>> _waiters;
};

}  // namespace transport_func
