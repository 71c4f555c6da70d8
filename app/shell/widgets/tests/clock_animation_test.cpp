#include "shell/widgets/clock_animation.h"

#include "core/manual_clock.h"

#include <gtest/gtest.h>

namespace {

using ui_widgets::ClockAnimation;

// An animation on a manual clock, counting its finishes.
class ClockAnimationTest : public ::testing::Test {
 protected:
  ClockAnimationTest() {
    QObject::connect(&value, &ClockAnimation::finished, [this] { ++finishes; });
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ClockAnimation value{0};
  int finishes = 0;
};

TEST_F(ClockAnimationTest, ReachesItsTargetExactlyWhenItsTimeIsUp) {
  // Durations on and off the 16 ms frame grid: the last frame falls on the end, never
  // on the next grid step after it.
  for (const qint64 duration : {450, 200, 300, 256, 16, 1}) {
    SCOPED_TRACE(duration);
    value.setValue(0);
    finishes = 0;
    value.animateTo(1, duration, ui_widgets::easeOutCubic());
    clock.advance(duration - 1);
    EXPECT_TRUE(value.isRunning());
    EXPECT_LT(value.value(), 1);
    EXPECT_EQ(finishes, 0);
    clock.advance(1);
    EXPECT_FALSE(value.isRunning());
    EXPECT_EQ(value.value(), 1);
    EXPECT_EQ(finishes, 1);
    clock.advance(1000);
    EXPECT_EQ(finishes, 1);
  }
}

TEST_F(ClockAnimationTest, FramesFollowTheCurveOnTheClock) {
  value.animateTo(10, 160, QEasingCurve::Linear);
  clock.advance(80);
  EXPECT_DOUBLE_EQ(value.value(), 5);
  value.animateTo(0, 100, QEasingCurve::Linear);  // a new target starts from where it is
  clock.advance(48);
  EXPECT_DOUBLE_EQ(value.value(), 5 * (1 - 0.48));
}

TEST_F(ClockAnimationTest, SetValueStopsAndZeroDurationJumps) {
  value.animateTo(1, 100);
  clock.advance(50);
  value.setValue(0.25);
  clock.advance(200);
  EXPECT_FALSE(value.isRunning());
  EXPECT_EQ(value.value(), 0.25);
  EXPECT_EQ(finishes, 0);
  value.animateTo(0.75, 0);
  EXPECT_EQ(value.value(), 0.75);
  EXPECT_EQ(value.target(), 0.75);
  EXPECT_EQ(finishes, 1);
}

}  // namespace
