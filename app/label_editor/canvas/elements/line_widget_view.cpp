/*
 * Draws a line element and turns taps, body drags and end handle drags into changes to its
 * controller, which holds the geometry as a start point plus a signed width and height. Painting,
 * bounds and hit tests read that geometry at each call, so no copy is kept here. Handle drags
 * carry an axis lock, sideways travel and held movement from one event to the next, so
 * handlePanStart has to clear them before handlePanUpdate adds to them.
 */
#include "label_editor/canvas/elements/line_widget_view.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLineReleaseRatio = 0.03490658503988659;

LinePainter lineViewPainter(const LineWidgetController &line) {
  return {QPointF(line.xPos(), line.yPos()), QPointF(line.xPos() + line.width(), line.yPos() + line.height()),
          line.border()};
}
}  // namespace

LineWidget::LineWidget(LineWidgetController *line, bool inPreview)
    : ElementItem(line, inPreview), _line(line) {
  sync();
}

QPointF LineWidget::_calculateCornerPosition(int i) const {
  const QPointF start(_line->xPos(), _line->yPos());
  const QPointF point = i == 2 ? start + QPointF(_line->width(), _line->height()) : start;
  return point - QPointF(4, 4);
}

bool LineWidget::_isPointOnLine(QPointF p, double width) const {
  const double limit = width / 2 + 3;
  const QPointF start(_line->xPos(), _line->yPos());
  const QPointF v(_line->width(), _line->height());
  const double lengthSquared = v.x() * v.x() + v.y() * v.y();
  QPointF nearest = start;
  // A line with almost no length is treated as its start point, which also avoids dividing by
  // zero.
  if (lengthSquared > 1e-6) {
    const QPointF w = p - start;
    // The clamp keeps the nearest point from running past an end. With start (0, 0), v (10, 0) and
    // p (13, 4), t is 1.3 cut to 1, nearest is (10, 0) and the squared distance is 25, which just
    // counts at width 4 (limit 5).
    const double t = std::clamp((w.x() * v.x() + w.y() * v.y()) / lengthSquared, 0.0, 1.0);
    nearest = start + t * v;
  }
  const QPointF d = p - nearest;
  return d.x() * d.x() + d.y() * d.y() <= limit * limit;
}

// Lines thinner than 3 are tested as if 3 wide, so a tap counts up to at least 4.5 units from the
// segment.
double LineWidget::tapTolerance() const {
  return std::max(_line->border(), 3.0);
}

QRectF LineWidget::computeBounds() const {
  const LinePainter painter = lineViewPainter(*_line);
  const double r = _line->border() / 2 + 3;
  // A negative width or height would give an inside-out rectangle, hence normalized(). The margin
  // gives an area to a horizontal or vertical line, whose rectangle is flat.
  return QRectF(painter.start, painter.end).normalized().adjusted(-r, -r, r, r);
}

QPainterPath LineWidget::canvasShape() const {
  const LinePainter painter = lineViewPainter(*_line);
  QPainterPath segment(painter.start);
  segment.lineTo(painter.end);
  QPainterPathStroker stroker;
  stroker.setWidth(_line->border() + 4);
  stroker.setCapStyle(Qt::RoundCap);
  return stroker.createStroke(segment);
}

bool LineWidget::canvasContains(const QPointF &point) const {
  return lineViewPainter(*_line).hitTest(point);
}

bool LineWidget::acceptsPressAt(QPointF scenePos) const {
  return canvasContains(scenePos);
}

void LineWidget::paintElement(QPainter *painter) {
  lineViewPainter(*_line).paint(*painter);
}

void LineWidget::createHandles() {
  for (int i = 0; i < 2; ++i) {
    auto *end = new HandleItem(HandleItem::Shape::circle, this);
    end->setCursor(Qt::CrossCursor);
    end->onPanStart = [this] { handlePanStart(); };
    end->onPanUpdate = [this, i](QPointF delta) { handlePanUpdate(i, delta); };
    end->onPanEnd = [this] { handlePanEnd(); };
    _ends[i] = end;
    _handles.append(end);
  }
}

void LineWidget::layoutHandles() {
  // Undoes the zoom: at zoom 2 the 8-unit handle takes 4 canvas units and stays 8 pixels on
  // screen.
  const double scale = 1 / zoom();
  for (int i = 0; i < 2; ++i) {
    const QPointF centre = _calculateCornerPosition(i == 0 ? 0 : 2) + QPointF(4, 4);
    _ends[i]->place(centre, QSizeF(8, 8), 0, scale);
  }
}

std::vector<QPointF> LineWidget::snapMarks() const {
  std::vector<QPointF> marks;
  if (_line->snappingPoints[0][0])
    marks.push_back(_calculateCornerPosition(0) + QPointF(4, 4));
  if (_line->snappingPoints[1][1])
    marks.push_back(_calculateCornerPosition(2) + QPointF(4, 4));
  return marks;
}

void LineWidget::onTap(QPointF scenePos) {
  LabelEditorController *owner = editor();
  if (!owner)
    return;
  if (_isPointOnLine(scenePos, tapTolerance()))
    tapSelect();
  else
    owner->clearSelection();
}

void LineWidget::onPanStart(QPointF scenePos) {
  LabelEditorController *owner = editor();
  _dragging = false;
  if (!owner || owner->cursorChange() || !_isPointOnLine(scenePos, tapTolerance()))
    return;
  _dragging = true;
  if (_line->isLocked())
    return;
  if (commandPressed()) {
    owner->copySelectedWidgets(_line);
    return;
  }
  beginBodyDrag();
}

