/*
 * Checks how a part works out its wear by printed length and by time, and how it is read from JSON
 * and given a picture. A part is passed no controller, yet its answers follow the controller's log
 * and time switch as well as the global property map. The fixture tests therefore set that shared
 * state first and then ask the same part again. The length rules use the part's own fields, and
 * the lower of the length share and the time share becomes the remaining life.
 */
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_part.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "support/parts_on_fixed_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

constexpr qint64 kNow = maintenance_test::kPartsNow;
// Part dates and date intervals are in seconds, while remainingPrintDate() answers in days.
constexpr qint64 kOneDay = 86400;

class PartModelTest : public maintenance_test::PartsOnFixedClock {
 protected:
  // Makes the log hold one entry with this task code and nothing else. The code is stored as a
  // number because a text code would not count as a record.
  void logTask(int code) {
    controller->setMaintenanceLog(
        ordered_json{{"log", ordered_json::array({ordered_json{{"taskEnum", code}}})}});
  }
};

// Leaves the date fields and the task at their defaults, so only the length side of the part is
// set.
Part lengthPart(double now, double lastReset, double interval, double threshold) {
  Part part;
  part.nowPrintDistance = now;
  part.lastResetPrintDistance = lastReset;
  part.intervalLen = interval;
  part.alarmThreshold = threshold;
  return part;
}

TEST_F(PartModelTest, LengthValuesFollowTheIntervalAndThreshold) {
  struct Case {
    const char *name;
    Part part;
    double used, remaining, percentage;
    bool alarm;
  };
  // Used is now minus last reset, but not below 0; remaining is interval minus used. With 1250.5
  // and 1000 that is 250.5 used, 49.5 of 300 left, or 16.5 percent. The alarm includes the
  // threshold itself: without an interval the share is 100, which a threshold of 100 raises and 99
  // does not. The share stops at 0 when overdue, while the remaining length goes on to -600.
  const Case cases[] = {
      {"used 250.5 of 300, threshold 20", lengthPart(1250.5, 1000, 300, 20), 250.5, 49.5, 16.5, true},
      {"used 250.5 of 300, threshold 10", lengthPart(1250.5, 1000, 300, 10), 250.5, 49.5, 16.5, false},
      {"no interval: full life", lengthPart(1250.5, 1000, 0, 99), 250.5, -250.5, 100, false},
      {"no interval, threshold 100", lengthPart(1250.5, 1000, 0, 100), 250.5, -250.5, 100, true},
      {"counter reset below last service", lengthPart(10, 500, 300, 20), 0, 300, 100, false},
      {"overdue clamps at 0", lengthPart(900, 0, 300, 0), 900, -600, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.part.currentPrintLengthUser(), c.used);
    EXPECT_DOUBLE_EQ(c.part.remainingPrintLength(), c.remaining);
    EXPECT_DOUBLE_EQ(c.part.printLengthPercentage(), c.percentage);
    EXPECT_DOUBLE_EQ(c.part.remainingLifePercentage(), c.percentage);
    EXPECT_EQ(c.part.isAlarm(), c.alarm);
  }
}

TEST_F(PartModelTest, ValuesAreRoundedThroughFixedPointText) {
  Part part = lengthPart(1000.456, 0.111, 333.333, 0);
  EXPECT_DOUBLE_EQ(part.totalPrinterLength(), 1000.46);
  EXPECT_DOUBLE_EQ(part.currentPrintLengthUser(), 1000.35);
  EXPECT_DOUBLE_EQ(part.maintenanceInterval(), 333.33);
  // The difference is taken from values that are already rounded: 333.33 - 1000.35 = -667.02. The
  // raw numbers would give -667.012 and so -667.01.
  EXPECT_DOUBLE_EQ(part.remainingPrintLength(), -667.02);
}

