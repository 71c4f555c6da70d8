#pragma once

#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"

#include <qcoro/qcorotask.h>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// Spreadsheet data as the cache holds it: sheets of columns, each column with its
// header cell first. Stored under the path's base name.
struct CachedSheet {
  QString name;
  std::vector<QStringList> columns;
};

inline std::shared_ptr<const ExcelCacheData> cacheWorkbook(const QString &path,
                                                           const std::vector<CachedSheet> &sheets) {
  auto data = std::make_shared<ExcelCacheData>();
  data->filePath = path;
  data->sheetCount = int(sheets.size());
  for (const CachedSheet &sheet : sheets) {
    ExcelSheetColumns columns;
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
      columns.insert(QStringLiteral("Column_") + QString::number(i), sheet.columns[i]);
    }
    data->allSheetsData.insert(sheet.name, std::move(columns));
    data->sheetNames.append(sheet.name);
  }
  if (QFileInfo::exists(path)) {
    data->lastModified = QFileInfo(path).lastModified();
  }
  MobileExcelCache::put(MobileExcelCache::keyOf(path), data);
  return data;
}

// "Column" header and n numbered cells: "r1" ... "rn".
inline QStringList numberedColumn(const QString &header, int cells) {
  QStringList column{header};
  for (int i = 1; i <= cells; ++i) {
    column.append(QStringLiteral("r") + QString::number(i));
  }
  return column;
}

// Runs a task on in the background, as a tap does.
inline void runInBackground(QCoro::Task<> task) {
  [](QCoro::Task<> running) -> QCoro::Task<> { co_await std::move(running); }(std::move(task));
}

// A task without a value run in the background; done() once it has ended.
struct AwaitedVoid {
  std::shared_ptr<bool> ended = std::make_shared<bool>(false);
  bool done() const { return *ended; }
};

inline AwaitedVoid startVoid(QCoro::Task<> task) {
  AwaitedVoid result;
  [](QCoro::Task<> running, std::shared_ptr<bool> ended) -> QCoro::Task<> {
    co_await std::move(running);
    *ended = true;
  }(std::move(task), result.ended);
  return result;
}
