#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <utility>
#include <vector>

namespace usb_worker {

// Something a coroutine on the main thread waits for: co_await event.next() resumes
// at the next notify() (or at once when the event has been set for good). Waiters
// are resumed from the event loop, never inside notify(). Whoever awaits it keeps it
// alive (a shared_ptr in the waiting frame).
class WaitEvent {
 public:
  explicit WaitEvent(QObject *context) : _context(context) {}

  bool isSet() const { return _set; }
  // Wakes the current waiters; set also wakes every later one at once.
  void notify(bool set = false) {
    _set = _set || set;
    auto waiters = std::exchange(_waiters, {});
    for (auto handle : waiters) {
      if (_context) {
        QMetaObject::invokeMethod(
            _context, [handle] { handle.resume(); }, Qt::QueuedConnection);
      }
    }
  }

  struct Awaiter {
    WaitEvent *event;
    bool await_ready() const noexcept { return event->_set; }
    void await_suspend(std::coroutine_handle<> handle) { event->_waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };
  Awaiter next() { return Awaiter{this}; }

 private:
  QPointer<QObject> _context;
  bool _set = false;
  std::vector<std::coroutine_handle<>> _waiters;
};

}  // namespace usb_worker
