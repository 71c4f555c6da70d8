/*
 * Turns stored maps into data sources and back, and works out the text a source shows for a
 * record. Two readers build the same classes: fromJson takes the maps toJson writes,
 * fromDesktopJson takes desktop data links with their own kind names and keys. A spreadsheet
 * source holds no cells; it looks its column up in MobileExcelCache at every call, so it is blank
 * until its file is cached. Row filters are kept as record numbers from 1 and become column
 * positions on reading. The helpers at the end look through a shared variable to its inner source.
 */
#include "mobile_label_editor/data/mobile_data_linker.h"

#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_linker_fields.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {
using Json = nlohmann::ordered_json;

// An internal source read from a map; a nested shared variable, or anything but a map,
// gives an empty constant.
MobileDataLinkerPtr sharedVariableInner(const Json *value, bool desktop) {
  // Checked before parsing because fromJson throws on anything but a map, while a missing inner
  // source has to stay harmless.
  if (!value || !value->is_object()) {
    return std::make_shared<MobileConstLinker>();
  }
  auto inner = desktop ? MobileDataLinker::fromDesktopJson(*value) : MobileDataLinker::fromJson(*value);
  // fromDesktopJson answers null for a kind it does not know. A nested shared variable is parsed
  // in full before it is dropped, so a key of the wrong kind inside it still raises its error.
  if (!inner || std::dynamic_pointer_cast<MobileSharedVariableLinker>(inner)) {
    return std::make_shared<MobileConstLinker>();
  }
  return inner;
}

// Treats a missing key and an explicit null alike. The pointer leads into the map, so it must not
// outlive it.
const Json *linkerValueAt(const Json &map, const char *key) {
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

std::optional<int> lengthLimit(const Json &map, const char *key) {
  const Json *value = linkerValueAt(map, key);
  return value ? mobile_linker_fields::truncatedInt(*value) : std::nullopt;
}

// An unset limit is written as null, which lengthLimit reads back as no limit, so the round trip
// keeps the difference between "none" and 0.
Json optionalIntJson(const std::optional<int> &value) {
  return value ? Json(*value) : Json(nullptr);
}
}  // namespace

MobileDataLinkerPtr MobileDataLinker::fromJson(const Json &map) {
  if (!map.is_object()) {
    throw MobileJsonTypeError(std::string("a data source is ") + map.type_name() + ", not a map");
  }
  const QString type = mobile_json_read::strictText(map, "type", QStringLiteral("const"));
  if (type == QLatin1String("sharedVariable")) {
    return std::make_shared<MobileSharedVariableLinker>(
        mobile_json_read::strictText(map, "name"),
        sharedVariableInner(linkerValueAt(map, "internalLinker"), false));
  }
  if (type == QLatin1String("serial")) {
    return MobileSerialLinker::fromFields(map);
  }
  if (type == QLatin1String("dateTime")) {
    return MobileDateTimeLinker::fromFields(map);
  }
  if (type == QLatin1String("inputVariable")) {
    auto input = std::make_shared<MobileInputLinker>(
        mobile_json_read::strictText(map, "varName"),
        mobile_json_read::strictText(map, "defaultValue", QStringLiteral("12345678")));
    const Json *required = linkerValueAt(map, "requiredInput");
    // Lenient, unlike the strict text keys above: a value that is not a boolean counts as required
    // instead of raising an error.
    input->requiredInput = required && required->is_boolean() ? required->get<bool>() : true;
    input->minLength = lengthLimit(map, "minLength");
    input->maxLength = lengthLimit(map, "maxLength");
    input->validationPattern = mobile_json_read::looseText(map, "validationPattern");
    return input;
  }
  if (type == QLatin1String("excel")) {
    auto excel = std::make_shared<MobileExcelLinker>();
    excel->filePath = mobile_json_read::strictText(map, "filePath");
    excel->sheetName = mobile_json_read::strictText(map, "sheetName");
    excel->columnIndex = mobile_linker_fields::readInt(map, "columnIndex", 0);
    excel->useFirstRowAsHeader = mobile_json_read::strictBool(map, "useFirstRowAsHeader", true);
    if (const Json *rows = linkerValueAt(map, "selectedRows"); rows && rows->is_array()) {
      for (const auto &entry : *rows) {
        // An entry that gives no integer is left out on its own and the rest of the filter is
        // kept. A missing or non-array list leaves the filter empty, which means all rows.
        if (const auto row = mobile_linker_fields::truncatedInt(entry)) {
          excel->selectedRows.push_back(*row);
        }
      }
    }
    return excel;
  }
  // Reached for "const" and for every type not matched above, so an unknown kind becomes a
  // constant, empty when there is no "constData".
  return std::make_shared<MobileConstLinker>(mobile_json_read::strictText(map, "constData"));
}

