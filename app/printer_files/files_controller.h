#pragma once

// The state behind the printer-files pages: which file category of the connected
// printer is shown, which folder of it is open, the entries of that folder, which of
// them are ticked, how they are sorted, and the small view flags of the page. A
// listing asks the printer once; moving through its folders never asks again.
// Screens read the fields and rebuild on changed().

#include "command/printer_folder.h"

#include "printer_files/frame_refresh.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace file_management {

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

  // The transfers of the ticked entries; in this build they only log that they are
  // not available yet.
  QCoro::Task<> uploadFile();
  QCoro::Task<> downloadFile();
  QCoro::Task<> deleteFile();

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
  FrameRefresh _frameRefresh;
};

}  // namespace file_management
