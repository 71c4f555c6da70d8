/*
 * Runs the files page against a simulated printer, once for each channel setting. A test connects
 * the printer, runs switchMenus or inquire to its end and then looks at the rows, the path, the
 * tips and covers that were shown and the number of inquiries made. Files and faults are changed
 * in the simulator between the calls. Walking through folders works on the listing already held,
 * so the inquiry count tells a new listing from a local step.
 */
#include "support/files_sim_fixture.h"

#include "printer_files/files_registration.h"

#include "link/globals.h"
#include "printer_sim/fault_settings.h"

#include <gtest/gtest.h>

namespace files_sim {

namespace {

// Menu positions count from 0 and their category is one higher, so the plain 3 passed to
// switchMenus further down is category 4, the logs.
constexpr int kUserMenu = 2;     // category 3
constexpr int kFormatsMenu = 5;  // category 6

}  // namespace

TEST_P(FilesSimTest, ACategorySwitchListsTheRootBehindTheCoverAndMarksTheMenu) {
  connectTreePrinter();
  run(files->switchMenus(kUserMenu));
  EXPECT_TRUE(tips.isEmpty());
  EXPECT_EQ(covers, QStringList{QStringLiteral("Loading resources, please wait...")});
  EXPECT_EQ(coversShown, 0);
  EXPECT_EQ(files->currentType, 3);
  EXPECT_EQ(files->currentMenu, kUserMenu);
  EXPECT_EQ(globals::fileCategory, 3);
  EXPECT_EQ(files->btns, (QList<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(files->fileTypeName, QStringLiteral("User"));
  // The root: the persona's script, the tree's files and folders, the folder row "empty/".
  for (const char *name : {"a", "empty", "readme.txt", "hello.py"}) {
    EXPECT_GE(shownIndex(QString::fromLatin1(name)), 0) << name;
  }
  EXPECT_EQ(files->fileSelected, QList<bool>(qsizetype(files->fileList.size()), false));
  // The printer's time arrives without its line feed.
  const auto &readme = files->fileList[std::size_t(shownIndex(QStringLiteral("readme.txt")))];
  EXPECT_EQ(readme.at("lastChangeTime"), "Fri Jan  5 12:34:00 2024");
  EXPECT_EQ(files->fileList[std::size_t(shownIndex(QStringLiteral("a")))].at("isfolder"), true);
}

TEST_P(FilesSimTest, WithoutAPrinterTheEntriesStayThePathGoesToTheRootAndOneTipShows) {
  connectTreePrinter();
  run(files->switchMenus(kUserMenu));
  // An open folder makes the two outcomes differ: after the failed switch the rows of "a" are
  // still there although the path is back at the root.
  files->openFolder(shownIndex(QStringLiteral("a")));
  const QStringList before = shownNames();
  ASSERT_FALSE(before.isEmpty());
  // The global flag alone is enough to stop the request, as the unchanged number of inquiries
  // shows. It is put back at the end because it outlives the test.
  globals::isConnected = false;
  const int asked = inquiries();

  run(files->switchMenus(kUserMenu));

  EXPECT_EQ(shownNames(), before);
  EXPECT_TRUE(files->folderPath.isEmpty());
  EXPECT_TRUE(files->folderNames.isEmpty());
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x002 getFail")});
  EXPECT_EQ(inquiries(), asked);
  globals::isConnected = true;
}

TEST_P(FilesSimTest, ARefusedListingShowsOneTip) {
  connectTreePrinter();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["fileInquire"] = {1, 500}; });
  sim->sync();
  run(files->switchMenus(kUserMenu));
  EXPECT_EQ(tips, (QStringList{QStringLiteral("0x002 getFail"), QStringLiteral("0x002 getFail")}))
      << "the listing and the switch each show the tip; the dialog shows one at a time";
  EXPECT_TRUE(files->fileList.empty());

  // inquire called by itself shows one tip, so the second tip above is the switch's own.
  tips.clear();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["fileInquire"] = {1, 500}; });
  sim->sync();
  EXPECT_FALSE(run(files->inquire(3)));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x002 getFail")});
}

TEST_P(FilesSimTest, AnEntryWithoutAChangeTimeEndsTheListingWithoutATipOfItsOwn) {
  connectTreePrinter();
  // The null QString leaves the entry without a change time. One such entry fails the whole
  // listing: no rows are left and inquire returns false without a tip, so the switch shows one tip
  // here and not two.
  sim->state().putFile(3, QStringLiteral("undated.txt"), "x", QString());
  EXPECT_FALSE(run(files->inquire(3)));
  EXPECT_TRUE(tips.isEmpty());
  EXPECT_TRUE(files->fileList.empty());
  run(files->switchMenus(kUserMenu));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x002 getFail")});
}

