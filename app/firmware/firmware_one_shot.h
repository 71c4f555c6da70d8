#pragma once

#include "core/clock.h"

#include <coroutine>
#include <utility>

// A result that one waiting coroutine receives once: the first settle wins, later
// ones are ignored; a timer armed for it is cancelled when it settles.
template <class T>
struct FirmwareOneShot {
  bool settled = false;
  T value{};
  std::coroutine_handle<> waiter;
  core::TimerId timer = 0;

  void settle(T result) {
    if (settled) {
      return;
    }
    settled = true;
    value = std::move(result);
    if (timer) {
      core::clock().cancel(std::exchange(timer, 0));
    }
    if (auto h = std::exchange(waiter, {})) {
      h.resume();
    }
  }

  // co_await FirmwareOneShot<T>::Awaiter{state.get()}: by plain pointer (the waiting
  // coroutine keeps the state alive), since this compiler destroys the temporaries
  // of a co_await expression twice and a shared pointer there loses a reference.
  struct Awaiter {
    FirmwareOneShot *state;
    bool await_ready() const noexcept { return state->settled; }
    void await_suspend(std::coroutine_handle<> h) { state->waiter = h; }
    void await_resume() const noexcept {}
  };
};
