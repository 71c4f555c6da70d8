// The transfers of the printer-file controller: uploads of files, folders and dropped
// items, downloads of the ticked entries, and deletes of the ticked entries or of
// whole categories. One printer command per file; outcomes go to the bottom panel
// and the tips.

#include "printer_files/files_controller.h"
#include "printer_files/files_transfer_ui.h"

#include "command/cmd_files.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

namespace file_management {

namespace files_transfers {

// How long a multi-file upload waits after each file, and the waits around the
// relisting of an upload or delete.
constexpr qint64 kAfterEachUploadMs = 200;
// uploadFile waits this long both before and after its relisting; deleteFile waits it once, before
// it closes the details.
constexpr qint64 kAroundRelistMs = 100;
// How long after the success mark the skipped-files tip waits.
constexpr qint64 kSkippedTipDelayMs = 300;

// A type that is absent or not an integer gives the fallback, for which the callers pass the open
// category.
int typeOf(const nlohmann::ordered_json &entry, int fallback) {
  const auto it = entry.find("type");
  return it != entry.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Ticks and entries are separate lists that may differ in length, so the search ends with the
// shorter one. Ticks {false, true, true} give 1 for three entries and -1 for a single entry.
int firstTicked(const QList<bool> &ticks, std::size_t count) {
  for (qsizetype i = 0; i < ticks.size() && std::size_t(i) < count; ++i) {
    if (ticks.at(i)) {
      return int(i);
    }
  }
  return -1;
}

// One upload; a local file that cannot be read is a failed upload, never an error
// that leaves the caller's state behind.
QCoro::Task<bool> uploadOne(int type, QString localPath, QString folder) {
  try {
    auto sending = sdk_func::fileUpload(type, localPath, folder);
    // An exception thrown inside the task comes out at the await, so the await has to stay within
    // this try.
    co_return co_await std::move(sending);
  } catch (const std::exception &e) {
    sdk_func::printConsole(QStringLiteral("[files] upload of ") + localPath + QStringLiteral(" failed: ") +
                           QString::fromUtf8(e.what()));
  }
  co_return false;
}

// The share of the files sent so far as the printer shows it: the shortest decimal
// that reads back as the value, with at least one decimal (50.0, 33.333333333333336).
QString percentText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // Text in exponent form is left alone, since a ".0" after the exponent would no longer read as a
  // number.
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

// The result is the denominator of the percentage in uploadLevel, so the file filter has to match
// the one used there: hidden files count as well.
int countFiles(const QString &dir) {
  int count = 0;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++count;
  }
  return count;
}

// Lists the category again without waiting for it.
void relistDetached(FilesController *files, int type) {
  // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
  // coroutine and live as long as it does, while the lambda itself is gone once relistDetached
  // returns.
  auto relist = [](QPointer<FilesController> self, int category) -> QCoro::Task<> {
    if (!self) {
      co_return;
    }
    auto listing = self->inquire(category);
    co_await std::move(listing);
  };
  printer_hooks::runDetached(relist(QPointer<FilesController>(files), type), QStringLiteral("files relist"));
}

// The folder walk in downloadFile expects a listing that can be awaited; this wraps entries
// already at hand in such a task.
QCoro::Task<std::vector<nlohmann::ordered_json>> readyEntries(std::vector<nlohmann::ordered_json> entries) {
  co_return entries;
}

// Sets a flag for the scope and clears it however the scope ends.
class UploadingFlag {
 public:
  UploadingFlag() { globals::isFileUploading = true; }
  ~UploadingFlag() { globals::isFileUploading = false; }
  // A copy would clear the flag at its own end while the first scope is still uploading.
  UploadingFlag(const UploadingFlag &) = delete;
  UploadingFlag &operator=(const UploadingFlag &) = delete;
};

}  // namespace files_transfers

// An empty key stands for the root folder. Without a folder store, or when the record has no
// "fileList" array, the result is an empty vector rather than an error.
std::vector<FilesController::Json> FilesController::folderEntries(const QString &key) const {
  std::vector<Json> entries;
  if (!folder) {
    return entries;
  }
  const Json record = folder->folder(key.isEmpty() ? QString::fromLatin1(PrinterFolder::kRootKey) : key);
  const auto rows = record.find("fileList");
  if (rows != record.end() && rows->is_array()) {
    entries.assign(rows->begin(), rows->end());
  }
  return entries;
}

// Sends one picked file with an empty folder argument, under the type of the first ticked row.
// Nothing is shown when the dialog is cancelled or no row is ticked.
QCoro::Task<> FilesController::uploadFile() {
  auto picking = transferUi().pickFile();
  const std::optional<QString> local = co_await std::move(picking);
  if (!local) {
    co_return;
  }
  QPointer<FilesController> self(this);
  const int index = files_transfers::firstTicked(fileSelected, fileList.size());
  if (index < 0) {
    co_return;
  }
  const int type = files_transfers::typeOf(fileList[std::size_t(index)], currentType);
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("uploadSuccess"));
  panel->showLoading();
  auto sending = files_transfers::uploadOne(type, *local, QString());
  const bool ok = co_await std::move(sending);
  // The controller may go while the file is being sent. The panel is held by a shared pointer, so
  // it can still show the outcome, but no member may be touched.
  if (!self) {
    panel->finish(ok);
    co_return;
  }
  updateIsShowDetails(false);
  co_await core::clock().delay(files_transfers::kAroundRelistMs);
  // The pause is another point at which the controller can go, so the check is repeated. The
  // relisting runs after a failed upload too.
  if (self) {
    auto listing = inquire(type);
    co_await std::move(listing);
  }
  co_await core::clock().delay(files_transfers::kAroundRelistMs);
  // The outcome comes last, so the relisting has ended by the time the tip and the panel show it.
  if (!ok) {
    printer_hooks::showTip(QStringLiteral("0x05"), QStringLiteral("uploadFail"));
  }
  panel->finish(ok);
}

