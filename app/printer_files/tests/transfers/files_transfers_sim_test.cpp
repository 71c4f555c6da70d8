/*
 * Runs the file page's uploads, downloads and deletes against a simulated printer, then compares
 * what the printer received, what lies on disk and what the user was told. A test connects a
 * persona, lists a category, ticks entries, fills in the answers of the fake dialogs and drives
 * the returned task to its end. Ticks are stored by list position, so listing and sorting must
 * come before ticking. The simulator keeps the command log and the stored files, the fake screens
 * keep an event log, and a page hook collects the tips. Refused or delayed commands are arranged
 * beforehand through the simulator's fault settings.
 */
#include "support/files_sim_fixture.h"
#include "support/files_transfer_fake.h"

#include "../../../command/tests/files_sim/awkward_file_names.h"

#include "core/service_locator.h"
#include "link/aes.h"
#include "link/globals.h"
#include "printer_sim/fault_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace files_sim {

namespace {

// Menu positions run one below the printer's category numbers: the tests below use menu 1 for
// category 2 and menu 5 for category 6.
constexpr int kTransfersUserMenu = 2;  // category 3
// The printer lists every file with its change time.
const QString kTransfersFileTime = QStringLiteral("Fri Jan  5 12:34:00 2024\n");

// A file that cannot be opened gives a marker instead of empty bytes, so a comparison can tell a
// missing file from an empty one.
QByteArray readLocal(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QFile creates no folders, so the parents are made first. The assertion leaves only this helper
// when it fails; the calling test is marked as failed but runs on. The bytes are flushed when the
// QFile goes out of scope.
void writeLocal(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// The transfers against a simulated printer, with the screens answered by the test.
class FilesTransfersSimTest : public FilesSimTest {
 protected:
  // The base set-up has to come first, because the page hooks must already be registered when they
  // are looked up here. A failed assertion in SetUp keeps the test body from running.
  void SetUp() override {
    FilesSimTest::SetUp();
    ASSERT_TRUE(local.isValid());
    ASSERT_TRUE(downloads.isValid());
    auto *hooks = core::ServiceLocator::instance().tryFind<PrinterPageHooks>();
    ASSERT_NE(hooks, nullptr);
    // Each tip becomes one string, code then a space then text, such as "0x003 saveFail"; the flag
    // in the middle is dropped. Its time goes into a parallel list, and the two line up by index
    // only until a test clears tips.
    hooks->showCustomTip = [this](const QString &code, bool, const QString &text) {
      tips << code + QLatin1Char(' ') + text;
      tipTimesMs << clock.nowMs();
    };
    file_management::setTransferUi(ui);
  }
  // The transfer screens and the upload flag live outside the fixture, so both are put back here.
  // Otherwise a test that stopped in mid-upload would hand its state to the next one.
  void TearDown() override {
    file_management::setTransferUi(nullptr);
    globals::isFileUploading = false;
    FilesSimTest::TearDown();
  }

  // The user category's printer with the folders a/b and a/b/f.
  void connectFolderPrinter() {
    printer_sim::Persona p = printer_sim::withFileTree(command_sim::persona(GetParam()));
    // Two files share the name x.txt but differ in folder and content, so a transfer that picks
    // the wrong one shows up in the bytes.
    p.files.push_back({3, QStringLiteral("a/b/x.txt"), "x in b", kTransfersFileTime});
    p.files.push_back({3, QStringLiteral("a/b/f/x.txt"), "x in f", kTransfersFileTime});
    connectPrinter(p);
  }

  // Lists the user category and opens the folder path, one level at a time.
  void openUserFolder(const QStringList &path) {
    // Switching the menu lists the category from its root again, which is why an empty path is
    // enough to get back to the top. Each level must be found in the list before the next can be
    // opened.
    run(files->switchMenus(kTransfersUserMenu));
    for (const QString &name : path) {
      const int at = shownIndex(name);
      ASSERT_GE(at, 0) << name.toStdString();
      files->openFolder(at);
    }
  }

  // Marks entries by their position in the list as it is shown now, so a later sort or listing
  // would make the marks point elsewhere. Earlier ticks are not cleared.
  void tick(const QStringList &names) {
    for (const QString &name : names) {
      const int at = shownIndex(name);
      ASSERT_GE(at, 0) << name.toStdString();
      files->fileSelected[at] = true;
    }
  }

  // The relative path may hold folders: "pics/sub/x.txt" creates pics and sub below the temporary
  // folder. The absolute path comes back, ready to be used as a dialog answer.
  QString localFile(const QString &relative, const QByteArray &bytes = "bytes") {
    const QString path = local.path() + QLatin1Char('/') + relative;
    writeLocal(path, bytes);
    return path;
  }

  // The names of the file commands of that word since the mark, as the printer got them.
  QStringList namesSent(const char *word, std::size_t since = 0) const {
    // Starts at a position taken from mark(), so commands sent before it do not count. An entry
    // without a name adds an empty string instead of vanishing, which makes the comparison fail
    // visibly.
    QStringList names;
    const auto commands = sim->state().fileCommands();
    for (std::size_t i = since; i < commands.size(); ++i) {
      const auto &c = commands[i];
      if (c.at("cmd") != word) {
        continue;
      }
      const auto &data = c.at("data");
      // A command carries either a list of files, which gives one name per entry, or a single name
      // directly in its data.
      if (data.contains("fileList")) {
        for (const auto &e : data.at("fileList")) {
          names << QString::fromStdString(e.value("name", std::string()));
        }
      } else {
        names << QString::fromStdString(data.value("name", std::string()));
      }
    }
    return names;
  }
  // The position covers file commands of every word, so it fits namesSent() but not count(), which
  // looks at one word over the whole log. Tests that use count() subtract an earlier value
  // instead.
  std::size_t mark() const { return sim->state().fileCommands().size(); }
  int count(const char *word) const { return int(sim->state().commands().count(QString::fromLatin1(word))); }

  // Lets the first skip commands of this word through and then refuses the next times of them.
  // With skip 1 and three files, the first goes, the second is refused and the third would pass
  // again.
  void refuse(const char *word, int skip, int times = 1) {
    sim->faults().update([&](printer_sim::Faults &f) { f.commandFaults[word] = {times, 500, skip}; });
    sim->sync();
  }

  // The fixture keeps its own share of the fake, so a test can set the dialog answers before a run
  // and read the event log after it.
  std::shared_ptr<FakeTransferUi> ui = std::make_shared<FakeTransferUi>();
  QTemporaryDir local;
  // Kept apart from the upload sources, so a file found here can only have been written by a
  // download.
  QTemporaryDir downloads;
  QList<qint64> tipTimesMs;
};

// The operations spell the same path in different ways, and each spelling is pinned here. All rows
// run on one printer in the order given, and the checks after the loop rely on what the rows
// together leave behind.
TEST_P(FilesTransfersSimTest, EveryOperationSendsTheNamesThePrinterExpects) {
  connectFolderPrinter();
  // One operation with the folder it starts in and the single name it must send. The action is
  // stored as a callable, because it may only run once the loop has opened the folder.
  struct Row {
    const char *what;
    QStringList folder;  // the folder open on the page
    const char *word;
    std::function<void()> act;
    const char *sent;
  };
  const std::vector<Row> rows = {
      {"row-menu upload",
       {"a", "b"},
       "fileUpload",
       [this] {
         // The ticked row is c.txt, yet x.txt is sent: the name comes from the local file that was
         // picked, and the open folder a/b does not appear in it.
         tick({QStringLiteral("c.txt")});
         ui->file = localFile(QStringLiteral("x.txt"));
         run(files->uploadFile());
       },
       "x.txt"},
      {"multi-file upload in a folder",
       {"a", "b"},
       "fileUpload",
       [this] {
         // The open folder goes in front with two slashes, giving //a/b/x.txt. The next row makes
         // the same call at the root, where the bare name is sent without any slash.
         ui->files = {localFile(QStringLiteral("x.txt"))};
         run(files->uploadFile_new());
       },
       "//a/b/x.txt"},
      {"multi-file upload at the root",
       {},
       "fileUpload",
       [this] {
         ui->files = {localFile(QStringLiteral("x.txt"))};
         run(files->uploadFile_new());
       },
       "x.txt"},
      {"folder upload",
       {"a", "b"},
       "fileUpload",
       [this] {
         // The name starts at the chosen folder itself, so pics/sub/x.txt goes out as
         // /pics/sub/x.txt and lands at the root of the category although a/b is open.
         localFile(QStringLiteral("pics/sub/x.txt"));
         ui->folder = local.path() + QStringLiteral("/pics");
         run(files->uploadFolder());
       },
       "/pics/sub/x.txt"},
      {"dropped folder",
       {"a", "b"},
       "fileUpload",
       [this] {
         // The same local tree as in the row before, but a drop does take the open folder into the
         // name, so it is stored below a/b.
         localFile(QStringLiteral("pics/sub/x.txt"));
         run(files->uploadDroppedItems({local.path() + QStringLiteral("/pics")}));
       },
       "//a/b/pics/sub/x.txt"},
      {"download of a ticked file",
       {"a", "b"},
       "fileDownload",
       [this] {
         // Downloads name the file from the root of the category with one leading slash; the
         // delete in the last row sends the same path without it.
         tick({QStringLiteral("x.txt")});
         ui->folder = downloads.path();
         run(files->downloadFile());
       },
       "/a/b/x.txt"},
      {"download of a ticked folder",
       {"a", "b"},
       "fileDownload",
       [this] {
         // A ticked folder is never sent as such: the file inside it is requested by its full
         // path.
         tick({QStringLiteral("f")});
         ui->folder = downloads.path();
         run(files->downloadFile());
       },
       "/a/b/f/x.txt"},
      {"delete of a ticked file",
       {"a", "b"},
       "fileDelete",
       [this] {
         // This row has to stay last among those using a/b/x.txt, because the earlier ones upload
         // and download that file.
         tick({QStringLiteral("x.txt")});
         run(files->deleteFile());
       },
       "a/b/x.txt"},
  };
  // The mark is taken anew for each row, since several rows send the same command word and the log
  // keeps growing.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    openUserFolder(row.folder);
    const std::size_t since = mark();
    row.act();
    EXPECT_EQ(namesSent(row.word, since), QStringList{QString::fromLatin1(row.sent)});
  }
  // The printer took every form of the name as the same file.
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("a/b/pics/sub/x.txt")));
  // Stored from the name /pics/sub/x.txt, so the leading slash is not part of the stored name.
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("pics/sub/x.txt")));
  EXPECT_FALSE(sim->state().file(3, QStringLiteral("a/b/x.txt"))) << "uploaded, then deleted";
  // The whole printer path is rebuilt below the chosen folder, not just the part under the ticked
  // one. The content proves that the file came from f and not from b.
  EXPECT_EQ(readLocal(downloads.path() + QStringLiteral("/a/b/f/x.txt")), QByteArray("x in f"));
}

