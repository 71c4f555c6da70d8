#pragma once

#include "shell/completion.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// The gate for label documents given from outside (start arguments, second starts):
// actions wait until the start-up printer bootstrap has ended, then run one at a time
// in the order they were queued.
class StartupZnteOpenGate {
 public:
  StartupZnteOpenGate() : _tail(shell::Completion::completed()) {}

  // Ends the wait of every queued action (the home page's bootstrap has ended).
  void markReady() { _ready.complete(); }
  bool isReady() const { return _ready.isDone(); }
  // The home page starts the bootstrap once; a second start is an error.
  void markStarted() {
    if (_started)
      throw std::logic_error("StartupZnteOpenGate: the bootstrap was already started");
    _started = true;
  }
  bool started() const { return _started; }

  template <class T>
  QCoro::Task<T> runAfterReady(std::function<QCoro::Task<T>()> action);

 private:
  shell::Completion _ready;
  bool _started = false;
  shell::Completion _tail;
};

template <class T>
QCoro::Task<T> StartupZnteOpenGate::runAfterReady(std::function<QCoro::Task<T>()> action) {
  shell::Completion ready = _ready;
  co_await ready;
  shell::Completion previous = _tail;
  shell::Completion mine;
  _tail = mine;
  try {
    co_await previous;
  } catch (...) {
  }
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    try {
      QCoro::Task<> running = action();
      co_await std::move(running);
    } catch (...) {
      error = std::current_exception();
    }
    mine.complete();
    if (error)
      std::rethrow_exception(error);
  } else {
    std::optional<T> result;
    try {
      QCoro::Task<T> running = action();
      result.emplace(co_await std::move(running));
    } catch (...) {
      error = std::current_exception();
    }
    mine.complete();
    if (error)
      std::rethrow_exception(error);
    co_return std::move(*result);
  }
}
