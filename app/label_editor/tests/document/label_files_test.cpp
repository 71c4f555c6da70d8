// Label document files: the recent list in the preferences, the label folder walk,
// strict reading, and the per-file write chain with its whole-file writes.
#include "core/memory_preferences.h"
#include "label_editor/repositories/label_file_repository.h"
#include "label_editor/utils/label_editor_interpret_file.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <coroutine>
#include <vector>

namespace {

// ASSERT_TRUE needs a void function and leaves only this helper: after a failed open the calling
// test runs on with a recorded failure. WriteOnly truncates an existing file, and the QFile
// destructor flushes and closes it before the caller reads the path again.
void filesWrite(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// An unopenable file reads as a marker text, so a comparison can tell it from an empty file.
QByteArray filesRead(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class RecentLabelFiles : public ::testing::Test {
 protected:
  QStringList paths(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) {
      list << dir.filePath(QStringLiteral("f%1.znte").arg(i));
      filesWrite(list.back(), "{}");
    }
    return list;
  }
  QStringList stored() const { return store.getStringList(QStringLiteral("labeleditor_recent_files")); }

  core::MemoryPreferences store;
  // Declared after store, so it is destroyed before the store it was given.
  core::ScopedPreferences scoped{store};
  QTemporaryDir dir;
  LabelFileRepository repository;
};

}  // namespace

TEST_F(RecentLabelFiles, AddMovesToTheFrontAndKeepsFifteen) {
  const QStringList all = paths(16);
  const QStringList five = all.mid(0, 5);
  // five[2] is already listed, so adding it must move it and not list it twice: f0 f1 f2 f3 f4
  // becomes f2 f0 f1 f3 f4.
  QStringList moved = repository.addToRecentFiles(five, five[2]);
  EXPECT_EQ(moved, (QStringList{five[2], five[0], five[1], five[3], five[4]}));
  EXPECT_EQ(stored(), moved);

  QStringList list;
  // Starts from an empty list. After fifteen adds it runs from f14 down to f0; the sixteenth puts
  // f15 in front and pushes f0 off the end.
  for (const QString &path : all)
    list = repository.addToRecentFiles(list, path);
  ASSERT_EQ(list.size(), 15);
  EXPECT_EQ(list.front(), all[15]);
  EXPECT_FALSE(list.contains(all[0]));  // the oldest went
  EXPECT_EQ(stored(), list);

  // f7 is still among the fifteen kept, so removing it leaves 14, and the shorter list must reach
  // the preferences as well.
  list = repository.removeFromRecentFiles(list, all[7]);
  EXPECT_EQ(list.size(), 14);
  EXPECT_FALSE(stored().contains(all[7]));
}

TEST_F(RecentLabelFiles, LoadingDropsGoneFilesAndStoresTheCleanList) {
  const QStringList three = paths(3);
  store.setStringList(QStringLiteral("labeleditor_recent_files"),
                      {three[0], dir.filePath(QStringLiteral("gone.znte")), three[2]});
  // f2 existed when the list was stored and goes only now, while gone.znte was never created. Both
  // must drop out, which leaves f0 alone in the result and in the store.
  QFile::remove(three[2]);
  EXPECT_EQ(repository.loadRecentFiles(), QStringList{three[0]});
  EXPECT_EQ(stored(), QStringList{three[0]});
  // A key that is absent altogether must load as an empty list.
  store.remove(QStringLiteral("labeleditor_recent_files"));
  EXPECT_TRUE(repository.loadRecentFiles().isEmpty());
}

namespace {

class LabelFolderWalk : public ::testing::Test {
 protected:
  // Parent folders are not created for a file, so a test has to make the folder before the files
  // in it.
  QString make(const QString &relative, bool folder = false) {
    const QString path = dir.filePath(relative);
    if (folder)
      QDir().mkpath(path);
    else
      filesWrite(path, "{}");
    return path;
  }
  QTemporaryDir dir;
  LabelFileRepository repository;
};

}  // namespace

TEST_F(LabelFolderWalk, FoldersFirstMatchingFilesAfterHiddenOnesSkipped) {
  const QString root = make(QStringLiteral("labels"), true);
  const QString a = make(QStringLiteral("labels/a.znte"));
  make(QStringLiteral("labels/B.ZNTE"));
  make(QStringLiteral("labels/_work.znte"));
  make(QStringLiteral("labels/.hidden.znte"));
  make(QStringLiteral("labels/old"), true);
  const QString c = make(QStringLiteral("labels/old/c.znte"));
  make(QStringLiteral("labels/_drafts"), true);
  make(QStringLiteral("labels/_drafts/d.znte"));

  const DirectoryScanResult result = repository.listAllFiles(root, nlohmann::ordered_json::object(), ".znte");
  // The two are a.znte and old/c.znte. B.ZNTE fails because the extension is compared with its
  // case, _work and .hidden by their first character, and d.znte because the whole _drafts folder
  // is skipped. Without an extension B.ZNTE joins them, which gives the 3 below.
  EXPECT_EQ(result.fileCount, 2);
  // A folder is an object with one key, its name, and an array as value: subfolders first, as
  // objects of the same form, then files as full path strings.
  const nlohmann::ordered_json expected = {
      {"labels", {nlohmann::ordered_json{{"old", {c.toStdString()}}}, a.toStdString()}}};
  EXPECT_EQ(result.treeValue(), expected) << result.treeValue().dump();

  // Without an extension every file that is not hidden or underscored counts.
  EXPECT_EQ(repository.listAllFiles(root, nlohmann::ordered_json::object(), std::nullopt).fileCount, 3);
}

TEST_F(LabelFolderWalk, SubFoldersComeInReverseListingOrderAndUnreadableOnesAreEmpty) {
  using Entry = LabelFileRepository::Entry;
  // The lister replaces the reading of the disk, so /r need not exist and the entry order is
  // fixed. nullopt stands for a folder that cannot be read, an empty vector for one with nothing
  // in it; both end up as [] in the tree.
  repository.setLister([](const QString &folder) -> std::optional<std::vector<Entry>> {
    if (folder == "/r")
      return std::vector<Entry>{{"/r/x", Entry::Kind::folder},
                                {"/r/f.znte", Entry::Kind::file},
                                {"/r/y", Entry::Kind::folder},
                                {"/r/locked", Entry::Kind::folder}};
    if (folder == "/r/locked")
      return std::nullopt;
    return std::vector<Entry>{};
  });
  const DirectoryScanResult result = repository.listAllFiles("/r", nlohmann::ordered_json::object(), ".znte");
  // Listed as x, f.znte, y, locked: the folders come out backwards as locked, y, x, and the file
  // follows them although it was listed second.
  EXPECT_EQ(result.treeValue().dump(), R"({"r":[{"locked":[]},{"y":[]},{"x":[]},"/r/f.znte"]})");
  EXPECT_EQ(result.fileCount, 1);
}

TEST_F(LabelFolderWalk, ALinkCycleEndsAndLinkedFilesCount) {
  const QString root = make(QStringLiteral("cycle"), true);
  make(QStringLiteral("cycle/inner"), true);
  const QString file = make(QStringLiteral("cycle/inner/e.znte"));
  // The link leads from cycle/inner back to cycle, so a walk that followed it blindly would go
  // round inner/loop/inner/loop.
  ASSERT_TRUE(QFile::link(root, dir.filePath(QStringLiteral("cycle/inner/loop"))));
  ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("cycle/alias.znte"))));
  const DirectoryScanResult result = repository.listAllFiles(root, nlohmann::ordered_json::object(), ".znte");
  // e.znte and alias.znte count separately although they are the same file. Going through the loop
  // even once more would raise the count.
  EXPECT_EQ(result.fileCount, 2) << result.treeValue().dump();
}

