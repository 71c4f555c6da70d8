#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The project's own reader of .xlsx workbooks: a ZIP of XML parts, opened entry by
// entry and streamed, every entry bounded while it inflates (declared sizes can lie).
namespace xlsx_reader {

struct ReaderLimits {
  // Bytes that one entry, and all entries together, may inflate to.
  qint64 maxEntryBytes = qint64(1) << 30;
  qint64 maxTotalBytes = qint64(2) << 30;
  // Inflated over compressed bytes, declared or counted, once an entry passes the floor.
  double maxRatio = 1000.0;
  qint64 ratioFloorBytes = qint64(1) << 20;
  // Cells of the whole workbook: every sheet's table (rows × widest row) and the
  // shared strings together.
  qint64 maxCells = 20'000'000;
};

// A failure to read the workbook; what() is the reason in the reader's words (for the
// log), reason() its kind (for the user, in the user's language).
class ReadError : public std::runtime_error {
 public:
  enum class Reason { damaged, notWorkbook, tooLarge, encrypted, unsupported };
  explicit ReadError(const std::string &what, Reason reason = Reason::damaged)
      : std::runtime_error(what), _reason(reason) {}
  explicit ReadError(const char *what, Reason reason = Reason::damaged)
      : ReadError(std::string(what), reason) {}
  Reason reason() const { return _reason; }

 private:
  Reason _reason;
};

// One sheet, by columns: column i holds the texts of rows 0..rowCount-1 (every column
// as long as the table, a null text where a cell has no value). rowCount is the
// highest row holding a cell with a value; the columns reach the widest row.
struct Table {
  QString name;
  bool hidden = false;  // the sheet's tab is hidden (or very hidden)
  int rowCount = 0;
  std::vector<QStringList> columns;
  // The cell's text, null when it has none.
  QString cell(int row, int column) const;
};

struct Workbook {
  std::vector<Table> tables;  // in the workbook's sheet order
  bool date1904 = false;
  // The table of the sheet the workbook opens on (its active tab).
  int activeTable = 0;
  // Formula cells the file holds no result of ("Sheet1!B3"), in reading order; their
  // text is empty.
  QStringList formulasWithoutResult;
};

struct ReadOptions {
  // Number cells as the sheet shows them by their number format (dates, times,
  // percentages, decimals), not as plain numbers and ISO dates.
  bool asShown = false;
};

// Reads the workbook's sheets with their cells as texts: strings as they are, numbers
// in their shortest round-trip form (integral ones without a fraction), dates
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", booleans "TRUE"/"FALSE", errors their text,
// formulas their cached value. Throws ReadError.
Workbook read(const QByteArray &bytes, const ReaderLimits &limits = {}, const ReadOptions &options = {});

// What reading the sheets costs at the least: the sheet entries inflated and their
// XML tokens walked, nothing built. Returns the number of tokens. Throws ReadError.
qint64 walkSheetTokens(const QByteArray &bytes, const ReaderLimits &limits = {});

// Helpers of the cell texts, also used by the tests.
QString numberText(double value);
// A string as spreadsheets store it, read back: a character XML cannot carry is stored
// "_xHHHH_" (a carriage return "_x000D_"), and a literal "_xHHHH_" as "_x005F_xHHHH_".
QString decodeEscapes(const QString &stored);
// Whether a number format code shows a date or time.
bool isDateFormatCode(const QString &code);
// The text of a date serial number of the 1900 or 1904 system; empty when it is no date.
QString dateText(double serial, bool date1904);

}  // namespace xlsx_reader
