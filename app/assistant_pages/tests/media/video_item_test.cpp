// Videos of answers in the chat against the fake cloud's files: the preview of the
// first frame, the watchdog and the error boxes, retry, and the way into the player.
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_response_executor.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_display_picture.h"
#include "assistant_pages/omi_display_video_desktop.h"
#include "assistant_pages/omi_inline_video_overlay.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_media_error_placeholder.h"
#include "assistant_pages/omi_media_save_sheet.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "support/video_fixture.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "video_player/mpv_player.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

namespace {

using Fault = cloud_sim::OmiFileFault;
using State = OmiDisplayVideoDesktop::State;

// Fixture for videos in answers, served by the fake cloud. video() builds an item and settled()
// waits for it to leave loading; sim decides how a file is served, resolver whether the probe
// hosts can be found, and the two together decide which error an item ends with. Faults are set by
// file name and must be in place before the item that is to meet them is built.
class VideoItem : public VideoFixture {
 protected:
  OmiDisplayVideoDesktop *video(const QString &url) {
    auto *shown = new OmiDisplayVideoDesktop(url, column());
    shown->show();
    return shown;
  }
  // Ready, failed and waiting all count as settled, so the tests check the state afterwards.
  bool settled(OmiDisplayVideoDesktop *shown) {
    return runUntil([&] { return shown->state() != State::loading; });
  }
  // A slow body: the header and the track table at once, then nothing for a minute.
  void serveSlowly(const QString &name) {
    Fault slow{Fault::Kind::SlowBody};
    // Enough for the player to report the file as open, but not for a frame size. The tests of the
    // watchdog depend on that gap, so the number has to be looked at again if the clips change.
    slow.slowChunkBytes = 2400;
    slow.slowDelayMs = 60000;
    sim.setOmiFileFault(name, slow);
  }
};

TEST_F(VideoItem, APreviewTakesTheVideosOwnProportions) {
  // The heights are cut to whole units: 245 x 9 / 16 is 137.8 and gives 137, 245 x 3 / 4 is 183.75
  // and gives 183.
  const struct {
    const char *name;
    double aspect;
    int height;
  } cases[] = {{Wide, 16.0 / 9.0, 137}, {Square, 4.0 / 3.0, 183}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OmiDisplayVideoDesktop *shown = video(fileUrl(QLatin1String(c.name)));
    ASSERT_TRUE(settled(shown));
    ASSERT_EQ(shown->state(), State::ready);
    EXPECT_DOUBLE_EQ(shown->aspectRatio(), c.aspect);
    // 245 units wide, the height following the proportions, 18 below.
    EXPECT_EQ(shown->size(), QSize(245, c.height + 18));
  }
}

// A stored chat brought back shows its picture and video without fetching them: each
// waits for its tap, then loads as in a live chat.
TEST_F(VideoItem, AStoredChatsMediaAreFetchedOnlyWhenTapped) {
  const QString picture = fileUrl(QStringLiteral("photo.png"));
  const QString clip = fileUrl(Wide);
  RunningTask<void> replay(controller->executor().showStoredAnswer(
      QStringLiteral("<image>\n%1\n</image>\n<video>\n%2\n</video>").arg(picture, clip), std::nullopt));
  ASSERT_TRUE(runUntil([&] { return replay.done(); }, 100));
  OmiDisplayPicture *still = nullptr;
  OmiDisplayVideoDesktop *moving = nullptr;
  for (const ChatItem &item : controller->chatItems) {
    // Builds a widget for each item of the replayed chat; the picture and the video are kept and
    // the rest deleted, so that they don't stay behind in the column.
    QWidget *entry = omi_chat_text_area::omiChatEntryWidget(item, column());
    if (auto *p = qobject_cast<OmiDisplayPicture *>(entry)) {
      still = p;
    } else if (auto *v = qobject_cast<OmiDisplayVideoDesktop *>(entry)) {
      moving = v;
    } else {
      delete entry;
    }
  }
  ASSERT_NE(still, nullptr);
  ASSERT_NE(moving, nullptr);
  still->show();
  moving->show();
  // Well past the four seconds of the watchdog: a waiting item must neither start loading by
  // itself nor time out.
  advance(10000);
  drain();
  EXPECT_EQ(still->state(), OmiDisplayPicture::State::waiting);
  EXPECT_EQ(moving->state(), State::waiting);
  EXPECT_EQ(fileRequests(QStringLiteral("photo.png")), 0);
  EXPECT_EQ(fileRequests(Wide), 0);
  grab(moving, QStringLiteral("video_stored_waiting"));

  QTest::mouseClick(still, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runUntil([&] { return still->state() == OmiDisplayPicture::State::shown; }));
  EXPECT_EQ(fileRequests(QStringLiteral("photo.png")), 1);
  QTest::mouseClick(moving, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runUntil([&] { return moving->state() == State::ready; }));
  // At least one, not exactly one as for the picture, because a player may fetch a file in several
  // requests.
  EXPECT_GE(fileRequests(Wide), 1);
}

TEST_F(VideoItem, TheFirstFrameOfThePausedVideoIsDrawn) {
  OmiDisplayVideoDesktop *shown = video(fileUrl(Wide));
  MpvPlayer *player = shown->previewPlayer();
  ASSERT_TRUE(runUntil([&] { return player->isOpen(); }));
  ASSERT_TRUE(runUntil([&] { return !shown->previewVideoController()->frame().isNull(); }));
  // A QImage is implicitly shared, so this copy keeps its content even if the controller moves on
  // to another frame.
  const QImage frame = shown->previewVideoController()->frame();
  EXPECT_EQ(frame.size(), QSize(320, 180));
  bool allBlack = true;
  // Looks at every seventh pixel both ways, 46 x 26 samples of the 320 x 180 frame, and stops at
  // the first one that is not dark. Grey runs from 0 to 255; below 16 counts as black, since
  // compressed black need not be exactly 0.
  for (int y = 0; y < frame.height() && allBlack; y += 7) {
    for (int x = 0; x < frame.width() && allBlack; x += 7) {
      allBlack = qGray(frame.pixel(x, y)) < 16;
    }
  }
  EXPECT_FALSE(allBlack);
  ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("[OmiDisplayVideoDesktop] 预览首帧: ")); }));
  // However it was drawn, the preview waits paused at the start at full volume.
  EXPECT_TRUE(player->isPaused());
  EXPECT_LT(player->position(), 0.2);
  EXPECT_EQ(player->volume(), 100);
  ASSERT_TRUE(settled(shown));
  grab(shown, QStringLiteral("video_ready"));
}

