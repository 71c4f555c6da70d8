/*
 * Moves the selected shape within the document's shape list and aligns the selection to the label.
 * The four bring methods only work out a target index; _moveSelectedShapeTo checks it and does the
 * move. Alignment has two paths: selection -2 stands for the legacy text layer, read and written
 * through the document, while an index from 0 up names an entry of _writableShapes(). Where an
 * undo state is pushed, it is pushed before the first write, so it holds the old values.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

void MobileLabelEditing::_moveSelectedShapeTo(int target) {
  const int index = _selectedShapeIndex;
  // With three shapes, bringForward on index 2 asks for 3 and bringBackward on index 0 asks for
  // -1; both end here, before an undo step is pushed for a move that cannot happen.
  if (index < 0 || index >= int(_writableShapes().size()) || target < 0 ||
      target >= int(_writableShapes().size()) || target == index) {
    return;
  }
  _editor.document().pushUndoState();
  _editor.document().moveShape(index, target);
  // While the document is applying a state, the change does not count as a new unsaved edit.
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
  }
  _editor.document().refreshShapes();
  // The selection is an index, so it has to follow the shape to its new place; the old index would
  // now name a neighbour.
  selectShapeAndNavigate(target);
}

void MobileLabelEditing::bringToFront() {
  _moveSelectedShapeTo(int(_writableShapes().size()) - 1);
}
void MobileLabelEditing::bringForward() {
  _moveSelectedShapeTo(_selectedShapeIndex + 1);
}
void MobileLabelEditing::bringBackward() {
  _moveSelectedShapeTo(_selectedShapeIndex - 1);
}
void MobileLabelEditing::bringToBack() {
  _moveSelectedShapeTo(0);
}

// Types 0 to 2 set x (left, centre, right), 3 to 5 set y (top, centre, bottom), and 6 and up set
// the alignment of the text inside its box.
void MobileLabelEditing::alignTextWidget(int alignType) {
  const int index = _selectedShapeIndex;
  const bool legacy = index == -2;
  if (!legacy &&
      (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)])) {
    return;
  }
  if (alignType < 0) {
    return;
  }
  // Stored before the checks on kind and lock, so it changes even when the shape then stays as it
  // is.
  setLastAlignType(alignType);
  if (alignType >= 6) {
    const MobileTextAlign wanted = alignType == 6   ? MobileTextAlign::left
                                   : alignType == 7 ? MobileTextAlign::center
                                                    : MobileTextAlign::right;
    if (legacy) {
      if (_editor.document().textLayer().textAlign != wanted) {
        _editor.document().pushUndoState();
        _editor.document().setTextAlign(wanted);
      }
      return;
    }
    MobileShape &shape = *_writableShapes()[std::size_t(index)];
    if (shape.type != MobileShapeType::text || shape.textAlign == wanted) {
      return;
    }
    _editor.document().pushUndoState();
    shape.textAlign = wanted;
    _editor.document().refreshShapes();
    return;
  }
  if (legacy) {
    double x = _editor.document().textLayer().textXMm;
    double y = _editor.document().textLayer().textYMm;
    const double w = _editor.document().textLayer().textWidthMm;
    const double h = _editor.document().textLayer().textHeightMm;
    switch (alignType) {
      case 0:
        x = 0;
        break;
      case 1:
        x = (_editor.document().labelFormat().labelWidth - w) / 2;
        break;
      case 2:
        // The layer's x is its left edge: a 20 mm box on a 50 mm label goes to 30, and a 60 mm box
        // would give -10 and is held at 0. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        x = std::clamp(_editor.document().labelFormat().labelWidth - w, 0.0,
                       std::max(_editor.document().labelFormat().labelWidth, 0.0));
        break;
      case 3:
        y = 0;
        break;
      case 4:
        y = (_editor.document().labelFormat().labelHeight - h) / 2;
        break;
      default:
        y = std::clamp(_editor.document().labelFormat().labelHeight - h, 0.0,
                       std::max(_editor.document().labelFormat().labelHeight, 0.0));
        break;
    }
    if (!_nearlyEqual(x, _editor.document().textLayer().textXMm) ||
        !_nearlyEqual(y, _editor.document().textLayer().textYMm)) {
      _editor.document().pushUndoState();
    }
    _editor.document().setTextXMm(x);
    _editor.document().setTextYMm(y);
    setPositionPanelX(x);
    setPositionPanelY(y);
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  if (shape.locked) {
    return;
  }
  // Recorded even when the shape already sits there.
  _editor.document().pushUndoState();
  const auto carries = _captureSheetCarries({index});
  // Shapes are shifted by the gap between this rectangle and the label, which also holds for a
  // rotated shape: a right edge at 45 on a 50 mm label adds 5 to x.
  const QRectF b = shapeAabbMm(shape);
  switch (alignType) {
    case 0:
      shape.x -= b.left();
      break;
    case 1:
      shape.x += _editor.document().labelFormat().labelWidth / 2 - b.center().x();
      break;
    case 2:
      shape.x += _editor.document().labelFormat().labelWidth - b.right();
      break;
    case 3:
      shape.y -= b.top();
      break;
    case 4:
      shape.y += _editor.document().labelFormat().labelHeight / 2 - b.center().y();
      break;
    default:
      shape.y += _editor.document().labelFormat().labelHeight - b.bottom();
      break;
  }
  _afterShapeMoved(index, carries);
  _editor.document().refreshShapes();
  syncPositionToPanel();
}
