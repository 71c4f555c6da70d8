#pragma once

#include <qcoro/qcorotask.h>
#include <QEventLoop>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

// A started task whose outcome the test collects once the event loop (however the
// test pumps it) has run it to its end. The task's exception is kept and rethrown
// on collection (QCoro::waitFor of this QCoro version never returns when the task
// throws).
template <class T>
class RunningTask {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

 public:
  explicit RunningTask(QCoro::Task<T> task, std::function<void()> onDone = {})
      : _state(std::make_shared<State>()) {
    _state->onDone = std::move(onDone);
    _runner = run(std::move(task), _state);
  }

  bool done() const { return _state->done; }

  // The result of a finished task; its exception is rethrown.
  T take() {
    if (!_state->done) {
      throw std::logic_error("the task has not finished");
    }
    rethrowError();
    if constexpr (!std::is_void_v<T>) {
      return std::move(*_state->value);
    }
  }

  // The result if the task has finished, nothing if it has not; its exception is rethrown.
  std::optional<Stored> takeIfDone() {
    rethrowError();
    return std::move(_state->value);
  }

 private:
  struct State {
    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::function<void()> onDone;
  };

  static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        state->value.emplace(true);
      } else {
        state->value.emplace(co_await task);
      }
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
    if (state->onDone) {
      state->onDone();
    }
  }

  void rethrowError() {
    if (_state->error) {
      std::rethrow_exception(_state->error);
    }
  }

  std::shared_ptr<State> _state;
  QCoro::Task<> _runner;
};

// Runs the event loop until a task has finished and gives its result, rethrowing
// its exception. Event-driven: it never sleeps.
template <class T>
T finish(QCoro::Task<T> task) {
  QEventLoop loop;
  RunningTask<T> running(std::move(task), [&loop] { loop.quit(); });
  if (!running.done()) {
    loop.exec();
  }
  return running.take();
}
