/*
 * Turns a workbook into columns of text, maps record numbers and row selections to cells, and
 * implements the link that shows them. readExcelFile asks the DataLinker to load the workbook; the
 * text methods then look only in the linker's cache and give nothing while it has no entry. Path,
 * header flag and row selections are taken from the linker when there is one and from the link's
 * own fields otherwise, whereas the selected column belongs to the link itself. Changes end in
 * notifyListeners, apart from copying, which leaves that to its caller.
 */
#include "label_editor/models/data_link/excel_link_information.h"

#include "i18n/app_localization.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/repositories/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// An absent key and a null both give the fallback, but a value of another type throws, so "row":
// "3" is refused instead of being read as 0.
int excelIntOr(const nlohmann::ordered_json &map, const char *key, int fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return fallback;
  if (!it->is_number_integer())
    throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
  return it->get<int>();
}

}  // namespace

nlohmann::ordered_json CellSelection::toJson() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["row"] = row;
  map["column"] = column;
  map["fieldName"] = fieldName.toStdString();
  map["sheetName"] = sheetName.toStdString();
  return map;
}

CellSelection CellSelection::fromJson(const nlohmann::ordered_json &map) {
  if (!map.is_object())
    throw std::invalid_argument("\"cellSelection\" is not an object");
  CellSelection selection;
  selection.row = excelIntOr(map, "row", 0);
  selection.column = excelIntOr(map, "column", 0);
  selection.fieldName = link_json::stringOr(map, "fieldName", QString());
  selection.sheetName = link_json::stringOr(map, "sheetName", QString());
  return selection;
}

// The base class is built first, from the parameters, before they are moved into the members of
// the same names; its text is the untranslated "key: detail" that what() returns.
ExcelFileRefused::ExcelFileRefused(QString key, QString detail, bool detailIsKey)
    : std::runtime_error((key + QStringLiteral(": ") + detail).toStdString()),
      key(std::move(key)),
      detail(std::move(detail)),
      detailIsKey(detailIsKey) {}

QString excelRefusalText(const QString &key, const QString &detail, bool detailIsKey) {
  const QString text = i18n::tr(key);
  // The detail goes in only where the text has a place for it. With detailIsKey it is translated
  // first, so that a reader's reason also appears in the interface language.
  return text.contains(QStringLiteral("%1")) ? text.arg(detailIsKey ? i18n::tr(detail) : detail) : text;
}

namespace {
// The reader's reason as a text key: the reader's own words are English, for the log.
QString readReasonKey(xlsx_reader::ReadError::Reason reason) {
  using Reason = xlsx_reader::ReadError::Reason;
  // The damaged case leaves the switch for the final return, which also serves as the answer for a
  // value that no case names.
  switch (reason) {
    case Reason::notWorkbook:
      return QStringLiteral("excelReadNotWorkbook");
    case Reason::tooLarge:
      return QStringLiteral("excelReadTooLarge");
    case Reason::encrypted:
      return QStringLiteral("excelReadEncrypted");
    case Reason::unsupported:
      return QStringLiteral("excelReadUnsupported");
    case Reason::damaged:
      break;
  }
  return QStringLiteral("excelReadDamaged");
}
}  // namespace

