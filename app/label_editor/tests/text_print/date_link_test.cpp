// The date and time link at a fixed instant of the test clock: every pattern, the
// zones and offsets, the pickers, the printer-clock switch and the stored form.
#include "core/manual_clock.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/date_pattern_format.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "testing/scoped_time_zone.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// 2025-09-15 13:41:48 UTC, a Monday.
constexpr qint64 kDateLinkInstant = 1757943708000;

class DateLinkTest : public ::testing::Test {
 protected:
  core::ManualClock clock{kDateLinkInstant};
  core::ScopedClock scopedClock{clock};

  // A link in zone utc and region usa, as the table of examples is written.
  std::shared_ptr<DateDataLinkInformation> utcUsaLink() {
    auto link = std::make_shared<DateDataLinkInformation>();
    link->changeTimezoneByNum(1);
    link->changeRegionByNum(1);
    return link;
  }
};

}  // namespace

TEST_F(DateLinkTest, EveryDatePatternAtTheInstant) {
  const QStringList expected{"2025年09月15日",
                             "2025-09-15",
                             "09-15-25",
                             "15-09-25",
                             "September 15, 2025",
                             "Monday, 15 September, 2025",
                             "15 September, 2025",
                             "15-Sep-25",
                             "September, 25",
                             "Sep, 25",
                             "258",
                             "250915",
                             "250900",
                             "09",
                             "9",
                             "September",
                             "Sep",
                             "15",
                             "15",
                             "2025",
                             "25",
                             "25",
                             "2025",
                             "2025",
                             "1",
                             "38",
                             "38",
                             "Monday",
                             "15.09.25",
                             "25-09-15"};
  auto link = utcUsaLink();
  for (int i = 0; i < 30; ++i) {
    link->changeFormatByIndex(i);
    EXPECT_EQ(link->getLinkData(0), expected[i]) << "dateFormat" << i + 1;
    EXPECT_EQ(link->customFormatTextController()->text(), date_link::formatString(DateFormatType{i}));
  }
}

TEST_F(DateLinkTest, EveryTimePatternAtTheInstant) {
  const QStringList expected{"13:41:48", "1:41",        "1:41:48", "1:41:48 PM", "13:41 PM", "13:41",
                             "1:41 PM",  "13:41:48 PM", "01",      "1",          "13",       "13",
                             "41",       "41",          "48",      "48",         "PM"};
  auto link = utcUsaLink();
  link->changeDateTypeByNum(0);
  ASSERT_EQ(link->dateType(), DateType::time);
  for (int i = 0; i < 17; ++i) {
    link->changeFormatByIndex(i);
    EXPECT_EQ(link->getLinkData(0), expected[i]) << "timeFormat" << i + 1;
  }
  // The custom entry shows the operator's pattern in force.
  link->changeFormatByIndex(17);
  link->changeCustomFormat(QStringLiteral("'at' HH'h'mm"));
  EXPECT_EQ(link->getLinkData(0), "at 13h41");
  EXPECT_EQ(link->customFormatTextController()->text(), "'at' HH'h'mm");
}

TEST_F(DateLinkTest, NewLinkIsBeijingDateInChinesePattern) {
  // On a machine in China (elsewhere a new link starts in the machine's zone).
  const testing_support::ScopedTimeZone machine("Asia/Shanghai");
  DateDataLinkInformation link;
  EXPECT_EQ(link.dateType(), DateType::date);
  EXPECT_EQ(link.region(), Region::china);
  EXPECT_EQ(link.timezone(), Timezone::china);
  EXPECT_EQ(link.dateFormatType(), date_link::dateFormat(1));
  EXPECT_EQ(link.timeFormatType(), date_link::timeFormat(6));
  EXPECT_EQ(link.sampleText(), "2025年09月15日");
  EXPECT_EQ(link.dateOffsetDaysTextController()->text(), "0");
  // 13:41 UTC is 21:41 in Beijing: past midnight there once the clock reaches 16:00 UTC.
  clock.advance((16 * 60 - (13 * 60 + 41)) * 60 * 1000 - 48 * 1000);
  EXPECT_EQ(link.getLinkData(0), "2025年09月16日");
  link.setIsLinked(false);
  EXPECT_EQ(link.getLinkData(0), "");
}

