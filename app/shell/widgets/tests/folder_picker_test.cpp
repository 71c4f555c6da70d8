/*
 * Checks how the file and folder dialogs report a choice, a cancel and a failure. Most tests put a
 * scripted dialog behind the static functions of DesktopFileDialog, wait for the task and then
 * look at the result, the count of failure notices and the log file. The dialogs, the notice and
 * the log settings are shared by the whole process, so the fixtures set them before each test and
 * reset them after it. The last tests open Qt's own dialogs and close them while the task is still
 * waiting.
 */
#include "shell/widgets/desktop_file_dialog.h"

#include "core/sdk_log.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using ui_widgets::ChosenFile;
using ui_widgets::DesktopFileDialog;
using ui_widgets::FileTypeGroup;
using ui_widgets::NativeFileDialog;
using ui_widgets::NativeFolderDialog;

// A folder dialog whose answer the test decides.
class AnsweringDialog : public NativeFolderDialog {
 public:
  enum class Answer { Pick, Cancel, Fail };
  explicit AnsweringDialog(Answer answer) : _answer(answer) {}

  // A coroutine, so the exception is kept in the task and comes out where the task is awaited, as
  // the failure of a real dialog would.
  QCoro::Task<std::optional<QString>> pickFolder() override {
    switch (_answer) {
      case Answer::Pick:
        co_return QStringLiteral("/home/user/labels");
      case Answer::Cancel:
        co_return std::nullopt;
      case Answer::Fail:
        throw std::runtime_error("no portal");
    }
    co_return std::nullopt;
  }

 private:
  Answer _answer;
};

