// Pictures of answers in the chat and their full-size preview, against the fake
// cloud's files: loading, decode sizes, errors with retry, the preview's gestures.
#include "assistant/omi_picture_loader.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_display_picture.h"
#include "assistant_pages/omi_image_preview_overlay.h"
#include "assistant_pages/omi_media_error_placeholder.h"
#include "assistant_pages/omi_media_save_sheet.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "support/media_fixture.h"
#include "testing/huge_png.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

using Fault = cloud_sim::OmiFileFault;

class PictureItem : public MediaFixture {
 protected:
  // The column is the parent and so owns the widget; tests use the returned pointer but never
  // delete it.
  OmiDisplayPicture *picture(const QString &name) {
    auto *shown = new OmiDisplayPicture(fileUrl(name), column());
    shown->show();
    return shown;
  }
  // True as soon as loading is over, whether the picture is shown or has failed, so a caller still
  // has to check which. It doesn't suit a retry, where the state may still be the old failure.
  bool settled(OmiDisplayPicture *shown) {
    return runUntil([&] { return shown->state() != OmiDisplayPicture::State::loading; });
  }
};

// The 1600 x 800 file is halved to 800 x 400, while small.png shows at its own 400 x 100: decoding
// shrinks to the limit but doesn't enlarge.
TEST_F(PictureItem, DecodesWithinTheLimitsKeepingItsProportions) {
  const struct {
    const char *name;
    QSize decoded;
  } cases[] = {{"wide.png", {800, 400}}, {"small.png", {400, 100}}, {"tall.png", {300, 600}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OmiDisplayPicture *shown = picture(QString::fromLatin1(c.name));
    ASSERT_TRUE(settled(shown));
    ASSERT_EQ(shown->state(), OmiDisplayPicture::State::shown);
    EXPECT_EQ(shown->picture().size(), c.decoded);
    // 275 units wide at the decoded proportions, 18 below.
    EXPECT_EQ(shown->width(), 275);
    // Multiplying first keeps the integer division from losing the proportions: wide.png gives 275
    // * 400 / 800 = 137 and a height of 155, small.png 68 and 86, tall.png 550 and 568.
    EXPECT_EQ(shown->height(), 275 * c.decoded.height() / c.decoded.width() + 18);
  }
  // Each shape meets a different side of the limit: the wide one is bound by the width of 800, the
  // square one by the height of 600.
  EXPECT_EQ(omi_picture_loader::decodeSize({1600, 800}, omi_picture_loader::kChatDecodeLimit),
            QSize(800, 400));
  EXPECT_EQ(omi_picture_loader::decodeSize({3000, 3000}, omi_picture_loader::kChatDecodeLimit),
            QSize(600, 600));
}

TEST_F(PictureItem, ShowsTheLoadingBoxWhileThePictureArrives) {
  // With no answer at all the item can't leave its loading state, so the checks below don't race
  // the download.
  sim.setOmiFileFault(QStringLiteral("photo.png"), Fault{Fault::Kind::NeverAnswer});
  OmiDisplayPicture *shown = picture(QStringLiteral("photo.png"));
  advance(1500);  // the loading line has faded in and revealed its text
  EXPECT_EQ(shown->state(), OmiDisplayPicture::State::loading);
  // The loading box has a fixed size of its own, 20 wider than a shown picture, with the same 18
  // below it.
  EXPECT_EQ(shown->size(), QSize(295, 170 + 18));
  EXPECT_TRUE(showsText(shown, i18n::tr(QStringLiteral("imageLoading"))));
  grab(shown, QStringLiteral("picture_loading"));
}

TEST_F(PictureItem, ANotFoundPictureOffersARetryThatFetchesItAgain) {
  sim.setOmiFileFault(QStringLiteral("photo.png"), Fault{Fault::Kind::NotFound});
  OmiDisplayPicture *shown = picture(QStringLiteral("photo.png"));
  ASSERT_TRUE(settled(shown));
  ASSERT_EQ(shown->state(), OmiDisplayPicture::State::failed);
  ASSERT_NE(shown->errorBox(), nullptr);
  EXPECT_EQ(shown->errorBox()->type(), OmiMediaErrorType::notFound);
  EXPECT_EQ(shown->errorBox()->text(), i18n::tr(QStringLiteral("imageErrorNotFound")));
  ASSERT_NE(shown->errorBox()->retryRow(), nullptr);
  EXPECT_TRUE(showsText(shown, i18n::tr(QStringLiteral("tapToRetry"))));
  EXPECT_EQ(shown->errorBox()->accentColor(), QColor(0x58, 0xA6, 0xFF));
  // Exactly one line per failure, naming the widget, the address, the cause and the type it was
  // mapped to; a second report of the same failure would break the count.
  EXPECT_EQ(
      log.count(QStringLiteral("ERROR"),
                QStringLiteral("[OmiMediaError] OmiDisplayPicture ") + fileUrl("photo.png") +
                    QStringLiteral(": HTTP request failed, statusCode: 404 -> OmiMediaErrorType.notFound")),
      1);
  grab(shown, QStringLiteral("picture_error_retry"));

  // The fault is lifted before the click, because the retry may send its request at once.
  sim.setOmiFileFault(QStringLiteral("photo.png"), std::nullopt);
  QTest::mouseClick(shown->errorBox()->retryRow(), Qt::LeftButton, {}, QPoint(2, 2));
  // Waits for the shown state itself: settled() could return at once on the failure that is still
  // standing.
  ASSERT_TRUE(runUntil([&] { return shown->state() == OmiDisplayPicture::State::shown; }));
  // The number at the end of the key is 1 after the first retry.
  EXPECT_EQ(shown->viewKey(), QStringLiteral("omi_img_1"));
  // The failed fetch and the retry: the 404 isn't kept and used again.
  EXPECT_EQ(fileRequests(QStringLiteral("photo.png")), 2);
  grab(shown, QStringLiteral("picture_shown"));
}

TEST_F(PictureItem, WhatIsNoPictureEndsInTheRightErrorBox) {
  const struct {
    const char *name;
    QString url;
    OmiMediaErrorType type;
    // Requests the cloud should see for this case. One means that finding the error's type sent no
    // second request, zero that the address was refused before any network use.
    int requests;
  } cases[] = {
      {"not a picture", fileUrl("notes.txt"), OmiMediaErrorType::corrupt, 1},
      {"server busy", fileUrl("busy.png"), OmiMediaErrorType::server, 1},
      {"not a web address", QStringLiteral("file:///etc/passwd"), OmiMediaErrorType::unknown, 0},
  };
  sim.setOmiFileFault(QStringLiteral("busy.png"), Fault{Fault::Kind::Unavailable});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cloud's list grows over all cases, so each is measured against its length at the start.
    const int before = int(sim.requests().size());
    // Built directly, since picture() turns a file name into a cloud address and the last case
    // needs its address as it stands.
    auto *shown = new OmiDisplayPicture(c.url, column());
    ASSERT_TRUE(settled(shown));
    ASSERT_NE(shown->errorBox(), nullptr);
    EXPECT_EQ(shown->errorBox()->type(), c.type);
    EXPECT_EQ(int(sim.requests().size()) - before, c.requests);
  }
}