TEST_F(VideoItem, WhatCannotBeShownEndsInTheRightErrorBox) {
  QTcpServer closed;
  // A port of the fake's own loopback address that nothing listens on any more.
  ASSERT_TRUE(closed.listen(QHostAddress(QUrl(sim.baseUrl()).host())));
  // Address and port are read while the server still listens, because closing it clears both. The
  // system chose the port, so none is fixed in the test.
  const QString refused = QStringLiteral("http://%1:%2/omi-files/gone.mp4")
                              .arg(closed.serverAddress().toString())
                              .arg(closed.serverPort());
  closed.close();
  sim.setOmiFileFault(QStringLiteral("missing.mp4"), Fault{Fault::Kind::NotFound});
  sim.setOmiFileFault(QStringLiteral("busy.mp4"), Fault{Fault::Kind::Unavailable});
  // The files do exist, so the errors come from the faults set above and not from a missing file.
  writeFile(QStringLiteral("missing.mp4"), QByteArray("x"));
  writeFile(QStringLiteral("busy.mp4"), QByteArray("x"));
  const struct {
    const char *name;
    QString url;
    OmiMediaErrorType type;
    const char *text;
    bool offline;
  } cases[] = {
      {"not found", fileUrl("missing.mp4"), OmiMediaErrorType::notFound, "videoErrorNotFound", false},
      {"server busy", fileUrl("busy.mp4"), OmiMediaErrorType::server, "mediaErrorServer", false},
      {"no network", refused, OmiMediaErrorType::network, "mediaErrorNetwork", true},
  };
  int errors = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The probe hosts tell a dead network from a dead server: only in the last case do they fail
    // to resolve. Both answers are set anew in every pass, so no case depends on the one before.
    const auto answer = c.offline ? AnsweringResolver::Answer::failure : AnsweringResolver::Answer::address;
    resolver->answers.insert(QStringLiteral("probe-a.test"), answer);
    resolver->answers.insert(QStringLiteral("probe-b.test"), answer);
    OmiDisplayVideoDesktop *shown = video(c.url);
    ASSERT_TRUE(settled(shown));
    ASSERT_EQ(shown->state(), State::failed);
    ASSERT_NE(shown->errorBox(), nullptr);
    EXPECT_EQ(shown->errorType(), c.type);
    EXPECT_EQ(shown->errorBox()->text(), i18n::tr(QLatin1String(c.text)));
    EXPECT_TRUE(showsText(shown, i18n::tr(QStringLiteral("tapToRetry"))));
    // The log is shared by all cases, so the expected count grows by one with each: exactly one
    // line for a failure.
    EXPECT_EQ(log.text().count(QStringLiteral("[OmiDisplayVideoDesktop] Error opening video: ")), ++errors);
  }
}