// Of the four flags only refresh has an effect. A cancelled dialog returns false without a tip. If
// one of three files fails, the other two are still sent, but the result is false and the category
// is not listed again.
QCoro::Task<bool> FilesController::uploadFile_new(bool, bool, bool refresh, bool) {
  if (!globals::isConnected) {
    printer_hooks::showTip(QStringLiteral("0x001"), QStringLiteral("connectFail"));
    co_return false;
  }
  auto picking = transferUi().pickFiles();
  const QStringList chosen = co_await std::move(picking);
  if (chosen.isEmpty()) {
    co_return false;
  }
  QPointer<FilesController> self(this);
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("uploadFile"));
  panel->showLoading();
  // Category and folder are fixed before the first wait, so all chosen files go to the same place
  // even if the user opens another folder meanwhile.
  const int type = currentType;
  const QString into = folderPath;
  int failed = 0;
  {
    // The inner block ends the flag's scope right after the last file, before the outcome is
    // shown. It is also cleared if the loop is left by an exception.
    files_transfers::UploadingFlag uploading;
    for (const QString &local : chosen) {
      auto sending = files_transfers::uploadOne(type, local, into);
      if (!co_await std::move(sending)) {
        ++failed;
      }
      // The pause follows a failed file as well as a sent one.
      co_await core::clock().delay(files_transfers::kAfterEachUploadMs);
    }
  }
  if (failed > 0) {
    sdk_func::info(QStringLiteral("[files] upload: %1 of %2 files failed").arg(failed).arg(chosen.size()));
    printer_hooks::showTip(QStringLiteral("0x05"), QStringLiteral("uploadFail"));
    panel->finish(false);
    co_return false;
  }
  panel->finish(true);
  if (refresh && self) {
    // The caller gets its true without waiting for the new listing.
    files_transfers::relistDetached(this, type);
  }
  co_return true;
}

// A cancelled picker returns true here, whereas uploadFile_new returns false for it. Being
// disconnected returns false in both.
QCoro::Task<bool> FilesController::uploadFolder() {
  if (!globals::isConnected) {
    printer_hooks::showTip(QStringLiteral("0x001"), QStringLiteral("connectFail"));
    co_return false;
  }
  auto picking = transferUi().pickFolder();
  const std::optional<QString> picked = co_await std::move(picking);
  if (!picked) {
    co_return true;
  }
  QPointer<FilesController> self(this);
  uploadRootPath = *picked;
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("uploadFile"));
  panel->showLoading();
  // uploadLevel searches this path for '/' to find the parent folder, so the separators have to be
  // unified before the walk starts.
  uploadRootPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  uploadTotal = files_transfers::countFiles(uploadRootPath);
  uploadCount = 0;
  // Each folder upload starts from 0 %, not from where the previous one ended.
  uploadProgressText = i18n::tr(QStringLiteral("uploadSuccess"));
  panel->setMessage(uploadProgressText);
  // The walk writes into this tally by reference, so it has to be awaited here and may not run
  // detached.
  UploadTally tally;
  auto walking = uploadLevel(uploadRootPath, QString(), tally, panel);
  co_await std::move(walking);
  if (!self) {
    panel->finish(false);
    co_return false;
  }
  // A folder without files sends nothing and therefore ends as a failed upload, just as one with a
  // single failed file does.
  uploadResult = tally.sent > 0 && tally.failed == 0;
  uploadRootPath.clear();
  if (!uploadResult) {
    printer_hooks::showTip(QStringLiteral("0x05"), QStringLiteral("uploadFail"));
    panel->finish(false);
    co_return false;
  }
  panel->finish(true);
  // Types count from 1 and the call is given one less, so type 3 is passed as 2.
  auto switching = switchMenus(currentType - 1);
  co_await std::move(switching);
  co_return true;
}