TEST_F(PartModelTest, DaysLeftAreWordedByWholeDays) {
  // A default part has task code 0, so this entry makes its reset date count. Without it no days
  // would be worked out.
  logTask(0);
  struct Case {
    double daysLeft;
    const char *text;
  };
  const Case cases[] = {
      {0.9, "less than 1 day"}, {1.0, "in 1 days"}, {12.9, "in 12 days"}, {-3.5, "less than 1 day"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.daysLeft);
    Part part;
    part.intervalDate = 10 * kOneDay;
    // Days left are reset date plus interval minus now, so the 10 days cancel out and daysLeft
    // remains. For 12.9 the reset date lies 2.9 days ahead of now, which is accepted. The wording
    // cuts the fraction and does not round, so 12.9 reads as 12.
    part.lastResetDate = kNow - 10 * kOneDay + qint64(c.daysLeft * kOneDay);
    EXPECT_DOUBLE_EQ(part.remainingPrintDate(), c.daysLeft);
    EXPECT_EQ(part.formattedRemainingDays().toStdString(), c.text);
  }
}

TEST_F(PartModelTest, TheTimeReferenceNeedsALogRecordOrASwitchOnTime) {
  Part part = lengthPart(100, 0, 300, 20);
  part.intervalDate = 30 * kOneDay;
  part.lastResetDate = kNow - 40 * kOneDay;  // 10 days overdue
  controller->setTimeIntervalEnabled(true);

  // A reset date without a log entry of the task and no switch-on time: no reference.
  logTask(5);
  EXPECT_FALSE(part.hasMaintenanceRecord());
  EXPECT_FALSE(part.timeReference());
  // Without a reference the result is 0 days, the same number as a part due right now. The empty
  // text and the missing alarm are what tell the two apart.
  EXPECT_DOUBLE_EQ(part.remainingPrintDate(), 0.0);
  EXPECT_EQ(part.formattedRemainingDays(), QString());
  EXPECT_FALSE(part.isAlarm());
  EXPECT_DOUBLE_EQ(part.remainingLifePercentage(), part.printLengthPercentage());

  // The switch-on time counts when the log knows no service.
  globals::allProperty["openIntervalDateSwitchTime"] = kNow - 20 * kOneDay;
  // 30 days of interval less the 20 since the switch-on leave 10. The reset date 40 days back is
  // still ignored.
  EXPECT_DOUBLE_EQ(part.remainingPrintDate(), 10.0);
  EXPECT_DOUBLE_EQ(part.remainingLifePercentage(), 33.33);  // 10 of 30 days left, below the length share
  EXPECT_FALSE(part.isAlarm());

  // A log entry of the task makes the reset date the reference: overdue.
  logTask(0);
  EXPECT_TRUE(part.hasMaintenanceRecord());
  EXPECT_DOUBLE_EQ(part.remainingPrintDate(), -10.0);
  // The length share is still 200 of 300, about 66.67 percent and above the threshold of 20, so
  // the alarm comes from time alone.
  EXPECT_TRUE(part.isAlarm());
  EXPECT_DOUBLE_EQ(part.remainingLifePercentage(), 0.0);

  // Switched off, time no longer counts for the alarm and the life, but days still show.
  controller->setTimeIntervalEnabled(false);
  EXPECT_FALSE(part.isAlarm());
  EXPECT_DOUBLE_EQ(part.remainingLifePercentage(), part.printLengthPercentage());
  EXPECT_EQ(part.formattedRemainingDays(), QStringLiteral("less than 1 day"));
}

