// Snapping of the dragged element (the editor's current element) against this one and
// the label's corners: alignment pairs, guides, corrections and the snapping state.
#include "label_editor/elements/widget_specific_controller.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/models/rotation_pivot.h"

#include <algorithm>
#include <cmath>

namespace {

// Zero counts as positive, so the result can be used as a scale factor without collapsing an
// element of zero size.
double snapSign(double value) {
  return value >= 0 ? 1.0 : -1.0;
}

// A corner handle has both components set; a border handle has exactly one of them at zero.
bool snapIsCorner(QPoint d) {
  return d.x() != 0 && d.y() != 0;
}

// Rounds to whole degrees in 0 to 359. Adding 360 is needed because % keeps the sign in C++: -90
// becomes 270, and 359.6 rounds to 360 and becomes 0.
int snapWholeRotation(double degrees) {
  const long long r = std::llround(degrees);
  return int(((r % 360) + 360) % 360);
}

bool snapIsLine(const WidgetSpecificController &element) {
  return element.hasLabelWidgetType() && element.labelWidgetType() == LabelWidgetType::line;
}

// The element's snapping points: a dragged handle's corners, a line's end points, or
// the four corners.
CornerList snapPointsFor(const WidgetSpecificController &element, const CornerList &corners,
                         HandleDirection handle) {
  // When the service names no corners for the handle, all of them are used, so a handle drag still
  // has points to snap with.
  if (handle) {
    CornerList moved = SnappingService::dragHandleCorners(corners, *handle);
    return moved.empty() ? corners : moved;
  }
  // A line's far end is its position plus its signed width and height; the rotation plays no part
  // here.
  if (snapIsLine(element))
    return {QPointF(element.xPos(), element.yPos()),
            QPointF(element.xPos() + element.width(), element.yPos() + element.height())};
  return corners;
}

// Offset of a corner from the element's position. Subtracting it from a target coordinate gives
// the position that puts that corner on the target, which is how the callers below use it.
QPointF snapCornerOffset(const WidgetSpecificController &element, const CornerList &corners, QPointF point) {
  return SnappingService::scaledRotatedCornerOffset(
      corners, point, element.displayHeight(), element.rotation() * M_PI / 180, snapSign(element.width()),
      snapSign(element.height()), element.displayWidth());
}

// The corners are computed at the time of the call, so the slot is chosen from where the element
// stands now, after any correction already applied.
void snapMarkNearest(WidgetSpecificController &element, QPointF point) {
  const auto slot =
      SnappingService::mapCornerToSlot(WidgetSpecificController::_computeGlobalCornersFor(element), point);
  element.updateSnappingPoint(slot[0], slot[1], true);
}

// Which axes a box's border handle cannot move, at a quarter-turn rotation.
void snapSuppressedAxes(const WidgetSpecificController &dragged, HandleDirection handle, bool &suppressX,
                        bool &suppressY) {
  // Both flags are cleared first, so a whole move, a corner handle, a line or an odd angle leaves
  // both axes free.
  suppressX = suppressY = false;
  if (!handle || !dragged.usesBoxHandleSnapping())
    return;
  const int r = snapWholeRotation(dragged.rotation());
  // The handle is given in the element's own axes and the flags in canvas axes, so a quarter turn
  // swaps them. The right handle (1, 0) suppresses y at 0 degrees, but x at 90 degrees.
  if (r == 0 || r == 180) {
    suppressX = handle->x() == 0;
    suppressY = handle->y() == 0;
  } else if (r == 90 || r == 270) {
    suppressX = handle->y() == 0;
    suppressY = handle->x() == 0;
  }
}

// The guides and corrections of one axis's best pairs.
void snapMaterializeBest(WidgetSpecificController &dragged, WidgetSpecificController &target,
                         const SnapCandidateResult::Map &map, bool horizontal,
                         const CornerList &draggedCorners, const CornerList &targetCorners, double tolerance,
                         double thickness, HandleDirection handle, std::vector<SnapGuide> &guides) {
  for (const auto &[index, candidate] : map) {
    const QPointF m = candidate.movingPoint;
    const QPointF t = candidate.targetPoint;
    snapMarkNearest(dragged, m);
    snapMarkNearest(target, t);
    if (horizontal)
      dragged.updateIsHorizontalSnapping(true);
    else
      dragged.updateIsVerticalSnapping(true);
    // Along the guide: x for a horizontal one, y for a vertical one.
    const auto along = [horizontal](QPointF p) { return horizontal ? p.x() : p.y(); };
    const auto across = [horizontal](QPointF p) { return horizontal ? p.y() : p.x(); };
    const QPointF *edgeEnd = nullptr;
    // Looks for a second target corner on the same guide line, so that the guide can cover a whole
    // edge of the target instead of ending at one corner.
    for (const QPointF &r : targetCorners)
      if (r != t && std::abs(across(r) - across(t)) < tolerance) {
        edgeEnd = &r;
        break;
      }
    // Without such an edge the guide just joins the two paired points.
    double from = std::min(along(t), along(m));
    double length = std::abs(along(m) - along(t));
    if (edgeEnd) {
      snapMarkNearest(target, *edgeEnd);
      const double lo = std::min(along(t), along(*edgeEnd));
      const double hi = std::max(along(t), along(*edgeEnd));
      // The edge is used only if the moving point falls within it. For an edge from 10 to 50 and a
      // moving point at 30, the guide runs from 10 for 40 units; with the target point at 50 and
      // the moving point at 70, it stays the 20 units between them.
      if (lo <= along(m) && along(m) <= hi) {
        from = lo;
        length = hi - lo;
      }
    }
    // The guide lies on the target's coordinate, since that is where the dragged point is being
    // brought.
    guides.push_back(
        {horizontal ? QRectF(from, t.y(), length, thickness) : QRectF(t.x(), from, thickness, length)});
    // Both forms of the correction are passed on: the new position for a whole move, and the
    // guide's own coordinate for a handle that resizes.
    const QPointF o = snapCornerOffset(dragged, draggedCorners, m);
    if (horizontal)
      dragged.applyHorizontalAlign(t.y() - o.y(), t.y(), handle);
    else
      dragged.applyVerticalAlign(t.x() - o.x(), t.x(), handle);
  }
}

}  // namespace