TEST(LabelFileRead, ReadsUtf8AndRefusesMalformedBytes) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good.znte"));
  filesWrite(good, "{\"t\":\"\xE6\xA0\x87\"}");
  EXPECT_EQ(LabelFileRepository::readFileAsString(good), QStringLiteral("{\"t\":\"标\"}"));
  const QString bad = dir.filePath(QStringLiteral("bad.znte"));
  // The three-byte character lacks its last byte. Reading must throw here and not put a
  // replacement character in the text, which a later save would write back.
  filesWrite(bad, "{\"t\":\"\xE6\xA0\"}");
  EXPECT_THROW(LabelFileRepository::readFileAsString(bad), LabelFileReadError);
  // A file that does not exist gives the same exception type as malformed bytes, so callers need
  // one handler.
  EXPECT_THROW(LabelFileRepository::readFileAsString(dir.filePath(QStringLiteral("none"))),
               LabelFileReadError);
}

namespace {

// A write the test lets finish: its writer waits on the gate before writing.
struct WriteGate {
  bool open = false;
  std::vector<std::coroutine_handle<>> waiting;
  // The gate opens before anything resumes, so a writer that starts during a resume passes
  // straight through. The handles are moved out first, so the loop does not run over a list that
  // resumed code could change, and no handle stays behind to be resumed again.
  void release() {
    open = true;
    auto handles = std::move(waiting);
    for (auto handle : handles)
      handle.resume();
  }
  struct Awaiter {
    WriteGate *gate;
    // Once the gate is open the coroutine does not suspend at all and goes on in the same call.
    bool await_ready() const noexcept { return gate->open; }
    void await_suspend(std::coroutine_handle<> handle) { gate->waiting.push_back(handle); }
    void await_resume() const noexcept {}
  };
  Awaiter wait() { return Awaiter{this}; }
};

class LabelFileWrites : public ::testing::Test {
 protected:
  // The writer set by a test refers to that test's locals, which are gone by now, so it must not
  // stay installed for the next test.
  ~LabelFileWrites() override { label_editor_interpret_file::setWriter({}); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(LabelFileWrites, BackToBackWritesOfOnePathRunInOrderAndAFailureStaysWithItsCaller) {
  const QString path = dir.filePath(QStringLiteral("doc.znte"));
  WriteGate gate;
  std::vector<QByteArray> started;
  // Target and bytes are taken by value because the coroutine uses them after its suspension at
  // the gate, when a caller's references could be dead.
  label_editor_interpret_file::setWriter([&](QString target, QByteArray bytes) -> QCoro::Task<void> {
    started.push_back(bytes);
    co_await gate.wait();
    if (bytes == "first")
      throw LabelFileWriteError("disk full");
    label_editor_interpret_file::writeWholeFile(target, bytes);
  });
  RunningTask<void> first(label_editor_interpret_file::writeToFile(path, QStringLiteral("first")));
  RunningTask<void> second(label_editor_interpret_file::writeToFile(path, QStringLiteral("second text")));
  // The second waits for the first to end.
  EXPECT_EQ(started, std::vector<QByteArray>{"first"});
  // Everything finishes inside this call: the first writer resumes and throws, then the second
  // starts, finds the gate open and writes. That is why both tasks are done right after it.
  gate.release();
  ASSERT_TRUE(first.done());
  ASSERT_TRUE(second.done());
  // The error stays in its task until take() rethrows it; the second write must neither see it nor
  // be cancelled by it.
  EXPECT_THROW(first.take(), LabelFileWriteError);
  EXPECT_NO_THROW(second.take());
  EXPECT_EQ(started, (std::vector<QByteArray>{"first", "second text"}));
  EXPECT_EQ(filesRead(path), "second text");
}

TEST_F(LabelFileWrites, AnInterruptedWriteLeavesTheOldFileWhole) {
  const QString path = dir.filePath(QStringLiteral("doc.znte"));
  filesWrite(path, "old document");
  // 300 KiB lies well past the 64 KiB mark at which the progress callback throws.
  const QByteArray large(300 * 1024, 'n');
  EXPECT_THROW(label_editor_interpret_file::writeWholeFile(path, large,
                                                           [](qint64 written) {
                                                             if (written >= 64 * 1024)
                                                               throw std::runtime_error("power lost");
                                                           }),
               std::runtime_error);
  EXPECT_EQ(filesRead(path), "old document");
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.znte")});

  // No writer is set here, so this goes through the real write, finishes without suspending and
  // replaces the old document. The Chinese characters check that the text is stored as UTF-8.
  RunningTask<void> write(label_editor_interpret_file::writeToFile(path, QStringLiteral("new 文档")));
  ASSERT_TRUE(write.done());
  write.take();
  EXPECT_EQ(filesRead(path), QStringLiteral("new 文档").toUtf8());

  // Missing parent folders are not created. The failure does not escape from the call itself but
  // waits in the task for take().
  RunningTask<void> refused(
      label_editor_interpret_file::writeToFile(dir.filePath(QStringLiteral("no/such/folder/x.znte")), "x"));
  ASSERT_TRUE(refused.done());
  EXPECT_THROW(refused.take(), LabelFileWriteError);
}