MobileDataLinkerPtr MobileDataLinker::fromDesktopJson(const Json &map) {
  if (!map.is_object()) {
    return nullptr;
  }
  const QString kind = mobile_json_read::looseText(map, "linkerType");
  if (kind == QLatin1String("Const")) {
    return std::make_shared<MobileConstLinker>(mobile_json_read::strictText(map, "constData"));
  }
  if (kind == QLatin1String("Serial")) {
    return MobileSerialLinker::fromFields(map);
  }
  if (kind == QLatin1String("DateTime")) {
    return MobileDateTimeLinker::fromFields(map);
  }
  if (kind == QLatin1String("InputVariable")) {
    // Only the name and default are taken here; the input stays required, with no length limits
    // and no pattern, as the class initialises it.
    return std::make_shared<MobileInputLinker>(
        mobile_json_read::strictText(map, "varName"),
        mobile_json_read::strictText(map, "defaultValue", QStringLiteral("12345678")));
  }
  if (kind == QLatin1String("SharedVariable")) {
    return std::make_shared<MobileSharedVariableLinker>(
        mobile_json_read::strictText(map, "sharedVariableName"),
        sharedVariableInner(linkerValueAt(map, "internalLinkerInformation"), true));
  }
  if (kind == QLatin1String("Excel")) {
    return MobileExcelLinker::fromDesktopExcelJson(map);
  }
  return nullptr;
}

Json MobileConstLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "const";
  map["constData"] = constData.toStdString();
  return map;
}

MobileSharedVariableLinker::MobileSharedVariableLinker(QString name, MobileDataLinkerPtr internalLinker)
    : name(std::move(name)), internalLinker(std::move(internalLinker)) {
  // The parameter hides the member and has been moved from by now, hence this->. The other methods
  // call through internalLinker without a check, so it must not be null.
  if (!this->internalLinker) {
    this->internalLinker = std::make_shared<MobileConstLinker>();
  }
}

QString MobileSharedVariableLinker::getDisplayData(int pageIndex) const {
  return internalLinker->getDisplayData(pageIndex);
}

MobileDataLinkerPtr MobileSharedVariableLinker::copyWith() const {
  // The inner source is copied too; sharing it would let an edit of the copy change the original.
  return std::make_shared<MobileSharedVariableLinker>(name, internalLinker->copyWith());
}

Json MobileSharedVariableLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "sharedVariable";
  map["name"] = name.toStdString();
  map["internalLinker"] = internalLinker->toJson();
  return map;
}

Json MobileInputLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "inputVariable";
  map["varName"] = varName.toStdString();
  map["defaultValue"] = defaultValue.toStdString();
  map["requiredInput"] = requiredInput;
  map["minLength"] = optionalIntJson(minLength);
  map["maxLength"] = optionalIntJson(maxLength);
  map["validationPattern"] = validationPattern.toStdString();
  return map;
}

Json MobileExcelLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "excel";
  map["filePath"] = filePath.toStdString();
  map["sheetName"] = sheetName.toStdString();
  map["columnIndex"] = columnIndex;
  map["useFirstRowAsHeader"] = useFirstRowAsHeader;
  map["selectedRows"] = Json::array();
  for (const int row : selectedRows) {
    map["selectedRows"].push_back(row);
  }
  return map;
}

