// The phone maintenance pages' texts: the task summaries, the section counts, the
// details card's lines and descriptions, and the log rows.
#include "link/current_mobile_printer.h"
#include "maintenance/maintenance_details.h"
#include "maintenance/maintenance_phone_texts.h"

#include "link/globals.h"
#include "support/parts_on_fixed_clock.h"

#include <QByteArray>

#include "testing/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// Seconds in a day, the unit of intervalDate and of the dates in the log.
constexpr qint64 kPhoneDay = 86400;

// A part whose remaining life is interval - printed of interval; in alarm at or below
// the threshold (percent).
Part phonePart(PartType type, double printed, double interval, double threshold = 20) {
  Part part;
  part.partType = type;
  // The 1000 cancels out of the remaining life but shows in the next point: an interval of 500
  // gives 1500.0M. A test can thus tell a distance on the printer's counter from a length since
  // the last service.
  part.nowPrintDistance = 1000 + printed;
  part.lastResetPrintDistance = 1000;
  part.intervalLen = interval;
  part.intervalDate = 90 * kPhoneDay;
  part.alarmThreshold = threshold;
  return part;
}

// The process's time zone for one test.

class PhoneTextsTest : public maintenance_test::PartsOnFixedClock {
 protected:
  // The current mobile printer is global. Without this reset its series or print length would leak
  // into the next test, for example where dashes are expected for an unknown length. It is cleared
  // before the base fixture takes down its own state.
  void TearDown() override {
    globals::setCurrentMobilePrinter(ordered_json::object());
    PartsOnFixedClock::TearDown();
  }
  void setLog(ordered_json entries) {
    controller->setMaintenanceLog(ordered_json{{"log", std::move(entries)}});
  }
};

