// The result line of the content-shift and print-check views: its four rules, and the
// millimetre and percentage forms.
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/placeholder_result_summary.h"

#include <gtest/gtest.h>

namespace {

using namespace placeholder_result_view;

TEST(ResultSummary, NumbersAsTheViewsWriteThem) {
  // The percentage comes from ten-thousandths, so 1250 gives 12.5, and zeros at the end are
  // dropped. Millimetres come from pixels, 28 of them making 2.54, and keep three decimals: -11 ×
  // 2.54 / 28 = -0.9979, written -0.998.
  EXPECT_EQ(_pct(500), QStringLiteral("5"));
  EXPECT_EQ(_pct(1250), QStringLiteral("12.5"));
  EXPECT_EQ(_pct(0), QStringLiteral("0"));
  EXPECT_EQ(_mm(28), QStringLiteral("2.540"));
  EXPECT_EQ(_mm(-11), QStringLiteral("-0.998"));
}

// One controller is carried through the whole test, and each step builds on the fields set before
// it, so the order of the steps matters.
TEST(ResultSummary, TheFirstRuleThatAppliesWins) {
  VisualCheckController c;
  EXPECT_EQ(resultSummary(c, InspectionViewMode::offset).text,
            QStringLiteral("Print Offset · No result yet (auto-fetched after printing)"));
  EXPECT_EQ(resultSummary(c, InspectionViewMode::offset).color, SummaryGrey);

  OffsetResult offset;
  offset.valid = true;
  offset.netDx = 28;
  offset.netDy = -28;
  offset.pass = true;
  c.latestOffsetResult = offset;
  EXPECT_EQ(resultSummary(c, InspectionViewMode::offset).text,
            QStringLiteral(
                "Print Offset · Net offset Δx=2.540mm Δy=-2.540mm · Pass"));  // no template: no tolerance
  // The tolerance enters the line only with a template, one value for each axis: 56 px give 5.080
  // and 28 px give 2.540.
  OffsetTemplate templ;
  templ.tolXPx = 56;
  templ.tolYPx = 28;
  c.currentOffsetTemplate = templ;
  EXPECT_EQ(
      resultSummary(c, InspectionViewMode::offset).text,
      QStringLiteral("Print Offset · Net offset Δx=2.540mm Δy=-2.540mm · Tolerance ±5.080/±2.540mm · Pass"));
  EXPECT_EQ(resultSummary(c, InspectionViewMode::offset).color, SummaryGreen);

  PrintCheckResult check;
  check.valid = true;
  check.pass = true;
  check.regions = {RegionDiffResult{}, RegionDiffResult{}};
  check.regions[0].pass = check.regions[1].pass = true;
  c.latestPrintCheckResult = check;
  EXPECT_EQ(resultSummary(c, InspectionViewMode::printCheck).text,
            QStringLiteral("Content Check · Overall Pass · 2 region(s) · tap a region to inspect"));
  // The overall verdict and the region's are separate flags and both are changed: the first gives
  // "Overall Fail", the second the count of one failed out of two.
  c.latestPrintCheckResult->pass = false;
  c.latestPrintCheckResult->regions[1].pass = false;
  PrintCheckTemplate printTemplate;
  printTemplate.diffThreshX10000 = 1250;
  c.currentPrintCheckTemplate = printTemplate;
  const ResultSummary failed = resultSummary(c, InspectionViewMode::printCheck);
  EXPECT_EQ(failed.text,
            QStringLiteral("Content Check · Overall Fail · 2 region(s) (1 failed) · Tolerance 12.5% · "
                           "tap a region to inspect"));
  EXPECT_EQ(failed.color, SummaryRed);

  // Without a golden the feature fails whatever its result says.
  c.noGoldenFeatures = {GoldenFeature::pixelDiff};
  EXPECT_TRUE(resultSummary(c, InspectionViewMode::printCheck)
                  .text.startsWith(QStringLiteral("Content Check · Fail · No reference image")));
  EXPECT_EQ(resultSummary(c, InspectionViewMode::offset).color, SummaryGreen);
}

}  // namespace