// Corners on the canvas, with the signs of width and height passed apart from the display sizes so
// that a flipped element keeps its corner order.
CornerList WidgetSpecificController::_computeGlobalCornersFor(const WidgetSpecificController &element) {
  const auto corners = SnappingService::computeGlobalCorners(
      element.xPos(), element.yPos(), element.displayHeight(), element.rotation(), snapSign(element.width()),
      snapSign(element.height()), element.displayWidth());
  return CornerList(corners.begin(), corners.end());
}

// Returns left, top, right and bottom of the turned element, in that order. Width and height go in
// with their signs still on them, hence the two factors of 1.
std::array<double, 4> WidgetSpecificController::getEndPoints() const {
  const auto corners = SnappingService::computeGlobalCorners(_xPos, _yPos, _height, _rotation, 1, 1, _width);
  // Starting from infinities lets the first corner replace all four bounds, wherever on the canvas
  // it lies.
  std::array<double, 4> bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const QPointF &p : corners) {
    bounds[0] = std::min(bounds[0], p.x());
    bounds[1] = std::min(bounds[1], p.y());
    bounds[2] = std::max(bounds[2], p.x());
    bounds[3] = std::max(bounds[3], p.y());
  }
  return bounds;
}

namespace {
// Keeps quiet while the editor runs a snapping pass, in which flags may change many times. Outside
// a pass, or without an editor, a change is signalled at once.
void snapAnnounce(WidgetSpecificController &element, const LabelEditorController *editor) {
  if (!editor || !editor->isInSnappingPass())
    emit element.snappingStateChanged();
}
}  // namespace

