#include "label_editor/utils/task_chain.h"

#include <exception>

void TaskChainLink::finish() {
  _done = true;
  std::vector<std::coroutine_handle<>> waiting;
  waiting.swap(_waiters);
  for (std::coroutine_handle<> waiter : waiting)
    waiter.resume();
}

QCoro::Task<void> TaskChainLink::runAfter(std::shared_ptr<TaskChainLink> previous,
                                          std::shared_ptr<TaskChainLink> mine,
                                          std::function<QCoro::Task<void>()> action) {
  if (previous) {
    Awaiter waiting{previous.get()};
    co_await waiting;
  }
  std::exception_ptr failure;
  try {
    auto task = action();
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  // The chain goes on whatever the outcome; the error is this caller's.
  mine->finish();
  if (failure)
    std::rethrow_exception(failure);
}
