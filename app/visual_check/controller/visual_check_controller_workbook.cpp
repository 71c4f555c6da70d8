// The production log's day workbook: one write at a time, each reading and replacing
// the whole file.
#include "core/clock.h"
#include "core/sdk_log.h"
#include "visual_check/production_log_workbook.h"
#include "visual_check/visual_check_controller.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace wb = production_log_workbook;

namespace {

constexpr int kBarcodeColumn = 3;
constexpr int kVisionResultColumn = 4;
constexpr int kManualResultColumn = 5;
constexpr int kOcrResultColumn = 8;

QString workbookErrorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// The written row of an entry and its file, or none when the entry has none usable.
std::optional<std::pair<QString, int>> writtenRowOf(const ProductionLogEntry &entry) {
  if (!entry.excelRow || entry.excelFile.isEmpty() || *entry.excelRow < 1 ||
      !QFileInfo::exists(entry.excelFile))
    return std::nullopt;
  return std::pair(entry.excelFile, *entry.excelRow);
}

// Sets one cell of a written row; the vision and OCR updates also restore the header.
void writeCell(const ProductionLogEntry &entry, int column, const QString &value, bool restoreHeader) {
  const auto written = writtenRowOf(entry);
  if (!written)
    return;
  wb::Book book = wb::readBook(written->first);
  wb::Rows &rows = wb::logSheet(book);
  if (written->second >= rows.size())
    return;
  if (restoreHeader)
    wb::ensureHeader(rows);
  QStringList &row = rows[written->second];
  while (row.size() <= column)
    row.append(QString());
  row[column] = value;
  wb::atomicWriteBytes(written->first, wb::encodeBook(book));
}

// One field of a logged entry written back to its cell; a failure is logged after
// failureLine, never thrown.
void writeEntryCell(const ProductionLogEntry *entry, int column, QString ProductionLogEntry::*field,
                    bool restoreHeader, const QString &failureLine) {
  if (!entry)
    return;
  try {
    writeCell(*entry, column, entry->*field, restoreHeader);
  } catch (const std::exception &e) {
    sdk_func::info(failureLine + workbookErrorText(e));
  }
}

}  // namespace

void VisualCheckController::_enqueueExcelOp(std::function<void()> op) {
  _excelQueue.append(std::move(op));
  if (_excelDrainPosted)
    return;
  _excelDrainPosted = true;
  // The write runs after the change that queued it has returned, on the same loop.
  QMetaObject::invokeMethod(
      this, [this] { _drainExcelQueue(); }, Qt::QueuedConnection);
}

void VisualCheckController::_drainExcelQueue() {
  _excelDrainPosted = false;
  while (!_excelQueue.isEmpty()) {
    const std::function<void()> op = _excelQueue.takeFirst();
    try {
      op();
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("[ProductionStats] Excel 操作失败: ") + workbookErrorText(e));
    }
  }
}

QCoro::Task<> VisualCheckController::flushPendingLogWrites() {
  _drainExcelQueue();
  co_return;
}

QString VisualCheckController::_productionLogFolder() const {
  return logStoragePath.isEmpty() ? documentsFolder() + QStringLiteral("/visual_check_logs") : logStoragePath;
}

ProductionLogEntry *VisualCheckController::_logEntryBySerial(quint64 serial) {
  for (ProductionLogEntry &entry : productionLog)
    if (entry.serial == serial)
      return &entry;
  return nullptr;
}

void VisualCheckController::_appendOneLogToExcel(quint64 serial) {
  ProductionLogEntry *entry = _logEntryBySerial(serial);
  if (!entry)
    return;
  try {
    const QString folder = _productionLogFolder();
    if (!QDir().mkpath(folder))
      throw std::runtime_error(("cannot create the folder " + folder).toStdString());
    const QString day = entry->logDateStr.isEmpty()
                            ? core::clock().now().toString(QStringLiteral("yyyy-MM-dd"))
                            : entry->logDateStr;
    const QString path = folder + u'/' + day + QStringLiteral(".xlsx");
    // A workbook that cannot be decoded is not replaced: readBook throws.
    wb::Book book = QFileInfo::exists(path) ? wb::readBook(path) : wb::Book();
    wb::Rows &rows = wb::logSheet(book);
    wb::ensureHeader(rows);
    const int row = int(rows.size());
    rows.append(wb::rowOf(*entry, row));
    wb::atomicWriteBytes(path, wb::encodeBook(book));
    entry->excelRow = row;
    entry->excelFile = path;
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[ProductionStats] 实时写入Excel失败: ") + workbookErrorText(e));
  }
}

void VisualCheckController::_updateExcelRow(quint64 serial) {
  writeEntryCell(_logEntryBySerial(serial), kManualResultColumn, &ProductionLogEntry::manualResult, false,
                 QStringLiteral("[ProductionStats] 回写Excel人工判定失败: "));
}

void VisualCheckController::_updateExcelVisionResult(quint64 serial) {
  writeEntryCell(_logEntryBySerial(serial), kVisionResultColumn, &ProductionLogEntry::result, true,
                 QStringLiteral("[ProductionStats] 回写Excel最终校验结果失败: "));
}

void VisualCheckController::_updateExcelOcrResult(quint64 serial) {
  writeEntryCell(_logEntryBySerial(serial), kOcrResultColumn, &ProductionLogEntry::ocrResult, true,
                 QStringLiteral("[ProductionStats] 回写Excel OCR结果失败: "));
}

void VisualCheckController::_updateExcelBarcode(quint64 serial) {
  writeEntryCell(_logEntryBySerial(serial), kBarcodeColumn, &ProductionLogEntry::barcode, false,
                 QStringLiteral("[ProductionStats] 回写Excel条码失败: "));
}

void VisualCheckController::_deleteExcelLogEntry(quint64 serial) {
  const qsizetype at = std::find_if(_excelDeletedEntries.cbegin(), _excelDeletedEntries.cend(),
                                    [serial](const ProductionLogEntry &e) { return e.serial == serial; }) -
                       _excelDeletedEntries.cbegin();
  if (at >= _excelDeletedEntries.size())
    return;
  // The row as it is when the delete runs: an earlier delete may have moved it up.
  const ProductionLogEntry entry = _excelDeletedEntries.takeAt(at);
  try {
    const auto written = writtenRowOf(entry);
    if (!written)
      return;
    wb::Book book = wb::readBook(written->first);
    wb::Rows &rows = wb::logSheet(book);
    if (written->second >= rows.size())
      return;
    rows.removeAt(written->second);
    wb::ensureHeader(rows);
    for (qsizetype r = 1; r < rows.size(); ++r) {
      if (rows[r].isEmpty())
        rows[r].append(QString());
      rows[r][0] = QString::number(r);
    }
    wb::atomicWriteBytes(written->first, wb::encodeBook(book));
    _shiftExcelRowsAfterDelete(written->first, written->second);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[ProductionStats] 删除Excel临时日志失败: ") + workbookErrorText(e));
  }
}

void VisualCheckController::_shiftExcelRowsAfterDelete(const QString &path, int deletedRow) {
  for (QList<ProductionLogEntry> *entries : {&productionLog, &_excelDeletedEntries})
    for (ProductionLogEntry &entry : *entries) {
      if (entry.excelRow && *entry.excelRow > deletedRow &&
          entry.excelFile.compare(path, Qt::CaseInsensitive) == 0)
        *entry.excelRow -= 1;
    }
}
