#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

// The columns of one sheet: keys "Column_0", "Column_1", ... in order, each with one
// text per row of the sheet (the header row, when there is one, first).
struct ExcelSheetColumns {
  QStringList keys;
  QHash<QString, QStringList> byKey;

  const QStringList *column(const QString &key) const;
  void insert(const QString &key, QStringList texts);
};

// The cells of every kept sheet, in workbook order.
struct ExcelSheetsData {
  QStringList names;
  QHash<QString, ExcelSheetColumns> byName;

  ExcelSheetsData() = default;
  ExcelSheetsData(const ExcelSheetsData &) = default;
  ExcelSheetsData(ExcelSheetsData &&) = default;
  ExcelSheetsData &operator=(const ExcelSheetsData &) = default;
  ExcelSheetsData &operator=(ExcelSheetsData &&) = default;
  ~ExcelSheetsData();

  bool isEmpty() const { return names.isEmpty(); }
  const ExcelSheetColumns *sheet(const QString &name) const;
  void insert(const QString &name, ExcelSheetColumns columns);
};

// A parsed workbook; nobody changes it after it is made (shared between the repository
// and its readers).
struct ExcelCacheData {
  int sheetCount = 0;
  ExcelSheetsData allSheetsData;
  QStringList sheetNames;
  // Not stored in documents: the sheet the workbook opens on, and its formula cells
  // without a stored result (see ExcelParseResult).
  QString activeSheet;
  QStringList formulasWithoutResult;
  // The file's modification time when it was parsed; invalid when a stored text could
  // not be read (the entry is then never valid).
  QDateTime lastModified;
  QMap<QString, int> actualRowCounts;
  QString filePath;
  // The file as it was read, so that a file changed since can be told from it: its
  // size in bytes (-1 when not noted, as in documents saved before it was) and the hex
  // SHA-256 of its bytes (empty when not noted).
  qint64 fileSize = -1;
  QByteArray contentHash;

  // "sheetCount", "allSheetsData", "sheetNames", "lastModified", "actualRowCounts",
  // "filePath", then "fileSize" and "contentHash" when noted; the time local, with
  // milliseconds, without a zone.
  nlohmann::ordered_json toJson() const;
  // All but "filePath" required with their types; throws std::invalid_argument.
  // "lastModified" is read tolerantly (fractions of any length, a zone).
  static std::shared_ptr<const ExcelCacheData> fromJson(const nlohmann::ordered_json &map);
  // "ExcelCacheData(sheetCount: n, sheetNames: [...], lastModified: ..., actualRowCounts: {...})"
  QString toString() const;

  static QString formatTime(const QDateTime &time);
  static QDateTime parseTime(const QString &text);
  static QByteArray hashOf(const QByteArray &bytes);
};

// How the workbook on disk stands against the cells held of it.
enum class WorkbookFileState {
  // The file is the one the cells were read from (by its time, its size and, when
  // those agree and a hash was noted, its content).
  unchanged,
  // The file is there and differs, or no cells are held of it.
  changed,
  // No file at the path: the cells held are all there is.
  absent,
};

using ExcelCacheEntry = std::shared_ptr<const ExcelCacheData>;

// The workbook work done on the interface thread: parses, and sheets whose last owner
// ended there (their cells freed). A relink must leave both to workers: a large
// workbook takes a tenth of a second to free, which the user feels as a freeze.
struct ExcelInterfaceThreadWork {
  int parses = 0;
  int sheetFrees = 0;
};
namespace excel_work {
ExcelInterfaceThreadWork interfaceThreadWork();
void resetInterfaceThreadWork();
// Counts a parse when it runs on the interface thread.
void noteParse();
}  // namespace excel_work

// The parsed workbooks of one document by key: the file's base name without folder
// and extension, so parts.xlsx in any folder shares one entry.
class ExcelRepository {
 public:
  ExcelRepository();
  ~ExcelRepository();
  ExcelRepository(const ExcelRepository &) = delete;
  ExcelRepository &operator=(const ExcelRepository &) = delete;

  static QString keyOf(const QString &path);

  ExcelCacheEntry get(const QString &path) const;
  void set(const QString &path, ExcelCacheEntry data);
  // Stores under a key as it stands (a document's stored cache).
  void setByKey(const QString &key, ExcelCacheEntry data);
  // The entries that carry a path.
  std::vector<ExcelCacheEntry> cachedFiles() const;
  // Parses the file in a one-shot worker and stores the new entry; a parse failure
  // reaches the caller (std::runtime_error with the message).
  QCoro::Task<ExcelCacheEntry> loadAndCache(QString path);
  // The file exists, an entry is held under its key and the file's modification time
  // is that entry's, to the millisecond.
  bool isCacheValid(const QString &path) const;
  // Reads the file's bytes only when its time and size agree with the entry's and the
  // entry noted a hash.
  WorkbookFileState fileState(const QString &path) const;

 private:
  QMap<QString, ExcelCacheEntry> _entries;
  // Expires with the repository: a parse that ends after it stores nothing.
  std::shared_ptr<int> _lifetime;
};
