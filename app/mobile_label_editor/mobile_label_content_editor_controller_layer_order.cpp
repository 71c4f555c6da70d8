/*
 * Moves the selected element in the stacking order and aligns it on the label. The order is the
 * position in _shapes, with the last one in front. Both paths push an undo state before they
 * change anything, and mark the label as unsaved unless a state is being applied.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
// The axis-aligned half extents of a box turned by degrees.
QSizeF rotatedHalfExtents(const MobileShape &shape) {
  const double r = shape.rotation * std::numbers::pi / 180.0;
  const double c = std::abs(std::cos(r));
  const double s = std::abs(std::sin(r));
  return {(shape.width * c + shape.height * s) / 2, (shape.width * s + shape.height * c) / 2};
}
}  // namespace

// The target is the final index, counted after the removal: moving B in A B C D to 3 leaves A C D
// and then gives A C D B. Targets outside the list are refused, so bringForward on the front
// element does nothing.
void Controller::_moveSelectedShapeTo(int target) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_shapes.size()) || target < 0 || target >= int(_shapes.size()) ||
      target == index) {
    return;
  }
  pushUndoState();
  // Holds the shape alive while it is out of the list.
  MobileShapePtr shape = _shapes[std::size_t(index)];
  _shapes.erase(_shapes.begin() + index);
  _shapes.insert(_shapes.begin() + target, std::move(shape));
  if (!isApplyingState) {
    setHasUnsavedChanges(true);
  }
  refreshShapes();
  selectShapeAndNavigate(target);
}

void Controller::bringToFront() {
  _moveSelectedShapeTo(int(_shapes.size()) - 1);
}
void Controller::bringForward() {
  _moveSelectedShapeTo(_selectedShapeIndex + 1);
}
void Controller::bringBackward() {
  _moveSelectedShapeTo(_selectedShapeIndex - 1);
}
void Controller::bringToBack() {
  _moveSelectedShapeTo(0);
}

// Values 0 to 2 align left, center and right, 3 to 5 top, middle and bottom, and 6 to 8 set the
// alignment inside a text.
void Controller::alignTextWidget(int alignType) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_shapes.size()) || !_shapes[std::size_t(index)] || alignType < 0 ||
      alignType > 8) {
    return;
  }
  setLastAlignType(alignType);
  MobileShape &shape = *_shapes[std::size_t(index)];
  if (alignType >= 6) {
    static constexpr MobileTextAlign kAligns[] = {MobileTextAlign::left, MobileTextAlign::center,
                                                  MobileTextAlign::right};
    const MobileTextAlign wanted = kAligns[alignType - 6];
    if (shape.type != MobileShapeType::text || shape.textAlign == wanted) {
      return;
    }
    pushUndoState();
    shape.textAlign = wanted;
    if (!isApplyingState) {
      setHasUnsavedChanges(true);
    }
    refreshShapes();
    return;
  }
  if (shape.locked) {
    return;
  }
  pushUndoState();
  // Captured before the move, for _afterShapeMoved to use.
  const auto carries = _captureSheetCarries({index});
  const QSizeF half = rotatedHalfExtents(shape);
  switch (alignType) {
    case 0:
      shape.x = half.width();
      break;
    case 1:
      shape.x = _labelWidth / 2;
      break;
    case 2:
      // x is the center, so a half width of 5 on a label 100 wide gives 95 and the right edge ends
      // at 100.
      shape.x = _labelWidth - half.width();
      break;
    case 3:
      shape.y = half.height();
      break;
    case 4:
      shape.y = _labelHeight / 2;
      break;
    default:
      shape.y = _labelHeight - half.height();
      break;
  }
  if (!isApplyingState) {
    setHasUnsavedChanges(true);
  }
  _afterShapeMoved(index, carries);
  refreshShapes();
  syncPositionToPanel();
}
