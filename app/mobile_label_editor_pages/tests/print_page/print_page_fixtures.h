#pragma once

// What the print screen's tests print: a 50 × 30 mm label with one QR code, and a
// spreadsheet source of numbered lots.

#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <memory>

namespace print_page_fixtures {

// The label's one QR code centred at (25, 15), 12 mm across; returned for more shapes.
inline std::shared_ptr<MobileShape> setQrLabel(MobileLabelContentEditorController &document,
                                               const QString &data) {
  document.document().setLabelWidth(50);
  document.document().setLabelHeight(30);
  document.document().setPaperWidth(50);
  auto code = std::make_shared<MobileShape>(MobileShapeType::qrCode, 25, 15, 12, 12);
  code->qrData = data;
  document.document().setShapes({code});
  return code;
}

// A cached workbook (by its cache key and file name) whose sheet "S1" holds the column,
// its header first, and a source of that column.
inline std::shared_ptr<MobileExcelLinker> cachedSheet(const QString &key, const QStringList &column) {
  ExcelSheetColumns columns;
  columns.insert(QStringLiteral("Column_0"), column);
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = 1;
  data->sheetNames = {QStringLiteral("S1")};
  data->allSheetsData.insert(QStringLiteral("S1"), columns);
  MobileExcelCache::put(key, data);
  auto linker = std::make_shared<MobileExcelLinker>();
  linker->filePath = QStringLiteral("/data/") + key + QStringLiteral(".xlsx");
  linker->sheetName = QStringLiteral("S1");
  linker->columnIndex = 0;
  return linker;
}

// A cached sheet "S1" whose column 0 holds "Lot" and then R1 … R<rows>, and a source of it.
inline std::shared_ptr<MobileExcelLinker> lotsSpreadsheet(int rows) {
  QStringList column{QStringLiteral("Lot")};
  for (int r = 1; r <= rows; ++r)
    column << QStringLiteral("R%1").arg(r);
  return cachedSheet(QStringLiteral("lots"), column);
}

}  // namespace print_page_fixtures
