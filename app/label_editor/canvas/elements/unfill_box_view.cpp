/*
 * Draws a box on the label canvas, decides which presses hit it, and turns drags of its eight
 * handles into changes of size and origin. The FillBoxesController holds the geometry; corners,
 * borders, marks and handle places are worked out from it on demand. A drag runs from
 * cornerPanStart() through the update calls to resizePanEnd(), sharing one pair of pending snap
 * amounts. Movements arrive in canvas axes, are turned into the box's own frame to change its
 * sizes, and any shift of the origin is turned back before it is applied.
 */
#include "label_editor/canvas/elements/unfill_box_view.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/support/drag_area_sizing.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Indexed like _calculateCornerPosition(). A negative component marks a side that runs through the
// box's origin, so dragging it must also move the origin.
const std::array<QPoint, 4> kBoxCornerDirections{QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)};
// The zero component cancels movement along the border. The order must match kBoxBorderNames,
// since one index is used for both.
const std::array<QPoint, 4> kBoxBorderDirections{QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)};
const std::array<const char *, 4> kBoxBorderNames{"left", "right", "top", "bottom"};

double boxSgn(double v) {
  return v > 0 ? 1.0 : -1.0;
}

// Unlike boxSgn(), zero counts as positive here, so a box of zero size is treated as unflipped.
double boxFlipSign(double v) {
  return v < 0 ? -1.0 : 1.0;
}

// With y pointing down, a positive angle turns clockwise: (1, 0) turned by 90 degrees becomes (0,
// 1).
QPointF boxTurned(QPointF p, double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

// The snap hold of a handle: the movement is let through once the held amount reaches
// the hold.
double boxHold(double &pending, double movement, double hold) {
  // With a hold of 2, three movements of 0.8 give 0, 0 and then 2.4: nothing is lost, only
  // delayed. Movements back and forth cancel out.
  pending += movement;
  if (std::abs(pending) >= hold) {
    const double released = pending;
    pending = 0;
    return released;
  }
  return 0;
}
}  // namespace

UnFilledBoxes::UnFilledBoxes(FillBoxesController *box, bool inPreview)
    : ElementItem(box, inPreview), _box(box) {}

// The flip comes before the turn because it belongs to the box's own axes: (100, 0) with sx -1 and
// a quarter turn becomes (-100, 0), then (0, -100).
QPointF UnFilledBoxes::_applyScaleRotateTopLeft(QPointF offset, double sx, double sy, double radians) {
  const QPointF scaled(offset.x() * sx, offset.y() * sy);
  return radians == 0 ? scaled : boxTurned(scaled, radians);
}

QPointF UnFilledBoxes::_rotateDeltaToGlobal(QPointF delta, double degrees) {
  return degrees == 0 ? delta : boxTurned(delta, degrees * M_PI / 180);
}

// Inverse of _rotateDeltaToGlobal(); both take degrees, while _applyScaleRotateTopLeft() takes
// radians.
QPointF UnFilledBoxes::_transformDeltaToLocalForCorner(QPointF delta, double degrees) {
  return degrees == 0 ? delta : boxTurned(delta, -degrees * M_PI / 180);
}

