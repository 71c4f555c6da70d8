/*
 * Tests uploading and deleting from the files page, with the desktop transfer screens in place and
 * a fake system file dialog. Local files are written to a temporary folder and reach the page
 * either through the dialog's preset answer or through drag and drop events built by hand. The
 * results are read on both sides: in the simulator's stored files and command log, and in the
 * rows, panels and tips on screen. Waits are tied to the count of listings, since the page lists
 * its category again once an upload is done.
 */
#include "support/files_window_fixture.h"

#include "printer_files/files_transfer_ui.h"
#include "printer_files/ui/delete_select.h"
#include "printer_files/ui/files_transfer_screens.h"

#include "printer_sim/fault_settings.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace files_ui_test {

class FilesTransfersPageTest : public FilesWindowTest {
 protected:
  void SetUp() override {
    FilesWindowTest::SetUp();
    ASSERT_TRUE(local.isValid());
    // Installs the real desktop screens, so panels and dialogs appear in the window. The base
    // class has to have opened that window first.
    file_management::setTransferUi(std::make_shared<printer_files_ui::DesktopTransferUi>());
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  }
  void TearDown() override {
    // Both hooks are taken out before the base class closes the window, so nothing can be shown
    // through them during the rest of the teardown.
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    file_management::setTransferUi(nullptr);
    FilesWindowTest::TearDown();
  }

  QString localFile(const QString &relative, const QByteArray &bytes = "bytes") {
    const QString path = local.path() + QLatin1Char('/') + relative;
    // The relative name may contain folders, which are created as needed. The file is closed, and
    // so fully written, when f goes out of scope on return.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // The header's labelled buttons in their order on screen.
  ui_widgets::ExtendedFunctionBtn *labelled(const char *key) const {
    // The position in this list is the button's index on the page, so "uploadFolder" gives 2. An
    // unknown key gives -1, for which value() returns null.
    const QStringList order = {QStringLiteral("deleteAllFile"), QStringLiteral("uploadFile"),
                               QStringLiteral("uploadFolder"), QStringLiteral("batchSend")};
    return page->labelledButtons().value(int(order.indexOf(QLatin1String(key))));
  }

  void drop(const QStringList &paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths) {
      urls << QUrl::fromLocalFile(p);
    }
    mime.setUrls(urls);
    FileDropArea *area = page->dropArea();
    const QPoint at = area->rect().center();
    // A drop needs an accepted drag-enter before it, as in a real drag. Both events are sent
    // synchronously, so the mime data on the stack outlives their handling.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &dropped);
  }

  int uploads() const { return int(sim->state().commands().count(QStringLiteral("fileUpload"))); }

  std::shared_ptr<ui_widgets_test::ChosenFilesDialog> dialog =
      std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  QTemporaryDir local;
};

TEST_P(FilesTransfersPageTest, TheUploadButtonSendsTheChosenFilesIntoTheOpenCategory) {
  openPage();
  // Menu index 2 is the entry numbered 3, which is why the file is looked up in category 3 of the
  // simulator below.
  chooseCategory(2);
  dialog->files = QStringList{localFile(QStringLiteral("chosen.txt"), "chosen")};
  ui_widgets::ExtendedFunctionBtn *upload = labelled("uploadFile");
  ASSERT_NE(upload, nullptr);
  // Taken before the click; the next inquiry after it is the listing that follows the upload.
  const int before = inquiries();

  QTest::mouseClick(upload, Qt::LeftButton);
  pumpUntil([&] { return inquiries() > before; });
  settle(300);

  EXPECT_EQ(dialog->asks, 1);
  ASSERT_TRUE(sim->state().file(3, QStringLiteral("chosen.txt")));
  EXPECT_EQ(sim->state().file(3, QStringLiteral("chosen.txt"))->content, QByteArray("chosen"));
  EXPECT_GE(shownIndex(QStringLiteral("chosen.txt")), 0);
  EXPECT_FALSE(globals::isFileUploading);
}