// Runs the same walk without a panel. uploadRootPath is read but not set here, so its value on
// entry decides how much of dir is kept: when it is empty, the whole of dir becomes the
// destination.
QCoro::Task<bool> FilesController::uploadDirector(QString dir, QString directorPath) {
  UploadTally tally;
  auto walking = uploadLevel(std::move(dir), std::move(directorPath), tally, nullptr);
  co_await std::move(walking);
  uploadResult = tally.sent > 0 && tally.failed == 0;
  co_return uploadResult;
}

QCoro::Task<> FilesController::uploadLevel(QString dir, QString directorPath, UploadTally &tally,
                                           std::shared_ptr<TransferPanel> panel) {
  // Sends one folder level, files first and then the subfolders by recursion, one upload at a
  // time. The tally belongs to the caller and is shared by all levels.
  QPointer<FilesController> self(this);
  dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The printer folder: the dropped or chosen folder's own name and the path below it.
  const QString root = uploadRootPath;
  // With the root "C:/jobs/part" the parent is "C:/jobs/", so dir "C:/jobs/part/a" becomes
  // "part/a", and below directorPath "x" it becomes "x/part/a". A root without a slash has no
  // parent, and dir is then used whole.
  const qsizetype cut = root.lastIndexOf(QLatin1Char('/'));
  const QString parent = cut < 0 ? QString() : root.left(cut + 1);
  const QString relative = !parent.isEmpty() && dir.startsWith(parent) ? dir.mid(parent.size()) : dir;
  const QString destination = directorPath.isEmpty() ? relative : directorPath + QLatin1Char('/') + relative;

  const QDir folderDir(dir);
  const QFileInfoList files =
      folderDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  const QFileInfoList folders =
      folderDir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  const int type = currentType;
  for (const QFileInfo &file : files) {
    QString path = file.filePath();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    auto sending = files_transfers::uploadOne(type, path, destination);
    const bool ok = co_await std::move(sending);
    // The counters and the progress text are members, so the walk stops here once the controller
    // is gone; the file just sent then stays out of the tally.
    if (!self) {
      co_return;
    }
    // tally.sent counts attempts, failed ones included, while uploadCount counts successes. If one
    // of four files fails, sent is 4, failed is 1 and the progress ends at 75.0 %.
    ++tally.sent;
    if (!ok) {
      ++tally.failed;
      continue;
    }
    ++uploadCount;
    // A total of 0 gives 100 instead of a division by zero.
    const double share = uploadTotal > 0 ? double(uploadCount) / double(uploadTotal) * 100 : 100.0;
    uploadProgressText = i18n::tr(QStringLiteral("uploadSuccess")) + QLatin1Char(':') +
                         files_transfers::percentText(share) + QLatin1Char('%');
    sdk_func::printConsole(QStringLiteral("上传进度：uploadCount---") + QString::number(uploadCount) +
                           QStringLiteral("  count---") + QString::number(uploadTotal) +
                           QStringLiteral("  ") + uploadProgressText);
    if (panel) {
      panel->setMessage(uploadProgressText);
    }
  }
  for (const QFileInfo &sub : folders) {
    // directorPath is passed on unchanged, because each level works out its relative path from the
    // root again; passing destination would repeat the folder names. A folder without files causes
    // no upload of its own.
    auto walking = uploadLevel(sub.filePath(), directorPath, tally, panel);
    co_await std::move(walking);
    if (!self) {
      co_return;
    }
  }
}

