#pragma once

// Spreadsheet data for the panel tests: sheets built in memory and put into the
// document's cache under a path, as a read would leave them.
#include "label_editor/editor/data_linker.h"
#include "label_editor/repositories/excel_repository.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace excel_sheet_support {

// A sheet of `columns` columns and `rows` rows (row 0 the titles "H0", "H1", ...,
// cells "r<row>c<column>").
inline ExcelSheetColumns gridSheet(int rows, int columns) {
  ExcelSheetColumns sheet;
  for (int c = 0; c < columns; ++c) {
    QStringList cells;
    cells.reserve(rows);
    for (int r = 0; r < rows; ++r)
      cells.append(r == 0 ? QStringLiteral("H%1").arg(c) : QStringLiteral("r%1c%2").arg(r).arg(c));
    sheet.insert(QStringLiteral("Column_%1").arg(c), std::move(cells));
  }
  return sheet;
}

// Caches the sheets under path and makes it the document's workbook.
inline void cacheSheets(DataLinker &linker, const QString &path,
                        const std::vector<std::pair<QString, ExcelSheetColumns>> &sheets) {
  auto data = std::make_shared<ExcelCacheData>();
  for (const auto &[name, columns] : sheets) {
    data->allSheetsData.insert(name, columns);
    data->sheetNames.append(name);
  }
  data->sheetCount = int(sheets.size());
  data->filePath = path;
  linker.setExcelCache(path, data);
  if (linker.sharedExcelFilePath != path)
    linker.setSharedExcelFile(path);
}

}  // namespace excel_sheet_support
