#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace core {

// A one-shot completion that any number of coroutines can co_await: it completes (or
// fails) once, and every waiter, earlier or later, resumes then. Copies share the state.
// Main thread only.
class Completion {
 public:
  struct State {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
  };

  Completion() : _state(std::make_shared<State>()) {}

  static Completion completed() {
    Completion c;
    c.complete();
    return c;
  }

  // Later calls of either are ignored.
  void complete() { finish(nullptr); }
  void fail(std::exception_ptr error) { finish(std::move(error)); }

  bool isDone() const { return _state->done; }
  bool isFailed() const { return _state->done && _state->error != nullptr; }
  // Both are copies of one completion.
  bool sameAs(const Completion &other) const { return _state == other._state; }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const;
  };
  Awaiter operator co_await() const { return Awaiter{_state}; }

 private:
  void finish(std::exception_ptr error) {
    if (_state->done)
      return;
    _state->done = true;
    _state->error = std::move(error);
    auto waiters = std::move(_state->waiters);
    for (auto handle : waiters)
      handle.resume();
  }

  std::shared_ptr<State> _state;
};

inline bool Completion::Awaiter::await_ready() const noexcept {
  return state->done;
}
inline void Completion::Awaiter::await_suspend(std::coroutine_handle<> handle) {
  state->waiters.push_back(handle);
}
inline void Completion::Awaiter::await_resume() const {
  if (state->error)
    std::rethrow_exception(state->error);
}

}  // namespace core
