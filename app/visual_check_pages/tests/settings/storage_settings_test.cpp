// The image and log storage dialog beside the simulated camera printer: which rows it
// shows for the bar's fields, its switches stored at once, the folder pickers, Confirm
// & Enable and the menu's failed-images-only switch; the three screens.
#include "core/memory_preferences.h"
#include "i18n/app_localization.h"
#include "page/page_beside_camera_fixture.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/switch_widget.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "visual_check_pages/storage_settings_dialog.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using visual_check::StorageSettingsDialog;
using visual_check::TopbarState;

// Works the storage dialog through the top bar's state: fields such as the path and the enabled
// flag are set directly, the dialog is opened by the menu's dispatch, and its switches and buttons
// are then used. Results are read in three places: the state's fields, the controller, and the
// stored preferences. Rows that are not shown have null accessors, so the tests tell the layout
// from these pointers. The task returned by open() ends when its dialog closes, so every test
// closes the dialog before waiting for it.
class StorageSettingsTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    openPage({1920, 1080});
    pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
    // Cleared after the page has opened, so each test starts without a folder and sets one only if
    // it needs it.
    state()._imageStoragePath.clear();
  }
  TopbarState &state() { return page->topbar()->state(); }
  StorageSettingsDialog *dialog() { return qobject_cast<StorageSettingsDialog *>(state().openDialog.data()); }
  // Goes through the menu's dispatch rather than calling the dialog directly; a single pass of the
  // event loop is enough for it to appear.
  RunningTask<void> open() {
    RunningTask<void> opening(state()._onSettingsMenuSelected(QStringLiteral("image_storage")));
    QApplication::processEvents();
    return opening;
  }
  void saveScreen(const QString &name) {
    // Moves the clock on so that switches and rows are at rest in the picture.
    stepClockSettled(300);
    QApplication::processEvents();
    if (!GetParam()) {
      EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
    }
  }
  // No tip gives an empty string, so "no tip shown" can be compared like any other text.
  QString shownTip() const {
    auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
    return tip ? tip->showMessage() : QString();
  }
  // Exists for one test only; the directory is removed together with the fixture.
  QTemporaryDir folder;
};

// The switch is stored at once, also when the dialog is then cancelled; "on" is stored
// only for a folder that exists (without one, the page would open into a warning per
// label after a restart).
TEST_P(StorageSettingsTest, OffShowsTheTitleOnlyAndTheSwitchIsStoredAtOnceEvenOnCancel) {
  state()._imageStorageEnabled = false;
  RunningTask<void> opening = open();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->confirmButton(), nullptr);
  EXPECT_EQ(dialog()->ocrSwitch(), nullptr);
  saveScreen(QStringLiteral("visual_check_storage_off"));
  // The rows are rebuilt by the tap, so the accessors that were null above are asked again
  // afterwards.
  dialog()->storageSwitch()->onTap();
  stepClockSettled(300);
  // On: every row; Confirm is inert without a folder, and "on" is not stored yet.
  ASSERT_NE(dialog()->confirmButton(), nullptr);
  EXPECT_FALSE(dialog()->confirmButton()->isEnabled());
  EXPECT_NE(dialog()->failedOnlySwitch(), nullptr);
  EXPECT_EQ(dialog()->changeLogPathButton(), nullptr);
  // The fallback is true here, so the check passes only if false was really stored; a missing key
  // would fail it.
  EXPECT_FALSE(prefs.getBool(TopbarState::ImageStorageEnabledKey, true));
  dialog()->cancelButton()->click();
  pumpUntil([&] { return opening.done(); }, 5000);
  opening.take();
  // The running page keeps the switch on although the stored value is off: the two differ on
  // purpose until a folder exists.
  EXPECT_TRUE(state()._imageStorageEnabled);

  // With a folder that exists the switch is stored at once, Cancel or not.
  state()._imageStorageEnabled = false;
  state()._imageStoragePath = folder.path();
  RunningTask<void> again = open();
  ASSERT_NE(dialog(), nullptr);
  dialog()->storageSwitch()->onTap();
  // Here the fallback is false, so only a stored "on" ends the wait, and it must come before
  // Cancel is clicked.
  pumpUntil([&] { return prefs.getBool(TopbarState::ImageStorageEnabledKey, false); }, 2000);
  EXPECT_TRUE(prefs.getBool(TopbarState::ImageStorageEnabledKey, false));
  dialog()->cancelButton()->click();
  pumpUntil([&] { return again.done(); }, 5000);
  again.take();
  EXPECT_TRUE(state()._imageStorageEnabled);
}

