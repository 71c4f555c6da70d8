#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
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

// Parses in a worker: only the path goes in, only plain values come out.
CachedData parseWorkbook(const QString &path) {
  QVariantMap args;
  args.insert(QStringLiteral("filePath"), path);
  ExcelParseResult parsed = parseExcelFile(args);
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = parsed.sheetCount;
  data->allSheetsData = std::move(parsed.allSheetsData);
  data->sheetNames = std::move(parsed.sheetNames);
  data->actualRowCounts = std::move(parsed.actualRowCounts);
  data->lastModified = QFileInfo(path).lastModified();
  data->filePath = path;
  return data;
}

struct CachedFilesMemo {
  qint64 madeAtMs = 0;
  int generation = -1;
  std::vector<CachedData> files;
};

bool isDataFileName(const QString &name) {
  const QString lower = name.toLower();
  return lower.endsWith(QLatin1String(".xlsx")) || lower.endsWith(QLatin1String(".xml"));
}

[[noreturn]] void failWith(const char *key) {
  throw std::runtime_error(i18n::tr(QString::fromLatin1(key)).toStdString());
}

// "name.xlsx", else "name_<ms>_<n>.xlsx" for the first n not taken.
QString freeImportPath(const QDir &folder, const QFileInfo &source) {
  const QString plain = folder.filePath(source.fileName());
  if (!QFileInfo::exists(plain)) {
    return plain;
  }
  const QString base = source.completeBaseName();
  const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
  const QString stamp = QString::number(core::clock().nowMs());
  for (int counter = 0;; ++counter) {
    const QString candidate = folder.filePath(base + QLatin1Char('_') + stamp + QLatin1Char('_') +
                                              QString::number(counter) + suffix);
    if (!QFileInfo::exists(candidate)) {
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
  if (!isDataFileName(source.fileName())) {
    failWith("mobileExcelOnlyXlsx");
  }
  const QString folderPath = MobileExcelCache::importsFolder();
  if (folderPath.isEmpty() || !QDir().mkpath(folderPath)) {
    throw std::runtime_error(
        QStringLiteral("the import folder cannot be made: %1").arg(folderPath).toStdString());
  }
  const QString target = freeImportPath(QDir(folderPath), source);
  // QFile::copy writes a temporary file beside the target and renames it.
  if (!QFile::copy(path, target)) {
    throw std::runtime_error(QStringLiteral("the file cannot be copied to %1").arg(target).toStdString());
  }
  return target;
}

CachedData parseOrNone(const QString &path) {
  try {
    return parseWorkbook(path);
  } catch (const std::exception &error) {
    qDebug().noquote() << QStringLiteral("MobileExcelCache.load failed: ") + QString::fromUtf8(error.what());
    return nullptr;
  }
}

}  // namespace

bool MobileExcelCache::isValid(const QString &path) {
  const CachedData data = get(path);
  if (!data || !data->lastModified.isValid()) {
    return false;
  }
  const QFileInfo file(path);
  return file.exists() && file.lastModified().toMSecsSinceEpoch() == data->lastModified.toMSecsSinceEpoch();
}

QCoro::Task<CachedData> MobileExcelCache::load(QString path) {
  if (path.isEmpty()) {
    co_return CachedData();
  }
  if (isValid(path)) {
    co_return get(path);
  }
  const QString key = keyOf(path);
  std::shared_ptr<PendingExcelLoad> pending = pendingLoads().value(key);
  if (!pending) {
    pending = std::make_shared<PendingExcelLoad>();
    pending->future = QtConcurrent::run(&parseOrNone, path);
    pendingLoads().insert(key, pending);
  }
  CachedData data = co_await pending->future;
  if (pendingLoads().value(key) == pending) {
    pendingLoads().remove(key);
    if (data) {
      put(key, data);
    }
  }
  co_return data;
}

std::vector<CachedData> MobileExcelCache::cachedFiles() {
  static CachedFilesMemo memo;
  const qint64 now = core::clock().nowMs();
  if (memo.generation == mobile_excel_cache_detail::generation() && now >= memo.madeAtMs &&
      now - memo.madeAtMs < kCachedFilesRefreshMs) {
    return memo.files;
  }
  memo.files.clear();
  for (const QString &key : keys()) {
    const CachedData data = get(key);
    if (data && !data->filePath.isEmpty() && QFileInfo::exists(data->filePath)) {
      memo.files.push_back(data);
    }
  }
  memo.madeAtMs = now;
  memo.generation = mobile_excel_cache_detail::generation();
  return memo.files;
}

QString MobileExcelCache::importsFolder() {
  const QString documents = phone_documents_folder::path();
  return documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("excel_imports"));
}

QCoro::Task<QString> MobileExcelCache::importFile(QString path) {
  const QString target = copyIntoImports(path);
  const CachedData data = co_await load(target);
  if (!data || data->sheetNames.isEmpty()) {
    failWith("mobileExcelParseFailed");
  }
  co_return target;
}
