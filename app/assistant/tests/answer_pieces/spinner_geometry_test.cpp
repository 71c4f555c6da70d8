/*
 * Compares the spinner's arc geometry at chosen points of its cycle, and the separate turn with
 * its wrap, with values worked out here from the easing formula.
 */
#include "assistant/three_arched_circle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Fast at first, then slowing: 0 at u = 0, 1 at u = 1, and 1 - 0.5^5 = 0.96875 at u = 0.5.
double outQuint(double u) {
  return 1 - std::pow(1 - u, 5);
}

struct SpinCase {
  double t;
  double group;
  double sweep;
};

class SpinnerGeometry : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinnerGeometry, FollowsTheCurves) {
  const SpinCase &c = GetParam();
  const ArchedCircleGeometry g = archedCircleGeometry(c.t);
  EXPECT_NEAR(g.groupAngle, c.group, 1e-9) << c.t;
  EXPECT_NEAR(g.sweep, c.sweep, 1e-9) << c.t;
}

constexpr double longest = pi / 2;  // 2 pi / 3 - pi / 6
constexpr double smallest = pi / 30;

// Group angle and sweep run on different clocks: at t = 0.2 the angle is 0.4 through its first
// curve while the sweep is already at 0.5. At t = 0.5 both have arrived and the second pair of
// curves begins.
INSTANTIATE_TEST_SUITE_P(Cycle, SpinnerGeometry,
                         ::testing::Values(SpinCase{0, 0, longest},
                                           SpinCase{0.2, 4 * pi / 3 * outQuint(0.4),
                                                    longest + (smallest - longest) * outQuint(0.5)},
                                           SpinCase{0.5, 4 * pi / 3, smallest},
                                           SpinCase{0.7, 4 * pi / 3 + 2 * pi / 3 * outQuint(0.4),
                                                    smallest + (longest - smallest) * outQuint(0.5)},
                                           SpinCase{1.0, 2 * pi, longest}));

TEST(SpinnerTurn, JumpsByTheDifferenceOf628AndTwoPi) {
  EXPECT_DOUBLE_EQ(spinnerTurnAt(0), 0);
  EXPECT_DOUBLE_EQ(spinnerTurnAt(4000), 3.14);
  const double justBefore = spinnerTurnAt(kSpinnerTurnMs - 1);
  const double after = spinnerTurnAt(kSpinnerTurnMs);
  EXPECT_NEAR(justBefore, 6.28, 1e-3);
  EXPECT_DOUBLE_EQ(after, 0);
  // Turned by 6.28 and then by 0: the spinner sits 2 pi - 6.28 short of a full turn.
  EXPECT_NEAR(2 * pi - kSpinnerTurnEnd, 0.0032, 1e-4);
}

}  // namespace
