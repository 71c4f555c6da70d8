// Saving label documents: in place, under a new name (the extension and the overwrite
// question), failures and their messages, read-only files, and the auto-save with its
// watchdog on the test clock.
#include "file_flows_fixture.h"

#include "label_editor/elements/non_code/text_widget.h"
#include "testing/log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>

namespace {

// Saves documents through the file controller and checks what reaches the disk, the tab, the save
// state and the user's notices. A test opens or makes a document, may swap the writer or the
// append probe to play a failing file system, and then saves directly or steps the test clock so
// that the auto-save and its watchdog run. The swap of the probe must come before the open, which
// decides whether a file is read-only; the writer matters only from the next save on. Two tests
// run themselves again in a mount namespace to meet a real read-only and a real full file system.
class SaveFlows : public FileFlowsFixture {
 protected:
  SaveFlows() {
    // Keeps each state text in order, so a test can also see a passing one such as "Saving...",
    // which is gone from fileSaveState() once the save ends.
    QObject::connect(&editor, &LabelEditorController::fileSaveStateChanged,
                     [this](const QString &text) { states << text; });
  }

  // Opens a one-element document through its path.
  QString openSample(const char *name = "doc.znte") {
    const QString file = path(QString::fromLatin1(name));
    writeDocument(file, document(Json::object(), {textEntry("t1", 4000, 4000)}));
    // The open ends without the clock moving (the loader only steps through the event
    // loop), so the auto-save timer starts at the time the test set.
    RunningTask<void> open(files()->openFileDirectly(file));
    testing_support::stepClock(clock, 0);
    // If the open ever needed time to pass, this would fail here rather than shift the tick times
    // the tests count on.
    EXPECT_TRUE(open.done());
    return file;
  }
  // Counts the writes and passes them on to the file (or fails them with the error).
  void countWrites(std::optional<int> failWithErrno = std::nullopt) {
    writes = 0;
    // Calling this again in the same test starts the count at zero and replaces the earlier
    // writer, which is how a test turns a failing disk into a working one.
    label_editor_interpret_file::setWriter(
        [this, failWithErrno](QString target, QByteArray bytes) -> QCoro::Task<void> {
          // Counted before the throw, so a failed attempt counts as a write too.
          ++writes;
          if (failWithErrno)
            throw LabelFileWriteError("cannot write " + target.toStdString(), *failWithErrno);
          label_editor_interpret_file::writeWholeFile(target, bytes);
          co_return;
        });
  }
  // Only marks the document as changed. That is enough for a save, and the elements stay as they
  // were.
  void edit() { editor.markDocumentDirty(); }

