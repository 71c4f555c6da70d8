#include "shell/widgets/desktop_file_dialog.h"

#include "core/sdk_log.h"

#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ui_widgets::DesktopFileDialog;
using ui_widgets::NativeFolderDialog;

// A folder dialog whose answer the test decides.
class AnsweringDialog : public NativeFolderDialog {
 public:
  enum class Answer { Pick, Cancel, Fail };
  explicit AnsweringDialog(Answer answer) : _answer(answer) {}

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
  void SetUp() override {
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    DesktopFileDialog::setFailureNotice([this] { ++tips; });
  }
  void TearDown() override {
    DesktopFileDialog::setNativeFolderDialog(nullptr);
    DesktopFileDialog::setFailureNotice({});
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  std::optional<QString> pick(AnsweringDialog::Answer answer) {
    DesktopFileDialog::setNativeFolderDialog(std::make_shared<AnsweringDialog>(answer));
    return QCoro::waitFor(DesktopFileDialog::getDirectoryPath());
  }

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
  EXPECT_EQ(pick(AnsweringDialog::Answer::Fail), std::nullopt);
  EXPECT_EQ(tips, 1);
  const QString log = logText();
  EXPECT_TRUE(log.contains(QStringLiteral("[DesktopFileDialog] 原生文件对话框失败（getDirectoryPath）")))
      << log.toStdString();
  EXPECT_TRUE(log.contains("no portal"));
}

}  // namespace
