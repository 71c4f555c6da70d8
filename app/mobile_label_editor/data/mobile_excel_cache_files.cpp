/*
 * Turns data files on disk into shared read-only tables and copies files into an import folder. A
 * load answers from the cache while the file's modification time still matches; otherwise it joins
 * the parse already running for that key or starts one on a worker. An import first picks a name
 * that clashes with no file, cached table or running parse, then loads the copy the same way. The
 * table of running parses and the memo of cached files are plain statics that the worker never
 * touches, so callers have to stay on one thread.
 */
#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_excel_parsers.h"
#include "mobile_label_editor/phone_documents_folder.h"

#include <qcoro/qcorofuture.h>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace mobile_excel_cache_detail {
int &generation();
}

namespace {

using CachedData = std::shared_ptr<const ExcelCacheData>;

// The parse running for a base name; later callers await the same one.
struct PendingExcelLoad {
  QFuture<CachedData> future;
};

QHash<QString, std::shared_ptr<PendingExcelLoad>> &pendingLoads() {
  static QHash<QString, std::shared_ptr<PendingExcelLoad>> kPending;
  return kPending;
}

// Parses in a worker: only the path goes in, only plain values come out. ".xml" files
// are XML data files, everything else a workbook.
CachedData parseDataFile(const QString &path) {
  // The extension alone picks the parser, without regard to case: "A.XML" goes to the XML one, and
  // a file with no extension to the workbook one.
  QVariantMap args;
  args.insert(QStringLiteral("filePath"), path);
  ExcelParseResult parsed = path.toLower().endsWith(QLatin1String(".xml"))
                                ? mobile_excel_parsers::parseAndShapeXmlFile(args)
                                : mobile_excel_parsers::parseAndShapeExcelFile(args);
  qDebug().noquote() << QStringLiteral("[MobileExcel] parse done: ") + path;
  // Filled while still mutable and handed out as pointer to const, so holders can share one table
  // without copying it.
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = parsed.sheetCount;
  data->allSheetsData = std::move(parsed.allSheetsData);
  data->sheetNames = std::move(parsed.sheetNames);
  data->activeSheet = std::move(parsed.activeSheet);
  data->actualRowCounts = std::move(parsed.actualRowCounts);
  data->lastModified = QFileInfo(path).lastModified();
  data->filePath = path;
  return data;
}

// The last list built by cachedFiles, reused while the generation number is unchanged and the list
// is young enough.
struct CachedFilesMemo {
  qint64 madeAtMs = 0;
  int generation = -1;
  std::vector<CachedData> files;
};

// Translates the key at the moment of the throw, so what() carries UTF-8 text ready to show.
[[noreturn]] void failWith(const char *key) {
  throw std::runtime_error(i18n::tr(QString::fromLatin1(key)).toStdString());
}

// A name already taken: a file there, or its base name cached or being parsed (the
// copy would take over another table's entry).
bool importPathConflicts(const QString &path) {
  return QFileInfo::exists(path) || MobileExcelCache::contains(path) ||
         pendingLoads().contains(MobileExcelCache::keyOf(path));
}

// "stem.ext", else "stem_<ms>_<n>.ext" for the first n from 1 not taken; the extension
// keeps its case (".xlsx" when there is none), a blank stem is "data".
QString freeImportPath(const QDir &folder, const QString &fileName) {
  const QFileInfo name(fileName);
  // A trailing dot counts as an extension of its own: "a" gives ".xlsx", while "a." keeps ".".
  const QString ext = name.suffix().isEmpty() && !fileName.endsWith(QLatin1Char('.'))
                          ? QStringLiteral(".xlsx")
                          : QLatin1Char('.') + name.suffix();
  // Only the last suffix is cut off: "a.b.xlsx" has the stem "a.b", and ".xlsx" has none and
  // becomes "data.xlsx".
  QString stem = name.completeBaseName().trimmed();
  if (stem.isEmpty()) {
    stem = QStringLiteral("data");
  }
  const QString plain = folder.filePath(stem + ext);
  if (!importPathConflicts(plain)) {
    return plain;
  }
  // Read once, so only the counter varies: at 5000 ms "a.xlsx" is tried as "a_5000_1.xlsx", then
  // "a_5000_2.xlsx".
  const QString stamp = QString::number(core::clock().nowMs());
  for (int counter = 1;; ++counter) {
    const QString candidate =
        folder.filePath(stem + QLatin1Char('_') + stamp + QLatin1Char('_') + QString::number(counter) + ext);
    if (!importPathConflicts(candidate)) {
      return candidate;
    }
  }
}

// The checks and the copy of an import, outside the coroutine (GCC 12 cannot compile
// QStringLiteral in a coroutine body).
QString copyIntoImports(const QString &path) {
  const QFileInfo source(path);
  if (path.isEmpty() || !source.isFile()) {
    failWith("mobileExcelFileNotFound");
  }
  if (!MobileExcelCache::isSupportedDataFile(path)) {
    failWith("mobileExcelOnlyXlsx");
  }
  const QString folderPath = MobileExcelCache::importsFolder();
  if (folderPath.isEmpty() || !QDir().mkpath(folderPath)) {
    throw std::runtime_error(
        QStringLiteral("the import folder cannot be made: %1").arg(folderPath).toStdString());
  }
  const QString target = freeImportPath(QDir(folderPath), source.fileName());
  // QFile::copy writes a temporary file beside the target and renames it.
  if (QFileInfo(target) != source && !QFile::copy(path, target)) {
    throw std::runtime_error(QStringLiteral("the file cannot be copied to %1").arg(target).toStdString());
  }
  return target;
}

void logParseStart(const QString &path, qint64 bytes) {
  qDebug().noquote() << QStringLiteral("[MobileExcel] parse start: %1 bytes=%2").arg(path).arg(bytes);
}

void logCacheReady(const ExcelCacheData &data) {
  QStringList rows;
  for (const QString &sheet : data.sheetNames) {
    rows.append(QString::number(data.actualRowCounts.value(sheet)));
  }
  qDebug().noquote() << QStringLiteral("[MobileExcel] cache ready: sheets=") +
                            data.sheetNames.join(QStringLiteral(", ")) + QStringLiteral(" rows=") +
                            rows.join(QStringLiteral(", "));
}

// Runs on the worker and turns a failed parse into null, so awaiting the future does not rethrow
// it and load can still clear its pending entry.
CachedData parseOrNone(const QString &path) {
  try {
    return parseDataFile(path);
  } catch (const std::exception &error) {
    qDebug().noquote() << QStringLiteral("MobileExcelCache.load failed: ") + QString::fromUtf8(error.what());
    return nullptr;
  }
}

}  // namespace