class FolderPickerTest : public ::testing::Test {
 protected:
  // The log goes to a temporary folder, where logText() can read it, and not to the console. Each
  // failure notice adds one to tips.
  void SetUp() override {
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    DesktopFileDialog::setFailureNotice([this] { ++tips; });
  }
  // The notice holds a pointer to this fixture and the log directory is deleted with it, so both
  // must be let go before the fixture is destroyed.
  void TearDown() override {
    DesktopFileDialog::setNativeFolderDialog(nullptr);
    DesktopFileDialog::setFailureNotice({});
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  // Installs a fresh dialog for the answer, then blocks in an event loop until the task is done.
  std::optional<QString> pick(AnsweringDialog::Answer answer) {
    DesktopFileDialog::setNativeFolderDialog(std::make_shared<AnsweringDialog>(answer));
    return QCoro::waitFor(DesktopFileDialog::getDirectoryPath());
  }

  // Gives an empty string when the log cannot be opened, so a test that expects no entry passes
  // even if no log file was written.
  QString logText() const {
    QFile f(sdk_func::getLogFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir logDir;
  int tips = 0;
};

TEST_F(FolderPickerTest, PickedFolderIsReturned) {
  EXPECT_EQ(pick(AnsweringDialog::Answer::Pick), QStringLiteral("/home/user/labels"));
  EXPECT_EQ(tips, 0);
}

TEST_F(FolderPickerTest, CancelGivesNoneQuietly) {
  EXPECT_EQ(pick(AnsweringDialog::Answer::Cancel), std::nullopt);
  EXPECT_EQ(tips, 0);
  EXPECT_FALSE(logText().contains("DesktopFileDialog"));
}

TEST_F(FolderPickerTest, FailingDialogGivesNoneLogsAndTellsTheUser) {
  // The exception stops inside getDirectoryPath: the caller sees the same empty result as after a
  // cancel, and the notice and the log alone tell the two apart.
  EXPECT_EQ(pick(AnsweringDialog::Answer::Fail), std::nullopt);
  EXPECT_EQ(tips, 1);
  const QString log = logText();
  EXPECT_TRUE(log.contains(QStringLiteral("[DesktopFileDialog] 原生文件对话框失败（getDirectoryPath）")))
      << log.toStdString();
  EXPECT_TRUE(log.contains("no portal"));
}

// An open and save dialog that records what it was asked and answers as told.
class AnsweringFileDialog : public NativeFileDialog {
 public:
  // The arguments are taken by value because a coroutine can outlive the call that started it.
  // They are recorded before the failure, so a test can read them either way.
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<FileTypeGroup> groups, QString directory,
                                                    bool multiple) override {
    askedGroups = groups;
    askedDirectory = directory;
    askedMultiple = multiple;
    if (fail) {
      throw std::runtime_error("no portal");
    }
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                       QList<FileTypeGroup> groups) override {
    askedName = suggestedName;
    askedGroups = groups;
    if (fail) {
      throw std::runtime_error("no portal");
    }
    // No answer and an empty list both count as a cancel; constFirst() must not be called on an
    // empty list.
    if (!answer || answer->isEmpty()) {
      co_return std::nullopt;
    }
    co_return answer->constFirst();
  }

  // What the user chose; without a value the dialog was cancelled. With fail set, this is not
  // looked at.
  std::optional<QStringList> answer;
  bool fail = false;
  QList<FileTypeGroup> askedGroups;
  QString askedDirectory;
  QString askedName;
  bool askedMultiple = false;
};

// Adds the scripted file dialog to the folder fixture, after the base is set up, and takes it out
// before the base is torn down. The pointer is shared, so a test can change the answer after the
// dialog is installed.
class FileDialogTest : public FolderPickerTest {
 protected:
  void SetUp() override {
    FolderPickerTest::SetUp();
    DesktopFileDialog::setNativeFileDialog(dialog);
  }
  void TearDown() override {
    DesktopFileDialog::setNativeFileDialog(nullptr);
    FolderPickerTest::TearDown();
  }
  std::shared_ptr<AnsweringFileDialog> dialog = std::make_shared<AnsweringFileDialog>();
};

TEST_F(FileDialogTest, OpenFileGivesTheChosenFilesNameAndPathAndPassesTheTypes) {
  dialog->answer = QStringList{QStringLiteral("/home/user/printer/backup.zntu")};
  const std::optional<ChosenFile> file = QCoro::waitFor(DesktopFileDialog::openFile(
      {FileTypeGroup{QString(), {QStringLiteral("zntu")}}}, QStringLiteral("/home/user")));
  ASSERT_TRUE(file);
  // The name is the last part of the path; the dialog itself answers with paths alone.
  EXPECT_EQ(file->name, QStringLiteral("backup.zntu"));
  EXPECT_EQ(file->path, QStringLiteral("/home/user/printer/backup.zntu"));
  ASSERT_EQ(dialog->askedGroups.size(), 1);
  EXPECT_EQ(dialog->askedGroups[0].extensions, QStringList{QStringLiteral("zntu")});
  EXPECT_EQ(dialog->askedDirectory, QStringLiteral("/home/user"));
  EXPECT_FALSE(dialog->askedMultiple);

  dialog->answer = QStringList{QStringLiteral("/a/one.txt"), QStringLiteral("/b/two.txt")};
  const QList<ChosenFile> files = QCoro::waitFor(DesktopFileDialog::openFiles());
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[1].name, QStringLiteral("two.txt"));
  EXPECT_TRUE(dialog->askedMultiple);
  EXPECT_EQ(tips, 0);
}

TEST_F(FileDialogTest, SaveLocationGetsTheSuggestedNameAndGivesThePath) {
  dialog->answer = QStringList{QStringLiteral("/tmp/out/allProperty")};
  EXPECT_EQ(QCoro::waitFor(DesktopFileDialog::getSaveLocation(QStringLiteral("allProperty"))),
            QStringLiteral("/tmp/out/allProperty"));
  EXPECT_EQ(dialog->askedName, QStringLiteral("allProperty"));
  EXPECT_TRUE(dialog->askedGroups.isEmpty());
}

TEST_F(FileDialogTest, CancelGivesNothingQuietlyAndAFailureIsLoggedAndShownOnce) {
  struct Case {
    const char *operation;
    // Brings the different results down to one question: the optional ones chose something if they
    // hold a value, openFiles if its list is not empty.
    std::function<bool()> choseSomething;
  };
  const Case cases[] = {
      {"openFile", [] { return QCoro::waitFor(DesktopFileDialog::openFile()).has_value(); }},
      {"openFiles", [] { return !QCoro::waitFor(DesktopFileDialog::openFiles()).isEmpty(); }},
      {"getSaveLocation",
       [] { return QCoro::waitFor(DesktopFileDialog::getSaveLocation(QStringLiteral("x"))).has_value(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    // The round before left this set, so it is reset, or the cancel would turn into a failure.
    dialog->fail = false;
    dialog->answer = std::nullopt;
    // The count runs on over the three operations, so each failure is measured against the count
    // just before it. The log grows too, which is why the entry is looked up by the operation's
    // name.
    const int tipsBefore = tips;
    EXPECT_FALSE(c.choseSomething());
    EXPECT_EQ(tips, tipsBefore);
    dialog->fail = true;
    EXPECT_FALSE(c.choseSomething());
    EXPECT_EQ(tips, tipsBefore + 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("[DesktopFileDialog] 原生文件对话框失败（") +
                                   QString::fromLatin1(c.operation) + QStringLiteral("）")));
  }
}

TEST(ChosenFileBytes, AFileOverTheLimitIsNotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.bin"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray(100, 'x'));
  // Closing writes out the buffered bytes; before that, the file on disk could be shorter than 100
  // bytes.
  out.close();
  const ChosenFile file{QStringLiteral("f.bin"), path};
  EXPECT_EQ(file.readBytes(), QByteArray(100, 'x'));
  EXPECT_EQ(file.readBytes(100), QByteArray(100, 'x'));
  // The limit itself is still allowed: 100 bytes pass a limit of 100 and fail one of 99. A file
  // that does not exist gives the same empty result.
  EXPECT_EQ(file.readBytes(99), std::nullopt);
  EXPECT_EQ((ChosenFile{QStringLiteral("gone"), dir.filePath(QStringLiteral("gone"))}.readBytes()),
            std::nullopt);
}

// The toolkit's own dialogs answer when they close: the wait resumes through the event
// loop, so the dialog must still exist when it does.
TEST(ToolkitFileDialogs, AnswerWhenClosed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Looks for a visible file dialog and lets events run between the looks, at most ten times, so a
  // dialog that never opens gives null and not an endless loop.
  const auto openDialog = [] {
    for (int round = 0; round < 10; ++round) {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
          return dialog;
      QCoreApplication::processEvents();
    }
    // The cast gives this return the same type as the one above, which a lambda without a declared
    // return type needs.
    return static_cast<QFileDialog *>(nullptr);
  };
  // Also bounded: a task that never finishes fails the check on done() and does not hang the test.
  const auto settle = [](const auto &running) {
    for (int round = 0; round < 20 && !running.done(); ++round)
      QCoreApplication::processEvents();
  };

  ui_widgets::QtNativeFileDialog files;
  // Started without waiting for it. QCoro::waitFor would block here until the dialog closes, and
  // the line that closes it would never be reached.
  RunningTask<std::optional<QStringList>> cancelled(files.pickFiles({}, dir.path(), false));
  QFileDialog *dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  settle(cancelled);
  ASSERT_TRUE(cancelled.done());
  EXPECT_EQ(cancelled.take(), std::nullopt);

  // The closed dialog goes before the next one opens (it may be the active window the
  // next one would stand over).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ui_widgets::QtNativeFolderDialog folders;
  RunningTask<std::optional<QString>> folder(folders.pickFolder());
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  settle(folder);
  ASSERT_TRUE(folder.done());
  EXPECT_EQ(folder.take(), std::nullopt);
}

// The toolkit's dialogs over the window they belong to: over the phone's narrow window
// they keep inside it; over a desktop window they keep their own size.
TEST(ToolkitFileDialogs, FitTheWindowTheyOpenOverWhenItIsNarrower) {
  struct Case {
    const char *name;
    QSize window;
    bool save;
  };
  const Case cases[] = {
      {"open over the phone", QSize(390, 844), false},
      {"save over the phone", QSize(390, 844), true},
      {"open over the desktop", QSize(1280, 900), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(c.window);
    window.show();
    // The dialog opens over the active window and becomes its child, which is how findChild() gets
    // hold of it below.
    QApplication::setActiveWindow(&window);
    ui_widgets::QtNativeFileDialog dialogs;
    // Holds the unfinished task from either branch, so that it can be awaited after the dialog is
    // closed.
    std::optional<QCoro::Task<>> asking;
    if (c.save) {
      // The dialogs come in as a parameter and not as a capture: the lambda is gone after this
      // statement while its coroutine still waits, and captures would be gone with it.
      asking = [](ui_widgets::QtNativeFileDialog &d) -> QCoro::Task<> {
        co_await d.pickSaveLocation(QStringLiteral("settings.zntu"), {});
      }(dialogs);
    } else {
      asking = [](ui_widgets::QtNativeFileDialog &d) -> QCoro::Task<> {
        co_await d.pickFiles({}, QString(), false);
      }(dialogs);
    }
    // No events are run before this, so the dialog must already be shown by the time the task
    // first waits.
    QFileDialog *shown = window.findChild<QFileDialog *>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    // The window's inner area in screen coordinates, the same ones in which a top-level dialog
    // gives its geometry.
    const QRect over(window.mapToGlobal(QPoint(0, 0)), window.size());
    // Parts the 390 px phone windows from the 1280 px desktop one.
    if (c.window.width() < 600) {
      EXPECT_TRUE(over.contains(shown->geometry())) << "dialog at " << shown->x() << ", " << shown->y()
                                                    << ", " << shown->width() << " x " << shown->height();
    } else {
      EXPECT_GE(shown->width(), shown->sizeHint().width()) << "a desktop dialog keeps its own size";
    }
    shown->reject();
    // Lets the coroutine run to its end while the dialogs object and the window it uses still
    // exist; both are destroyed when this round ends.
    QCoro::waitFor(std::move(*asking));
  }
}

}  // namespace
