/*
 * Moves a number along a curve by restarting a single-shot timer for each frame. The value is
 * computed from the time elapsed since animateTo(), not from a count of frames, so a late frame
 * jumps ahead instead of making the run longer.
 */
#include "shell/widgets/clock_animation.h"

#include "core/clock.h"

#include <QPointF>

namespace ui_widgets {

ClockAnimation::ClockAnimation(qreal value, QObject *parent)
    : QObject(parent), _from(value), _to(value), _value(value), _timer(this) {
  _timer.setSingleShot(true);
  connect(&_timer, &core::Timer::timeout, this, &ClockAnimation::tick);
}

void ClockAnimation::animateTo(qreal target, qint64 durationMs, const QEasingCurve &curve) {
  if (durationMs <= 0) {
    _to = target;
    setValue(target);
    // Emitted here because setValue() stops the timer without emitting finished(), and a caller
    // waiting for the end needs it even when the value did not change.
    emit finished();
    return;
  }
  // Starting from the current value lets a running animation turn to a new target without a jump.
  _from = _value;
  _to = target;
  _curve = curve;
  _durationMs = durationMs;
  _startMs = core::clock().nowMs();
  scheduleFrame();
}

void ClockAnimation::scheduleFrame() {
  // The last frame falls exactly on the end, so the animation ends on time.
  const qint64 remaining = _durationMs - (core::clock().nowMs() - _startMs);
  // With a span of 200 ms and 192 elapsed, the timer waits 8 ms, not 16; an overdue end gives 0.
  _timer.start(qBound<qint64>(0, remaining, FrameMs));
}

void ClockAnimation::setValue(qreal value) {
  _timer.stop();
  _to = value;
  if (_value != value) {
    _value = value;
    emit valueChanged(_value);
  }
}

void ClockAnimation::tick() {
  const qint64 elapsed = core::clock().nowMs() - _startMs;
  const qreal t = qBound<qreal>(0, qreal(elapsed) / qreal(_durationMs), 1);
  _value = _from + (_to - _from) * _curve.valueForProgress(t);
  if (t >= 1) {
    // Lands on the target itself, free of rounding in the curve.
    _value = _to;
    _timer.stop();
    emit valueChanged(_value);
    emit finished();
    return;
  }
  // Scheduled before the signal, so a slot that calls setValue() or animateTo() has the last word
  // on the timer.
  scheduleFrame();
  emit valueChanged(_value);
}

QEasingCurve easeOutCubic() {
  return QEasingCurve(QEasingCurve::OutCubic);
}
QEasingCurve easeOutQuint() {
  return QEasingCurve(QEasingCurve::OutQuint);
}
QEasingCurve easeInOutQuint() {
  return QEasingCurve(QEasingCurve::InOutQuint);
}

QEasingCurve popupScaleCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.05), QPointF(1, 1));
  return curve;
}

}  // namespace ui_widgets
