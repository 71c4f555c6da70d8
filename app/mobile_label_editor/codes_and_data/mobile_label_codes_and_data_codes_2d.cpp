#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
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
MobileShape *selected2dCodeOf(const Controller &controller, const MobileShapeList &shapes,
                              MobileShapeType kind) {
  const int index = controller.editing().selectedShapeIndex();
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      shapes[std::size_t(index)]->type != kind) {
    return nullptr;
  }
  return shapes[std::size_t(index)].get();
}

// Data Matrix, PDF417 and Han Xin store their data as given, without an undo state.
void storeSelected2dData(Controller &controller, const MobileShapeList &shapes, MobileShapeType kind,
                         const QString &data) {
  if (MobileShape *shape = selected2dCodeOf(controller, shapes, kind)) {
    controller.codes().storeCodeDataWithoutUndo(*shape, data);
    controller.document().refreshShapes();
  }
}

// Data Matrix, PDF417 and Han Xin options: stored even when unchanged, no undo state;
// the box keeps its size until the next drag or resolution change.
template <typename Field>
void storeSelected2dOption(Controller &controller, const MobileShapeList &shapes, MobileShapeType kind,
                           Field MobileShapeFields::*field, Field value) {
  if (MobileShape *shape = selected2dCodeOf(controller, shapes, kind)) {
    shape->*field = value;
    controller.document().refreshShapes();
  }
}

enum class QrBox { kept, toWholeModules };

// QR options: one undo step when the value changes; those that change the module
// count or size refit the box to whole modules at once.
template <typename Field, typename Value>
void setSelectedQrOption(Controller &controller, const MobileShapeList &shapes,
                         Field MobileShapeFields::*field, Value value, QrBox box) {
  MobileShape *shape = selected2dCodeOf(controller, shapes, MobileShapeType::qrCode);
  if (!shape || shape->*field == value) {
    return;
  }
  controller.document().pushUndoState();
  shape->*field = value;
  if (box == QrBox::toWholeModules) {
    controller.codes().resizeQrToModules(*shape);
  }
  controller.document().refreshShapes();
}

// 0 or less leaves the rows to the encoder; a fixed count is 3 to 90.
int pdf417RowsFor(int rows) {
  return rows <= 0 ? 0 : std::clamp(rows, 3, 90);
}

}  // namespace

void MobileLabelCodesAndData::updateSelectedQrCodeData(const QString &data) {
  MobileShape *shape = selected2dCodeOf(_editor, _writableShapes(), MobileShapeType::qrCode);
  if (!shape || shape->qrData == data) {
    return;
  }
  _editor.document().pushUndoState();
  storeCodeDataWithoutUndo(*shape, data);
  _editor.document().refreshShapes();
}

void MobileLabelCodesAndData::updateSelectedQrCodeSize(int size) {
  setSelectedQrOption(_editor, _writableShapes(), &MobileShapeFields::qrSize, std::clamp(size, 1, 99),
                      QrBox::toWholeModules);
}

void MobileLabelCodesAndData::updateSelectedQrCodeVersion(int version) {
  setSelectedQrOption(_editor, _writableShapes(), &MobileShapeFields::qrVersionNumber,
                      std::clamp(version, 0, 40), QrBox::toWholeModules);
}

void MobileLabelCodesAndData::updateSelectedQrCodeErrorLevel(int level) {
  setSelectedQrOption(_editor, _writableShapes(), &MobileShapeFields::qrErrorCorrectLevel,
                      std::clamp(level, 0, 3), QrBox::toWholeModules);
}

void MobileLabelCodesAndData::updateSelectedQrCodeMaskMode(int mode) {
  setSelectedQrOption(_editor, _writableShapes(), &MobileShapeFields::qrMaskMode, std::clamp(mode, 0, 8),
                      QrBox::kept);
}

void MobileLabelCodesAndData::updateSelectedQrCodeEncodingMode(int mode) {
  setSelectedQrOption(_editor, _writableShapes(), &MobileShapeFields::qrEncodingMode, std::clamp(mode, 0, 2),
                      QrBox::kept);
}

void MobileLabelCodesAndData::updateSelectedDataMatrixData(const QString &data) {
  storeSelected2dData(_editor, _writableShapes(), MobileShapeType::dataMatrix, data);
}

void MobileLabelCodesAndData::updateSelectedDataMatrixXDimension(int dots) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::dataMatrix,
                        &MobileShapeFields::dataMatrixXDimension, std::clamp(dots, 1, 99));
}

void MobileLabelCodesAndData::updateSelectedDataMatrixSize(int size) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::dataMatrix,
                        &MobileShapeFields::dataMatrixSize, std::clamp(size, 0, 48));
}

void MobileLabelCodesAndData::updateSelectedDataMatrixEncodingMode(int mode) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::dataMatrix,
                        &MobileShapeFields::dataMatrixEncodingMode, std::clamp(mode, 0, 2));
}