// Packs the four corner flags and two axis flags into one comparable number. Point [0][1] together
// with vertical snapping gives 2 + 32 = 34.
unsigned WidgetSpecificController::snappingStateBits() const {
  return unsigned(snappingPoints[0][0]) | unsigned(snappingPoints[0][1]) << 1 |
         unsigned(snappingPoints[1][0]) << 2 | unsigned(snappingPoints[1][1]) << 3 |
         unsigned(isHorizontalSnapping) << 4 | unsigned(isVerticalSnapping) << 5;
}

// A slot outside the 2 x 2 grid is ignored, and writing the value already held sends no signal.
void WidgetSpecificController::updateSnappingPoint(int row, int column, bool value) {
  if (row < 0 || row > 1 || column < 0 || column > 1 || snappingPoints[row][column] == value)
    return;
  snappingPoints[row][column] = value;
  snapAnnounce(*this, _editor);
}

void WidgetSpecificController::updateIsHorizontalSnapping(bool value) {
  if (isHorizontalSnapping == value)
    return;
  isHorizontalSnapping = value;
  snapAnnounce(*this, _editor);
}

void WidgetSpecificController::updateIsVerticalSnapping(bool value) {
  if (isVerticalSnapping == value)
    return;
  isVerticalSnapping = value;
  snapAnnounce(*this, _editor);
}

// The focused element becomes the editor's current one, which is the element getSnappingLines then
// treats as dragged.
void WidgetSpecificController::onFocusChange() {
  if (_editor)
    _editor->setCurrentWidgetController(this);
}

// Called on the target, but it also changes the dragged element: besides returning guides it sets
// snapping flags and applies the corrections. With isMyself set, pairing with this element is
// skipped and the label's corners are still tested. No editor or no current element gives no
// guides.
std::vector<SnapGuide> WidgetSpecificController::getSnappingLines(const std::array<double, 4> &,
                                                                  bool isMyself, HandleDirection handle) {
  std::vector<SnapGuide> guides;
  WidgetSpecificController *dragged = _editor ? _editor->currentWidgetController() : nullptr;
  if (!dragged)
    return guides;
  const double tolerance = _editor->labelSnappingDistance();
  // Dividing by the zoom keeps the guide equally thin on screen: at zoom 2 it is 0.5 canvas units
  // thick.
  const double thickness = 1 / _editor->zoom();
  const CornerList draggedCorners = _computeGlobalCornersFor(*dragged);
  const CornerList targetCorners = _computeGlobalCornersFor(*this);
  // Taken before any correction, so the tests below compare the points where the drag left them,
  // not where an earlier snap put them.
  const CornerList moving = snapPointsFor(*dragged, draggedCorners, handle);

  SnapCandidateResult pairs;
  if (!isMyself)
    pairs = SnappingService::selectBestAlignmentPairs(
        moving, snapPointsFor(*this, targetCorners, std::nullopt), tolerance);
  bool suppressX = false;
  bool suppressY = false;
  snapSuppressedAxes(*dragged, handle, suppressX, suppressY);
  // Pairs on an axis the handle cannot move are dropped before they are applied; otherwise they
  // would light flags and draw guides for a correction that cannot happen.
  if (suppressX)
    pairs.xAligned.clear();
  if (suppressY)
    pairs.yAligned.clear();
  // Points that share an x lie on a vertical line, so the x pairs produce vertical guides and the
  // y pairs horizontal ones.
  snapMaterializeBest(*dragged, *this, pairs.xAligned, false, draggedCorners, targetCorners, tolerance,
                      thickness, handle, guides);
  snapMaterializeBest(*dragged, *this, pairs.yAligned, true, draggedCorners, targetCorners, tolerance,
                      thickness, handle, guides);

  const LabelSettingsManager *settings = _editor->settingsManager();
  const QPointF label = settings->getLabelPosition();
  // The label is stored in millimetres, while corners and tolerance are in canvas units.
  const double labelW = settings->labelWidth * canvas_units::perMm;
  const double labelH = settings->labelHeight * canvas_units::perMm;
  const std::array<QPointF, 4> labelCorners{label, label + QPointF(labelW, 0),
                                            label + QPointF(labelW, labelH), label + QPointF(0, labelH)};
  for (const QPointF &p : moving) {
    for (const QPointF &q : labelCorners) {
      const double c = std::abs(p.x() - q.x());
      const double d = std::abs(p.y() - q.y());
      if (c >= tolerance && d >= tolerance)
        continue;
      snapMarkNearest(*dragged, p);
      const QPointF o = snapCornerOffset(*dragged, _computeGlobalCornersFor(*dragged), p);
      // Close in x alone: with tolerance 5, a point at (101, 40) near a label corner at (100, 0)
      // snaps x to 100, and the guide runs down x = 100 from 0 to 40.
      if (c < tolerance && d >= tolerance && !suppressX) {
        dragged->updateIsVerticalSnapping(true);
        dragged->applyVerticalAlign(q.x() - o.x(), q.x(), handle);
        guides.push_back({QRectF(q.x(), std::min(p.y(), q.y()), thickness, std::abs(q.y() - p.y()))});
      } else if (c < tolerance && d < tolerance) {
        if (!suppressX)
          dragged->updateIsVerticalSnapping(true);
        if (!suppressY)
          dragged->updateIsHorizontalSnapping(true);
        // Both axes go in one position update, so the point lands exactly on the label's corner.
        // The comparison avoids an update when the element is already there, and a handle drag
        // does not move the element here.
        if (!handle && (dragged->xPos() != q.x() - o.x() || dragged->yPos() != q.y() - o.y()))
          dragged->updatePosition(q.x() - o.x(), q.y() - o.y(), false);
        // Two guides without length meet at the corner: the point is on the corner already, so
        // there is no distance to span.
        guides.push_back({QRectF(q.x(), q.y(), thickness, 0)});
        guides.push_back({QRectF(q.x(), q.y(), 0, thickness)});
      } else if (d < tolerance && c >= tolerance && !suppressY) {
        dragged->updateIsHorizontalSnapping(true);
        dragged->applyHorizontalAlign(q.y() - o.y(), q.y(), handle);
        guides.push_back({QRectF(std::min(p.x(), q.x()), q.y(), std::abs(q.x() - p.x()), thickness)});
      }
    }
  }
  return guides;
}

