/*
 * Changes the data of the selected barcode as one undoable step. Unchanged data returns early, so
 * it adds no undo state.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

using Controller = MobileLabelContentEditorController;

void Controller::updateSelectedBarcodeData(const QString &data) {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || shape->type != MobileShapeType::barcode || shape->barcodeData == data) {
    return;
  }
  // The state must be taken before the store, or undo would bring back the new data.
  pushUndoState();
  _storeCodeDataWithoutUndo(*shape, data);
  refreshShapes();
}
