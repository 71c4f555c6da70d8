#pragma once

#include "label_editor/models/data_link/link_information.h"
#include "label_editor/repositories/excel_repository.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The column a spreadsheet link shows; row and column record where the operator
// clicked.
struct CellSelection {
  int row = 0;
  int column = 0;
  QString fieldName;
  QString sheetName;

  nlohmann::ordered_json toJson() const;
  static CellSelection fromJson(const nlohmann::ordered_json &map);
  bool operator==(const CellSelection &) const = default;
};

// What parsing a workbook gives: plain values only, so it can cross from the worker.
struct ExcelParseResult {
  int sheetCount = 0;
  ExcelSheetsData allSheetsData;
  QStringList sheetNames;  // the visible sheets (a hidden sheet's cells are kept)
  QString activeSheet;     // the visible sheet the workbook opens on
  // Formula cells without a stored result ("Sheet1!B3"): they print empty.
  QStringList formulasWithoutResult;
  QMap<QString, int> actualRowCounts;
  // The file as it was read: its size in bytes and the hex SHA-256 of its bytes.
  qint64 fileSize = -1;
  QByteArray contentHash;
  // Set instead of the rest when the parse failed; with refusalKey, error is what the
  // reason names and excelRefusalText says it.
  std::optional<QString> error;
  QString refusalKey;
  bool errorIsKey = false;  // error is itself a text key (the reader's reason)
};

// A workbook that cannot be used: the table key of the reason and what it names (a
// path, the reader's own words). The file is read on a worker, which must not look up
// texts; the reason is said in the interface language where it is shown.
class ExcelFileRefused : public std::runtime_error {
 public:
  ExcelFileRefused(QString key, QString detail, bool detailIsKey = false);
  QString key;
  QString detail;
  bool detailIsKey;  // detail is a text key of its own
};

// The reason in the interface language.
QString excelRefusalText(const QString &key, const QString &detail, bool detailIsKey = false);

// Parses the workbook at args "filePath" into columns "Column_i" per sheet, each
// padded to the sheet's rows; sheets without rows are counted but not kept. Throws
// std::runtime_error with the user's message. Runs in a worker: touches no object.
ExcelParseResult parseExcelFile(const QVariantMap &args);

// The text of a record from a column: without a filter the row after the header (or
// the record's own row), with one the filter's entry at the record (the last entry
// repeating); rows past either end give the column's last text.
QString resolveExcelCellValue(const QStringList *column, const std::optional<QList<int>> &filter,
                              bool useFirstRowAsHeader, int recordIndex);
// 1, 2, 3, 5 -> "1-3, 5".
QString formatRowRanges(const QList<int> &rows);
// The rows a text such as "1-3, 5" selects within minRow..maxRow, each once, ascending.
// rowsWalked, where given, counts the rows the ranges' walk went over.
QList<int> parseRowRanges(const QString &text, int maxRow, int minRow, qint64 *rowsWalked = nullptr);

// Takes its text from one column of the document's workbook, one row per record. With
// a DataLinker (the normal case) the path, the header flag and the row selections are
// the document's; the link's own serve only documents of the older form.
class ExcelLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  ExcelLinkInformation();

  const std::optional<CellSelection> &cellSelection() const { return _cellSelection; }
  void setCellSelection(const std::optional<CellSelection> &selection);
  const QString &ownExcelFilePath() const { return _excelFilePath; }
  bool ownUseFirstRowAsHeader() const { return _useFirstRowAsHeader; }
  const QMap<QString, QList<int>> &ownSelectedRowsBySheet() const { return _selectedRowsBySheet; }
  bool isLoading() const { return _isLoading; }
  const std::optional<QString> &loadError() const { return _loadError; }

  // The DataLinker's where there is one, else the link's own.
  QString effectiveFilePath() const;
  bool useFirstRowAsHeader() const;
  const QMap<QString, QList<int>> &selectedRowsBySheet() const;

  void changeFilePath(const QString &path);
  void setUseFirstRowAsHeader(bool on);
  // A non-empty list is stored sorted under the sheet, an empty one removes the sheet.
  void setSelectedRowsForSheet(const QString &sheet, const QList<int> &rows);
  void clearFilePathAndData();
  // Reads the document's workbook (from the cache while the file is unchanged, unless
  // forced) and refreshes the elements that show it.
  QCoro::Task<void> readExcelFile(bool force = false);

  // The cached cells and sheet names of the effective workbook, or empty.
  ExcelSheetsData allSheetsData() const;
  QStringList sheetNames() const;
  // The sheet to show first: the one the workbook opens on, else the first offered.
  QString firstSheet() const;
  // The selected rows of the selection's sheet, when there are any.
  std::optional<QList<int>> activeFilter() const;

  static std::shared_ptr<ExcelLinkInformation> fromJson(const nlohmann::ordered_json &map);

  QString getLinkData(int pageIndex) const override;
  // The link reads a column the workbook has: an empty text is then an empty cell.
  bool readsAColumn() const;
  nlohmann::ordered_json toJson() const override;
  void copyDataFrom(const LinkInformation &other) override;
  void resetPageIndex(int pageIndex) override;
  void resetForSharedExcelFileChange() override;

 private:
  ExcelCacheEntry cacheEntry() const;
  // The selected column's cells (of the selection's sheet, else the first sheet that
  // has the field), none when the link reads no column.
  const QStringList *linkedColumn(const ExcelCacheEntry &entry) const;

  std::optional<CellSelection> _cellSelection;
  QString _excelFilePath;
  bool _useFirstRowAsHeader = true;
  QMap<QString, QList<int>> _selectedRowsBySheet;
  bool _isLoading = false;
  std::optional<QString> _loadError;
};