// Refusals are thrown as keys with their detail, not as finished sentences. The checks run from
// cheap to costly: the file opens, has bytes, starts like an xlsx, and only then is it decoded.
ExcelParseResult parseExcelFile(const QVariantMap &args) {
  excel_work::noteParse();
  const QString path = args.value(QStringLiteral("filePath")).toString();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ExcelFileRefused(QStringLiteral("excelFileMissing"), path);
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty())
    throw ExcelFileRefused(QStringLiteral("excelFileEmpty"), path);
  // An xlsx is a ZIP archive, whose records begin with "PK". The size is tested first, so the two
  // bytes exist when they are indexed.
  if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'K')
    throw ExcelFileRefused(QStringLiteral("excelNotXlsx"), path);

  xlsx_reader::Workbook workbook;
  try {
    workbook = xlsx_reader::read(bytes, {}, {.asShown = true});
  } catch (const xlsx_reader::ReadError &error) {
    // The reader's own words go to the log only; the exception carries a text key for the reason,
    // marked by the final true. Other exceptions below pass on their own words as the detail.
    sdk_func::warning(QStringLiteral("[excel] ") + path + QStringLiteral(": ") +
                      QString::fromUtf8(error.what()));
    throw ExcelFileRefused(QStringLiteral("excelDecodeFailed"), readReasonKey(error.reason()), true);
  } catch (const std::exception &error) {
    throw ExcelFileRefused(QStringLiteral("excelDecodeFailed"), QString::fromUtf8(error.what()));
  }

  ExcelParseResult result;
  result.fileSize = bytes.size();
  // Size and hash are taken from the very bytes that were parsed, so they describe the content
  // behind these cells even if the file on disk changes meanwhile.
  result.contentHash = ExcelCacheData::hashOf(bytes);
  result.sheetCount = int(workbook.tables.size());
  result.formulasWithoutResult = workbook.formulasWithoutResult;
  for (size_t t = 0; t < workbook.tables.size(); ++t) {
    xlsx_reader::Table &table = workbook.tables[t];
    // A sheet without rows is skipped but stays in sheetCount, which was taken from all the tables
    // above.
    if (table.rowCount == 0)
      continue;
    result.actualRowCounts.insert(table.name, table.rowCount);
    ExcelSheetColumns columns;
    // Field names count from zero, so the first column is "Column_0"; a CellSelection finds its
    // column by this name. The cells are moved out, so table.columns must not be read after this
    // loop.
    for (size_t i = 0; i < table.columns.size(); ++i)
      columns.insert(QStringLiteral("Column_") + QString::number(i), std::move(table.columns[i]));
    result.allSheetsData.insert(table.name, std::move(columns));
    // A hidden sheet's cells and row count are already stored at this point, so a link to it still
    // finds its column; only its name is left out of the offered sheets.
    if (table.hidden)
      continue;
    result.sheetNames.append(table.name);
    // activeSheet stays empty when the workbook opens on a hidden sheet or one without rows;
    // firstSheet then falls back to the first offered name.
    if (int(t) == workbook.activeTable)
      result.activeSheet = table.name;
  }
  return result;
}

// Filter entries are direct indexes into the column, so the header flag shifts the row only
// without a filter. With the header on, record 1 reads row 2. With the filter 2, 5, record 7 is
// clamped to the second entry and reads row 5; if the column has only four cells, its last text is
// given.
QString resolveExcelCellValue(const QStringList *column, const std::optional<QList<int>> &filter,
                              bool useFirstRowAsHeader, int recordIndex) {
  if (!column || column->isEmpty())
    return {};
  // 64 bits keep the sum from overflowing when the record index is the largest int and the header
  // adds one.
  qint64 row;
  if (!filter || filter->isEmpty())
    row = qint64(recordIndex) + (useFirstRowAsHeader ? 1 : 0);
  else
    row = filter->at(std::clamp<qsizetype>(recordIndex, 0, filter->size() - 1));
  if (row < 0 || row >= column->size())
    return column->last();
  return column->at(qsizetype(row));
}

QString formatRowRanges(const QList<int> &rows) {
  if (rows.isEmpty())
    return {};
  QList<int> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  QStringList runs;
  qsizetype i = 0;
  // Each pass takes one run, from i to j. For 5, 1, 2, 2, 3 the sorted list is 1, 2, 2, 3, 5: the
  // first run passes over the repeated 2 and ends at 3, the second is 5 alone, giving "1-3, 5".
  // The comparison is made in 64 bits because adding one to the largest int would overflow.
  while (i < sorted.size()) {
    qsizetype j = i;
    while (j + 1 < sorted.size() &&
           (qint64(sorted[j + 1]) == qint64(sorted[j]) + 1 || sorted[j + 1] == sorted[j]))
      ++j;
    runs.append(sorted[i] == sorted[j]
                    ? QString::number(sorted[i])
                    : QString::number(sorted[i]) + QLatin1Char('-') + QString::number(sorted[j]));
    i = j + 1;
  }
  return runs.join(QStringLiteral(", "));
}

// Pieces that are neither a number nor a range are ignored, as are numbers outside the bounds or
// too long for 64 bits, so a typing error drops its own piece and leaves the rest selected.
QList<int> parseRowRanges(const QString &text, int maxRow, int minRow, qint64 *rowsWalked) {
  static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
  static const QRegularExpression range(QStringLiteral("^(\\d+)\\s*-\\s*(\\d+)$"));
  static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
  std::set<int> selected;
  for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
    if (const QRegularExpressionMatch m = range.match(piece); m.hasMatch()) {
      bool okA = false;
      bool okB = false;
      const qlonglong a = m.captured(1).toLongLong(&okA);
      const qlonglong b = m.captured(2).toLongLong(&okB);
      if (!okA || !okB)
        continue;
      // Only the part inside the bounds is walked.
      const qlonglong from = std::max<qlonglong>(std::min(a, b), minRow);
      // The ends may come in either order: 7-3 is walked as 3 to 7. With bounds 1 to 100,
      // 50-2000000000 walks 51 rows, and 200-300 walks none because from is then above to.
      const qlonglong to = std::min<qlonglong>(std::max(a, b), maxRow);
      // The counter is 64 bits wide, so it can step past maxRow and end the loop even when maxRow
      // is the largest int.
      for (qlonglong n = from; n <= to; ++n) {
        // The set drops repeats but the count does not: "1-3, 2-4" selects four rows and adds six
        // to rowsWalked.
        selected.insert(int(n));
        if (rowsWalked)
          ++*rowsWalked;
      }
    } else if (whole.match(piece).hasMatch()) {
      bool ok = false;
      const qlonglong n = piece.toLongLong(&ok);
      if (ok && n >= minRow && n <= maxRow)
        selected.insert(int(n));
    }
  }
  return QList<int>(selected.begin(), selected.end());
}