void MobileLabelCodesAndData::updateSelectedDataMatrixSquareOnly(bool squareOnly) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::dataMatrix,
                        &MobileShapeFields::dataMatrixSquareOnly, squareOnly);
}

void MobileLabelCodesAndData::updateSelectedDataMatrixDmre(bool dmre) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::dataMatrix,
                        &MobileShapeFields::dataMatrixDmre, dmre);
}

void MobileLabelCodesAndData::updateSelectedPdf417Data(const QString &data) {
  storeSelected2dData(_editor, _writableShapes(), MobileShapeType::pdf417, data);
}

void MobileLabelCodesAndData::updateSelectedPdf417Size(int dots) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::pdf417, &MobileShapeFields::qrSize,
                        std::clamp(dots, 1, 99));
}

void MobileLabelCodesAndData::updateSelectedPdf417RowHeightRatio(int ratio) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::pdf417,
                        &MobileShapeFields::pdf417RowHeightRatio, std::clamp(ratio, 1, 5));
}

void MobileLabelCodesAndData::updateSelectedPdf417Rows(int rows) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::pdf417, &MobileShapeFields::pdf417Rows,
                        pdf417RowsFor(rows));
}

void MobileLabelCodesAndData::updateSelectedPdf417Columns(int columns) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::pdf417,
                        &MobileShapeFields::pdf417Columns, std::clamp(columns, 0, 30));
}

void MobileLabelCodesAndData::updateSelectedPdf417ErrorLevel(int level) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::pdf417,
                        &MobileShapeFields::qrErrorCorrectLevel, std::clamp(level, 0, 9));
}

void MobileLabelCodesAndData::updateSelectedPdf417EncodingMode(int mode) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::pdf417,
                        &MobileShapeFields::qrEncodingMode, std::clamp(mode, 0, 2));
}

void MobileLabelCodesAndData::updateSelectedHanxinCodeData(const QString &data) {
  storeSelected2dData(_editor, _writableShapes(), MobileShapeType::hanxinCode, data);
}

void MobileLabelCodesAndData::updateSelectedHanxinCodeSize(int dots) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::hanxinCode, &MobileShapeFields::qrSize,
                        std::clamp(dots, 1, 99));
}

void MobileLabelCodesAndData::updateSelectedHanxinCodeVersion(int version) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::hanxinCode,
                        &MobileShapeFields::qrVersionNumber, std::optional<int>(std::clamp(version, 0, 84)));
}

void MobileLabelCodesAndData::updateSelectedHanxinCodeErrorLevel(int level) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::hanxinCode,
                        &MobileShapeFields::qrErrorCorrectLevel, std::clamp(level, 0, 4));
}

void MobileLabelCodesAndData::updateSelectedHanxinCodeMaskMode(int mode) {
  storeSelected2dOption(_editor, _writableShapes(), MobileShapeType::hanxinCode,
                        &MobileShapeFields::qrMaskMode, std::clamp(mode, 0, 4));
}

void MobileLabelCodesAndData::changeSelected2dCodeType(int kind) {
  const int index = _editor.editing().selectedShapeIndex();
  if (index < 0 || index >= int(_writableShapes().size()) || kind < 0 ||
      kind >= int(std::size(kDefault2dCodes))) {
    return;
  }
  const MobileShapePtr old = _writableShapes()[std::size_t(index)];
  const Default2dCode &code = kDefault2dCodes[kind];
  if (!old || !mobile_shape_type::is2dCode(old->type) || old->type == code.type) {
    return;
  }
  _editor.document().pushUndoState();
  const double width =
      std::max(kMinChangedSideMm, std::min(code.width, _editor.document().labelFormat().labelWidth));
  const double height =
      std::max(kMinChangedSideMm, std::min(code.height, _editor.document().labelFormat().labelHeight));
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
  _editor.document().replaceShapeAt(index, std::move(changed));
  _editor.document().refreshShapes();
  _editor.editing().syncPositionToPanel();
}

void MobileLabelCodesAndData::addQrCodeShape() {
  _addDefault2dCode(0);
}

void MobileLabelCodesAndData::addDataMatrixShape() {
  _addDefault2dCode(1);
}

void MobileLabelCodesAndData::addPdf417Shape() {
  _addDefault2dCode(2);
}

void MobileLabelCodesAndData::addHanxinCodeShape() {
  _addDefault2dCode(3);
}

void MobileLabelCodesAndData::_addDefault2dCode(int kind) {
  const Default2dCode &code = kDefault2dCodes[kind];
  _editor.document().pushUndoState();
  const QSizeF size = _editor.editing().fitDefaultComponentSize(code.width, code.height);
  const QPointF centre = _editor.editing().getNextInsertCenter(size.width(), size.height());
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
  _editor.document().appendShape(std::make_shared<MobileShape>(
      code.type, centre.x(), centre.y(), size.width(), size.height(), std::move(fields)));
  _editor.document().refreshShapes();
  _editor.editing().selectNewShapeForEditing(int(_writableShapes().size()) - 1);
}