TEST_P(FilesTransfersSimTest, AFolderDownloadLeavesScriptFilesOnThePrinterAndSaysSoLater) {
  printer_sim::Persona p = command_sim::persona(GetParam());
  for (const char *name : {"tools/a.py", "tools/b.CONFIG", "tools/notes.txt", "tools/sub/c.py"}) {
    p.files.push_back({3, QString::fromLatin1(name), QByteArray("of ") + name, kTransfersFileTime});
  }
  connectPrinter(p);
  openUserFolder({});
  tick({QStringLiteral("tools")});
  ui->folder = downloads.path();

  run(files->downloadFile());

  EXPECT_EQ(namesSent("fileDownload"), QStringList{QStringLiteral("/tools/notes.txt")});
  // The first word names the screen and the last one carries the result. Skipped script files do
  // not turn the download into a failure.
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("saveSuccess done true")});
  EXPECT_EQ(readLocal(downloads.path() + QStringLiteral("/tools/notes.txt")),
            QByteArray("of tools/notes.txt"));
  EXPECT_FALSE(QFile::exists(downloads.path() + QStringLiteral("/tools/a.py")));
  ASSERT_EQ(tips.size(), 1);
  EXPECT_TRUE(tips.first().startsWith(QStringLiteral("0x0038 "))) << tips.first().toStdString();
  // The tip gives the number of files left behind: a.py, b.CONFIG and sub/c.py make 3, the same as
  // the tally checked below.
  EXPECT_TRUE(tips.first().contains(QLatin1String("3"))) << tips.first().toStdString();
  // The tip waits 300 ms after the transfer screen has finished. Both times must come from the
  // same clock for the difference to hold.
  EXPECT_EQ(tipTimesMs.first() - ui->log->lastFinishMs, 300);
  EXPECT_EQ(files->skipTally.blockedCount, 3);
}

