/*
 * Brings outside data into the label, either by binding table columns to existing shapes, by
 * making one text bound to a pasted table, or by adding plain texts from JSON items. Each path
 * sets two things together: the content field the shape displays and the linker list it is derived
 * from. Candidates are checked or built first, and the undo state is recorded just before the
 * label changes, so an import that yields nothing leaves no undo step.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/data/mobile_data_linker.h"

#include <nlohmann/json.hpp>

namespace {
using Controller = MobileLabelContentEditorController;

// The field an imported value lands in, by shape type.
void setImportedContent(MobileShape &shape, const QString &value) {
  // Types not listed keep their content, so a new fillable type needs a case here or its imported
  // value is dropped.
  switch (shape.type) {
    case MobileShapeType::text:
      shape.textContent = value;
      break;
    case MobileShapeType::barcode:
      shape.barcodeData = value;
      break;
    case MobileShapeType::qrCode:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      shape.qrData = value;
      break;
    case MobileShapeType::dataMatrix:
      shape.dataMatrixData = value;
      break;
    default:
      break;
  }
}

QString textOf(const nlohmann::ordered_json &item, const char *key) {
  // A missing key and a null both give an empty text, which addImportedTextShapes skips. A string
  // is taken without its JSON quotes, while other values are written as JSON: 12.5 becomes "12.5"
  // and true becomes "true".
  const auto it = item.find(key);
  if (it == item.end() || it->is_null()) {
    return {};
  }
  return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

// The default text's font is 416/185 mm at its 40 × 6 mm size.
constexpr double kImportedTextFontSize = 416.0 / 185.0;
}  // namespace

// Locked shapes are refused whatever their type, which keeps an import from overwriting them.
bool MobileLabelCodesAndData::isImportFillableShape(const MobileShape &shape) {
  return !shape.locked && (shape.type == MobileShapeType::text ||
                           mobile_label_content_editor_controller::isMobileBarcodeShapeType(shape));
}

// An empty value is never valid, not even for a text; beyond that a text takes anything, while a
// code must be able to encode the value.
bool MobileLabelCodesAndData::isImportedValueValidForShape(const MobileShape &shape, const QString &value) {
  if (value.isEmpty() || !isImportFillableShape(shape)) {
    return false;
  }
  return shape.type == MobileShapeType::text ||
         mobile_label_content_editor_controller::isMobileBarcodeDataValid(shape, value);
}

// The single constant linker replaces whatever linkers the shape had, so an earlier link to a
// table is lost. No undo step is recorded here; that is left to the caller.
void MobileLabelCodesAndData::_applyImportedDisplayValue(MobileShape &shape, const QString &value) {
  setImportedContent(shape, value);
  shape.dataLinkers = {std::make_shared<MobileConstLinker>(value)};
}

// Works in two passes: the first builds and checks a linker per pair without touching a shape, the
// second applies those that passed. Pairs hold a shape index and a column; unusable ones are
// skipped without failing the rest. The result counts bound pairs, so (0,1) and (0,2) give 2, and
// shape 0 ends up on column 2.
int MobileLabelCodesAndData::bindImportedTableColumns(const QString &snapshotName,
                                                      const std::vector<std::pair<int, int>> &columnByShape,
                                                      const QString &sheetName, bool useFirstRowAsHeader) {
  std::vector<std::pair<MobileShapePtr, std::shared_ptr<MobileExcelLinker>>> kept;
  for (const auto &[shapeIndex, column] : columnByShape) {
    if (shapeIndex < 0 || shapeIndex >= int(_writableShapes().size()) || column < 0 ||
        !_writableShapes()[size_t(shapeIndex)] ||
        !isImportFillableShape(*_writableShapes()[size_t(shapeIndex)])) {
      continue;
    }
    const MobileShapePtr &shape = _writableShapes()[size_t(shapeIndex)];
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = snapshotName;
    linker->sheetName = sheetName;
    linker->columnIndex = column;
    linker->useFirstRowAsHeader = useFirstRowAsHeader;
    // Pasted lines meet the shape's rules before anything changes; a CSV column is
    // bound as it is.
    if (linker->isClipboardSnapshot()) {
      const QStringList rows = linker->displayRows();
      // Each row is tested in the form the shape would show it, after its character template, and
      // one bad row rejects the whole column for this shape.
      const bool allValid = std::all_of(rows.begin(), rows.end(), [&](const QString &row) {
        return isImportedValueValidForShape(*shape, shape->displayCharTemplateDataFor(row));
      });
      // all_of is true for an empty list, so a column without rows has to be refused separately.
      if (rows.isEmpty() || !allValid) {
        continue;
      }
    }
    kept.emplace_back(shape, std::move(linker));
  }
  if (kept.empty()) {
    return 0;
  }
  _editor.document().pushUndoState();
  for (auto &[shape, linker] : kept) {
    setImportedContent(*shape, linker->getDisplayData(0));
    shape->dataLinkers = {linker};
  }
  _editor.document().refreshShapes();
  _editor.document().setHasUnsavedChanges(true);
  return int(kept.size());
}

void MobileLabelCodesAndData::createTextBoundToImportedTable(const QString &snapshotName) {
  auto linker = std::make_shared<MobileExcelLinker>();
  linker->filePath = snapshotName;
  linker->sheetName = QStringLiteral("Clipboard");
  linker->columnIndex = 0;
  linker->useFirstRowAsHeader = false;
  _editor.document().pushUndoState();
  const QSizeF fitted = _editor.editing().fitDefaultComponentSize(40, 6);
  // The smaller ratio keeps the font in step with the tighter side: a fitted size of 20 × 6 gives
  // min(0.5, 1) = 0.5, and the font shrinks from about 2.25 to 1.12 mm.
  const double fit = std::min(fitted.width() / 40, fitted.height() / 6);
  const QPointF center = _editor.editing().getNextInsertCenter(fitted.width(), fitted.height());
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, center.x(), center.y(), fitted.width(),
                                             fitted.height());
  shape->textContent = linker->getDisplayData(0);
  shape->textFontSize = kImportedTextFontSize * fit;
  shape->dataLinkers = {linker};
  _editor.document().appendShape(std::move(shape));
  _editor.document().refreshShapes();
  // Read after the append, so size - 1 is the index of the new shape.
  _editor.editing().selectNewShapeForEditing(int(_writableShapes().size()) - 1);
  _editor.document().setHasUnsavedChanges(true);
}

int MobileLabelCodesAndData::addImportedTextShapes(const std::vector<nlohmann::ordered_json> &items) {
  MobileShapeList made;
  for (const auto &item : items) {
    const QString value = textOf(item, "value");
    if (value.isEmpty()) {
      continue;
    }
    const double width = mobile_json_read::numberOr(item, "width", 30);
    const double height = mobile_json_read::numberOr(item, "height", 6);
    const double left = mobile_json_read::numberOr(item, "left", 0);
    const double top = mobile_json_read::numberOr(item, "top", 0);
    // Items give the top left corner but a shape is placed by its center: left 10 and width 30
    // give x = 25, top 4 and height 6 give y = 7.
    auto shape = std::make_shared<MobileShape>(MobileShapeType::text, left + width / 2, top + height / 2,
                                               width, height);
    _applyImportedDisplayValue(*shape, value);
    made.push_back(std::move(shape));
  }
  // Nothing to add leaves the undo history as it was.
  if (made.empty()) {
    return 0;
  }
  _editor.document().pushUndoState();
  // Inserting at the current size puts the new texts after the existing shapes in item order, so
  // the last item is the one selected below.
  _editor.document().insertShapes(int(_writableShapes().size()), made);
  _editor.document().refreshShapes();
  _editor.editing().selectNewShapeForEditing(int(_writableShapes().size()) - 1);
  _editor.document().setHasUnsavedChanges(true);
  return int(made.size());
}
