#pragma once

#include "core/timer.h"

#include <QEasingCurve>
#include <QObject>

namespace shell {

// A value that moves to a target over a duration along a curve, in steps of the clock
// seam (about 60 per second), so that tests drive fades and slides with a ManualClock.
class AnimatedValue : public QObject {
  Q_OBJECT

 public:
  explicit AnimatedValue(qreal value = 0, QObject *parent = nullptr);

  qreal value() const { return _value; }
  qreal target() const { return _to; }
  bool isRunning() const { return _timer.isActive(); }

  // Jumps to value and stops a running animation.
  void setValue(qreal value);
  // Moves from the current value to target in durationMs (0: at once).
  void animateTo(qreal target, qint64 durationMs, QEasingCurve curve = QEasingCurve::OutCubic);
  void stop();

  static constexpr qint64 StepMs = 16;

 signals:
  void valueChanged(qreal value);
  // The value reached its target.
  void finished();

 private:
  void step();

  qreal _value;
  qreal _from = 0;
  qreal _to = 0;
  qint64 _startMs = 0;
  qint64 _durationMs = 0;
  QEasingCurve _curve;
  core::Timer _timer;
};

}  // namespace shell
