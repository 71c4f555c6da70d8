#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A result that several callers wait for: the first caller starts the work, later
// callers await the same pending value. Main thread only.
template <class T>
class SharedPending {
 public:
  bool isDone() const { return _value.has_value(); }
  const std::optional<T> &value() const { return _value; }

  // Completes the value and resumes every waiter, in the order they came.
  void set(T value) {
    if (_value) {
      return;
    }
    _value = std::move(value);
    auto waiters = std::move(_waiters);
    _waiters.clear();
    for (auto handle : waiters) {
      handle.resume();
    }
  }

  struct Awaiter {
    std::shared_ptr<SharedPending> pending;
    bool await_ready() const noexcept { return pending->isDone(); }
    void await_suspend(std::coroutine_handle<> handle) { pending->_waiters.push_back(handle); }
    T await_resume() const { return *pending->_value; }
  };

 private:
  std::optional<T> _value;
  std::vector<std::coroutine_handle<>> _waiters;
};

// co_await of a shared pending value; the pointer keeps it alive while waiting.
template <class T>
QCoro::Task<T> awaitShared(std::shared_ptr<SharedPending<T>> pending) {
  typename SharedPending<T>::Awaiter awaiter{pending};
  T value = co_await awaiter;
  co_return value;
}
