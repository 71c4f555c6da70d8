#include "mobile_label_editor_pages/phone_frame_scheduler.h"

#include <QEvent>
#include <QWidget>

PhoneFrameScheduler::PhoneFrameScheduler(QWidget *painted) : _painted(painted) {
  if (painted) {
    painted->installEventFilter(this);
  }
}

void PhoneFrameScheduler::setPainted(QWidget *painted) {
  if (_painted) {
    _painted->removeEventFilter(this);
  }
  _painted = painted;
  if (painted) {
    painted->installEventFilter(this);
  }
}

PhoneFrameScheduler::~PhoneFrameScheduler() {
  if (_fallback) {
    core::clock().cancel(_fallback);
  }
}

void PhoneFrameScheduler::postFrame(std::function<void()> fn) {
  _pending.push_back(std::move(fn));
  armFallback();
}

void PhoneFrameScheduler::endOfFrame(std::function<void()> fn) {
  postFrame(std::move(fn));
}

void PhoneFrameScheduler::requestFrame() {
  if (_painted) {
    _painted->update();
  }
  armFallback();
}

void PhoneFrameScheduler::armFallback() {
  if (_fallback || _pending.empty()) {
    return;
  }
  _fallback = core::clock().callAfter(kFallbackMs, this, [this] {
    _fallback = 0;
    runPending();
  });
}

bool PhoneFrameScheduler::eventFilter(QObject *watched, QEvent *event) {
  const bool frameEvent = event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest ||
                          event->type() == QEvent::UpdateRequest;
  if (watched == _painted && frameEvent && !_building) {
    // Posted now, so it runs once this event has been handled, before the callbacks below.
    _building = true;
    QMetaObject::invokeMethod(
        this, [this] { _building = false; }, Qt::QueuedConnection);
  }
  if (watched == _painted && event->type() == QEvent::Paint && !_pending.empty() && !_runQueued) {
    // After the paint has finished, not inside it.
    _runQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          _runQueued = false;
          runPending();
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void PhoneFrameScheduler::runPending() {
  if (_fallback) {
    core::clock().cancel(_fallback);
    _fallback = 0;
  }
  auto callbacks = std::move(_pending);
  _pending.clear();
  // A callback may let go of the scheduler's last owner (a wait that held it while its page
  // went): from here on the scheduler is reached only through a guard, never through this.
  runCallbacks(QPointer<PhoneFrameScheduler>(this), std::move(callbacks));
}

void PhoneFrameScheduler::runCallbacks(QPointer<PhoneFrameScheduler> self,
                                       std::vector<std::function<void()>> callbacks) {
  for (auto &fn : callbacks) {
    try {
      fn();
    } catch (...) {
      // A frame callback never takes the event loop down.
    }
  }
  if (self) {
    self->armFallback();
  }
}
