#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct ExcelCacheData;

// The phone editor's spreadsheet cache: the parsed data of the spreadsheets labels
// link to, by file base name without extension, kept in the order stored and at most
// 16 entries (the oldest go first). One cache for the whole application, so a label
// opened again finds its data.
class MobileExcelCache {
 public:
  static constexpr int kMaxEntries = 16;

  // The base name a path is cached under.
  static QString keyOf(const QString &path);
  static std::shared_ptr<const ExcelCacheData> get(const QString &path);
  static bool contains(const QString &path);
  // Stores under the key: a key already cached keeps its place and evicts nothing, a new
  // one makes room by evicting the oldest.
  static void put(const QString &key, std::shared_ptr<const ExcelCacheData> data);
  // A table that comes from no workbook (a CSV or clipboard snapshot): the rows as one
  // sheet, padded to the widest row, under the path's key; the file is never read.
  static void registerTabularSnapshot(const QString &path, const std::vector<QStringList> &rows,
                                      const QString &sheetName);
  static QStringList keys();
  static void clear();

  // A snapshot's or document's stored cache: every text-keyed map value that parses is
  // stored under its key; anything but a map, and entries that do not parse, are
  // skipped.
  static void injectFromDesktopJson(const nlohmann::ordered_json &value);
  // For each cached path (empty ones skipped), the cache's data under its base name.
  static nlohmann::ordered_json exportJsonForPaths(const QStringList &paths);

  // Files on disk (mobile_excel_cache_files.cpp).
  // Cached, the file exists and its modification time is the cached one.
  static bool isValid(const QString &path);
  // The cached data while it is valid for the file, else the file parsed in a worker
  // (".xml" as an XML data file, else as a workbook) and cached; one parse per base name
  // at a time (a second call waits for the first). None for an empty path, a missing
  // file or one that does not parse; a failed parse leaves the cache as it was.
  static QCoro::Task<std::shared_ptr<const ExcelCacheData>> load(QString path);
  // The cached data of every cached file that still exists; the disk is asked at most
  // every kCachedFilesRefreshMs unless the cache changed.
  static constexpr qint64 kCachedFilesRefreshMs = 3000;
  static std::vector<std::shared_ptr<const ExcelCacheData>> cachedFiles();
  // Whether the path names a .xlsx or .xml file, in any case.
  static bool isSupportedDataFile(const QString &path);
  // A free path in the folder for a copy of fileName (see importFile).
  static QString uniqueImportPath(const QString &folder, const QString &fileName);
  // Copies a .xlsx or .xml file into the documents folder's "excel_imports" under a
  // name of its own ("Book1.xlsx", else "Book1_<ms>_<n>.xlsx"), loads it and answers
  // the new path; a copy that does not parse stays. Throws std::runtime_error with
  // the translated reason: the file is gone, not of a data kind, or has no sheets.
  static QString importsFolder();
  static QCoro::Task<QString> importFile(QString path);
};
