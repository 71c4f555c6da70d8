/*
 * Checks how glyphs are placed along a circle and how the result is packed into a box.
 * placeAroundCentre gives positions relative to the circle's centre, with angle 0 at the top,
 * angles in radians and y growing downwards; layout takes the same arguments and shifts the glyphs
 * so that the box starts at (0, 0). A sweep of 0 keeps the text at its natural length, while
 * another sweep spreads the glyphs over that part of the circle. The last test covers the rules
 * for radius, angle and the older signed radius.
 */
#include "mobile_label_editor/text/mobile_arc_text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-9;

}  // namespace

TEST(MobileArcTextLayout, NaturalLengthCentresTheTextOnTheAngle) {
  const std::vector<double> widths{10, 10, 10};
  const auto glyphs = MobileArcTextLayout::placeAroundCentre(true, false, widths, 12, 0, 100, 0);
  ASSERT_EQ(glyphs.size(), 3u);
  // The text is 30 long, so the glyph centres lie at -10, 0 and 10 from its middle; divided by the
  // radius of 100, that gives the angles.
  const double expected[] = {-0.1, 0, 0.1};
  for (int i = 0; i < 3; ++i) {
    const double theta = expected[i];
    EXPECT_EQ(glyphs[i].index, i);
    EXPECT_NEAR(glyphs[i].angle, theta, kTolerance);
    EXPECT_NEAR(glyphs[i].center.x(), 100 * std::sin(theta), kTolerance);
    EXPECT_NEAR(glyphs[i].center.y(), -100 * std::cos(theta), kTolerance);
    EXPECT_EQ(glyphs[i].width, 10);
    EXPECT_EQ(glyphs[i].height, 12);
  }

  const auto result = MobileArcTextLayout::layout(true, false, widths, 12, 0, 100, 0);
  ASSERT_TRUE(result.isLaidOut);
  // The outer corners of the first and last glyph bound the width; the middle glyph's
  // top and the outer glyphs' lower inner corners bound the height.
  const double c = std::cos(0.1);
  const double s = std::sin(0.1);
  // 5 and 6 are half a glyph's width and height. Turning the last glyph by 0.1 moves its outer
  // right corner to 5c + 6s from its own centre.
  const double right = 100 * s + 5 * c + 6 * s;
  const double top = -100 - 6;
  const double bottom = -100 * c + 5 * s + 6 * c;
  EXPECT_NEAR(result.size.width(), 2 * right, kTolerance);
  EXPECT_NEAR(result.size.height(), bottom - top, kTolerance);
  // The box is symmetric, so the middle glyph sits half its width across, and half a glyph's
  // height below the top edge.
  EXPECT_NEAR(result.glyphs[1].center.x(), right, kTolerance);
  EXPECT_NEAR(result.glyphs[1].center.y(), 6, kTolerance);
}

TEST(MobileArcTextLayout, CounterClockwiseRunsTheOtherWayAndFacingInwardTurnsGlyphs) {
  const auto glyphs = MobileArcTextLayout::placeAroundCentre(false, true, {10, 10, 10}, 12, 180, 100, 0);
  ASSERT_EQ(glyphs.size(), 3u);
  // The first pi is the 180 degrees asked for, the second the half turn for facing inward. The sum
  // is not wrapped: glyph 0 is expected at 2 pi + 0.1.
  EXPECT_NEAR(glyphs[0].angle, kPi + 0.1 + kPi, kTolerance);
  EXPECT_NEAR(glyphs[2].angle, kPi - 0.1 + kPi, kTolerance);
  // Along the bottom the first glyph is on the left.
  EXPECT_LT(glyphs[0].center.x(), glyphs[2].center.x());
  EXPECT_GT(glyphs[0].center.y(), 0);
}

TEST(MobileArcTextLayout, FullSweepSharesTheCircleAndFirstMeetsLastOppositeTheAngle) {
  const double radius = 50;
  const auto glyphs = MobileArcTextLayout::placeAroundCentre(true, false, {10, 10, 10}, 12, 90, radius, 360);
  ASSERT_EQ(glyphs.size(), 3u);
  const double arc = 2 * kPi * radius;
  // Three glyphs have two gaps between them and none is kept after the last. With an arc of about
  // 314.16, each gap is about 142.08.
  const double gap = (arc - 30) / 2;
  const double start = kPi / 2;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(glyphs[i].angle, (5 + 10 * i + i * gap - arc / 2) / radius + start, kTolerance);
  }
  // The first glyph's leading edge and the last one's trailing edge are both at the
  // point opposite the angle (270 degrees).
  EXPECT_NEAR(glyphs[0].angle - 5 / radius, start - kPi, kTolerance);
  EXPECT_NEAR(glyphs[2].angle + 5 / radius, start + kPi, kTolerance);
}

