#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The outcome of one running operation that several callers await: each waiter gets
// the same value or the same error once it is set. Main thread only.
template <class T>
class SharedOutcome {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
  };

 public:
  SharedOutcome() : _state(std::make_shared<State>()) {}
  static SharedOutcome completed(T value) {
    SharedOutcome outcome;
    outcome.set(std::move(value));
    return outcome;
  }

  bool done() const { return _state->done; }
  // Whether both stand for the same operation.
  bool sameAs(const SharedOutcome &other) const { return _state == other._state; }
  void set(T value) {
    _state->value = std::move(value);
    finish();
  }
  void setError(std::exception_ptr error) {
    _state->error = std::move(error);
    finish();
  }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : _state(std::move(state)) {}
    bool await_ready() const noexcept { return _state->done; }
    void await_suspend(std::coroutine_handle<> handle) { _state->waiters.push_back(handle); }
    T await_resume() const {
      if (_state->error)
        std::rethrow_exception(_state->error);
      return *_state->value;
    }

   private:
    std::shared_ptr<State> _state;
  };
  Awaiter operator co_await() const { return Awaiter(_state); }

 private:
  void finish() {
    _state->done = true;
    // A waiter may set off further work that replaces this outcome: keep the state.
    const std::shared_ptr<State> keep = _state;
    for (std::coroutine_handle<> waiter : std::exchange(keep->waiters, {}))
      waiter.resume();
  }

  std::shared_ptr<State> _state;
};

// The value of an outcome that only signals completion.
struct Completed {};
