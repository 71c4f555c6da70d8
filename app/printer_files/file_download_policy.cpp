#include "printer_files/file_download_policy.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace file_download_policy {

QString entryName(const Entry &entry) {
  const auto it = entry.find("name");
  return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool entryIsFolder(const Entry &entry) {
  const auto it = entry.find("isfolder");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

namespace {

bool isBlockedSuffix(const QString &text) {
  return text == QLatin1String(".py") || text == QLatin1String(".config");
}

}  // namespace

bool isDownloadBlocked(int type, const QString &name, bool isFolder) {
  if (isFolder || type != 3) {
    return false;
  }
  const QString base = name.section(QLatin1Char('/'), -1).trimmed().toLower();
  if (base.isEmpty()) {
    return false;
  }
  if (isBlockedSuffix(base)) {
    return true;
  }
  // A name whose only "." is its first character has no extension.
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) {
    return false;
  }
  return isBlockedSuffix(base.mid(dot));
}

file_management::DownloadSelectionSplit splitSelectionForDownload(int type, const std::vector<Entry> &entries,
                                                                  const QList<bool> &ticks) {
  file_management::DownloadSelectionSplit split;
  const qsizetype count = std::min(qsizetype(entries.size()), ticks.size());
  for (qsizetype i = 0; i < count; ++i) {
    if (!ticks.at(i)) {
      continue;
    }
    const Entry &entry = entries[std::size_t(i)];
    if (isDownloadBlocked(type, entryName(entry), entryIsFolder(entry))) {
      split.blocked << int(i);
    } else {
      split.allowed << int(i);
    }
  }
  return split;
}

QCoro::Task<file_management::FolderDownloadResult> walkFolderForDownload(
    int type, DownloadFunction download, ListingFunction list, QString path,
    file_management::DownloadSkipTally &tally) {
  file_management::FolderDownloadResult result;
  auto listing = list(path);
  const std::vector<Entry> entries = co_await std::move(listing);
  for (const Entry &entry : entries) {
    const QString name = entryName(entry);
    const QString child = path + QLatin1Char('/') + name;
    if (entryIsFolder(entry)) {
      auto walk = walkFolderForDownload(type, download, list, child, tally);
      const file_management::FolderDownloadResult inner = co_await std::move(walk);
      result = result + inner;
      continue;
    }
    if (isDownloadBlocked(type, name)) {
      tally.addBlocked();
      continue;
    }
    auto fetch = download(child);
    const bool fetched = co_await std::move(fetch);
    if (!fetched) {
      ++result.failed;
      break;
    }
    ++result.downloaded;
  }
  co_return result;
}

}  // namespace file_download_policy