TEST_F(PartModelTest, ALogRecordMatchesOnlyTheTaskCodeAsANumber) {
  struct Case {
    const char *name;
    ordered_json log;
    bool record;
  };
  // The match is stricter than the log view's parser, which reads the text "5" as a task. An entry
  // that is not a map also spoils the answer when it stands before a matching one.
  const Case cases[] = {
      {"number", {{"log", {{{"taskEnum", 0}}}}}, true},
      {"text \"0\"", {{"log", {{{"taskEnum", "0"}}}}}, false},
      {"other task", {{"log", {{{"taskEnum", 3}}}}}, false},
      {"no log key", ordered_json::object(), false},
      {"log not a list", {{"log", "x"}}, false},
      {"entry not a map before the match", {{"log", {5, {{"taskEnum", 0}}}}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    controller->setMaintenanceLog(c.log);
    // A fresh part is enough, because the record is looked up in the controller's log and not in
    // the part. Each case replaces the log of the case before.
    EXPECT_EQ(Part().hasMaintenanceRecord(), c.record);
  }
}

TEST(PartReaders, TolerateTextsAndWrongTypes) {
  EXPECT_EQ(Part::_asInt(ordered_json("12")), 12);
  // Text is taken only when all of it is an integer, so "12.5" gives the fallback and not 12.
  // Numbers are cut toward zero, which makes -12.9 into -12 and not -13. Null, arrays and booleans
  // give the fallback as well.
  EXPECT_EQ(Part::_asInt(ordered_json("12.5"), 7), 7);
  EXPECT_EQ(Part::_asInt(ordered_json(12.9)), 12);
  EXPECT_EQ(Part::_asInt(ordered_json(-12.9)), -12);
  EXPECT_EQ(Part::_asInt(ordered_json(), 4), 4);
  EXPECT_EQ(Part::_asInt(ordered_json::array(), 4), 4);
  EXPECT_EQ(Part::_asInt(ordered_json(true), 4), 4);
  EXPECT_DOUBLE_EQ(Part::_asDouble(ordered_json("1e3")), 1000.0);
  EXPECT_DOUBLE_EQ(Part::_asDouble(ordered_json("12.5")), 12.5);
  EXPECT_DOUBLE_EQ(Part::_asDouble(ordered_json("abc")), 0.0);
  EXPECT_DOUBLE_EQ(Part::_asDouble(ordered_json(7)), 7.0);
  EXPECT_DOUBLE_EQ(Part::_asDouble(ordered_json()), 0.0);
}

// Numbers may arrive as text, dates lose their fraction and unknown keys are ignored. The task
// type is handed in by the caller, and the picture stays at the default logo until setImgPath()
// runs.
TEST(PartReaders, FromJsonReadsEveryFieldAndFallsBack) {
  const Part part = Part::fromJson(ordered_json::parse(R"({"partEnum": 6, "intervalLen": "150000",
      "nowPrintDistance": 12.5, "lastResetPrintDistance": 2, "intervalDate": "86400",
      "lastResetDate": 1700000000.7, "alarmThreshold": 10, "other": 1})"),
                                   TaskType::replacePrinthead);
  EXPECT_EQ(part.partType, PartType::printhead);
  EXPECT_EQ(part.taskType, TaskType::replacePrinthead);
  EXPECT_DOUBLE_EQ(part.intervalLen, 150000);
  EXPECT_DOUBLE_EQ(part.nowPrintDistance, 12.5);
  EXPECT_DOUBLE_EQ(part.lastResetPrintDistance, 2);
  EXPECT_EQ(part.intervalDate, 86400);
  EXPECT_EQ(part.lastResetDate, 1700000000);
  EXPECT_DOUBLE_EQ(part.alarmThreshold, 10);
  EXPECT_EQ(part.imgPath, QStringLiteral("assets/mobile/logo.svg"));

  // An unknown part code falls back to printheadAndPlaten, whereas an unknown task code in a log
  // entry leaves the task empty.
  const Part unknown = Part::fromJson(ordered_json::parse(R"({"partEnum": 40})"), TaskType::cleanCabin);
  EXPECT_EQ(unknown.partType, PartType::printheadAndPlaten);
  EXPECT_EQ(unknown.intervalDate, 0);
  // Infinity has no integer value, so it is an error and does not fall back to 0. JSON text cannot
  // express it, which is why this object is built from a C++ value.
  EXPECT_THROW(Part::fromJson(ordered_json{{"intervalDate", std::numeric_limits<double>::infinity()}},
                              TaskType::cleanCabin),
               std::invalid_argument);
}

TEST(PartPictures, FollowTheSeriesAndThePart) {
  struct Case {
    const char *series;
    PartType part;
    const char *path;
  };
  // Rookel shares the Pimora pictures. A part that has no picture for its series gets the logo, as
  // does an empty series name or one in the wrong case, such as "qv series".
  const Case cases[] = {
      {"Dorrin Series", PartType::printheadAndPlaten,
       "assets/mobile/maintenance/Dorrin/dorrin-head-roller.png"},
      {"QV Series", PartType::belt, "assets/mobile/maintenance/QV/qv-belt.png"},
      {"Pimora Series", PartType::mediaSensor, "assets/mobile/maintenance/Pimora-Exp/pimora-sensor.png"},
      {"Rookel Series", PartType::motor, "assets/mobile/maintenance/Pimora-Exp/pimora-motor.png"},
      {"Rookel Series", PartType::printhead, "assets/mobile/maintenance/Pimora-Exp/pimora-printhead.png"},
      {"Torvin Series", PartType::ribbonGuideRod, "assets/mobile/maintenance/Torvin/torvin-guide.png"},
      {"Kelmar Series", PartType::cabin, "assets/mobile/maintenance/KelmarSeries/kelmar-interior.png"},
      {"Kelmar Series", PartType::belt, "assets/mobile/logo.svg"},
      {"Dorrin Series", PartType::belt, "assets/mobile/logo.svg"},
      {"Torvin Series", PartType::motor, "assets/mobile/logo.svg"},
      {"QV Series", PartType::ribbonShaft, "assets/mobile/logo.svg"},
      {"qv series", PartType::printhead, "assets/mobile/logo.svg"},
      {"", PartType::printhead, "assets/mobile/logo.svg"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.series) + " " + part_type::toString(c.part).toStdString());
    Part part;
    part.partType = c.part;
    // The old path shows that the fallback really writes the logo and does not just leave the
    // field alone.
    part.imgPath = QStringLiteral("stale");
    part.setImgPath(QString::fromLatin1(c.series));
    EXPECT_EQ(part.imgPath.toStdString(), c.path);
  }
}

