#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"

namespace {

bool takesCodeSegments(MobileShapeType type) {
  switch (type) {
    case MobileShapeType::barcode:
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return true;
    default:
      return false;
  }
}

// The code's own data, before it has segments.
QString codeOwnData(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::barcode:
      return shape.barcodeData;
    case MobileShapeType::dataMatrix:
      return shape.dataMatrixData;
    default:
      return shape.qrData;
  }
}

}  // namespace

void MobileLabelContentEditorController::addLinkerToSelectedCode() {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || !takesCodeSegments(shape->type)) {
    return;
  }
  pushUndoState();
  if (shape->dataLinkers.empty()) {
    const QString own = codeOwnData(*shape);
    if (!own.isEmpty()) {
      shape->dataLinkers.push_back(std::make_shared<MobileConstLinker>(own));
    }
  }
  shape->dataLinkers.push_back(std::make_shared<MobileConstLinker>());
  setSelectedLinkerIndex(int(shape->dataLinkers.size()) - 1);
  _resyncShapeDataFromLinkers(*shape);
  refreshShapes();
}

void MobileLabelContentEditorController::removeLinkerFromSelectedCode(int index) {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || !takesCodeSegments(shape->type) || index < 0 || index >= int(shape->dataLinkers.size())) {
    return;
  }
  shape->dataLinkers.erase(shape->dataLinkers.begin() + index);
  const int count = int(shape->dataLinkers.size());
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  _resyncShapeDataFromLinkers(*shape);
  refreshShapes();
}
