/*
 * Shows a table on the canvas and turns pointer drags into moves, resizes and shifts of its inner
 * lines. Geometry is worked out in the table's own unturned frame and then mapped to the canvas
 * with the flip signs, rotation and position read from the controller, which holds the table's
 * values. The view itself keeps the handles, the state of a running drag and a recorded picture of
 * the lines. Resize and grid-line drags save their starting values first, and each update works
 * from those and the summed movement, so clamping in one step does not build up over the next.
 */
#include "label_editor/canvas/elements/sheet_widget_view.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/canvas/elements/unfill_box_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sheet_widget_view {

// A grid-line handle: a hit area with a cursor; the line under it is the table's own.
class GridLineHandle : public HandleItem {
 public:
  explicit GridLineHandle(QGraphicsItem *parent) : HandleItem(Shape::bar, parent) {}
  void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
};

// Zero counts as positive, so the factor is never 0 and cannot flatten the transform.
double flipSign(double v) {
  return v < 0 ? -1.0 : 1.0;
}

}  // namespace sheet_widget_view

double SheetLinesHitTest::tolerance() const {
  return std::max(grid.lineWidth / 2, 3.0);
}

bool SheetLinesHitTest::hitTest(QPointF p) const {
  const double w = size.width();
  const double h = size.height();
  // The right and bottom edges themselves are outside. Written as a negated range check, it also
  // rejects a coordinate that is not a number.
  if (!(p.x() >= 0 && p.x() < w && p.y() >= 0 && p.y() < h))
    return false;
  return hitWholeArea || _isOnAnyLine(p);
}

bool SheetLinesHitTest::_isOnAnyLine(QPointF p) const {
  const double tol = tolerance();
  const double x = p.x();
  const double y = p.y();
  const double w = size.width();
  const double h = size.height();
  // The outer border is tested first, since it needs no valid grid. Each side reaches past its
  // ends by the tolerance, which closes the corners.
  if ((std::abs(x) <= tol || std::abs(x - w) <= tol) && -tol <= y && y <= h + tol)
    return true;
  if ((std::abs(y) <= tol || std::abs(y - h) <= tol) && -tol <= x && x <= w + tol)
    return true;
  // The segments index the boundary positions by row and column. If the counts disagree with the
  // shares, those indices could run past the lists, so only the outer border can be hit.
  if (int(grid.columnFractions.size()) != grid.cols || int(grid.rowFractions.size()) != grid.rows)
    return false;
  const std::vector<double> xs = sheet_widget::_cumulative(grid.columnFractions, w);
  const std::vector<double> ys = sheet_widget::_cumulative(grid.rowFractions, h);
  const sheet_widget::_GridSegments segments =
      sheet_widget::_computeInternalGridSegments(grid.rows, grid.cols, grid.merges);
  // A segment is read as line, from, to. For a vertical one, s[0] picks the x position and s[1]
  // and s[2] the ends of its stretch in y; a stretch hidden by a merge has no segment and so no
  // hit.
  for (const sheet_widget::GridSegment &s : segments.vertical)
    if (std::abs(x - xs[s[0]]) <= tol && ys[s[1]] - tol <= y && y <= ys[s[2]] + tol)
      return true;
  // The roles are swapped here: s[0] picks the y position, s[1] and s[2] the range in x.
  for (const sheet_widget::GridSegment &s : segments.horizontal)
    if (std::abs(y - ys[s[0]]) <= tol && xs[s[1]] - tol <= x && x <= xs[s[2]] + tol)
      return true;
  return false;
}

