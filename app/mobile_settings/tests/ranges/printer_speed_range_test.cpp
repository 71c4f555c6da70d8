/*
 * Checks the speed, darkness and separation rules against a table of printer series. Each row is
 * put into globals::printerSeries as JSON, the three functions are asked, and the map is emptied
 * again so that the next test starts without a series. A second test feeds values of the wrong
 * type.
 */
#include "mobile_settings/printer_speed_range.h"

#include "link/globals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::ordered_json;
using namespace printer_speed_range;

struct RangeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char *name;
  const char *series;  // the printerSeries map as JSON
  double minSpeed, maxSpeed, maxDarkness, darknessStep;
  QList<int> modes;
};

class SeriesRanges : public ::testing::TestWithParam<RangeCase> {
 protected:
  void TearDown() override { globals::printerSeries = ordered_json::object(); }
};

TEST_P(SeriesRanges, SpeedDarknessAndSeparationFollowTheSeries) {
  const RangeCase &c = GetParam();
  globals::printerSeries = ordered_json::parse(c.series);
  const auto speed = mobilePrinterSpeedRange();
  const auto darkness = mobilePrinterDarknessRange();
  EXPECT_DOUBLE_EQ(speed.minSpeed, c.minSpeed);
  EXPECT_DOUBLE_EQ(speed.maxSpeed, c.maxSpeed);
  EXPECT_DOUBLE_EQ(darkness.maxDarkness, c.maxDarkness);
  EXPECT_DOUBLE_EQ(darkness.darknessStep, c.darknessStep);
  EXPECT_EQ(mobilePrinterSeparateModeValues(globals::printerSeries), c.modes);
}

// The rows hold the edge cases. An empty map gives the widest range, 0.5 to 18. A cutter called
// none, spaces included, or -- counts as no cutter, while a named one adds mode 2. 4.0 is taken as
// series 4. Series 9 gets no mode 3 in spite of its peeler.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesRanges,
    ::testing::Values(
        RangeCase{"empty", "{}", 0.5, 18, 30, 0.1, {0, 1}},
        RangeCase{"series3dpi2", R"({"printerSeries":3,"tphDpi":2})", 0.5, 6, 30, 0.1, {0, 1}},
        RangeCase{"series0dpi1", R"({"printerSeries":0,"tphDpi":1})", 0.5, 14, 30, 0.1, {0, 1}},
        RangeCase{"series7noWidth", R"({"printerSeries":7,"tphDpi":1})", 0.5, 12, 30, 0.1, {0, 1}},
        RangeCase{"series7width2", R"({"printerSeries":7,"maxPrintWidth":2})", 0.5, 6, 30, 0.1, {0, 1}},
        RangeCase{"series8", R"({"printerSeries":8})", 2, 6, 20, 1, {0, 1}},
        RangeCase{"series9peeler", R"({"printerSeries":9,"peelerModel":"P1"})", 2, 4, 20, 1, {0, 1}},
        RangeCase{"cutterNoneSpaced", R"({"cutterModel":" none "})", 0.5, 18, 30, 0.1, {0, 1}},
        RangeCase{"cutterDashes", R"({"cutterModel":"--"})", 0.5, 18, 30, 0.1, {0, 1}},
        RangeCase{"cutterNamed", R"({"cutterModel":"QC100"})", 0.5, 18, 30, 0.1, {0, 1, 2}},
        RangeCase{"series6cutterPeeler",
                  R"({"printerSeries":6,"cutterModel":"C","peelerModel":"P"})",
                  0.5,
                  18,
                  30,
                  0.1,
                  {0, 1, 2, 3, 4}},
        RangeCase{"series4asReal", R"({"printerSeries":4.0,"tphDpi":2})", 0.5, 18, 30, 0.1, {0, 1, 4}},
        RangeCase{"seriesOutOfTable", R"({"printerSeries":12,"tphDpi":1})", 0.5, 18, 30, 0.1, {0, 1}},
        RangeCase{"series1dpi5", R"({"printerSeries":1,"tphDpi":5})", 0.5, 5, 30, 0.1, {0, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

// A series entry that is not a whole number fails the speed rule; the separation rule
// then offers the modes of no known series.
TEST(SeriesRangeTypes, FractionOrTextIsATypeErrorForTheSpeedRule) {
  // 4294967300 is 4 above 2 to the 32nd and would turn into series 4 if cut to 32 bits, so it has
  // to be refused instead.
  for (const char *series : {R"({"printerSeries":4.5})", R"({"printerSeries":"4"})", R"({"tphDpi":"1"})",
                             R"({"maxPrintWidth":true})", R"({"printerSeries":4294967300})"}) {
    globals::printerSeries = ordered_json::parse(series);
    EXPECT_THROW(mobilePrinterSpeedRange(), std::invalid_argument) << series;
  }
  // The text 6 is no known series, so mode 4 is missing, yet the peeler still adds mode 3.
  globals::printerSeries = ordered_json::parse(R"({"printerSeries":"6","peelerModel":"P"})");
  EXPECT_EQ(mobilePrinterSeparateModeValues(globals::printerSeries), (QList<int>{0, 1, 3}));
  globals::printerSeries = ordered_json::object();
}

}  // namespace
