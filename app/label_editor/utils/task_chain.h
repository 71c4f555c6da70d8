#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

// One operation of a chain of tasks that run one after another: the next waits until
// it has finished, whatever its outcome.
class TaskChainLink {
 public:
  bool isDone() const { return _done; }
  // Marks the operation finished and resumes those waiting on it.
  void finish();

  // Holds no ownership: the waiting coroutine keeps the link alive.
  struct Awaiter {
    TaskChainLink *link;
    bool await_ready() const noexcept { return link->_done; }
    void await_suspend(std::coroutine_handle<> handle) { link->_waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };

  // Runs the action once previous (none: at once) has finished, then finishes mine;
  // completes with the action's own outcome, so an error reaches this caller only.
  static QCoro::Task<void> runAfter(std::shared_ptr<TaskChainLink> previous,
                                    std::shared_ptr<TaskChainLink> mine,
                                    std::function<QCoro::Task<void>()> action);

 private:
  bool _done = false;
  std::vector<std::coroutine_handle<>> _waiters;
};
