/*
 * Deletes, rotates, duplicates and pastes the single selected shape. Duplicating also fills a
 * clipboard shared by all editors in the process, and pasting clones from it, so the held shape
 * itself never enters a document. Each edit pushes an undo state before changing shapes, and new
 * shapes are appended last and then selected.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/shape/mobile_shape_clipboard_notifier.h"

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kCopyOffsetMm = 5;
}  // namespace

// Returned by reference so that callers can replace the held shape as well as read it.
MobileShapePtr &MobileLabelEditing::shapeClipboard() {
  // Outlives every editor: a later editor pastes what an earlier one duplicated.
  static MobileShapePtr held;
  return held;
}

bool MobileLabelEditing::shapeClipboardAvailable() {
  return shapeClipboard() != nullptr;
}

MobileShapeClipboardNotifier &MobileLabelEditing::shapeClipboardNotifier() {
  static MobileShapeClipboardNotifier notifier;
  return notifier;
}

// The tolerance is absolute: 1 and 1.0004 count as equal, 1 and 1.001 do not. A NaN on either side
// compares as unequal.
bool MobileLabelEditing::_nearlyEqual(double a, double b) {
  return std::abs(a - b) < 0.0005;
}

void MobileLabelEditing::deleteSelectedShape() {
  _editor.document().pushUndoState();
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size())) {
    return;
  }
  // Held by its own pointer, and the bound texts looked up now, because the index stops being
  // reliable once removal starts.
  const MobileShapePtr shape = _writableShapes()[std::size_t(index)];
  const MobileShapeList bound = shape ? _boundCellTextsToWrite(*shape) : MobileShapeList{};
  // The shape and the texts bound to its cells.
  _editor.document().removeShapesIf([&](const MobileShapePtr &candidate) {
    return candidate == shape || std::find(bound.begin(), bound.end(), candidate) != bound.end();
  });
  _editor.document().refreshShapes();
  if (!_writableShapes().empty()) {
    // The shape that slid into the freed position is selected, or the last one if the end was
    // deleted: removing index 4 of 5 selects 3.
    selectShapeAndNavigate(std::min(index, int(_writableShapes().size()) - 1));
  } else {
    clearSelection();
  }
}

void MobileLabelEditing::rotateSelectedShape90() {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)] ||
      _writableShapes()[std::size_t(index)]->locked) {
    return;
  }
  _editor.document().pushUndoState();
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  // Followers and the old centre are recorded before the turn, since turning and constraining may
  // both change what lies inside the shape and where it sits.
  const std::vector<int> followers = _shapeIndexesInsideSheet(index);
  const QPointF oldCenter(shape.x, shape.y);
  // A non-finite rotation counts as 0. 270 becomes 360 and wraps to 0; -200 becomes -110, which
  // fmod leaves negative, so 360 is added to give 250.
  double turned = std::fmod((std::isfinite(shape.rotation) ? shape.rotation : 0) + 90, 360.0);
  if (turned < 0) {
    turned += 360;
  }
  // Adding 360 to a tiny negative value can round to exactly 360, which is stored as 0.
  shape.rotation = turned >= 360 ? 0 : turned;
  constrainShapeInPlace(shape);
  _rotateSheetFollowers(shape, followers, oldCenter, 90);
  _editor.document().refreshShapes();
}

void MobileLabelEditing::duplicateSelectedShape() {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  _editor.document().pushUndoState();
  const MobileShape &source = *_writableShapes()[std::size_t(index)];
  MobileShapePtr copy = _editor.document().cloneShape(source);
  copy->x += kCopyOffsetMm;
  copy->y += kCopyOffsetMm;
  constrainShapeInPlace(*copy);
  const bool wasEmpty = !shapeClipboardAvailable();
  // The clipboard gets its own clone of the source at its original position, so later edits to the
  // source or the copy do not reach it.
  shapeClipboard() = _editor.document().cloneShape(source);
  // Signalled only when the clipboard goes from empty to filled, and after it is filled, so a
  // listener that asks sees it as available.
  if (wasEmpty) {
    emit shapeClipboardNotifier().shapeClipboardAvailableChanged();
  }
  _editor.document().appendShape(std::move(copy));
  _editor.document().refreshShapes();
  selectNewShapeForEditing(int(_writableShapes().size()) - 1);
}

bool MobileLabelEditing::pasteShapeFromClipboard() {
  const MobileShapePtr held = shapeClipboard();
  if (!held) {
    return false;
  }
  _editor.document().pushUndoState();
  MobileShapePtr copy = _editor.document().cloneShape(*held);
  // The offset is counted from the held shape, which is not moved, so repeated pastes start from
  // the same spot rather than stepping further away.
  copy->x = held->x + kCopyOffsetMm;
  copy->y = held->y + kCopyOffsetMm;
  constrainShapeInPlace(*copy);
  // Has to happen before the append, which moves the copy away.
  _editor.codes().joinSharedVariables(copy->dataLinkers);
  _editor.document().appendShape(std::move(copy));
  _editor.document().refreshShapes();
  selectNewShapeForEditing(int(_writableShapes().size()) - 1);
  return true;
}