TEST_F(DateLinkTest, ZonesAndOffsets) {
  // utc plus 1 h 30 min at 12:00 is 13:30; the day offset does not apply to a time.
  core::ManualClock noon{1757937600000};  // 2025-09-15 12:00:00 UTC
  core::ScopedClock atNoon{noon};
  auto time = utcUsaLink();
  time->changeDateTypeByNum(0);
  time->changeTimeOffsetHours(1);
  time->changeTimeOffsetMinutes(30);
  time->changeDateOffsetDays(5);
  EXPECT_EQ(time->getLinkData(0), "13:30");
  EXPECT_EQ(time->timeOffsetMinutesTextController()->text(), "30");

  // pst plus one day at 05:00 UTC on 15 September: 14 September 21:00 plus a day.
  core::ManualClock early{1757912400000};  // 2025-09-15 05:00:00 UTC
  core::ScopedClock atFive{early};
  auto date = utcUsaLink();
  date->changeTimezoneByNum(2);
  date->changeFormatByIndex(1);
  date->changeDateOffsetDays(1);
  date->changeTimeOffsetHours(20);  // a time offset does not apply to a date
  EXPECT_EQ(date->getLinkData(0), "2025-09-15");

  // ist is five whole hours ahead, not five and a half.
  auto ist = utcUsaLink();
  ist->changeDateTypeByNum(0);
  ist->changeFormatByIndex(0);
  ist->changeTimezoneByNum(7);
  EXPECT_EQ(ist->getLinkData(0), "10:00:00");
  EXPECT_EQ(date_link::offsetHours(Timezone::ist), 5);
}

TEST_F(DateLinkTest, RegionSelectsNamesAndMarker) {
  auto link = utcUsaLink();
  link->changeRegionByNum(0);     // china
  link->changeFormatByIndex(15);  // MMMM
  EXPECT_EQ(link->getLinkData(0), "九月");
  link->changeDateTypeByNum(0);
  link->changeFormatByIndex(16);  // a
  EXPECT_EQ(link->getLinkData(0), "下午");
  link->changeRegionByNum(3);  // germany
  link->changeDateTypeByNum(1);
  link->changeFormatByIndex(27);  // EEEE
  EXPECT_EQ(link->getLinkData(0), "Montag");
  const QStringList codes{"zh_CN", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP",
                          "ko_KR", "en_IN", "ru_RU", "en_CA", "es_ES", "cs_CZ"};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(date_link::localeCode(static_cast<Region>(i)), codes[i]);
}

TEST_F(DateLinkTest, UnusablePatternsFallBack) {
  auto link = utcUsaLink();
  link->changeFormatByIndex(30);
  link->changeCustomFormat(QStringLiteral("yyyy-QQ"));  // Q is no pattern letter
  EXPECT_EQ(link->getLinkData(0), "2025-09-15");
  link->changeCustomFormat(QStringLiteral("'open"));
  EXPECT_EQ(link->getLinkData(0), "2025-09-15");
  link->changeCustomFormat(QString());
  EXPECT_EQ(link->getLinkData(0), "");
  link->changeDateTypeByNum(0);
  link->changeFormatByIndex(17);
  link->changeCustomFormat(QStringLiteral("x"));
  EXPECT_EQ(link->getLinkData(0), "13:41");
  // Non-letters and quoted letters are literal; '' is one quote.
  EXPECT_EQ(
      date_pattern::format(QDateTime(QDate(2025, 1, 5), QTime(0, 7, 9)), "h 'o''clock' m/s #", QLocale::c()),
      "12 o'clock 7/9 #");
}

TEST_F(DateLinkTest, PickersAndTheirNotifications) {
  auto link = utcUsaLink();
  QSignalSpy changed(link.get(), &LinkInformation::changed);
  link->changeDateTypeByNum(0);
  EXPECT_EQ(link->dateType(), DateType::time);
  link->changeDateTypeByNum(1);
  EXPECT_EQ(link->dateType(), DateType::date);
  link->changeDateTypeByNum(7);
  EXPECT_EQ(link->dateType(), DateType::date);
  EXPECT_EQ(changed.count(), 3);

  changed.clear();
  link->changeRegionByNum(12);
  link->changeRegionByNum(-1);
  link->changeTimezoneByNum(10);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(link->getCurrentRegionIndex(), 1);
  EXPECT_EQ(link->getCurrentTimezoneIndex(), 1);

  link->changeFormatByIndex(4);
  changed.clear();
  link->changeFormatByIndex(31);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(link->getCurrentFormatIndex(), 4);
  EXPECT_EQ(link->sampleText(), "September 15, 2025");
}

