// The inline video player and the full-screen page over the chat window: keys, the
// hand-over of one running player between them, who disposes it, and the bar buttons.
#include "assistant_pages/omi_inline_video_overlay.h"
#include "assistant_pages/omi_video_bar_buttons.h"
#include "assistant_pages/omi_video_playback.h"
#include "assistant_pages/omi_video_player_page.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "support/video_fixture.h"
#include "testing/saved_screens.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

using Fault = cloud_sim::OmiFileFault;

// Fixture for the two players that take turns in one overlay slot. openInline() and
// playingInline() start with the inline player; after a hand-over page() or inlinePlayer() finds
// the new screen, and since they look at the same slot at most one of them is not null. The
// running player outlives the screens, so the tests follow it by pointer and count its disposals.
class VideoPlayers : public VideoFixture {
 protected:
  // The inline player as a chat video opens it: no player of its own yet.
  _InlineDesktopVideoOverlay *openInline(const QString &url, double start = 0) {
    // With no player passed in and no ownership claimed, the overlay makes its own player and
    // answers for its disposal.
    controller->overlayControllers->showOverlay1(
        std::make_unique<_InlineDesktopVideoOverlay>(url, start, nullptr, false));
    auto *shown = qobject_cast<_InlineDesktopVideoOverlay *>(controller->overlayControllers->entry1());
    if (shown) {
      // Counted from the start, before any key can close the overlay or hand the player on.
      countDisposals(shown->player());
    }
    return shown;
  }
  _InlineDesktopVideoOverlay *playingInline() {
    _InlineDesktopVideoOverlay *shown = openInline(fileUrl(Wide));
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(runUntil([&] { return shown->player()->isPlaying(); }));
    return shown;
  }
  QWidget *slot() const { return controller->overlayControllers->entry1(); }
  VideoPlayerPage *page() const { return qobject_cast<VideoPlayerPage *>(slot()); }
  _InlineDesktopVideoOverlay *inlinePlayer() const {
    return qobject_cast<_InlineDesktopVideoOverlay *>(slot());
  }
  // Paused at seconds, the position reported.
  bool pausedAt(MpvPlayer *player, double seconds) {
    // Paused before the seek: a running player would move on and leave the 0.05 s tolerance. A
    // player that does not pause makes this return false without seeking.
    player->pause();
    if (!runUntil([&] { return player->isPaused(); })) {
      return false;
    }
    player->seek(seconds);
    return untilAt(player, seconds, 0.05);
  }
  bool closedAfterDelay() {
    // The full-screen page closes within the same delay, so this serves both screens.
    advance(_InlineDesktopVideoOverlay::CloseDelayMs);
    deleteLeftScreens();
    return slot() == nullptr;
  }
  // A screen the slot let go is deleted later; the test's loop is no event loop, so
  // that happens here.
  static void deleteLeftScreens() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(VideoPlayers, TheKeysSeekWithinTheVideoAndKeepTheVolumeWithinItsRange) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  MpvPlayer *player = shown->player();
  ASSERT_TRUE(pausedAt(player, 3));
  QTest::keyClick(shown, Qt::Key_Left);
  EXPECT_TRUE(untilAt(player, 0, 0.05)) << player->position();  // not -2
  QTest::keyClick(shown, Qt::Key_Right);
  EXPECT_TRUE(untilAt(player, 5, 0.05)) << player->position();

  // The step is 5 within 0 to 100: 98 + 5 is held at 100, 100 stays, 50 - 5 is 45, and 3 - 5 is
  // held at 0.
  const struct {
    double before;
    Qt::Key key;
    double after;
  } volumes[] = {{98, Qt::Key_Up, 100}, {100, Qt::Key_Up, 100}, {50, Qt::Key_Down, 45}, {3, Qt::Key_Down, 0}};
  for (const auto &v : volumes) {
    player->setVolume(v.before);
    QTest::keyClick(shown, v.key);
    EXPECT_EQ(player->volume(), v.after) << v.before;
  }
  // Only presses count.
  player->setVolume(50);
  QTest::keyRelease(shown, Qt::Key_Up);
  EXPECT_EQ(player->volume(), 50);

