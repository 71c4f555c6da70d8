#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
// A new code of each kind, by the panel's kind index: its box before it is fitted to
// the label, its module size in dots at that box, and its data.
struct Default2dCode {
  MobileShapeType type;
  double width;
  double height;
  int dots;
  const char *data;
};
constexpr Default2dCode kDefault2dCodes[] = {
    {MobileShapeType::qrCode, 10.67, 10.67, 6, "12345678"},
    {MobileShapeType::dataMatrix, 12.19, 12.19, 12, "123456"},
    {MobileShapeType::pdf417, 34.88, 7.11, 4, "PDF417"},
    {MobileShapeType::hanxinCode, 11.68, 11.68, 6, "123456"},
};

// The smallest side a kind change gives a code, however small the label.
constexpr double kMinChangedSideMm = 13.0 / 37.0;
// A fitted width that is a whole fraction of the default one (5.335 of 10.67) may
// come out a hair below it; the module size is still the whole number meant.
constexpr double kModuleFloorTolerance = 1e-9;

// The selected element when it is of this kind.
MobileShape *selected2dCodeOf(const Controller &controller, MobileShapeType kind) {
  const int index = controller.selectedShapeIndex();
  const MobileShapeList &shapes = controller.shapes();
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      shapes[std::size_t(index)]->type != kind) {
    return nullptr;
  }
  return shapes[std::size_t(index)].get();
}

// Data Matrix, PDF417 and Han Xin store their data as given, without an undo state.
void storeSelected2dData(Controller &controller, MobileShapeType kind, const QString &data) {
  if (MobileShape *shape = selected2dCodeOf(controller, kind)) {
    controller._storeCodeDataWithoutUndo(*shape, data);
    controller.refreshShapes();
  }
}

// Data Matrix, PDF417 and Han Xin options: stored even when unchanged, no undo state;
// the box keeps its size until the next drag or resolution change.
template <typename Field>
void storeSelected2dOption(Controller &controller, MobileShapeType kind, Field MobileShapeFields::*field,
                           Field value) {
  if (MobileShape *shape = selected2dCodeOf(controller, kind)) {
    shape->*field = value;
    controller.refreshShapes();
  }
}

enum class QrBox { kept, toWholeModules };

// QR options: one undo step when the value changes; those that change the module
// count or size refit the box to whole modules at once.
template <typename Field, typename Value>
void setSelectedQrOption(Controller &controller, Field MobileShapeFields::*field, Value value, QrBox box) {
  MobileShape *shape = selected2dCodeOf(controller, MobileShapeType::qrCode);
  if (!shape || shape->*field == value) {
    return;
  }
  controller.pushUndoState();
  shape->*field = value;
  if (box == QrBox::toWholeModules) {
    controller._resizeQrToModules(*shape);
  }
  controller.refreshShapes();
}

// 0 or less leaves the rows to the encoder; a fixed count is 3 to 90.
int pdf417RowsFor(int rows) {
  return rows <= 0 ? 0 : std::clamp(rows, 3, 90);
}

}  // namespace

void Controller::updateSelectedQrCodeData(const QString &data) {
  MobileShape *shape = selected2dCodeOf(*this, MobileShapeType::qrCode);
  if (!shape || shape->qrData == data) {
    return;
  }
  pushUndoState();
  _storeCodeDataWithoutUndo(*shape, data);
  refreshShapes();
}

void Controller::updateSelectedQrCodeSize(int size) {
  setSelectedQrOption(*this, &MobileShapeFields::qrSize, std::clamp(size, 1, 99), QrBox::toWholeModules);
}

void Controller::updateSelectedQrCodeVersion(int version) {
  setSelectedQrOption(*this, &MobileShapeFields::qrVersionNumber, std::clamp(version, 0, 40),
                      QrBox::toWholeModules);
}

void Controller::updateSelectedQrCodeErrorLevel(int level) {
  setSelectedQrOption(*this, &MobileShapeFields::qrErrorCorrectLevel, std::clamp(level, 0, 3),
                      QrBox::toWholeModules);
}

