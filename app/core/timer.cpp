#include "core/timer.h"

#include "core/clock_lifetime.h"

#include <memory>

namespace core {

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer() {
  stop();
}

void Timer::start() {
  stop();
  schedule();
}

void Timer::start(qint64 ms) {
  _intervalMs = ms;
  start();
}

void Timer::stop() {
  if (_id != 0 && _clock && clockIsLive(_clock)) {
    _clock->cancel(_id);
  }
  _id = 0;
  _clock = nullptr;
}

void Timer::schedule() {
  _clock = &clock();
  // The id is only known once callAfter returns; a call left behind in a clock this
  // timer no longer cancels in (one that died and was replaced) must not fire it.
  auto scheduled = std::make_shared<TimerId>(0);
  _id = _clock->callAfter(_intervalMs, this, [this, scheduled] {
    if (_id != *scheduled) {
      return;
    }
    _id = 0;
    if (!_singleShot) {
      schedule();
    }
    emit timeout();
  });
  *scheduled = _id;
}

}  // namespace core
