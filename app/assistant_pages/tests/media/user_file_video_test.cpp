// Videos the user attaches: the tile that shows the first frame and never plays, and
// the viewer that plays the file, with the players' keys, full screen and saving by
// copying the file.
#include "assistant_pages/omi_user_display_video.h"
#include "assistant_pages/omi_user_file_video_overlay.h"
#include "assistant_pages/omi_video_bar_buttons.h"
#include "assistant_pages/omi_video_player_page.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "support/video_fixture.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "video_player/mpv_player.h"

#include <QCoreApplication>
#include <QTest>

namespace {

using TileState = UserDisplayVideo::State;

// Fixture for videos attached from disk. tile() builds the small tile, settled() waits for its
// verdict, and a click on a ready tile puts the viewer into the overlay slot, where slot() and
// viewer() find it. The viewer and the full-screen page share that slot, so a test sees which one
// is showing by the type found there.
class UserFileVideo : public VideoFixture {
 protected:
  UserDisplayVideo *tile(const QString &path) {
    auto *shown = new UserDisplayVideo(path, column());
    shown->show();
    return shown;
  }
  // Ends on failed as well as on ready, so callers that need a playable tile must check the state
  // too.
  bool settled(UserDisplayVideo *shown) {
    return runUntil([&] { return shown->state() != TileState::loading; });
  }
  QString attached(const char *name) const { return files.filePath(QLatin1String(name)); }
  QWidget *slot() const { return controller->overlayControllers->entry1(); }
  // Null when the slot is empty and also when something else, such as the full-screen page,
  // occupies it.
  _InlineDesktopVideoOverlayUserFile *viewer() const {
    return qobject_cast<_InlineDesktopVideoOverlayUserFile *>(slot());
  }
  // Goes the user's way: a ready tile, a click, then the viewer from the slot. It uses EXPECT
  // because gtest's ASSERT macros can't be used in a function that returns a value, so it may
  // return null and callers must assert on the result. Disposals are counted from before playback
  // starts.
  _InlineDesktopVideoOverlayUserFile *playingViewer() {
    UserDisplayVideo *shown = tile(attached(Wide));
    EXPECT_TRUE(settled(shown));
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(40, 40));
    _InlineDesktopVideoOverlayUserFile *opened = viewer();
    EXPECT_NE(opened, nullptr);
    if (opened) {
      countDisposals(opened->player());
      EXPECT_TRUE(runUntil([&] { return opened->player()->isPlaying(); }));
    }
    return opened;
  }
  // Moves the clock by the closing delay, then delivers the pending deferred deletions, so the
  // closed screen's destructor has run when the slot is checked. It works for the viewer and for
  // the full-screen page alike.
  bool closedAfterDelay() {
    advance(_InlineDesktopVideoOverlay::CloseDelayMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return slot() == nullptr;
  }
};

TEST_F(UserFileVideo, TheTileTakesTheVideosProportionsWithinItsLimits) {
  UserDisplayVideo *shown = tile(attached(Square));
  // Ready alone is not enough: the tile starts out at 16:9 and the video's own proportions may
  // arrive later, so the wait also asks for another value.
  ASSERT_TRUE(
      runUntil([&] { return shown->state() == TileState::ready && shown->aspectRatio() != 16.0 / 9.0; }));
  EXPECT_DOUBLE_EQ(shown->aspectRatio(), 4.0 / 3.0);
  EXPECT_EQ(shown->size(), QSize(80, 80));
  grab(shown, QStringLiteral("user_video_tile"));

  const struct {
    qint64 width, height;
    // The ratio is held between 0.5 and 8: 4000 / 100 is 40 and becomes 8, 100 / 4000 is 0.025 and
    // becomes 0.5. The 0 x 0 row expects the 0.5 the row before it already gave, so look at that
    // value again if the rows are reordered.
    double aspect;
  } reported[] = {{4000, 100, 8.0}, {100, 4000, 0.5}, {0, 0, 0.5}};
  for (const auto &r : reported) {
    VideoParams params;
    params.width = r.width;
    params.height = r.height;
    // Emitted in the player's place, so sizes no clip has can be tried. The check follows without
    // a wait, so the tile has to take the new size within the signal.
    emit shown->desktopPlayer()->videoParams(params);
    EXPECT_DOUBLE_EQ(shown->aspectRatio(), r.aspect) << r.width << "x" << r.height;
  }
}

TEST_F(UserFileVideo, AFileWithoutPictureKeepsTheWideProportions) {
  QFile tone(testing_support::sourceDir() +
             QStringLiteral("/app/assistant_pages/tests/media/clips/tone_only.m4a"));
  ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
  // attached() looks in the fixture's folder, so the clip is copied there from the source tree
  // first.
  writeFile(QStringLiteral("tone.m4a"), tone.readAll());
  UserDisplayVideo *shown = tile(attached("tone.m4a"));
  ASSERT_TRUE(settled(shown));
  ASSERT_EQ(shown->state(), TileState::ready);
  // Gives a late size report the chance to arrive; without it the check could pass merely by being
  // early.
  drain();
  EXPECT_DOUBLE_EQ(shown->aspectRatio(), 16.0 / 9.0);
}

TEST_F(UserFileVideo, AFileThatCannotBePlayedSaysSoAndIsLogged) {
  for (const char *name : {"clip.mp4", "no-such-file.mp4"}) {
    SCOPED_TRACE(name);
    UserDisplayVideo *shown = tile(attached(name));
    ASSERT_TRUE(settled(shown));
    EXPECT_EQ(shown->state(), TileState::failed);
    EXPECT_TRUE(showsText(shown, i18n::tr(QStringLiteral("videoErrorCorrupt"))));
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(slot(), nullptr);  // only the ready tile opens the viewer
  }
  // Counted after the loop because both passes write to the same log: one line for each file.
  EXPECT_EQ(log.text().count(QStringLiteral("[UserDisplayVideo] 桌面端视频初始化失败: ")), 2);
}

TEST_F(UserFileVideo, TheTileNeverPlays) {
  UserDisplayVideo *shown = tile(attached(Wide));
  ASSERT_TRUE(settled(shown));
  MpvPlayer *player = shown->desktopPlayer();
  bool started = false;
  QObject watching;  // ends the connection with this test's locals
  // The lambda refers to started and player, so watching is declared after them: locals are
  // destroyed in reverse order, and the connection ends before what it refers to.
  QObject::connect(player, &MpvPlayer::stateChanged, &watching,
                   [&] { started = started || player->isPlaying(); });
  player->play();
  // The tile's player already rests paused, so waiting for isPaused() alone would succeed at once.
  // Seeing it start first proves that the tile stopped it again; the flag stays set however short
  // the playing was.
  ASSERT_TRUE(runUntil([&] { return started; }));
  ASSERT_TRUE(runUntil([&] { return player->isPaused(); }));
  EXPECT_TRUE(untilAt(player, 0, 0.2));
}

TEST_F(UserFileVideo, TheViewerPlaysTheFileAndTakesThePlayersKeys) {
  _InlineDesktopVideoOverlayUserFile *opened = playingViewer();
  ASSERT_NE(opened, nullptr);
  MpvPlayer *player = opened->player();
  // Paused first, because a running player would drift out of the 0.05 s tolerance of the position
  // checks.
  player->pause();
  ASSERT_TRUE(runUntil([&] { return player->isPaused(); }));
  player->seek(3);
  ASSERT_TRUE(untilAt(player, 3, 0.05));
  // Left goes back 5 s; from 3 s that would be -2, so the player must stop at 0.
  QTest::keyClick(opened, Qt::Key_Left);
  EXPECT_TRUE(untilAt(player, 0, 0.05)) << player->position();
  // Up adds 5: 98 would become 103 and is held at 100.
  player->setVolume(98);
  QTest::keyClick(opened, Qt::Key_Up);
  EXPECT_EQ(player->volume(), 100);
  QTest::keyClick(opened, Qt::Key_Escape);
  EXPECT_TRUE(closedAfterDelay());
  ASSERT_TRUE(runUntil([&] { return disposals == 1; }));
}

TEST_F(UserFileVideo, FullScreenAndClosingItLeavesNoPlayerRunning) {
  UserDisplayVideo *shown = tile(attached(Wide));
  ASSERT_TRUE(settled(shown));
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(40, 40));
  _InlineDesktopVideoOverlayUserFile *opened = viewer();
  ASSERT_NE(opened, nullptr);
  // A QPointer turns null when the player is destroyed, so the test can wait for its end without
  // touching a dead object.
  const QPointer<MpvPlayer> player = opened->player();
  EXPECT_NE(player.data(), shown->desktopPlayer());
  // Counting starts before the hand-over, so a disposal by either screen is noticed.
  countDisposals(player);
  ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
  QTest::keyClick(opened, Qt::Key_F);
  auto *page = qobject_cast<VideoPlayerPage *>(slot());
  ASSERT_NE(page, nullptr);
  // The page goes on with the viewer's own player instead of opening the file a second time.
  EXPECT_EQ(page->player(), player.data());
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_TRUE(closedAfterDelay());
  ASSERT_TRUE(runUntil([&] { return player.isNull(); }));
  // Two screens have held this player, yet it must be disposed exactly once.
  EXPECT_EQ(disposals, 1);
  EXPECT_FALSE(shown->desktopPlayer()->isPlaying());
}