// When nothing is left to fetch, the refusal comes before the folder is asked for, so there is no
// dialog, no command and no progress event.
TEST_P(FilesTransfersSimTest, OnlyScriptFilesTickedRefusesBeforeAnyDialog) {
  printer_sim::Persona p = command_sim::persona(GetParam());
  p.files.push_back({3, QStringLiteral("run.py"), "print(1)", kTransfersFileTime});
  p.files.push_back({3, QStringLiteral("app.config"), "k=v", kTransfersFileTime});
  connectPrinter(p);
  openUserFolder({});
  tick({QStringLiteral("run.py"), QStringLiteral("app.config")});
  // An answer is ready although it must not be used; without it, a cancelled dialog could also
  // explain why nothing was sent.
  ui->folder = downloads.path();

  run(files->downloadFile());

  EXPECT_EQ(tips, QStringList{QStringLiteral("0x0037 downloadNotAllowedScriptFile")});
  EXPECT_EQ(ui->folderAsks, 0);
  EXPECT_EQ(count("fileDownload"), 0);
  EXPECT_TRUE(ui->log->events.isEmpty());
}

// Unlike an upload of several files, a download gives up at the first refusal: d1 is stored, d2 is
// refused and d3 is never requested.
TEST_P(FilesTransfersSimTest, ADownloadStopsAtTheFirstFailedFile) {
  printer_sim::Persona p = command_sim::persona(GetParam());
  for (const char *name : {"d1.txt", "d2.txt", "d3.txt"}) {
    p.files.push_back({2, QString::fromLatin1(name), name, kTransfersFileTime});
  }
  connectPrinter(p);
  run(files->switchMenus(1));
  // The expected result depends on which file goes first, so the order is fixed by an explicit
  // sort. The ticks follow afterwards because they are positions in the sorted list.
  files->sortType = file_management::SortName;
  files->isAscending = false;
  files->sortFiles();
  tick({QStringLiteral("d1.txt"), QStringLiteral("d2.txt"), QStringLiteral("d3.txt")});
  ui->folder = downloads.path();
  refuse("fileDownload", 1);

  run(files->downloadFile());

  EXPECT_EQ(namesSent("fileDownload"), (QStringList{QStringLiteral("d1.txt"), QStringLiteral("d2.txt")}));
  EXPECT_EQ(readLocal(downloads.path() + QStringLiteral("/d1.txt")), QByteArray("d1.txt"));
  EXPECT_FALSE(QFile::exists(downloads.path() + QStringLiteral("/d3.txt")));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x003 saveFail")});
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("saveSuccess done false")});
}

