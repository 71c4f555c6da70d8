/*
 * Checks the controller behind the files page without a printer. applyListing turns the reply's
 * flat paths into a folder tree and fills fileList with the rows of one folder; openFolder,
 * openFolder_Name and openFolderMenu then refill it from that tree, and updateFolderPath moves the
 * path. Listing, opening and sorting share the isAscending flag, which flips as rows are sorted by
 * a key, so the order of calls in a test decides the order of the rows.
 */
#include "printer_files/files_controller.h"

#include "core/service_locator.h"
#include "printers/printer_page_hooks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

using nlohmann::ordered_json;

ordered_json filesEntry(const std::string &name, qint64 size, const std::string &time) {
  return ordered_json{{"name", name}, {"size", size}, {"lastChangeTime", time}, {"type", 3}};
}

ordered_json filesListing(std::initializer_list<ordered_json> entries) {
  ordered_json list = ordered_json::array();
  for (const auto &e : entries) {
    list.push_back(e);
  }
  return ordered_json{{"fileList", list}};
}

QStringList filesNames(const file_management::FilesController &c) {
  QStringList names;
  for (const auto &e : c.fileList) {
    names << QString::fromStdString(e.at("name").get<std::string>());
  }
  return names;
}

// A root of two folders and three files, and a folder /a/b with a subfolder "a".
ordered_json filesTreeListing() {
  // Folders follow from the paths: "a" and "b" exist through the two files below them, and "c/"
  // with its closing slash makes an empty folder.
  return filesListing({filesEntry("zeta.txt", 30, "Mon Jan  1 10:00:00 2024\n"),
                       filesEntry("a/b/a/deep.bmp", 5, "Tue Jan  2 10:00:00 2024"),
                       filesEntry("a/b/x.ttf", 7, "Wed Jan  3 10:00:00 2024"),
                       filesEntry("alpha.bmp", 10, "Fri Jan  5 10:00:00 2024"),
                       filesEntry("mid.ttf", 20, "Thu Jan  4 10:00:00 2024"),
                       filesEntry("c/", 0, "Sat Jan  6 10:00:00 2024")});
}

class FilesControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locator is shared by the whole process, so each test puts the hooks in and takes them
    // out. The controller member is built before SetUp and destroyed after TearDown, outside the
    // time they are there.
    core::ServiceLocator::instance().put<PrinterPageHooks>(std::make_unique<PrinterPageHooks>());
  }
  void TearDown() override { core::ServiceLocator::instance().remove<PrinterPageHooks>({}, true); }

  file_management::FilesController files;
};

