// Sharing the label from the app bar's menu: as a label document or as a picture,
// the RFID password questions, the temporary files and this desktop's share sheet.

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_share_folder.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_pages/linux_share_sheet.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/show_printer_dialog.h"
#include "platform/share/share_sheet.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "support/editor_chrome_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace {

// Records what it was handed, as it was while the sheet was up.
class RecordingShareSheet final : public platform::ShareSheet {
 public:
  // A snapshot taken inside the call. The file is gone again once sharing ends, so a test can
  // check its bytes and permissions only from this copy, not from the path in the request.
  struct Seen {
    platform::ShareRequest request;
    bool existed = false;
    QFileDevice::Permissions permissions;
    QFileDevice::Permissions folderPermissions;
    QByteArray bytes;
  };
  std::vector<Seen> seen;
  // When set, share() fails with ShareServiceMissing, but only after the request has been
  // recorded.
  bool missing = false;
  platform::ShareStatus status = platform::ShareStatus::shared;

  // The request is taken by value, so it lives in the coroutine's own frame. Because the body is a
  // coroutine, the throw below is not raised at the call itself: it is kept in the task and comes
  // out where the caller awaits it.
  QCoro::Task<platform::ShareStatus> share(platform::ShareRequest request) override {
    Seen s;
    s.request = request;
    QFile file(request.filePath);
    s.existed = file.exists();
    s.permissions = file.permissions();
    // QFile also reports the permissions of a directory, here the folder that holds the shared
    // file.
    s.folderPermissions = QFile(QFileInfo(request.filePath).absolutePath()).permissions();
    if (file.open(QIODevice::ReadOnly)) {
      s.bytes = file.readAll();
    }
    seen.push_back(s);
    if (missing) {
      throw platform::ShareServiceMissing("no share plug-in in this build");
    }
    const platform::ShareStatus answer = status;
    co_return answer;
  }
};

// Only its owner may read or write it.
bool ownerOnly(QFileDevice::Permissions permissions) {
  // Owner bits are not in this mask, so mode 0600 passes for a file and 0700 for a folder, while
  // 0640 fails on ReadGroup. Empty permissions, which is what a file that does not exist reports,
  // fail on ReadOwner.
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  return (permissions & QFileDevice::ReadOwner) && !(permissions & others);
}

class Share : public EditorChromeFixture {
 protected:
  // The members declared further down are already built when this body runs, so the folder and the
  // dialog object exist before they are handed out. From here on temporary share files land in
  // this test's own directory, and a file dialog is answered by the test.
  Share() {
    mobile_share_folder::setPathForTesting(folder.filePath(QStringLiteral("share")));
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialogs);
  }
  // Both overrides are static state that outlives the test, so they are taken back here, while the
  // members they refer to still exist.
  ~Share() override {
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    mobile_share_folder::setPathForTesting({});
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
  // Registers the recording sheet on the first call and returns the same one afterwards. The
  // locator owns the object and the fixture keeps a plain pointer. The cast holds because the
  // object put in is made right here with that type. A test that never calls this runs without a
  // registered sheet.
  RecordingShareSheet &fake() {
    if (!sheet) {
      sheet = &static_cast<RecordingShareSheet &>(core::ServiceLocator::instance().put<platform::ShareSheet>(
          std::make_unique<RecordingShareSheet>()));
    }
    return *sheet;
  }

  // Answers the first question of a share: confirm sends the label file, middle sends a picture,
  // cancel ends it. The ASSERT leaves only this helper, so a test goes on after it fails and needs
  // its own check that something was shared.
  void startShare(MobileDialogResult type) {
    bar()->_onMenuSelected(QStringLiteral("share"));
    ASSERT_NE(waitDialog(), nullptr);
    EXPECT_EQ(dialog()->content().title, i18n::tr("mobileLabelEditorShare"));
    answer(type);
  }
  // Lists the temporary files by the name prefix they are given. A folder that does not exist also
  // gives an empty list.
  QStringList leftOver() const {
    return QDir(mobile_share_folder::path()).entryList({QStringLiteral("label_share_*")}, QDir::Files);
  }
  // Replaces all shapes with one rectangle and sets the width, so it can be called again within a
  // test to start from the same content.
  void withBox(double widthMm = 60) {
    controller->document().setLabelWidth(widthMm);
    controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
    frame();
  }

  QTemporaryDir folder;
  std::shared_ptr<ui_widgets_test::ChosenFilesDialog> dialogs =
      std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  // Not owned; null until fake() is first called.
  RecordingShareSheet *sheet = nullptr;
};

