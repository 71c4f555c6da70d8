#pragma once

// The state behind the printer-files pages: which file category of the connected
// printer is shown, which folder of it is open, the entries of that folder, which of
// them are ticked, how they are sorted, and the small view flags of the page. A
// listing asks the printer once; moving through its folders never asks again.
// Screens read the fields and rebuild on changed().

#include "command/printer_folder.h"

#include "printer_files/file_download_policy.h"
#include "printer_files/frame_refresh.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace file_management {

class TransferPanel;

// The categories of the printer's file system in menu order (menu index = category
// number less one) with the text key of each.
inline constexpr int kCategoryCount = 6;
QString categoryKey(int menuIndex);

// The sort keys of the sort menu, in its order.
enum SortKey { SortNone = 0, SortName = 1, SortType = 2, SortSize = 3, SortLastModified = 4 };
inline constexpr int kSortKeyCount = 5;
QString sortKeyText(int key);

// One comparison of two listing entries under a sort key: negative, zero or positive
// (SortNone compares everything equal; sortFiles shuffles for it instead).
int compareEntries(int sortType, const nlohmann::ordered_json &a, const nlohmann::ordered_json &b);

// Whether the settings controller marks the connected printer as one of series 8
// or 9, which lack the user and label-format categories.
bool printerIsSeries8Or9();

class FilesController : public QObject {
  Q_OBJECT

 public:
  using Json = nlohmann::ordered_json;

  explicit FilesController(QObject *parent = nullptr);
  ~FilesController() override;

  // The entries of the open folder in display order, one tick flag per entry.
  std::vector<Json> fileList;
  QList<bool> fileSelected;
  // The tree of the last successful listing.
  std::optional<PrinterFolder> folder;
  // The path from the category's root to the open folder; folderPath is its key in
  // the tree ("/a/b"), empty at the root.
  QStringList folderNames;
  QString folderPath;
  int currentType = 4;
  int currentMenu = 0;
  int fileType = 0;
  QStringList fileTypeNames;
  QString fileTypeName;
  QList<bool> btns = QList<bool>{true, false, false, false, false, false};
  double selectH = 0;
  bool isShowDetails = false;
  QList<bool> fileTypeSelected = QList<bool>{true, false, false, false, false, false};
  // The list starts sorted by the change time, the entry the sort menu marks when
  // it first opens.
  int sortType = SortLastModified;
  bool isAscending = false;

  // Looks the category names up again (after a change of the interface language).
  void onInit();

  // Shows the category of menu index index: back to its root, the loading cover,
  // the listing, the tip "getFail" when it failed, the menu marks.
  QCoro::Task<> switchMenus(int index);
  // Lists category type (1 to 6) from the printer; true when a listing was built.
  QCoro::Task<bool> inquire(int type);
  // The part of inquire after the printer answered: the tree, the category's
  // filter, the first sort and the reopened folder; false (logged, no tip) when the
  // answer does not have the listing's shape.
  bool applyListing(int type, const Json &data);

  // Flips the direction, then sorts fileList by sortType.
  void sortFiles();
  void updateSortType(int key);

  void openFolder(int index);
  void openFolder_Name(const QString &path);
  void openFolderMenu(int index);
  void updateFolderPath(const QString &name);

  void updateFileType(int index);
  void updateCurrentMenu(int index);
  QCoro::Task<> selectFileType(int index);
  void updateIsShowDetails(bool shown);
  void updateBtns(const QList<bool> &flags);
  void updateSelectH();
  void updateVisible();
  void cleanFileList();

  // Transfer state: the skip tally of the download under way; the local folder of
  // the folder upload or drop under way ("/" separators, empty otherwise); the
  // outcome, file count and progress of the folder upload.
  DownloadSkipTally skipTally;
  QString uploadRootPath;
  bool uploadResult = false;
  int uploadTotal = 0;
  int uploadCount = 0;
  QString uploadProgressText;

  // One chosen local file into the root of the first ticked entry's category.
  QCoro::Task<> uploadFile();
  // Chosen local files into the open folder; every file is tried, and the outcome is
  // true only when all of them went. With refresh the category is listed again after
  // success. The flags are those of the batch run (the others are not used).
  QCoro::Task<bool> uploadFile_new(bool first = false, bool second = false, bool refresh = true,
                                   bool fourth = true);
  // A chosen local folder with its subfolders into the root of the category.
  QCoro::Task<bool> uploadFolder();
  // The files of dir (and, level by level, of its subfolders) into the printer
  // folder named after dir below uploadRootPath's parent, inside directorPath when
  // given; true when at least one file was sent and none failed.
  QCoro::Task<bool> uploadDirector(QString dir, QString directorPath = {});
  // Items dropped on the page, in order: label documents (".znte") are left out,
  // files go into the open folder, folders with their subfolders below it. True
  // when at least one file was sent and none failed.
  QCoro::Task<bool> uploadDroppedItems(QStringList paths);
  // The ticked entries into a chosen local folder, script files of the user
  // category left on the printer.
  QCoro::Task<> downloadFile();
  DownloadSelectionSplit splitSelectedForDownload() const;
  // The ticked entries of the open folder.
  QCoro::Task<> deleteFile();
  // Every file of each category ticked in fileTypeSelected; the current category
  // is listed again with refresh. Always true, so that a batch goes on.
  QCoro::Task<bool> deleteAllFileNew(bool first = false, bool second = false, bool refresh = true,
                                     bool fourth = true);

  // Ticks and the details flag as a click on the list leaves them (the list view's
  // press rule decides the flags).
  void updateFileSelected(const QList<bool> &flags);

  // Refreshes the watchers at once, or once the frame being built is done.
  void refresh() { emit changed(); }
  void refreshAfterFrame();

 signals:
  void changed();

 private:
  void showFolder(const QString &key);
  struct UploadTally {
    int sent = 0;
    int failed = 0;
  };
  QCoro::Task<> uploadLevel(QString dir, QString directorPath, UploadTally &tally,
                            std::shared_ptr<TransferPanel> panel);
  // The entries of a folder of the last listing by its tree key.
  std::vector<Json> folderEntries(const QString &key) const;
  FrameRefresh _frameRefresh;
};

}  // namespace file_management
