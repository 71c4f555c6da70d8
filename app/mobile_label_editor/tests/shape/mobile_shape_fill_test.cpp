/*
 * Pins down how a shape's fill colour and its filled flag relate: the colour is the stored state,
 * and the flag is worked out from it or turned into it.
 */
#include "mobile_label_editor/mobile_shape.h"

#include <gtest/gtest.h>

namespace {
MobileShape box(MobileShapeFill fill) {
  return MobileShape(MobileShapeType::rect, 10, 10, 20, 10, {}, fill);
}
}  // namespace

TEST(MobileShapeFill, ConstructorColourOrFilledFlagDecidesTheFill) {
  EXPECT_EQ(box({}).fillColorValue, 0x00000000u);
  EXPECT_FALSE(box({}).isFilled());
  EXPECT_EQ(box({.isFilled = true}).fillColorValue, 0xFF000000u);
  // An explicit colour wins over the flag, even when the flag says unfilled.
  EXPECT_EQ(box({.fillColorValue = 0xFF00FF00u, .isFilled = false}).fillColorValue, 0xFF00FF00u);
}

TEST(MobileShapeFill, SetterKeepsAColourAndClearsToTransparent) {
  MobileShape shape = box({.fillColorValue = 0xFF00FF00u});
  shape.setIsFilled(true);
  EXPECT_EQ(shape.fillColorValue, 0xFF00FF00u);
  shape.setIsFilled(false);
  EXPECT_EQ(shape.fillColorValue, 0x00000000u);
  shape.setIsFilled(true);
  // Clearing dropped the green for good, so filling again falls back to opaque black.
  EXPECT_EQ(shape.fillColorValue, 0xFF000000u);

  // Only exactly 0x00000000 is unfilled: a transparent white still counts.
  shape.fillColorValue = 0x00FFFFFFu;
  EXPECT_TRUE(shape.isFilled());
}
