#include "settings/unit_conversions.h"

#include "link/globals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// The printer's unit and resolution for one case; std::nullopt leaves the key out.
void unitConversionsPrinter(std::optional<int> unit, std::optional<int> tphDpi) {
  globals::allProperty = ordered_json::object();
  globals::printerSeries = ordered_json::object();
  if (unit) {
    globals::allProperty["unit"] = *unit;
  }
  if (tphDpi) {
    globals::printerSeries["tphDpi"] = *tphDpi;
  }
}

class UnitConversions : public ::testing::Test {
 protected:
  void TearDown() override { unitConversionsPrinter(std::nullopt, std::nullopt); }
};

struct ShowCase {
  int unit;
  int dpi;
  double dots;
  const char *shown;
};

TEST_F(UnitConversions, DotsShownInTheDisplayUnit) {
  const ShowCase cases[] = {
      {0, 0, 100, "12.5"}, {1, 0, 100, "0.493"}, {2, 0, 100, "100"}, {3, 0, 100, "100"},
      {0, 1, 118, "10.0"}, {2, 2, 99.6, "100"},  {4, 0, 100, ""},    {0, 3, 100, ""},
  };
  for (const ShowCase &c : cases) {
    unitConversionsPrinter(c.unit, c.dpi);
    EXPECT_EQ(unitConversions::showValue(c.dots), QString::fromLatin1(c.shown))
        << "unit " << c.unit << " dpi " << c.dpi;
  }
}

TEST_F(UnitConversions, DisplayValuesBackToDots) {
  unitConversionsPrinter(0, 1);
  EXPECT_EQ(unitConversions::dotValue(12.5), QStringLiteral("147.5"));
  unitConversionsPrinter(0, 2);
  EXPECT_EQ(unitConversions::dotValue(1), QStringLiteral("23.6"));
  unitConversionsPrinter(1, 0);
  EXPECT_EQ(unitConversions::dotValue(1), QStringLiteral("203"));
  for (int unit : {2, 3}) {
    for (int dpi : {0, 1, 2}) {
      unitConversionsPrinter(unit, dpi);
      EXPECT_EQ(unitConversions::dotValue(12.6), QStringLiteral("13")) << unit << " " << dpi;
      EXPECT_EQ(unitConversions::dotValueDouble(12.6), 13);
    }
  }
  unitConversionsPrinter(7, 0);
  EXPECT_EQ(unitConversions::dotValue(1), QString());
}

TEST_F(UnitConversions, LengthsRoundTripThroughInches) {
  for (int unit : {1, 3}) {
    unitConversionsPrinter(unit, 0);
    EXPECT_DOUBLE_EQ(unitConversions::showValueInch(39.1), 1.539);
    EXPECT_DOUBLE_EQ(unitConversions::setMmValue(1.539), 39.1);
    EXPECT_EQ(unitConversions::unit1(), QStringLiteral("inch"));
  }
  for (int unit : {0, 2}) {
    unitConversionsPrinter(unit, 0);
    EXPECT_DOUBLE_EQ(unitConversions::showValueInch(39.1), 39.1);
    EXPECT_EQ(unitConversions::unit1(), QStringLiteral("mm"));
  }
  unitConversionsPrinter(1, 0);
  EXPECT_EQ(unitConversions::convertValueByUnit(200), QStringLiteral("7.87"));
  unitConversionsPrinter(0, 0);
  EXPECT_EQ(unitConversions::convertValueByUnit(200), QStringLiteral("200.0"));
}

TEST_F(UnitConversions, UnitWordsAndMissingSettings) {
  const std::pair<std::optional<int>, const char *> words[] = {{0, "mm"},  {1, "inch"}, {2, "dot"},
                                                               {3, "dot"}, {9, "dot"},  {std::nullopt, "mm"}};
  for (const auto &[unit, word] : words) {
    unitConversionsPrinter(unit, 0);
    EXPECT_EQ(unitConversions::unit(), QString::fromLatin1(word));
  }
  // No unit and no resolution: millimetres at 203 dpi.
  unitConversionsPrinter(std::nullopt, std::nullopt);
  EXPECT_EQ(unitConversions::showValue(100), QStringLiteral("12.5"));
  EXPECT_EQ(unitConversions::unit1(), QStringLiteral("mm"));
  EXPECT_EQ(unitConversions::convertValueByUnit(200), QStringLiteral("200.0"));
  EXPECT_EQ(unitConversions::showValueDouble(std::nullopt), 0);
  EXPECT_EQ(unitConversions::showValueDouble(100), 12.5);
}

}  // namespace