// Corners keep their index when the box is flipped: with a display width of 100, a negative width,
// no rotation and the origin at (200, 300), corner 1 is centred on (100, 300), left of corner 0,
// and (96, 296) is returned.
QPointF UnFilledBoxes::_calculateCornerPosition(int i) const {
  const double w = _box->displayWidth();
  const double h = _box->displayHeight();
  const std::array<QPointF, 4> offsets{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  const QPointF corner = _applyScaleRotateTopLeft(offsets[std::clamp(i, 0, 3)], boxFlipSign(_box->width()),
                                                  boxFlipSign(_box->height()), _box->rotation() * M_PI / 180);
  return corner + QPointF(_box->xPos(), _box->yPos()) - QPointF(4, 4);
}

// An invisible box or an unknown side name gives an empty info of size 0.
UnFilledBoxes::BorderInfo UnFilledBoxes::_calculateBorderInfo(const QString &side) const {
  if (!_box->isVisible())
    return {};
  std::array<QPointF, 4> p;
  for (int i = 0; i < 4; ++i)
    p[i] = _calculateCornerPosition(i) + QPointF(4, 4);
  QPointF start;
  QPointF end;
  const bool upright = side == QLatin1String("left") || side == QLatin1String("right");
  if (side == QLatin1String("left")) {
    start = p[0];
    end = p[3];
  } else if (side == QLatin1String("right")) {
    start = p[1];
    end = p[2];
  } else if (side == QLatin1String("top")) {
    start = p[0];
    end = p[1];
  } else if (side == QLatin1String("bottom")) {
    start = p[3];
    end = p[2];
  } else {
    return {};
  }
  const QPointF v = end - start;
  const double length = std::hypot(v.x(), v.y());
  // Divided by the zoom to stay 8 pixels thick on screen: 4 canvas units at zoom 2.
  const double thickness = 8 / zoom();
  BorderInfo info;
  info.position = (start + end) / 2;
  info.size = upright ? QSizeF(thickness, length) : QSizeF(length, thickness);
  // Left and right bars are already sized tall, so they take only the box's rotation; the edge's
  // own direction would add a quarter turn and lay them flat.
  info.angle = upright ? _box->rotation() * M_PI / 180 : std::atan2(v.y(), v.x());
  return info;
}

// Positive means outward. For corner 0 at zoom 2, a movement of (-6, 2) gives a = 3 and b = -1, so
// the result is 3.
double UnFilledBoxes::_circleSideDelta(QPointF local, QPoint direction, double zoom) {
  const double a = boxSgn(direction.x()) * local.x() / zoom;
  const double b = boxSgn(direction.y()) * local.y() / zoom;
  return std::abs(b) > std::abs(a) ? b : a;
}

Qt::CursorShape UnFilledBoxes::_cursorForBorder(const QString &side, double degrees) {
  return drag_sizing::borderCursor(side, degrees);
}

bool UnFilledBoxes::_isInBorderArea(QPointF local) const {
  const double w = _box->displayWidth();
  const double h = _box->displayHeight();
  const double b = _box->border();
  // The borders meet in the middle, so there is no hollow left to miss.
  if (b >= w / 2 || b >= h / 2)
    return true;
  // The hollow reaches half a unit into the band: a 100 by 60 box with border 10 is hollow from
  // 9.5 to 90.5 across and from 9.5 to 50.5 down. Points outside the box also count as border
  // here, so hitTestLocal() checks the outline first.
  const bool inside =
      b - 0.5 <= local.x() && local.x() <= w - b + 0.5 && b - 0.5 <= local.y() && local.y() <= h - b + 0.5;
  return !inside;
}

bool UnFilledBoxes::hitTestLocal(QPointF local) const {
  const double w = _box->displayWidth();
  const double h = _box->displayHeight();
  if (local.x() < 0 || local.y() < 0 || local.x() > w || local.y() > h)
    return false;
  if (_box->fillColor() == 0 && !isHighlighted() && !_isInBorderArea(local))
    return false;
  return true;
}

QPointF UnFilledBoxes::toLocal(QPointF scenePos) const {
  return contentTransform().inverted().map(scenePos);
}

bool UnFilledBoxes::canvasContains(const QPointF &point) const {
  return hitTestLocal(toLocal(point));
}

// Must describe the same area as hitTestLocal(), including the half-unit inset and the conditions
// for a hollow, or the scene's shape and the press test would disagree.
QPainterPath UnFilledBoxes::canvasShape() const {
  const double w = _box->displayWidth();
  const double h = _box->displayHeight();
  QPainterPath local;
  local.addRect(QRectF(0, 0, w, h));
  const double b = _box->border();
  if (_box->fillColor() == 0 && !isHighlighted() && b < w / 2 && b < h / 2) {
    QPainterPath inner;
    inner.addRect(QRectF(QPointF(b - 0.5, b - 0.5), QPointF(w - b + 0.5, h - b + 0.5)));
    local = local.subtracted(inner);
  }
  return contentTransform().map(local);
}

bool UnFilledBoxes::acceptsPressAt(QPointF scenePos) const {
  return canvasContains(scenePos);
}

void UnFilledBoxes::paintElement(QPainter *painter) {
  // The canvas view runs with DontSavePainterState, so a transform left behind would carry over to
  // whatever is painted next.
  painter->save();
  painter->setTransform(contentTransform(), true);
  _box->paintContent(*painter);
  painter->restore();
}

// Null until createHandles() has run; an index out of range gives the nearest handle.
HandleItem *UnFilledBoxes::cornerHandle(int i) const {
  return _corners[std::clamp(i, 0, 3)];
}
HandleItem *UnFilledBoxes::borderHandle(int i) const {
  return _borders[std::clamp(i, 0, 3)];
}
namespace {
// The snapping slot of each corner, clockwise from the top-left.
constexpr std::array<std::array<int, 2>, 4> kBoxMarkSlots{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
}  // namespace

std::vector<QPointF> UnFilledBoxes::snapMarks() const {
  std::vector<QPointF> marks;
  // Slots are row first, then column: corner 3, the bottom-left, reads [1][0].
  for (int i = 0; i < 4; ++i)
    if (_box->snappingPoints[kBoxMarkSlots[i][0]][kBoxMarkSlots[i][1]])
      marks.push_back(_calculateCornerPosition(i) + QPointF(4, 4));
  return marks;
}

void UnFilledBoxes::createHandles() {
  for (int i = 0; i < 4; ++i) {
    auto *bar = new HandleItem(HandleItem::Shape::bar, this);
    // cornerPanStart() ignores its index, so the sides share its stored values and pending reset.
    bar->onPanStart = [this] { cornerPanStart(-1); };
    bar->onPanUpdate = [this, i](QPointF delta) { borderPanUpdate(i, delta); };
    bar->onPanEnd = [this] { resizePanEnd(); };
    _borders[i] = bar;
    _handles.append(bar);
  }
  for (int i = 0; i < 4; ++i) {
    auto *corner = new HandleItem(HandleItem::Shape::square, this);
    corner->setCursor(Qt::CrossCursor);
    corner->onPanStart = [this, i] { cornerPanStart(i); };
    corner->onPanUpdate = [this, i](QPointF delta) { cornerPanUpdate(i, delta); };
    corner->onPanEnd = [this] { resizePanEnd(); };
    _corners[i] = corner;
    _handles.append(corner);
  }
}

void UnFilledBoxes::layoutHandles() {
  const double scale = 1 / zoom();
  const int canvasRotation = editor() ? editor()->canvasRotation() : 0;
  for (int i = 0; i < 4; ++i) {
    const BorderInfo info = _calculateBorderInfo(QString::fromLatin1(kBoxBorderNames[i]));
    // Bar sizes already include the zoom, hence scale 1; the corners below pass a fixed 8 by 8 and
    // let the scale shrink it.
    _borders[i]->place(info.position, info.size, info.angle * 180 / M_PI, 1);
    _borders[i]->setLineWidth(scale);
    // The canvas rotation is added because the cursor has to follow the side's direction on
    // screen.
    _borders[i]->setCursorShape(isHighlighted() ? _cursorForBorder(QString::fromLatin1(kBoxBorderNames[i]),
                                                                   _box->rotation() + canvasRotation)
                                                : Qt::ArrowCursor);
  }
  for (int i = 0; i < 4; ++i) {
    const QPointF centre = _calculateCornerPosition(i) + QPointF(4, 4);
    _corners[i]->place(centre, QSizeF(8, 8), 0, scale);
  }
}

void UnFilledBoxes::onPanUpdate(QPointF delta) {
  LabelEditorController *owner = editor();
  if (!owner || _box->isLocked() || owner->cursorChange())
    return;
  bodyDragUpdate(delta, false);
}

void UnFilledBoxes::cornerPanStart(int) {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _box->isLocked())
    return;
  // Stored before the first update changes the box. The pending amounts are cleared here too,
  // since resizePanEnd() can return early and leave a remainder.
  _box->storeCurrentValues();
  _handlePendingX = 0;
  _handlePendingY = 0;
}

void UnFilledBoxes::cornerPanUpdate(int i, QPointF sceneDelta) {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _box->isLocked())
    return;
  const double z = zoom();
  const double hold = 2 / z;
  const QPoint direction = kBoxCornerDirections[i];
  double px = sceneDelta.x() * z;
  double py = sceneDelta.y() * z;
  const bool guides = !owner->snappingLines().empty();
  // Vertical guides hold x and horizontal ones y. This happens before the turn into the box's
  // frame because the hold applies to canvas axes.
  if (_box->isVerticalSnapping && guides)
    px = boxHold(_handlePendingX, px, hold);
  if (_box->isHorizontalSnapping && guides)
    py = boxHold(_handlePendingY, py, hold);
  const QPointF local = _transformDeltaToLocalForCorner(QPointF(px, py), _box->rotation());
  const bool circle = _box->boxShape() == BoxShapeType::circle;
  const double c = circle ? _circleSideDelta(local, direction, z) : 0;
  // A circle gets the same change on both sides, so a drag alters width and height equally.
  if (circle)
    _box->addToDimensions(c, c, _box->rotation());
  else
    _box->addToDimensions(boxSgn(direction.x()) * local.x() / z, boxSgn(direction.y()) * local.y() / z,
                          _box->rotation());
  // Sizes grow away from the origin, so a left or top handle moves the origin to keep the opposite
  // side still. At zoom 1 and no rotation, dragging corner 0 by (-10, -4) adds 10 and 4 to the
  // sizes and moves the origin by (-10, -4); a circle adds 10 to both and moves by (-10, -10).
  QPointF shift;
  if (direction.x() < 0)
    shift.setX(circle ? -c : local.x() / z);
  if (direction.y() < 0)
    shift.setY(circle ? -c : local.y() / z);
  if (!shift.isNull()) {
    const QPointF global = _rotateDeltaToGlobal(shift, _box->rotation());
    _box->addToPosition(global.x(), global.y());
  }
  owner->updateSnappingLines(direction);
}