// The steps depend on each other: the sheet name has to be known before its rows can be looked up,
// and the header flag before _headerRows() is asked.
std::shared_ptr<MobileExcelLinker> MobileExcelLinker::fromDesktopExcelJson(const Json &map) {
  auto linker = std::make_shared<MobileExcelLinker>();
  if (const Json *selection = linkerValueAt(map, "cellSelection"); selection && selection->is_object()) {
    if (const Json *column = linkerValueAt(*selection, "column")) {
      linker->columnIndex = mobile_linker_fields::truncatedInt(*column).value_or(0);
    }
    linker->sheetName = mobile_json_read::looseText(*selection, "sheetName");
  }
  linker->useFirstRowAsHeader = mobile_json_read::strictBool(map, "useFirstRowAsHeader", true);
  const int header = linker->_headerRows();
  const Json *bySheet = linkerValueAt(map, "selectedRowsBySheet");
  if (bySheet && bySheet->is_object() && !linker->sheetName.isEmpty()) {
    // The temporary string behind c_str() lives until the end of this statement, just long enough
    // for the lookup; keeping the pointer in a variable first would leave it dangling.
    const Json *rows = linkerValueAt(*bySheet, linker->sheetName.toStdString().c_str());
    if (rows && rows->is_array()) {
      for (const auto &entry : *rows) {
        const auto row = mobile_linker_fields::truncatedInt(entry);
        // In 64 bits: a row near the 32-bit limit must not wrap into a record number.
        const qint64 record = row ? qint64(*row) - header + 1 : 0;
        if (record >= 1 && record <= std::numeric_limits<int>::max()) {
          linker->selectedRows.push_back(int(record));
        }
      }
    }
  }
  linker->filePath = mobile_json_read::strictText(map, "excelFilePath");
  return linker;
}

// Columns are keyed from 0, so index 2 reads "Column_2". No value means the file, sheet or column
// is not there; an empty list means the column exists without cells. isLoaded() relies on that
// difference.
std::optional<QStringList> MobileExcelLinker::_sheetColumn(int index) const {
  const auto data = MobileExcelCache::get(filePath);
  if (filePath.isEmpty() || !data) {
    return std::nullopt;
  }
  const auto *sheet = data->allSheetsData.sheet(sheetName);
  if (!sheet) {
    return std::nullopt;
  }
  const auto *column = sheet->column(QStringLiteral("Column_") + QString::number(index));
  if (!column) {
    return std::nullopt;
  }
  return *column;
}

std::optional<QStringList> MobileExcelLinker::_columnData() const {
  return _sheetColumn(columnIndex);
}

std::vector<int> MobileExcelLinker::_absFilterRows(int columnLength) const {
  std::vector<int> rows;
  for (const int record : selectedRows) {
    // Undoes the conversion of fromDesktopExcelJson. With a header and a column of 4 cells,
    // records 1, 3 and 9 give positions 1 and 3, and 9 is dropped. The sum is made in 64 bits
    // because a stored record may be any int. Order and duplicates are kept.
    const qint64 position = qint64(record) - 1 + _headerRows();
    if (position >= 0 && position < columnLength) {
      rows.push_back(int(position));
    }
  }
  return rows;
}

int MobileExcelLinker::rowCount() const {
  const auto column = _columnData();
  if (!column) {
    return 0;
  }
  if (!selectedRows.empty()) {
    return int(_absFilterRows(int(column->size())).size());
  }
  // An empty column with a header would give 0 - 1 = -1, so the count is held at 0.
  return std::max(0, int(column->size()) - _headerRows());
}

QString MobileExcelLinker::getDisplayData(int pageIndex) const {
  const auto column = _columnData();
  if (!column || column->isEmpty()) {
    return {};
  }
  if (!selectedRows.empty()) {
    const auto rows = _absFilterRows(int(column->size()));
    // Must come before the clamp below: rows.size() - 1 is unsigned and would wrap to a huge index
    // for an empty list.
    if (rows.empty()) {
      return {};
    }
    // A page outside the filter shows the nearest row: with positions 1 and 3, page 5 is clamped
    // to index 1 and shows cell 3, and page -2 shows cell 1.
    return column->at(rows[std::clamp<std::size_t>(std::size_t(std::max(pageIndex, 0)), 0, rows.size() - 1)]);
  }
  // Page 0 with a header reads position 1. The sum is 64-bit so that a page near the int limit
  // cannot overflow, and a position past the end repeats the last cell.
  const qint64 position = qint64(pageIndex) + _headerRows();
  if (position < 0) {
    return {};
  }
  return position >= column->size() ? column->last() : column->at(position);
}