  // The player is still paused from the seek checks, so the first press starts it and the second
  // pauses it.
  QTest::keyClick(shown, Qt::Key_Space);
  EXPECT_TRUE(runUntil([&] { return player->isPlaying(); }));
  QTest::keyClick(shown, Qt::Key_Space);
  EXPECT_TRUE(runUntil([&] { return player->isPaused(); }));
}

TEST_F(VideoPlayers, FullScreenTakesTheRunningPlayerAndExitBringsItBackStillPlaying) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  const QPointer<MpvPlayer> player = shown->player();
  // Some way into the video, so that a restart from the beginning would be noticed below.
  ASSERT_TRUE(runUntil([&] { return player->position() > 0.3; }));
  const double before = player->position();
  QTest::keyClick(shown, Qt::Key_F);
  VideoPlayerPage *full = page();
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->player(), player.data());
  // Compared with a tolerance because the player goes on running during the hand-over.
  EXPECT_NEAR(full->position(), before, 0.2);
  deleteLeftScreens();  // the inline player leaves without touching the player
  drain();
  // The inline player has been destroyed by now. Had it still claimed the player, the disposal
  // would show here.
  EXPECT_EQ(disposals, 0);
  ASSERT_TRUE(runUntil([&] { return player->isPlaying() && player->position() > before; }));
  EXPECT_GE(player->position(), before);  // not started again from the beginning

  QTest::keyClick(full, Qt::Key_F);  // nothing on the page
  EXPECT_EQ(slot(), full);

  const double atExit = player->position();
  QTest::mouseClick(full->exitButton(), Qt::LeftButton);
  _InlineDesktopVideoOverlay *back = inlinePlayer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->player(), player.data());
  // Ownership comes back with the player. Without it nobody would dispose the player when this
  // overlay closes.
  EXPECT_TRUE(back->ownsPlayer());
  EXPECT_NEAR(back->startPosition(), atExit, 0.2);
  deleteLeftScreens();
  drain();
  EXPECT_EQ(disposals, 0);
  EXPECT_TRUE(player->isPlaying());

  QTest::keyClick(back, Qt::Key_Escape);
  EXPECT_TRUE(closedAfterDelay());
  ASSERT_TRUE(runUntil([&] { return player.isNull(); }));
  // One disposal after two hand-overs: each screen gave up its claim when it passed the player on.
  EXPECT_EQ(disposals, 1);
}

TEST_F(VideoPlayers, EscapeOnTheFullScreenPageClosesTheVideo) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  const QPointer<MpvPlayer> player = shown->player();
  QTest::keyClick(shown, Qt::Key_F);
  ASSERT_NE(page(), nullptr);
  // Unlike the exit button, Escape does not go back to the inline player, so the page itself must
  // see to the player's disposal.
  QTest::keyClick(page(), Qt::Key_Escape);
  EXPECT_TRUE(closedAfterDelay());  // and no inline player in its place
  ASSERT_TRUE(runUntil([&] { return player.isNull(); }));
  EXPECT_EQ(disposals, 1);
}

TEST_F(VideoPlayers, FullScreenPlaysAtFullVolumeAfterTheUserLoweredIt) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  MpvPlayer *player = shown->player();
  QTest::keyClick(shown, Qt::Key_Down);
  QTest::keyClick(shown, Qt::Key_Down);
  // Two steps of 5 down from 100. The page then has to raise the volume itself, because it takes
  // over the same player with this setting.
  EXPECT_EQ(player->volume(), 90);
  QTest::keyClick(shown, Qt::Key_F);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(player->volume(), 100);
}