// Names ending in ".znte", in upper or lower case, are left out. If nothing else was dropped, the
// result is false with no tip, even before the connection is looked at.
QCoro::Task<bool> FilesController::uploadDroppedItems(QStringList paths) {
  QStringList items;
  for (const QString &path : paths) {
    if (!path.toLower().endsWith(QLatin1String(".znte"))) {
      items << path;
    }
  }
  if (items.isEmpty()) {
    co_return false;
  }
  if (!globals::isConnected) {
    printer_hooks::showTip(QStringLiteral("0x001"), QStringLiteral("connectFail"));
    co_return false;
  }
  QPointer<FilesController> self(this);
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("uploadSuccess"));
  panel->showLoading();
  const int type = currentType;
  const QString into = folderPath;
  // Every drop starts from nothing sent: an earlier drop's outcome never stands in.
  int sent = 0;
  int failed = 0;
  for (QString item : items) {
    item.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(item);
    try {
      if (info.isFile()) {
        auto sending = files_transfers::uploadOne(type, item, into);
        const bool ok = co_await std::move(sending);
        // The count is taken before the controller is checked, so the outcome below includes this
        // file either way.
        ++sent;
        failed += ok ? 0 : 1;
      } else if (info.isDir()) {
        if (!self) {
          break;
        }
        // Each dropped folder becomes the root in turn, so its own name starts the destination:
        // "part" dropped while "a" is open goes to "a/part".
        uploadRootPath = item;
        UploadTally tally;
        auto walking = uploadLevel(item, into, tally, nullptr);
        co_await std::move(walking);
        sent += tally.sent;
        failed += tally.failed;
      }
    } catch (const std::exception &e) {
      sdk_func::printConsole(QStringLiteral("[files] dropped item ") + item + QStringLiteral(" skipped: ") +
                             QString::fromUtf8(e.what()));
    }
    if (!self) {
      break;
    }
  }
  if (self) {
    // uploadDirector reads this member too, so the last dropped folder must not stay behind as its
    // root.
    uploadRootPath.clear();
  }
  // Items that are neither file nor folder add to neither count, so a drop made up only of those
  // fails because nothing was sent.
  const bool ok = sent > 0 && failed == 0;
  if (!ok) {
    printer_hooks::showTip(QStringLiteral("0x05"), QStringLiteral("uploadFail"));
    panel->finish(false);
    co_return false;
  }
  // The category is listed again only after a drop without failures, and before the success mark
  // appears.
  if (self) {
    auto listing = inquire(type);
    co_await std::move(listing);
  }
  panel->finish(true);
  co_return true;
}

// The allowed part holds positions in fileList, so a split is valid only until the list or the
// ticks change.
DownloadSelectionSplit FilesController::splitSelectedForDownload() const {
  return file_download_policy::splitSelectionForDownload(currentType, fileList, fileSelected);
}