TEST_F(Share, ALabelWithoutPasswordsSharesItsFileWithoutAskingInAnOwnerOnlyFileThatGoes) {
  open(60, 40);
  fake();
  // The spaces around the name are there to be trimmed: the share text is expected to be "Bins".
  controller->document().setLabelName(QStringLiteral(" Bins "));
  withBox();
  startShare(MobileDialogResult::confirm);
  EXPECT_EQ(dialog(), nullptr) << "no password question";
  ASSERT_EQ(fake().seen.size(), 1u);
  const auto &seen = fake().seen[0];
  EXPECT_TRUE(seen.existed);
  EXPECT_EQ(seen.request.mimeType, QStringLiteral("application/octet-stream"));
  EXPECT_EQ(seen.request.text, QStringLiteral("Bins"));
  EXPECT_TRUE(QFileInfo(seen.request.filePath).fileName().startsWith(QStringLiteral("label_share_")));
  EXPECT_TRUE(seen.request.filePath.endsWith(QStringLiteral(".znte")));
  EXPECT_TRUE(ownerOnly(seen.permissions)) << "no one else may read it";
  EXPECT_TRUE(ownerOnly(seen.folderPermissions));
  ASSERT_TRUE(seen.request.anchor);
  // Only the size is compared, so the anchor has to cover the whole app bar, wherever it is
  // placed.
  EXPECT_EQ(seen.request.anchor->size(), bar()->size());
  EXPECT_TRUE(leftOver().isEmpty());
  EXPECT_FALSE(controller->document().isSharing());
}

// Three shares of one label: given up at the second question, sent without the password, and sent
// with it. Each starts again from the menu, so isSharing() must be false after the cancelled one,
// or the next tap would do nothing.
TEST_F(Share, IncludingPasswordsNeedsASecondConfirmation) {
  open(60, 40);
  fake();
  withBox();
  controller->codes().setRfidKillPassword(QStringLiteral("A1B2C3D4"));
  startShare(MobileDialogResult::confirm);
  ASSERT_NE(waitDialog(), nullptr);
  EXPECT_EQ(dialog()->content().title, i18n::tr("mobileLabelEditorRfidShareTitle"));
  // Middle keeps the passwords in the file, and that is the answer that leads to the further
  // warning.
  answer(MobileDialogResult::middle);
  ASSERT_NE(waitDialog(), nullptr);
  EXPECT_EQ(dialog()->content().message, i18n::tr("mobileLabelEditorRfidShareFullWarning"));
  answer(MobileDialogResult::cancel);
  EXPECT_TRUE(fake().seen.empty()) << "cancelling the second question shares nothing";
  EXPECT_FALSE(controller->document().isSharing());

  // Removed: the copy keeps no password, the editor keeps it.
  startShare(MobileDialogResult::confirm);
  // Confirm takes the passwords out, and the file goes at once, without another question.
  answer(MobileDialogResult::confirm);
  ASSERT_EQ(fake().seen.size(), 1u);
  // A copy of the bytes, not a reference into the vector: the next share appends to it and may
  // move its elements.
  const QByteArray redacted = fake().seen[0].bytes;
  // Redaction works on what is shared only; the password in the open label has to survive it.
  EXPECT_EQ(controller->codes().rfidSettings().killPassword, QStringLiteral("A1B2C3D4"));

  startShare(MobileDialogResult::confirm);
  answer(MobileDialogResult::middle);
  answer(MobileDialogResult::confirm);
  ASSERT_EQ(fake().seen.size(), 2u);
  EXPECT_NE(fake().seen[1].bytes, redacted) << "the full file carries the passwords";
  EXPECT_TRUE(leftOver().isEmpty());
}

TEST_F(Share, ThePictureIsEightPixelsPerMillimetreWithinItsBounds) {
  // 50 mm times 8 is 400, raised to the lower bound of 600. 100 mm gives 800, which is within the
  // bounds. 1000 mm would give 8000 and is cut to 4096.
  const std::pair<double, int> widths[] = {{50, 600}, {100, 800}, {1000, 4096}};
  open(60, 30);
  fake();
  for (const auto &[mm, px] : widths) {
    SCOPED_TRACE(mm);
    withBox(mm);
    startShare(MobileDialogResult::middle);
    ASSERT_FALSE(fake().seen.empty());
    // The newest entry belongs to this round, since the list is not cleared between widths.
    const auto &seen = fake().seen.back();
    EXPECT_EQ(seen.request.mimeType, QStringLiteral("image/png"));
    EXPECT_TRUE(QFileInfo(seen.request.filePath).fileName().startsWith(QStringLiteral("label_share_")));
    EXPECT_TRUE(ownerOnly(seen.permissions));
    EXPECT_EQ(controller->document().sharePictureWidthPx(), px);
    // The capture asks for that width; at most 8 picture pixels per canvas pixel.
    const int width = QImage::fromData(seen.bytes, "PNG").width();
    // Below the cap the picture has exactly the width asked for. At the cap the limit per canvas
    // pixel can make it narrower, so it must only stay within 4096 and be wider than the 800 of
    // the 100 mm label.
    if (px < 4096) {
      EXPECT_EQ(width, px);
    } else {
      EXPECT_LE(width, px);
      EXPECT_GT(width, 800);
    }
  }
  EXPECT_TRUE(leftOver().isEmpty());
}