TEST_F(FilesControllerTest, StartsAtTheFontCategoryWithTheChangeTimeSort) {
  EXPECT_EQ(files.currentType, 4);
  EXPECT_EQ(files.currentMenu, 0);
  EXPECT_EQ(files.fileTypeName, QStringLiteral("Fonts"));
  EXPECT_EQ(files.fileTypeNames,
            (QStringList{"Fonts", "Graphics", "User", "Logs", "Locked", "Label Formats"}));
  EXPECT_EQ(files.btns, (QList<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(files.fileTypeSelected, (QList<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(files.sortType, file_management::SortLastModified);
  EXPECT_FALSE(files.isAscending);
}

TEST_F(FilesControllerTest, TheListingSortsAscendingAndEachSortFlipsTheDirection) {
  struct Case {
    int key;
    QStringList ascending;
  };
  // By size a folder counts what lies below it: "a" is 5 + 7 = 12 and comes between alpha.bmp with
  // 10 and mid.ttf with 20.
  const Case cases[] = {
      {file_management::SortName, {"a", "alpha.bmp", "c", "mid.ttf", "zeta.txt"}},
      // Folders first, then by the text after the last ".".
      {file_management::SortType, {"a", "c", "alpha.bmp", "mid.ttf", "zeta.txt"}},
      {file_management::SortSize, {"c", "alpha.bmp", "a", "mid.ttf", "zeta.txt"}},
      // Texts, not dates: "Fri" < "Mon" < "Sat" < "Thu" < "Tue".
      {file_management::SortLastModified, {"alpha.bmp", "zeta.txt", "c", "mid.ttf", "a"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    // One controller serves the rounds. Each ends descending, after sortFiles, so the next
    // applyListing flips back to ascending.
    files.sortType = c.key;
    ASSERT_TRUE(files.applyListing(3, filesTreeListing()));
    EXPECT_TRUE(files.isAscending);
    EXPECT_EQ(filesNames(files), c.ascending);
    files.sortFiles();
    EXPECT_FALSE(files.isAscending);
    // Descending is the reverse; for "type" the folders now come last.
    EXPECT_EQ(filesNames(files), QStringList(c.ascending.rbegin(), c.ascending.rend()));
  }
}

TEST_F(FilesControllerTest, AnEmptyListingLeavesTheDirectionAlone) {
  ASSERT_TRUE(files.applyListing(3, filesListing({})));
  EXPECT_FALSE(files.isAscending);
  EXPECT_TRUE(files.fileList.empty());
  files.sortFiles();
  EXPECT_FALSE(files.isAscending);
}

TEST_F(FilesControllerTest, TheUnsortedKeyShufflesEveryTime) {
  ordered_json list = ordered_json::array();
  for (int i = 0; i < 40; ++i) {
    list.push_back(filesEntry("f" + std::to_string(i), i, "t"));
  }
  files.sortType = file_management::SortNone;
  // Collects the distinct orders. Two are enough; four equal shuffles of 40 rows are too unlikely
  // to matter.
  std::set<QStringList> orders;
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(files.applyListing(3, ordered_json{{"fileList", list}}));
    orders.insert(filesNames(files));
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(FilesControllerTest, OpeningFoldersFlipsTheDirectionAndNeverChangesTheEntries) {
  files.sortType = file_management::SortName;
  ASSERT_TRUE(files.applyListing(3, filesTreeListing()));
  // Set beforehand so that the checks below see a reset: opening a folder closes the details and
  // gives the new rows fresh flags, one for each.
  files.fileSelected[1] = true;
  files.isShowDetails = true;
  files.openFolder(int(filesNames(files).indexOf("a")));
  EXPECT_FALSE(files.isAscending);
  EXPECT_FALSE(files.isShowDetails);
  EXPECT_EQ(files.folderPath, QStringLiteral("/a"));
  EXPECT_EQ(filesNames(files), QStringList{"b"});
  EXPECT_EQ(files.fileList[0].at("size"), 12);
  files.openFolder(0);
  EXPECT_TRUE(files.isAscending);
  EXPECT_EQ(files.folderPath, QStringLiteral("/a/b"));
  EXPECT_EQ(filesNames(files), (QStringList{"a", "x.ttf"}));
  EXPECT_EQ(files.fileSelected, (QList<bool>{false, false}));
  // The subfolder "a" of /a/b has the name of the first folder on the path.
  files.openFolder(0);
  EXPECT_EQ(files.folderPath, QStringLiteral("/a"));
  EXPECT_EQ(files.folderNames, QStringList{"a"});
  EXPECT_FALSE(files.isAscending);
  // The root's folder row "c/" has no rows below it.
  files.updateFolderPath(QString());
  files.openFolder_Name(QString());
  files.openFolder(int(filesNames(files).indexOf("c")));
  EXPECT_TRUE(files.fileList.empty());
}

TEST_F(FilesControllerTest, ThePathMovesByFolderName) {
  struct Step {
    QString name;
    QStringList names;
    QString path;
  };
  // Each step starts from the path the one before left. A new name is appended, a name already on
  // the path cuts it back to there, and an empty one clears it. No listing is loaded, so names are
  // not checked against a tree.
  const Step steps[] = {
      {"a", {"a"}, "/a"},        {"b", {"a", "b"}, "/a/b"}, {"c", {"a", "b", "c"}, "/a/b/c"},
      {"b", {"a", "b"}, "/a/b"}, {"a", {"a"}, "/a"},        {"", {}, ""},
  };
  for (const Step &s : steps) {
    files.updateFolderPath(s.name);
    EXPECT_EQ(files.folderNames, s.names) << s.name.toStdString();
    EXPECT_EQ(files.folderPath, s.path) << s.name.toStdString();
  }
}

TEST_F(FilesControllerTest, TheBackStepOfThePathBarDropsTheDeeperFolders) {
  files.sortType = file_management::SortName;
  ASSERT_TRUE(files.applyListing(3, filesTreeListing()));
  files.openFolder(int(filesNames(files).indexOf("a")));
  files.openFolder(0);
  // The argument is the position in folderNames: from /a/b, step 0 is "a".
  files.openFolderMenu(0);
  EXPECT_EQ(files.folderNames, QStringList{"a"});
  EXPECT_EQ(filesNames(files), QStringList{"b"});
  files.openFolderMenu(5);  // no such step: nothing moves
  EXPECT_EQ(files.folderPath, QStringLiteral("/a"));
}

TEST_F(FilesControllerTest, AListingThatIsNotATreeFailsAndLeavesNoEntries) {
  ASSERT_TRUE(files.applyListing(3, filesTreeListing()));
  // The listing before it succeeded, so the empty fileList shows that a failed one drops the old
  // rows rather than keeping them.
  EXPECT_FALSE(files.applyListing(3, ordered_json{{"fileList", "nope"}}));
  EXPECT_TRUE(files.fileList.empty());
  EXPECT_FALSE(files.applyListing(3, filesListing({ordered_json{{"name", "x"}, {"size", 1}}})));
}

TEST_F(FilesControllerTest, SettersRefreshAtOnceOrAfterTheFrame) {
  int refreshes = 0;
  QObject::connect(&files, &file_management::FilesController::changed, [&] { ++refreshes; });
  files.updateCurrentMenu(3);
  EXPECT_EQ(refreshes, 1);
  // These three queue a refresh, so the count stays 1 until the event loop runs and then rises by
  // one, not three.
  files.updateIsShowDetails(true);
  files.updateBtns({false, true, false, false, false, false});
  files.updateSelectH();
  EXPECT_EQ(refreshes, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 2) << "the queued refreshes run once";
  // Toggling a category of the delete dialog refreshes at once; -1 toggles nothing.
  auto toggling = files.selectFileType(2);
  EXPECT_EQ(files.fileTypeSelected, (QList<bool>{true, false, true, false, false, false}));
  // The call with -1 changes no flag but still signals, which takes the count from 3 to 4.
  auto untoggled = files.selectFileType(-1);
  EXPECT_EQ(files.fileTypeSelected, (QList<bool>{true, false, true, false, false, false}));
  EXPECT_EQ(refreshes, 4);
}

}  // namespace
