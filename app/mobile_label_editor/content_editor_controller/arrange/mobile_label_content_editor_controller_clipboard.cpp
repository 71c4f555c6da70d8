/*
 * Deletes, turns, duplicates and pastes shapes in the editor. Duplicating also fills a clipboard
 * that is shared by all editors in the process and holds one shape, and pasting makes a fresh
 * clone of it each time. Because the held shape can come from another label, pasting also fits its
 * shared variables into the current one.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/shape/mobile_shape_clipboard_notifier.h"

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kCopyOffsetMm = 5;
}  // namespace

// Handed out by reference so that duplicateSelectedShape can replace the held shape; null until
// the first duplication.
MobileShapePtr &Controller::shapeClipboard() {
  // Outlives every editor: a later editor pastes what an earlier one duplicated.
  static MobileShapePtr held;
  return held;
}

bool Controller::shapeClipboardAvailable() {
  return shapeClipboard() != nullptr;
}

MobileShapeClipboardNotifier &Controller::shapeClipboardNotifier() {
  static MobileShapeClipboardNotifier notifier;
  return notifier;
}

// The tolerance is absolute: 10 and 10.0004 count as equal, 10 and 10.001 do not, and a NaN equals
// nothing.
bool Controller::_nearlyEqual(double a, double b) {
  return std::abs(a - b) < 0.0005;
}

void Controller::deleteSelectedShape() {
  pushUndoState();
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(index)];
  // Collected before the erase, while the list is still complete; the local pointer keeps the
  // shape alive after it has left the list.
  const MobileShapeList bound = shape ? boundCellTextsOf(*shape) : MobileShapeList{};
  _shapes.erase(_shapes.begin() + index);
  for (const MobileShapePtr &text : bound) {
    std::erase(_shapes, text);
  }
  refreshShapes();
  if (!_shapes.empty()) {
    // The selection moves to the shape that took the freed place, or to the last one: deleting
    // index 2 of 3 shapes selects index 1.
    selectShapeAndNavigate(std::min(index, int(_shapes.size()) - 1));
  } else {
    clearSelection();
  }
}

void Controller::rotateSelectedShape90() {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_shapes.size()) || !_shapes[std::size_t(index)] ||
      _shapes[std::size_t(index)]->locked) {
    return;
  }
  pushUndoState();
  MobileShape &shape = *_shapes[std::size_t(index)];
  // Followers and the old center are taken before the turn, because constraining the turned shape
  // may move it and the followers are turned relative to where it stood.
  const std::vector<int> followers = _shapeIndexesInsideSheet(index);
  const QPointF oldCenter(shape.x, shape.y);
  // Keeps the angle from 0 up to but not including 360: 300 becomes 30, 270 becomes 0, and -100
  // goes through -10 to 350. A rotation that is not finite counts as 0.
  double turned = std::fmod((std::isfinite(shape.rotation) ? shape.rotation : 0) + 90, 360.0);
  if (turned < 0) {
    turned += 360;
  }
  // A remainder just below zero can round to exactly 360 when 360 is added, which is why the upper
  // end is tested again.
  shape.rotation = turned >= 360 ? 0 : turned;
  _constrainShapeInPlace(shape);
  _rotateSheetFollowers(shape, followers, oldCenter, 90);
  refreshShapes();
}

void Controller::duplicateSelectedShape() {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_shapes.size()) || !_shapes[std::size_t(index)]) {
    return;
  }
  pushUndoState();
  const MobileShape &source = *_shapes[std::size_t(index)];
  MobileShapePtr copy = _cloneShape(source);
  copy->x += kCopyOffsetMm;
  copy->y += kCopyOffsetMm;
  _constrainShapeInPlace(*copy);
  // Read before the clipboard is filled, so the signal goes out only when it turns from empty to
  // available.
  const bool wasEmpty = !shapeClipboardAvailable();
  // A second clone, without the offset: later edits to either shape on the label do not reach it,
  // and pasting adds the offset itself.
  shapeClipboard() = _cloneShape(source);
  if (wasEmpty) {
    emit shapeClipboardNotifier().shapeClipboardAvailableChanged();
  }
  _shapes.push_back(std::move(copy));
  refreshShapes();
  _selectNewShapeForEditing(int(_shapes.size()) - 1);
}

bool Controller::pasteShapeFromClipboard() {
  const MobileShapePtr held = shapeClipboard();
  if (!held) {
    return false;
  }
  pushUndoState();
  MobileShapePtr copy = _cloneShape(*held);
  // Counted from the held shape, which does not move, so repeated pastes start from the same
  // position.
  copy->x = held->x + kCopyOffsetMm;
  copy->y = held->y + kCopyOffsetMm;
  _constrainShapeInPlace(*copy);
  bool registered = false;
  // A variable whose name is known here is replaced by this label's own, so the pasted shape
  // follows its value; an unknown one with a name is registered along with the shape.
  for (auto &linker : copy->dataLinkers) {
    const auto shared = std::dynamic_pointer_cast<MobileSharedVariableLinker>(linker);
    if (!shared) {
      continue;
    }
    if (const auto known = codes().findSharedLinker(shared->name)) {
      linker = known;
    } else if (!shared->name.isEmpty()) {
      _sharedLinkers.push_back(shared);
      registered = true;
    }
  }
  // One refresh after the loop covers however many variables were added.
  if (registered) {
    refreshSharedLinkers();
  }
  _shapes.push_back(std::move(copy));
  refreshShapes();
  _selectNewShapeForEditing(int(_shapes.size()) - 1);
  return true;
}