TEST_F(Share, LegacyTextOrRfidOnlyMakeNoPictureButAFile) {
  open(60, 40);
  fake();
  // Each entry gives the label one kind of content that is not a shape. No shapes are added in
  // this test.
  const std::function<void()> contents[] = {
      [&] { controller->document().setTextContent(QStringLiteral("Lot 7")); },
      [&] { controller->codes().ensureRfidActive(); },
  };
  for (const auto &set : contents) {
    // Both kinds are cleared before one is set, so the second round does not still carry the text
    // of the first.
    controller->document().setTextContent({});
    controller->codes().clearRfid();
    set();
    fake().seen.clear();
    startShare(MobileDialogResult::middle);
    EXPECT_EQ(toast(), i18n::tr("mobileLabelEditorNoContent"));
    EXPECT_TRUE(fake().seen.empty());
    // The two steps bracket the duration: still shown after 2.5 s, gone after 4 s.
    advance(2500);
    EXPECT_TRUE(ToastManager::instance().isShown());
    advance(1500);
    EXPECT_FALSE(ToastManager::instance().isShown()) << "3 s";
    // The same content that made no picture is accepted as a label file, and the refused attempt
    // has not left the label marked as sharing.
    startShare(MobileDialogResult::confirm);
    EXPECT_EQ(fake().seen.size(), 1u) << "the file can be shared";
  }
}

TEST_F(Share, ASecondTapWhileTheTypeDialogIsOpenDoesNothing) {
  open(60, 40);
  fake();
  withBox();
  bar()->_onMenuSelected(QStringLiteral("share"));
  ASSERT_NE(waitDialog(), nullptr);
  // The address is kept to tell the first dialog from a second one that might replace it.
  QWidget *first = dialog();
  // The mark is set as soon as the menu entry is chosen, before a type is picked, and that is what
  // makes the second tap do nothing. Cancelling must clear it again.
  EXPECT_TRUE(controller->document().isSharing());
  bar()->_onMenuSelected(QStringLiteral("share"));
  advance(400);
  EXPECT_EQ(dialog(), first);
  answer(MobileDialogResult::cancel);
  EXPECT_FALSE(controller->document().isSharing());
  EXPECT_TRUE(fake().seen.empty());
}

TEST_F(Share, ThePictureEndsMultiSelectAndTheSelection) {
  open(60, 40);
  fake();
  controller->document().setShapes(
      {shape(MobileShapeType::rect, 10, 10, 8, 6), shape(MobileShapeType::rect, 30, 10, 8, 6)});
  controller->editing().toggleMultiSelectMode();
  controller->editing().setMultiSelectedIndices({0, 1});
  frame();
  // Choosing the picture ends the selection as part of sharing; the test does not clear it itself.
  startShare(MobileDialogResult::middle);
  EXPECT_FALSE(controller->editing().isMultiSelectMode());
  EXPECT_TRUE(controller->editing().multiSelectedIndices().empty());
  EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);
  EXPECT_EQ(fake().seen.size(), 1u);
}

TEST_F(Share, AMissingShareServiceSaysSoForFourSecondsAndLeavesNoFile) {
  open(60, 40);
  // The service fails after the temporary file has been written, so this covers the path where the
  // error must still remove the file and end the sharing state.
  fake().missing = true;
  withBox();
  startShare(MobileDialogResult::confirm);
  EXPECT_EQ(toast(), QStringLiteral("Share component is not ready. Rebuild and reinstall the app."));
  // Still shown after 3.5 s and gone after 5 s, which brackets the four seconds.
  advance(3500);
  EXPECT_TRUE(ToastManager::instance().isShown());
  advance(1500);
  EXPECT_FALSE(ToastManager::instance().isShown());
  EXPECT_TRUE(leftOver().isEmpty());
  EXPECT_FALSE(controller->document().isSharing());
}