void Controller::updateSelectedQrCodeMaskMode(int mode) {
  setSelectedQrOption(*this, &MobileShapeFields::qrMaskMode, std::clamp(mode, 0, 8), QrBox::kept);
}

void Controller::updateSelectedQrCodeEncodingMode(int mode) {
  setSelectedQrOption(*this, &MobileShapeFields::qrEncodingMode, std::clamp(mode, 0, 2), QrBox::kept);
}

void Controller::updateSelectedDataMatrixData(const QString &data) {
  storeSelected2dData(*this, MobileShapeType::dataMatrix, data);
}

void Controller::updateSelectedDataMatrixXDimension(int dots) {
  storeSelected2dOption(*this, MobileShapeType::dataMatrix, &MobileShapeFields::dataMatrixXDimension,
                        std::clamp(dots, 1, 99));
}

void Controller::updateSelectedDataMatrixSize(int size) {
  storeSelected2dOption(*this, MobileShapeType::dataMatrix, &MobileShapeFields::dataMatrixSize,
                        std::clamp(size, 0, 48));
}

void Controller::updateSelectedDataMatrixEncodingMode(int mode) {
  storeSelected2dOption(*this, MobileShapeType::dataMatrix, &MobileShapeFields::dataMatrixEncodingMode,
                        std::clamp(mode, 0, 2));
}

void Controller::updateSelectedDataMatrixSquareOnly(bool squareOnly) {
  storeSelected2dOption(*this, MobileShapeType::dataMatrix, &MobileShapeFields::dataMatrixSquareOnly,
                        squareOnly);
}

void Controller::updateSelectedDataMatrixDmre(bool dmre) {
  storeSelected2dOption(*this, MobileShapeType::dataMatrix, &MobileShapeFields::dataMatrixDmre, dmre);
}

void Controller::updateSelectedPdf417Data(const QString &data) {
  storeSelected2dData(*this, MobileShapeType::pdf417, data);
}

void Controller::updateSelectedPdf417Size(int dots) {
  storeSelected2dOption(*this, MobileShapeType::pdf417, &MobileShapeFields::qrSize, std::clamp(dots, 1, 99));
}

void Controller::updateSelectedPdf417RowHeightRatio(int ratio) {
  storeSelected2dOption(*this, MobileShapeType::pdf417, &MobileShapeFields::pdf417RowHeightRatio,
                        std::clamp(ratio, 1, 5));
}

void Controller::updateSelectedPdf417Rows(int rows) {
  storeSelected2dOption(*this, MobileShapeType::pdf417, &MobileShapeFields::pdf417Rows, pdf417RowsFor(rows));
}

void Controller::updateSelectedPdf417Columns(int columns) {
  storeSelected2dOption(*this, MobileShapeType::pdf417, &MobileShapeFields::pdf417Columns,
                        std::clamp(columns, 0, 30));
}

void Controller::updateSelectedPdf417ErrorLevel(int level) {
  storeSelected2dOption(*this, MobileShapeType::pdf417, &MobileShapeFields::qrErrorCorrectLevel,
                        std::clamp(level, 0, 9));
}

void Controller::updateSelectedPdf417EncodingMode(int mode) {
  storeSelected2dOption(*this, MobileShapeType::pdf417, &MobileShapeFields::qrEncodingMode,
                        std::clamp(mode, 0, 2));
}

void Controller::updateSelectedHanxinCodeData(const QString &data) {
  storeSelected2dData(*this, MobileShapeType::hanxinCode, data);
}

void Controller::updateSelectedHanxinCodeSize(int dots) {
  storeSelected2dOption(*this, MobileShapeType::hanxinCode, &MobileShapeFields::qrSize,
                        std::clamp(dots, 1, 99));
}

void Controller::updateSelectedHanxinCodeVersion(int version) {
  storeSelected2dOption(*this, MobileShapeType::hanxinCode, &MobileShapeFields::qrVersionNumber,
                        std::optional<int>(std::clamp(version, 0, 84)));
}

void Controller::updateSelectedHanxinCodeErrorLevel(int level) {
  storeSelected2dOption(*this, MobileShapeType::hanxinCode, &MobileShapeFields::qrErrorCorrectLevel,
                        std::clamp(level, 0, 4));
}