// Brings the element to a vertical guide. Without a handle the whole element moves to newX; with
// one, guideX is where the dragged point or edge has to go and newX is not used.
void WidgetSpecificController::applyVerticalAlign(double newX, double guideX, HandleDirection handle) {
  if (!handle) {
    // Already there: nothing to move and nothing to tell the views.
    if (newX != _xPos)
      updatePosition(newX, _yPos, false);
    return;
  }
  if (!usesBoxHandleSnapping()) {
    auto *line = qobject_cast<LineWidgetController *>(this);
    if (!line || !snapIsCorner(*handle))
      return;
    // The line's setters take a shift, not a coordinate: with _xPos 10, _width 30 and a guide at
    // 42, the end point moves by 2. The handle (1, 1) stands for the end point, and other corners
    // for the start point.
    if (handle->x() == 1 && handle->y() == 1)
      line->updateEndPoint(guideX - (_xPos + _width), 0);
    else
      line->updateStartPoint(guideX - _xPos, 0);
    return;
  }
  if (snapIsCorner(*handle)) {
    _applyBoxCornerSnapXOnly(*handle, guideX);
    return;
  }
  // The handle is turned into canvas directions first, because only an edge that faces left or
  // right can be moved onto a vertical guide.
  const QPoint turned = SnappingService::rotateDirQuadrant(*handle, snapWholeRotation(_rotation));
  if (turned.x() != 0 && turned.y() == 0)
    _applyBoxBorderSnap(*handle, false, guideX);
}

