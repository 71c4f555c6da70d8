/*
 * Reorders the selected shape in the z-order and aligns it, or its text, on the label. The four
 * order commands turn into a target index for one mover, which drops impossible moves before an
 * undo state exists. Alignment codes 0 to 5 move the box and codes from 6 set the text alignment.
 * Both work either on a shape in _shapes or, when the selected index is -2, on the separate
 * _textLayer.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

void Controller::_moveSelectedShapeTo(int target) {
  const int index = _selectedShapeIndex;
  // Out-of-range targets end here, so the callers need no checks: bringForward on the last shape
  // asks for size() and an empty list gives bringToFront -1.
  if (index < 0 || index >= int(_shapes.size()) || target < 0 || target >= int(_shapes.size()) ||
      target == index) {
    return;
  }
  pushUndoState();
  MobileShapePtr shape = _shapes[std::size_t(index)];
  // The target is the final index in both directions. With four shapes, moving 1 to 3 leaves three
  // after the erase, and inserting at 3 appends.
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

void Controller::alignTextWidget(int alignType) {
  const int index = _selectedShapeIndex;
  const bool legacy = index == -2;
  if (!legacy && (index < 0 || index >= int(_shapes.size()) || !_shapes[std::size_t(index)])) {
    return;
  }
  if (alignType < 0) {
    return;
  }
  setLastAlignType(alignType);
  if (alignType >= 6) {
    const MobileTextAlign wanted = alignType == 6   ? MobileTextAlign::left
                                   : alignType == 7 ? MobileTextAlign::center
                                                    : MobileTextAlign::right;
    if (legacy) {
      if (_textLayer.textAlign != wanted) {
        pushUndoState();
        setTextAlign(wanted);
      }
      return;
    }
    MobileShape &shape = *_shapes[std::size_t(index)];
    if (shape.type != MobileShapeType::text || shape.textAlign == wanted) {
      return;
    }
    pushUndoState();
    shape.textAlign = wanted;
    refreshShapes();
    return;
  }
  if (legacy) {
    // Both start at the current position, so the axis that is not aligned keeps its value.
    double x = _textLayer.textXMm;
    double y = _textLayer.textYMm;
    const double w = _textLayer.textWidthMm;
    const double h = _textLayer.textHeightMm;
    switch (alignType) {
      case 0:
        x = 0;
        break;
      case 1:
        x = (_labelFormat.labelWidth - w) / 2;
        break;
      case 2:
        // Text wider than the label starts at 0: 50 - 60 gives -10, clamped to 0. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
        x = std::clamp(_labelFormat.labelWidth - w, 0.0, std::max(_labelFormat.labelWidth, 0.0));
        break;
      case 3:
        y = 0;
        break;
      case 4:
        y = (_labelFormat.labelHeight - h) / 2;
        break;
      default:
        y = std::clamp(_labelFormat.labelHeight - h, 0.0, std::max(_labelFormat.labelHeight, 0.0));
        break;
    }
    if (!_nearlyEqual(x, _textLayer.textXMm) || !_nearlyEqual(y, _textLayer.textYMm)) {
      pushUndoState();
    }
    setTextXMm(x);
    setTextYMm(y);
    setPositionPanelX(x);
    setPositionPanelY(y);
    return;
  }
  MobileShape &shape = *_shapes[std::size_t(index)];
  if (shape.locked) {
    return;
  }
  // Recorded even when the shape already sits there.
  pushUndoState();
  // Taken before the shape moves, then handed to _afterShapeMoved once the new position is set.
  const auto carries = _captureSheetCarries({index});
  // The shape is shifted by the gap between its bounding box and the label edge: on a 50 mm label
  // a right edge at 42 adds 8 to x.
  const QRectF b = _shapeAabbMm(shape);
  switch (alignType) {
    case 0:
      shape.x -= b.left();
      break;
    case 1:
      shape.x += _labelFormat.labelWidth / 2 - b.center().x();
      break;
    case 2:
      shape.x += _labelFormat.labelWidth - b.right();
      break;
    case 3:
      shape.y -= b.top();
      break;
    case 4:
      shape.y += _labelFormat.labelHeight / 2 - b.center().y();
      break;
    default:
      shape.y += _labelFormat.labelHeight - b.bottom();
      break;
  }
  _afterShapeMoved(index, carries);
  refreshShapes();
  syncPositionToPanel();
}