// Joined to the chosen folder, the name /../evil.txt would end up one level above it. The download
// has to fail without writing there or in the folder itself.
TEST_P(FilesTransfersSimTest, APrinterNameThatClimbsOutOfTheChosenFolderIsNotWritten) {
  printer_sim::Persona p = command_sim::persona(GetParam());
  p.files.push_back({2, QStringLiteral("../evil.txt"), "evil", kTransfersFileTime});
  connectPrinter(p);
  run(files->switchMenus(1));
  // The chosen folder sits one level inside the temporary folder, so a file written above it would
  // still land where the test can look for it.
  QDir(downloads.path()).mkpath(QStringLiteral("inside"));
  const QString chosen = downloads.path() + QStringLiteral("/inside");
  // The listing shows the name as a folder ".." holding evil.txt.
  tick({QStringLiteral("..")});
  ui->folder = chosen;

  run(files->downloadFile());

  EXPECT_FALSE(QFile::exists(downloads.path() + QStringLiteral("/evil.txt")));
  EXPECT_TRUE(QDir(chosen).isEmpty());
  // The file is still requested from the printer; it is the writing on the computer that is
  // refused, and the user sees an ordinary save failure.
  EXPECT_EQ(namesSent("fileDownload"), QStringList{QStringLiteral("/../evil.txt")});
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x003 saveFail")});
}