// Both checks run before the folder dialog, so it does not open when nothing could be saved: no
// ticks end silently, only blocked entries end with a tip. The downloads then run one after
// another and stop at the first failure.
QCoro::Task<> FilesController::downloadFile() {
  if (splitSelectedForDownload().isEmpty()) {
    co_return;
  }
  if (!splitSelectedForDownload().hasAllowed()) {
    printer_hooks::showTip(QStringLiteral("0x0037"), QStringLiteral("downloadNotAllowedScriptFile"));
    co_return;
  }
  QPointer<FilesController> self(this);
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("saveSuccess"));
  auto picking = transferUi().pickFolder();
  const std::optional<QString> target = co_await std::move(picking);
  if (!target || !self) {
    co_return;
  }
  // fileDownload is given only a type and a printer path, so the local target has to be set here
  // before the first request.
  sdk_func::downloadFolder = *target;
  // The ticks may have changed while the dialog was open.
  const DownloadSelectionSplit split = splitSelectedForDownload();
  // The tally is a member and still holds the previous download's count. It starts again with the
  // blocked entries among the ticks and is then handed to each folder walk.
  skipTally.reset();
  skipTally.addBlocked(int(split.blocked.size()));
  if (!split.hasAllowed()) {
    if (skipTally.blockedCount > 0) {
      printer_hooks::showTip(QStringLiteral("0x0037"), QStringLiteral("downloadNotAllowedScriptFile"));
    }
    co_return;
  }
  panel->showLoading();
  const int type = currentType;
  const QString openFolder = folderPath;
  FolderDownloadResult result;
  for (const int index : split.allowed) {
    // The list may have been replaced by a shorter one during the last wait, so each index is
    // checked again. The controller comes first, as fileList is its member.
    if (!self || index < 0 || std::size_t(index) >= fileList.size()) {
      break;
    }
    // This is a copy, because a reference into fileList would dangle if the list changed while the
    // printer answers.
    const Json entry = fileList[std::size_t(index)];
    const QString name = file_download_policy::entryName(entry);
    if (file_download_policy::entryIsFolder(entry)) {
      // Folder paths start with a slash at the top level and file paths do not: folder "a" becomes
      // "/a", file "b" stays "b". With "/x" open they are "/x/a" and "/x/b".
      const QString path =
          openFolder.isEmpty() ? QLatin1Char('/') + name : openFolder + QLatin1Char('/') + name;
      file_download_policy::DownloadFunction fetch = [type](QString printerPath) {
        return sdk_func::fileDownload(type, std::move(printerPath));
      };
      // The walk may ask for a listing after the controller has gone; it then gets an empty one.
      file_download_policy::ListingFunction list = [self](QString key) {
        return files_transfers::readyEntries(self ? self->folderEntries(key) : std::vector<Json>());
      };
      auto walking = file_download_policy::walkFolderForDownload(type, fetch, list, path, skipTally);
      const FolderDownloadResult inner = co_await std::move(walking);
      // The folder's counts are added before the failure check, so files fetched ahead of a
      // failure are included.
      result = result + inner;
      if (inner.failed > 0) {
        sdk_func::printConsole(QStringLiteral("文件夹下载失败 path:") + path);
        break;
      }
      continue;
    }
    const QString path = openFolder.isEmpty() ? name : openFolder + QLatin1Char('/') + name;
    // An entry that carries its own type is fetched under that type, otherwise under the category
    // that was open at the start.
    auto asking = sdk_func::fileDownload(files_transfers::typeOf(entry, type), path);
    const bool fetched = co_await std::move(asking);
    if (!fetched) {
      ++result.failed;
      sdk_func::printConsole(QStringLiteral("文件下载失败：") + name);
      break;
    }
    ++result.downloaded;
  }
  // skipTally goes with the controller; without it the count is 0 and no skipped-files text is
  // shown.
  const int skipped = self ? skipTally.blockedCount : 0;
  // One failure decides the outcome, even when other files have arrived.
  if (result.failed > 0) {
    if (skipped < 1) {
      printer_hooks::showTip(QStringLiteral("0x003"), QStringLiteral("saveFail"));
    } else {
      printer_hooks::showCustomTip(
          QStringLiteral("0x0039"), false,
          i18n::tr(QStringLiteral("saveFailWithSkippedBlockedFiles"), {{"count", QString::number(skipped)}}));
    }
    panel->finish(false);
    co_return;
  }
  const QString skippedText =
      i18n::tr(QStringLiteral("downloadSkippedBlockedFiles"), {{"count", QString::number(skipped)}});
  // Nothing was fetched and nothing failed, as with a ticked folder that is empty, so the panel
  // gets neither a success nor a failure mark.
  if (result.downloaded == 0) {
    panel->dismiss();
    if (skipped > 0) {
      printer_hooks::showCustomTip(QStringLiteral("0x0038"), false, skippedText);
    }
    co_return;
  }
  panel->finish(true);
  if (skipped > 0) {
    co_await core::clock().delay(files_transfers::kSkippedTipDelayMs);
    printer_hooks::showCustomTip(QStringLiteral("0x0038"), false, skippedText);
  }
}

QCoro::Task<> FilesController::deleteFile() {
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("deleteSuccess"));
  const int first = files_transfers::firstTicked(fileSelected, fileList.size());
  if (first < 0) {
    co_return;
  }
  panel->showLoading();
  QPointer<FilesController> self(this);
  // Entries carry bare names, while the delete command gets names with their folder and no leading
  // slash: "/a/b" and "x.txt" give "a/b/x.txt".
  QString prefix = folderPath;
  if (prefix.startsWith(QLatin1Char('/'))) {
    prefix.remove(0, 1);
  }
  if (!prefix.isEmpty()) {
    prefix += QLatin1Char('/');
  }
  Json list = Json::array();
  for (qsizetype i = 0; i < fileSelected.size() && std::size_t(i) < fileList.size(); ++i) {
    if (fileSelected.at(i)) {
      // The name is changed on a copy, so the list on show keeps its bare names.
      Json copy = fileList[std::size_t(i)];
      copy["name"] = (prefix + file_download_policy::entryName(copy)).toStdString();
      list.push_back(std::move(copy));
    }
  }
  // The type is read before the wait, as the list may be different afterwards.
  const int type = files_transfers::typeOf(fileList[std::size_t(first)], currentType);
  auto deleting = sdk_func::filesDelete(std::move(list));
  const bool ok = co_await std::move(deleting);
  if (!ok) {
    printer_hooks::showTip(QStringLiteral("0x004"), QStringLiteral("deleteFail"));
    panel->finish(false);
    co_return;
  }
  panel->finish(true);
  if (!self) {
    co_return;
  }
  // The tick list may have become shorter during the delete, so the index is checked again.
  if (first < fileSelected.size()) {
    fileSelected[first] = false;
  }
  refreshAfterFrame();
  files_transfers::relistDetached(this, type);
  co_await core::clock().delay(files_transfers::kAroundRelistMs);
  if (self) {
    updateIsShowDetails(false);
  }
}