// Times are compared in whole milliseconds and must be equal, so a file replaced by an older one
// is parsed again too.
bool MobileExcelCache::isValid(const QString &path) {
  const CachedData data = get(path);
  if (!data || !data->lastModified.isValid()) {
    return false;
  }
  const QFileInfo file(path);
  return file.exists() && file.lastModified().toMSecsSinceEpoch() == data->lastModified.toMSecsSinceEpoch();
}

// The path is taken by value because the coroutine still needs its own copy after the caller's
// string may be gone.
QCoro::Task<CachedData> MobileExcelCache::load(QString path) {
  if (path.isEmpty()) {
    co_return CachedData();
  }
  if (isValid(path)) {
    co_return get(path);
  }
  const QString key = keyOf(path);
  std::shared_ptr<PendingExcelLoad> pending = pendingLoads().value(key);
  // Nothing is awaited between this lookup and the insert below, so two callers on one thread
  // cannot both start a parse for the same key.
  if (!pending) {
    const QFileInfo file(path);
    if (!file.isFile()) {
      co_return CachedData();
    }
    logParseStart(path, file.size());
    // The worker's result arrives through the event loop: the caller's turn ends first.
    pending = std::make_shared<PendingExcelLoad>();
    pending->future = QtConcurrent::run(&parseOrNone, path);
    pendingLoads().insert(key, pending);
  }
  CachedData data = co_await pending->future;
  // Several callers may resume from one parse. The first finds its own entry, removes it and
  // stores the table; the rest find none, or a newer one, and leave it alone. After a failure the
  // entry is gone as well, so the next load tries again.
  if (pendingLoads().value(key) == pending) {
    pendingLoads().remove(key);
    if (data) {
      // A key already cached is replaced in place: reloading never evicts another table.
      put(key, data);
      logCacheReady(*data);
    }
  }
  co_return data;
}

std::vector<CachedData> MobileExcelCache::cachedFiles() {
  static CachedFilesMemo memo;
  const qint64 now = core::clock().nowMs();
  // A clock set back also discards the memo. The age limit matters because a file deleted on disk
  // is noticed only when the list is rebuilt.
  if (memo.generation == mobile_excel_cache_detail::generation() && now >= memo.madeAtMs &&
      now - memo.madeAtMs < kCachedFilesRefreshMs) {
    return memo.files;
  }
  memo.files.clear();
  for (const QString &key : keys()) {
    const CachedData data = get(key);
    // Tables whose file has vanished are left out of the list but not removed from the cache here.
    if (data && !data->filePath.isEmpty() && QFileInfo::exists(data->filePath)) {
      memo.files.push_back(data);
    }
  }
  memo.madeAtMs = now;
  memo.generation = mobile_excel_cache_detail::generation();
  return memo.files;
}

QString MobileExcelCache::importsFolder() {
  // Without the check an empty documents path would yield a folder relative to the working
  // directory.
  const QString documents = phone_documents_folder::path();
  return documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("excel_imports"));
}

// Failures of the copy and of the parse both reach the caller as exceptions when the task is
// awaited, unlike load, which answers null.
QCoro::Task<QString> MobileExcelCache::importFile(QString path) {
  const QString target = copyIntoImports(path);
  const CachedData data = co_await load(target);
  if (!data || data->sheetNames.isEmpty()) {
    failWith("mobileExcelParseFailed");
  }
  co_return target;
}

bool MobileExcelCache::isSupportedDataFile(const QString &path) {
  const QString lower = path.toLower();
  return lower.endsWith(QLatin1String(".xlsx")) || lower.endsWith(QLatin1String(".xml"));
}

// Only works out a name: it neither creates the folder nor reserves the file, so a second call
// before the copy can give the same answer.
QString MobileExcelCache::uniqueImportPath(const QString &folder, const QString &fileName) {
  return freeImportPath(QDir(folder), fileName);
}