TEST_F(VideoItem, AnAddressThatIsNoWebAddressIsNeverOpened) {
  // A file address, a bare path and two other schemes. Each must fail with the unknown error
  // before the player opens anything or a request goes out.
  for (const QString &url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/tmp/clip.mp4"),
                             QStringLiteral("rtsp://127.0.0.1/live"), QStringLiteral("ytdl://abc")}) {
    SCOPED_TRACE(url.toStdString());
    const int before = int(sim.requests().size());
    OmiDisplayVideoDesktop *shown = video(url);
    ASSERT_TRUE(settled(shown));
    EXPECT_EQ(shown->errorType(), OmiMediaErrorType::unknown);
    EXPECT_FALSE(shown->previewPlayer()->isOpen());
    EXPECT_EQ(int(sim.requests().size()), before);
  }
}

TEST_F(VideoItem, NoFrameSizeWithinFourSecondsIsATimeOutUntilTheSizeArrives) {
  serveSlowly(QLatin1String(Wide));
  OmiDisplayVideoDesktop *shown = video(fileUrl(Wide));
  // The open succeeds here; what stays away is the frame size, and that is what the watchdog waits
  // for.
  ASSERT_TRUE(runUntil([&] { return shown->previewPlayer()->isOpen(); }));
  EXPECT_EQ(shown->state(), State::loading);
  // Checks the exact limit: after 3999 ms the item is still loading, and one more millisecond ends
  // the wait.
  advance(OmiDisplayVideoDesktop::WatchdogMs - 1);
  EXPECT_EQ(shown->state(), State::loading);
  advance(1);
  // The state is awaited rather than read at once, as the verdict may need further turns of the
  // loop.
  ASSERT_TRUE(settled(shown));
  EXPECT_EQ(shown->state(), State::failed);
  EXPECT_EQ(shown->errorType(), OmiMediaErrorType::timeout);
  EXPECT_EQ(shown->errorBox()->text(), i18n::tr(QStringLiteral("mediaErrorTimeout")));
  EXPECT_EQ(log.count(QStringLiteral("ERROR"),
                      QStringLiteral("[OmiMediaError] OmiDisplayVideoDesktop 预览加载超时(4s) -> "
                                     "OmiMediaErrorType.timeout, url=") +
                          fileUrl(Wide)),
            1);
  grab(shown, QStringLiteral("video_error"));

  // The watchdog cancels nothing: the rest of the file brings the size after all.
  ASSERT_TRUE(runUntil([&] { return shown->state() == State::ready; }, 60000, 20000));
  EXPECT_DOUBLE_EQ(shown->aspectRatio(), 16.0 / 9.0);
  EXPECT_EQ(shown->errorBox(), nullptr);
}