TEST_F(Share, ThisDesktopsSheetSavesACopyWhereTheUserPicks) {
  open(60, 40);
  withBox();
  controller->document().setLabelName(QStringLiteral("Bins"));
  // fake() is not called here on purpose: with a sheet registered, the desktop's own would not be
  // the one under test.
  ASSERT_FALSE(core::ServiceLocator::instance().isRegistered<platform::ShareSheet>());
  const QString target = folder.filePath(QStringLiteral("copy.znte"));
  // Cancel comes first, because the target must not exist yet for its check to mean anything.
  // After the second round the copy is there.
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save);
    // The path the file dialog answers with. It is set in both rounds, so in the first one only
    // the cancel button keeps the copy from being written.
    dialogs->saveAs = target;
    startShare(MobileDialogResult::confirm);
    MobileBottomSheet *sheet = MobileBottomSheet::shown();
    ASSERT_NE(sheet, nullptr);
    if (save) {
      saveScreen(QStringLiteral("linux_share_sheet"));
    }
    auto *button = sheet->findChild<QToolButton *>(
        QString::fromLatin1(save ? LinuxShareSheet::kSaveButton : LinuxShareSheet::kCancelButton));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(QFileInfo::exists(target), save);
    EXPECT_TRUE(leftOver().isEmpty());
  }
  // The copy is read after the temporary file has gone, so it has to be a file of its own holding
  // the label document.
  QFile copy(target);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_TRUE(copy.readAll().contains("\"widgetobjects\""));
}

TEST_F(Share, ScreensOfTheShareAndPasswordDialogs) {
  // Without a folder for the pictures there is nothing to produce, so the test is reported as
  // skipped, not passed.
  if (qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
    GTEST_SKIP() << "screens only";
  }
  open(60, 40);
  fake();
  withBox();
  // A password has to be set, or the two RFID dialogs would not appear.
  controller->codes().setRfidAccessNewPassword(QStringLiteral("0000FFFF"));
  bar()->_onMenuSelected(QStringLiteral("share"));
  ASSERT_NE(waitDialog(), nullptr);
  advance(400);
  saveScreen(QStringLiteral("share_type_dialog"));
  answer(MobileDialogResult::confirm);
  ASSERT_NE(waitDialog(), nullptr);
  advance(400);
  saveScreen(QStringLiteral("share_rfid_password_dialog"));
  answer(MobileDialogResult::middle);
  ASSERT_NE(waitDialog(), nullptr);
  advance(400);
  saveScreen(QStringLiteral("share_rfid_password_confirm_dialog"));
  answer(MobileDialogResult::cancel);
}

}  // namespace

// A received label whose picture names a local file: the shared file carries none of it,
// and the user is told the picture was left out.
TEST_F(Share, AReceivedLabelNamingALocalFileSharesNoByteOfIt) {
  // The phone's notices as the start-up registers them.
  core::ServiceLocator::instance().put<PhoneNotices>(std::make_unique<PhoneNoticesView>());
  open(60, 40);
  fake();
  const QByteArray notes = "the user's own notes, not a picture\n";
  const QString notesPath = folder.filePath(QStringLiteral("home/notes.txt"));
  // Opening a file for writing does not create missing folders, so "home" is made first.
  QDir().mkpath(QFileInfo(notesPath).absolutePath());
  QFile file(notesPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(notes);
  // Closing writes out the buffered bytes, so the file has its full content on disk before the
  // label refers to it.
  file.close();
  auto picture = shape(MobileShapeType::image, 20, 15, 20, 10);
  // The path is set directly on the shape, as it would arrive in a label from elsewhere, without
  // the picture being chosen on this device.
  picture->imagePath = notesPath;
  controller->document().setShapes({picture});
  frame();
  startShare(MobileDialogResult::confirm);
  ASSERT_EQ(fake().seen.size(), 1u);
  const QByteArray shared = fake().seen[0].bytes;
  // Without this check an empty file would pass the two that follow.
  EXPECT_FALSE(shared.isEmpty());
  EXPECT_FALSE(shared.contains("the user's own notes"));
  // A picture could also be embedded as Base64. 24 characters stand for exactly the first 18
  // bytes, "the user's own not", so the piece does not depend on the bytes after it or on padding.
  EXPECT_FALSE(shared.contains(notes.toBase64().left(24)));
  // The notice gives the file name alone, without its folder.
  EXPECT_EQ(toast(), i18n::tr("mobileLabelEditorPictureLeftOut")
                         .replace(QStringLiteral("@name"), QStringLiteral("notes.txt")));
  // The locator is shared by the whole process, so the notices registered above are taken out
  // again for the tests that follow.
  core::ServiceLocator::instance().remove<PhoneNotices>({}, /*force=*/true);
}