TEST_F(PictureItem, FadesAndSlidesInUnlessTheChatIsReplayed) {
  // Set before the widget is made: the replayed one below has its final values straight after
  // construction, with no time advanced.
  controller->animateChat = true;
  OmiDisplayPicture *animated = picture(QStringLiteral("small.png"));
  EXPECT_LT(animated->opacity(), 0.1);
  advance(1800);
  // The slide ends before the fade: at 1800 ms the item is in place but still partly transparent,
  // and by 2700 ms it is opaque.
  EXPECT_DOUBLE_EQ(animated->slide(), 1);
  EXPECT_LT(animated->opacity(), 1);
  advance(900);
  EXPECT_DOUBLE_EQ(animated->opacity(), 1);

  controller->animateChat = false;
  OmiDisplayPicture *replayed = picture(QStringLiteral("small.png"));
  EXPECT_DOUBLE_EQ(replayed->opacity(), 1);
  EXPECT_DOUBLE_EQ(replayed->slide(), 1);
}

TEST_F(PictureItem, AChatItemOfKindImageIsAPicture) {
  QWidget *entry = omi_chat_text_area::omiChatEntryWidget(
      ChatItem(QStringLiteral("image"), fileUrl("small.png")), column());
  EXPECT_NE(qobject_cast<OmiDisplayPicture *>(entry), nullptr);
}