TEST_F(VideoItem, WithoutNetworkTheWatchdogSaysSo) {
  serveSlowly(QLatin1String(Square));
  OmiDisplayVideoDesktop *shown = video(fileUrl(Square));
  // The server may go away only after the open, otherwise the item would fail by the open's own
  // error and the watchdog would not be tested.
  ASSERT_TRUE(runUntil([&] { return shown->previewPlayer()->isOpen(); }));
  // The network goes away: the server cannot be reached and no probe host resolves.
  resolver->answers.insert(QStringLiteral("probe-a.test"), AnsweringResolver::Answer::failure);
  resolver->answers.insert(QStringLiteral("probe-b.test"), AnsweringResolver::Answer::failure);
  sim.stop();
  // The same silence as in the timeout test, but with no server and no probe host to be found the
  // error must be network instead of timeout.
  advance(OmiDisplayVideoDesktop::WatchdogMs);
  ASSERT_TRUE(runUntil([&] { return shown->state() == State::failed; }, 1000));
  EXPECT_EQ(shown->errorType(), OmiMediaErrorType::network);
  EXPECT_EQ(shown->errorBox()->text(), i18n::tr(QStringLiteral("mediaErrorNetwork")));
}

TEST_F(VideoItem, RetryShowsTheLoadingBoxAndPreparesTheSamePlayerAgain) {
  // The content is a good clip and only the fault hides it, so lifting the fault is all the retry
  // needs to succeed.
  writeFile(QStringLiteral("later.mp4"), servedBytes(QLatin1String(Wide)));
  sim.setOmiFileFault(QStringLiteral("later.mp4"), Fault{Fault::Kind::NotFound});
  OmiDisplayVideoDesktop *shown = video(fileUrl("later.mp4"));
  ASSERT_TRUE(settled(shown));
  ASSERT_EQ(shown->state(), State::failed);
  MpvPlayer *player = shown->previewPlayer();
  sim.setOmiFileFault(QStringLiteral("later.mp4"), std::nullopt);
  QTest::mouseClick(shown->errorBox()->retryRow(), Qt::LeftButton, {}, QPoint(2, 2));
  QCoreApplication::processEvents();  // the row runs its action on the next turn
  EXPECT_EQ(shown->state(), State::loading);
  EXPECT_NE(shown->findChild<OmiLoadingIndicator *>(), nullptr);
  EXPECT_EQ(shown->size(), QSize(295, 170 + 18));
  ASSERT_TRUE(runUntil([&] { return shown->state() == State::ready; }));
  // The retry must reuse the player: a second one would leave whoever holds the first with a
  // player that shows nothing.
  EXPECT_EQ(shown->previewPlayer(), player);
}

TEST_F(VideoItem, ShowsTheLoadingBoxWhileTheVideoOpens) {
  sim.setOmiFileFault(QLatin1String(Wide), Fault{Fault::Kind::NeverAnswer});
  OmiDisplayVideoDesktop *shown = video(fileUrl(Wide));
  // Well below the four seconds of the watchdog, so the item is still waiting and not yet failed.
  advance(1500);
  EXPECT_EQ(shown->state(), State::loading);
  EXPECT_EQ(shown->size(), QSize(295, 170 + 18));
  EXPECT_TRUE(showsText(shown, i18n::tr(QStringLiteral("videoLoading"))));
  grab(shown, QStringLiteral("video_loading"));
}

TEST_F(VideoItem, AnItemRemovedWhileItsVideoOpensLeavesQuietly) {
  sim.setOmiFileFault(QLatin1String(Wide), Fault{Fault::Kind::NeverAnswer});
  auto *shown = video(fileUrl(Wide));
  // Taken before the item is deleted; afterwards this is the only way left to see what became of
  // the player.
  const QPointer<MpvPlayer> player = shown->previewPlayer();
  countDisposals(player);
  // Lets the open get under way, so the deletion falls in the middle of it.
  drain();
  delete shown;  // its player is let go while the open still waits
  advance(2 * omi_media_error::kProbeStepTimeoutMs + 1000);  // long enough for any probe to end
  EXPECT_TRUE(player.isNull());
  EXPECT_EQ(disposals, 1);
  // An open that ends after its item is gone must not report anything: neither the item's own
  // error line nor a classified one may appear.
  EXPECT_FALSE(log.contains(QStringLiteral("[OmiDisplayVideoDesktop] Error opening video")));
  EXPECT_FALSE(log.contains(QStringLiteral("[OmiMediaError]")));
}