ExcelLinkInformation::ExcelLinkInformation() : LinkInformation(LinkerType::Excel) {}

QString ExcelLinkInformation::effectiveFilePath() const {
  const DataLinker *linker = dataLinker();
  return linker ? linker->sharedExcelFilePath : _excelFilePath;
}

bool ExcelLinkInformation::useFirstRowAsHeader() const {
  const DataLinker *linker = dataLinker();
  return linker ? linker->excelUseFirstRowAsHeader : _useFirstRowAsHeader;
}

// The reference leads into the linker's map or the link's own, so it must not be kept beyond that
// owner's life, and it shows later changes to the map.
const QMap<QString, QList<int>> &ExcelLinkInformation::selectedRowsBySheet() const {
  const DataLinker *linker = dataLinker();
  return linker ? linker->sharedSelectedRowsBySheet : _selectedRowsBySheet;
}

// The cache belongs to the linker, so a link without one has no cells to show, even if its own
// path is set.
ExcelCacheEntry ExcelLinkInformation::cacheEntry() const {
  const DataLinker *linker = dataLinker();
  if (!linker)
    return nullptr;
  return linker->getExcelCache(effectiveFilePath());
}

ExcelSheetsData ExcelLinkInformation::allSheetsData() const {
  const ExcelCacheEntry entry = cacheEntry();
  return entry ? entry->allSheetsData : ExcelSheetsData();
}

QStringList ExcelLinkInformation::sheetNames() const {
  const ExcelCacheEntry entry = cacheEntry();
  return entry ? entry->sheetNames : QStringList();
}

QString ExcelLinkInformation::firstSheet() const {
  const ExcelCacheEntry entry = cacheEntry();
  if (!entry || entry->sheetNames.isEmpty())
    return {};
  // The remembered sheet counts only while it is among the offered names; an empty or unknown one
  // gives the first.
  return entry->sheetNames.contains(entry->activeSheet) ? entry->activeSheet : entry->sheetNames.front();
}

// No selection, no entry for its sheet and an empty entry all give nullopt, which
// resolveExcelCellValue takes as "use every row".
std::optional<QList<int>> ExcelLinkInformation::activeFilter() const {
  if (!_cellSelection)
    return std::nullopt;
  const QMap<QString, QList<int>> &rows = selectedRowsBySheet();
  const auto it = rows.constFind(_cellSelection->sheetName);
  if (it == rows.constEnd() || it->isEmpty())
    return std::nullopt;
  return *it;
}

// The pointer leads into the entry's data, so the caller must keep the entry for as long as it
// reads the column.
const QStringList *ExcelLinkInformation::linkedColumn(const ExcelCacheEntry &entry) const {
  if (!isLinked() || !_cellSelection || !entry || entry->allSheetsData.isEmpty())
    return nullptr;
  const ExcelSheetsData &sheets = entry->allSheetsData;
  const QStringList *column = nullptr;
  if (!_cellSelection->sheetName.isEmpty())
    if (const ExcelSheetColumns *sheet = sheets.sheet(_cellSelection->sheetName))
      column = sheet->column(_cellSelection->fieldName);
  // Reached when the selection names no sheet, or when its sheet is gone or lacks the field: the
  // first sheet in the order of names that has the field wins. The lookup result is dereferenced
  // directly, which relies on each listed name having its sheet.
  if (!column)
    for (const QString &name : sheets.names)
      if ((column = sheets.sheet(name)->column(_cellSelection->fieldName)))
        break;
  return column;
}

bool ExcelLinkInformation::readsAColumn() const {
  return linkedColumn(cacheEntry()) != nullptr;
}