TEST_P(FilesSimTest, LabelFormatsShowOnlyLowerCaseJsonFilesAtTheRoot) {
  connectTreePrinter();
  sim->state().removeFile(6, QStringLiteral("shipping.json"));
  run(files->switchMenus(kFormatsMenu));
  EXPECT_EQ(shownNames(), QStringList{QStringLiteral("a.json")});
  EXPECT_TRUE(tips.isEmpty());
}

TEST_P(FilesSimTest, ListingAgainKeepsTheOpenFolderWhileItExists) {
  connectTreePrinter();
  run(files->switchMenus(kUserMenu));
  files->openFolder(shownIndex(QStringLiteral("a")));
  files->openFolder(shownIndex(QStringLiteral("b")));
  ASSERT_EQ(files->folderPath, QStringLiteral("/a/b"));
  // Added while the folder is open, so it shows after the next listing, which has to fill the open
  // folder and not the root.
  sim->state().putFile(3, QStringLiteral("a/b/new.txt"), "new", QStringLiteral("Sat Jan 20 10:00:00 2024\n"));

  ASSERT_TRUE(run(files->inquire(3)));
  EXPECT_EQ(files->folderPath, QStringLiteral("/a/b"));
  EXPECT_EQ(files->folderNames, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  QStringList names = shownNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("c.txt"), QStringLiteral("new.txt")}));

  // /a/b exists through the files below it. With these three gone it is gone too, and the path
  // falls back to the root, not to /a, where top.txt remains.
  for (const char *gone : {"a/b/new.txt", "a/b/c.txt", "a/b/a/inner.txt"}) {
    ASSERT_TRUE(sim->state().removeFile(3, QString::fromLatin1(gone)));
  }
  ASSERT_TRUE(run(files->inquire(3)));
  EXPECT_TRUE(files->folderPath.isEmpty());
  EXPECT_TRUE(files->folderNames.isEmpty());
  EXPECT_GE(shownIndex(QStringLiteral("readme.txt")), 0);
}

TEST_P(FilesSimTest, WalkingTheFoldersAsksThePrinterOncePerCategorySwitch) {
  connectTreePrinter();
  run(files->switchMenus(kUserMenu));
  EXPECT_EQ(inquiries(), 1);
  files->openFolder(shownIndex(QStringLiteral("a")));
  files->openFolder(shownIndex(QStringLiteral("b")));
  files->openFolder(shownIndex(QStringLiteral("a")));
  // A folder named as one on the path leads back to that one.
  EXPECT_EQ(files->folderPath, QStringLiteral("/a"));
  files->openFolder(shownIndex(QStringLiteral("b")));
  files->openFolderMenu(0);
  EXPECT_EQ(files->folderPath, QStringLiteral("/a"));
  QStringList names = shownNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("b"), QStringLiteral("top.txt")}));
  EXPECT_EQ(inquiries(), 1);

  run(files->switchMenus(3));
  EXPECT_EQ(inquiries(), 2);
  EXPECT_TRUE(files->folderPath.isEmpty());
  QStringList logs = shownNames();
  logs.sort();
  EXPECT_EQ(logs, (QStringList{QStringLiteral("printer.log"), QStringLiteral("printer.log.2"),
                               QStringLiteral("system.log.1")}));
}

TEST_P(FilesSimTest, APrinterSwitchListsTheOpenCategoryOfTheNewPrinter) {
  connectTreePrinter();
  run(files->switchMenus(3));
  // Put into the simulator after the listing, so its row has to come from a new one.
  sim->state().putFile(4, QStringLiteral("fresh.log"), "new", QStringLiteral("Sat Feb  3 10:00:00 2024\n"));
  PrinterPageHooks hooks;
  files_registration::fillPrinterPageHooks(hooks);
  ASSERT_TRUE(hooks.refreshFileCategory);
  // coversShown is already 0 before the hook runs, so the first wait also needs an inquiry beyond
  // this count; otherwise it would end at once. The row can still come later, hence the second
  // wait.
  const int asked = inquiries();
  hooks.refreshFileCategory();
  pumpUntil([&] { return inquiries() > asked && coversShown == 0; });
  pumpUntil([&] { return shownIndex(QStringLiteral("fresh.log")) >= 0; });
  EXPECT_EQ(files->currentType, 4);
  EXPECT_EQ(files_registration::registeredFilesController(), files);
}

INSTANTIATE_TEST_SUITE_P(Channels, FilesSimTest, ::testing::Values(false, true));

}  // namespace files_sim
