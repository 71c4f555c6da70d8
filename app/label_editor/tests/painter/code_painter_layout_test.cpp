/*
 * Checks the digit layout of stretched EAN and UPC symbols with a simple glyph metric, 0.6 of the
 * size wide and 0.8 of it above the baseline, so that positions can be worked out by hand. The
 * layout puts each digit of a main group in its own slot of seven modules under the bars.
 * layoutEan13Stretched runs the full order: a layout at a first vertical scale, a new scale that
 * lets the digits end at the box bottom, and a second layout at that scale. The other tests call
 * the layout or the scale function alone, refusals included.
 */
#include "painter/code_painter_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace code_painter;

namespace {

// zint 2.11's EAN-13: 95 modules of 2 units from x 22, bars down to 100, guards to 110,
// three strings on the line y 116 at size 20.
const BarcodeSymbolGeometry kLayoutEan13{
    .moduleWidth = 2, .left = 22, .right = 212, .moduleCount = 95, .minBarBottom = 100};
constexpr double kLayoutEan13VectorWidth = 212;
constexpr double kLayoutEan13MaxBarBottom = 110;

// Only x is scaled to the box. y and the size stay in vector units, and the layout gets the lowest
// line and the largest size, 116 and 20, in the same units to compare them with.
std::vector<BarcodeHrtSegmentInput> layoutEan13Inputs(double sx) {
  return {{.x = 12 * sx, .halign = 2, .y = 116, .fontSize = 20, .text = "0"},
          {.x = 70 * sx, .halign = 0, .y = 116, .fontSize = 20, .text = "000123"},
          {.x = 164 * sx, .halign = 0, .y = 116, .fontSize = 20, .text = "456784"}};
}

struct LayoutRun {
  double firstSy = 0, fillScale = 0;
  std::vector<BarcodeHrtDrawItem> items;
};

// What the painter does in stretch mode with drawn text, with the example metric.
LayoutRun layoutEan13Stretched(double boxWidth, double boxHeight, double fontSize, double offset) {
  LayoutRun run;
  const double sx = boxWidth / kLayoutEan13VectorWidth;
  const auto inputs = layoutEan13Inputs(sx);
  // The reserve for the text is 1.4 times its size: (150 - 19.6) / 110 = 1.185455. The first
  // layout takes offset 0, since the offset enters with the fill scale.
  run.firstSy = (boxHeight - 1.4 * fontSize) / kLayoutEan13MaxBarBottom;
  const auto first = barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph, inputs,
                                                  boxHeight, boxWidth, fontSize, 0, 116, 20, sx, run.firstSy);
  EXPECT_TRUE(first);
  // EXPECT does not stop the helper, so the empty optional must not be read; the caller's count of
  // 13 items then ends the test.
  if (!first) {
    return run;
  }
  // What is left under the digits goes to the bars. At full width the digits end at 134.927 in the
  // first pass, so the scale grows by (150 - 134.927) / 100 to 1.336182; 100 is the shortest bars'
  // bottom. The offset comes off the scale, 3.5 / 100, and the second layout adds it to the gap,
  // so the digits do not move.
  const auto fill =
      barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, *first, kLayoutEan13MaxBarBottom, boxHeight,
                                              offset, kLayoutEan13.moduleWidth * sx, run.firstSy);
  EXPECT_TRUE(fill);
  run.fillScale = fill.value_or(run.firstSy);
  const auto second =
      barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph, inputs, boxHeight, boxWidth,
                                   fontSize, offset, 116, 20, sx, run.fillScale);
  EXPECT_TRUE(second);
  run.items = second.value_or(std::vector<BarcodeHrtDrawItem>{});
  return run;
}

struct Ean13LayoutCase {
  const char *name;
  double boxWidth, offset;
  double firstSy, fillScale, top, size;
  double leadingLeft, firstGroupLeft, secondGroupLeft, digitStep;
};