QString ExcelLinkInformation::getLinkData(int pageIndex) const {
  const ExcelCacheEntry entry = cacheEntry();
  const QStringList *column = linkedColumn(entry);
  if (!column)
    return {};
  const DataLinker *linker = dataLinker();
  // The page counts from the linker's current record: with record 4 current, page 2 shows record
  // 6, which is row 7 of the column under a header and without a filter.
  const int record = pageIndex + (linker ? linker->currentRecordIndex : 0);
  return resolveExcelCellValue(column, activeFilter(), useFirstRowAsHeader(), record);
}

// The page arrives as an argument of getLinkData and is not stored, so there is nothing to reset.
void ExcelLinkInformation::resetPageIndex(int) {}

void ExcelLinkInformation::resetForSharedExcelFileChange() {
  // The selection names a column of the previous workbook, so it is dropped when the shared file
  // changes.
  _cellSelection.reset();
  notifyListeners();
}

void ExcelLinkInformation::setCellSelection(const std::optional<CellSelection> &selection) {
  _cellSelection = selection;
  notifyListeners();
}

void ExcelLinkInformation::copyDataFrom(const LinkInformation &other) {
  LinkInformation::copyDataFrom(other);
  // Only the selection is copied; path, header flag, row selections and loading state stay as they
  // are. If the other link is of another type the cast gives null and just the common part is
  // taken.
  if (const auto *excel = qobject_cast<const ExcelLinkInformation *>(&other))
    _cellSelection = excel->_cellSelection;
}

void ExcelLinkInformation::changeFilePath(const QString &path) {
  if (DataLinker *linker = dataLinker())
    linker->setSharedExcelFile(path);
  else
    _excelFilePath = path;
  notifyListeners();
}

void ExcelLinkInformation::setUseFirstRowAsHeader(bool on) {
  if (DataLinker *linker = dataLinker()) {
    linker->excelUseFirstRowAsHeader = on;
    // Going to the record that is already current makes the linker handle it again under the new
    // header setting, so the flag has to be set first.
    linker->gotoRecord(linker->currentRecordIndex);
  } else {
    _useFirstRowAsHeader = on;
  }
  notifyListeners();
}

void ExcelLinkInformation::setSelectedRowsForSheet(const QString &sheet, const QList<int> &rows) {
  DataLinker *linker = dataLinker();
  QMap<QString, QList<int>> &map = linker ? linker->sharedSelectedRowsBySheet : _selectedRowsBySheet;
  // An empty list means no filter, so the sheet is removed and its rows all count again.
  // Duplicates are kept: 3, 1, 3 is stored as 1, 3, 3, and row 3 then serves two records.
  if (rows.isEmpty()) {
    map.remove(sheet);
  } else {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    map.insert(sheet, sorted);
  }
  // Runs after the map has changed, because the same record index may now stand for another row.
  if (linker)
    linker->gotoRecord(linker->currentRecordIndex);
  notifyListeners();
}

void ExcelLinkInformation::clearFilePathAndData() {
  if (DataLinker *linker = dataLinker())
    linker->clearSharedExcelFile();
  else
    _excelFilePath.clear();
  // Selection and load error refer to the file just cleared, so they go with it.
  _cellSelection.reset();
  _loadError.reset();
  notifyListeners();
}

namespace {
// Formula cells a program wrote without computing them print empty: the user is told
// which, once a read found them.
void tellFormulasWithoutResult(const QStringList &cells) {
  // Five cells at most are named: for seven, the tip gives the count 7, five names and the
  // ellipsis.
  QString named = cells.mid(0, 5).join(QStringLiteral(", "));
  if (cells.size() > 5)
    named += QStringLiteral(", …");
  // The names are inserted last, so a percent sign in a sheet name cannot be taken for the place
  // of the count.
  label_editor_notices::showTip(
      QStringLiteral("0"), false,
      i18n::tr(QStringLiteral("excelFormulasWithoutResult")).arg(cells.size()).arg(named));
}
}  // namespace

