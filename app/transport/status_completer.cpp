#include "transport/status_completer.h"

namespace transport_func {

void StatusCompleter::complete(bool value) {
  if (_completed) {
    return;
  }
  _completed = true;
  _value = value;
  auto waiters = std::exchange(_waiters, {});
  for (auto &wake : waiters) {
    wake();
  }
}

void StatusCompleter::Awaiter::await_suspend(std::coroutine_handle<> handle) {
  // Whichever comes first, the outcome or the time-out, resumes the waiter; the
  // other finds the flag set and does nothing.
  auto resumed = std::make_shared<bool>(false);
  auto timerId = std::make_shared<core::TimerId>(0);
  auto timedOutFlag = timedOut;
  completer->_waiters.push_back([handle, resumed, timerId] {
    if (*resumed) {
      return;
    }
    *resumed = true;
    if (*timerId != 0) {
      core::clock().cancel(*timerId);
    }
    handle.resume();
  });
  if (timeoutMs >= 0) {
    *timerId = core::clock().callAfter(timeoutMs, nullptr, [handle, resumed, timedOutFlag] {
      if (*resumed) {
        return;
      }
      *resumed = true;
      *timedOutFlag = true;
      handle.resume();
    });
  }
}

}  // namespace transport_func