QStringList MobileExcelLinker::displayRows() const {
  const auto column = _columnData();
  if (!column || column->isEmpty()) {
    return {};
  }
  if (!selectedRows.empty()) {
    QStringList cells;
    for (const int row : _absFilterRows(int(column->size()))) {
      cells.append(column->at(row));
    }
    return cells;
  }
  // mid() gives an empty list when the header is the only cell, so no length check is needed.
  return column->mid(_headerRows());
}

QString MobileExcelLinker::columnDisplayName(int index) const {
  if (useFirstRowAsHeader) {
    const auto column = _sheetColumn(index);
    if (column && !column->isEmpty()) {
      const QString header = column->first().trimmed();
      if (!header.isEmpty()) {
        return header;
      }
    }
  }
  // Also the fallback when the header cell is blank or the file is not cached: index 2 gives "列3".
  // In 64 bits, the largest int can still be raised by one.
  return QStringLiteral("列") + QString::number(qint64(index) + 1);
}

QString MobileExcelLinker::fileName() const {
  return filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName();
}

bool MobileExcelLinker::isCsvSnapshot() const {
  // The file name is compared in lower case but the sheet name exactly: "CSV_7.CSV" matches with
  // sheet "CSV", not with sheet "csv".
  const QString name = fileName().toLower();
  return sheetName == QLatin1String("CSV") && name.startsWith(QLatin1String("csv_")) &&
         name.endsWith(QLatin1String(".csv"));
}

bool MobileExcelLinker::isClipboardSnapshot() const {
  const QString name = fileName().toLower();
  return sheetName == QLatin1String("Clipboard") && name.startsWith(QLatin1String("clipboard_")) &&
         name.endsWith(QLatin1String(".csv"));
}

namespace mobile_data_linker {
QString resolveMobileLinkerData(const MobileDataLinkerList &linkers, int pageIndex) {
  QString joined;
  for (const auto &linker : linkers) {
    if (linker) {
      joined += linker->getDisplayData(pageIndex);
    }
  }
  return joined;
}

// Unwraps one level, which is enough for sources read from maps, as sharedVariableInner never
// nests them. A null linker comes back as null, so the list checks below can meet empty entries.
MobileConstDataLinkerPtr readSourceOf(const MobileConstDataLinkerPtr &linker) {
  if (const auto shared = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(linker)) {
    return shared->internalLinker;
  }
  return linker;
}

std::shared_ptr<const MobileExcelLinker> spreadsheetSourceOf(const MobileConstDataLinkerPtr &linker) {
  return std::dynamic_pointer_cast<const MobileExcelLinker>(readSourceOf(linker));
}

bool hasUnloadedSpreadsheet(const MobileDataLinkerList &linkers) {
  return std::any_of(linkers.begin(), linkers.end(), [](const MobileConstDataLinkerPtr &linker) {
    const auto excel = spreadsheetSourceOf(linker);
    // A cached file that lacks the linked sheet or column counts as unloaded too, since isLoaded()
    // asks for the column and not for the file.
    return excel && !excel->isLoaded();
  });
}

bool readsSpreadsheet(const MobileDataLinkerList &linkers) {
  return std::any_of(linkers.begin(), linkers.end(), [](const MobileConstDataLinkerPtr &linker) {
    return spreadsheetSourceOf(linker) != nullptr;
  });
}
MobileDataLinkerPtr sharedVariableReference(const MobileSharedVariableLinker &variable) {
  // copyWith() gives a writable object from a const variable; changes to it do not reach the
  // variable.
  return variable.copyWith();
}

}  // namespace mobile_data_linker