// The counterpart of applyVerticalAlign for a horizontal guide, with newY for a whole move and
// guideY for a handle.
void WidgetSpecificController::applyHorizontalAlign(double newY, double guideY, HandleDirection handle) {
  if (!handle) {
    if (newY != _yPos)
      updatePosition(_xPos, newY, false);
    return;
  }
  if (!usesBoxHandleSnapping()) {
    auto *line = qobject_cast<LineWidgetController *>(this);
    if (!line || !snapIsCorner(*handle))
      return;
    if (handle->x() == 1 && handle->y() == 1)
      line->updateEndPoint(0, guideY - (_yPos + _height));
    else
      line->updateStartPoint(0, guideY - _yPos);
    return;
  }
  if (snapIsCorner(*handle)) {
    _applyBoxCornerSnapYOnly(*handle, guideY);
    return;
  }
  const QPoint turned = SnappingService::rotateDirQuadrant(*handle, snapWholeRotation(_rotation));
  if (turned.y() != 0 && turned.x() == 0)
    _applyBoxBorderSnap(*handle, true, guideY);
}

// Fixes one coordinate only: the dragged corner keeps its present y while x goes to the guide, and
// the solver then gets a full target point.
void WidgetSpecificController::_applyBoxCornerSnapXOnly(QPoint handle, double x) {
  const CornerList corners = _computeGlobalCornersFor(*this);
  _applyBoxCornerSnapAnyAngle(handle, x, corners[SnappingService::draggedCornerIndex(handle)].y());
}

void WidgetSpecificController::_applyBoxCornerSnapYOnly(QPoint handle, double y) {
  const CornerList corners = _computeGlobalCornersFor(*this);
  _applyBoxCornerSnapAnyAngle(handle, corners[SnappingService::draggedCornerIndex(handle)].x(), y);
}

// Writes position and size straight into the fields rather than through updatePosition, so it has
// to refresh the text controllers and notify the listeners itself.
void WidgetSpecificController::_applyBoxCornerSnapAnyAngle(QPoint handle, double x, double y) {
  const BoxCornerResizeSolution s = SnappingService::solveCornerResize(
      _computeGlobalCornersFor(*this), handle, _height < 0, _width < 0, _rotation, x, y);
  _xPos = s.x;
  _yPos = s.y;
  // The old sign is put back on the solved size, so a flipped box stays flipped: a solved width of
  // 40 on a box with _width -30 is stored as -40.
  _width = s.width * snapSign(_width);
  _height = s.height * snapSign(_height);
  updateTextControllers();
  notifyListeners();
}

// Moves one edge to the guide and leaves the opposite one in place. Unrotated, with _xPos 10,
// _width 30 and the left handle going to 8, the edges become 8 and 40, so the position is 8 and
// the width 32.
void WidgetSpecificController::_applyBoxBorderSnap(QPoint handle, bool horizontal, double value) {
  if (!usesBoxHandleSnapping())
    return;
  const int r = snapWholeRotation(_rotation);
  // At other angles no edge is parallel to a canvas axis, so a single coordinate cannot describe
  // where it should go.
  if (r != 0 && r != 90 && r != 180 && r != 270)
    return;
  const QPoint turned = SnappingService::rotateDirQuadrant(handle, r);
  const bool takesLow = horizontal ? turned.y() < 0 : turned.x() < 0;
  // The two edges along the guide's axis, and the fields they are written back to.
  double *position = horizontal ? &_yPos : &_xPos;
  // After a quarter turn the width runs along y and the height along x, so the size to change
  // depends on both the guide and the angle.
  const bool alongWidth = horizontal ? (r == 90 || r == 270) : (r == 0 || r == 180);
  double *size = alongWidth ? &_width : &_height;
  // The stored position is the turned top-left corner, which is not always the lower edge. At 90
  // degrees the box extends to the left of it: _xPos 100 with _height 20 gives edges at 80 and
  // 100, and the position is the high one.
  const bool positionIsLow = horizontal ? (r == 0 || r == 90) : (r == 0 || r == 270);
  double low = positionIsLow ? *position : *position - *size;
  double high = positionIsLow ? *position + *size : *position;
  (takesLow ? low : high) = value;
  *position = positionIsLow ? low : high;
  *size = high - low;
  updateTextControllers();
  notifyListeners();
}
