/*
 * Wakes one waiting coroutine once, by completion or by time-out: _resumed lets whichever comes
 * first take the handle, and the other then leaves it alone.
 */
#include "transport/eth_wake.h"

#include <QCoreApplication>
#include <QMetaObject>

void EthWakeSignal::complete() {
  if (_completed) {
    return;
  }
  _completed = true;
  if (!_waiter || _resumed) {
    return;
  }
  _resumed = true;
  core::clock().cancel(_timer);
  auto handle = std::exchange(_waiter, {});
  // The queued call holds a reference, so the signal lives until the waiter has been resumed.
  auto keep = shared_from_this();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [handle, keep] { handle.resume(); }, Qt::QueuedConnection);
}

void EthWakeSignal::Awaiter::await_suspend(std::coroutine_handle<> handle) {
  auto signal = _signal;
  signal->_waiter = handle;
  signal->_timer = core::clock().callAfter(_ms, nullptr, [signal] {
    if (signal->_resumed) {
      return;
    }
    signal->_resumed = true;
    signal->_timedOut = !signal->_completed;
    auto h = std::exchange(signal->_waiter, {});
    h.resume();
  });
}
