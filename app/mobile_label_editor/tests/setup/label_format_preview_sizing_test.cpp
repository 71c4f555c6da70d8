/*
 * Works out how large the label preview may be drawn and where it sits. The height limit taken
 * from the viewport is one input of the scale, which fits the label into the free width and that
 * height, and the last step places the result beside a leading column. Values that are not finite
 * or not positive are replaced before they are used.
 */
#include "mobile_label_editor/setup/mobile_label_format_preview_sizing.h"

#include <gtest/gtest.h>

#include <limits>

using Sizing = MobileLabelSpecPreviewSizing;

TEST(LabelSpecPreviewSizing, TheBoxHeightIsAShareOfTheViewportWithinItsLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    // 844 x 0.28 is 236.32; results are held between 96 and 260. Infinity gives the lower limit,
    // not the upper.
    double viewport, expected;
  } cases[] = {{844, 236.32}, {0, 96}, {-1, 96}, {nan, 96}, {inf, 96}, {2000, 260}, {100, 96}};
  for (const Case &c : cases) {
    EXPECT_NEAR(Sizing::maxOuterHeightForViewport(c.viewport), c.expected, 1e-9) << c.viewport;
  }
}

TEST(LabelSpecPreviewSizing, FitScaleGuardsEveryArgument) {
  // 50 x 30 in one column on a 390 x 844 screen: the width decides.
  const double available = 390 - 130 * 390.0 / 360;
  EXPECT_NEAR(available, 249.1667, 1e-4);
  // The smaller ratio wins: 249.1667 / 66 is 3.7753, 236.32 / 46 is 5.1374.
  EXPECT_NEAR(Sizing::fitScale(available, 46, 66, 236.32), 3.7753, 1e-4);
  EXPECT_NEAR(Sizing::fitScale(available, 46, 140, 236.32), 1.7798, 1e-4);      // 3 x 40 with gaps of 2
  EXPECT_NEAR(Sizing::fitScale(available, 96, 36, 236.32), 236.32 / 96, 1e-9);  // 20 x 80: the height decides
  EXPECT_DOUBLE_EQ(Sizing::fitScale(100, 10, 0, 100), 10);  // a content width of 0 counts as 1
  EXPECT_DOUBLE_EQ(Sizing::fitScale(0, 0, 0, 0), 1);
  EXPECT_DOUBLE_EQ(Sizing::fitScale(-5, std::numeric_limits<double>::quiet_NaN(), 2, 4), 0.5);
}

TEST(LabelSpecPreviewSizing, TheGroupIsCentredWhileTheBlockStaysInside) {
  const double w = 390.0 / 360;
  const double available = 390 - 40 * w;
  EXPECT_DOUBLE_EQ(Sizing::centeredGroupLeft(available, 249.1667, 70 * w),
                   0);  // the leading column has no room
  // (346.667 - 88.62) / 2 - 75.833 is 53.19: the block is centred and the leading column lies to
  // its left. A negative result becomes 0.
  EXPECT_NEAR(Sizing::centeredGroupLeft(available, 88.62, 70 * w), 53.19, 0.01);  // 20 x 80 is centred
  EXPECT_DOUBLE_EQ(Sizing::centeredGroupLeft(100, 90, 20), 0);  // together wider than available
  EXPECT_DOUBLE_EQ(Sizing::centeredGroupLeft(100, 10, 0), 45);
  EXPECT_DOUBLE_EQ(Sizing::centeredGroupLeft(-100, -5, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_DOUBLE_EQ(Sizing::_positiveOrFallback(0), 1);
  EXPECT_DOUBLE_EQ(Sizing::_nonNegativeOrFallback(-0.5), 0);
  EXPECT_DOUBLE_EQ(Sizing::_nonNegativeOrFallback(0), 0);
}