TEST_F(UserFileVideo, SavingFromTheViewerCopiesTheFile) {
  _InlineDesktopVideoOverlayUserFile *opened = playingViewer();
  ASSERT_NE(opened, nullptr);
  auto *download = opened->findChild<DownloadVideoButton *>();
  ASSERT_NE(download, nullptr);
  // The dialog's answer has to be in place before the click that asks for it.
  dialog->saveAs = saveFolder.filePath(QStringLiteral("copy.mp4"));
  const int requests = int(sim.requests().size());
  QTest::mouseClick(download, Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return !download->busy(); }));
  // The name offered is that of the attached file, and the dialog was asked once.
  EXPECT_EQ(dialog->suggestedNames, QStringList{QLatin1String(Wide)});
  EXPECT_EQ(readFile(*dialog->saveAs), servedBytes(QLatin1String(Wide)));
  EXPECT_EQ(int(sim.requests().size()), requests);  // nothing downloaded
  ASSERT_TRUE(runUntil([&] { return noticeTexts().contains(i18n::tr(QStringLiteral("downloadSuccess"))); }));
}

TEST_F(UserFileVideo, ViewerScreen) {
  _InlineDesktopVideoOverlayUserFile *opened = playingViewer();
  ASSERT_NE(opened, nullptr);
  MpvPlayer *player = opened->player();
  player->pause();
  ASSERT_TRUE(runUntil([&] { return player->isPaused(); }));
  int frames = 0;
  QObject watching;  // ends the connection with this test's locals: the player plays on
  // Connected after the pause and before the seek. untilAt() shows only that the position was
  // reported; the count shows that a new frame arrived as well, so the saved picture is not the
  // one from before the seek.
  QObject::connect(player->videoController(), &MpvVideoController::frameChanged, &watching,
                   [&] { ++frames; });
  player->seek(6);
  ASSERT_TRUE(untilAt(player, 6, 0.05));
  ASSERT_TRUE(runUntil([&] { return frames > 0; }));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("user_video_viewer"));
}

}  // namespace