namespace files_transfers {

// The names of a listing's entries, in its order.
QStringList listedNames(const nlohmann::ordered_json &listing) {
  QStringList names;
  const auto list = listing.find("fileList");
  if (list == listing.end() || !list->is_array()) {
    return names;
  }
  // Entries without a string name are passed over, so the result can be shorter than the listing.
  for (const auto &entry : *list) {
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
      names << QString::fromStdString(entry["name"].get<std::string>());
    }
  }
  return names;
}

// Which of the asked names the printer still lists after a failed delete: those are
// the files that failed. When the category cannot be listed again, none is known gone.
QCoro::Task<QStringList> namesStillListed(int type, QStringList asked) {
  auto listing = sdk_func::fileInquire(type);
  const SdkReplyValue answer = co_await std::move(listing);
  const auto *data = answer.get<nlohmann::ordered_json>();
  if (!data || !data->is_object()) {
    co_return asked;
  }
  const QStringList left = listedNames(*data);
  QStringList failed;
  // Asked for a, b and c with b and x still listed, the result is b; x was never asked for and
  // does not count.
  for (const QString &name : std::as_const(asked)) {
    if (left.contains(name)) {
      failed << name;
    }
  }
  co_return failed;
}

}  // namespace files_transfers

// Only refresh among the flags has an effect. The result is true even after failures, so callers
// learn of those only through the panel and the tip.
QCoro::Task<bool> FilesController::deleteAllFileNew(bool, bool, bool refresh, bool) {
  QPointer<FilesController> self(this);
  std::shared_ptr<TransferPanel> panel = transferUi().panel(QStringLiteral("deleteSuccess"));
  panel->showLoading();
  // A copy of the ticks keeps the set of categories fixed while the loop waits for the printer.
  const QList<bool> ticked = fileTypeSelected;
  int asked = 0;
  int failed = 0;
  QStringList failedNames;
  for (qsizetype index = 0; index < ticked.size() && index < kCategoryCount; ++index) {
    if (!ticked.at(index)) {
      continue;
    }
    ++asked;
    const int type = int(index) + 1;
    auto listing = sdk_func::fileInquire(type);
    const SdkReplyValue answer = co_await std::move(listing);
    const auto *data = answer.get<nlohmann::ordered_json>();
    // A category the printer did not list is not deleted, and it counts as a failure.
    if (!data || !data->is_object()) {
      sdk_func::info(QStringLiteral("[files] delete all: category %1 could not be listed").arg(type));
      ++failed;
      continue;
    }
    // The names are taken before the delete, because namesStillListed needs them for its
    // comparison if it fails.
    const QStringList names = files_transfers::listedNames(*data);
    auto deleting = sdk_func::fileDelete(*data);
    if (!co_await std::move(deleting)) {
      ++failed;
      auto checking = files_transfers::namesStillListed(type, names);
      failedNames << co_await std::move(checking);
    }
  }
  // With no category ticked, asked stays 0 and the panel shows a failure.
  panel->finish(asked > 0 && failed == 0);
  // A category that could not be listed has no names to report, so the panel alone shows that
  // failure.
  if (!failedNames.isEmpty()) {
    printer_hooks::showCustomTip(
        QStringLiteral("0x004"), false,
        i18n::tr(QStringLiteral("deleteFailNamed"), {{"names", failedNames.join(QStringLiteral(", "))}}));
  }
  if (refresh && self) {
    // This lists the category held in globals::fileCategory, which need not be one of those
    // deleted.
    auto relisting = inquire(globals::fileCategory);
    co_await std::move(relisting);
  }
  co_return true;
}

}  // namespace file_management