// Gives the same area as hitTest, as rectangles for canvasShape. A change to the tolerance or to
// the lines tested in _isOnAnyLine has to be made here too, or the shape and the point test drift
// apart.
std::vector<QRectF> SheetLinesHitTest::hitAreas() const {
  const QRectF box(QPointF(0, 0), size);
  if (hitWholeArea)
    return {box};
  const double tol = tolerance();
  const double w = size.width();
  const double h = size.height();
  // Each band is centred on its side, with half of it outside the box for now. With a tolerance of
  // 3 and a box of 100 by 50, the left band spans -3 to 3 in x and -3 to 53 in y; the cut below
  // leaves 0 to 3 by 0 to 50.
  std::vector<QRectF> bands{
      QRectF(-tol, -tol, 2 * tol, h + 2 * tol), QRectF(w - tol, -tol, 2 * tol, h + 2 * tol),
      QRectF(-tol, -tol, w + 2 * tol, 2 * tol), QRectF(-tol, h - tol, w + 2 * tol, 2 * tol)};
  if (int(grid.columnFractions.size()) == grid.cols && int(grid.rowFractions.size()) == grid.rows) {
    const std::vector<double> xs = sheet_widget::_cumulative(grid.columnFractions, w);
    const std::vector<double> ys = sheet_widget::_cumulative(grid.rowFractions, h);
    const sheet_widget::_GridSegments segments =
        sheet_widget::_computeInternalGridSegments(grid.rows, grid.cols, grid.merges);
    for (const sheet_widget::GridSegment &s : segments.vertical)
      bands.emplace_back(QPointF(xs[s[0]] - tol, ys[s[1]] - tol), QPointF(xs[s[0]] + tol, ys[s[2]] + tol));
    for (const sheet_widget::GridSegment &s : segments.horizontal)
      bands.emplace_back(QPointF(xs[s[1]] - tol, ys[s[0]] - tol), QPointF(xs[s[2]] + tol, ys[s[0]] + tol));
  }
  std::vector<QRectF> areas;
  for (const QRectF &band : bands) {
    const QRectF inside = band.intersected(box);
    // A table with no width or height leaves only empty cuts, and so no hit area.
    if (!inside.isEmpty())
      areas.push_back(inside);
  }
  return areas;
}

bool sheetGridNeedsRepaint(const sheet_widget::SheetGridPicture &old,
                           const sheet_widget::SheetGridPicture &now) {
  if (old.rows != now.rows || old.cols != now.cols)
    return true;
  if (std::isnan(old.lineWidth) || std::isnan(now.lineWidth) || old.lineWidth != now.lineWidth)
    return true;
  // Shares are compared exactly, so even a tiny shift of a boundary asks for a new picture. The
  // table's size is not part of the grid; paintElement compares that itself.
  if (old.columnFractions != now.columnFractions || old.rowFractions != now.rowFractions)
    return true;
  return old.merges != now.merges;
}

SheetWidget::SheetWidget(SheetWidgetController *sheet, bool inPreview)
    : ElementItem(sheet, inPreview), _sheet(sheet) {}

void SheetWidget::registerKind() {
  // An element of this kind that is not a sheet controller still gets a plain item. The
  // static_cast gives both returns the same type, which the lambda's deduced return type requires.
  ElementViewFactory::registerBuilder(
      LabelWidgetType::sheet, [](WidgetSpecificController *element, bool inPreview) {
        if (auto *sheet = qobject_cast<SheetWidgetController *>(element))
          return static_cast<ElementItem *>(new SheetWidget(sheet, inPreview));
        return new ElementItem(element, inPreview);
      });
}

QPointF SheetWidget::_transformDeltaToLocal(QPointF delta, double degrees) {
  return UnFilledBoxes::_transformDeltaToLocalForCorner(delta, degrees);
}

SheetWidget::SheetBox SheetWidget::resizedBox(const SheetBox &start, QPoint direction, bool corner,
                                              QPointF localMovement, double rotationDegrees) {
  // For a border one component is 0, which keeps the movement along that axis out of the size. A
  // corner always takes 1 or -1 on both axes.
  const double ux = corner ? (direction.x() > 0 ? 1 : -1) : direction.x();
  const double uy = corner ? (direction.y() > 0 ? 1 : -1) : direction.y();
  SheetBox box;
  // The size is clamped before the shift is derived from it, so the origin follows the size really
  // reached. Dragging the left border of a table 100 wide by 95 to the right gives 5, raised to
  // 10; the shift is then 90, not 95, and the right edge stays at 100.
  box.width = std::max(start.width + ux * localMovement.x(), kMinDragSide);
  box.height = std::max(start.height + uy * localMovement.y(), kMinDragSide);
  const double shiftX = direction.x() < 0 ? -(box.width - start.width) : 0;
  const double shiftY = direction.y() < 0 ? -(box.height - start.height) : 0;
  // The shift lies along the table's axes and has to be turned onto the canvas's. At 90 degrees a
  // shift of 90 in x moves the origin by 90 in y.
  const double a = rotationDegrees * M_PI / 180;
  box.xPos = start.xPos + shiftX * std::cos(a) - shiftY * std::sin(a);
  box.yPos = start.yPos + shiftX * std::sin(a) + shiftY * std::cos(a);
  return box;
}