TEST_F(PictureItem, ATapOpensThePreviewWhichLoadsTheFullPicture) {
  OmiDisplayPicture *shown = picture(QStringLiteral("wide.png"));
  ASSERT_TRUE(settled(shown));
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(20, 20));
  // The overlay comes back as a plain widget; the cast gives null if something else was opened,
  // which the next check catches.
  auto *preview = qobject_cast<_DesktopImagePreviewOverlay *>(controller->overlayControllers->entry1());
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(runUntil([&] { return !preview->picture().isNull(); }));
  EXPECT_EQ(preview->picture().size(), QSize(1600, 800));
  // One fetch for the chat and one for the preview, which can't reuse the chat's copy because that
  // was decoded at only 800 x 400.
  EXPECT_EQ(fileRequests(QStringLiteral("wide.png")), 2);
  EXPECT_EQ(preview->boxRect().size(), QSize(560, 610));  // the window allows no wider box
}

TEST_F(PictureItem, ALongPressOffersTheSaveSheet) {
  OmiDisplayPicture *shown = picture(QStringLiteral("photo.png"));
  ASSERT_TRUE(settled(shown));
  QTest::mousePress(shown, Qt::LeftButton, {}, QPoint(20, 20));
  // The clock moves between press and release, so the hold counts as long; the release that
  // follows must not act as a tap as well.
  advance(OmiDisplayPicture::LongPressMs);
  QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(20, 20));
  auto *sheet = host->findChild<OmiMediaSaveSheet *>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(controller->overlayControllers->entry1(), nullptr);  // no preview as well
  EXPECT_EQ(sheet->saveRow()->text(), i18n::tr(QStringLiteral("saveImage")));
  EXPECT_EQ(sheet->cancelRow()->text(), i18n::tr(QStringLiteral("cancel")));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("picture_save_sheet"));

  // The answer of the file dialog has to be ready before the click that opens it.
  dialog->saveAs = saveFolder.filePath(QStringLiteral("saved.png"));
  QTest::mouseClick(sheet->saveRow(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return QFile::exists(*dialog->saveAs); }));
  EXPECT_EQ(dialog->suggestedNames, QStringList{QStringLiteral("photo.png")});
  EXPECT_EQ(readFile(*dialog->saveAs), servedBytes(QStringLiteral("photo.png")));
  // The file can be on disk before the success notice is up, so the notice gets a wait of its own.
  ASSERT_TRUE(runUntil([&] { return noticeTexts().contains(i18n::tr(QStringLiteral("downloadSuccess"))); }));
}

class ImagePreview : public MediaFixture {
 protected:
  // Opens the preview and returns it as a borrowed pointer: the overlay controllers own it, so it
  // must not be used once closed() has returned true.
  _DesktopImagePreviewOverlay *open(const QString &name) {
    // Resized before the overlay is made, as the box depends on the window: here it gets 1000 x
    // 720, in the narrower chat window 560 x 610.
    host->resize(1280, 800);
    controller->overlayControllers->showOverlay1(
        std::make_unique<_DesktopImagePreviewOverlay>(fileUrl(name)));
    auto *preview = qobject_cast<_DesktopImagePreviewOverlay *>(controller->overlayControllers->entry1());
    drain();
    return preview;
  }
  // Lets the close delay pass before it looks, so a close that has only been started counts too.
  // Each call moves the clock, also when the answer is false.
  bool closed() {
    advance(_DesktopImagePreviewOverlay::CloseDelayMs);
    return controller->overlayControllers->entry1() == nullptr;
  }
};