TEST_P(FilesTransfersSimTest, LabelFormatsAreKeptEncryptedOnTheComputer) {
  connectTreePrinter();
  run(files->switchMenus(5));
  tick({QStringLiteral("a.json")});
  ui->folder = downloads.path();
  // The content is replaced after the listing and ticking. The download goes by name, so it
  // fetches these known bytes.
  sim->state().putFile(6, QStringLiteral("a.json"), R"({"label":"format"})", kTransfersFileTime);

  run(files->downloadFile());

  const QByteArray stored = readLocal(downloads.path() + QStringLiteral("/a.json"));
  // Both checks are needed: the first shows that the plain text is not on disk, the second that
  // decrypting gives back exactly what the printer held.
  EXPECT_NE(stored, QByteArray(R"({"label":"format"})"));
  EXPECT_EQ(aes::decryptAesChunk(stored), QByteArray(R"({"label":"format"})"));
}

TEST_P(FilesTransfersSimTest, AnUploadOfSeveralFilesSucceedsOnlyWhenEveryFileWent) {
  connectTreePrinter();
  openUserFolder({});
  ui->files = {localFile(QStringLiteral("u1.txt")), localFile(QStringLiteral("u2.txt")),
               localFile(QStringLiteral("u3.txt"))};
  // The refusal hits the second of three files, so the run has a success on either side of the
  // failure. The last file going through must not hide it.
  refuse("fileUpload", 1);
  const int asked = count("fileUpload");

  EXPECT_FALSE(run(files->uploadFile_new()));

  EXPECT_EQ(count("fileUpload") - asked, 3) << "every file is still tried";
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("u3.txt")));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x05 uploadFail")});
  EXPECT_EQ(ui->log->events,
            (QStringList{QStringLiteral("uploadFile loading"), QStringLiteral("uploadFile done false")}));
  // The flag has to be cleared on the failing path as well, not only after a success.
  EXPECT_FALSE(globals::isFileUploading);

  // All three going is a success, and the category is listed again.
  tips.clear();
  const int listed = inquiries();
  // The single refusal is used up by now, so the same three files all go through.
  EXPECT_TRUE(run(files->uploadFile_new()));
  // The new listing may arrive after the upload task has ended, so the test keeps the event loop
  // going until the inquiry count rises.
  pumpUntil([&] { return inquiries() > listed; });
  EXPECT_TRUE(tips.isEmpty());
  // The log still holds the failed run from above, hence only the last outcome is compared.
  EXPECT_EQ(ui->outcomes().last(), QStringLiteral("uploadFile done true"));
}

TEST_P(FilesTransfersSimTest, TheUploadFlagIsSetWhileFilesGoAndClearedWhenAFileCannotBeRead) {
  connectTreePrinter();
  openUserFolder({});
  ui->files = {local.path() + QStringLiteral("/not-there.txt")};
  bool setMeanwhile = false;
  // The delay keeps the later upload under way long enough for the polling below to see the flag
  // while it is set.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["fileUpload"] = 50; });

  const bool ok = run(files->uploadFile_new());

  EXPECT_FALSE(ok);
  EXPECT_FALSE(globals::isFileUploading) << "the menus would stay locked";
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x05 uploadFail")});

  ui->files = {localFile(QStringLiteral("slow.txt"))};
  // The task is started without waiting for its end, because the flag can only be observed while
  // the upload is still running.
  RunningTask<bool> running(files->uploadFile_new());
  pumpUntil([&] {
    // Once seen, the flag is remembered; its value after the loop would already be cleared again.
    setMeanwhile = setMeanwhile || globals::isFileUploading;
    return running.done();
  });
  EXPECT_TRUE(setMeanwhile);
  EXPECT_TRUE(running.take());
  EXPECT_FALSE(globals::isFileUploading);
}