TEST_P(FilesTransfersPageTest, ADropShowsTheBottomPanelWhileItUploads) {
  openPage();
  chooseCategory(2);
  const QString doc = localFile(QStringLiteral("label.znte"));
  const QString file = localFile(QStringLiteral("dropped.txt"), "dropped");
  // The printer takes its time over the upload (longer than the settle below), so the
  // panel is seen while it runs.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["fileUpload"] = 700; });
  sim->sync();
  // Counted before the drop, so that the difference at the end covers this drop alone.
  const int before = uploads();

  drop({doc, file});
  pumpUntil([&] { return uploads() > before; });
  // Stays below the 700 ms the printer takes over the upload, which leaves the panel open for the
  // checks that follow.
  settle(500);
  auto *panel = shown<shell::LowerDialogTipsHelper>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isShownFlag());
  grabAs(QStringLiteral("/tmp/pf2_files_drop_uploading.png"));

  const int listed = inquiries();
  // The upload is still running at this point, so the next listing is the one that ends it. The
  // longer limit makes room for the delayed answer.
  pumpUntil([&] { return inquiries() > listed; }, 5000);
  settle(300);
  EXPECT_EQ(uploads() - before, 1) << "the label document is left out";
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("dropped.txt")));
  EXPECT_TRUE(tips.isEmpty());
}

TEST_P(FilesTransfersPageTest, TheDeleteDialogTogglesCategoriesAndRefusesWithNoneTicked) {
  openPage();
  chooseCategory(0);
  // Counts how often the dialog starts its action. It has to stay 0, as the dialog is refused once
  // and then cancelled.
  int runs = 0;
  printer_files_ui::showDeleteSelect([&runs](bool, bool, bool, bool) -> QCoro::Task<bool> {
    ++runs;
    co_return true;
  });
  settle(500);
  DeleteSelect *dialogShown = shown<DeleteSelect>();
  ASSERT_NE(dialogShown, nullptr);
  ASSERT_EQ(dialogShown->selectors().size(), 4);
  EXPECT_TRUE(dialogShown->selectors()[0]->isSet()) << "choosing fonts on the page preselects them";

  // Graphics by a click, user by the keyboard: two toggles on, then user off again.
  QTest::mouseClick(dialogShown->selectors()[1], Qt::LeftButton);
  dialogShown->selectors()[2]->setFocus();
  QTest::keyClick(dialogShown->selectors()[2], Qt::Key_Space);
  settle(50);
  // The list has six flags while the dialog offers four selectors, so the last two stay false
  // throughout.
  EXPECT_EQ(files->fileTypeSelected, (QList<bool>{true, true, true, false, false, false}));
  // Return toggles a focused selector just as Space does, so the flag that was switched on a
  // moment ago goes off again.
  QTest::keyClick(dialogShown->selectors()[2], Qt::Key_Return);
  settle(500);
  EXPECT_EQ(files->fileTypeSelected, (QList<bool>{true, true, false, false, false, false}));
  grabAs(QStringLiteral("/tmp/pf2_delete_select_two_ticked.png"));

  // None ticked: the tip, and the dialog stays.
  QTest::mouseClick(dialogShown->selectors()[0], Qt::LeftButton);
  QTest::mouseClick(dialogShown->selectors()[1], Qt::LeftButton);
  // Called directly and not by a click, with the two remaining ticks just removed, so the handler
  // itself has to refuse.
  dialogShown->deletePressed();
  settle(500);
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x030 selectOneDelete")});
  EXPECT_EQ(shown<DeleteSelect>(), dialogShown);

  // Cancel closes without a run; the flags stay as they were changed.
  QTest::mouseClick(dialogShown->cancelButton(), Qt::LeftButton);
  // Cancelling closes the dialog after a wait; the extra 20 ms carry the clock safely past it.
  settle(DeleteSelect::CloseWaitMs + 20);
  EXPECT_EQ(shown<DeleteSelect>(), nullptr);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(files->fileTypeSelected, QList<bool>(6, false));
}

TEST_P(FilesTransfersPageTest, TheLabelledButtonsNeedAConnectedPrinter) {
  openPage();
  for (const char *key : {"deleteAllFile", "uploadFile", "uploadFolder", "batchSend"}) {
    ASSERT_NE(labelled(key), nullptr) << key;
    EXPECT_TRUE(labelled(key)->isUsable()) << key;
  }
  globals::isConnected = false;
  // Changing the global flag does not redraw anything by itself; the refresh makes the page read
  // it.
  files->refresh();
  settle(50);
  QTest::mouseClick(labelled("uploadFile"), Qt::LeftButton);
  settle(300);
  // The click on the disabled button must not even open the file dialog, which the fake's counter
  // shows.
  EXPECT_EQ(dialog->asks, 0);
  EXPECT_FALSE(labelled("uploadFile")->isUsable());
  // Put back so that the teardown runs with the state that opening the page had left.
  globals::isConnected = true;
}

INSTANTIATE_TEST_SUITE_P(Channels, FilesTransfersPageTest, ::testing::Values(false, true));

}  // namespace files_ui_test