void PrintTo(const Ean13LayoutCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterEan13Layout : public ::testing::TestWithParam<Ean13LayoutCase> {};

TEST_P(CodePainterEan13Layout, DigitsUnderTheirGroupsEndingAtTheBoxBottom) {
  const auto &c = GetParam();
  const auto run = layoutEan13Stretched(c.boxWidth, 150, 14, c.offset);
  // The expected values are rounded, the scales to six decimals and the tops to four, and the
  // tolerances are half a unit of those places.
  EXPECT_NEAR(run.firstSy, c.firstSy, 5e-7);
  EXPECT_NEAR(run.fillScale, c.fillScale, 5e-7);
  ASSERT_EQ(run.items.size(), 13u);
  EXPECT_EQ(run.items[0].charIndex, -1);
  EXPECT_EQ(run.items[0].text, "0");
  EXPECT_NEAR(run.items[0].left, c.leadingLeft, 1e-6);
  const QString digits = "000123456784";
  for (int k = 0; k < 12; ++k) {
    const auto &item = run.items[1 + k];
    SCOPED_TRACE(k);
    EXPECT_EQ(item.charIndex, k % 6);
    EXPECT_EQ(item.text, digits.mid(k, 1));
    const double groupLeft = k < 6 ? c.firstGroupLeft : c.secondGroupLeft;
    EXPECT_NEAR(item.left, groupLeft + c.digitStep * (k % 6), 1e-6);
  }
  for (const auto &item : run.items) {
    EXPECT_NEAR(item.top, c.top, 5e-5);
    EXPECT_NEAR(item.fontSize, c.size, 5e-5);
  }
}

// HalfWidth: a module is 1 wide and a slot 7, but a digit of size 14 needs 8.4, so all shrink by 7
// / 8.4 to 11.67. Filling the box would ask for a scale of 1.370, which would put the guards at
// 150.7. The limit of 150 / 110 holds them back, and the digits end at 149.35.
INSTANTIATE_TEST_SUITE_P(
    Examples, CodePainterEan13Layout,
    ::testing::Values(
        // The digits end exactly at the bottom: 134.6 + 1.1 · 14 = 150.
        Ean13LayoutCase{"FullWidth", 212, 0, 1.185455, 1.336182, 134.6, 14, 11.6, 30.8, 124.8, 14},
        // The offset shortens the bars; the digits stay where they were.
        Ean13LayoutCase{"WithOffset", 212, 3.5, 1.185455, 1.301182, 134.6, 14, 11.6, 30.8, 124.8, 14},
        // Too narrow for the digits: they shrink, and the bars may not grow
        // past the box (capped at 150 / 110).
        Ean13LayoutCase{"HalfWidth", 106, 0, 1.185455, 1.363636, 136.5152, 11.666667, 3.0, 14, 61, 7}),
    [](const auto &info) { return info.param.name; });

TEST(CodePainterSegmentedLayout, ThirteenDigitsGroupsStartAtModules3And50) {
  // Box = vector units (sx = sy = 1): a digit of group one centred in modules 3 + 7k.
  const auto items = barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph,
                                                  layoutEan13Inputs(1), 400, 212, 10, 0, 116, 20, 1, 1);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 13u);
  const double width = 0.6 * 10;
  for (int k = 0; k < 6; ++k) {
    // Digit k has the slot from module 3 + 7k to 10 + 7k, and its middle lies 3.5 modules in: for
    // k = 0 that is 22 + 2 · 6.5 = 35. The second group starts at module 50, behind the centre
    // guard.
    EXPECT_NEAR((*items)[1 + k].left + width / 2, 22 + 2 * (3 + 7 * k + 3.5), 1e-9);
    EXPECT_NEAR((*items)[7 + k].left + width / 2, 22 + 2 * (50 + 7 * k + 3.5), 1e-9);
  }
  // The leading digit ends one module left of the first bar.
  EXPECT_NEAR((*items)[0].left + width, 22 - 2, 1e-9);
}

// UPC-E as zint 2.11 draws it: 51 modules from x 18, one centred group, the outer digits smaller.
const BarcodeSymbolGeometry kLayoutUpcE{
    .moduleWidth = 2, .left = 18, .right = 120, .moduleCount = 51, .minBarBottom = 100};

std::vector<BarcodeHrtSegmentInput> layoutUpcEInputs() {
  return {{.x = 8, .halign = 2, .y = 116, .fontSize = 14, .text = "1"},
          {.x = 66, .halign = 0, .y = 116, .fontSize = 20, .text = "234565"},
          {.x = 126, .halign = 1, .y = 116, .fontSize = 14, .text = "6"}};
}