TEST_P(FilesTransfersSimTest, UploadsRefuseWithoutAPrinterAndCancelledDialogsSendNothing) {
  connectTreePrinter();
  openUserFolder({});
  const int asked = count("fileUpload");
  // The fake has no answers yet, which stands for cancelled dialogs. The two calls differ in their
  // result: no chosen files gives false, no chosen folder gives true, and neither shows a tip.
  EXPECT_FALSE(run(files->uploadFile_new())) << "no file chosen";
  EXPECT_TRUE(run(files->uploadFolder())) << "a cancelled folder dialog is no failure";
  run(files->uploadFile());
  EXPECT_EQ(count("fileUpload"), asked);
  EXPECT_TRUE(tips.isEmpty());
  EXPECT_TRUE(ui->log->events.isEmpty());

  // From here each entry point must refuse on the missing connection, with one tip per call.
  globals::isConnected = false;
  ui->files = {localFile(QStringLiteral("x.txt"))};
  EXPECT_FALSE(run(files->uploadFile_new()));
  EXPECT_FALSE(run(files->uploadFolder()));
  EXPECT_FALSE(run(files->uploadDroppedItems({localFile(QStringLiteral("y.txt"))})));
  EXPECT_EQ(tips, (QStringList{QStringLiteral("0x001 connectFail"), QStringLiteral("0x001 connectFail"),
                               QStringLiteral("0x001 connectFail")}));
  // The one request stems from the cancelled dialog above, so the call without a connection never
  // got as far as asking.
  EXPECT_EQ(ui->filesAsks, 1);
  // The connection flag is shared state, so it is put back before the test ends.
  globals::isConnected = true;
}

TEST_P(FilesTransfersSimTest, AFolderUploadCountsItsProgressAndFailsWhenAnyFileFailed) {
  connectTreePrinter();
  openUserFolder({});
  localFile(QStringLiteral("pics/one.txt"));
  localFile(QStringLiteral("pics/sub/two.txt"));
  ui->folder = local.path() + QStringLiteral("/pics");

  EXPECT_TRUE(run(files->uploadFolder()));
  EXPECT_EQ(files->uploadTotal, 2);
  EXPECT_EQ(files->uploadCount, 2);
  EXPECT_EQ(files->uploadProgressText, QStringLiteral("Upload Success:100.0%"));
  // With two files the progress goes through 1 of 2, shown as 50.0%, before it reaches 100.0%.
  EXPECT_TRUE(ui->log->events.contains(QStringLiteral("uploadFile message Upload Success:50.0%")));
  EXPECT_TRUE(files->uploadRootPath.isEmpty());
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("pics/sub/two.txt")));

  // The first file refused, the second sent: the upload failed.
  ui->log->events.clear();
  refuse("fileUpload", 0);
  EXPECT_FALSE(run(files->uploadFolder()));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x05 uploadFail")});
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("uploadFile done false")});

  // A folder without files sends nothing and is no success.
  tips.clear();
  // There is a subfolder but no file at any depth. An empty set of files counts as a failure, not
  // as a success with nothing to do.
  QDir(local.path()).mkpath(QStringLiteral("hollow/inner"));
  ui->folder = local.path() + QStringLiteral("/hollow");
  EXPECT_FALSE(run(files->uploadFolder()));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x05 uploadFail")});
}

