// What a player lets an address do: the addresses it plays come from outside (answers,
// documents), so it loads no configuration, no scripts and no site hooks.
#include "video_player/mpv_player.h"

#include <gtest/gtest.h>

namespace {

TEST(MpvPlayerOptions, APlayerRunsWithoutConfigurationScriptsOrSiteHooks) {
  MpvPlayer::setExtraOptions({{"ao", "null"}});
  MpvPlayer player;
  if (!player.available()) {
    GTEST_SKIP() << "libmpv is not installed";
  }
  for (const char *option : {"options/config", "options/load-scripts", "options/ytdl"}) {
    EXPECT_EQ(player.propertyText(option), QStringLiteral("no")) << option;
  }
  EXPECT_EQ(player.propertyText("options/no-such-option"), QString());
  player.dispose();
  EXPECT_EQ(player.propertyText("options/ytdl"), QString());
}

}  // namespace