TEST_P(StorageSettingsTest, FailedImagesOnlyFetchReplacesTheRowByTheHint) {
  state()._imageStorageEnabled = true;
  // Both flags are on: the fetch flag hides the row of the save flag, but must not change the save
  // flag's value.
  state()._onlySaveErrorImages = true;
  state()._onlyFetchErrorImages = true;
  RunningTask<void> opening = open();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_NE(dialog()->hintRow(), nullptr);
  EXPECT_EQ(dialog()->failedOnlySwitch(), nullptr);
  EXPECT_TRUE(state()._onlySaveErrorImages);
  saveScreen(QStringLiteral("visual_check_storage_failed_only_hint"));
  dialog()->cancelButton()->click();
  pumpUntil([&] { return opening.done(); }, 5000);
}

TEST_P(StorageSettingsTest, TheLogSwitchShowsItsPathRowAndReachesTheController) {
  state()._imageStorageEnabled = true;
  state()._imageStoragePath = folder.path();
  RunningTask<void> opening = open();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->confirmButton()->isEnabled());
  dialog()->logSwitch()->onTap();
  // Read straight after the tap, without pumping: the controller must know the new value at once.
  EXPECT_TRUE(controller->logStorageEnabled);
  // This button belongs to the log path row, which exists only while log storage is on.
  ASSERT_NE(dialog()->changeLogPathButton(), nullptr);
  saveScreen(QStringLiteral("visual_check_storage_log_path"));
  dialog()->cancelButton()->click();
  pumpUntil([&] { return opening.done(); }, 5000);
}

TEST_P(StorageSettingsTest, ThePickerKeepsOnlyExistingFoldersAndReopensTheDialog) {
  state()._imageStorageEnabled = true;
  struct Case {
    std::optional<QString> picked;
    QString expectedPath;
    QString tipKey;
  };
  // A path inside the temporary folder that is never created, so it is certain not to exist.
  const QString gone = folder.filePath(QStringLiteral("gone"));
  // The order matters: cancelling and the missing folder both have to leave the path empty, and
  // the valid folder comes last because the stored path is checked after the loop.
  const Case cases[] = {
      {std::nullopt, QString(), QString()},
      {gone, QString(), QStringLiteral("visualCheckPathInvalid")},
      {folder.path(), folder.path(), QString()},
  };
  for (const Case &c : cases) {
    // Removes the tip of the previous case, which would otherwise be read as this one's.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    // Stands in for the system's folder dialog. The coroutine reads p from the lambda object,
    // which therefore has to live until the task has run.
    state().directoryPicker = [p = c.picked]() -> QCoro::Task<std::optional<QString>> { co_return p; };
    RunningTask<void> opening = open();
    ASSERT_NE(dialog(), nullptr);
    RunningTask<void> changing(state()._changePathFromDialog(false));
    // Changing the path closes the first dialog, which ends its task, and then opens a new one.
    // Waiting for both makes sure that dialog() below is the second, whose Cancel ends the
    // changing task.
    pumpUntil([&] { return opening.done() && dialog() != nullptr; }, 5000);
    EXPECT_EQ(state()._imageStoragePath, c.expectedPath);
    EXPECT_EQ(shownTip(), c.tipKey.isEmpty() ? QString() : i18n::tr(c.tipKey));
    dialog()->cancelButton()->click();
    pumpUntil([&] { return changing.done(); }, 5000);
  }
  EXPECT_EQ(prefs.getString(TopbarState::ImageStoragePathKey), folder.path());
}

TEST_P(StorageSettingsTest, ConfirmChecksTheFolderAgain) {
  state()._imageStorageEnabled = true;
  // Not empty, so Confirm is enabled, but no such folder exists: the check has to happen on the
  // click.
  state()._imageStoragePath = folder.filePath(QStringLiteral("vanished"));
  RunningTask<void> opening = open();
  ASSERT_NE(dialog(), nullptr);
  dialog()->confirmButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(shownTip(), i18n::tr(QStringLiteral("visualCheckCurrentStoragePathInvalid")));
  // A refused Confirm leaves the dialog open, so the same one can be used again below.
  EXPECT_NE(dialog(), nullptr);
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  // Changed under the open dialog: the second click must read the path from the state again and
  // not use the one it was opened with.
  state()._imageStoragePath = folder.path();
  dialog()->confirmButton()->click();
  pumpUntil([&] { return opening.done(); }, 5000);
  EXPECT_TRUE(prefs.getBool(TopbarState::ImageStorageEnabledKey, false));
}