  int writes = 0;
  QStringList states;
};

TEST_F(SaveFlows, SavingInPlaceWritesTheFileAndCleansTheTab) {
  const QString file = openSample();
  edit();
  ASSERT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
  EXPECT_TRUE(run(files()->saveLabelEditorFile(tips)));
  // The document has a path and can be written, so no dialog comes up.
  EXPECT_EQ(dialogs->saves, 0);
  EXPECT_EQ(tips->events, (QStringList{"loading", "done:true"}));
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  EXPECT_EQ(editor.fileSaveState(), "Changes Saved");
  EXPECT_EQ(readDocument(file).at("widgetobjects").size(), 1u);
}

// Three separate reasons to ask for a place; each case sets just one of them.
struct AskCase {
  const char *name;
  bool untitled;
  bool readOnly;
  bool saveAs;
};

void PrintTo(const AskCase &c, std::ostream *os) {
  *os << c.name;
}

class SaveAsks : public SaveFlows, public ::testing::WithParamInterface<AskCase> {};

TEST_P(SaveAsks, TheSaveDialogIsAsked) {
  const AskCase &ask = GetParam();
  if (ask.untitled)
    tabs()->addTab();
  else
    openSample();
  if (ask.readOnly)
    files()->isReadOnly = true;
  dialogs->saveAnswer = std::nullopt;  // cancelled
  // A cancelled dialog gives the same false as a failed save. What tells them apart is the tips: a
  // cancel never gets as far as "loading".
  EXPECT_FALSE(run(files()->saveLabelEditorFile(tips, ask.saveAs)));
  EXPECT_EQ(dialogs->saves, 1);
  EXPECT_TRUE(tips->events.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Documents, SaveAsks,
                         ::testing::Values(AskCase{"Untitled", true, false, false},
                                           AskCase{"ReadOnly", false, true, false},
                                           AskCase{"SaveAs", false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// confirm is the answer the test would give to the overwrite question; asked is whether the
// question is expected at all.
struct NameCase {
  const char *name;
  const char *answer;
  const char *existing;  // a file there before, or none
  bool confirm;
  bool asked;
  const char *written;  // the file the document goes to, or none
};

void PrintTo(const NameCase &c, std::ostream *os) {
  *os << c.name;
}

class SaveAsNames : public SaveFlows, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveAsNames, TheExtensionIsAddedAndOnlyThenTheOverwriteAsked) {
  const NameCase &c = GetParam();
  // A new tab has no path, so a plain save leads to the dialog.
  tabs()->addTab();
  addText("t1", 4000, 4000);
  if (c.existing)
    writeFile(path(c.existing), "old");
  dialogs->saveAnswer = path(c.answer);
  dialogs->confirmAnswer = c.confirm;
  const bool saved = run(files()->saveLabelEditorFile(tips));
  EXPECT_EQ(saved, c.written != nullptr);
  // The question is expected only where adding the extension leads to a file that exists: "label"
  // becomes "label.znte", which the user did not pick by that name. A name that already has the
  // extension is written without asking.
  EXPECT_EQ(dialogs->questions, c.asked ? QStringList{"File Already Exists, Overwrite?"} : QStringList{});
  if (c.written) {
    const QString target = path(c.written);
    EXPECT_EQ(readDocument(target).at("widgetobjects").size(), 1u);
    EXPECT_EQ(files()->currentFilePath, target);
    EXPECT_EQ(files()->recentFiles, QStringList{target});
    EXPECT_EQ(tabs()->activeTab()->title, QFileInfo(target).fileName());
    EXPECT_TRUE(files()->isAutoSaveRunning());
    EXPECT_EQ(tips->events, (QStringList{"loading", "done:true"}));
  } else {
    // A declined overwrite leaves the tab untitled and the old file with its bytes, and no loading
    // panel is shown.
    EXPECT_TRUE(files()->currentFilePath.isEmpty());
    EXPECT_TRUE(tips->events.isEmpty());
    if (c.existing) {
      EXPECT_EQ(readBytes(path(c.existing)), "old");
    }
  }
}

// WithTheExtensionNothingIsAsked has confirm set to false on purpose of the check: were the
// question asked, the save would be declined and the case would fail. A capital .ZNTE counts as
// the extension, so the result is label.ZNTE and not label.ZNTE.znte.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveAsNames,
    ::testing::Values(
        NameCase{"NewNameGetsTheExtension", "label", nullptr, true, false, "label.znte"},
        NameCase{"ExistingAfterTheExtensionIsAsked", "label", "label.znte", true, true, "label.znte"},
        NameCase{"DeclinedOverwriteWritesNothing", "label", "label.znte", false, true, nullptr},
        NameCase{"WithTheExtensionNothingIsAsked", "label.znte", "label.znte", false, false, "label.znte"},
        NameCase{"CapitalExtensionIsKept", "label.ZNTE", nullptr, true, false, "label.ZNTE"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaveFlows, AFailedSaveAsLeavesNoFileAndTheEditorWhereItWas) {
  const QString before = openSample();
  // The writer throws before it touches the disk, so a file at the new place could only come from
  // the controller itself.
  countWrites(EIO);
  dialogs->saveAnswer = path("elsewhere");
  EXPECT_FALSE(run(files()->saveLabelEditorFile(tips, true)));
  EXPECT_FALSE(QFileInfo::exists(path("elsewhere.znte")));
  // Path, recent list and title move to the new name only after the write has succeeded. Moved
  // earlier, a failure would leave the tab pointing at a file that does not exist.
  EXPECT_EQ(files()->currentFilePath, before);
  EXPECT_EQ(files()->recentFiles, QStringList{before});
  EXPECT_EQ(tabs()->activeTab()->title, "doc.znte");
  EXPECT_EQ(editor.fileSaveState(), "File saved failed");
  EXPECT_EQ(notices.last(), "File saved failed");
  EXPECT_EQ(tips->events, (QStringList{"loading", "done:false"}));
  EXPECT_TRUE(logged("Save failed: cannot write " + path("elsewhere.znte")));
}

// osError is an errno value and fileError a QFileDevice error code. A 0 means that side reported
// nothing, and the message must then come from the other one.
struct FailureCase {
  const char *name;
  int osError;
  int fileError;
  const char *message;
};

void PrintTo(const FailureCase &c, std::ostream *os) {
  *os << c.name;
}

class SaveFailures : public SaveFlows, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailures, TheMessageTellsAMissingPermissionApart) {
  const FailureCase &c = GetParam();
  openSample();
  // The writer keeps its own copy of the case.
  label_editor_interpret_file::setWriter([c](QString target, QByteArray) -> QCoro::Task<void> {
    throw LabelFileWriteError("cannot write " + target.toStdString(), c.osError, c.fileError);
    // Never reached, but it makes the lambda a coroutine: the error is then stored in the task and
    // thrown where the save awaits it, as with a real writer.
    co_return;
  });
  EXPECT_FALSE(run(files()->saveLabelEditorFile(tips)));
  EXPECT_EQ(editor.fileSaveState(), c.message);
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last(), c.message);
  // A failure, with the failure look, never the tick of a success.
  EXPECT_EQ(noticeLooks.last(), "0x003 failure");
  EXPECT_EQ(tips->events, (QStringList{"loading", "done:false"}));
}

// Either number can lead to a message: EACCES, EPERM or PermissionsError mean a missing
// permission, and ENOSPC, EDQUOT or ResourceError mean a full disk. The rest gets the general
// text, including EROFS, which is not treated as a permission matter.
INSTANTIATE_TEST_SUITE_P(
    Errors, SaveFailures,
    ::testing::Values(
        FailureCase{"AccessDenied", EACCES, 0, "Save failed. No write permission"},
        FailureCase{"NotPermitted", EPERM, 0, "Save failed. No write permission"},
        FailureCase{"PermissionsKind", 0, QFileDevice::PermissionsError, "Save failed. No write permission"},
        FailureCase{"DiskFull", ENOSPC, 0, "Save failed. The disk is full"},
        FailureCase{"QuotaFull", EDQUOT, 0, "Save failed. The disk is full"},
        FailureCase{"FullWithoutNumber", 0, QFileDevice::ResourceError, "Save failed. The disk is full"},
        FailureCase{"InputOutput", EIO, 0, "File saved failed"},
        FailureCase{"ReadOnlyFileSystem", EROFS, 0, "File saved failed"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaveFlows, AutoSaveWritesOnlyADirtyTabEveryFiveSeconds) {
  const QString file = openSample();
  countWrites();
  // The first tick falls at 5 s and finds a clean tab.
  testing_support::stepClock(clock, 5000);
  EXPECT_EQ(writes, 0);  // the tab is clean
  edit();
  states.clear();
  // Stops 1 ms before the second tick, at 10 s; the next step reaches it.
  testing_support::stepClock(clock, 4999);
  EXPECT_EQ(writes, 0);
  testing_support::stepClock(clock, 1);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(states, (QStringList{"Saving...", "Changes Saved"}));
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  EXPECT_EQ(readDocument(file).at("widgetobjects").size(), 1u);
  testing_support::stepClock(clock, 5000);
  // The save cleaned the tab, so the tick at 15 s has nothing to write.
  EXPECT_EQ(writes, 1);
}

// hold puts the controller into the one condition under test.
struct SkipCase {
  const char *name;
  std::function<void(label_editor::FilesController &)> hold;
};

void PrintTo(const SkipCase &c, std::ostream *os) {
  *os << c.name;
}

class AutoSaveSkips : public SaveFlows, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(AutoSaveSkips, ATickWritesNothing) {
  openSample();
  countWrites();
  edit();
  // Apart from this call the steps are those that lead to one write in the test before, so zero
  // writes can be put down to the hold.
  GetParam().hold(*files());
  testing_support::stepClock(clock, 5000);
  EXPECT_EQ(writes, 0);
}

// FileGone shows that the auto-save does not bring back a file deleted behind the editor's back.
// The restore is begun and not ended, so it still holds at the tick.
INSTANTIATE_TEST_SUITE_P(
    Holds, AutoSaveSkips,
    ::testing::Values(
        SkipCase{"ReadOnly", [](label_editor::FilesController &f) { f.isReadOnly = true; }},
        SkipCase{"Loading", [](label_editor::FilesController &f) { f.isLoadingFile = true; }},
        SkipCase{"Saving", [](label_editor::FilesController &f) { f.isSaving = true; }},
        SkipCase{"Restoring", [](label_editor::FilesController &f) { f.beginTabRestore(); }},
        SkipCase{"Untitled", [](label_editor::FilesController &f) { f.currentFilePath.clear(); }},
        SkipCase{"FileGone", [](label_editor::FilesController &f) { QFile::remove(f.currentFilePath); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaveFlows, AReadOnlyFileBecomesDirtyOnEditsButIsNeverAutoSaved) {
  // Refusing the append is what makes the file read-only, whoever runs the test. It has to be in
  // place before the open, which sets isReadOnly.
  label_editor::FilesController::setAppendProbe([](const QString &) { return false; });
  const QString file = path("locked.znte");
  writeDocument(file, document(Json::object()));
  run(files()->openFileDirectly(file));
  EXPECT_TRUE(files()->isReadOnly);
  EXPECT_EQ(editor.fileSaveState(), "Read-only file (changes won't auto-save)");
  countWrites();
  addText("t1", 4000, 4000);
  edit();
  EXPECT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
  // 65 s cover thirteen auto-save intervals and the watchdog's first round at 60 s, so a revival
  // by the watchdog would show as well.
  testing_support::stepClock(clock, 65000);
  EXPECT_EQ(writes, 0);
}

TEST_F(SaveFlows, AFailedAutoSaveStopsAndTheWatchdogTriesAgainWithinAMinute) {
  openSample();
  countWrites(EACCES);
  edit();
  testing_support::stepClock(clock, 5000);
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(logged("Auto-save failed: cannot write"));
  EXPECT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
  // The timer stops after a failure. Left running, it would show the same notice every five
  // seconds.
  EXPECT_FALSE(files()->isAutoSaveRunning());
  EXPECT_EQ(editor.fileSaveState(), "Save failed. No write permission");
  EXPECT_EQ(notices.count("Save failed. No write permission"), 1);
  // Now at 55 s: ten intervals have passed without another attempt.
  testing_support::stepClock(clock, 50000);
  EXPECT_EQ(writes, 1);
  // The watchdog (every 60 s) restarts the auto-save; its first tick fails again.
  testing_support::stepClock(clock, 10000);
  // At 65 s: the watchdog woke the auto-save at 60 s and its tick came five seconds later. Each
  // failed attempt adds one notice, hence two.
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(notices.count("Save failed. No write permission"), 2);
  EXPECT_FALSE(files()->isAutoSaveRunning());
  // Once the file can be written, the next revival saves it.
  countWrites();
  // Ends at 125 s, after the watchdog's round at 120 s and the tick that follows it. The count is
  // one because countWrites began again at zero.
  testing_support::stepClock(clock, 60000);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  EXPECT_EQ(editor.fileSaveState(), "Changes Saved");
}

// Runs this case again inside a mount namespace of its own: mounting, the shell lines
// that prepare the folder ($1) before the binary ($2) runs the case, which then finds the
// folder in the environment variable. Skips where no such namespace can be made.
struct MountOutcome {
  // Set when the mounting was not possible, which the callers turn into a skipped test.
  bool skipped = false;
  QByteArray output;
  // Stays -1 when the child does not start or does not end within two minutes, so the caller's
  // check for 0 fails.
  int exitCode = -1;
};
MountOutcome runInMountNamespace(const char *variable, const QString &folder, const QString &mounting,
                                 const QString &testName) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(variable), folder);
  child.setProcessEnvironment(environment);
  // The word after the script becomes $0 of the shell, so the folder is $1 and the binary $2. With
  // && a failed mount never reaches the binary, and exec puts the test program in the shell's
  // place, so the exit code is the test's own.
  child.start("unshare", {"-m", "sh", "-c", mounting + " && exec \"$2\" --gtest_filter=" + testName, "sh",
                          folder, QCoreApplication::applicationFilePath()});
  MountOutcome outcome;
  if (!child.waitForStarted() || !child.waitForFinished(120000))
    return outcome;
  outcome.output = child.readAllStandardOutput() + child.readAllStandardError();
  outcome.exitCode = child.exitCode();
  outcome.skipped = outcome.exitCode != 0 && outcome.output.contains("mount");
  return outcome;
}

// The real file system: a document on a read-only bind mount in a mount namespace of the
// test's own (the test runs itself again inside it), so the answer does not depend on
// the user running the tests (root ignores file modes).
TEST_F(SaveFlows, ADocumentOnAReadOnlyMountOpensReadOnlyAndItsSaveAsksForANewPlace) {
  // The variable tells the two runs apart: unset in the outer one, which prepares and starts the
  // inner, and set in the inner one, which does the real checks.
  const QByteArray mounted = qgetenv("LABEL_EDITOR_RO_MOUNT");
  if (mounted.isEmpty()) {
    const QString folder = path("mounted");
    QDir().mkpath(folder);
    // Written before the mounting, since nothing can be written there afterwards.
    writeDocument(folder + "/locked.znte", document(Json::object(), {textEntry("t1", 4000, 4000)}));
    // The folder is bound onto itself first and made read-only by a second mount, because a plain
    // bind does not take the read-only flag. The name passed on must match this test's name
    // exactly.
    const MountOutcome outcome = runInMountNamespace(
        "LABEL_EDITOR_RO_MOUNT", folder, "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"",
        "SaveFlows.ADocumentOnAReadOnlyMountOpensReadOnlyAndItsSaveAsksForANewPlace");
    if (outcome.skipped)
      GTEST_SKIP() << "no private mount namespace here: " << outcome.output.toStdString();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    // A filter that matches no test still exits with 0, so the output must also show that one test
    // passed, and was not skipped.
    EXPECT_TRUE(outcome.output.contains("[  PASSED  ] 1 test")) << outcome.output.toStdString();
    return;
  }
  const QString file = QString::fromLocal8Bit(mounted) + "/locked.znte";
  run(files()->openFileDirectly(file));
  EXPECT_TRUE(files()->isReadOnly);
  EXPECT_EQ(editor.fileSaveState(), "Read-only file (changes won't auto-save)");
  edit();
  dialogs->saveAnswer = std::nullopt;
  // No save-as is requested: the read-only state alone brings up the dialog, and its cancel ends
  // the save.
  EXPECT_FALSE(run(files()->saveLabelEditorFile(tips)));
  EXPECT_EQ(dialogs->saves, 1);
  // A write there fails as the file system says, and is no permission matter.
  try {
    // Goes past the controller, which would not write here, to get the error of the real file
    // system.
    label_editor_interpret_file::writeWholeFile(file, "x");
    ADD_FAILURE() << "the write went through";
  } catch (const LabelFileWriteError &error) {
    EXPECT_EQ(error.osError(), EROFS) << error.what();
    // The key stands for the general failure text, in line with the EROFS case of the table above.
    EXPECT_EQ(label_editor::FilesController::saveFailureKey(error), "saveFail");
  }
  EXPECT_EQ(readDocument(file).at("widgetobjects").size(), 1u);
}

// The real file system: a document on a tmpfs of 64 KiB, nearly full, in a mount
// namespace of the test's own (the test runs itself again inside it). The save fails
// as a full disk, says so with the failure look, and the old file stays whole.
QByteArray readerBytes(const QString &path) {
  // A file that cannot be opened gives empty bytes, the same as an empty file.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SaveFlows, ASaveOntoAFullDiskSaysSoAndKeepsTheOldFile) {
  const QByteArray mounted = qgetenv("LABEL_EDITOR_FULL_MOUNT");
  if (mounted.isEmpty()) {
    const QString folder = path("full");
    QDir().mkpath(folder);
    // The mounts are made private first, so the tmpfs does not spread to the namespace outside. It
    // starts empty, so here the document is written by the inner run, after the mounting.
    const MountOutcome outcome =
        runInMountNamespace("LABEL_EDITOR_FULL_MOUNT", folder,
                            "mount --make-rprivate / && mount -t tmpfs -o size=64k tmpfs \"$1\"",
                            "SaveFlows.ASaveOntoAFullDiskSaysSoAndKeepsTheOldFile");
    if (outcome.skipped)
      GTEST_SKIP() << "no private mount namespace here: " << outcome.output.toStdString();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains("[  PASSED  ] 1 test")) << outcome.output.toStdString();
    return;
  }
  const QString folder = QString::fromLocal8Bit(mounted);
  const QString file = folder + "/full.znte";
  writeDocument(file, document(Json::object(), {textEntry("t1", 4000, 4000)}));
  // Taken before the disk is filled, as the yardstick for the old file after the failed save.
  const QByteArray before = readerBytes(file);
  run(files()->openFileDirectly(file));
  ASSERT_EQ(files()->currentFilePath, file);
  // The rest of the disk taken, but a few bytes.
  {
    QFile filler(folder + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1024, 'x');
    // The flush in each round matters: QFile buffers writes, so without it a full disk would be
    // noticed late. The loop ends at the first block that does not go through, after at most 64 of
    // 1 KiB.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  // Forty more elements make the document much larger than the one on disk, so it cannot fit into
  // what is left.
  for (int i = 0; i < 40; ++i) {
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("more%1").arg(i));
    editor.addLabelItem(text, text->returnCopyValues());
  }
  edit();
  EXPECT_FALSE(run(files()->saveLabelEditorFile(tips)));
  EXPECT_EQ(editor.fileSaveState(), "Save failed. The disk is full");
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last(), "Save failed. The disk is full");
  EXPECT_EQ(noticeLooks.last(), "0x003 failure");
  EXPECT_EQ(readerBytes(file), before);
  // Just the two known files: a failed save must not leave a half-written temporary file behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"filler", "full.znte"}));
  // The logged failure must carry a real reason from the system.
  EXPECT_FALSE(logged("Unknown error"));
}

TEST(FileWritable, EmptyMissingAndExisting) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("a.znte");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // An empty path is never writable.
  EXPECT_FALSE(label_editor::FilesController::isFileWritable(QString()));
  // A missing file counts as writable, so a new name can be saved to.
  EXPECT_TRUE(label_editor::FilesController::isFileWritable(dir.filePath("missing.znte")));
  EXPECT_TRUE(label_editor::FilesController::isFileWritable(existing));
  label_editor::FilesController::setAppendProbe([](const QString &) { return false; });
  EXPECT_FALSE(label_editor::FilesController::isFileWritable(existing));
  // The probe refuses everything, yet the missing file still passes: only a file that exists is
  // put to the probe.
  EXPECT_TRUE(label_editor::FilesController::isFileWritable(dir.filePath("missing.znte")));
  // The probe is static and outlives this test, which has no fixture to reset it. Left in place,
  // it would make existing files read-only for later tests in the same run.
  label_editor::FilesController::setAppendProbe({});
}

}  // namespace
