/*
 * Arranges, layers, hides, locks, duplicates, groups and deletes the shapes of a multi-selection
 * held as a set of indexes into the document's shape list. Operations first reduce that set to
 * indexes that still point at a shape, and those that change the document push an undo state
 * before touching it and refresh the shapes afterwards. Group membership lives on the shapes
 * themselves, as a flag plus a list of persistent ids, so it does not depend on list positions.
 * Operations that reorder, remove or append shapes must also rebuild the selection, because the
 * old indexes no longer fit.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "core/clock.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/shape/mobile_shape_visibility_constraint.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// An absent id and a blank one both come back as an empty string, so callers need a single test
// for "has no id".
QString trimmedId(const MobileShape &shape) {
  return shape.sourceZnteUuid ? shape.sourceZnteUuid->trimmed() : QString();
}
}  // namespace

// Returns the shape's trimmed id, creating and storing one only when it has none. An invalid index
// or an empty slot gives an empty string. Since this may write to the shape, a caller that wants
// the change undoable must push the undo state first, as groupSelectedShapes does.
QString MobileLabelEditing::ensurePersistentShapeId(int index) {
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return {};
  }
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  const QString own = trimmedId(shape);
  if (!own.isEmpty()) {
    return own;
  }
  QSet<QString> taken;
  for (const auto &other : _writableShapes()) {
    if (other) {
      const QString id = trimmedId(*other);
      if (!id.isEmpty()) {
        taken.insert(id);
      }
    }
  }
  // The index keeps ids made in the same microsecond apart; the suffix keeps them
  // apart from ids already taken.
  const QString base = QStringLiteral("mobile-%1-%2").arg(core::clock().nowUs()).arg(index);
  QString candidate = base;
  // If the base is taken, "-1" is tried, then "-2" and so on. The set is finite, so the loop ends.
  for (int k = 1; taken.contains(candidate); ++k) {
    candidate = base + QStringLiteral("-%1").arg(k);
  }
  shape.sourceZnteUuid = candidate;
  return candidate;
}

// Finds the group by one pass over the grouped shapes: a shape belongs if its own id, or an entry
// in its list, is among the keys of the starting shape. Keys are not extended along the way, so
// links through a third shape are not followed. An ungrouped shape, or one without keys, yields
// just its own index; an invalid index yields nothing.
std::vector<int> MobileLabelEditing::persistentGroupIndexesFor(int index) const {
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return {};
  }
  const MobileShape &shape = *_writableShapes()[std::size_t(index)];
  if (shape.isGrouped) {
    // The shape's own id joins its list, so members that name this shape are found even if its own
    // list leaves them out.
    QSet<QString> keys(shape.groupWith.begin(), shape.groupWith.end());
    const QString own = trimmedId(shape);
    if (!own.isEmpty()) {
      keys.insert(own);
    }
    if (!keys.isEmpty()) {
      std::vector<int> members;
      for (std::size_t i = 0; i < _writableShapes().size(); ++i) {
        const auto &other = _writableShapes()[i];
        if (!other || !other->isGrouped) {
          continue;
        }
        bool inGroup = keys.contains(trimmedId(*other));
        for (const QString &entry : other->groupWith) {
          inGroup = inGroup || keys.contains(entry);
        }
        if (inGroup) {
          members.push_back(int(i));
        }
      }
      return members;
    }
  }
  return {index};
}

// The multi-selection. Each shape counts on its own here: a group is kept together only
// because selecting one member selects all of them.

namespace {
constexpr double kArrangeCopyOffsetMm = 5;

// A shape's bounds reduced to one axis, so the same distribution arithmetic serves both
// directions.
struct ArrangeEdges {
  // Left edge when horizontal, top edge otherwise.
  double lead;
  double extent;
};

ArrangeEdges edgesOnAxis(const QRectF &b, bool horizontal) {
  return horizontal ? ArrangeEdges{b.left(), b.width()} : ArrangeEdges{b.top(), b.height()};
}
}  // namespace

// The stored selection may hold indexes that are out of range or point at an empty slot; these are
// dropped here, so callers can dereference every returned index without checking again.
std::vector<int> MobileLabelEditing::validSelectedShapeIndices() const {
  std::vector<int> valid;
  for (int i : _multiSelectedIndices) {
    if (i >= 0 && i < int(_writableShapes().size()) && _writableShapes()[std::size_t(i)]) {
      valid.push_back(i);
    }
  }
  return valid;  // a std::set: ascending already
}

bool MobileLabelEditing::areAllShapesSelected() const {
  return !_writableShapes().empty() && validSelectedShapeCount() == int(_writableShapes().size());
}

void MobileLabelEditing::selectAllShapes() {
  MobileIndexSet all;
  for (int i = 0; i < int(_writableShapes().size()); ++i) {
    all.insert(i);
  }
  // The multi-selection takes over, so the single selection is cleared with -1.
  setMultiSelectedIndices(all);
  setSelectedShapeIndex(-1);
}

// Modes 0, 1 and 2 align left edges, horizontal centres and right edges; 3, 4 and 5 do the same
// for top, middle and bottom. Any other value moves nothing. Locked members stay put but still
// help define the line the others align to.
void MobileLabelEditing::alignMultipleShapes(int mode) {
  const std::vector<int> members = validSelectedShapeIndices();
  if (members.size() < 2) {
    return;
  }
  _editor.document().pushUndoState();
  // Must be taken before any coordinate changes, since _afterShapesMoved is given it together with
  // the moved members.
  const auto carries = _captureSheetCarries(members);
  // The union of every member's bounds, locked members included.
  double left = INFINITY;
  double top = INFINITY;
  double right = -INFINITY;
  double bottom = -INFINITY;
  for (int i : members) {
    const QRectF b = shapeAabbMm(*_writableShapes()[std::size_t(i)]);
    left = std::min(left, b.left());
    top = std::min(top, b.top());
    right = std::max(right, b.right());
    bottom = std::max(bottom, b.bottom());
  }
  const QRectF all(QPointF(left, top), QPointF(right, bottom));
  for (int i : members) {
    MobileShape &shape = *_writableShapes()[std::size_t(i)];
    if (shape.locked) {
      continue;
    }
    const QRectF b = shapeAabbMm(shape);
    switch (mode) {
      case 0:
        // Position is shifted by the distance between bounds rather than set outright, so it works
        // for rotated shapes too. With the common left edge at 10 and this shape's bounds starting
        // at 25, x drops by 15.
        shape.x += all.left() - b.left();
        break;
      case 1:
        shape.x += all.center().x() - b.center().x();
        break;
      case 2:
        shape.x += all.right() - b.right();
        break;
      case 3:
        shape.y += all.top() - b.top();
        break;
      case 4:
        shape.y += all.center().y() - b.center().y();
        break;
      case 5:
        shape.y += all.bottom() - b.bottom();
        break;
      default:
        break;
    }
  }
  _afterShapesMoved(members, carries);
  _editor.document().refreshShapes();
}

// Spaces the members evenly along one axis: 0 is horizontal, any other value vertical. Two members
// are spread over the label itself, while three or more are spread between the outermost two,
// which keep their places.
void MobileLabelEditing::distributeMultipleShapes(int axis) {
  std::vector<int> members = validSelectedShapeIndices();
  if (members.size() < 2) {
    return;
  }
  const bool horizontal = axis == 0;
  _editor.document().pushUndoState();
  const auto carries = _captureSheetCarries(members);
  std::vector<std::pair<int, ArrangeEdges>> order;
  double sum = 0;
  for (int i : members) {
    const ArrangeEdges e = edgesOnAxis(shapeAabbMm(*_writableShapes()[std::size_t(i)]), horizontal);
    order.emplace_back(i, e);
    sum += e.extent;
  }
  // Slots are handed out by position on the axis, not by list order. The stable sort keeps list
  // order for members with equal leading edges.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto &a, const auto &b) { return a.second.lead < b.second.lead; });
  const std::size_t n = order.size();
  double gap = 0;
  double edge = 0;
  if (n == 2) {
    // The free width split in three: before, between and after.
    gap = ((horizontal ? _editor.document().labelFormat().labelWidth
                       : _editor.document().labelFormat().labelHeight) -
           sum) /
          3;
  } else {
    const ArrangeEdges &first = order.front().second;
    const ArrangeEdges &last = order.back().second;
    // Leads 0, 15 and 50 with extents of 10 span 60, leaving 30 free and a gap of 15, so the
    // middle shape moves from 15 to 25. A negative gap is possible when the shapes overlap, and
    // then they overlap evenly.
    gap = (last.lead + last.extent - first.lead - sum) / double(n - 1);
    // One gap is taken off because the loop adds it before placing each member, which puts the
    // first slot exactly at the first shape's present edge.
    edge = first.lead - gap;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const auto &[index, e] = order[k];
    const bool placed = n == 2 || (k != 0 && k != n - 1);
    MobileShape &shape = *_writableShapes()[std::size_t(index)];
    if (placed && !shape.locked) {
      (horizontal ? shape.x : shape.y) += edge + gap - e.lead;
    }
    // A locked member keeps its place but still takes its slot.
    edge += gap + e.extent;
  }
  _afterShapesMoved(members, carries);
  _editor.document().refreshShapes();
}

// Nudges the selection by one unit; y grows downwards, so "up" is negative. An unknown direction
// results in a zero drag.
void MobileLabelEditing::moveMultipleShapes(const QString &direction) {
  if (_multiSelectedIndices.empty()) {
    return;
  }
  _editor.document().pushUndoState();
  double dx = 0;
  double dy = 0;
  if (direction == QLatin1String("up")) {
    dy = -1;
  } else if (direction == QLatin1String("down")) {
    dy = 1;
  } else if (direction == QLatin1String("left")) {
    dx = -1;
  } else if (direction == QLatin1String("right")) {
    dx = 1;
  }
  dragMultipleShapes(dx, dy);
}

// Locked shapes are kept. The returned count covers the selected shapes deleted, not the cell
// texts that go with them.
int MobileLabelEditing::deleteSelectedShapes() {
  MobileShapeList doomed;
  for (int i : validSelectedShapeIndices()) {
    if (!_writableShapes()[std::size_t(i)]->locked) {
      doomed.push_back(_writableShapes()[std::size_t(i)]);
    }
  }
  if (doomed.empty()) {
    return 0;
  }
  _editor.document().pushUndoState();
  const int count = int(doomed.size());
  // Bound texts are gathered while their shapes are still in the document. A text that is also
  // selected may appear twice, which does no harm because the list is only searched.
  MobileShapeList removed = doomed;
  for (const MobileShapePtr &shape : doomed) {
    for (const MobileShapePtr &text : _boundCellTextsToWrite(*shape)) {
      if (text && !text->locked) {
        removed.push_back(text);
      }
    }
  }
  // Matching is by pointer, since indexes would shift as shapes are removed.
  _editor.document().removeShapesIf([&](const MobileShapePtr &shape) {
    return std::find(removed.begin(), removed.end(), shape) != removed.end();
  });
  setMultiSelectedIndices({});
  setSelectedShapeIndex(-1);
  _editor.document().refreshShapes();
  return count;
}

// Splits the list into selected and other shapes, keeping the order inside each part, and joins
// them with the selected part last for the front or first for the back. Moving A and C of A, B, C,
// D to the front gives B, D, A, C, and the selection becomes indexes 2 and 3. Locked shapes move
// as well.
bool MobileLabelEditing::_moveSelectedShapesLayer(bool toFront) {
  const std::vector<int> members = validSelectedShapeIndices();
  if (members.empty()) {
    return false;
  }
  MobileShapeList selected;
  MobileShapeList others;
  for (int i = 0; i < int(_writableShapes().size()); ++i) {
    (_multiSelectedIndices.count(i) != 0 ? selected : others).push_back(_writableShapes()[std::size_t(i)]);
  }
  MobileShapeList reordered = toFront ? others : selected;
  const MobileShapeList &rest = toFront ? selected : others;
  reordered.insert(reordered.end(), rest.begin(), rest.end());
  // Nothing would change, so no undo step is recorded.
  if (reordered == _writableShapes()) {
    return false;
  }
  _editor.document().pushUndoState();
  _editor.document().reorderShapes(std::move(reordered));
  MobileIndexSet moved;
  const int k = int(selected.size());
  const int first = toFront ? int(_writableShapes().size()) - k : 0;
  for (int i = 0; i < k; ++i) {
    moved.insert(first + i);
  }
  setMultiSelectedIndices(moved);
  _editor.document().refreshShapes();
  return true;
}

// Collects only the shapes whose state differs, so repeating the call returns 0 and leaves no
// empty undo step. Locked shapes are changed too.
int MobileLabelEditing::setSelectedShapesVisibility(bool visible) {
  std::vector<MobileShape *> changing;
  for (int i : validSelectedShapeIndices()) {
    if (_writableShapes()[std::size_t(i)]->isVisible != visible) {
      changing.push_back(_writableShapes()[std::size_t(i)].get());
    }
  }
  if (changing.empty()) {
    return 0;
  }
  _editor.document().pushUndoState();
  for (MobileShape *shape : changing) {
    shape->isVisible = visible;
  }
  _editor.document().refreshShapes();
  return int(changing.size());
}

int MobileLabelEditing::setSelectedShapesLocked(bool locked) {
  std::vector<MobileShape *> changing;
  for (int i : validSelectedShapeIndices()) {
    if (_writableShapes()[std::size_t(i)]->locked != locked) {
      changing.push_back(_writableShapes()[std::size_t(i)].get());
    }
  }
  if (changing.empty()) {
    return 0;
  }
  _editor.document().pushUndoState();
  for (MobileShape *shape : changing) {
    shape->locked = locked;
  }
  _editor.document().refreshShapes();
  return int(changing.size());
}

// Copies the unlocked members and selects the copies instead of the originals. Returns false, with
// no undo step, if every member is locked or none is valid.
bool MobileLabelEditing::duplicateSelectedShapes() {
  MobileShapeList copies;
  std::vector<QRectF> bounds;
  for (int i : validSelectedShapeIndices()) {
    if (_writableShapes()[std::size_t(i)]->locked) {
      continue;
    }
    MobileShapePtr copy = _editor.document().cloneShape(*_writableShapes()[std::size_t(i)]);
    copy->x += kArrangeCopyOffsetMm;
    copy->y += kArrangeCopyOffsetMm;
    // Bounds are measured after the offset, so the group correction below starts from where the
    // copies would land.
    bounds.push_back(shapeAabbMm(*copy));
    copies.push_back(std::move(copy));
  }
  if (copies.empty()) {
    return false;
  }
  // Brought back onto the label as a whole, keeping their relative places.
  const QPointF shift = MobileShapeVisibilityConstraint::constrainGroupDelta(
      QSizeF(_editor.document().labelFormat().labelWidth, _editor.document().labelFormat().labelHeight),
      bounds, QPointF(0, 0), _minimumVisibleShapeMm());
  _editor.document().pushUndoState();
  MobileIndexSet added;
  for (MobileShapePtr &copy : copies) {
    copy->x += shift.x();
    copy->y += shift.y();
    // The index is read before appending, when the list size equals the position the copy will
    // get.
    added.insert(int(_writableShapes().size()));
    _editor.document().appendShape(std::move(copy));
  }
  setSelectedShapeIndex(-1);
  setMultiSelectedIndices(added);
  _editor.document().refreshShapes();
  return true;
}

bool MobileLabelEditing::canGroupSelectedShapes() const {
  const std::vector<int> members = validSelectedShapeIndices();
  if (members.size() < 2) {
    return false;
  }
  return std::none_of(members.begin(), members.end(), [this](int i) {
    return _writableShapes()[std::size_t(i)]->locked || _writableShapes()[std::size_t(i)]->isGrouped;
  });
}

// Returns the number of shapes grouped, or 0 if fewer than two are selected or any is locked or
// already grouped.
int MobileLabelEditing::groupSelectedShapes() {
  if (!canGroupSelectedShapes()) {
    return 0;
  }
  const std::vector<int> members = validSelectedShapeIndices();
  _editor.document().pushUndoState();
  QStringList ids;
  // All ids must exist before any list is written, because each member stores the same complete
  // list, its own id included.
  for (int i : members) {
    ids.append(ensurePersistentShapeId(i));
  }
  for (int i : members) {
    _writableShapes()[std::size_t(i)]->isGrouped = true;
    _writableShapes()[std::size_t(i)]->groupWith = ids;
  }
  _editor.document().setHasUnsavedChanges(true);
  _editor.document().refreshShapes();
  return int(members.size());
}

bool MobileLabelEditing::canUngroupSelectedShapes() const {
  const std::vector<int> members = validSelectedShapeIndices();
  return !members.empty() && std::all_of(members.begin(), members.end(), [this](int i) {
    return _writableShapes()[std::size_t(i)]->isGrouped;
  });
}

// Releases whole groups, not just the selected members: with A, B and C grouped and only A
// selected, all three are released and 3 is returned. One ungrouped shape in the selection blocks
// the call.
int MobileLabelEditing::ungroupSelectedShapes() {
  if (!canUngroupSelectedShapes()) {
    return 0;
  }
  // Ids are collected from the entire selection before any list is cleared, so several groups can
  // be released in one pass.
  QSet<QString> released;
  for (int i : validSelectedShapeIndices()) {
    const MobileShape &shape = *_writableShapes()[std::size_t(i)];
    for (const QString &entry : shape.groupWith) {
      if (!entry.trimmed().isEmpty()) {
        released.insert(entry.trimmed());
      }
    }
    const QString own = trimmedId(shape);
    if (!own.isEmpty()) {
      released.insert(own);
    }
  }
  if (released.isEmpty()) {
    return 0;
  }
  _editor.document().pushUndoState();
  int count = 0;
  for (const MobileShapePtr &shape : _writableShapes()) {
    if (!shape || !shape->isGrouped) {
      continue;
    }
    bool inReleased = released.contains(trimmedId(*shape));
    for (const QString &entry : shape->groupWith) {
      inReleased = inReleased || released.contains(entry.trimmed());
    }
    if (inReleased) {
      shape->isGrouped = false;
      shape->groupWith.clear();
      ++count;
    }
  }
  _editor.document().setHasUnsavedChanges(true);
  _editor.document().refreshShapes();
  return count;
}
