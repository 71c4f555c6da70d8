// Print speed and darkness: the grid, the texts, the printer's speed value and the
// input patterns of the two fields.
#include "label_editor/models/editor_print_settings.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The steps are 0.5 and then whole numbers up to 6. Values in between go up (1.2 gives 2), but a
// tiny excess such as 1.0000004 is taken as rounding noise and stays at 1. Missing, infinite and
// NaN input returns the fallback untouched: 2.5 is not a step, yet it is not moved to 3.
TEST(EditorPrintSettingsTest, SpeedsComeOntoTheGrid) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::optional<double> in;
    double out;
  } cases[] = {{0, 0.5},
               {0.4, 0.5},
               {0.7, 1},
               {1.0000004, 1},
               {1.2, 2},
               {5.5, 6},
               {7, 6},
               {-3, 0.5},
               {inf, 2.5},
               {std::nullopt, 2.5},
               {std::nan(""), 2.5},
               {2.0000001, 2},
               {0.5, 0.5}};
  for (const auto &c : cases)
    EXPECT_EQ(EditorPrintSettings::normalizeSpeed(c.in, 2.5), c.out) << (c.in ? *c.in : -999);
  EXPECT_EQ(EditorPrintSettings::normalizeSpeed(std::nullopt), 4);
}

// The printer has no half step, so 0.5 is sent as 0 and 0 is read back as 0.5. Text is accepted
// with blanks around it; other text and null give the fallback.
TEST(EditorPrintSettingsTest, SpeedOptionsAndPrinterValues) {
  EXPECT_EQ(EditorPrintSettings::speedOptionIndex(0.5), 0);
  // 2.3 first goes up to 3, which is the fourth step, index 3.
  EXPECT_EQ(EditorPrintSettings::speedOptionIndex(2.3), 3);
  EXPECT_EQ(EditorPrintSettings::speedOptionIndex(6), 6);
  EXPECT_EQ(EditorPrintSettings::speedToSdkValue(0.5), 0);
  EXPECT_EQ(EditorPrintSettings::speedToSdkValue(3), 3);
  EXPECT_EQ(EditorPrintSettings::speedFromSdkValue(" 0 ", 4), 0.5);
  EXPECT_EQ(EditorPrintSettings::speedFromSdkValue(4, 2), 4);
  EXPECT_EQ(EditorPrintSettings::speedFromSdkValue("fast", 3), 3);
  EXPECT_EQ(EditorPrintSettings::speedFromSdkValue(nullptr, 5), 5);
  EXPECT_EQ(EditorPrintSettings::formatSpeed(0.5), "0.5");
  EXPECT_EQ(EditorPrintSettings::formatSpeed(2.3), "3");
}

TEST(EditorPrintSettingsTest, DarknessRoundsToATenthAndClamps) {
  const struct {
    std::optional<double> in;
    double max;
    double out;
  } cases[] = {{12.34, 30, 12.3}, {12.35, 30, 12.4},      {-1, 30, 0},   {31, 30, 30},
               {20, 15, 15},      {std::nullopt, 30, 10}, {-0.04, 30, 0}};
  for (const auto &c : cases) {
    const double v = EditorPrintSettings::normalizeDarkness(c.in, 10, c.max);
    EXPECT_EQ(v, c.out) << (c.in ? *c.in : -999);
    // -0.04 rounds to negative zero, which compares equal to 0, so the sign has to be tested on
    // its own.
    EXPECT_FALSE(std::signbit(v));
  }
  // The fallback goes through the rounding and the clamp too.
  EXPECT_EQ(EditorPrintSettings::normalizeDarkness(std::nullopt, 44.44), 30);
  // 8.46 becomes 8.5, and 44.44 above meets the default maximum of 30.
  EXPECT_EQ(EditorPrintSettings::normalizeDarkness(std::nullopt, 8.46), 8.5);
}

TEST(EditorPrintSettingsTest, DarknessTexts) {
  EXPECT_EQ(EditorPrintSettings::formatDarkness(8), "8");
  EXPECT_EQ(EditorPrintSettings::formatDarkness(8.04), "8");
  // The value is rounded to a tenth before it is written, and a zero decimal is dropped: 8.04
  // reads "8", 8.05 reads "8.1".
  EXPECT_EQ(EditorPrintSettings::formatDarkness(8.05), "8.1");
  EXPECT_EQ(EditorPrintSettings::formatDarkness(8.5), "8.5");
}

// The patterns judge text while it is being typed, so unfinished input such as "12." or an empty
// field must pass. Otherwise the user could never reach "12.5" or clear the field.
TEST(EditorPrintSettingsTest, InputPatterns) {
  for (const char *text : {"", "1", "12", "12.", "12.5", "30", "0", "29.9"})
    EXPECT_TRUE(EditorPrintSettings::acceptsDarknessInput(QString::fromUtf8(text))) << text;
  for (const char *text : {"31", "123", "12.55", "30.5a", "-1"})
    EXPECT_FALSE(EditorPrintSettings::acceptsDarknessInput(QString::fromUtf8(text))) << text;
  // "0" and "0." pass only as the way to "0.5", the one speed with a decimal; "1.5" is refused.
  for (const char *text : {"", "0", "0.", "0.5", "4", "6"})
    EXPECT_TRUE(EditorPrintSettings::acceptsSpeedInput(QString::fromUtf8(text))) << text;
  for (const char *text : {"7", "0.6", "45", "1.5"})
    EXPECT_FALSE(EditorPrintSettings::acceptsSpeedInput(QString::fromUtf8(text))) << text;
}

}  // namespace
