#include "core/storage_problems.h"
#include "shell/dialog_tips.h"
#include "shell/storage_problem_notice.h"
#include "support/shell_fixture.h"

namespace {

class StorageNotice : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    core::resetStorageProblems();
  }
  void TearDown() override {
    core::resetStorageProblems();
    ShellFixture::TearDown();
  }
};

// Settings that will be lost at the end of the run are a failure: the notice has the
// failure's look (its mark and title), not the green mark of a prompt that something
// went well, and it names the folders.
TEST_F(StorageNotice, ASettingThatCannotBeStoredIsShownAsAFailure) {
  storage_problem_notice::install();
  core::noteLogNotWritten(QStringLiteral("/home/bob/Documents"));
  core::noteSettingNotStored(QStringLiteral("/home/bob/.config/ZANTOR"));
  flushEvents();
  shell::DialogTips *shown = nullptr;
  for (auto *tips : window->findChildren<shell::DialogTips *>())
    if (tips->isVisible())
      shown = tips;
  ASSERT_NE(shown, nullptr);
  saveScreen(QStringLiteral("storage_notice"));
  EXPECT_FALSE(shown->iconType());
  EXPECT_FALSE(shown->showsCodeLine());
  EXPECT_TRUE(shown->showMessage().contains(QStringLiteral("/home/bob/.config/ZANTOR")))
      << shown->showMessage().toStdString();
  EXPECT_TRUE(shown->showMessage().contains(QStringLiteral("/home/bob/Documents")))
      << shown->showMessage().toStdString();
}

}  // namespace
