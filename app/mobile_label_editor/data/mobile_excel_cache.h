#pragma once

#include "core/json_fwd.h"

#include <QString>
#include <QStringList>

#include <memory>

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
  static void put(const QString &key, std::shared_ptr<const ExcelCacheData> data);
  static QStringList keys();
  static void clear();

  // A snapshot's or document's stored cache: every text-keyed map value that parses is
  // stored under its key; anything but a map, and entries that do not parse, are
  // skipped.
  static void injectFromDesktopJson(const nlohmann::ordered_json &value);
  // For each cached path (empty ones skipped), the cache's data under its base name.
  static nlohmann::ordered_json exportJsonForPaths(const QStringList &paths);
};
