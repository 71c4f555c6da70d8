// Where the desktop's open and save dialogs start: the folder of the label document
// used last that is still there, else the user's documents folder.
#include "label_editor/views/desktop_file_operations.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records where each dialog was asked to start, and cancels.
class StartRecordingDialog final : public ui_widgets::NativeFileDialog {
 public:
  // Completes without suspending. The missing value stands for a cancelled dialog, which
  // openLabelFiles() is expected to turn into an empty list.
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup>,
                                                    QString initialDirectory, bool) override {
    openedIn = initialDirectory;
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                       QList<ui_widgets::FileTypeGroup>) override {
    suggested = suggestedName;
    co_return std::nullopt;
  }
  QString openedIn;
  QString suggested;
};

class DialogFolder : public ::testing::Test {
 protected:
  // The native dialog is set through a static call and outlasts one test, so the destructor clears
  // it again; otherwise later tests would still reach this recorder.
  DialogFolder() { ui_widgets::DesktopFileDialog::setNativeFileDialog(native); }
  ~DialogFolder() override { ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr); }

  // Creates an empty file together with its parent folders, so "labels/shelf.znte" also brings the
  // folder "labels" into being, which is what the folder lookup depends on.
  QString made(const QString &relative) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }

  QTemporaryDir dir;
  std::shared_ptr<StartRecordingDialog> native = std::make_shared<StartRecordingDialog>();
};

TEST_F(DialogFolder, TheDialogsStartInTheLastLabelFolderStillThereElseInTheDocuments) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt may name a documents folder that does not exist on the machine running the test, in which
  // case the home folder is expected.
  const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  const QString kept = made(QStringLiteral("labels/shelf.znte"));
  // Only a path: neither the file nor the folder "removed" is created.
  const QString gone = dir.filePath(QStringLiteral("removed/old.znte"));
  struct Case {
    const char *name;
    QStringList recent;
    QString folder;
  };
  const Case cases[] = {
      {"the folder of the newest recent file",
       {kept, made(QStringLiteral("other/b.znte"))},
       dir.filePath("labels")},
      {"a folder that is gone is passed over", {gone, kept}, dir.filePath("labels")},
      {"no recent files", {}, fallback},
      {"only folders that are gone", {gone}, fallback},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QStringList recent = c.recent;
    // The callback holds a reference to the local list, which is declared first and so outlives
    // the dialogs.
    label_editor::DesktopFileOperationDialogs dialogs([&recent] { return recent; });
    EXPECT_TRUE(finish(dialogs.openLabelFiles()).isEmpty());
    // Comparing as QDir rather than as strings keeps differences in the spelling of a path from
    // failing the test.
    EXPECT_EQ(QDir(native->openedIn), QDir(c.folder));
    EXPECT_FALSE(finish(dialogs.saveLabelLocation(QStringLiteral("Label"))).has_value());
    EXPECT_EQ(native->suggested, QDir(c.folder).filePath(QStringLiteral("Label")));
  }
  // A full path offered for saving stays as it is.
  label_editor::DesktopFileOperationDialogs dialogs([&] { return QStringList{kept}; });
  // The folder "here" does not exist either, yet the path must come through untouched.
  finish(dialogs.saveLabelLocation(dir.filePath(QStringLiteral("here/name.znte"))));
  EXPECT_EQ(native->suggested, dir.filePath(QStringLiteral("here/name.znte")));
}

}  // namespace