// The link can be destroyed while the load is awaited, so self is a QPointer taken before the
// first suspension and tested before members are used again. Failures do not reach the caller as
// exceptions: they end in loadError, and listeners are notified.
QCoro::Task<void> ExcelLinkInformation::readExcelFile(bool force) {
  const QPointer<ExcelLinkInformation> self = this;
  const QPointer<DataLinker> linker = dataLinker();
  if (!linker) {
    sdk_func::warning(QStringLiteral("警告：dataLinker 未设置，无法缓存Excel数据"));
    co_return;
  }
  // A copy, so the load and the later cache lookup use the same path even if the linker's changes
  // in between.
  const QString path = linker->sharedExcelFilePath;
  std::optional<QString> failure;
  try {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
      throw std::runtime_error(
          excelRefusalText(QStringLiteral("excelFileMissing"), effectiveFilePath()).toStdString());
    constexpr qint64 kMb = 1048576;
    // Size alone does not stop the read; above 100 MB it only logs a warning.
    if (file.size() > 100 * kMb)
      sdk_func::warning(QStringLiteral("警告：文件大小 ") +
                        QString::number(double(file.size()) / kMb, 'f', 2) +
                        QStringLiteral(" MB 超过推荐大小 ") + QString::number(100) + QStringLiteral(" MB"));
    // A valid cache skips the load and the tip about formulas, but still goes on to the
    // notification and refresh at the end.
    if (!force && linker->isCacheValid(path)) {
      _loadError.reset();
      notifyListeners();
    } else {
      // Set and announced before the wait, so that listeners can show the loading state while the
      // coroutine is suspended.
      _isLoading = true;
      _loadError.reset();
      notifyListeners();
      auto task = linker->loadExcelFile(path);
      co_await std::move(task);
      if (!self)
        co_return;
      sdk_func::info(QStringLiteral("Excel data ") +
                     (force ? QStringLiteral("reloaded") : QStringLiteral("cached")) + QStringLiteral(": ") +
                     file.fileName());
      if (const ExcelCacheEntry read = linker->getExcelCache(path);
          read && !read->formulasWithoutResult.isEmpty())
        tellFormulasWithoutResult(read->formulasWithoutResult);
    }
  } catch (const std::exception &error) {
    // Only the text is saved here; an exception can arrive after the wait, when the link may be
    // gone, so its members are touched only after the test below.
    failure = QString::fromUtf8(error.what());
  }
  if (!self)
    co_return;
  if (failure) {
    Logger::error(QStringLiteral("读取Excel文件失败: ") + *failure, *failure);
    QString message = *failure;
    static const QRegularExpression leading(QStringLiteral("^Exception:\\s*"));
    // The log keeps the full text, while the stored error loses a leading "Exception:", so
    // "Exception: no access" becomes "no access".
    message.remove(leading);
    _loadError = message;
  }
  _isLoading = false;
  notifyListeners();
  // Comes last, when the loading flag and error are settled, and runs after a failure as well.
  if (linker)
    linker->refreshAfterExcelReload();
}

// The values go into the link's own fields, which count only while it has no DataLinker. Missing
// keys take defaults, with the header on, but malformed selections throw.
std::shared_ptr<ExcelLinkInformation> ExcelLinkInformation::fromJson(const nlohmann::ordered_json &map) {
  auto link = std::make_shared<ExcelLinkInformation>();
  link->readCommonJson(map);
  link->_excelFilePath = link_json::stringOr(map, "excelFilePath", QString());
  link->_useFirstRowAsHeader = link_json::boolOr(map, "useFirstRowAsHeader", true);
  if (const auto it = map.find("cellSelection"); it != map.end() && !it->is_null())
    link->_cellSelection = CellSelection::fromJson(*it);
  if (const auto it = map.find("selectedRowsBySheet"); it != map.end() && it->is_object()) {
    for (auto sheet = it->begin(); sheet != it->end(); ++sheet) {
      if (!sheet->is_array())
        throw std::invalid_argument("the rows of sheet " + sheet.key() + " are not a list");
      QList<int> rows;
      for (const auto &row : *sheet) {
        if (!row.is_number_integer())
          throw std::invalid_argument("a row of sheet " + sheet.key() + " is not an integer");
        // Rows keep the order of the document, and the filter hands them out to the records in
        // that order.
        rows.append(row.get<int>());
      }
      link->_selectedRowsBySheet.insert(QString::fromStdString(sheet.key()), rows);
    }
  }
  return link;
}

nlohmann::ordered_json ExcelLinkInformation::toJson() const {
  nlohmann::ordered_json map = LinkInformation::toJson();
  // The effective values are written, so a link under a DataLinker saves the shared path, header
  // flag and rows, not its own fields. A missing selection becomes null, which fromJson reads back
  // as none.
  map["excelFilePath"] = effectiveFilePath().toStdString();
  map["useFirstRowAsHeader"] = useFirstRowAsHeader();
  map["cellSelection"] = _cellSelection ? _cellSelection->toJson() : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json rows = nlohmann::ordered_json::object();
  const QMap<QString, QList<int>> &selected = selectedRowsBySheet();
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int row : it.value())
      list.push_back(row);
    rows[it.key().toStdString()] = std::move(list);
  }
  map["selectedRowsBySheet"] = std::move(rows);
  return map;
}