TEST_F(ImagePreview, APressBesideTheBoxClosesItAndOneInsideDoesNot) {
  _DesktopImagePreviewOverlay *preview = open(QStringLiteral("photo.png"));
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(runUntil([&] { return !preview->picture().isNull(); }));
  EXPECT_EQ(preview->boxRect().size(), QSize(1000, 720));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("preview_picture"));
  // The press inside comes first, since the one outside destroys the preview.
  QTest::mouseClick(preview, Qt::LeftButton, {}, preview->boxRect().center());
  EXPECT_FALSE(closed());
  QTest::mouseClick(preview, Qt::LeftButton, {}, preview->boxRect().topLeft() - QPoint(20, 20));
  EXPECT_TRUE(closed());
}

TEST_F(ImagePreview, EscapeClosesItWhileZoomed) {
  _DesktopImagePreviewOverlay *preview = open(QStringLiteral("photo.png"));
  ASSERT_TRUE(runUntil([&] { return !preview->picture().isNull(); }));
  // A zoom of 10 is beyond the maximum and is cut to it, so Escape is tried at the largest zoom
  // there is.
  preview->setZoom(10, preview->boxRect().center());
  EXPECT_DOUBLE_EQ(preview->zoom(), _DesktopImagePreviewOverlay::MaxZoom);
  // Another key leaves the preview open, so it is Escape that closes it and not just any key
  // press.
  QTest::keyClick(preview, Qt::Key_A);
  EXPECT_FALSE(closed());
  QTest::keyClick(preview, Qt::Key_Escape);
  EXPECT_TRUE(closed());
}

TEST_F(ImagePreview, PanStopsEightyPixelsBeyondTheEdge) {
  _DesktopImagePreviewOverlay *preview = open(QStringLiteral("photo.png"));
  ASSERT_TRUE(runUntil([&] { return !preview->picture().isNull(); }));
  const QPoint centre = preview->boxRect().center();
  QTest::mousePress(preview, Qt::LeftButton, {}, centre);
  // Built by hand so that the move carries the held left button, which makes it a drag. Its 900
  // pixels go far past the margin, so the pan has to be cut.
  QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(900, 0)), preview->mapToGlobal(QPointF(centre)),
                   Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(preview, &move);
  QTest::mouseRelease(preview, Qt::LeftButton, {}, centre + QPoint(900, 0));
  // At zoom 1 the 600 x 400 picture fills the box's height: only the margin is left.
  EXPECT_DOUBLE_EQ(preview->pan().x(), _DesktopImagePreviewOverlay::PanMargin);
  EXPECT_NE(controller->overlayControllers->entry1(), nullptr);
}

TEST_F(ImagePreview, ANotFoundPictureShowsWhiteTextWithRetry) {
  sim.setOmiFileFault(QStringLiteral("photo.png"), Fault{Fault::Kind::NotFound});
  _DesktopImagePreviewOverlay *preview = open(QStringLiteral("photo.png"));
  // The preview has no error box until the load fails, so its presence marks the end of loading
  // here.
  ASSERT_TRUE(runUntil([&] { return preview->errorBox() != nullptr; }));
  EXPECT_EQ(preview->errorBox()->text(), i18n::tr(QStringLiteral("imageErrorNotFound")));
  auto *text = preview->errorBox()->findChild<QLabel *>();
  ASSERT_NE(text, nullptr);
  // White at an alpha of 178 out of 255, about 70 percent.
  EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(255, 255, 255, 178));
  sim.setOmiFileFault(QStringLiteral("photo.png"), std::nullopt);
  QTest::mouseClick(preview->errorBox()->retryRow(), Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_TRUE(runUntil([&] { return !preview->picture().isNull(); }));
  // The preview counts its retries under a key prefix of its own, apart from the chat picture's.
  EXPECT_EQ(preview->viewKey(), QStringLiteral("omi_img_preview_1"));
  EXPECT_EQ(preview->errorBox(), nullptr);
}

