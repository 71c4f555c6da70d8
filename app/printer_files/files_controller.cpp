#include "printer_files/files_controller.h"

#include "command/cmd_files.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "settings/utility_function_controller.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <functional>
#include <random>
#include <string_view>

namespace file_management {

namespace {

constexpr const char *kCategoryKeys[kCategoryCount] = {"font", "graphics", "user",
                                                       "logs", "locked",   "DEF_LANG_LABEL_FORMATS"};
constexpr const char *kSortKeyTexts[kSortKeyCount] = {"none", "name", "type", "size", "lastModified"};

// How long the loading cover stays after the listing has come.
constexpr qint64 kCoverAfterListingMs = 50;

std::string_view textOf(const nlohmann::ordered_json &entry, const char *key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? std::string_view(it->get_ref<const std::string &>())
                                              : std::string_view();
}

bool isFolderEntry(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("isfolder");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

// The text after the last "." of a name, the whole name when there is none.
std::string_view extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

int sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

double sizeOf(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("size");
  return it != entry.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

QString categoryKey(int menuIndex) {
  return menuIndex >= 0 && menuIndex < kCategoryCount ? QString::fromLatin1(kCategoryKeys[menuIndex])
                                                      : QString();
}

QString sortKeyText(int key) {
  return key >= 0 && key < kSortKeyCount ? QString::fromLatin1(kSortKeyTexts[key]) : QString();
}

int compareEntries(int sortType, const nlohmann::ordered_json &a, const nlohmann::ordered_json &b) {
  switch (sortType) {
    case SortName:
      return sign(textOf(a, "name").compare(textOf(b, "name")));
    case SortType: {
      const bool fa = isFolderEntry(a);
      const bool fb = isFolderEntry(b);
      if (fa != fb) {
        return fa ? -1 : 1;
      }
      return sign(extensionOf(textOf(a, "name")).compare(extensionOf(textOf(b, "name"))));
    }
    case SortSize: {
      const double sa = sizeOf(a);
      const double sb = sizeOf(b);
      return sa < sb ? -1 : (sa > sb ? 1 : 0);
    }
    case SortLastModified:
      return sign(textOf(a, "lastChangeTime").compare(textOf(b, "lastChangeTime")));
    default:
      return 0;
  }
}

bool printerIsSeries8Or9() {
  auto *settings = dynamic_cast<settings::UtilityFunctionController *>(
      core::ServiceLocator::instance().tryFind<::UtilityFunctionController>());
  return settings && settings->isSeries8Or9;
}

FilesController::FilesController(QObject *parent) : QObject(parent) {
  for (int i = 0; i < kCategoryCount; ++i) {
    fileTypeNames << i18n::tr(categoryKey(i));
  }
  fileTypeName = fileTypeNames.value(0);
  uploadProgressText = i18n::tr(QStringLiteral("uploadSuccess"));
}

FilesController::~FilesController() = default;

void FilesController::onInit() {
  fileTypeNames.clear();
  for (int i = 0; i < kCategoryCount; ++i) {
    fileTypeNames << i18n::tr(categoryKey(i));
  }
  updateFileType(fileType);
}

QCoro::Task<> FilesController::switchMenus(int index) {
  updateFileType(index);
  updateCurrentMenu(index);
  updateFolderPath(QString());
  currentMenu = index;
  updateIsShowDetails(false);

  std::function<void()> hideCover =
      printer_hooks::showLoadingCover(i18n::tr(QStringLiteral("LoadingRes")), false);
  QPointer<FilesController> self(this);
  auto listing = inquire(index + 1);
  const bool listed = co_await std::move(listing);
  co_await core::clock().delay(kCoverAfterListingMs);
  if (hideCover) {
    hideCover();
  }
  if (!listed) {
    printer_hooks::showTip(QStringLiteral("0x002"), QStringLiteral("getFail"));
  }
  if (!self) {
    co_return;
  }
  btns = QList<bool>(kCategoryCount, false);
  if (index >= 0 && index < kCategoryCount) {
    btns[index] = true;
  }
  currentType = index + 1;
  globals::fileCategory = index + 1;
  refreshAfterFrame();
}

QCoro::Task<bool> FilesController::inquire(int type) {
  if (!globals::isConnected) {
    co_return false;
  }
  fileList.clear();
  fileSelected.clear();
  QPointer<FilesController> self(this);
  auto asking = sdk_func::fileInquire(type);
  const SdkReplyValue answer = co_await std::move(asking);
  if (!self) {
    co_return false;
  }
  const auto *data = answer.get<nlohmann::ordered_json>();
  if (!data) {
    printer_hooks::showTip(QStringLiteral("0x002"), QStringLiteral("getFail"));
    co_return false;
  }
  co_return applyListing(type, *data);
}

bool FilesController::applyListing(int type, const Json &data) {
  try {
    PrinterFolder tree(data);
    const Json &root = tree.folders().at(PrinterFolder::kRootKey).at("fileList");
    std::vector<Json> shown;
    shown.reserve(root.size());
    for (const Json &entry : root) {
      if (type == 6) {
        const std::string_view name = textOf(entry, "name");
        if (name.size() < 5 || name.substr(name.size() - 5) != ".json") {
          continue;
        }
      }
      shown.push_back(entry);
    }
    folder.emplace(std::move(tree));
    fileList = std::move(shown);
    fileSelected = QList<bool>(qsizetype(fileList.size()), false);
    isAscending = false;
    sortFiles();
    if (!folderPath.isEmpty()) {
      if (folder->hasFolder(folderPath)) {
        openFolder_Name(folderPath);
      } else {
        updateFolderPath(QString());
      }
    }
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[files] the listing of type %1 could not be read: %2")
                          .arg(type)
                          .arg(QString::fromUtf8(e.what())));
    fileList.clear();
    fileSelected.clear();
    return false;
  }
  refreshAfterFrame();
  return true;
}

void FilesController::sortFiles() {
  if (fileList.empty()) {
    return;
  }
  isAscending = !isAscending;
  if (sortType == SortNone) {
    std::mt19937 generator{std::random_device{}()};
    std::shuffle(fileList.begin(), fileList.end(), generator);
  } else {
    const int key = sortType;
    const bool ascending = isAscending;
    std::sort(fileList.begin(), fileList.end(), [key, ascending](const Json &a, const Json &b) {
      const int c = compareEntries(key, a, b);
      return ascending ? c < 0 : c > 0;
    });
  }
  refreshAfterFrame();
}

void FilesController::updateSortType(int key) {
  sortType = std::clamp(key, 0, kSortKeyCount - 1);
  refreshAfterFrame();
}

void FilesController::showFolder(const QString &key) {
  fileList.clear();
  if (folder) {
    // The entry is a copy of the tree's: its rows are moved out, not copied again.
    Json record = folder->folder(key.isEmpty() ? QString::fromLatin1(PrinterFolder::kRootKey) : key);
    const auto rows = record.find("fileList");
    if (rows != record.end() && rows->is_array()) {
      fileList = std::move(rows->get_ref<Json::array_t &>());
    }
  }
  fileSelected = QList<bool>(qsizetype(fileList.size()), false);
  sortFiles();
  refreshAfterFrame();
}

void FilesController::openFolder(int index) {
  if (index < 0 || std::size_t(index) >= fileList.size()) {
    return;
  }
  updateIsShowDetails(false);
  updateFolderPath(QString::fromStdString(std::string(textOf(fileList[std::size_t(index)], "name"))));
  showFolder(folderPath);
}

void FilesController::openFolder_Name(const QString &path) {
  Q_UNUSED(path);
  updateIsShowDetails(false);
  showFolder(folderPath);
}

void FilesController::openFolderMenu(int index) {
  if (index < 0 || index >= folderNames.size()) {
    return;
  }
  updateIsShowDetails(false);
  updateFolderPath(folderNames.at(index));
  showFolder(folderPath);
}

void FilesController::updateFolderPath(const QString &name) {
  if (name.isEmpty()) {
    folderNames.clear();
  } else {
    const qsizetype at = folderNames.indexOf(name);
    if (at >= 0) {
      folderNames.resize(at + 1);
    } else {
      folderNames << name;
    }
  }
  folderPath.clear();
  for (const QString &part : folderNames) {
    folderPath += QLatin1Char('/') + part;
  }
  refreshAfterFrame();
}

void FilesController::updateFileType(int index) {
  fileType = index;
  fileTypeName = fileTypeNames.value(index);
  refreshAfterFrame();
}

void FilesController::updateCurrentMenu(int index) {
  currentMenu = index;
  refresh();
}

QCoro::Task<> FilesController::selectFileType(int index) {
  if (index >= 0 && index < fileTypeSelected.size()) {
    fileTypeSelected[index] = !fileTypeSelected[index];
  }
  refresh();
  co_return;
}

void FilesController::updateIsShowDetails(bool shown) {
  isShowDetails = shown;
  refreshAfterFrame();
}

void FilesController::updateBtns(const QList<bool> &flags) {
  btns = flags;
  refreshAfterFrame();
}

void FilesController::updateSelectH() {
  selectH = 0;
  refreshAfterFrame();
}

void FilesController::updateVisible() {
  refreshAfterFrame();
}

void FilesController::cleanFileList() {
  fileList.clear();
  fileSelected.clear();
  refresh();
}

void FilesController::updateFileSelected(const QList<bool> &flags) {
  fileSelected = flags;
  refresh();
}

void FilesController::refreshAfterFrame() {
  _frameRefresh.request(this, [this] { refresh(); });
}

}  // namespace file_management