TEST_F(VideoPlayers, TheFullScreenPageSeeksOnlyWhenTheHandedPositionIsTwoSecondsAway) {
  // The player is paused at 3 s in every pass. 4.5 is 1.5 s away, so it plays on from 3; 5 and 1
  // are exactly 2 s away, one ahead and one behind, and both cause a seek, so the limit itself
  // counts.
  const struct {
    double handed;
    double from;  // where the page starts it playing
  } cases[] = {{4.5, 3}, {5, 5}, {1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.handed);
    auto *player = new MpvPlayer();
    countDisposals(player);
    auto opening = omi_video_playback::openPaused(player, fileUrl(Wide));
    ASSERT_TRUE(runUntil([&] { return player->isOpen(); }));
    ASSERT_TRUE(pausedAt(player, 3));
    // The last argument hands the player to the page. The next pass puts another page in the slot,
    // and the page that leaves then disposes its player.
    controller->overlayControllers->showOverlay1(
        std::make_unique<VideoPlayerPage>(player, fileUrl(Wide), c.handed, true));
    deleteLeftScreens();
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    // The player is running, so the tolerance is wider here; 0.5 s still tells a start at 3 from
    // one at 4.5.
    EXPECT_TRUE(untilAt(player, c.from, 0.5)) << player->position();
  }
  controller->overlayControllers->hideOverlay1();
  deleteLeftScreens();
  // One for each pass; the last page had to be hidden first.
  ASSERT_TRUE(runUntil([&] { return disposals == 3; }));
}

TEST_F(VideoPlayers, APlayerThatCannotResumeLeavesOneWarningAndThePageShown) {
  auto *player = new MpvPlayer();
  // Disposed before the page gets it, so resuming is bound to fail. The page must log that once
  // and stay in the slot instead of closing or throwing.
  player->dispose();
  controller->overlayControllers->showOverlay1(
      std::make_unique<VideoPlayerPage>(player, fileUrl(Wide), 2, true));
  drain();
  EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                      QStringLiteral("[VideoPlayerPage] 复用播放器恢复位置/播放失败(降级继续): no player")),
            1);
  EXPECT_NE(page(), nullptr);
}

TEST_F(VideoPlayers, TheSpeedButtonCyclesThroughItsRates) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  MpvPlayer *player = shown->player();
  auto *speed = shown->findChild<SpeedControlButton *>();
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->text(), QStringLiteral("1.0x"));
  EXPECT_EQ(speed->width(), 48);
  // Four clicks go once round the rates and end where they began. The player's own rate is checked
  // beside the text, so the label can't run ahead of what is played.
  for (const char *next : {"1.5x", "2.0x", "0.5x", "1.0x"}) {
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(speed->text(), QLatin1String(next));
    EXPECT_EQ(QString::number(player->rate(), 'f', 1) + QLatin1Char('x'), QLatin1String(next));
  }
  // 1.25 is not one of the button's rates, so there is no next one to find and the cycle starts
  // from its lowest, 0.5.
  player->setRate(1.25);  // by other means
  QTest::mouseClick(speed, Qt::LeftButton);
  EXPECT_EQ(player->rate(), 0.5);
  EXPECT_EQ(speed->text(), QStringLiteral("0.5x"));
}

TEST_F(VideoPlayers, ClosingWhileTheVideoStillOpensLeavesNoPlayingPlayer) {
  Fault slow{Fault::Kind::SlowBody};
  // 256 bytes every 200 ms keep the open going long enough for Escape to arrive in the middle of
  // it.
  slow.slowChunkBytes = 256;
  slow.slowDelayMs = 200;
  sim.setOmiFileFault(QLatin1String(Wide), slow);
  _InlineDesktopVideoOverlay *shown = openInline(fileUrl(Wide), 2);
  const QPointer<MpvPlayer> player = shown->player();
  bool played = false;
  QObject watching;  // ends the connection with this test's locals
  // Notes any moment of playing, however short; a look at the end would miss a player that started
  // and was then stopped.
  QObject::connect(player.data(), &MpvPlayer::stateChanged, &watching,
                   [&] { played = played || player->isPlaying(); });
  QTest::keyClick(shown, Qt::Key_Escape);
  EXPECT_TRUE(closedAfterDelay());
  // The open completes on the way; the player is let go instead of started.
  ASSERT_TRUE(runUntil([&] { return player.isNull(); }, 200, 20000));
  EXPECT_FALSE(played);
  EXPECT_EQ(disposals, 1);
}