TEST(CodePainterSegmentedLayout, FiftyOneModulesOneGroupAtModule3OuterDigitsBesideTheGuards) {
  const auto items = barcodeGs1SegmentedHrtLayout(kLayoutUpcE, code_painter_test::exampleGlyph,
                                                  layoutUpcEInputs(), 400, 134, 10, 0, 116, 20, 1, 1);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 8u);
  const double digit = 0.6 * 10, outer = 0.6 * 7;
  // The string's own x is 8, and right alignment there would end it at 8. The layout takes the
  // place from the geometry instead, one module before the first bar at 18.
  EXPECT_NEAR((*items)[0].left + outer, 18 - 2, 1e-9);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR((*items)[1 + k].left + digit / 2, 18 + 2 * (3 + 7 * k + 3.5), 1e-9);
  }
  // The trailing digit starts one module right of the last bar.
  EXPECT_NEAR((*items)[7].left, 120 + 2, 1e-9);
  // The smaller outer digits share the digits' baseline.
  const double baseline = (*items)[1].top + 0.8 * 10;
  // With equal tops instead of equal baselines the outer digits would sit 0.8 · (10 - 7) = 2.4
  // units too high.
  EXPECT_NEAR((*items)[0].top + 0.8 * 7, baseline, 1e-9);
  EXPECT_NEAR((*items)[7].top + 0.8 * 7, baseline, 1e-9);
  // The digits' tops (0.727 of their size above the baseline) sit one module below the bars.
  EXPECT_NEAR(baseline - 0.7272727272727273 * 10, 100 + 2, 1e-9);
}

TEST(CodePainterSegmentedLayout, DigitsTooWideShrinkTogetherNeverBelowFifteenPercent) {
  // 0.6 · 40 = 24 units per digit in 14-unit slots: a common factor 14 / 24.
  const auto items = barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph,
                                                  layoutEan13Inputs(1), 400, 212, 40, 0, 116, 20, 1, 1);
  ASSERT_TRUE(items);
  for (const auto &item : *items) {
    // The leading digit has no slot to fit into, yet it takes the same factor, so the sizes keep
    // their proportions.
    EXPECT_NEAR(item.fontSize, 40 * 14.0 / 24.0, 1e-9) << item.text.toStdString();
  }
  // A metric so wide that nothing fits gives the floor.
  const MeasureGlyph huge = [](const QString &text, double size) {
    return BarcodeHrtGlyphMetrics{.width = 100 * size * text.size(), .baseline = 0.8 * size};
  };
  const auto floored =
      barcodeGs1SegmentedHrtLayout(kLayoutEan13, huge, layoutEan13Inputs(1), 400, 212, 10, 0, 116, 20, 1, 1);
  ASSERT_TRUE(floored);
  EXPECT_NEAR(floored->front().fontSize, 1.5, 1e-9);
}

TEST(CodePainterSegmentedLayout, AddOnDigitsAreOffRowText) {
  auto inputs = layoutEan13Inputs(1);
  // y 15 is off the row at 116, so the string is kept whole with index -1, comes after the 13
  // digits, is centred on its own x and raised like plain text: 150 - 15.4 - 101 · 1.2 = 13.4.
  inputs.push_back({.x = 274, .halign = 0, .y = 15, .fontSize = 20, .text = "12345"});
  const auto items = barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph, inputs, 150,
                                                  320, 14, 0, 116, 20, 1, 1.2);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 14u);
  const auto &addOn = items->back();
  EXPECT_EQ(addOn.charIndex, -1);
  EXPECT_EQ(addOn.text, "12345");
  EXPECT_NEAR(addOn.left, 274 - 0.6 * 14 * 5 / 2, 1e-9);
  EXPECT_NEAR(addOn.top, barcodeVectorTextTop(150, 14, 116, 15, 1.2), 1e-9);
}

