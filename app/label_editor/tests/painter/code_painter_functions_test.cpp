/*
 * Checks the functions behind the barcode painter with plain numbers, so that no font, image or
 * zint symbol takes part. The first ones turn a string's anchor, line and size into a left edge, a
 * top and a font size; the next shrink crowded strings by a common factor; the last read a module
 * grid out of bar rectangles. barcodeSegmentedHrtPlacements joins sizes, tops and shrinking, so a
 * change to one of those formulas shows there as well. Text widths come from small measuring
 * closures, which keeps the expected values easy to work out by hand.
 */
#include "painter/code_painter_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace code_painter;

namespace {

constexpr double kFunctionsNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kFunctionsInf = std::numeric_limits<double>::infinity();

struct TextLeftCase {
  const char *name;
  int halign;
  double anchor, width, textWidth, want;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the type's own
// namespace. Without it a failing case would be shown as raw bytes.
void PrintTo(const TextLeftCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterTextLeft : public ::testing::TestWithParam<TextLeftCase> {};

TEST_P(CodePainterTextLeft, PlacesAndClampsIntoTheBox) {
  const auto &c = GetParam();
  // Alignment 0 centres on the anchor, 1 starts there and 2 ends there; then the result is held
  // between 0 and box minus text. Anchor 90 with a text of 20 in a box of 100 would start at 90
  // and is pulled back to 80.
  EXPECT_DOUBLE_EQ(barcodeVectorTextLeft(c.halign, c.anchor, c.width, c.textWidth), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CodePainterTextLeft,
    ::testing::Values(TextLeftCase{"Centred", 0, 50, 100, 20, 40},
                      TextLeftCase{"LeftEdgeAtAnchor", 1, 50, 100, 20, 50},
                      TextLeftCase{"RightEdgeAtAnchor", 2, 50, 100, 20, 30},
                      TextLeftCase{"UnknownAlignCentres", 7, 50, 100, 20, 40},
                      TextLeftCase{"ClampedAtTheLeft", 2, 10, 100, 20, 0},
                      TextLeftCase{"ClampedAtTheRight", 1, 90, 100, 20, 80},
                      TextLeftCase{"WiderThanTheBox", 0, 50, 100, 150, 0},
                      TextLeftCase{"NanAnchorCountsAsZero", 1, kFunctionsNan, 100, 20, 0},
                      TextLeftCase{"InfiniteAnchorCountsAsZero", 1, kFunctionsInf, 100, 20, 0},
                      TextLeftCase{"NanTextWidthCountsAsZero", 0, 50, 100, kFunctionsNan, 50},
                      TextLeftCase{"NegativeTextWidthCountsAsZero", 2, 50, 100, -4, 50},
                      TextLeftCase{"NoBox", 1, 50, 0, 20, 0},
                      TextLeftCase{"NanBox", 1, 50, kFunctionsNan, 20, 0}),
    [](const auto &info) { return info.param.name; });

struct TextTopCase {
  const char *name;
  double height, fontSize, maxStringY, stringY, verticalScale, want;
};

void PrintTo(const TextTopCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterTextTop : public ::testing::TestWithParam<TextTopCase> {};

TEST_P(CodePainterTextTop, LowestLineAtTheBottomOthersRaised) {
  const auto &c = GetParam();
  // The top is height - 1.1 · size - distance above the lowest line · scale, held between 0 and
  // the base. RaisedByItsDistance: 150 - 22 = 128, less (116 - 100) · 2 = 32, gives 96. A line at
  // 120, below the lowest one, has a distance of -4, which counts as 0.
  EXPECT_NEAR(barcodeVectorTextTop(c.height, c.fontSize, c.maxStringY, c.stringY, c.verticalScale), c.want,
              1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CodePainterTextTop,
    ::testing::Values(TextTopCase{"LowestLine", 150, 20, 116, 116, 1.2, 128},
                      TextTopCase{"RaisedByItsDistance", 150, 20, 116, 100, 2, 96},
                      TextTopCase{"NeverBelowTheBase", 150, 20, 116, 120, 2, 128},
                      TextTopCase{"NeverAboveTheBox", 150, 20, 116, 0, 10, 0},
                      TextTopCase{"TooLargeForTheBox", 10, 20, 0, 0, 1, 0},
                      TextTopCase{"NanSizeCountsAsZero", 150, kFunctionsNan, 0, 0, 1, 150},
                      TextTopCase{"NanStringYIsTheLowestLine", 150, 20, 116, kFunctionsNan, 2, 128},
                      TextTopCase{"NanLowestLineCountsAsZero", 150, 20, kFunctionsNan, -10, 1, 118},
                      TextTopCase{"NanScaleCountsAsZero", 150, 20, 116, 100, kFunctionsNan, 128},
                      TextTopCase{"NoBox", 0, 20, 116, 100, 1, 0},
                      TextTopCase{"NanBox", kFunctionsNan, 20, 0, 0, 1, 0}),
    [](const auto &info) { return info.param.name; });

TEST(CodePainterFontSize, ScalesByTheStringsShareOfTheLargest) {
  struct Case {
    double fontSize, maxStringSize, stringSize, want;
  };
  for (const auto &c :
       {Case{14, 20, 10, 7}, Case{14, 20, 20, 14}, Case{14, 0, 10, 14}, Case{14, 20, kFunctionsNan, 14},
        Case{14, kFunctionsInf, 10, 14}, Case{kFunctionsNan, 20, 10, 0}, Case{-1, 20, 10, 0}}) {
    // 14 · 10 / 20 = 7. An unusable share, from a largest size of 0 or a size that is not finite,
    // leaves the font size as it is, while an unusable font size gives 0.
    EXPECT_DOUBLE_EQ(barcodeVectorFontSize(c.fontSize, c.maxStringSize, c.stringSize), c.want)
        << c.fontSize << " " << c.maxStringSize << " " << c.stringSize;
  }
}

struct ScaleCase {
  const char *name;
  std::vector<double> anchors;
  std::vector<int> haligns;
  std::vector<double> widths;
  double width, want;
};

void PrintTo(const ScaleCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterShrinkScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CodePainterShrinkScale, FitsTheBoxAndKeepsNeighboursApart) {
  const auto &c = GetParam();
  // The room between two neighbours is their anchors' distance less 1, divided by what both texts
  // reach towards each other. Centred texts of width 20 at 20 and 30 reach 10 each, so (10 - 1) /
  // 20 = 0.45. Texts that face away reach nothing. A text wider than the box limits the factor
  // too, 100 / 200 = 0.5. The smallest limit wins, but not below 0.15, and a single text is not
  // shrunk at all.
  EXPECT_NEAR(barcodeSegmentedHrtScale(c.anchors, c.haligns, c.widths, c.width), c.want, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CodePainterShrinkScale,
    ::testing::Values(ScaleCase{"Fits", {20, 60}, {0, 0}, {10, 10}, 100, 1},
                      ScaleCase{"CentredNeighboursOverlap", {20, 30}, {0, 0}, {20, 20}, 100, 0.45},
                      ScaleCase{"OrderedByAnchorNotByInput", {30, 20}, {0, 0}, {20, 20}, 100, 0.45},
                      ScaleCase{"FacingAwayNeverCollide", {20, 30}, {2, 1}, {20, 20}, 100, 1},
                      ScaleCase{"FacingEachOther", {20, 30}, {1, 2}, {10, 10}, 100, 0.45},
                      ScaleCase{"WiderThanTheBox", {10, 90}, {0, 0}, {200, 10}, 100, 0.5},
                      ScaleCase{"NonPositiveWidthTakesNoRoom", {20, 25}, {0, 0}, {-5, 16}, 100, 0.5},
                      ScaleCase{"FloorOfFifteenPercent", {20, 20.5}, {0, 0}, {20, 20}, 100, 0.15},
                      ScaleCase{"OneTextIsNeverShrunk", {50}, {0}, {500}, 100, 1},
                      ScaleCase{"ListsOfOtherLengths", {20, 30}, {0}, {20, 20}, 100, 1},
                      ScaleCase{"NoBox", {20, 30}, {0, 0}, {20, 20}, kFunctionsNan, 1},
                      ScaleCase{"NanAnchor", {20, kFunctionsNan}, {0, 0}, {20, 20}, 100, 1},
                      ScaleCase{"InfiniteWidth", {20, 30}, {0, 0}, {20, kFunctionsInf}, 100, 1}),
    [](const auto &info) { return info.param.name; });

TEST(CodePainterShrinkSizes, ShrinksAllTogetherAndChecksTheFitAgain) {
  const std::vector<double> anchors{20, 30};
  const std::vector<int> haligns{0, 0};
  // Proportional text: one pass finds the factor.
  const MeasureText proportional = [](int, double size) { return 0.6 * size; };
  const auto sizes = barcodeSegmentedHrtFontSizes(anchors, {20, 20}, haligns, proportional, 100);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_NEAR(sizes[0], 15, 1e-9);
  EXPECT_NEAR(sizes[1], 15, 1e-9);

  // Text with a fixed padding shrinks less than its size: the second pass narrows it.
  const MeasureText padded = [](int, double size) { return 0.6 * size + 2; };
  const double b = 9.0 / 14.0;
  const double c = 9.0 / (0.6 * 20 * b + 2);
  // At size 20 a text is 14 wide, so b = 9 / 14 brings the size to 12.86. The padding keeps it
  // 9.71 wide there, still over the room of 9, and c takes off the rest.
  const auto paddedSizes = barcodeSegmentedHrtFontSizes(anchors, {20, 20}, haligns, padded, 100);
  EXPECT_NEAR(paddedSizes[0], 20 * b * c, 1e-9);

  // Never below 0.15 of the size, even when the second pass shrinks again.
  const auto floorSizes = barcodeSegmentedHrtFontSizes({20, 20.2}, {20, 10}, haligns, proportional, 100);
  // Anchors 0.2 apart leave no room after the gap of 1, so both passes would shrink. The floor is
  // taken from the original sizes, 0.15 · 20 = 3 and 0.15 · 10 = 1.5, not from the first pass's
  // result.
  EXPECT_NEAR(floorSizes[0], 3, 1e-9);
  EXPECT_NEAR(floorSizes[1], 1.5, 1e-9);

  // Nothing to lay out, or lists that do not match: the sizes unchanged.
  EXPECT_EQ(barcodeSegmentedHrtFontSizes({}, {}, {}, proportional, 100), std::vector<double>{});
  EXPECT_EQ(barcodeSegmentedHrtFontSizes(anchors, {20}, haligns, proportional, 100), std::vector<double>{20});
}

TEST(CodePainterPlacements, StretchedLinesSitAtTheBottomRaisedByTheirDistance) {
  const std::vector<BarcodeHrtSegmentInput> inputs{
      {.x = 50, .halign = 0, .y = 116, .fontSize = 20, .text = "ABC"},
      {.x = 150, .halign = 0, .y = 100, .fontSize = 10, .text = "top"}};
  const MeasureText measure = [&](int i, double size) { return 0.6 * size * inputs[i].text.size(); };
  const auto placements = barcodeSegmentedHrtPlacements(false, measure, inputs, 150, 212, 14, 116, 20, 1.2);
  ASSERT_EQ(placements.size(), 2u);
  EXPECT_DOUBLE_EQ(placements[0].fontSize, 14);
  EXPECT_NEAR(placements[0].top, 150 - 1.1 * 14, 1e-9);
  EXPECT_DOUBLE_EQ(placements[1].fontSize, 7);
  // Size 7 comes from 14 · 10 / 20. The line at y 100 is 16 units above the lowest, so its top is
  // 150 - 7.7 - 19.2 = 123.1.
  EXPECT_NEAR(placements[1].top, 150 - 1.1 * 7 - 16 * 1.2, 1e-9);

  // Crowded texts shrink together only when asked to.
  const std::vector<BarcodeHrtSegmentInput> crowded{{.x = 20, .y = 116, .fontSize = 20, .text = "12"},
                                                    {.x = 30, .y = 116, .fontSize = 20, .text = "34"}};
  const MeasureText crowdedMeasure = [&](int i, double size) { return 0.6 * size * crowded[i].text.size(); };
  EXPECT_DOUBLE_EQ(
      barcodeSegmentedHrtPlacements(false, crowdedMeasure, crowded, 150, 212, 14, 116, 20, 1)[0].fontSize,
      14);
  const auto shrunk = barcodeSegmentedHrtPlacements(true, crowdedMeasure, crowded, 150, 212, 14, 116, 20, 1);
  EXPECT_NEAR(shrunk[0].fontSize, 14 * 9 / 16.8, 1e-9);
  // The top follows the shrunk size: 14 · 9 / 16.8 = 7.5, so 150 - 8.25 = 141.75. Taken from the
  // size before shrinking, it would lift the text off the bottom.
  EXPECT_NEAR(shrunk[1].top, 150 - 1.1 * shrunk[1].fontSize, 1e-9);
}

TEST(CodePainterTopGap, ModulePlusOffsetNeverNegative) {
  struct Case {
    double module, offset, want;
  };
  for (const auto &c :
       {Case{2, 0, 2}, Case{2, 3.5, 5.5}, Case{kFunctionsNan, 3, 3}, Case{2, kFunctionsNan, 2},
        Case{2, -5, 0}, Case{-1, 1, 1}, Case{kFunctionsInf, 0, 0}}) {
    // An unusable part counts as 0 on its own before the sum, so a module of -1 with offset 1
    // gives 1 and not 0. The sum is then held at 0 or above, as for 2 and -5.
    EXPECT_DOUBLE_EQ(barcodeGs1SegmentedHrtTopGap(c.module, c.offset), c.want) << c.module << " " << c.offset;
  }
  EXPECT_DOUBLE_EQ(barcodeGs1SegmentedHrtTopGap(2), 2);
}

// Bars of a symbol on a module grid: each entry is (first module, width in modules).
struct GridBars {
  std::vector<double> bottoms, lefts, widths;
};

// {5, 3} becomes a bar from 22 + 5 · 2 = 32 with width 6. All bars get the same bottom, so a test
// that needs a shorter one changes it afterwards.
GridBars gridBars(std::initializer_list<std::pair<int, int>> bars, double moduleWidth = 2, double x0 = 22,
                  double bottom = 100) {
  GridBars result;
  for (const auto &[module, span] : bars) {
    result.bottoms.push_back(bottom);
    result.lefts.push_back(x0 + module * moduleWidth);
    result.widths.push_back(span * moduleWidth);
  }
  return result;
}

// A made-up symbol of 15 modules: guards at 0, 2, 12, 14, one wider bar between.
const std::initializer_list<std::pair<int, int>> kGridSymbol{{0, 1}, {2, 1}, {5, 3}, {12, 1}, {14, 1}};

TEST(CodePainterGeometry, RecognisesGuardedModuleGrids) {
  auto bars = gridBars(kGridSymbol);
  auto geometry = barcodeSymbolGeometryFromRects(bars.bottoms, bars.lefts, bars.widths);
  ASSERT_TRUE(geometry);
  EXPECT_DOUBLE_EQ(geometry->moduleWidth, 2);
  EXPECT_DOUBLE_EQ(geometry->left, 22);
  EXPECT_DOUBLE_EQ(geometry->right, 52);
  EXPECT_EQ(geometry->moduleCount, 15);
  EXPECT_EQ(geometry->minBarBottom, 100);

  // Given in any order.
  std::reverse(bars.lefts.begin(), bars.lefts.end());
  // Lefts and widths are paired by index and have to be reversed together; the bottoms are all
  // equal and can stay.
  std::reverse(bars.widths.begin(), bars.widths.end());
  EXPECT_EQ(barcodeSymbolGeometryFromRects(bars.bottoms, bars.lefts, bars.widths)->moduleCount, 15);

  // Without one bottom per bar the geometry has no bottom.
  bars = gridBars(kGridSymbol);
  EXPECT_FALSE(barcodeSymbolGeometryFromRects({100}, bars.lefts, bars.widths)->minBarBottom);
}

TEST(CodePainterGeometry, AddOnCutOnlyBehindAGapOfMoreThanFourModules) {
  // Four modules of space after the last guard still belong to the symbol (and the
  // bar there breaks its guard pattern); five start an add-on.
  auto near = gridBars({{0, 1}, {2, 1}, {5, 3}, {12, 1}, {14, 1}, {19, 1}});
  // The bar at 19 makes the symbol 20 modules long, so its end guard would have to start at 17,
  // where there is no bar.
  EXPECT_FALSE(barcodeSymbolGeometryFromRects(near.bottoms, near.lefts, near.widths));
  auto addOn = gridBars({{0, 1}, {2, 1}, {5, 3}, {12, 1}, {14, 1}, {20, 1}, {23, 2}});
  // The add-on's last bar ends higher than the symbol's. The smallest bottom is still expected to
  // be 100, so bars that are cut off must not count towards it.
  addOn.bottoms.back() = 50;
  const auto geometry = barcodeSymbolGeometryFromRects(addOn.bottoms, addOn.lefts, addOn.widths);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->moduleCount, 15);
  EXPECT_EQ(geometry->minBarBottom, 100);
}

TEST(CodePainterGeometry, RefusesWhatIsNoEanOrUpcSymbol) {
  struct Case {
    const char *name;
    GridBars bars;
  };
  auto offGrid = gridBars(kGridSymbol);
  offGrid.lefts[2] += 0.5;
  auto fractionalWidth = gridBars(kGridSymbol);
  fractionalWidth.widths[2] = 5;
  auto nanLeft = gridBars(kGridSymbol);
  nanLeft.lefts[1] = kFunctionsNan;
  auto zeroWidth = gridBars(kGridSymbol);
  zeroWidth.widths[2] = 0;
  auto mismatched = gridBars(kGridSymbol);
  mismatched.widths.pop_back();
  for (const auto &c :
       {Case{"OffGrid", offGrid}, Case{"FractionalWidth", fractionalWidth},
        Case{"NoGuardAtMMinus3", gridBars({{0, 1}, {2, 1}, {5, 3}, {11, 2}, {14, 1}})},
        Case{"NoGuardAt2", gridBars({{0, 1}, {3, 1}, {5, 3}, {12, 1}, {14, 1}})},
        Case{"TenModules", gridBars({{0, 1}, {2, 1}, {4, 1}, {7, 1}, {9, 1}})}, Case{"NanLeft", nanLeft},
        Case{"ZeroWidth", zeroWidth}, Case{"Mismatched", mismatched}, Case{"Empty", GridBars{}}}) {
    // NoGuardAtMMinus3 covers module 12 with a bar that starts at 11, so covering the guard's
    // place is not enough. TenModules has bars at 0, 2, 7 and 9, so its guards are whole and it is
    // the module count that is refused.
    EXPECT_FALSE(barcodeSymbolGeometryFromRects(c.bars.bottoms, c.bars.lefts, c.bars.widths)) << c.name;
  }
}

}  // namespace
