/*
 * Checks the text a date and time source shows and the defaults a new one starts with. The display
 * tests install a manual clock, set the fields of a source and compare getDisplayData with a text
 * worked out for that instant. The defaults come from two places: the interface language decides
 * region and date format, and the machine's time zone decides the zone, so those tests set the
 * registered Localization or a ScopedTimeZone first.
 */
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "testing/scoped_time_zone.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// The Z at the end of the text makes Qt read it as UTC, so the instant does not depend on the
// machine's zone.
qint64 utcMs(const char *iso) {
  return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// One source and the text it shows at the instant now. A dateType of 0 writes the date and uses
// days; 1 writes the time and uses hours and minutes.
struct DateTimeCase {
  const char *name;
  const char *now;
  int dateType;
  int region;
  int dateFormat;
  int timeFormat;
  const char *custom;
  int zone;
  int days;
  int hours;
  int minutes;
  const char *expected;
};
}  // namespace

TEST(MobileDateTimeLinkerDisplay, ZonesOffsetsAndPatterns) {
  const char *const kNow = "2025-09-15T13:41:48Z";
  // Traces from 13:41:48 UTC: zone 2 is eight hours behind and shows 5:41:48, and 1 hour 30
  // minutes more gives 7:11:48 while the 3 days are ignored. Zone 42 does not exist and falls back
  // to zone 0, eight hours ahead: 21:41:48. In zone 4 a day added gives the 16th; the 30 hours
  // would have moved it to the 18th. Date format 30 and time format 17 take the custom pattern,
  // and an empty one falls back to year-month-day or hours and minutes.
  const DateTimeCase cases[] = {
      {"time zone 2", kNow, 1, 0, 0, 0, "", 2, 0, 0, 0, "5:41:48"},
      {"time offsets, days ignored", kNow, 1, 0, 0, 0, "", 2, 3, 1, 30, "7:11:48"},
      {"zone out of range", kNow, 1, 0, 0, 0, "", 42, 0, 0, 0, "21:41:48"},
      {"date zone 4", kNow, 0, 0, 1, 5, "", 4, 0, 0, 0, "2025-09-15"},
      {"date plus a day, hours ignored", kNow, 0, 0, 1, 5, "", 4, 1, 30, 0, "2025-09-16"},
      {"date in china after 16:00Z", "2025-09-15T20:00:00Z", 0, 0, 1, 5, "", 0, 0, 0, 0, "2025-09-16"},
      {"custom date empty", kNow, 0, 0, 30, 5, "", 0, 0, 0, 0, "2025-09-15"},
      {"custom time empty", kNow, 1, 0, 0, 17, "", 1, 0, 0, 0, "13:41"},
      {"custom time", kNow, 1, 0, 0, 17, "HH.mm", 1, 0, 0, 0, "13.41"},
      {"first format", kNow, 0, 0, 0, 5, "", 0, 0, 0, 0, "2025年09月15日"},
      {"date format out of range", kNow, 0, 0, 99, 5, "", 0, 0, 0, 0, "2025年09月15日"},
      {"time format out of range", kNow, 1, 0, 0, -1, "", 1, 0, 0, 0, "13:41"},
      {"czech month name", kNow, 0, 11, 15, 5, "", 0, 0, 0, 0, "září"},
      {"region out of range is china", kNow, 0, 12, 15, 5, "", 0, 0, 0, 0, "九月"},
      {"am pm in english", kNow, 1, 1, 0, 3, "", 1, 0, 0, 0, "1:41:48 PM"},
  };
  for (const auto &c : cases) {
    // The clock is declared before the object that installs it, so it is destroyed after it and
    // stays valid as long as it is in use.
    core::ManualClock clock(utcMs(c.now));
    core::ScopedClock installed(clock);
    MobileDateTimeLinker linker(c.region, c.dateFormat);
    linker.dateType = c.dateType;
    linker.timeFormatType = c.timeFormat;
    linker.customFormat = QString::fromUtf8(c.custom);
    linker.timezone = c.zone;
    linker.dateOffsetDays = c.days;
    linker.timeOffsetHours = c.hours;
    linker.timeOffsetMinutes = c.minutes;
    // The record index 7 has no influence: a date source shows the same text for each record.
    EXPECT_EQ(linker.getDisplayData(7), QString::fromUtf8(c.expected)) << c.name;
  }
}

TEST(MobileDateTimeLinkerDisplay, UnwritableDatesFallBackToTheLocalDate) {
  const qint64 now = utcMs("2025-09-15T13:41:48Z");
  core::ManualClock clock(now);
  core::ScopedClock installed(clock);
  // The fallback uses the machine's local time, not the zone of the source. Working out the
  // expected text the same way lets the test pass in any zone.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
  MobileDateTimeLinker linker(0, 30);
  // A letter the formatter does not know.
  linker.customFormat = QStringLiteral("yyyy-qq");
  EXPECT_EQ(linker.getDisplayData(), local.toString(QStringLiteral("yyyy-MM-dd")));
  // The widest day offsets still give a date (years of seven digits), never an empty
  // or broken text.
  linker.customFormat.clear();
  linker.dateOffsetDays = 366;
  // In zone 0 the date is 2025-09-15; 365 days lead to the same day of 2026 and the 366th to the
  // 16th.
  EXPECT_EQ(linker.getDisplayData(), QStringLiteral("2026-09-16"));
  for (const int days : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    linker.dateOffsetDays = days;
    const QString text = linker.getDisplayData();
    // Only month and day are compared, which leaves open how a year of seven digits or a negative
    // one is written.
    EXPECT_TRUE(text.endsWith(QDate(2025, 9, 15).addDays(days).toString(QStringLiteral("-MM-dd")))) << days;
  }
  MobileDateTimeLinker time(0, 0);
  time.dateType = 1;
  time.timeFormatType = 17;
  time.customFormat = QStringLiteral("HH:qq");
  EXPECT_EQ(time.getDisplayData(), local.toString(QStringLiteral("HH:mm")));
}

