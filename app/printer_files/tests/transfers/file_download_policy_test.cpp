/*
 * Checks which files may be downloaded at three levels: a single name, a selection in a list, and
 * a walk through a folder tree. The walk gets its download and listing steps as functions, so
 * these tests need no printer and can note which paths were asked for.
 */
#include "printer_files/file_download_policy.h"

#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QMap>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using Entry = nlohmann::ordered_json;

Entry policyFile(const char *name) {
  return Entry{{"name", name}, {"isfolder", false}};
}
Entry policyFolder(const char *name) {
  return Entry{{"name", name}, {"isfolder", true}};
}

TEST(FileDownloadPolicy, ScriptFilesOfTheUserCategoryAreBlocked) {
  struct Case {
    int type;
    const char *name;
    bool isFolder;
    bool blocked;
  };
  // The name is trimmed and compared without regard to case, and its ending decides: " x.py " is
  // blocked, while a.py.bak and a bare config without the dot are not. Folders pass, as do the
  // same endings under types 1 and 4.
  const Case cases[] = {
      {3, "RUN.PY", false, true},     {3, " x.py ", false, true},         {3, ".py", false, true},
      {3, ".config", false, true},    {3, "dir/App.Config", false, true}, {3, "config", false, false},
      {3, "py", false, false},        {3, "a.py.bak", false, false},      {3, "x.py", true, false},
      {3, "", false, false},          {3, "   ", false, false},           {3, ".pyc", false, false},
      {3, "notes.txt", false, false}, {4, ".py", false, false},           {4, "run.py", false, false},
      {1, "a.config", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(file_download_policy::isDownloadBlocked(c.type, QString::fromLatin1(c.name), c.isFolder),
              c.blocked)
        << c.type << " '" << c.name << "' folder " << c.isFolder;
  }
}

TEST(FileDownloadPolicy, TheSplitKeepsListOrderAndStopsAtTheShorterList) {
  // Five entries meet four flags, so e.txt at index 4 lands in neither list. Of the rest, just
  // b.py at index 1 is blocked; c.py passes because it is a folder.
  const std::vector<Entry> entries = {policyFile("a.txt"), policyFile("b.py"), policyFolder("c.py"),
                                      Entry{{"size", 1}}, policyFile("e.txt")};
  const auto split = file_download_policy::splitSelectionForDownload(3, entries, {true, true, true, true});
  EXPECT_EQ(split.allowed, (QList<int>{0, 2, 3})) << "an entry without a name is not blocked";
  EXPECT_EQ(split.blocked, QList<int>{1});
  EXPECT_TRUE(split.hasAllowed());

  const auto none = file_download_policy::splitSelectionForDownload(3, entries, {false, false});
  EXPECT_TRUE(none.isEmpty());
  // The same b.py that was blocked under type 3 is allowed under type 4.
  EXPECT_TRUE(file_download_policy::splitSelectionForDownload(4, entries, {false, true}).hasAllowed());
}

TEST(FileDownloadPolicy, AFolderWalkSkipsBlockedFilesAndStopsItsFolderAtAFailure) {
  // /f: ok.txt, bad.txt (fails), never.txt; sub/ with s.py and s.txt; a later sibling folder.
  const QMap<QString, std::vector<Entry>> tree = {
      {"/f", {policyFile("ok.txt"), policyFolder("sub"), policyFile("bad.txt"), policyFile("never.txt")}},
      {"/f/sub", {policyFile("s.py"), policyFile("s.txt"), policyFolder("deeper")}},
      {"/f/sub/deeper", {policyFile("d.CONFIG")}},
  };
  QStringList asked;
  // The path is taken by value because a coroutine may resume after the caller's string is gone.
  // The lambdas are named locals for the same reason: their captures must outlive the walk.
  file_download_policy::DownloadFunction download = [&asked](QString path) -> QCoro::Task<bool> {
    asked << path;
    co_return !path.endsWith(QLatin1String("bad.txt"));
  };
  file_download_policy::ListingFunction list = [&tree](QString key) -> QCoro::Task<std::vector<Entry>> {
    // An unknown folder gives an empty listing and no error.
    co_return tree.value(key);
  };
  file_management::DownloadSkipTally tally;
  // Zero and negative amounts leave the tally as it is, so the count at the end comes from the
  // walk alone.
  tally.addBlocked(0);
  tally.addBlocked(-2);
  EXPECT_EQ(tally.blockedCount, 0);

  RunningTask<file_management::FolderDownloadResult> running(
      file_download_policy::walkFolderForDownload(3, download, list, QStringLiteral("/f"), tally));
  while (!running.done()) {
    QCoreApplication::processEvents();
  }
  const auto result = running.take();
  // Two files arrive, ok.txt and s.txt, and one fails, bad.txt. The file never.txt is in neither
  // number, since its folder stops at the failure.
  EXPECT_EQ(result, (file_management::FolderDownloadResult{2, 1}));
  // The subfolder is walked at its place in the listing, so s.txt is asked for before bad.txt.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("/f/ok.txt"), QStringLiteral("/f/sub/s.txt"),
                                QStringLiteral("/f/bad.txt")}));
  // The two are s.py and d.CONFIG, counted across folder levels in the tally that was passed in;
  // neither was asked for.
  EXPECT_EQ(tally.blockedCount, 2);
}

}  // namespace