TEST(MaintenanceEnums, CodesKeysAndTexts) {
  EXPECT_EQ(task_type::fromCode(7), TaskType::replaceBelt);
  EXPECT_FALSE(task_type::fromCode(9));
  EXPECT_FALSE(task_type::fromCode(-1));
  EXPECT_EQ(part_type::fromCode(11), PartType::motor);
  EXPECT_FALSE(part_type::fromCode(12));
  EXPECT_EQ(task_type::toString(TaskType::replaceBelt), QStringLiteral("TaskType.replaceBelt"));
  EXPECT_EQ(task_type::descriptionKey(TaskType::cleanSensors), QStringLiteral("cleanMediaAndRibbonSensors"));
  EXPECT_EQ(task_type::description(TaskType::replacePlaten), QStringLiteral("Replace platen roller"));
  EXPECT_EQ(part_type::description(PartType::mediaGuideRod), QStringLiteral("Media and ribbon guide rods"));
  // A text equal to its key would put the raw key on the screen. Running to kCount brings in a new
  // code once the count is raised.
  for (int code = 0; code < task_type::kCount; ++code) {
    EXPECT_NE(task_type::description(TaskType(code)), task_type::descriptionKey(TaskType(code)));
  }
  for (int code = 0; code < part_type::kCount; ++code) {
    EXPECT_NE(part_type::description(PartType(code)), part_type::descriptionKey(PartType(code)));
  }
}

TEST_F(PartModelTest, TaskAlarmNumberCountsPartsInAlarm) {
  Task task;
  // With 300, 10 and 290 used of 300, the shares left are 0, about 96.67 and about 3.33 percent.
  // The first and the last are at or below the threshold of 20.
  task.parts = {lengthPart(300, 0, 300, 20), lengthPart(10, 0, 300, 20), lengthPart(290, 0, 300, 20)};
  EXPECT_EQ(task.alarmNumber(), 2);
}

}  // namespace