TEST(MobileArcTextLayout, TextLongerThanTheCircleGrowsTheRadius) {
  const std::vector<double> widths(20, 50);  // 1000 px on a circle of 2 pi x 100
  const auto glyphs = MobileArcTextLayout::placeAroundCentre(true, false, widths, 12, 0, 100, 0);
  ASSERT_EQ(glyphs.size(), 20u);
  // The circle of radius 100 is only about 628 long, so the radius grows to about 159.15, where
  // the text just closes the circle without overlapping.
  const double grown = 1000 / (2 * kPi);
  EXPECT_NEAR(std::hypot(glyphs[3].center.x(), glyphs[3].center.y()), grown, 1e-9);
  EXPECT_NEAR(glyphs[0].angle, (25 - 500) / grown, kTolerance);
}

TEST(MobileArcTextLayout, OneGlyphOnALongSweepIsNotCentred) {
  const double radius = 100;
  const auto glyphs = MobileArcTextLayout::placeAroundCentre(false, false, {20}, 12, 30, radius, 90);
  ASSERT_EQ(glyphs.size(), 1u);
  const double arc = kPi / 2 * radius;
  // With one glyph there is no gap to take the spare length, so it stays at the start of the
  // sweep. The arc is about 157.08, the spare part 137.08, and half of that over the radius is
  // about 0.685 before the 30 degrees; -1 is the counter-clockwise direction.
  EXPECT_NEAR(glyphs[0].angle, 30 * kPi / 180 - (-1) * (arc - 20) / (2 * radius), kTolerance);
}

TEST(MobileArcTextLayout, NothingToLayOutGivesTheSharedEmptyResult) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const auto &empty = MobileArcTextLayoutResult::empty();
  EXPECT_FALSE(empty.isLaidOut);
  EXPECT_TRUE(empty.glyphs.empty());
  EXPECT_EQ(empty.size, QSizeF());
  EXPECT_FALSE(MobileArcTextLayout::layout(true, false, {}, 12, 0, 100, 0).isLaidOut);
  EXPECT_FALSE(MobileArcTextLayout::layout(true, false, {10}, 0, 0, 100, 0).isLaidOut);
  EXPECT_FALSE(MobileArcTextLayout::layout(true, false, {10}, kInf, 0, 100, 0).isLaidOut);
  // No width here is usable, so the text has no length. A single usable width is enough to get a
  // layout, as the last check shows.
  EXPECT_FALSE(MobileArcTextLayout::layout(true, false, {0, -1, kInf}, 12, 0, 100, 0).isLaidOut);
  EXPECT_FALSE(MobileArcTextLayout::layout(true, false, {10}, 12, 0, 1e-6, 0).isLaidOut);
  // Widths that are not usable count as 0 beside the others.
  EXPECT_TRUE(MobileArcTextLayout::layout(true, false, {10, -4}, 12, kInf, 100, 0).isLaidOut);
}

TEST(MobileArcTextLayout, RadiusAngleAndLegacyRules) {
  // The limit itself counts as off; a radius must be above it and finite.
  EXPECT_FALSE(MobileArcTextLayout::isEnabledRadius(1e-6));
  EXPECT_TRUE(MobileArcTextLayout::isEnabledRadius(2e-6));
  EXPECT_FALSE(MobileArcTextLayout::isEnabledRadius(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(MobileArcTextLayout::isEnabledRadius(std::nan("")));

  EXPECT_EQ(MobileArcTextLayout::normalizeAngleDeg(-10), 350);
  EXPECT_EQ(MobileArcTextLayout::normalizeAngleDeg(360), 0);
  EXPECT_EQ(MobileArcTextLayout::normalizeAngleDeg(725), 5);
  EXPECT_EQ(MobileArcTextLayout::normalizeAngleDeg(std::nan("")), 0);
  // Adding 360 to such a tiny negative angle rounds to exactly 360, which is outside the range of
  // 0 up to but not including 360.
  EXPECT_LT(MobileArcTextLayout::normalizeAngleDeg(-1e-20), 360);

  // The sign of the older radius becomes separate fields: a negative one means text along the
  // bottom, so the angle is 180, the direction counter-clockwise and the glyphs face inward.
  const auto below = MobileArcTextLayout::migrateSignedRadius(-15);
  EXPECT_EQ(below.radius, 15);
  EXPECT_EQ(below.angle, 180);
  EXPECT_FALSE(below.textArcClockwise);
  EXPECT_TRUE(below.textArcFacingInward);
  const auto over = MobileArcTextLayout::migrateSignedRadius(20);
  EXPECT_EQ(over.radius, 20);
  EXPECT_EQ(over.angle, 0);
  EXPECT_TRUE(over.textArcClockwise);
  EXPECT_FALSE(over.textArcFacingInward);
  const auto off = MobileArcTextLayout::migrateSignedRadius(std::nan(""));
  EXPECT_EQ(off.radius, 0);
  EXPECT_TRUE(off.textArcClockwise);
}
