/*
 * Checks the lists of choices that the phone settings page offers: their sizes, texts and
 * positions. The controller's lists are read before and after a language change, while the region,
 * protocol and baud rate lists come straight from functions. Selections are kept as positions, so
 * the order of a list matters as much as its texts.
 */
#include "support/utility_fixture.h"

#include "mobile_settings/utility_option_lists.h"

namespace {

using utility_test::UtilityFixture;
namespace lists = utility_option_lists;

using OptionLists = UtilityFixture;

// Print method and separation are named before any language change too (a phone that
// keeps its language shows the printer's print mode, not "-").
TEST_F(OptionLists, PrintMethodAndSeparationAreThereBeforeAnyLanguageChange) {
  EXPECT_EQ(controller->printModeOptions, (QStringList{"Direct thermal", "Thermal transfer"}));
  EXPECT_EQ(controller->labelSeparateTypeOptions.size(), 5);
  EXPECT_EQ(controller->mediaTypeOptions, (QStringList{"Non-continuous", "Continuous"}));
  controller->updateLanguage();
  EXPECT_EQ(controller->printModeOptions, (QStringList{"Direct thermal", "Thermal transfer"}));
  EXPECT_EQ(controller->labelSeparateTypeOptions.size(), 5);
  EXPECT_EQ(controller->labelSeparateTypeOptions.first(), i18n::tr(QStringLiteral("DEF_LANG_STANDARD_MODE")));
}

// The language controller reaches the lists through the phone settings slot; the
// selected positions stay.
TEST_F(OptionLists, ChineseAfterALanguageChangeWithIndicesKept) {
  controller->printMode = 1;
  controller->autoScreenOffTime = 0;
  int notified = 0;
  QObject::connect(controller, &MobileUtilityController::changed, [&] { ++notified; });
  finish(localization->setLanguage(1));
  EXPECT_EQ(controller->printModeOptions.value(1), i18n::tr(QStringLiteral("DEF_LANG_THERMAL_TRANSFER")));
  // Guards against a comparison that passes because the text was never translated.
  EXPECT_NE(controller->printModeOptions.value(1), QStringLiteral("Thermal transfer"));
  // value() gives an empty string for a position outside the list, so a list that is too short
  // fails the check instead of crashing.
  EXPECT_EQ(controller->autoScreenOffTimeOptions.value(10), i18n::tr(QStringLiteral("Never")));
  EXPECT_EQ(controller->printMode, 1);
  EXPECT_EQ(controller->autoScreenOffTime, 0);
  EXPECT_GE(notified, 1);
}

TEST_F(OptionLists, ScreenTimesEndInNever) {
  EXPECT_EQ(controller->autoScreenOffTimeOptions.size(), 11);
  EXPECT_EQ(controller->autoScreenOffTimeOptions.first(), QStringLiteral("1 minutes"));
  // Eleven entries put Never at position 10, the last one.
  EXPECT_EQ(controller->autoScreenOffTimeOptions.value(lists::kScreenOffNever), QStringLiteral("Never"));
  EXPECT_EQ(controller->autoLockScreenTimeOptions.size(), 7);
  EXPECT_EQ(controller->autoLockScreenTimeOptions.first(), QStringLiteral("10 seconds"));
  EXPECT_EQ(controller->autoLockScreenTimeOptions.value(lists::kLockScreenNever), QStringLiteral("Never"));
}

TEST_F(OptionLists, BaudRateSevenIs57600AsOnTheDesktop) {
  // Positions start at 0, so baud rate 7 is found at position 6.
  EXPECT_EQ(lists::uartBaudrateOptions().value(6), QStringLiteral("57600"));
  EXPECT_EQ(lists::uartBaudrateOptions().size(), 8);
}

TEST_F(OptionLists, TheStandardCutterAddsAThirdResultUntilTheLanguageChanges) {
  controller->updateLanguage();
  // Separation type 2 together with a named cutter is what adds the third result.
  map(R"({"labelSeparateType": 2})", R"({"cutterModel": "QC100"})");
  EXPECT_EQ(controller->cutterResultOptions.value(2), i18n::tr(QStringLiteral("DEF_LANG_EFFICIENCY_FIRST")));
  controller->updateLanguage();
  // The language change builds the list anew with its two basic entries, without asking for the
  // cutter again.
  EXPECT_EQ(controller->cutterResultOptions.size(), 2);
}

struct RfidCase {
  const char *series;
  int regions;
  const char *lastRegion;
  QStringList protocols;
};

TEST_F(OptionLists, RfidChoicesFollowTheModule) {
  // A map without a module type gives the same choices as type 3: 24 regions and one protocol.
  // Types 4 and 5 share three protocols but differ in regions, 10 against 26.
  const RfidCase cases[] = {
      {"{}", 24, "OPEN", {"ISO 18000-6C"}},
      {R"({"rfidModuleType": 3})", 24, "OPEN", {"ISO 18000-6C"}},
      {R"({"rfidModuleType": 5})", 26, "CN1& CN2", {"ISO 18000-6C", "GB/T 29768", "GJB 7377.1"}},
      {R"({"rfidModuleType": 4})", 10, "CN1& CN2", {"ISO 18000-6C", "GB/T 29768", "GJB 7377.1"}},
  };
  for (const RfidCase &c : cases) {
    const auto series = nlohmann::ordered_json::parse(c.series);
    EXPECT_EQ(lists::getRegion(series).size(), c.regions) << c.series;
    EXPECT_EQ(lists::getRegion(series).last(), QString::fromUtf8(c.lastRegion)) << c.series;
    EXPECT_EQ(lists::getProtocol(series), c.protocols) << c.series;
  }
}

}  // namespace
