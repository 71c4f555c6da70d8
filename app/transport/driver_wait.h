#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <utility>
#include <vector>

namespace driver_worker {

// A one-shot signal a main-thread coroutine waits for; waiters are resumed from the
// event loop. Kept alive by whoever awaits it.
class DriverWait {
 public:
  explicit DriverWait(QObject *context) : _context(context) {}

  bool done() const { return _done; }
  void complete() {
    if (_done) {
      return;
    }
    _done = true;
    for (auto handle : std::exchange(_waiters, {})) {
      if (_context) {
        QMetaObject::invokeMethod(
            _context, [handle] { handle.resume(); }, Qt::QueuedConnection);
      }
    }
  }

  struct Awaiter {
    DriverWait *wait;
    bool await_ready() const noexcept { return wait->_done; }
    void await_suspend(std::coroutine_handle<> handle) { wait->_waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };
  Awaiter wait() { return Awaiter{this}; }

 private:
  QPointer<QObject> _context;
  bool _done = false;
  std::vector<std::coroutine_handle<>> _waiters;
};

}  // namespace driver_worker
