/*
 * Stores new data in the selected 2D code and does nothing when the selection is of another kind.
 * The methods share one lookup and one store call, followed by a refresh; only the QR path
 * compares the text and pushes an undo state first.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

using Controller = MobileLabelContentEditorController;

namespace {
// The selected element when it is of this kind.
MobileShape *selected2dCodeOf(const Controller &controller, MobileShapeType kind) {
  // May be negative, as with the text layer's -2, which ends in a null result.
  const int index = controller.selectedShapeIndex();
  const MobileShapeList &shapes = controller.shapes();
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      shapes[std::size_t(index)]->type != kind) {
    return nullptr;
  }
  // The list keeps ownership; the pointer is meant for use within the call.
  return shapes[std::size_t(index)].get();
}

// Data Matrix, PDF417 and Han Xin store their data as given, without an undo state.
void storeSelected2dData(Controller &controller, MobileShapeType kind, const QString &data) {
  if (MobileShape *shape = selected2dCodeOf(controller, kind)) {
    controller._storeCodeDataWithoutUndo(*shape, data);
    controller.refreshShapes();
  }
}
}  // namespace

void Controller::updateSelectedQrCodeData(const QString &data) {
  MobileShape *shape = selected2dCodeOf(*this, MobileShapeType::qrCode);
  // Leaves before the undo state, so storing equal text adds no undo step.
  if (!shape || shape->qrData == data) {
    return;
  }
  pushUndoState();
  _storeCodeDataWithoutUndo(*shape, data);
  refreshShapes();
}

void Controller::updateSelectedDataMatrixData(const QString &data) {
  storeSelected2dData(*this, MobileShapeType::dataMatrix, data);
}

void Controller::updateSelectedPdf417Data(const QString &data) {
  storeSelected2dData(*this, MobileShapeType::pdf417, data);
}

void Controller::updateSelectedHanxinCodeData(const QString &data) {
  storeSelected2dData(*this, MobileShapeType::hanxinCode, data);
}
