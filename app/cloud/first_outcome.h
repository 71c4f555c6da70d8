#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace cloud {

// A value that the first of several racing callbacks settles (an answer against a
// time-out on the clock seam); later callbacks find it settled and are ignored. A
// coroutine awaits it with co_await outcome.wait().
template <class T>
class FirstOutcome {
  // Declared first: the awaiter below holds it before its definition.
  struct State;

 public:
  FirstOutcome() : _state(std::make_shared<State>()) {}

  // Settles with value unless already settled; resumes the waiting coroutine.
  void settle(T value) const { settleState(_state, std::move(value)); }
  // A callable that settles this outcome, safe to keep after the waiter has gone.
  auto settler() const {
    return [state = _state](T value) { settleState(state, std::move(value)); };
  }
  bool settled() const { return _state->value.has_value(); }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    T await_resume() { return std::move(*state->value); }
  };
  Awaiter wait() const { return Awaiter{_state}; }

 private:
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
  };
  static void settleState(const std::shared_ptr<State> &state, T value) {
    if (state->value) {
      return;
    }
    state->value = std::move(value);
    if (auto waiter = std::exchange(state->waiter, {})) {
      waiter.resume();
    }
  }

  std::shared_ptr<State> _state;
};

}  // namespace cloud