// A fresh home has no downloads folder: the folder the dialog proposes is made on
// Confirm & Enable instead of being called invalid.
TEST_P(StorageSettingsTest, TheProposedFolderIsMadeOnConfirmWhenItIsMissing) {
  const QString proposed = TopbarState::proposedImageStorageFolder();
  // Only inside the tests' own temporary home.
  ASSERT_TRUE(proposed.startsWith(QDir::tempPath() + QStringLiteral("/zantor-test-home-")))
      << proposed.toStdString();
  // Deletes everything below the path; the assertion before it ends the test first if the path
  // lies anywhere else.
  QDir(proposed).removeRecursively();
  ASSERT_FALSE(QFileInfo::exists(proposed));
  state()._imageStorageEnabled = true;
  RunningTask<void> initializing(state()._initializeDefaultPath());
  // Checked without pumping, so the path has to be set before the task first waits. It was empty
  // until then, as the fixture cleared it.
  ASSERT_EQ(state()._imageStoragePath, proposed);
  RunningTask<void> opening = open();
  ASSERT_NE(dialog(), nullptr);
  // A missing folder is refused in the test before this one; the proposed folder is the exception
  // and is created, so no tip may appear.
  dialog()->confirmButton()->click();
  pumpUntil([&] { return opening.done(); }, 5000);
  EXPECT_TRUE(QFileInfo(proposed).isDir());
  EXPECT_EQ(shownTip(), QString());
  EXPECT_TRUE(prefs.getBool(TopbarState::ImageStorageEnabledKey, false));
  EXPECT_EQ(prefs.getString(TopbarState::ImageStoragePathKey), proposed);
}

TEST_P(StorageSettingsTest, TheMenuSwitchesFailedImagesOnlyAndHandsItOn) {
  RunningTask<void> toggling(state()._onSettingsMenuSelected(QStringLiteral("only_fetch_error")));
  pumpUntil([&] { return toggling.done(); }, 5000);
  EXPECT_TRUE(state()._onlyFetchErrorImages);
  // The page fetches by the controller's copy of the flag, so the bar's field alone would not be
  // enough.
  EXPECT_TRUE(controller->onlyFetchErrorImages);
  EXPECT_TRUE(prefs.getBool(TopbarState::OnlyFetchErrorImagesKey, false));
}

// The dialog with every row stays whole inside the smaller windows the page allows.
TEST_P(StorageSettingsTest, EveryRowFitsTheCompactAndNarrowWindows) {
  state()._imageStorageEnabled = true;
  state()._imageStoragePath = folder.path();
  const struct {
    QSize size;
    const char *screen;
  } cases[] = {{{1000, 700}, "visual_check_storage_compact"}, {{850, 700}, "visual_check_storage_narrow"}};
  for (const auto &c : cases) {
    // The same window is resized, not rebuilt, and the page is placed by hand beside the space
    // kept for the sidebar, whose width depends on the window's.
    window->resize(c.size);
    const int sidebar = visual_check::visualcheckPage::sidebarWidthFor(c.size.width());
    page->setGeometry(sidebar, 0, c.size.width() - sidebar, c.size.height());
    RunningTask<void> opening = open();
    ASSERT_NE(dialog(), nullptr) << c.screen;
    // The flag lives in the controller and survives the first round. A second tap would switch the
    // log off and take away the row this test needs.
    if (!controller->logStorageEnabled)
      dialog()->logSwitch()->onTap();  // its path row joins
    stepClockSettled(300);
    QApplication::processEvents();
    // Dialog and buttons are mapped to window coordinates, so their boxes can be compared whatever
    // their parents are.
    const QRect box(dialog()->mapTo(window.get(), QPoint(0, 0)), dialog()->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(box)) << c.screen;
    ASSERT_NE(dialog()->changeLogPathButton(), nullptr) << c.screen;
    const QRect button(dialog()->changeLogPathButton()->mapTo(window.get(), QPoint(0, 0)),
                       dialog()->changeLogPathButton()->size());
    EXPECT_TRUE(box.contains(button)) << c.screen;
    EXPECT_TRUE(box.contains(QRect(dialog()->confirmButton()->mapTo(window.get(), QPoint(0, 0)),
                                   dialog()->confirmButton()->size())))
        << c.screen;
    saveScreen(QString::fromLatin1(c.screen));
    dialog()->cancelButton()->click();
    pumpUntil([&] { return opening.done(); }, 5000);
  }
}

// Runs on the plain channel only, so the parameter check in saveScreen lets every picture through.
INSTANTIATE_TEST_SUITE_P(Channel, StorageSettingsTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
