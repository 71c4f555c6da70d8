/*
 * Keeps parsed spreadsheet data in one list shared by the whole process. Paths are reduced to a
 * key by keyOf, so two files with the same base name share one entry and the later one replaces
 * the earlier. put and clear are where the list changes, and both bump the generation counter; a
 * new way to change it has to do the same.
 */
#include "mobile_label_editor/data/mobile_excel_cache.h"

#include "core/clock.h"
#include "mobile_label_editor/data/mobile_excel_parsers.h"

#include "label_editor/repositories/excel_repository.h"

#include <nlohmann/json.hpp>

#include <QDebug>

#include <utility>
#include <vector>

namespace {
using CacheEntries = std::vector<std::pair<QString, std::shared_ptr<const ExcelCacheData>>>;

// A vector rather than a map, because the position in it is the age that eviction goes by.
CacheEntries &entries() {
  static CacheEntries kEntries;
  return kEntries;
}

}  // namespace

namespace mobile_excel_cache_detail {
// Bumped by every change of the cache, so the list of cached files is made afresh.
int &generation() {
  static int kGeneration = 0;
  return kGeneration;
}
}  // namespace mobile_excel_cache_detail

namespace {
CacheEntries::iterator findKey(const QString &key) {
  auto &all = entries();
  return std::find_if(all.begin(), all.end(), [&](const auto &entry) { return entry.first == key; });
}
}  // namespace

QString MobileExcelCache::keyOf(const QString &path) {
  return ExcelRepository::keyOf(path);
}

// The caller shares ownership, so data in use outlives its eviction or replacement.
std::shared_ptr<const ExcelCacheData> MobileExcelCache::get(const QString &path) {
  if (path.isEmpty()) {
    return nullptr;
  }
  const auto it = findKey(keyOf(path));
  return it == entries().end() ? nullptr : it->second;
}

bool MobileExcelCache::contains(const QString &path) {
  return get(path) != nullptr;
}

// The key is stored as given; callers that hold a path pass it through keyOf first, or get would
// not find the entry.
void MobileExcelCache::put(const QString &key, std::shared_ptr<const ExcelCacheData> data) {
  ++mobile_excel_cache_detail::generation();
  auto &all = entries();
  const auto it = findKey(key);
  if (it != all.end()) {
    // Replacing does not renew the entry's age, and neither does get, so an entry in constant use
    // is still evicted when it is the oldest.
    it->second = std::move(data);
    return;
  }
  while (static_cast<int>(all.size()) >= kMaxEntries) {
    all.erase(all.begin());
  }
  all.emplace_back(key, std::move(data));
}

void MobileExcelCache::registerTabularSnapshot(const QString &path, const std::vector<QStringList> &rows,
                                               const QString &sheetName) {
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = 1;
  data->allSheetsData.insert(sheetName, mobile_excel_parsers::rowsToColumns(rows));
  data->sheetNames = QStringList{sheetName};
  data->lastModified = core::clock().now();
  // Counts the rows as given, a header row included.
  data->actualRowCounts.insert(sheetName, int(rows.size()));
  data->filePath = path;
  put(keyOf(path), std::move(data));
}

QStringList MobileExcelCache::keys() {
  QStringList result;
  for (const auto &entry : entries()) {
    result.append(entry.first);
  }
  return result;
}

void MobileExcelCache::clear() {
  ++mobile_excel_cache_detail::generation();
  entries().clear();
}

void MobileExcelCache::injectFromDesktopJson(const nlohmann::ordered_json &value) {
  if (!value.is_object()) {
    return;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!it->is_object()) {
      continue;
    }
    try {
      // fromJson runs before put is entered, so an entry that throws leaves the cache untouched.
      // With more than kMaxEntries new keys, the last ones in the map remain.
      put(QString::fromStdString(it.key()), ExcelCacheData::fromJson(*it));
    } catch (const std::exception &error) {
      // A stored entry that does not parse only costs that file's columns.
      qDebug() << "MobileExcelCache: skipped" << QString::fromStdString(it.key()) << error.what();
    }
  }
}

nlohmann::ordered_json MobileExcelCache::exportJsonForPaths(const QStringList &paths) {
  nlohmann::ordered_json result = nlohmann::ordered_json::object();
  for (const QString &path : paths) {
    if (path.isEmpty()) {
      continue;
    }
    if (const auto data = get(path)) {
      // Paths with the same base name write the same key once. Paths that are not cached are left
      // out, and injectFromDesktopJson takes the result back.
      result[keyOf(path).toStdString()] = data->toJson();
    }
  }
  return result;
}
