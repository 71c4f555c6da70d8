/*
 * Checks what the home page and the main menu do on a selection, on dropped label files and on
 * closing the window. The fixture replaces the process exit with a hook that records exit codes,
 * so a close can be observed without ending the test run, and it registers a fake document service
 * that the page finds through the service locator. Tests start an operation, hold what it returns
 * in a local, move the fake clock with advance() where time matters, and then inspect the menu,
 * the fake or the dialog on the overlay. The font fallback test at the end needs none of this.
 */
#include "core/sdk_log.h"
#include "link/globals.h"
#include "shell/app_process.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/my_app.h"
#include "shell/my_home_page.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "support/fake_documents.h"
#include "support/shell_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers without suspending, so a selection that asks for a login has its result before the call
// returns and no clock step is needed. The counter shows whether the gate was consulted at all.
class AllowingLogin final : public AdminLoginGate {
 public:
  bool answer = true;
  int asked = 0;
  QCoro::Task<bool> showAdminLogin(int) override {
    ++asked;
    co_return answer;
  }
};

class Home : public ShellFixture {
 protected:
  // The upload flag is a process-wide global, so it is set here and again in the destructor,
  // whatever a test did to it in between.
  Home() {
    globals::isFileUploading = false;
    app_process::setExitHook([this](int code) { exitCodes << code; });
    app_process::setMainWindow(window.get());
    // The locator takes ownership of the fake. The fixture keeps only a plain pointer for setting
    // its switches and reading its records, and the cast holds because exactly this type was just
    // registered.
    documents = &static_cast<FakeDocuments &>(
        core::ServiceLocator::instance().put<LabelEditorDocuments>(std::make_unique<FakeDocuments>()));
  }
  // The exit hook captures this fixture, so it has to be cleared before exitCodes is gone. The
  // window pointer and the close guard are process-wide too and would otherwise leak into the next
  // test.
  ~Home() override {
    globals::isFileUploading = false;
    app_process::setExitHook({});
    app_process::setMainWindow(nullptr);
    app_process::setCloseGuard(false);
  }
  MenuPageController menu;
  FakeDocuments *documents = nullptr;
  QList<int> exitCodes;
};