TEST_F(DateLinkTest, PrinterClockKeepsToItsFormats) {
  auto link = utcUsaLink();
  link->changeFormatByIndex(4);  // dateFormat5, "MMMM d, yyyy"
  link->changeUsePrinterClock(true);
  EXPECT_EQ(link->dateFormatType(), date_link::dateFormat(2));
  EXPECT_EQ(link->customFormatTextController()->text(), "yyyy-MM-dd");

  auto kept = utcUsaLink();
  kept->changeFormatByIndex(2);  // dateFormat3, "MM-dd-yy"
  kept->changeDateTypeByNum(0);
  kept->changeFormatByIndex(1);  // timeFormat2, "h:mm"
  kept->changeUsePrinterClock(true);
  EXPECT_EQ(kept->dateFormatType(), date_link::dateFormat(3));  // looked up whatever the type
  EXPECT_EQ(kept->timeFormatType(), date_link::timeFormat(1));

  auto custom = utcUsaLink();
  custom->changeFormatByIndex(30);
  custom->changeUsePrinterClock(true);
  EXPECT_EQ(custom->dateFormatType(), date_link::dateFormat(2));
  custom->changeFormatByIndex(4);
  custom->changeUsePrinterClock(false);  // off changes nothing else
  EXPECT_EQ(custom->dateFormatType(), date_link::dateFormat(5));
}

TEST_F(DateLinkTest, StoredForm) {
  auto link = utcUsaLink();
  link->changeFormatByIndex(28);
  link->changeDateOffsetDays(-3);
  link->changeUsePrinterClock(true);
  const nlohmann::ordered_json stored = link->toJson();
  std::vector<std::string> keys;
  for (auto it = stored.begin(); it != stored.end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"linkerType", "isLinked", "stableId", "dateType", "usePrinterClock",
                                      "region", "dateFormatType", "timeFormatType", "customFormat",
                                      "timezone", "dateOffsetDays", "timeOffsetHours", "timeOffsetMinutes"}));
  EXPECT_EQ(stored["linkerType"], "DateTime");
  const auto back = LinkInformation::createFromJson(stored);
  auto *read = qobject_cast<DateDataLinkInformation *>(back.get());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->toJson().dump(), stored.dump());
  EXPECT_EQ(read->dateOffsetDaysTextController()->text(), "-3");
  EXPECT_EQ(read->getLinkData(0), "12.09.25");

  nlohmann::ordered_json odd = {{"linkerType", "DateTime"},
                                {"usePrinterClock", "yes"},
                                {"dateType", 2},
                                {"region", 12},
                                {"dateFormatType", 31},
                                {"timezone", -1}};
  const auto defaults = DateDataLinkInformation::fromJson(odd);
  EXPECT_FALSE(defaults->usePrinterClock());
  EXPECT_EQ(defaults->dateType(), DateType::date);
  EXPECT_EQ(defaults->region(), Region::china);
  EXPECT_EQ(defaults->dateFormatType(), date_link::dateFormat(1));
  EXPECT_EQ(defaults->timezone(), Timezone::china);
  EXPECT_TRUE(defaults->isLinked());
  EXPECT_THROW(DateDataLinkInformation::fromJson({{"region", "usa"}}), std::invalid_argument);
  EXPECT_THROW(DateDataLinkInformation::fromJson({{"dateOffsetDays", 1.5}}), std::invalid_argument);

  // copyDataFrom takes every setting.
  DateDataLinkInformation copy;
  copy.copyDataFrom(*read);
  EXPECT_EQ(copy.toJson()["dateFormatType"], 28);
  EXPECT_EQ(copy.dateOffsetDaysTextController()->text(), "-3");
  EXPECT_EQ(copy.sampleText(), "12.09.25");
}