TEST(MobileDateDefaults, ByLanguage) {
  struct Case {
    std::optional<QString> code;
    int region;
    int dateFormat;
  };
  // Languages without an entry of their own, such as "de", and no language at all take the same
  // values as English.
  const Case cases[] = {
      {QStringLiteral("zh"), 0, 0}, {QStringLiteral("es"), 10, 1}, {QStringLiteral("cs"), 11, 1},
      {QStringLiteral("en"), 1, 1}, {QStringLiteral("de"), 1, 1},  {std::nullopt, 1, 1},
  };
  for (const auto &c : cases) {
    const auto defaults = MobileDateDefaults::forLanguageCode(c.code);
    EXPECT_EQ(defaults.region, c.region) << c.code.value_or(QStringLiteral("none")).toStdString();
    EXPECT_EQ(defaults.dateFormatType, c.dateFormat) << c.code.value_or(QStringLiteral("none")).toStdString();
  }
}

TEST(MobileDateDefaults, ANewSourceTakesTheLanguageAndKeepsTheZone) {
  const testing_support::ScopedTimeZone machine("Asia/Shanghai");
  const auto linker = MobileDateTimeLinker::withUiLocaleDefaults();
  const auto defaults = MobileDateDefaults::forLanguageCode(MobileDateDefaults::currentLanguageCode());
  // Region and date format depend on the language in force, so they are filled in from the
  // defaults. Assigning to an existing key of ordered_json keeps its place, and the dumps can
  // still be compared as text.
  auto expected = nlohmann::ordered_json::parse(
      R"({"type":"dateTime","dateType":0,"region":1,"dateFormatType":1,"timeFormatType":5,"customFormat":"",)"
      R"("timezone":0,"dateOffsetDays":0,"timeOffsetHours":0,"timeOffsetMinutes":0})");
  expected["region"] = defaults.region;
  expected["dateFormatType"] = defaults.dateFormatType;
  EXPECT_EQ(linker->toJson().dump(), expected.dump());
}

// The interface language registered in the locator decides a new source's region and
// date format; the zone is the machine's (here China's, 0) in every language.
TEST(MobileDateDefaults, FollowTheRegisteredInterfaceLanguage) {
  const testing_support::ScopedTimeZone machine("Asia/Shanghai");
  struct Case {
    const char *locale;
    const char *code;
    int region;
    int dateFormat;
  };
  const Case cases[] = {
      {"en_US", "en", 1, 1},  {"zh_CN", "zh", 0, 0}, {"cs_CZ", "cs", 11, 1},
      {"es_ES", "es", 10, 1}, {"de_DE", "en", 1, 1},  // a device language without a table runs the interface
                                                      // in English
  };
  // The locator is one instance for the whole process. Each round removes the previous
  // Localization before registering its own, and the last one is removed after the loop so that
  // later tests do not inherit its language.
  auto &locator = core::ServiceLocator::instance();
  for (const auto &c : cases) {
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QString::fromLatin1(c.locale))));
    EXPECT_EQ(MobileDateDefaults::currentLanguageCode(), QString::fromLatin1(c.code)) << c.locale;
    const auto json = MobileDateTimeLinker::withUiLocaleDefaults()->toJson();
    EXPECT_EQ(json["region"], c.region) << c.locale;
    EXPECT_EQ(json["dateFormatType"], c.dateFormat) << c.locale;
    EXPECT_EQ(json["timezone"], 0) << c.locale;
  }
  locator.remove<Localization>(QString(), true);
}

// A new source starts in the machine's own zone; a machine whose offset the zone table
// lacks keeps China's. A stored source keeps its zone.
TEST(MobileDateDefaults, ANewSourceStartsInTheMachinesZone) {
  struct Case {
    const char *machine;
    int zone;
  };
  // UTC maps to zone 1, Tokyo at nine hours ahead to zone 4 and Shanghai to zone 0. Sao Paulo,
  // three hours behind UTC, has no entry in the table and gets 0 as well.
  for (const Case c :
       {Case{"UTC", 1}, Case{"Asia/Tokyo", 4}, Case{"Asia/Shanghai", 0}, Case{"America/Sao_Paulo", 0}}) {
    SCOPED_TRACE(c.machine);
    const testing_support::ScopedTimeZone machine(c.machine);
    nlohmann::ordered_json json = MobileDateTimeLinker::withUiLocaleDefaults()->toJson();
    EXPECT_EQ(json["timezone"], c.zone);
    // None of the machines above starts in zone 6, so reading 6 back proves that the stored zone
    // wins over the machine's.
    json["timezone"] = 6;
    EXPECT_EQ(MobileDateTimeLinker::fromFields(json)->timezone, 6);
  }
}