TEST(CodePainterSegmentedLayout, RefusesWhatItCannotPlace) {
  using Inputs = std::vector<BarcodeHrtSegmentInput>;
  const auto main = [](double x, const QString &text, int halign = 0) {
    return BarcodeHrtSegmentInput{.x = x, .halign = halign, .y = 116, .fontSize = 20, .text = text};
  };
  struct Case {
    const char *name;
    BarcodeSymbolGeometry geometry;
    Inputs inputs;
    double fontSize = 14;
  };
  auto evenModules = kLayoutEan13;
  evenModules.moduleCount = 94;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An odd module count has a middle module for the centre guard; 94 has none. In
  // GroupPastTheEndGuard seven digits from module 3 need 49 modules and would end at 52 of 51. In
  // FirstGroupBeforeModule3 seven digits are too many for the 47 modules between module 3 and the
  // second group's start at 50.
  for (const auto &c : {
           Case{"NoInputs", kLayoutEan13, {}},
           Case{"NoMainGroup", kLayoutEan13, {main(12, "0", 2)}},
           Case{"ThreeMainGroups", kLayoutEan13, {main(50, "12"), main(100, "34"), main(150, "56")}},
           Case{"TwoGroupsOnAnEvenModuleCount", evenModules, {main(70, "000123"), main(164, "456784")}},
           Case{"SecondLeadingDigit", kLayoutEan13, {main(12, "0", 2), main(14, "1", 2), main(70, "000123")}},
           Case{"SecondTrailingDigit",
                kLayoutEan13,
                {main(70, "000123"), main(214, "1", 1), main(216, "2", 1)}},
           Case{"OtherAlignment", kLayoutEan13, {main(70, "000123"), main(120, "9", 3)}},
           Case{"EmptyGroup", kLayoutEan13, {main(70, "")}},
           Case{"GroupPastTheEndGuard", kLayoutUpcE, {main(66, "2345656")}},
           Case{"FirstGroupBeforeModule3", kLayoutEan13, {main(70, "0001234"), main(164, "456784")}},
           Case{"NanX", kLayoutEan13, {main(nan, "000123")}},
           Case{"NoFontSize", kLayoutEan13, {main(70, "000123")}, 0},
       }) {
    EXPECT_FALSE(barcodeGs1SegmentedHrtLayout(c.geometry, code_painter_test::exampleGlyph, c.inputs, 150, 212,
                                              c.fontSize, 0, 116, 20, 1, 1))
        << c.name;
  }
  EXPECT_FALSE(barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph,
                                            layoutEan13Inputs(1), 150, 212, 14, 0, nan, 20, 1, 1));
  EXPECT_FALSE(barcodeGs1SegmentedHrtLayout(kLayoutEan13, code_painter_test::exampleGlyph,
                                            layoutEan13Inputs(1), 150, 212, 14, 0, 116, 20, 0, 1));
}

TEST(CodePainterFillScale, RefusesWithoutBottomsOrRoom) {
  const std::vector<BarcodeHrtDrawItem> digits{
      {.charIndex = 0, .text = "1", .left = 0, .top = 120, .fontSize = 14}};
  auto noBottom = kLayoutEan13;
  noBottom.minBarBottom.reset();
  EXPECT_FALSE(barcodeGs1SegmentedHrtFillVerticalScale(noBottom, digits, 110, 150, 0, 2, 1.2));
  EXPECT_FALSE(barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, digits, 0, 150, 0, 2, 1.2));
  EXPECT_FALSE(barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, digits, 110, 150, 0, 2, 0));
  // Only whole strings (an add-on's digits): nothing to fill with.
  const std::vector<BarcodeHrtDrawItem> whole{
      {.charIndex = -1, .text = "12", .left = 0, .top = 20, .fontSize = 14}};
  EXPECT_FALSE(barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, whole, 110, 150, 0, 2, 1.2));
  // Digits taller than the box.
  const std::vector<BarcodeHrtDrawItem> tall{
      {.charIndex = 0, .text = "1", .left = 0, .top = 1, .fontSize = 200}};
  EXPECT_FALSE(barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, tall, 110, 150, 0, 2, 1.2));
  // Digits already below the box bottom would need shorter bars than none at all.
  const std::vector<BarcodeHrtDrawItem> low{
      {.charIndex = 0, .text = "1", .left = 0, .top = 400, .fontSize = 14}};
  // The digits end at 415.4, so the scale would be 1.2 + (150 - 415.4) / 100 = -1.45, and bars
  // cannot be drawn at a scale below 0.
  EXPECT_FALSE(barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, low, 110, 150, 0, 2, 1.2));
}

TEST(CodePainterFillScale, LargestDigitDecidesFirstOnTies) {
  const std::vector<BarcodeHrtDrawItem> items{
      {.charIndex = -1, .text = "0", .left = 0, .top = 10, .fontSize = 30},
      {.charIndex = 0, .text = "1", .left = 0, .top = 100, .fontSize = 10},
      {.charIndex = 1, .text = "2", .left = 0, .top = 120, .fontSize = 14},
      {.charIndex = 2, .text = "3", .left = 0, .top = 90, .fontSize = 14}};
  // The first string is the largest but has index -1 and does not count. Of the two digits of size
  // 14 the earlier one wins; its bottom is 120 + 15.4 = 135.4, so the scale is 1 + 14.6 / 100 =
  // 1.146. The one at top 90 would ask for 1.446 and run into the limit of 150 / 110.
  const auto fill = barcodeGs1SegmentedHrtFillVerticalScale(kLayoutEan13, items, 110, 150, 0, 2, 1);
  ASSERT_TRUE(fill);
  EXPECT_NEAR(*fill, 1 + (150 - (120 + 15.4)) / 100, 1e-12);
}

}  // namespace