TEST_F(DateLinkTest, PickerEntriesAreExamplesOfTheMomentMade) {
  auto link = utcUsaLink();
  clock.advance(3 * 86400 * 1000);  // the entries keep the moment the link was made
  const QStringList names = link->getCurrentFormatDisplayNames();
  ASSERT_EQ(names.size(), 31);
  const QLocale usa(QStringLiteral("en_US"));
  EXPECT_EQ(names[1], usa.toString(link->currentDateTime(), QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(names[4], usa.toString(link->currentDateTime(), QStringLiteral("MMMM d, yyyy")));
  EXPECT_EQ(names[30], "Custom");
  link->changeDateTypeByNum(0);
  const QStringList times = link->getCurrentFormatDisplayNames();
  ASSERT_EQ(times.size(), 18);
  EXPECT_EQ(times[0], usa.toString(link->currentDateTime(), QStringLiteral("H:mm:ss")));
  EXPECT_EQ(times[17], "Custom");
  EXPECT_EQ(date_link::displayName(date_link::dateFormat(11)), "258 (Day of year)");
  EXPECT_EQ(date_link::displayName(DateType::time), "Time");
}

// A new link starts in the machine's own zone, and the zone list names that one as the
// machine's; a machine whose offset the table lacks keeps china and names none. A
// stored link keeps its zone, one stored without a zone is china's.
TEST_F(DateLinkTest, ANewLinkStartsInTheMachinesZoneAndAStoredOneKeepsItsOwn) {
  struct Case {
    const char *machine;
    Timezone expected;
    int named;  // the entry marked as the machine's, -1 none
  };
  const Case cases[] = {
      {"UTC", Timezone::utc, 1},
      {"Asia/Shanghai", Timezone::china, 0},
      {"Asia/Tokyo", Timezone::jst, 4},
      {"America/Sao_Paulo", Timezone::china, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.machine);
    testing_support::ScopedTimeZone machine(c.machine);
    const DateDataLinkInformation fresh;
    EXPECT_EQ(fresh.timezone(), c.expected);
    const QStringList zones = DateDataType::timezones();
    ASSERT_EQ(zones.size(), 10);
    for (int i = 0; i < zones.size(); ++i)
      EXPECT_EQ(zones[i].endsWith(QStringLiteral("(local)")), i == c.named) << zones[i].toStdString();

    nlohmann::ordered_json stored = fresh.toJson();
    stored["timezone"] = 6;
    EXPECT_EQ(DateDataLinkInformation::fromJson(stored)->timezone(), Timezone::cet);
    stored.erase("timezone");
    EXPECT_EQ(DateDataLinkInformation::fromJson(stored)->timezone(), Timezone::china);
  }
}

// On a Prague machine a link in its own zone follows the zone's rules on the day: summer
// time in August, standard time in January, a new link starts in that zone in both and the
// zone list names it as the machine's; an offset across the change lands on the printed
// day's rule. A zone that is not the machine's keeps its fixed offset.
TEST_F(DateLinkTest, TheMachinesZoneFollowsItsSummerTime) {
  const testing_support::ScopedTimeZone prague("Europe/Prague");
  struct Day {
    const char *what;
    qint64 utcMs;
    const char *time;   // at 10:00 UTC, the time link
    const char *later;  // plus 2160 hours
  };
  const Day days[] = {
      {"winter", 1768471200000, "11:00", "12:00"},  // 2026-01-15 10:00 UTC; + 90 days is summer
      {"summer", 1786788000000, "12:00", "11:00"},  // 2026-08-15 10:00 UTC; + 90 days is winter
  };
  for (const Day &day : days) {
    SCOPED_TRACE(day.what);
    core::ManualClock at{day.utcMs};
    core::ScopedClock onDay{at};
    DateDataLinkInformation link;
    EXPECT_EQ(link.timezone(), Timezone::cet);
    const QStringList zones = DateDataType::timezones();
    EXPECT_TRUE(zones[int(Timezone::cet)].endsWith(QStringLiteral("(local)"))) << zones[6].toStdString();
    link.changeDateTypeByNum(0);
    link.changeFormatByIndex(5);  // H:mm
    EXPECT_EQ(link.getLinkData(0), day.time);
    link.changeTimeOffsetHours(2160);
    EXPECT_EQ(link.getLinkData(0), day.later);
    // Tokyo keeps its fixed nine hours.
    link.changeTimeOffsetHours(0);
    link.changeTimezoneByNum(int(Timezone::jst));
    EXPECT_EQ(link.getLinkData(0), "19:00");
  }
}