void LineWidget::onPanUpdate(QPointF delta) {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || !_dragging || _line->isLocked())
    return;
  bodyDragUpdate(delta, true);
}

void LineWidget::onPanEnd() {
  LabelEditorController *owner = editor();
  const bool wasDragging = _dragging;
  // Cleared before the checks, so an early return cannot leave the flag set for the next gesture.
  _dragging = false;
  if (!owner || !wasDragging || _line->isLocked() || owner->cursorChange())
    return;
  highLight();
  owner->clearSnappingLines();
  owner->clearSnappingPoints();
}

void LineWidget::handlePanStart() {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _line->isLocked())
    return;
  _line->storeCurrentValues();
  // handlePanEnd leaves the axis lock as it is, so one from the previous drag is dropped here;
  // otherwise the first update would take the locked branch.
  _line->isAngleSnapped = false;
  _line->snappedAngle.reset();
  _perpendicularTravel = 0;
  _heldX = 0;
  _heldY = 0;
}

void LineWidget::handlePanUpdate(int end, QPointF sceneDelta) {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _line->isLocked())
    return;
  const double z = zoom();
  const bool isEnd = end == 1;
  const QPoint direction = isEnd ? QPoint(1, 1) : QPoint(-1, -1);
  // The movement as the handle inside its 1 / zoom scale reports it.
  double dx = sceneDelta.x() * z;
  double dy = sceneDelta.y() * z;

  if (_line->isAngleSnapped && _line->snappedAngle) {
    const double axis = *_line->snappedAngle;
    // u runs along the locked axis and n across it. Movement along u is applied at once; movement
    // along n is summed with its sign, so moving back cancels earlier travel.
    const QPointF u = axis == 0 || axis == 180 ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF n(-u.y(), u.x());
    const double lengthBefore = _line->length();
    const double along = dx * u.x() + dy * u.y();
    if (isEnd)
      _line->updateEndPoint(u.x() * along, u.y() * along);
    else
      _line->updateStartPoint(u.x() * along, u.y() * along);
    _perpendicularTravel += dx * n.x() + dy * n.y();
    // The floor of 1 covers short lines: length 200 needs more than about 6.98, while length 20
    // would need 0.7 and gets 1.
    const double release = std::max(1.0, lengthBefore * kLineReleaseRatio);
    if (std::abs(_perpendicularTravel) > release) {
      // Applies the whole stored travel, so the dragged end catches up with the sideways movement
      // withheld so far.
      if (isEnd)
        _line->updateEndPoint(n.x() * _perpendicularTravel, n.y() * _perpendicularTravel);
      else
        _line->updateStartPoint(n.x() * _perpendicularTravel, n.y() * _perpendicularTravel);
      _line->isAngleSnapped = false;
      _line->snappedAngle.reset();
      _perpendicularTravel = 0;
    }
    return;
  }

  if (!owner->snappingLines().empty()) {
    // While there are snapping lines, small moves are stored until they add up to the hold. At
    // zoom 1 the hold is 2: three moves of 0.8 give 0, 0 and then 2.4.
    const double hold = 2 / z;
    if (_line->isVerticalSnapping) {
      _heldX += dx;
      if (std::abs(_heldX) >= hold) {
        dx = _heldX;
        _heldX = 0;
      } else {
        dx = 0;
      }
    }
    if (_line->isHorizontalSnapping) {
      _heldY += dy;
      if (std::abs(_heldY) >= hold) {
        dy = _heldY;
        _heldY = 0;
      } else {
        dy = 0;
      }
    }
  }
  // The end handle moves the end point; the start handle changes the vector by the
  // opposite amount, then moves the line, so that only the start point moves.
  const double sx = direction.x();
  const double sy = direction.y();
  // Dividing by z returns to canvas units. With the start at x 10, a width of 50 and the start
  // handle moved by 5, the width becomes 45 and the start 15, so the end stays at 60.
  _line->addToDimensions(sx * dx / z, sy * dy / z, 0);
  if (!isEnd && (dx / z != 0 || dy / z != 0))
    _line->addToPosition(dx / z, dy / z);

  double a = std::atan2(_line->height(), _line->width()) * 180 / M_PI;
  a = std::fmod(a, 360.0);
  if (a < 0)
    a += 360;
  double bestAxis = 0;
  double bestDelta = INFINITY;
  for (const double c : {0.0, 90.0, 180.0, 270.0}) {
    // Wraps the difference so that angles on both sides of 0 count as close: for a = 359 and c =
    // 0, m is 179 and delta 1.
    double m = std::fmod(a - c + 180, 360.0);
    if (m < 0)
      m += 360;
    const double delta = std::abs(m - 180);
    if (delta < bestDelta) {
      bestDelta = delta;
      bestAxis = c;
    }
  }
  if (bestDelta <= 2) {
    _line->isAngleSnapped = true;
    _line->snappedAngle = bestAxis;
    _perpendicularTravel = 0;
    if (isEnd) {
      _line->updateLineRotation(bestAxis, false);
    } else {
      // The end has to stay put, so the start moves by the difference between the current vector
      // and the one on the axis. For (100, 3) and axis 0 that is about (-0.045, 3), leaving
      // (100.045, 0).
      const double length = _line->length();
      const double radians = bestAxis * M_PI / 180;
      _line->updateStartPoint(_line->width() - length * std::cos(radians),
                              _line->height() - length * std::sin(radians));
    }
  }
  // Not reached while the axis lock holds, as that branch returns early.
  owner->updateSnappingLines(direction);
}

void LineWidget::handlePanEnd() {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange())
    return;
  owner->clearSnappingLines();
  owner->clearSnappingPoints();
}