TEST_P(FilesTransfersSimTest, ADropUploadsItsItemsInOrderAndReportsItsOwnOutcome) {
  connectTreePrinter();
  openUserFolder({QStringLiteral("a")});
  // Label documents are passed over in a drop. On their own they lead to false without a tip or an
  // event; among other items they neither get sent nor spoil the result.
  const QString doc = localFile(QStringLiteral("label.ZNTE"));
  const QString first = localFile(QStringLiteral("first.txt"));
  localFile(QStringLiteral("pics/x.txt"));
  localFile(QStringLiteral("pics/sub/y.txt"));
  const QString last = localFile(QStringLiteral("last.txt"));

  const std::size_t since = mark();
  EXPECT_FALSE(run(files->uploadDroppedItems({doc}))) << "only label documents: nothing at all";
  EXPECT_TRUE(tips.isEmpty());
  EXPECT_TRUE(ui->log->events.isEmpty());

  EXPECT_TRUE(run(files->uploadDroppedItems({first, doc, local.path() + QStringLiteral("/pics"), last})));
  // The folder is expanded at its own place between first and last, with its direct files before
  // those of its subfolder.
  EXPECT_EQ(namesSent("fileUpload", since),
            (QStringList{QStringLiteral("//a/first.txt"), QStringLiteral("//a/pics/x.txt"),
                         QStringLiteral("//a/pics/sub/y.txt"), QStringLiteral("//a/last.txt")}));
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("uploadSuccess done true")});
  EXPECT_GE(shownIndex(QStringLiteral("first.txt")), 0) << "the list was read again";

  // An early failure and a later success: still a failure.
  refuse("fileUpload", 0);
  EXPECT_FALSE(run(files->uploadDroppedItems({first, last})));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x05 uploadFail")});

  // A drop whose items are all gone starts from nothing sent: a failure, never the
  // success of the drop before it.
  tips.clear();
  // A successful drop comes first on purpose: a result left over from it would make the next drop
  // look successful.
  EXPECT_TRUE(run(files->uploadDroppedItems({first})));
  EXPECT_FALSE(run(files->uploadDroppedItems({local.path() + QStringLiteral("/gone.txt")})));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x05 uploadFail")});
}

// A refused delete must leave the three views in agreement: the tip reports it, the list still
// shows the entry and the printer still has the file.
TEST_P(FilesTransfersSimTest, AFailedDeleteKeepsTheEntryAndSaysSo) {
  connectFolderPrinter();
  openUserFolder({QStringLiteral("a"), QStringLiteral("b")});
  tick({QStringLiteral("x.txt")});
  refuse("fileDelete", 0);

  run(files->deleteFile());

  EXPECT_EQ(tips, QStringList{QStringLiteral("0x004 deleteFail")});
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("deleteSuccess done false")});
  EXPECT_GE(shownIndex(QStringLiteral("x.txt")), 0);
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("a/b/x.txt")));
}

TEST_P(FilesTransfersSimTest, DeletingByCategoryEmptiesEveryTickedCategory) {
  connectTreePrinter();
  sim->state().putFile(1, QStringLiteral("font.ttf"), "f", kTransfersFileTime);
  sim->state().putFile(2, QStringLiteral("logo.bmp"), "g", kTransfersFileTime);
  sim->state().putFile(2, QStringLiteral("icons/i.bmp"), "g", kTransfersFileTime);
  // Position 0 stands for category 1, so these ticks choose categories 1 and 2 and leave the user
  // files in 3 alone.
  files->fileTypeSelected = {true, true, false, false, false, false};
  globals::fileCategory = 2;
  const std::size_t since = mark();

  EXPECT_TRUE(run(files->deleteAllFileNew()));

  EXPECT_TRUE(sim->state().files(1).empty());
  EXPECT_TRUE(sim->state().files(2).empty());
  EXPECT_FALSE(sim->state().files(3).empty());
  QStringList order;
  for (const auto &c : sim->state().fileCommands()) {
    order << QString::fromStdString(c.at("cmd").get<std::string>());
  }
  // Each category is listed right before its own delete, because the delete is built from that
  // listing. The fifth command is a final listing after both are done.
  EXPECT_EQ(order.mid(int(since)), (QStringList{QStringLiteral("fileInquire"), QStringLiteral("fileDelete"),
                                                QStringLiteral("fileInquire"), QStringLiteral("fileDelete"),
                                                QStringLiteral("fileInquire")}));
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("deleteSuccess done true")});
}

