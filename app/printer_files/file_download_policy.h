#pragma once

// Which printer files may be fetched to the computer: the script files of the user
// category stay on the printer. The split of the ticked entries of a listing and the
// walk through a printer folder that a download of a folder makes.

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <vector>

namespace file_management {

// The ticked entries of a listing split for a download: indices into the listing,
// in list order.
struct DownloadSelectionSplit {
  QList<int> allowed;
  QList<int> blocked;
  bool isEmpty() const { return allowed.isEmpty() && blocked.isEmpty(); }
  bool hasAllowed() const { return !allowed.isEmpty(); }
};

// The files one download left on the printer because the policy refused them.
struct DownloadSkipTally {
  int blockedCount = 0;
  void addBlocked(int count = 1) {
    if (count > 0) {
      blockedCount += count;
    }
  }
  void reset() { blockedCount = 0; }
};

// Files fetched and transfers failed; results add up field by field.
struct FolderDownloadResult {
  int downloaded = 0;
  int failed = 0;
  FolderDownloadResult operator+(const FolderDownloadResult &other) const {
    return {downloaded + other.downloaded, failed + other.failed};
  }
  bool operator==(const FolderDownloadResult &) const = default;
};

}  // namespace file_management

namespace file_download_policy {

using Entry = nlohmann::ordered_json;
// Fetches one printer file by the name sent; true when it arrived.
using DownloadFunction = std::function<QCoro::Task<bool>(QString)>;
// The entries of one printer folder by its tree key.
using ListingFunction = std::function<QCoro::Task<std::vector<Entry>>(QString)>;

// An entry's "name" (empty when it has none) and whether it is a folder.
QString entryName(const Entry &entry);
bool entryIsFolder(const Entry &entry);

// Whether a printer file must not be fetched: only in category 3, and only a file
// whose base name (trimmed, any letter case) is or ends in ".py" or ".config".
bool isDownloadBlocked(int type, const QString &name, bool isFolder = false);

// The ticked entries (indices below the shorter list) split into allowed and blocked.
file_management::DownloadSelectionSplit splitSelectionForDownload(int type, const std::vector<Entry> &entries,
                                                                  const QList<bool> &ticks);

// Fetches every allowed file below the folder path, subfolders included: a blocked
// file counts in the tally, a failed file ends the walk of its own folder (the walk
// goes on with the folders beside it).
QCoro::Task<file_management::FolderDownloadResult> walkFolderForDownload(
    int type, DownloadFunction download, ListingFunction list, QString path,
    file_management::DownloadSkipTally &tally);

}  // namespace file_download_policy