TEST_F(VideoItem, FadesInOnceOpenUnlessTheChatIsReplayed) {
  controller->animateChat = true;
  OmiDisplayVideoDesktop *animated = video(fileUrl(Wide));
  ASSERT_TRUE(settled(animated));
  // The clock has not been advanced since the item opened, so the fade is still at its beginning.
  // 2700 ms later it must be complete.
  EXPECT_LT(animated->opacity(), 0.1);
  advance(2700);
  EXPECT_DOUBLE_EQ(animated->opacity(), 1);
  EXPECT_DOUBLE_EQ(animated->slide(), 1);

  // Set before the second item is built, which must then appear at once, without any time passing.
  controller->animateChat = false;
  OmiDisplayVideoDesktop *replayed = video(fileUrl(Wide));
  ASSERT_TRUE(settled(replayed));
  EXPECT_DOUBLE_EQ(replayed->opacity(), 1);
  EXPECT_DOUBLE_EQ(replayed->slide(), 1);
}

TEST_F(VideoItem, AChatItemOfKindVideoIsAVideo) {
  QWidget *entry =
      omi_chat_text_area::omiChatEntryWidget(ChatItem(QStringLiteral("video"), fileUrl(Wide)), column());
  EXPECT_NE(qobject_cast<OmiDisplayVideoDesktop *>(entry), nullptr);
}

TEST_F(VideoItem, ATapOpensTheInlinePlayerAtThePreviewsPosition) {
  OmiDisplayVideoDesktop *shown = video(fileUrl(Wide));
  ASSERT_TRUE(settled(shown));
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(40, 40));
  auto *inline_ = qobject_cast<_InlineDesktopVideoOverlay *>(controller->overlayControllers->entry1());
  ASSERT_NE(inline_, nullptr);
  EXPECT_EQ(inline_->url(), fileUrl(Wide));
  // The preview rests paused, so its position stands still and the two values can be compared
  // exactly.
  EXPECT_DOUBLE_EQ(inline_->startPosition(), shown->previewPlayer()->position());
  EXPECT_NE(inline_->player(), shown->previewPlayer());  // the preview's player is never passed on
  EXPECT_TRUE(inline_->ownsPlayer());
}

TEST_F(VideoItem, ALongPressOffersTheSaveSheet) {
  OmiDisplayVideoDesktop *shown = video(fileUrl(Wide));
  ASSERT_TRUE(settled(shown));
  QTest::mousePress(shown, Qt::LeftButton, {}, QPoint(40, 40));
  // The time passes between press and release, which is what makes it a long press. The release
  // must then not count as a tap as well, so the overlay slot stays empty.
  advance(OmiDisplayVideoDesktop::LongPressMs);
  QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(40, 40));
  // Looked up below the window, since the sheet does not use the overlay slot.
  auto *sheet = host->findChild<OmiMediaSaveSheet *>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(controller->overlayControllers->entry1(), nullptr);
  EXPECT_EQ(sheet->saveRow()->text(), i18n::tr(QStringLiteral("saveVideo")));
  dialog->saveAs = saveFolder.filePath(QStringLiteral("saved.mp4"));
  QTest::mouseClick(sheet->saveRow(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return QFile::exists(*dialog->saveAs); }));
  // The file may exist before it is completely written, so its content is awaited separately.
  ASSERT_TRUE(runUntil([&] { return readFile(*dialog->saveAs) == servedBytes(QLatin1String(Wide)); }));
}

}  // namespace
