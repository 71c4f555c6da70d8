/*
 * Checks how text sizes convert between the number shown and the millimetres stored, and how a
 * resize scales a stored size. Shown sizes are held to 0.1 to 300 before the division by 185/26,
 * so 500 gives the same millimetres as 300. Sizes that are not finite or not positive end at the
 * smallest size.
 */
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(MobileTextFontSizePolicy, ShownAndStoredSizes) {
  using P = MobileTextFontSizePolicy;
  EXPECT_EQ(P::mmFromDisplay(16), 2.2486486486486488);
  EXPECT_EQ(P::mmFromDisplay(500), 300 / (185.0 / 26.0));
  EXPECT_EQ(P::mmFromDisplay(0), 0.1 / (185.0 / 26.0));
  EXPECT_EQ(P::displayFromMm(0), 0.1);
  EXPECT_EQ(P::displayFromMm(-3), 0.1);
  EXPECT_EQ(P::displayFromMm(kNan), 0.1);
  EXPECT_DOUBLE_EQ(P::displayFromMm(2.2486486486486488), 16);
  EXPECT_EQ(P::normalizeDisplay(kInf), 0.1);
  EXPECT_EQ(P::normalizeDisplay(0.05), 0.1);
  EXPECT_EQ(P::normalizeDisplay(301), 300);
  EXPECT_EQ(P::normalizeDisplay(42.5), 42.5);
  EXPECT_EQ(P::kMinMm, 0.1 / (185.0 / 26.0));
}

TEST(MobileTextFontSizePolicy, ScalingOnResize) {
  struct Case {
    double mm;
    double ratio;
    double expected;
  };
  // The product is held to the floor, 0.1 / (185/26) or about 0.01405 mm: 1 x 0.001 would fall
  // below it and is raised. A finite positive size already under it stays put instead of jumping
  // up when shrunk.
  const Case cases[] = {
      {1, 0.001, 0.014054054054054056},  // floored at the smallest size
      {0.01, 0.5, 0.01},                 // already below it: does not shrink further
      {2, 0, 2},                         // a ratio of 0 leaves the font
      {2, kNan, 2},
      {2, 1.5, 3},
      {0, 2, 0.014054054054054056},
      {kInf, 2, 0.014054054054054056},
      {1e308, 1e308, 1e308},  // an overflowing product keeps the size
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MobileTextFontSizePolicy::scaleMm(c.mm, c.ratio), c.expected) << c.mm << " x " << c.ratio;
  }
}
