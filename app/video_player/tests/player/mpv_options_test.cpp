// What a player lets an address do: the addresses it plays come from outside (answers,
// documents), so it loads no configuration, no scripts and no site hooks.
#include "testing/event_pump.h"
#include "testing/source_dir.h"
#include "video_player/mpv_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(MpvPlayerOptions, APlayerRunsWithoutConfigurationScriptsOrSiteHooks) {
  // The extra options are static and reach only players created afterwards, so this has to come
  // before the constructor.
  MpvPlayer::setExtraOptions({{"ao", "null"}});
  MpvPlayer player;
  if (!player.available()) {
    GTEST_SKIP() << "libmpv is not installed";
  }
  // The values are read back from the running player, so the check covers what mpv really applies.
  for (const char *option : {"options/config", "options/load-scripts", "options/ytdl"}) {
    EXPECT_EQ(player.propertyText(option), QStringLiteral("no")) << option;
  }
  // An unknown option reads as empty text, not "no", so a misspelled name could not pass the loop
  // above.
  EXPECT_EQ(player.propertyText("options/no-such-option"), QString());
  player.dispose();
  // The same property read "no" before dispose(); without a running mpv it is empty.
  EXPECT_EQ(player.propertyText("options/ytdl"), QString());
}

}  // namespace

namespace {

// A player on the editor's intro video, with the sound going nowhere.
class MpvPlayerControl : public ::testing::Test {
 protected:
  void SetUp() override {
    MpvPlayer::setExtraOptions({{"ao", "null"}});
    player = std::make_unique<MpvPlayer>();
    if (!player->available()) {
      GTEST_SKIP() << "libmpv is not installed";
    }
  }
  // GoogleTest runs this after a skip in SetUp() too, when the player exists but is not available.
  void TearDown() override {
    if (player) {
      player->dispose();
    }
  }
  // mpv answers from its own threads; the guard only stops a hung test.
  bool until(const std::function<bool()> &done) { return testing_support::processEventsUntil(done, 10000); }
  static QString video() {
    return testing_support::sourceDir() +
           QStringLiteral("/app/label_editor/assets/videos/label_editor_intro.mp4");
  }

  std::unique_ptr<MpvPlayer> player;
};

TEST_F(MpvPlayerControl, OpensPausedThenPlaysSeeksAndTakesVolumeAndRate) {
  bool opened = false;
  QObject::connect(player.get(), &MpvPlayer::opened, [&] { opened = true; });
  player->open(video());
  ASSERT_TRUE(until([&] { return opened; }));
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
  player->play();
  ASSERT_TRUE(until([&] { return player->isPlaying(); }));
  player->pause();
  ASSERT_TRUE(until([&] { return player->isPaused(); }));
  // Playback is paused first, so the position cannot simply run into the accepted window, between
  // 1.3 and 1.7 seconds.
  player->seek(1.5);
  ASSERT_TRUE(until([&] { return std::abs(player->position() - 1.5) < 0.2; }));
  // Volume is clamped to 0 to 100: 150 becomes 100, in the getter and in mpv alike, and -3 becomes
  // 0.
  player->setVolume(150);
  EXPECT_EQ(player->volume(), 100);
  EXPECT_EQ(player->propertyText("volume").toDouble(), 100);
  player->setVolume(-3);
  EXPECT_EQ(player->volume(), 0);
  player->setRate(1.5);
  EXPECT_EQ(player->rate(), 1.5);
  EXPECT_DOUBLE_EQ(player->propertyText("speed").toDouble(), 1.5);
  // A rate of 0 is ignored, not clamped as a volume is, so 1.5 stays.
  player->setRate(0);
  EXPECT_EQ(player->rate(), 1.5);
}

TEST_F(MpvPlayerControl, AMissingFileFailsWithoutOpening) {
  QString error;
  QObject::connect(player.get(), &MpvPlayer::openFailed, [&](const QString &text) { error = text; });
  // This is neither http nor https, so it has to name an existing file; the failure arrives later
  // through openFailed().
  player->open(QStringLiteral("rtsp-looking:/no/such/file.mp4"));
  ASSERT_TRUE(until([&] { return !error.isEmpty(); }));
  EXPECT_TRUE(error.startsWith(QStringLiteral("media not found"))) << error.toStdString();
}

}  // namespace