TEST_F(ImagePreview, TheDownloadButtonSavesOnceWhileBusy) {
  _DesktopImagePreviewOverlay *preview = open(QStringLiteral("photo.png"));
  ASSERT_TRUE(runUntil([&] { return !preview->picture().isNull(); }));
  // Set only after the picture is loaded, so the stall hits the download alone: it gets 100 bytes
  // and then silence, which keeps the button busy.
  sim.setOmiFileFault(QStringLiteral("photo.png"), Fault{Fault::Kind::StallAfterBytes, 404, 100});
  dialog->saveAs = saveFolder.filePath(QStringLiteral("preview.png"));
  QTest::mouseClick(preview->downloadButton(), Qt::LeftButton);
  drain();
  EXPECT_TRUE(preview->busy());
  QTest::mouseClick(preview->downloadButton(), Qt::LeftButton);
  drain();
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("preview_busy_download"));
  // Each save that starts asks the dialog for a path, so one suggested name means the second click
  // started nothing.
  EXPECT_EQ(dialog->suggestedNames.size(), 1);
  // A minute without a byte ends the stalled save, and the button is free again.
  advance(60000);
  ASSERT_TRUE(runUntil([&] { return !preview->busy(); }));
  // Still one: the click made while busy was dropped, not kept for later.
  EXPECT_EQ(dialog->suggestedNames.size(), 1);
}

// A sound picture too large to decode here (7000 x 7000, some 200 kB of file): the chat
// shows it scaled, the preview names it too large (not broken), and its download
// button saves it whole.
TEST_F(ImagePreview, ALargeSoundPictureIsNamedTooLargeAndCanStillBeSaved) {
  // 49 million pixels, about 196 MB at four bytes each, though the file itself is small: the limit
  // met here is on the decoded size, not on the bytes received.
  const QByteArray huge = testing_support::hugeBlackPng(7000);
  writeFile(QStringLiteral("huge.png"), huge);
  RunningTask<OmiPictureResult> inChat(
      omi_picture_loader::load(fileUrl(QStringLiteral("huge.png")), omi_picture_loader::kChatDecodeLimit));
  ASSERT_TRUE(runUntil([&] { return inChat.done(); }));
  // The same file loads without an error under the chat's limit, 7000 square scaled to 600 square,
  // so the preview's refusal below isn't about a broken file.
  EXPECT_EQ(inChat.take().image.size(), QSize(600, 600));
  _DesktopImagePreviewOverlay *preview = open(QStringLiteral("huge.png"));
  ASSERT_TRUE(runUntil([&] { return preview->errorBox() != nullptr; }));
  EXPECT_EQ(preview->errorBox()->text(), i18n::tr(QStringLiteral("imageErrorTooLarge")));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("preview_picture_too_large"));

  dialog->saveAs = saveFolder.filePath(QStringLiteral("huge.png"));
  QTest::mouseClick(preview->downloadButton(), Qt::LeftButton);
  // Both conditions are needed: the preview may also be idle before the save has begun, and a
  // notice may be up while it still runs.
  ASSERT_TRUE(runUntil([&] { return !preview->busy() && !notices().isEmpty(); }));
  ASSERT_TRUE(
      runUntil([&] { return notices().last()->message == i18n::tr(QStringLiteral("downloadSuccess")); }));
  // The saved bytes equal the served file, so the save writes what it received and not a scaled or
  // newly encoded picture.
  EXPECT_EQ(readFile(saveFolder.filePath(QStringLiteral("huge.png"))), huge);
}

}  // namespace