QPointF SheetWidget::canvasCorner(int i) const {
  const double w = _sheet->displayWidth();
  const double h = _sheet->displayHeight();
  const std::array<QPointF, 4> local{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  // The corner is picked in the unflipped frame and then flipped and turned about the top-left,
  // with the rotation in radians; the origin is added last. An index outside 0 to 3 is clamped,
  // not refused.
  return QPointF(_sheet->xPos(), _sheet->yPos()) +
         UnFilledBoxes::_applyScaleRotateTopLeft(
             local[size_t(std::clamp(i, 0, 3))], sheet_widget_view::flipSign(_sheet->width()),
             sheet_widget_view::flipSign(_sheet->height()), _sheet->rotation() * M_PI / 180);
}

QPointF SheetWidget::_calculateCornerPosition(int i) const {
  // layoutHandles adds the (4, 4) again, because place is given the handle's centre. Change one
  // only together with the other.
  return canvasCorner(i) - QPointF(4, 4);
}

// An invisible table or an unknown side name gives a default HandleInfo: no length, no thickness,
// at the canvas origin.
SheetWidget::HandleInfo SheetWidget::_calculateBorderInfo(const QString &side) const {
  if (!_sheet->isVisible())
    return {};
  const auto at = std::find(kBorderSides.begin(), kBorderSides.end(), side);
  if (at == kBorderSides.end())
    return {};
  // From and to of each side: left C0-C3, right C1-C2, top C0-C1, bottom C3-C2.
  static constexpr std::array<std::array<int, 2>, 4> ends{{{0, 3}, {1, 2}, {0, 1}, {3, 2}}};
  const size_t s = size_t(at - kBorderSides.begin());
  const QPointF from = canvasCorner(ends[s][0]);
  const QPointF to = canvasCorner(ends[s][1]);
  const QPointF v = to - from;
  const double length = std::hypot(v.x(), v.y());
  // Divided by the zoom so that the width on screen stays the same: at zoom 2 it is 4 canvas
  // units, which show as 8 pixels.
  const double thickness = kHandlePixels / zoom();
  // The first two entries of kBorderSides are left and right. Reordering that array means changing
  // this test and the table of ends as well.
  const bool upright = s < 2;
  HandleInfo info;
  info.position = (from + to) / 2;
  info.size = upright ? QSizeF(thickness, length) : QSizeF(length, thickness);
  // An upright bar carries its length in its height, so the table's rotation alone turns it into
  // place. A lying bar carries it in its width and takes the direction from one corner to the
  // other. Both are in radians.
  info.angle = upright ? _sheet->rotation() * M_PI / 180 : std::atan2(v.y(), v.x());
  return info;
}

SheetWidget::HandleInfo SheetWidget::_calculateGridLineInfo(bool isVertical, int index) const {
  if (!_sheet->isVisible())
    return {};
  const std::vector<double> &f = isVertical ? _sheet->columnFractions() : _sheet->rowFractions();
  // The boundary lies after the track at index, so that track's share is included. Shares of 0.2,
  // 0.3 and 0.5 with index 1 give 0.5, which is x = 100 in a table 200 wide.
  double sum = 0;
  for (int k = 0; k <= index && k < int(f.size()); ++k)
    sum += f[size_t(k)];
  const double w = _sheet->displayWidth();
  const double h = _sheet->displayHeight();
  const double sx = sheet_widget_view::flipSign(_sheet->width());
  const double sy = sheet_widget_view::flipSign(_sheet->height());
  const double a = _sheet->rotation() * M_PI / 180;
  const QPointF origin(_sheet->xPos(), _sheet->yPos());
  // The same steps as in canvasCorner, so the handles stay on the lines when the table is flipped
  // or turned.
  const auto place = [&](QPointF q) {
    return origin + UnFilledBoxes::_applyScaleRotateTopLeft(q, sx, sy, a);
  };
  const QPointF from = isVertical ? place(QPointF(sum * w, 0)) : place(QPointF(0, sum * h));
  const QPointF to = isVertical ? place(QPointF(sum * w, h)) : place(QPointF(w, sum * h));
  const QPointF v = to - from;
  const double length = std::hypot(v.x(), v.y());
  const double thickness = kHandlePixels / zoom();
  HandleInfo info;
  info.position = (from + to) / 2;
  info.size = isVertical ? QSizeF(thickness, length) : QSizeF(length, thickness);
  info.angle = isVertical ? a : std::atan2(v.y(), v.x());
  return info;
}

SheetLinesHitTest SheetWidget::linesHitTest() const {
  // Point test and shape both start from this one description, made afresh from the live grid,
  // size and highlight on each call.
  return {_sheet->gridPicture(), QSizeF(_sheet->displayWidth(), _sheet->displayHeight()), isHighlighted()};
}

bool SheetWidget::hitTestLocal(QPointF local) const {
  return linesHitTest().hitTest(local);
}

QPointF SheetWidget::toLocal(QPointF scenePos) const {
  // contentTransform leads from the table's frame to the canvas, so points from the scene need its
  // inverse, while canvasShape maps its areas forward.
  return contentTransform().inverted().map(scenePos);
}

bool SheetWidget::canvasContains(const QPointF &point) const {
  return hitTestLocal(toLocal(point));
}

QPainterPath SheetWidget::canvasShape() const {
  QPainterPath local;
  // The bands overlap where lines cross. The default odd-even rule would leave holes at those
  // crossings.
  local.setFillRule(Qt::WindingFill);
  for (const QRectF &area : linesHitTest().hitAreas())
    local.addRect(area);
  return contentTransform().map(local);
}

bool SheetWidget::acceptsPressAt(QPointF scenePos) const {
  return canvasContains(scenePos);
}

void SheetWidget::paintElement(QPainter *painter) {
  const sheet_widget::SheetGridPicture grid = _sheet->gridPicture();
  const QSizeF size(_sheet->displayWidth(), _sheet->displayHeight());
  // The picture is recorded in the table's own frame, so moving or turning the table just replays
  // it; only another size or grid records it again. The test for an empty _pictureGrid must come
  // first, as the last one dereferences it.
  if (!_pictureGrid || size != _pictureSize || sheetGridNeedsRepaint(*_pictureGrid, grid)) {
    _linePicture = QPicture();
    QPainter recorder(&_linePicture);
    sheet_widget::paintSheetGrid(recorder, size, grid);
    // Ends the recording before the picture is played back below.
    recorder.end();
    _pictureGrid = grid;
    _pictureSize = size;
    ++_linePictureRecords;
  }
  painter->save();
  // The true combines this with the painter's present transform; replacing that would lose the
  // view's zoom and scroll.
  painter->setTransform(contentTransform(), true);
  painter->drawPicture(0, 0, _linePicture);
  painter->restore();
}

HandleItem *SheetWidget::cornerHandle(int i) const {
  // Null until createHandles has run, since the array starts out zeroed.
  return _corners[size_t(std::clamp(i, 0, 3))];
}

HandleItem *SheetWidget::borderHandle(int i) const {
  return _borders[size_t(std::clamp(i, 0, 3))];
}

HandleItem *SheetWidget::gridLineHandle(bool isVertical, int index) const {
  // A table with n tracks has n - 1 inner boundaries. Before the handles are made both counts are
  // 0, so every index gives null.
  const int count = isVertical ? _gridLineCols - 1 : _gridLineRows - 1;
  if (index < 0 || index >= count)
    return nullptr;
  // With 3 columns, slots 0 and 1 are the column boundaries and row boundary 0 is in slot 2.
  return _gridLines[size_t(isVertical ? index : _gridLineCols - 1 + index)];
}

std::vector<QPointF> SheetWidget::snapMarks() const {
  // The snapping slot of each corner: [top/bottom][left/right].
  static constexpr std::array<std::array<int, 2>, 4> markSlots{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
  std::vector<QPointF> marks;
  for (size_t i = 0; i < 4; ++i)
    if (_sheet->snappingPoints[size_t(markSlots[i][0])][size_t(markSlots[i][1])])
      marks.push_back(canvasCorner(int(i)));
  return marks;
}

// The callbacks capture direction and corner by value, because they run long after this call has
// returned.
HandleItem *SheetWidget::makeResizeHandle(bool corner, QPoint direction) {
  auto *handle = new HandleItem(corner ? HandleItem::Shape::square : HandleItem::Shape::bar, this);
  // Corners above borders above grid lines.
  handle->setZValue(corner ? 2 : 1);
  handle->onPanStart = [this] { resizePanStart(); };
  handle->onPanUpdate = [this, direction, corner](QPointF delta) {
    resizePanUpdate(direction, corner, delta);
  };
  handle->onPanEnd = [this] { resizePanEnd(); };
  // A tap on a handle is a tap on the table.
  handle->onTap = [this] { onTap({}); };
  _handles.append(handle);
  return handle;
}

void SheetWidget::createHandles() {
  for (size_t i = 0; i < 4; ++i)
    _borders[i] = makeResizeHandle(false, kBorderDirections[i]);
  for (size_t i = 0; i < 4; ++i) {
    _corners[i] = makeResizeHandle(true, kCornerDirections[i]);
    _corners[i]->setCursor(Qt::CrossCursor);
  }
  rebuildGridLineHandles();
}

void SheetWidget::rebuildGridLineHandles() {
  // Each handle leaves the shared _handles list before it is deleted; otherwise that list would
  // keep a dangling pointer.
  for (HandleItem *handle : _gridLines) {
    _handles.removeAll(handle);
    delete handle;
  }
  _gridLines.clear();
  // These are the counts the handles were built for. gridLineHandle finds its slot by them, and
  // layoutHandles compares them with the table's to notice a change.
  _gridLineCols = _sheet->cols();
  _gridLineRows = _sheet->rows();
  const auto add = [this](bool isVertical, int index) {
    auto *handle = new sheet_widget_view::GridLineHandle(this);
    handle->setZValue(0);
    handle->onPanStart = [this, isVertical, index] { gridLinePanStart(isVertical, index); };
    handle->onPanUpdate = [this, isVertical, index](QPointF delta) {
      gridLinePanUpdate(isVertical, index, delta);
    };
    handle->onPanEnd = [this] { gridLinePanEnd(); };
    handle->onTap = [this] { onTap({}); };
    // A rebuild can happen while the table is already highlighted, so the new handles take over
    // the present active state, opacity and visibility at once.
    handle->setActive(isHighlighted());
    handle->setFade(handleOpacity());
    handle->setVisible(handleOpacity() > 0 || isHighlighted());
    _gridLines.push_back(handle);
    _handles.append(handle);
  };
  // Three columns give handles 0 and 1; a single column gives none.
  for (int c = 0; c + 1 < _gridLineCols; ++c)
    add(true, c);
  for (int r = 0; r + 1 < _gridLineRows; ++r)
    add(false, r);
}

void SheetWidget::layoutHandles() {
  // A count changed: the boundaries are new (not while one of them is dragged).
  if (!_gridDragging && (_sheet->cols() != _gridLineCols || _sheet->rows() != _gridLineRows))
    rebuildGridLineHandles();
  const double scale = 1 / zoom();
  const int canvasRotation = editor() ? editor()->canvasRotation() : 0;
  // The cursor is drawn on the screen and not in the scene, so the canvas's own rotation has to be
  // added to the table's.
  const double cursorAngle = _sheet->rotation() + canvasRotation;
  const bool highlighted = isHighlighted();
  for (size_t i = 0; i < 4; ++i) {
    const QString side = QString::fromLatin1(kBorderSides[i]);
    const HandleInfo info = _calculateBorderInfo(side);
    // HandleInfo holds radians, place takes degrees. The thickness is already divided by the zoom,
    // hence the factor 1; the corners below pass a fixed 8 by 8 with the factor 1 / zoom instead.
    _borders[i]->place(info.position, info.size, info.angle * 180 / M_PI, 1);
    _borders[i]->setLineWidth(scale);
    _borders[i]->setCursorShape(highlighted ? UnFilledBoxes::_cursorForBorder(side, cursorAngle)
                                            : Qt::ArrowCursor);
  }
  for (size_t i = 0; i < 4; ++i)
    _corners[i]->place(_calculateCornerPosition(int(i)) + QPointF(4, 4), QSizeF(8, 8), 0, scale);
  for (size_t k = 0; k < _gridLines.size(); ++k) {
    // Turns a slot back into a boundary, the reverse of gridLineHandle: with 3 columns, slot 2 is
    // row boundary 0.
    const bool isVertical = int(k) < _gridLineCols - 1;
    const int index = isVertical ? int(k) : int(k) - (_gridLineCols - 1);
    const HandleInfo info = _calculateGridLineInfo(isVertical, index);
    _gridLines[k]->place(info.position, info.size, info.angle * 180 / M_PI, 1);
    // A column boundary moves like a left border and a row boundary like a top one, so they borrow
    // those cursors.
    _gridLines[k]->setCursorShape(
        highlighted
            ? UnFilledBoxes::_cursorForBorder(QString::fromLatin1(isVertical ? "left" : "top"), cursorAngle)
            : Qt::ArrowCursor);
  }
}

void SheetWidget::onPanStart(QPointF scenePos) {
  // The snap carries live on from the drag before.
  const double carryX = _pendingSnapX;
  const double carryY = _pendingSnapY;
  ElementItem::onPanStart(scenePos);
  _pendingSnapX = carryX;
  _pendingSnapY = carryY;
}

void SheetWidget::onPanUpdate(QPointF delta) {
  LabelEditorController *owner = editor();
  if (!owner || _sheet->isLocked() || !_sheet->isVisible() || owner->cursorChange())
    return;
  bodyDragUpdate(delta, false);
}

void SheetWidget::resizePanStart() {
  LabelEditorController *owner = editor();
  // Cleared before the checks, so that after a refused start the updates of the same drag do
  // nothing.
  _resizing = false;
  if (!owner || owner->cursorChange() || _sheet->isLocked())
    return;
  // Taken before the first change, while the controller still holds the values from before the
  // drag.
  _sheet->storeCurrentValues();
  _resizing = true;
  _resizeStart = {_sheet->width(), _sheet->height(), _sheet->xPos(), _sheet->yPos()};
  _resizeMovement = {};
}

void SheetWidget::resizePanUpdate(QPoint direction, bool corner, QPointF sceneDelta) {
  LabelEditorController *owner = editor();
  if (!_resizing || !owner || owner->cursorChange() || _sheet->isLocked())
    return;
  // The scene is in canvas units along the canvas's axes: the sum of the moves is the
  // whole pointer movement since the start, already turned back and unzoomed.
  _resizeMovement += sceneDelta;
  const QPointF local = _transformDeltaToLocal(_resizeMovement, _sheet->rotation());
  const SheetBox box = resizedBox(_resizeStart, direction, corner, local, _sheet->rotation());
  // Origin and size are all set before the one notifyListeners call, so no listener is told of a
  // half-changed box.
  _sheet->setXPos(box.xPos);
  _sheet->setYPos(box.yPos);
  _sheet->setWidthValue(box.width);
  _sheet->setHeightValue(box.height);
  _sheet->updateTextControllers();
  _sheet->notifyListeners();
  owner->updateSnappingLines(direction);
}

void SheetWidget::resizePanEnd() {
  LabelEditorController *owner = editor();
  _resizing = false;
  if (!owner || owner->cursorChange())
    return;
  owner->clearSnappingLines();
  owner->clearSnappingPoints();
}

void SheetWidget::gridLinePanStart(bool isVertical, int index) {
  LabelEditorController *owner = editor();
  _gridDragging = false;
  if (!owner || owner->cursorChange())
    return;
  const std::vector<double> &f = isVertical ? _sheet->columnFractions() : _sheet->rowFractions();
  // A boundary needs a track on both sides: with two shares index 0 is valid and index 1 is not.
  if (index < 0 || size_t(index) + 1 >= f.size())
    return;
  _sheet->storeCurrentValues();
  // The stored size may be negative on a flipped table; the lengths here must not be. With a width
  // of 200, shares 0.2, 0.3 and 0.5 and index 0, the leading track is 40 and the pair 100. The
  // pair is the length the two tracks divide between them.
  const double extent = std::abs(isVertical ? _sheet->width() : _sheet->height());
  _gridLeading = extent * f[size_t(index)];
  _gridPair = _gridLeading + extent * f[size_t(index) + 1];
  _gridMovement = {};
  // Set last, once the start values are complete. While it is true, layoutHandles does not
  // rebuild, which would delete the handle being dragged.
  _gridDragging = true;
}

void SheetWidget::gridLinePanUpdate(bool isVertical, int index, QPointF sceneDelta) {
  LabelEditorController *owner = editor();
  if (!_gridDragging || !owner || owner->cursorChange())
    return;
  _gridMovement += sceneDelta;
  const QPointF local = _transformDeltaToLocal(_gridMovement, _sheet->rotation());
  // On a flipped table the leading track lies on the other side of the boundary, so the movement
  // changes sign: 10 along the axis becomes -10.
  if (isVertical)
    _sheet->setColumnBoundaryAbsolute(index, _gridLeading, _gridPair,
                                      local.x() * sheet_widget_view::flipSign(_sheet->width()));
  else
    _sheet->setRowBoundaryAbsolute(index, _gridLeading, _gridPair,
                                   local.y() * sheet_widget_view::flipSign(_sheet->height()));
}

void SheetWidget::gridLinePanEnd() {
  // From here on layoutHandles may rebuild the handles again if the counts have changed.
  _gridDragging = false;
}
