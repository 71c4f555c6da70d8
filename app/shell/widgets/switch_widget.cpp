/*
 * Paints an on/off switch and turns a left click on it into an onTap call. The tap leaves the
 * value alone; setValue stores the new one, which switches the track colour at once and starts the
 * knob animation. Each animation step requests a repaint, and paintEvent reads the knob's current
 * position from the animation.
 */
#include "shell/widgets/switch_widget.h"

#include "shell/widgets/design_units.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui_widgets {

namespace {
const QColor kTrackOff(0x4A, 0x4A, 0x4A);

// The ease-in-out curve, cubic (0.42, 0) (0.58, 1).
QEasingCurve easeInOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}
}  // namespace

SwitchWidget::Geometry SwitchWidget::phoneGeometry(const DesignUnits &u) {
  return Geometry{u.w(42), u.h(26), std::min(u.w(19), u.h(19)), u.w(4)};
}

// knobLeftFor reads _geometry while _knob is being initialised, so _geometry must stay declared
// before _knob.
SwitchWidget::SwitchWidget(Geometry geometry, bool value, QWidget *parent)
    : QWidget(parent), _geometry(geometry), _value(value), _knob(knobLeftFor(value)) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  connect(&_knob, &ClockAnimation::valueChanged, this, [this] { update(); });
}

QSize SwitchWidget::sizeHint() const {
  // Rounding up keeps a fractional track from being cut off at the widget's edge.
  return QSize(qCeil(_geometry.trackWidth), qCeil(_geometry.trackHeight));
}

// With the default geometry the knob's left edge is at 4 when off and at 42 - 4 - 19 = 19 when on.
qreal SwitchWidget::knobLeftFor(bool value) const {
  // 4 w clear of the edge on either side.
  return value ? _geometry.trackWidth - _geometry.knobInset - _geometry.knobSide : _geometry.knobInset;
}

void SwitchWidget::setValue(bool value) {
  // Setting the same value again must not restart a slide in progress.
  if (value == _value)
    return;
  _value = value;
  _knob.animateTo(knobLeftFor(value), KnobMs, easeInOut());
  update();
}

QColor SwitchWidget::trackColor() const {
  return _value ? QColor::fromRgba(colors::orange) : kTrackOff;
}

void SwitchWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_pressed)
    painter.setOpacity(0.6);  // dims while pressed
  const QRectF track(0, 0, _geometry.trackWidth, _geometry.trackHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(trackColor());
  painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  painter.setBrush(Qt::white);
  const qreal top = (_geometry.trackHeight - _geometry.knobSide) / 2;
  painter.drawEllipse(QRectF(_knob.value(), top, _geometry.knobSide, _geometry.knobSide));
}

void SwitchWidget::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  _pressed = true;
  update();
}

void SwitchWidget::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_pressed)
    return;
  _pressed = false;
  update();
  // A release outside the widget cancels the tap. The callback runs last, after the pressed state
  // has been cleared.
  if (rect().contains(event->position().toPoint()) && onTap)
    onTap();
}

}  // namespace ui_widgets
