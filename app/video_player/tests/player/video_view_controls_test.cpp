// The view's controls: they fade out a while after the pointer stopped over the video
// and come back with the next move; the bar holds what the theme lists.
#include "core/clock.h"
#include "core/manual_clock.h"
#include "shell/widgets/icon_asset.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

class VideoViewControls : public ::testing::Test {
 protected:
  void SetUp() override {
    core::setClock(&clock);
    view = std::make_unique<VideoView>(player);
    view->resize(480, 270);
    view->show();
  }
  void TearDown() override {
    view.reset();
    player.dispose();
    core::setClock(nullptr);
  }
  void advance(qint64 ms) {
    clock.advance(ms);
    QCoreApplication::processEvents();
  }

  core::ManualClock clock;
  MpvPlayer player;
  std::unique_ptr<VideoView> view;
};

TEST_F(VideoViewControls, TheBarFadesOutThreeSecondsAfterThePointerStopsAndAMoveBringsItBack) {
  DesktopControlsTheme theme = view->theme();
  theme.hideDelayMs = 3000;
  theme.transitionMs = 150;
  view->setTheme(theme);
  advance(2999);
  EXPECT_TRUE(view->controlsShown());
  EXPECT_EQ(view->controlsOpacity(), 1);
  advance(1 + 75);
  EXPECT_GT(view->controlsOpacity(), 0);
  EXPECT_LT(view->controlsOpacity(), 1);
  advance(75);
  EXPECT_EQ(view->controlsOpacity(), 0);
  EXPECT_FALSE(view->controlsShown());

  QTest::mouseMove(view.get(), QPoint(100, 100));
  QCoreApplication::processEvents();
  advance(150);
  EXPECT_EQ(view->controlsOpacity(), 1);
  EXPECT_TRUE(view->controlsShown());
  // Every move starts the delay again.
  advance(2000);
  QTest::mouseMove(view.get(), QPoint(120, 100));
  advance(2000);
  EXPECT_EQ(view->controlsOpacity(), 1);
  advance(1000 + 150);
  EXPECT_EQ(view->controlsOpacity(), 0);
}

TEST_F(VideoViewControls, WithoutAHideDelayTheBarStays) {
  DesktopControlsTheme theme = view->theme();
  theme.hideDelayMs = 0;
  view->setTheme(theme);
  advance(60000);
  EXPECT_TRUE(view->controlsShown());
}

TEST_F(VideoViewControls, GapsAndMadeWidgetsTakeTheirPlacesInTheBar) {
  using Theme = DesktopControlsTheme;
  Theme theme;
  theme.bottomButtonBar = {
      {Theme::Item::PlayPause, {}, {}}, Theme::gapOf(12), Theme::widget([](QWidget *bar) {
        return new QLabel(QStringLiteral("1.0x"), bar);
      })};
  view->setTheme(theme);
  const QList<QWidget *> bar = view->barWidgets();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[1]->width(), 12);
  auto *made = qobject_cast<QLabel *>(bar[2]);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->text(), QStringLiteral("1.0x"));
}

}  // namespace

namespace {

// The bar's icons come with the player, so a screen of any module that shows a player
// draws them.
TEST(VideoViewIcons, TheBarsIconsAreThePlayersOwn) {
  for (const char *name : {"play", "pause", "volume", "volume_off", "fullscreen", "fullscreen_exit"}) {
    EXPECT_FALSE(ui_widgets::resolveAsset(QStringLiteral("assets/video_player/") + QLatin1String(name) +
                                          QStringLiteral(".svg"))
                     .isEmpty())
        << name;
  }
}

}  // namespace
