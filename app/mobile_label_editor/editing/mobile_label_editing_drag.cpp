/*
 * Moves shapes and the legacy text layer across the label by dragging, stepping or setting a
 * position, all in label millimetres. The shape moves here share one order: note which shapes lie
 * on a moving table, limit the target so that part of the shape stays visible, write the new
 * centres, then let _afterShapesMoved bring followers and cell texts along. The noting has to come
 * first, because it stores the old table centre. Drags of a single shape also snap, and keep the
 * applied snap in _snapOffsetDx and _snapOffsetDy from one update to the next.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/gestures/mobile_precision_snap_policy.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/shape/mobile_shape_visibility_constraint.h"

#include <QPointer>
#include <QSet>

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
// Moves below this are no change worth an undo step.
constexpr double kMoveEpsilonMm = 0.0005;
// Table carries smaller than this move nothing.
constexpr double kCarryEpsilonMm = 1e-9;

// The test is a negated "less than", so a value that is no number counts as different; a plain
// ">=" would report it as unchanged.
bool differsNoticeably(double a, double b) {
  return !(std::abs(a - b) < kMoveEpsilonMm);
}

// The box a shape turns about: a line's cross extent is its thickness.
QSizeF unrotatedSize(const MobileShape &shape) {
  // Zero, negative and NaN sizes all fail the "> 0" test and take the fallback, so callers get a
  // box with a real extent.
  const double w = shape.width > 0 ? shape.width : 1.0;
  if (shape.type == MobileShapeType::line) {
    return {w, shape.thickness > 0 ? shape.thickness : 0.5};
  }
  return {w, shape.height > 0 ? shape.height : 1.0};
}

// The upright box around the turned shape, from the projections of both sides. A shape of 40 by 20
// at 90 degrees has c = 0 and s = 1, which gives 20 by 40; at 45 degrees both sides become about
// 42.4.
QRectF axisAlignedBounds(const MobileShape &shape) {
  const QSizeF size = unrotatedSize(shape);
  const double r = shape.rotation * std::numbers::pi / 180;
  const double c = std::abs(std::cos(r));
  const double s = std::abs(std::sin(r));
  const double w = size.width() * c + size.height() * s;
  const double h = size.width() * s + size.height() * c;
  // A shape's x and y are its centre, so half the extent is taken off to reach the corner.
  return {shape.x - w / 2, shape.y - h / 2, w, h};
}

QString trimmedPersistentId(const MobileShape &shape) {
  return shape.sourceZnteUuid ? shape.sourceZnteUuid->trimmed() : QString();
}

// Rounding to whole degrees comes first, so 180.4 counts as upright while 89.6 counts as sideways.
// Any other angle off the 180 degree steps, 45 for instance, is sideways too.
bool shownSideways(double rotation) {
  return std::isfinite(rotation) && std::fmod(std::round(rotation), 180.0) != 0.0;
}

// The label's y axis grows downwards, which is why "up" is the negative step. An unknown word
// gives a zero offset, so the caller goes on with the present position.
QPointF directionOffset(const QString &direction, double step) {
  if (direction == QLatin1String("up")) {
    return {0, -step};
  }
  if (direction == QLatin1String("down")) {
    return {0, step};
  }
  if (direction == QLatin1String("left")) {
    return {-step, 0};
  }
  if (direction == QLatin1String("right")) {
    return {step, 0};
  }
  return {0, 0};
}
}  // namespace

// The snapping flag keeps its value while the grid is hidden but has no effect until the grid is
// shown again.
bool MobileLabelEditing::isGridSnappingActive() const {
  return _gridVisible && _gridSnapping;
}

// A usable scale from the caller wins over the stored one. The result is finite and above zero in
// each case, because _minimumVisibleShapeMm divides by it.
double MobileLabelEditing::_shapeVisibilityScale(std::optional<double> totalScale) const {
  if (totalScale && std::isfinite(*totalScale) && *totalScale > 0) {
    return *totalScale;
  }
  const double current = _canvasBaseScale * _canvasViewScale;
  return std::isfinite(current) && current > 0 ? current : 1.0;
}

// Turns a limit in screen pixels into millimetres, so the strip that has to stay visible looks
// equally wide at each zoom. Doubling the scale halves the limit in millimetres.
double MobileLabelEditing::_minimumVisibleShapeMm(std::optional<double> totalScale) const {
  return kMinimumVisiblePx / _shapeVisibilityScale(totalScale);
}

// Passes the unturned size and the angle separately. Handing over the box from axisAlignedBounds
// together with the angle would count the rotation twice.
QPointF MobileLabelEditing::_constrainShapeCenter(const MobileShape &shape, QPointF center,
                                                  std::optional<double> totalScale) const {
  return MobileShapeVisibilityConstraint::constrainCenter(
      QSizeF(_editor.document().labelFormat().labelWidth, _editor.document().labelFormat().labelHeight),
      center, unrotatedSize(shape), _minimumVisibleShapeMm(totalScale), shape.rotation);
}

QRectF MobileLabelEditing::shapeAabbMm(const MobileShape &shape) {
  return axisAlignedBounds(shape);
}

// Resizing code calls this after writing the new width and height, because the permitted centre
// depends on the size. No scale is passed, so the current canvas scale sets the limit.
void MobileLabelEditing::constrainShapeInPlace(MobileShape &shape) {
  const QPointF c = _constrainShapeCenter(shape, QPointF(shape.x, shape.y));
  shape.x = c.x();
  shape.y = c.y();
}

// Limits one common delta instead of each shape by itself, so the distances inside the group stay
// as they are. The boxes come from the present positions, so this has to run before any member is
// moved.
QPointF MobileLabelEditing::_constrainShapeGroupDelta(const std::vector<int> &indexes, QPointF delta,
                                                      std::optional<double> totalScale) const {
  std::vector<QRectF> bounds;
  bounds.reserve(indexes.size());
  for (int i : indexes) {
    // Locked shapes stay where they are during a group move, so their boxes must not hold back the
    // others. Indexes out of range and empty slots are passed over.
    if (i >= 0 && i < int(_editor.document().shapes().size()) &&
        _editor.document().shapes()[std::size_t(i)] && !_editor.document().shapes()[std::size_t(i)]->locked) {
      bounds.push_back(axisAlignedBounds(*_editor.document().shapes()[std::size_t(i)]));
    }
  }
  return MobileShapeVisibilityConstraint::constrainGroupDelta(
      QSizeF(_editor.document().labelFormat().labelWidth, _editor.document().labelFormat().labelHeight),
      bounds, delta, _minimumVisibleShapeMm(totalScale));
}

// Finds the shapes that ride on a table, judged by their centre alone: a shape that overlaps the
// table but has its centre outside stays behind. An index that is no table gives an empty list.
// Shapes in skip are left out because they move in their own right and would otherwise be shifted
// twice.
std::vector<int> MobileLabelEditing::_shapeIndexesInsideSheet(int index, const MobileIndexSet *skip) const {
  std::vector<int> inside;
  if (index < 0 || index >= int(_editor.document().shapes().size()) ||
      !_editor.document().shapes()[std::size_t(index)] ||
      _editor.document().shapes()[std::size_t(index)]->type != MobileShapeType::sheet) {
    return inside;
  }
  const MobileShape &table = *_editor.document().shapes()[std::size_t(index)];
  const double w = table.width > 0 ? table.width : 1.0;
  const double h = table.height > 0 ? table.height : 1.0;
  const double r = table.rotation * std::numbers::pi / 180;
  const double c = std::cos(r);
  const double s = std::sin(r);
  for (int i = 0; i < int(_editor.document().shapes().size()); ++i) {
    const MobileShape *shape = _editor.document().shapes()[std::size_t(i)].get();
    // Other tables and locked shapes do not ride along. Shapes bound to a table are left out as
    // well, since _afterShapesMoved calls syncBoundCellTexts for a moved table.
    if (i == index || !shape || (skip && skip->count(i) != 0) || shape->type == MobileShapeType::sheet ||
        shape->locked || (shape->boundTableId && !shape->boundTableId->trimmed().isEmpty())) {
      continue;
    }
    const double dx = shape->x - table.x;
    const double dy = shape->y - table.y;
    // Turns the offset back by the table's angle, so the test can use the table's own width and
    // height. For a 40 by 20 table at 90 degrees, a centre 15 mm below the table's gives across =
    // 15 and down = 0, which is inside the limits of 20 and 10. A centre exactly on the edge
    // counts as inside.
    const double across = dx * c + dy * s;
    const double down = -dx * s + dy * c;
    if (std::abs(across) <= w / 2 && std::abs(down) <= h / 2) {
      inside.push_back(i);
    }
  }
  return inside;
}

// Records each moving table with its centre and riders. Call it before any position changes, or
// the shift worked out later in _applySheetCarries would be zero.
std::vector<MobileLabelEditing::_SheetCarry> MobileLabelEditing::_captureSheetCarries(
    const std::vector<int> &indexes) const {
  std::vector<_SheetCarry> carries;
  // The whole moving set serves as the skip list, so a shape that was selected along with its
  // table is not carried on top of its own move.
  const MobileIndexSet moving(indexes.begin(), indexes.end());
  MobileIndexSet seen;
  for (int i : indexes) {
    // The insert into seen drops a repeated index; a second record for the same table would shift
    // its riders twice.
    if (i < 0 || i >= int(_editor.document().shapes().size()) ||
        !_editor.document().shapes()[std::size_t(i)] || !seen.insert(i).second ||
        _editor.document().shapes()[std::size_t(i)]->type != MobileShapeType::sheet) {
      continue;
    }
    const MobileShape &table = *_editor.document().shapes()[std::size_t(i)];
    carries.push_back({i, QPointF(table.x, table.y), _shapeIndexesInsideSheet(i, &moving)});
  }
  return carries;
}

// Takes the shift from where the table really ended up, so limits and snapping are included: if 10
// mm were asked for and only 6 allowed, the riders move by 6. Riders are not limited individually,
// which keeps their places on the table.
void MobileLabelEditing::_applySheetCarries(const std::vector<_SheetCarry> &carries) {
  for (const _SheetCarry &carry : carries) {
    if (carry.sheetIndex < 0 || carry.sheetIndex >= int(_editor.document().shapes().size()) ||
        !_editor.document().shapes()[std::size_t(carry.sheetIndex)]) {
      continue;
    }
    const MobileShape &table = *_editor.document().shapes()[std::size_t(carry.sheetIndex)];
    const QPointF d = QPointF(table.x, table.y) - carry.centerBefore;
    // A table that did not move, such as a locked one in a group drag, leaves its riders alone.
    if (std::abs(d.x()) < kCarryEpsilonMm && std::abs(d.y()) < kCarryEpsilonMm) {
      continue;
    }
    for (int follower : carry.followerIndexes) {
      if (follower >= 0 && follower < int(_editor.document().shapes().size()) &&
          _editor.document().shapes()[std::size_t(follower)]) {
        _editor.document().shapes()[std::size_t(follower)]->x += d.x();
        _editor.document().shapes()[std::size_t(follower)]->y += d.y();
      }
    }
  }
}

void MobileLabelEditing::_afterShapeMoved(int index, const std::vector<_SheetCarry> &carries) {
  _afterShapesMoved({index}, carries);
}

// Finishes a move once the new centres are written. Riders are shifted first, then the texts bound
// to moved tables are brought in line, and texts that moved without their table are released.
void MobileLabelEditing::_afterShapesMoved(const std::vector<int> &indexes,
                                           const std::vector<_SheetCarry> &carries) {
  _applySheetCarries(carries);
  std::vector<MobileShapePtr> moved;
  // The moved tables are gathered in a pass of their own, because a cell text may come before its
  // table in indexes and would be released too early in a single pass.
  QSet<QString> movedTables;
  for (int i : indexes) {
    if (i >= 0 && i < int(_editor.document().shapes().size()) &&
        _editor.document().shapes()[std::size_t(i)]) {
      moved.push_back(_editor.document().shapes()[std::size_t(i)]);
      if (moved.back()->type == MobileShapeType::sheet) {
        const QString id = trimmedPersistentId(*moved.back());
        // A table without a persistent id cannot be matched with its texts, so no empty entry goes
        // into the set; a blank table reference on a moved text then finds no match and is
        // cleared.
        if (!id.isEmpty()) {
          movedTables.insert(id);
        }
      }
    }
  }
  for (const MobileShapePtr &shape : moved) {
    if (shape->type == MobileShapeType::sheet) {
      syncBoundCellTexts(*shape);
    } else if (shape->type == MobileShapeType::text && shape->boundTableId &&
               !movedTables.contains(shape->boundTableId->trimmed())) {
      // A cell text moved without its table leaves it.
      shape->boundTableId.reset();
    }
  }
}

// Applies one drag step, where dx and dy are the distance since the previous update. A persistent
// group moves as a block, a single shape moves with snapping, and a multiple selection goes to
// dragMultipleShapes. If the grabbed shape is locked, nothing moves, not even the rest of the
// selection.
void MobileLabelEditing::applyDragWithSnapping(int index, double dx, double dy, double totalScale) {
  if (index < 0 || index >= int(_editor.document().shapes().size()) ||
      !_editor.document().shapes()[std::size_t(index)] ||
      _editor.document().shapes()[std::size_t(index)]->locked) {
    return;
  }
  MobileShape &shape = *_editor.document().shapes()[std::size_t(index)];
  // One selected index still counts as single, so the persistent group is looked up only when
  // there is no real multiple selection.
  const bool single = _multiSelectedIndices.size() < 2;
  const std::vector<int> group = single ? persistentGroupIndexesFor(index) : std::vector<int>{};
  const std::vector<int> moving = group.size() >= 2 ? group : std::vector<int>{index};
  const auto carries = _captureSheetCarries(moving);
  if (single && group.size() >= 2) {
    // Groups move without snapping. Clearing also sets the stored snap offset to zero, so it
    // cannot leak into a later drag of a single shape.
    clearSnappingLines();
    const QPointF d = _constrainShapeGroupDelta(group, QPointF(dx, dy), totalScale);
    for (int i : group) {
      if (i >= 0 && i < int(_editor.document().shapes().size()) &&
          _editor.document().shapes()[std::size_t(i)] &&
          !_editor.document().shapes()[std::size_t(i)]->locked) {
        _editor.document().shapes()[std::size_t(i)]->x += d.x();
        _editor.document().shapes()[std::size_t(i)]->y += d.y();
      }
    }
    _afterShapesMoved(group, carries);
  } else if (single) {
    // Each update snaps afresh from the unsnapped position, so a snap lets go.
    const QPointF wanted(shape.x - _snapOffsetDx + dx, shape.y - _snapOffsetDy + dy);
    // Say the shape sits at 20 after a snap of 0.4, so its unsnapped place is 19.6, and dx is 0.3:
    // wanted becomes 19.9. Starting from 20 each time, small steps could be pulled back again and
    // again, and the shape would stick.
    const QPointF p1 = _constrainShapeCenter(shape, wanted, totalScale);
    // The unsnapped place must be written before the next call, as updateSnappingLines measures
    // the box of the stored shape.
    shape.x = p1.x();
    shape.y = p1.y();
    const QPointF correction = updateSnappingLines(index, totalScale);
    // The snap correction can push the shape over the visibility limit, so the result is limited a
    // second time.
    const QPointF p2 = _constrainShapeCenter(shape, p1 + correction, totalScale);
    shape.x = p2.x();
    shape.y = p2.y();
    _afterShapeMoved(index, carries);
    // Stores the shift that was really applied, not the correction asked for. The two differ when
    // the second limit cuts in, and the next update has to take off exactly what was added.
    _snapOffsetDx = p2.x() - p1.x();
    _snapOffsetDy = p2.y() - p1.y();
  } else {
    _snapOffsetDx = 0;
    _snapOffsetDy = 0;
    // With several shapes selected, a grabbed shape outside the selection moves alone and leaves
    // the selection where it is.
    if (_multiSelectedIndices.count(index) != 0) {
      dragMultipleShapes(dx, dy, totalScale);
    } else {
      const QPointF c = _constrainShapeCenter(shape, QPointF(shape.x + dx, shape.y + dy), totalScale);
      shape.x = c.x();
      shape.y = c.y();
      _afterShapeMoved(index, carries);
    }
    clearSnappingLines();
  }
  scheduleDragUiRefresh();
}

// Works out the snap correction for the shape's present place and updates the guides, but does not
// move the shape; the caller adds the returned delta. With several shapes selected, or for an
// index without a shape, the delta is zero.
QPointF MobileLabelEditing::updateSnappingLines(int index, double scale) {
  if (_multiSelectedIndices.size() > 1) {
    clearSnappingLines();
    return {0, 0};
  }
  if (index < 0 || index >= int(_editor.document().shapes().size()) ||
      !_editor.document().shapes()[std::size_t(index)]) {
    return {0, 0};
  }
  const QRectF moving = axisAlignedBounds(*_editor.document().shapes()[std::size_t(index)]);
  std::vector<MobileSnapReference> references;
  if (_snapToObjects) {
    references.reserve(_editor.document().shapes().size());
    for (int i = 0; i < int(_editor.document().shapes().size()); ++i) {
      const MobileShape *other = _editor.document().shapes()[std::size_t(i)].get();
      // Hidden shapes give no reference edges, since a snap to something out of sight would look
      // like a random jump. Locked shapes still count.
      if (i != index && other && other->isVisible) {
        references.push_back({axisAlignedBounds(*other)});
      }
    }
  }
  const MobileSnapResult result = MobilePrecisionSnapPolicy::snap(
      QSizeF(_editor.document().labelFormat().labelWidth, _editor.document().labelFormat().labelHeight),
      moving, references, isGridSnappingActive(), true, _snapToObjects, _gridSpacingMm);
  // Guides are kept in label millimetres; the canvas draws them 1 px wide at its scale.
  Q_UNUSED(scale);
  MobileSnapGuideList guides;
  // A guide runs across the full label, so a vertical one goes from 0 to the label height at the
  // matched x.
  if (result.verticalGuideX) {
    guides.append(QLineF(*result.verticalGuideX, 0, *result.verticalGuideX,
                         _editor.document().labelFormat().labelHeight));
  }
  if (result.horizontalGuideY) {
    guides.append(QLineF(0, *result.horizontalGuideY, _editor.document().labelFormat().labelWidth,
                         *result.horizontalGuideY));
  }
  // The setter is called only when the guides changed, as a drag comes through here on each
  // update.
  if (guides != _snappingLines) {
    setSnappingLines(guides);
  }
  return result.delta;
}

// Also drops the snap offset, even when no guide is showing. An offset of 0.4 left over from an
// earlier drag would be subtracted in the next one and make the shape jump by that much.
void MobileLabelEditing::clearSnappingLines() {
  _snapOffsetDx = 0;
  _snapOffsetDy = 0;
  if (!_snappingLines.isEmpty()) {
    setSnappingLines({});
  }
}

// Moves the selection by one limited delta, so its layout is kept, and leaves locked members in
// place.
void MobileLabelEditing::dragMultipleShapes(double dx, double dy, std::optional<double> totalScale) {
  // Works on a copy of the selection, so the loop and the follow-up calls see the same indexes
  // throughout.
  const std::vector<int> indexes(_multiSelectedIndices.begin(), _multiSelectedIndices.end());
  const QPointF d = _constrainShapeGroupDelta(indexes, QPointF(dx, dy), totalScale);
  const auto carries = _captureSheetCarries(indexes);
  for (int i : indexes) {
    if (i >= 0 && i < int(_editor.document().shapes().size()) &&
        _editor.document().shapes()[std::size_t(i)] && !_editor.document().shapes()[std::size_t(i)]->locked) {
      _editor.document().shapes()[std::size_t(i)]->x += d.x();
      _editor.document().shapes()[std::size_t(i)]->y += d.y();
    }
  }
  _afterShapesMoved(indexes, carries);
  _editor.document().refreshShapes();
}

// Takes the new centre of the selected shape, not its corner. It neither snaps nor saves an undo
// state, so a caller that wants the step undoable has to save one beforehand.
void MobileLabelEditing::updateSelectedShapePosition(double x, double y) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_editor.document().shapes().size()) ||
      !_editor.document().shapes()[std::size_t(index)]) {
    return;
  }
  MobileShape &shape = *_editor.document().shapes()[std::size_t(index)];
  const auto carries = _captureSheetCarries({index});
  const QPointF c = _constrainShapeCenter(shape, QPointF(x, y));
  shape.x = c.x();
  shape.y = c.y();
  _afterShapeMoved(index, carries);
  _editor.document().refreshShapes();
  syncPositionToPanel();
}

// Moves the selected shape one step and shows its new corner in the panel.
void MobileLabelEditing::moveSelectedShape(const QString &direction, double step) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_editor.document().shapes().size()) ||
      !_editor.document().shapes()[std::size_t(index)]) {
    return;
  }
  MobileShape &shape = *_editor.document().shapes()[std::size_t(index)];
  const auto carries = _captureSheetCarries({index});
  const QPointF c =
      _constrainShapeCenter(shape, QPointF(shape.x, shape.y) + directionOffset(direction, step));
  // Compares the limited target, so a shape already held at the edge adds no empty undo step when
  // it is pushed further out. The state is saved before the centre is written, so undo returns to
  // the old place.
  if (differsNoticeably(c.x(), shape.x) || differsNoticeably(c.y(), shape.y)) {
    _editor.document().pushUndoState();
  }
  shape.x = c.x();
  shape.y = c.y();
  _afterShapeMoved(index, carries);
  _editor.document().refreshShapes();
  // The panel shows the corner of the box as seen, so a sideways shape swaps width and height
  // before half of each is taken off.
  const bool sideways = shownSideways(shape.rotation);
  const double shownWidth = sideways ? shape.height : shape.width;
  const double shownHeight = sideways ? shape.width : shape.height;
  setPositionPanelX(shape.x - shownWidth / 2);
  setPositionPanelY(shape.y - shownHeight / 2);
}

// Runs only for the selection value -2, which stands for the legacy text layer. The limited
// position only decides about the undo state; updateTextPosition limits the wanted one again
// before storing it.
void MobileLabelEditing::moveTextWidget(const QString &direction, double step) {
  if (_selectedShapeIndex != -2) {
    return;
  }
  const QPointF wanted =
      QPointF(_editor.document().textLayer().textXMm, _editor.document().textLayer().textYMm) +
      directionOffset(direction, step);
  const QPointF constrained = _constrainLegacyTextTopLeft(wanted);
  if (differsNoticeably(constrained.x(), _editor.document().textLayer().textXMm) ||
      differsNoticeably(constrained.y(), _editor.document().textLayer().textYMm)) {
    _editor.document().pushUndoState();
  }
  updateTextPosition(wanted.x(), wanted.y());
}

// The text layer stores its top left corner while the constraint works on centres. A corner at
// (10, 5) with a 30 by 8 box is checked as the centre (25, 9), and the same half size is taken off
// the answer.
QPointF MobileLabelEditing::_constrainLegacyTextTopLeft(QPointF topLeft) const {
  const double w =
      _editor.document().textLayer().textWidthMm > 0 ? _editor.document().textLayer().textWidthMm : 1.0;
  const double h =
      _editor.document().textLayer().textHeightMm > 0 ? _editor.document().textLayer().textHeightMm : 1.0;
  const QPointF center = MobileShapeVisibilityConstraint::constrainCenter(
      QSizeF(_editor.document().labelFormat().labelWidth, _editor.document().labelFormat().labelHeight),
      topLeft + QPointF(w / 2, h / 2), QSizeF(w, h), _minimumVisibleShapeMm(),
      _editor.document().textLayer().textRotationDeg);
  return center - QPointF(w / 2, h / 2);
}

void MobileLabelEditing::updateTextPosition(double x, double y) {
  const QPointF topLeft = _constrainLegacyTextTopLeft(QPointF(x, y));
  _editor.document().setTextXMm(topLeft.x());
  _editor.document().setTextYMm(topLeft.y());
  setPositionPanelX(topLeft.x());
  setPositionPanelY(topLeft.y());
}

// Bundles the work of many drag updates into one shape refresh and one panel update at the end of
// the frame. Each job has its own pending flag, so it is queued at most once at a time.
void MobileLabelEditing::scheduleDragUiRefresh() {
  if (_editor.isDisposed() || !_editor.frameScheduler()) {
    return;
  }
  QPointer<Controller> self(&_editor);
  if (!_dragShapesRefreshPending) {
    _dragShapesRefreshPending = true;
    _editor.frameScheduler()->endOfFrame([self, part = this] {
      // The callback can run after the controller is gone. This test has to come before part is
      // touched, because part is reached as a bare pointer that does not notice its object's end.
      if (!self) {
        return;
      }
      // The flag is lowered before the refresh, so a drag update set off by the refresh can queue
      // the next one.
      part->_dragShapesRefreshPending = false;
      if (!self->isDisposed()) {
        self->document().refreshShapes();
      }
    });
  }
  if (!_dragPanelSyncPending) {
    _dragPanelSyncPending = true;
    _editor.frameScheduler()->endOfFrame([self, part = this] {
      if (!self) {
        return;
      }
      part->_dragPanelSyncPending = false;
      if (!self->isDisposed()) {
        self->editing().syncPositionToPanel();
      }
    });
  }
  _editor.frameScheduler()->requestFrame();
}