TEST_F(VideoPlayers, AVideoThatCannotBeOpenedSaysSoInTheBox) {
  writeFile(QStringLiteral("gone.mp4"), QByteArray("x"));
  sim.setOmiFileFault(QStringLiteral("gone.mp4"), Fault{Fault::Kind::NotFound});
  _InlineDesktopVideoOverlay *shown = openInline(fileUrl("gone.mp4"));
  ASSERT_TRUE(runUntil([&] { return shown->failed(); }));
  EXPECT_TRUE(showsText(shown, i18n::tr(QStringLiteral("videoNotAvailable"))));
  // The player's own reason, classified by asking the server.
  EXPECT_TRUE(runUntil([&] {
    return log.has(QStringLiteral("ERROR"),
                   QStringLiteral("[OmiMediaError] _InlineDesktopVideoOverlay ") + fileUrl("gone.mp4") +
                       QStringLiteral(": loading failed -> OmiMediaErrorType.notFound"));
  })) << log.text().toStdString();
  // A reply's address that is no web address is never opened.
  const int before = int(sim.requests().size());
  _InlineDesktopVideoOverlay *local = openInline(QStringLiteral("file:///etc/hostname"));
  ASSERT_TRUE(runUntil([&] { return local->failed(); }));
  EXPECT_FALSE(local->player()->isOpen());
  EXPECT_EQ(int(sim.requests().size()), before);
}

TEST_F(VideoPlayers, TheDownloadButtonSavesTheVideoWithASpinnerMeanwhile) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  auto *download = shown->findChild<DownloadVideoButton *>();
  ASSERT_NE(download, nullptr);
  dialog->saveAs = saveFolder.filePath(QStringLiteral("clip.mp4"));
  QTest::mouseClick(download, Qt::LeftButton);
  // Busy before the click returns, which makes the second click a real test and the wait for the
  // end meaningful.
  EXPECT_TRUE(download->busy());
  QTest::mouseClick(download, Qt::LeftButton);  // ignored while busy
  ASSERT_TRUE(runUntil([&] { return !download->busy(); }));
  // One dialog in all shows that the second click started no second download.
  EXPECT_EQ(dialog->suggestedNames.size(), 1);
  EXPECT_EQ(readFile(*dialog->saveAs), servedBytes(QLatin1String(Wide)));
}

TEST_F(VideoPlayers, Screens) {
  _InlineDesktopVideoOverlay *shown = playingInline();
  MpvPlayer *player = shown->player();
  player->pause();
  ASSERT_TRUE(runUntil([&] { return player->isPaused(); }));
  // Counts frames drawn after the pause, since a reported position alone does not mean that the
  // picture has followed.
  int frames = 0;
  QObject watching;  // ends the connection with this test's locals: the player plays on
  QObject::connect(player->videoController(), &MpvVideoController::frameChanged, &watching,
                   [&] { ++frames; });
  player->seek(4);
  ASSERT_TRUE(untilAt(player, 4, 0.05));
  ASSERT_TRUE(runUntil([&] { return frames > 0; }));    // the frame at 4 s
  EXPECT_EQ(shown->boxRect().size(), QSize(360, 600));  // the window allows no wider box
  EXPECT_TRUE(shown->videoView()->controlsShown());
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("video_inline_player"));
  QTest::keyClick(shown, Qt::Key_F);
  ASSERT_NE(page(), nullptr);
  // The page sets the player running again when it takes over, so it is paused once more for a
  // steady picture.
  player->pause();
  ASSERT_TRUE(runUntil([&] { return player->isPaused(); }));
  drain();
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("video_fullscreen_page"));
}

}  // namespace