TEST_F(Home, SelectingEntryZeroAlsoMarksSettingsEntryZero) {
  auto s = menu.update_mainMenuSelect(5);
  EXPECT_EQ(menu.selectedMainMenu, 5);
  // The indicator moves 28 per entry: 5 * 28 = 140 here, and 3 * 28 = 84 for the settings menu
  // below.
  EXPECT_DOUBLE_EQ(menu.mainIndicatorOffset, 140);
  EXPECT_EQ(globals::mainMenuIndex, 5);
  auto z = menu.update_mainMenuSelect(0);
  EXPECT_EQ(menu.mainMenuSelected, (QList<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(menu.utilityMenu, (QList<bool>{true, false, false, false, false, false}));
  menu.update_utilityMenu(3);
  EXPECT_DOUBLE_EQ(menu.utilityMenuIndicatorOffset, 84);
  menu.update_utilityMenu(9);  // outside 0..5: all flags cleared, offset kept
  EXPECT_EQ(menu.utilityMenu, (QList<bool>(6, false)));
  EXPECT_DOUBLE_EQ(menu.utilityMenuIndicatorOffset, 84);
}

TEST_F(Home, AFileUploadRefusesTheSwitchWithItsTip) {
  globals::isFileUploading = true;
  auto s = menu.update_mainMenuSelect(6);
  EXPECT_EQ(menu.selectedMainMenu, 0);
  // The refusal is visible to the user as a tip on the overlay, and its code tells it apart from
  // other tips.
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->shownCode(), "0x0035");
}

TEST_F(Home, LoginEntriesNeedTheAdministrator) {
  auto none = menu.update_mainMenuSelect(4);  // no login available: stays closed
  EXPECT_EQ(menu.selectedMainMenu, 0);
  // put() hands back the registered gate, so the test can change its answer between selections.
  auto &login = static_cast<AllowingLogin &>(
      core::ServiceLocator::instance().put<AdminLoginGate>(std::make_unique<AllowingLogin>()));
  login.answer = false;
  auto refused = menu.update_mainMenuSelect(1);
  EXPECT_EQ(menu.selectedMainMenu, 0);
  login.answer = true;
  auto allowed = menu.update_mainMenuSelect(2);
  EXPECT_EQ(menu.selectedMainMenu, 2);
  auto free = menu.update_mainMenuSelect(6);
  // Entries 1 and 2 asked once each. Entry 4 was tried before this gate was registered, so it is
  // not in the count.
  EXPECT_EQ(login.asked, 2);  // entry 6 needs no login
}

TEST_F(Home, DroppedLabelDocumentsOpenInOrderInTheEditor) {
  // The suffix is compared without regard to case, the order of the drop is kept and other files
  // are left out.
  EXPECT_EQ(znteDocuments({"/a/Shelf.ZNTE", "/a/photo.png", "/a/b.znte"}),
            (QStringList{"/a/Shelf.ZNTE", "/a/b.znte"}));
  MyHomePage home(menu);
  auto opening = home._openExternalZnteFiles({"/a/Shelf.ZNTE", "/a/photo.png", "/a/b.znte"});
  EXPECT_EQ(menu.selectedMainMenu, 6);
  advance(50);
  EXPECT_TRUE(documents->opened.isEmpty());  // 60 ms after the switch
  advance(100);
  EXPECT_EQ(documents->opened, (QStringList{"/a/Shelf.ZNTE", "/a/b.znte"}));
  // With no label document in the drop nothing is opened, so the count stays at the two from
  // before.
  auto nothing = home._openExternalZnteFiles({"/a/photo.png"});
  EXPECT_EQ(documents->opened.size(), 2);
}

TEST_F(Home, ClosingWithUnsavedDocumentsAsksFirst) {
  MyHomePage home(menu);
  // Without unsaved documents the close goes straight through: exit code 0, and the close guard is
  // off afterwards.
  auto clean = home.onWindowClose();
  EXPECT_EQ(exitCodes, QList<int>{0});
  EXPECT_FALSE(app_process::closeGuard());
  exitCodes.clear();

  documents->unsaved = true;
  auto asking = home.onWindowClose();
  auto *dialog =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  // Half a second passes, so an exit that was merely delayed after the cancel would be noticed as
  // well.
  advance(500);
  EXPECT_TRUE(exitCodes.isEmpty());  // cancel keeps the window

  // A cancelled close is not remembered: the next one asks again, with a new dialog that has to be
  // looked up anew.
  auto again = home.onWindowClose();
  dialog = qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog->thirdButton(), nullptr);
  EXPECT_EQ(dialog->thirdButton()->params().label, "No");
  QTest::mouseClick(dialog->thirdButton(), Qt::LeftButton);
  EXPECT_EQ(exitCodes, QList<int>{0});
  EXPECT_EQ(documents->saves, 0);  // closed without saving
}

TEST_F(Home, AFailedUnsavedCheckAsksInsteadOfClosing) {
  QTemporaryDir logDir;
  sdk_func::setLogDirectory(logDir.path());
  MyHomePage home(menu);
  // The check for unsaved documents now throws. The page must treat this as "may be unsaved" and
  // ask, as closing could lose work.
  documents->probeThrows = true;
  auto asking = home.onWindowClose();
  EXPECT_TRUE(exitCodes.isEmpty());
  auto *dialog =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  QFile logFile(sdk_func::getLogFile());
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  // The log is read before the directory is set back, because the file lives in the temporary
  // directory that goes away with this test.
  const QString log = QString::fromUtf8(logFile.readAll());
  sdk_func::setLogDirectory({});
  EXPECT_TRUE(log.contains(QStringLiteral("unsaved-documents check failed on close"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("probe broke")));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  advance(500);
  EXPECT_TRUE(exitCodes.isEmpty());  // cancel keeps the window
}

TEST(LinuxFontTheme, AddsNotoSansOnce) {
  // The fallback goes to the end of the list, is not added a second time, and is the sole entry
  // when the list was empty.
  EXPECT_EQ(linux_font_theme::withFallback({"A"}), (QStringList{"A", "noto sans"}));
  EXPECT_EQ(linux_font_theme::withFallback({"noto sans"}), QStringList{"noto sans"});
  EXPECT_EQ(linux_font_theme::withFallback({}), QStringList{"noto sans"});
}

}  // namespace
