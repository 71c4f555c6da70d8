/*
 * Checks how the indicator counts seconds, shows its label, fades out and spins, with time driven
 * by advance() in milliseconds. Each test puts a widget on the fixture's host, steps the clock and
 * reads the state back. The fade-out is started through the shared controller, not on the
 * indicator, so the tests also cover which indicator that call reaches. The last suite repeats the
 * three-second state in two languages and grabs a picture of each.
 */
#include "assistant_pages/enhanced_text_reveal_effect.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_three_arched_circle.h"
#include "support/pieces_fixture.h"

namespace {

using LoadingIndicator = PiecesFixture;

TEST_F(LoadingIndicator, CountsTheSecondsWhileWaiting) {
  OmiLoadingIndicator indicator({}, host.get());
  EXPECT_EQ(indicator.shownText(), QStringLiteral("Generating reply"));
  EXPECT_EQ(indicator.secondsText(), QString());  // zero is never shown
  advance(1000);
  EXPECT_EQ(indicator.secondsText(), QStringLiteral("1s"));
  advance(2000);
  EXPECT_EQ(indicator.secondsText(), QStringLiteral("3s"));
}

TEST_F(LoadingIndicator, AGivenTextRunsNoTimer) {
  OmiLoadingIndicator indicator(QStringLiteral("Reading printer settings"), host.get());
  EXPECT_EQ(indicator.shownText(), QStringLiteral("Reading printer settings"));
  EXPECT_FALSE(indicator.secondsTimerRunning());
  advance(3000);
  EXPECT_EQ(indicator.secondsText(), QString());
}

TEST_F(LoadingIndicator, WaitingAgainStartsFromZero) {
  OmiLoadingIndicator indicator({}, host.get());
  advance(2000);
  indicator.setAnimationText(QStringLiteral("Downloading"));
  EXPECT_EQ(indicator.secondsText(), QString());
  EXPECT_FALSE(indicator.secondsTimerRunning());
  // These 1500 ms pass under a given text and must not count. The steps of 999 and 1 ms below then
  // show that the new count needs a full second from the switch, with no fraction carried over.
  advance(1500);
  indicator.setAnimationText({});
  EXPECT_EQ(indicator.elapsedSeconds(), 0);
  advance(999);
  EXPECT_EQ(indicator.secondsText(), QString());
  advance(1);
  EXPECT_EQ(indicator.secondsText(), QStringLiteral("1s"));
}

TEST_F(LoadingIndicator, NewLabelAfterTheRevealShowsAtOnce) {
  OmiLoadingIndicator indicator(QStringLiteral("One"), host.get());
  advance(1200);
  indicator.setAnimationText(QStringLiteral("Two words"));
  const auto &manager = indicator.label()->manager();
  EXPECT_EQ(manager.text(), QStringLiteral("Two words"));
  EXPECT_DOUBLE_EQ(manager.valueAt(manager.unitCount() - 1, indicator.label()->progress()), 1);
}

TEST_F(LoadingIndicator, FadesOutThroughTheControllersHook) {
  OmiLoadingIndicator indicator({}, host.get());
  advance(800);
  EXPECT_DOUBLE_EQ(indicator.opacity(), 1);
  EXPECT_DOUBLE_EQ(indicator.slide(), 1);
  controller->loadingFadeOut();
  advance(349);
  EXPECT_LT(indicator.opacity(), 1);
  EXPECT_DOUBLE_EQ(indicator.slide(), 1);  // the slide waits 350 ms
  advance(1);
  // This makes 801 ms since the call, just past the opacity's 800 ms. The slide began at 350 ms,
  // so it is 451 ms into its run and still above 0; another 350 ms bring it to 801 and so to 0.
  advance(451);
  EXPECT_DOUBLE_EQ(indicator.opacity(), 0);  // 800 ms reverse
  EXPECT_GT(indicator.slide(), 0);
  advance(350);
  EXPECT_DOUBLE_EQ(indicator.slide(), 0);
  // The hook is spent: calling it again does nothing.
  controller->loadingFadeOut();
  advance(800);
  EXPECT_DOUBLE_EQ(indicator.opacity(), 0);
}

TEST_F(LoadingIndicator, RemovingAMediaIndicatorLeavesTheChatsWithoutFadeOut) {
  OmiLoadingIndicator chat({}, host.get());
  advance(800);
  {
    // Created after the chat's indicator and destroyed at the end of this block, so the hook is
    // called when only the chat's indicator is left.
    OmiLoadingIndicator media(QStringLiteral("Loading image"), host.get());
    advance(100);
  }
  controller->loadingFadeOut();
  advance(800);
  EXPECT_DOUBLE_EQ(chat.opacity(), 1);
  EXPECT_DOUBLE_EQ(chat.slide(), 1);
}

TEST_F(LoadingIndicator, SpinnerFollowsTheClock) {
  ThreeArchedCircle spinner(20, host.get());
  EXPECT_DOUBLE_EQ(spinner.cycleValue(), 0);
  advance(500);
  EXPECT_DOUBLE_EQ(spinner.cycleValue(), 0.25);
  // 500 ms gave a quarter of the cycle, so 2000 ms in all bring it back to 0, while turn() does
  // not restart with it.
  advance(1500);
  EXPECT_DOUBLE_EQ(spinner.cycleValue(), 0);
  EXPECT_DOUBLE_EQ(spinner.turn(), 6.28 / 4);
}

class LoadingScreens : public PiecesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LoadingScreens, TheLineAfterThreeSeconds) {
  useLanguage(GetParam());
  OmiLoadingIndicator indicator({}, host.get());
  advance(3000);
  EXPECT_EQ(indicator.secondsText(), QStringLiteral("3s"));
  grab(&indicator, GetParam() == 0 ? QStringLiteral("loading_3s_en") : QStringLiteral("loading_3s_zh"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LoadingScreens, ::testing::Values(0, 1));

}  // namespace
