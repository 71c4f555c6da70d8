#include "assistant_pages/omi_three_arched_circle.h"

#include "assistant/three_arched_circle_geometry.h"
#include "core/clock.h"
#include "core/timer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

ThreeArchedCircle::ThreeArchedCircle(double size, QWidget *parent)
    : QWidget(parent),
      _size(size),
      _startMs(core::clock().nowMs()),
      _frames(std::make_unique<core::Timer>()) {
  setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
  setAttribute(Qt::WA_TranslucentBackground);
  _frames->setInterval(16);
  connect(_frames.get(), &core::Timer::timeout, this, qOverload<>(&QWidget::update));
  _frames->start();
}

ThreeArchedCircle::~ThreeArchedCircle() = default;

double ThreeArchedCircle::cycleValue() const {
  const qint64 elapsed = core::clock().nowMs() - _startMs;
  return double(elapsed % kCycleMs) / double(kCycleMs);
}

double ThreeArchedCircle::turn() const {
  return spinnerTurnAt(core::clock().nowMs() - _startMs);
}

void ThreeArchedCircle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(0.75);
  const QPointF centre(_size / 2, _size / 2);
  p.translate(centre);
  p.rotate(turn() * 180 / std::numbers::pi);
  p.translate(-centre);
  const ArchedCircleGeometry g = archedCircleGeometry(cycleValue());
  const double inset = 0.04 * _size;
  const double stroke = 0.1 * _size;
  QPen pen(QColor(0xF2, 0xF2, 0xF2), stroke);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  const QRectF box(inset + stroke / 2, inset + stroke / 2, _size - 2 * inset - stroke,
                   _size - 2 * inset - stroke);
  for (double start : kArcStartAngles) {
    // Screen angles turn clockwise; QPainter's arcs turn counter-clockwise in 1/16 degrees.
    const double from = start + g.groupAngle;
    QPainterPath path;
    path.arcMoveTo(box, -from * 180 / std::numbers::pi);
    path.arcTo(box, -from * 180 / std::numbers::pi, -g.sweep * 180 / std::numbers::pi);
    p.drawPath(path);
  }
}
