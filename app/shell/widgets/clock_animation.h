#pragma once

#include "core/timer.h"

#include <QEasingCurve>
#include <QObject>

namespace ui_widgets {

// A number that moves to a target over a time span along an easing curve. It is
// sampled from the clock seam, so a test that advances a manual clock sees every
// animation reach its end.
class ClockAnimation : public QObject {
  Q_OBJECT

 public:
  explicit ClockAnimation(qreal value = 0, QObject *parent = nullptr);

  // Moves from the current value to target over durationMs (0: at once).
  void animateTo(qreal target, qint64 durationMs, const QEasingCurve &curve = QEasingCurve::Linear);
  // Jumps to value and stops.
  void setValue(qreal value);

  qreal value() const { return _value; }
  qreal target() const { return _to; }
  bool isRunning() const { return _timer.isActive(); }

  // Frame interval of a running animation.
  static constexpr qint64 FrameMs = 16;

 signals:
  void valueChanged(qreal value);
  void finished();

 private:
  void tick();
  void scheduleFrame();

  qreal _from = 0;
  qreal _to = 0;
  qreal _value = 0;
  qint64 _startMs = 0;
  qint64 _durationMs = 0;
  QEasingCurve _curve;
  core::Timer _timer;
};

// Curves the controls share.
QEasingCurve easeOutCubic();
QEasingCurve easeOutQuint();
QEasingCurve easeInOutQuint();
// The pop-up menus' scale curve, a cubic Bezier through (0.175, 0.885) and (0.32, 1.05)
// that overshoots a little before it settles.
QEasingCurve popupScaleCurve();

}  // namespace ui_widgets
