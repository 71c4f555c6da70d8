#include "shell/animated_value.h"

#include "core/clock.h"

namespace shell {

AnimatedValue::AnimatedValue(qreal value, QObject *parent) : QObject(parent), _value(value), _to(value) {
  _timer.setInterval(StepMs);
  connect(&_timer, &core::Timer::timeout, this, &AnimatedValue::step);
}

void AnimatedValue::setValue(qreal value) {
  _timer.stop();
  _to = value;
  if (_value != value) {
    _value = value;
    emit valueChanged(_value);
  }
}

void AnimatedValue::stop() {
  _timer.stop();
}

void AnimatedValue::animateTo(qreal target, qint64 durationMs, QEasingCurve curve) {
  if (durationMs <= 0) {
    setValue(target);
    emit finished();
    return;
  }
  _from = _value;
  _to = target;
  _durationMs = durationMs;
  _curve = curve;
  _startMs = core::clock().nowMs();
  _timer.start();
}

void AnimatedValue::step() {
  const qint64 elapsed = core::clock().nowMs() - _startMs;
  const qreal t = qBound<qreal>(0, qreal(elapsed) / qreal(_durationMs), 1);
  _value = _from + (_to - _from) * _curve.valueForProgress(t);
  if (t >= 1) {
    _value = _to;
    _timer.stop();
  }
  emit valueChanged(_value);
  if (t >= 1) {
    emit finished();
  }
}

}  // namespace shell