TEST_P(FilesTransfersSimTest, ACategoryThatCannotBeListedIsNotDeletedAndFailsTheRun) {
  connectTreePrinter();
  sim->state().putFile(1, QStringLiteral("font.ttf"), "f", kTransfersFileTime);
  sim->state().putFile(2, QStringLiteral("logo.bmp"), "g", kTransfersFileTime);
  files->fileTypeSelected = {true, true, false, false, false, false};
  // Only the first inquiry is refused, which is the one for category 1. Without a listing there
  // are no names to delete, so font.ttf stays while the run goes on to category 2.
  refuse("fileInquire", 0);
  const std::size_t since = mark();

  // The return value is true even though the run failed in part; the failure shows in the outcome
  // checked below.
  EXPECT_TRUE(run(files->deleteAllFileNew(true, false, false, false)));

  EXPECT_EQ(namesSent("fileDelete", since), QStringList{QStringLiteral("logo.bmp")})
      << "only the listed category is deleted";
  EXPECT_FALSE(sim->state().files(1).empty());
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("deleteSuccess done false")})
      << "the last category went, the first did not";
}

// The page's deletes of names a shell would act on: the ticked row alone, and the
// batch delete of a category, which sends the printer's own listing back to it.
TEST_P(FilesTransfersSimTest, AwkwardNamesAreDeletedAloneOnEveryPath) {
  connectTreePrinter();
  const QString time = kTransfersFileTime;
  for (const QString &name : command_sim::awkwardFileNames()) {
    SCOPED_TRACE(name.toStdString());
    // The bystanders are put back for every name, so a delete that reached too far would be
    // noticed for exactly the name that caused it.
    for (const QString &other : command_sim::awkwardNameBystanders()) {
      sim->state().putFile(3, other, "stays", time);
    }
    sim->state().putFile(3, name, "goes", time);
    // The file was added behind the page's back, so the category must be listed again before the
    // row can be ticked.
    run(files->switchMenus(kTransfersUserMenu));
    tick({name});
    run(files->deleteFile());
    EXPECT_FALSE(sim->state().file(3, name)) << "row delete";
    for (const QString &other : command_sim::awkwardNameBystanders()) {
      EXPECT_TRUE(sim->state().file(3, other)) << other.toStdString();
    }
  }
  EXPECT_TRUE(tips.isEmpty()) << tips.join(QLatin1Char('|')).toStdString();

  // The batch delete of the graphics category takes every awkward name with it and
  // leaves the user files (the bystanders) where they are.
  for (const QString &name : command_sim::awkwardFileNames()) {
    sim->state().putFile(2, name, "goes", time);
  }
  // Counted before the batch delete, as the user category must keep exactly as many files as it
  // has now.
  const std::size_t userFiles = sim->state().files(3).size();
  files->fileTypeSelected = {false, true, false, false, false, false};
  // The row deletes above also logged outcomes; without this the comparison below would find more
  // than one.
  ui->log->events.clear();
  EXPECT_TRUE(run(files->deleteAllFileNew(true, false, false, false)));
  EXPECT_TRUE(sim->state().files(2).empty());
  EXPECT_EQ(sim->state().files(3).size(), userFiles);
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("deleteSuccess done true")});
  EXPECT_TRUE(tips.isEmpty()) << tips.join(QLatin1Char('|')).toStdString();
}

TEST_P(FilesTransfersSimTest, AFailedBatchDeleteNamesTheFilesThatStayed) {
  connectTreePrinter();
  sim->state().putFile(1, QStringLiteral("font.ttf"), "f", kTransfersFileTime);
  sim->state().putFile(2, QStringLiteral("logo.bmp"), "g", kTransfersFileTime);
  sim->state().putFile(2, QStringLiteral("it's.bmp"), "g", kTransfersFileTime);
  files->fileTypeSelected = {true, true, false, false, false, false};
  // Each category goes out as one delete command, so a single refusal keeps both graphics files.
  refuse("fileDelete", 1);  // the fonts go, the graphics stay

  EXPECT_TRUE(run(files->deleteAllFileNew(true, false, false, false)));

  EXPECT_TRUE(sim->state().files(1).empty());
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("deleteSuccess done false")});
  // The tip names the files in alphabetical order, although logo.bmp was stored first, and an
  // apostrophe in a name is shown as it is.
  EXPECT_EQ(tips.join(QLatin1Char('|')).toStdString(),
            "0x004 These files could not be deleted: it's.bmp, logo.bmp");
}

// Every test runs twice, since the flag selects the persona that the printer is built from.
INSTANTIATE_TEST_SUITE_P(Channels, FilesTransfersSimTest, ::testing::Values(false, true));

}  // namespace files_sim