void Controller::updateSelectedHanxinCodeMaskMode(int mode) {
  storeSelected2dOption(*this, MobileShapeType::hanxinCode, &MobileShapeFields::qrMaskMode,
                        std::clamp(mode, 0, 4));
}

void Controller::changeSelected2dCodeType(int kind) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_shapes.size()) || kind < 0 || kind >= int(std::size(kDefault2dCodes))) {
    return;
  }
  const MobileShapePtr old = _shapes[std::size_t(index)];
  const Default2dCode &code = kDefault2dCodes[kind];
  if (!old || !mobile_shape_type::is2dCode(old->type) || old->type == code.type) {
    return;
  }
  pushUndoState();
  const double width = std::max(kMinChangedSideMm, std::min(code.width, _labelFormat.labelWidth));
  const double height = std::max(kMinChangedSideMm, std::min(code.height, _labelFormat.labelHeight));
  const QString data = old->type == MobileShapeType::dataMatrix ? old->dataMatrixData : old->qrData;

  // Every property by name carries over (a 2D option too where the new kind reads it
  // differently), except what ties the old element to the document, its group, its
  // table cell and its visibility: the new code starts with their defaults.
  MobileShapeFields fields = *old;
  const MobileShapeFields defaults;
  fields.sourceZnteUuid = defaults.sourceZnteUuid;
  fields.znteName = defaults.znteName;
  fields.znteDescription = defaults.znteDescription;
  fields.isVisible = defaults.isVisible;
  fields.isGrouped = defaults.isGrouped;
  fields.groupWith = defaults.groupWith;
  fields.boundTableId = defaults.boundTableId;
  fields.boundCellRow = defaults.boundCellRow;
  fields.boundCellCol = defaults.boundCellCol;
  fields.qrData = data;
  fields.dataMatrixData = data;
  MobileShapeFill fill;
  fill.isFilled = old->fillColorValue != 0x00000000u;

  auto changed =
      std::make_shared<MobileShape>(code.type, old->x, old->y, width, height, std::move(fields), fill);
  changed->copyAdvancedDataOptionsFrom(*old);
  changed->copyAnchorOptionsFrom(*old);
  changed->dataLinkers = old->dataLinkers;
  changed->isSerial = old->isSerial;
  changed->serialStep = old->serialStep;
  changed->serialIncrement = old->serialIncrement;
  // The same index keeps the code's place in the z-order.
  _shapes[std::size_t(index)] = std::move(changed);
  refreshShapes();
  syncPositionToPanel();
}

void Controller::addQrCodeShape() {
  _addDefault2dCode(0);
}

void Controller::addDataMatrixShape() {
  _addDefault2dCode(1);
}

void Controller::addPdf417Shape() {
  _addDefault2dCode(2);
}

void Controller::addHanxinCodeShape() {
  _addDefault2dCode(3);
}

void Controller::_addDefault2dCode(int kind) {
  const Default2dCode &code = kDefault2dCodes[kind];
  pushUndoState();
  const QSizeF size = _fitDefaultComponentSize(code.width, code.height);
  const QPointF centre = getNextInsertCenter(size.width(), size.height());
  const int dots =
      std::max(1, int(std::floor(size.width() / code.width * code.dots + kModuleFloorTolerance)));
  // The kinds' other starting values (version, levels, modes, mask, PDF417 rows,
  // columns and row height, Data Matrix size) are the constructor's defaults.
  MobileShapeFields fields;
  if (code.type == MobileShapeType::dataMatrix) {
    fields.dataMatrixData = QString::fromUtf8(code.data);
    fields.dataMatrixXDimension = dots;
  } else {
    fields.qrData = QString::fromUtf8(code.data);
    fields.qrSize = dots;
  }
  _shapes.push_back(std::make_shared<MobileShape>(code.type, centre.x(), centre.y(), size.width(),
                                                  size.height(), std::move(fields)));
  refreshShapes();
  _selectNewShapeForEditing(int(_shapes.size()) - 1);
}