TEST_F(PhoneTextsTest, TheRowSummaryConsidersEveryPartButTheIconOnlyTheFirst) {
  // The summary prints a local date. 1709647629 is 14:07 UTC on 5 March, which is already 6 March
  // in zones ten or more hours ahead.
  testing_support::ScopedTimeZone utc("UTC");
  // 900 of 1000 m left is 90 percent, above the default threshold of 20; the two worn parts have 5
  // and 1 percent left.
  const Part healthy = phonePart(PartType::printheadAndPlaten, 100, 1000);
  const Part worn = phonePart(PartType::printhead, 950, 1000);
  const Part wornToo = phonePart(PartType::belt, 990, 1000);
  ASSERT_FALSE(healthy.isAlarm());
  ASSERT_TRUE(worn.isAlarm());
  // Two records belong to task 0 and the newer one counts, whatever their order. The third has the
  // latest date of all but another task code, so it must show up only for the sensors task.
  const ordered_json log = ordered_json{{"log",
                                         {{{"taskEnum", 0}, {"lastResetDate", 1709647629}},
                                          {{"taskEnum", 0}, {"lastResetDate", 1609000000}},
                                          {{"taskEnum", 1}, {"lastResetDate", 1800000000}}}}};
  struct Case {
    const char *name;
    Task task;
    bool icon;
    const char *info;
  };
  // Every part in alarm is named, in list order and joined by commas. The icon looks at the first
  // part alone, so the second case names the printhead but has no icon. Month and day are printed
  // without leading zeros.
  const Case cases[] = {
      {"no parts", {TaskType::cleanCabin, false, {}}, false, "No issue detected\nNo maintenance record"},
      {"second part alone",
       {TaskType::cleanPrintheadAndPlaten, false, {healthy, worn}},
       false,
       "Please check Printhead\nLast Maintenance: 2024-3-5"},
      {"first and third",
       {TaskType::cleanSensors, false, {worn, healthy, wornToo}},
       true,
       "Please check Printhead, Belt\nLast Maintenance: 2027-1-15"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(maintenance_phone::firstPartInAlarm(c.task), c.icon) << c.name;
    EXPECT_EQ(maintenance_phone::taskInfo(c.task, log), QString::fromUtf8(c.info)) << c.name;
  }
  // The section counts tasks by their first part: only the third is in alarm (one alert,
  // in the singular).
  QList<Task> section;
  for (const Case &c : cases) {
    section << c.task;
  }
  EXPECT_EQ(maintenance_phone::sectionSummary(section), QStringLiteral("1 Alert"));
  // The second task still holds a worn printhead, but not as its first part, so these two tasks
  // count as free of alerts.
  EXPECT_EQ(maintenance_phone::sectionSummary(section.mid(0, 2)), QStringLiteral("No Alerts"));
}

TEST_F(PhoneTextsTest, RecordsWithoutADateAreNoRecord) {
  const Task task{
      TaskType::cleanPrintheadAndPlaten, false, {phonePart(PartType::printheadAndPlaten, 1, 1000)}};
  // Four ways to have no usable record: a date of 0 or none at all, a record of another task, a
  // log that is not a list, and an object without a log. Each must end in the same text instead of
  // an exception or a date in 1970.
  const ordered_json noDate[] = {
      ordered_json::parse(R"({"log":[{"taskEnum":0,"lastResetDate":0},{"taskEnum":0}]})"),
      ordered_json::parse(R"({"log":[{"taskEnum":1,"lastResetDate":1709647629}]})"),
      ordered_json::parse(R"({"log":"not a list"})"),
      ordered_json::object(),
  };
  for (const ordered_json &log : noDate) {
    EXPECT_TRUE(maintenance_phone::taskInfo(task, log).endsWith(QStringLiteral("\nNo maintenance record")))
        << log.dump();
  }
  // A real date counts by its whole seconds, a numeric text too.
  testing_support::ScopedTimeZone utc("UTC");
  // The code 0.0 still matches task 0, and the fraction of the date is cut, not rounded: .9 does
  // not lead to 1709647630.
  EXPECT_EQ(maintenance_phone::newestRecordOf(
                task, ordered_json::parse(R"({"log":[{"taskEnum":0.0,"lastResetDate":1709647629.9}]})")),
            1709647629);
}

TEST(PhoneSections, OnlyTheLastPreventativeRowAfterTheFirstLosesItsDivider) {
  struct Case {
    int index, count;
    bool routine, hidden;
  };
  // The divider goes when three things hold together: the row is last (2 of 3), it is not also the
  // first, and the section is not routine. Each of the other rows breaks at least one of them.
  const Case cases[] = {{0, 1, true, false},
                        {0, 1, false, false},
                        {2, 3, true, false},
                        {2, 3, false, true},
                        {1, 3, false, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(maintenance_phone::hidesBottomDivider(c.index, c.count, c.routine), c.hidden)
        << c.index << "/" << c.count << " routine " << c.routine;
  }
  // Row 0 keeps its bottom divider, as shown above, so a top divider on row 1 would draw a second
  // line between the two.
  EXPECT_TRUE(maintenance_phone::hasTopDivider(0));
  EXPECT_FALSE(maintenance_phone::hasTopDivider(1));
}

TEST(PhoneDescriptions, TitlesInEnglishAndChineseHaveTheirTextsOthersTheGeneralOne) {
  // The text is derived from the title alone, not from a task code. The opening words pick the
  // cleaning, loose-check or replacement text, and what is left becomes the part's name. Belt and
  // motor have fixed lifetimes; other replacements get a general sentence in the plural, where
  // "widget" gains an s and "gears" stays as it is. Blanks around a title are ignored, and a title
  // in another language is quoted whole in the last form.
  const std::pair<const char *, const char *> cases[] = {
      {"Clean printhead and platen",
       "Printhead and platen should be clean to ensure best possible printout quality and to prevent damage "
       "to "
       "Printhead and platen, ensuring longevity of the printer."},
      {"检查机械结构是否有松动",
       "Loose 机械结构 should be checked to ensure best possible printout quality and to prevent damage to "
       "机械结构, ensuring longevity of the printer."},
      {"Check for loose screws",
       "Loose screws should be checked to ensure best possible printout quality and to prevent damage to "
       "screws, "
       "ensuring longevity of the printer."},
      {"  Replace belt ",
       "Belt is a consumable part of the printer that requires replacement every 100000m or 5 years. It is "
       "normal to experience wear and tear sooner than 100000m or 5 years."},
      {"更换电机",
       "Motor is a consumable part of the printer that requires replacement every 500000m or 5 years. It is "
       "normal to experience wear and tear sooner than 500000m or 5 years."},
      {"Replace widget",
       "widgets are consumable parts of the printer that require replacement periodically. It is normal to "
       "experience wear and tear."},
      {"Replace gears",
       "gears are consumable parts of the printer that require replacement periodically. It is normal to "
       "experience wear and tear."},
      {"Vyčistit tiskovou hlavu", "Please perform the required maintenance task: Vyčistit tiskovou hlavu."},
  };
  for (const auto &[title, text] : cases) {
    // Titles and texts hold Chinese and Czech characters, so they must be read as UTF-8; Latin-1
    // would split them into single bytes.
    EXPECT_EQ(maintenance_phone::generateMaintenanceDescription(QString::fromUtf8(title)),
              QString::fromUtf8(text))
        << title;
  }
}

TEST_F(PhoneTextsTest, PicturesSizeByTheirOwnPathAndTheStructureFollowsThePhonePrinter) {
  // "qv-HEAD.png" shows that letter case does not matter, and "qv-platenRoller.png" that the
  // smaller box does not depend on the word head.
  const std::pair<const char *, QSize> sizes[] = {
      {"assets/mobile/maintenance/QV/qv-head-roller.png", {250, 225}},
      {"assets/mobile/maintenance/QV/qv-printhead.png", {250, 225}},
      {"assets/mobile/maintenance/QV/qv-platenRoller.png", {250, 225}},
      {"assets/mobile/maintenance/QV/qv-HEAD.png", {250, 225}},
      {"assets/mobile/maintenance/QV/qv-guide.png", {350, 240}},
      {"assets/mobile/logo.png", {350, 240}},
  };
  for (const auto &[path, size] : sizes) {
    EXPECT_EQ(maintenance_phone::imageSize(QString::fromLatin1(path)), size) << path;
  }
  Task check{TaskType::checkStructures, false, {phonePart(PartType::labelShaft, 1, 1000)}};
  check.parts[0].imgPath = QStringLiteral("assets/mobile/maintenance/Torvin/torvin-printhead.png");
  // The phone takes the series from the connected printer's PrinterType, not from the label's
  // model as the other details page does.
  globals::setCurrentMobilePrinter(ordered_json{{"PrinterType", "Torvin Series"}});
  EXPECT_EQ(maintenance_phone::picturePath(check, check.parts[0]),
            QStringLiteral("assets/mobile/maintenance/Torvin/torvin-structure.png"));
  // The size still follows the part's own picture.
  EXPECT_EQ(maintenance_phone::imageSize(check.parts[0].imgPath), QSize(250, 225));
  globals::setCurrentMobilePrinter(ordered_json{{"PrinterType", "Nova Series"}});
  // A series without a structure picture gives the logo; it is not treated as QV.
  EXPECT_EQ(maintenance_phone::picturePath(check, check.parts[0]), QStringLiteral("assets/mobile/logo.svg"));
  // The same part under a cleaning task shows its own picture again, so the kind of task decides,
  // not the part.
  Task clean{TaskType::cleanSensors, false, {check.parts[0]}};
  EXPECT_EQ(maintenance_phone::picturePath(clean, clean.parts[0]), clean.parts[0].imgPath);
}

TEST_F(PhoneTextsTest, TheCardLinesFollowTheSwitchTheRecordAndTheAlarm) {
  // 12.5 of 500 printed: the status line.
  const Part fresh = phonePart(PartType::printheadAndPlaten, 12.5, 500);
  EXPECT_EQ(maintenance_details::statusText(fresh),
            QStringLiteral("Printed Length:12.5M/Remaining Length:487.5 M"));
  // 487.5 left of 500 gives 0.975.
  EXPECT_EQ(maintenance_phone::lifeBarShare(fresh), 0.975);
  EXPECT_EQ(maintenance_phone::totalPrintLengthText(), QStringLiteral("Total Print Length : --- M"));
  // The phone's total comes from the current mobile printer, so the dashes had to be checked
  // before this call.
  globals::setCurrentMobilePrinter(ordered_json{{"printLength", "1250.5"}});
  EXPECT_EQ(maintenance_phone::totalPrintLengthText(), QStringLiteral("Total Print Length : 1250.5 M"));

  // Switch off: metres only, never days.
  controller->setTimeIntervalEnabled(false);
  EXPECT_EQ(maintenance_details::intervalText(fresh, false), QStringLiteral("500.0 M"));
  EXPECT_EQ(maintenance_phone::nextPointText(fresh, false), QStringLiteral("1500.0M"));

  // Switch on, no service date and no switch-on time: no days and no "/".
  controller->setTimeIntervalEnabled(true);
  globals::allProperty = ordered_json{{"openIntervalDateSwitchTime", 0}};
  // The interval text shows the setting itself and needs no service date, so the 90 days appear
  // even though the remaining days below are empty.
  EXPECT_EQ(maintenance_details::intervalText(fresh, true), QStringLiteral("500.0 M or 90.0 Day"));
  EXPECT_EQ(maintenance_phone::remainingDaysText(fresh), QString());
  EXPECT_EQ(maintenance_phone::nextPointText(fresh, true), QStringLiteral("1500.0M"));

  // Switch on 30 days ago: 60 days left; 100 days ago: overdue, and then in alarm.
  globals::allProperty =
      ordered_json{{"openIntervalDateSwitchTime", maintenance_test::kPartsNow - 30 * kPhoneDay}};
  // 90 days of interval less the 30 elapsed leaves 60.
  EXPECT_EQ(maintenance_phone::nextPointText(fresh, true), QStringLiteral("1500.0M/in 60 days"));
  // With an interval of 20 days and 30 elapsed, the part is 10 days late; this gives a word, not a
  // negative number.
  Part late = fresh;
  late.intervalDate = 20 * kPhoneDay;
  EXPECT_EQ(maintenance_phone::remainingDaysText(late), QStringLiteral("Overdue"));

  // In alarm: a full bar and "now", whatever the lengths.
  controller->setTimeIntervalEnabled(false);
  // The switch is off again, so the alarm comes from the length alone: 20 of 500 m left is 4
  // percent, below 20.
  const Part worn = phonePart(PartType::printheadAndPlaten, 480, 500);
  ASSERT_TRUE(worn.isAlarm());
  // On the phone an alarm fills the bar, whereas maintenance_details::lifeBarShare keeps the real
  // share, which would be 0.04 here.
  EXPECT_EQ(maintenance_phone::lifeBarShare(worn), 1.0);
  EXPECT_EQ(maintenance_phone::nextPointText(worn, true), QStringLiteral("now"));
  // Used up but the threshold set to 0 is not in alarm either way: an empty bar.
  Part spent = phonePart(PartType::printheadAndPlaten, 600, 500, -1);
  ASSERT_FALSE(spent.isAlarm());
  // 600 of 500 printed would give -0.2; the share stops at 0, so the bar never gets a negative
  // width.
  EXPECT_EQ(maintenance_phone::lifeBarShare(spent), 0.0);
}

TEST(PhoneLogRows, CodesDatesAndTextsOfARecord) {
  // A fixed zone eight hours ahead of UTC makes the local times below predictable; 1707000000 even
  // falls on the next day there.
  testing_support::ScopedTimeZone shanghai("Asia/Shanghai");
  struct Case {
    const char *entry;
    int code;
    bool known, blue;
    const char *task, *operatorName, *completed;
  };
  // Missing fields get defaults: no code counts as 0, no name as empty text, and no date as second
  // 0, which is 08:00 on 1 January 1970 in this zone. A code of 3.7 is cut to 3. Code 9 has no
  // task, so it is marked unknown and keeps its number. The marker is blue for the cleaning codes
  // 0 and 3, but not for the replacement 5 or the unknown 9.
  const Case cases[] = {
      {R"({"taskEnum":5,"operatorName":"bo","lastResetDate":1709647629})", 5, true, false,
       "Replace printhead", "bo", "2024-03-05 22:07:09"},
      {R"({"taskEnum":9,"operatorName":"eve","lastResetDate":1707000000})", 9, false, false, "Unknown Task",
       "eve", "2024-02-04 06:40:00"},
      {R"({"operatorName":"cy"})", 0, true, true, "Clean printhead and platen", "cy", "1970-01-01 08:00:00"},
      {R"({"taskEnum":3.7})", 3, true, true, "Clean printer cabin", "", "1970-01-01 08:00:00"},
  };
  for (const Case &c : cases) {
    const maintenance_phone::LogRow row = maintenance_phone::logRow(ordered_json::parse(c.entry));
    EXPECT_EQ(row.code, c.code) << c.entry;
    EXPECT_EQ(row.known, c.known) << c.entry;
    EXPECT_EQ(row.blueMarker(), c.blue) << c.entry;
    EXPECT_EQ(row.taskName, QString::fromUtf8(c.task)) << c.entry;
    EXPECT_EQ(row.operatorName, QString::fromUtf8(c.operatorName)) << c.entry;
    // Log rows pad month, day and time to two digits, unlike the date in the task summary.
    EXPECT_EQ(maintenance_phone::logDateTime(row.lastResetDate), QString::fromLatin1(c.completed)) << c.entry;
  }
}

}  // namespace