void UnFilledBoxes::borderPanUpdate(int side, QPointF sceneDelta) {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _box->isLocked())
    return;
  const double z = zoom();
  const double hold = 2 / z;
  const QPoint direction = kBoxBorderDirections[side];
  const BorderInfo info = _calculateBorderInfo(QString::fromLatin1(kBoxBorderNames[side]));
  const QPointF raw = info.angle == 0 ? sceneDelta : boxTurned(sceneDelta, -info.angle);
  double px = raw.x();
  double py = raw.y();
  // Rounded and wrapped to 0..359, as % keeps the sign in C++: -90 becomes 270, and 89.6 counts as
  // 90.
  const long long whole = std::llround(_box->rotation());
  const int r = int(((whole % 360) + 360) % 360);
  // On a quarter turn the box's y axis lies along the canvas's x axis, so a vertical guide holds
  // the box's y movement instead of its x.
  const bool quarter = r == 90 || r == 270;
  const bool guides = !owner->snappingLines().empty();
  if (_box->isVerticalSnapping && guides) {
    if (quarter) {
      py = boxHold(_handlePendingY, py, hold);
      px = 0;
    } else {
      px = boxHold(_handlePendingX, px, hold);
    }
  }
  if (_box->isHorizontalSnapping && guides) {
    if (quarter) {
      px = boxHold(_handlePendingX, raw.x(), hold);
      py = 0;
    } else {
      py = boxHold(_handlePendingY, raw.y(), hold);
    }
  }
  // Only the axis across the border counts: the left side at zoom 1 with px = -10 widens the box
  // by 10, leaves its height alone and shifts the origin by -10.
  _box->addToDimensions(direction.x() * px / z, direction.y() * py / z, _box->rotation());
  QPointF shift;
  if (direction.x() < 0)
    shift.setX(px / z);
  if (direction.y() < 0)
    shift.setY(py / z);
  if (!shift.isNull()) {
    const QPointF global = _rotateDeltaToGlobal(shift, _box->rotation());
    _box->addToPosition(global.x(), global.y());
  }
  owner->updateSnappingLines(direction);
}

void UnFilledBoxes::resizePanEnd() {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange())
    return;
  // Left until the gesture ends because the dragged handle keeps its index and direction
  // throughout, even after the box has passed through zero.
  _box->normalizeFlipState();
  owner->clearSnappingLines();
  owner->clearSnappingPoints();
  _handlePendingX = 0;
  _handlePendingY = 0;
}
