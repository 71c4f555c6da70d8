#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/json_fwd.h"

#include <memory>
#include <utility>
#include <vector>

namespace xlsx_reader {
struct Workbook;
}

// The translation workbook that carries the language tables to translators and back:
// a title sheet "Sheet1", then one sheet "en&<code>" per language but English, each
// with the header row "No.", "Parameter Name", "en", <code> and one row per key:
// number, key, English text, the language's text.
namespace localization_workbook {

using Tables = std::vector<std::pair<QString, std::shared_ptr<const nlohmann::ordered_json>>>;

// The sheets a workbook needs: the title sheet and three language sheets.
constexpr int kMinimumSheets = 4;
// The dialog's entries: "EN" and the first three language sheets.
constexpr int kEntryCount = 4;
// The largest workbook file an import reads: a translation workbook is a few MiB,
// anything far larger is no such workbook.
constexpr qint64 kMaxWorkbookBytes = qint64(64) << 20;

// Writes the workbook of tables ("en" first; the rows follow the keys of "zh", or of
// the first translation when there is none) to path, through a temporary file renamed
// over it. Returns the error, empty when written.
QString exportWorkbook(const QString &path, const Tables &tables);

// A sheet name as a dialog entry: every "en&" removed, the rest in capitals.
QString entryOfSheet(const QString &sheetName);
// The dialog's four entries: "EN", then the entries of sheets 2 to 4.
QStringList entriesOf(const QStringList &sheetNames);
QStringList sheetNamesOf(const xlsx_reader::Workbook &book);

// Why a workbook cannot be imported (fewer sheets than needed), empty when it can.
QString refusalOf(const xlsx_reader::Workbook &book);

// One sheet turned back into a language table.
struct ImportedTable {
  QString code;          // "EN", "ZH", ...: the entry's text
  QByteArray bytes;      // the table in canonical form and order
  int entries = 0;       // keys written
  int emptySkipped = 0;  // rows left out for an empty text (English shows there)
};

// Reads the sheet of entry (0: English from the first language sheet's column C;
// otherwise that sheet's column D). A key cell is taken as it stands when it is a key
// of english, trimmed otherwise; all-blank keys are skipped. An empty text is skipped
// unless English is empty too; line breaks follow the English text's (a bare line feed
// is CR LF where English breaks that text with CR LF). A key met again keeps its first position and takes the
// later text. The table comes out in the order the table checker demands.
ImportedTable importSheet(const xlsx_reader::Workbook &book, int entry,
                          const nlohmann::ordered_json &english);

// A cell text as spreadsheets store it: the writer escapes the characters XML cannot
// carry as "_xHHHH_" itself, and a literal "_xHHHH_" has its underscore escaped as
// "_x005F_" here (the reader's `xlsx_reader::decodeEscapes` undoes both).
QString escapeCellText(const QString &text);

}  // namespace localization_workbook
