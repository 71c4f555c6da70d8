#include "core/timer.h"

namespace core {

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer() { stop(); }

void Timer::start() {
  stop();
  schedule();
}

void Timer::start(qint64 ms) {
  _intervalMs = ms;
  start();
}

void Timer::stop() {
  if (_id != 0 && _clock) {
    _clock->cancel(_id);
  }
  _id = 0;
  _clock = nullptr;
}

void Timer::schedule() {
  _clock = &clock();
  _id = _clock->callAfter(_intervalMs, this, [this] {
    _id = 0;
    if (!_singleShot) {
      schedule();
    }
    emit timeout();
  });
}

}  // namespace core
