/*
 * Checks the maintenance rules that need no printer: dropping duplicate log entries, reading
 * single entries, the log view's height and list, and the controller's rules for time zones, data
 * age and folders. The log functions take JSON and return plain values, so their input stands
 * inline. The two controllers keep state between calls, so the order of calls in their tests is
 * part of what is checked.
 */
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_log_dedup.h"
#include "maintenance/maintenance_log_view.h"
#include "maintenance/view_log_controller.h"

#include "core/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// The entry at t + 1 is 2 seconds older than the newest and counts as the same record. The one at
// t stays, although it is only 1 second from the dropped entry. The input is unsorted, so the
// newest-first order comes from the function itself.
TEST(MaintenanceLogDedup, KeepsOneEntryPerRecordNewestFirst) {
  const qint64 t = 1'700'000'000;
  const ordered_json log = {
      {{"taskEnum", 7}, {"operatorName", "ann"}, {"lastResetDate", t + 1}},
      {{"taskEnum", 7}, {"operatorName", "ann"}, {"lastResetDate", t + 3}},
      {{"taskEnum", 7}, {"operatorName", "ann"}, {"lastResetDate", t}},
  };
  const ordered_json kept = maintenance_log_dedup::dedupMaintenanceLogs(log);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["lastResetDate"], t + 3);
  EXPECT_EQ(kept[1]["lastResetDate"], t);
}

TEST(MaintenanceLogDedup, DifferentTaskOperatorOrKindOfCodeAreKept) {
  struct Case {
    const char *name;
    ordered_json log;
    size_t kept;
  };
  // Task codes are compared with their JSON type, so "5" and 5 stay apart, while an absent
  // operator equals a null one. That case also joins the dates 10.9 and 11. Entries that are not
  // objects are dropped, and a value that is no list gives an empty result, not an error.
  const Case cases[] = {
      {"same task and date, other operator",
       {{{"taskEnum", 3}, {"operatorName", "a"}, {"lastResetDate", 10}},
        {{"taskEnum", 3}, {"operatorName", "b"}, {"lastResetDate", 10}}},
       2},
      {"other task, same operator",
       {{{"taskEnum", 3}, {"operatorName", "a"}, {"lastResetDate", 10}},
        {{"taskEnum", 4}, {"operatorName", "a"}, {"lastResetDate", 10}}},
       2},
      {"text \"5\" is not 5",
       {{{"taskEnum", "5"}, {"operatorName", "a"}, {"lastResetDate", 10}},
        {{"taskEnum", 5}, {"operatorName", "a"}, {"lastResetDate", 10}}},
       2},
      {"missing operator equals null operator",
       {{{"taskEnum", 1}, {"lastResetDate", 10.9}},
        {{"taskEnum", 1}, {"operatorName", nullptr}, {"lastResetDate", 11}}},
       1},
      {"only other shapes", {1, "x", nullptr, ordered_json::array()}, 0},
      {"not a list", "log", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(maintenance_log_dedup::dedupMaintenanceLogs(c.log).size(), c.kept);
  }
}

TEST(MaintenanceLogView, ParsesEntriesTolerantly) {
  const MaintenanceLogEntryView text = maintenance_log_view::parseMaintenanceLogEntry(
      ordered_json{{"taskEnum", "5"}, {"lastResetDate", "1700000000"}, {"operatorName", "ann"}});
  EXPECT_EQ(text.task, TaskType::replacePrinthead);
  EXPECT_EQ(text.lastResetDate, 1700000000);
  EXPECT_EQ(text.operatorName, QStringLiteral("ann"));
  EXPECT_EQ(text.contactInfo, QString());
  EXPECT_EQ(text.annotation, QString());

  // Code 12 maps to no task, so the optional stays empty. The absent date becomes 0, the number 42
  // turns into text and null reads as empty text.
  const MaintenanceLogEntryView odd = maintenance_log_view::parseMaintenanceLogEntry(
      ordered_json{{"taskEnum", 12}, {"contactInfo", 42}, {"annotation", nullptr}});
  EXPECT_FALSE(odd.task);
  EXPECT_EQ(odd.lastResetDate, 0);
  EXPECT_EQ(odd.contactInfo, QStringLiteral("42"));
  EXPECT_EQ(odd.annotation, QString());

  EXPECT_EQ(maintenance_log_view::_asLogInt(ordered_json(3.9), -1), 3);
  // Text has to be a whole number to count, so "3.9" gives the fallback although the number 3.9 is
  // cut to 3.
  EXPECT_EQ(maintenance_log_view::_asLogInt(ordered_json("3.9"), -1), -1);
  EXPECT_EQ(maintenance_log_view::_asLogInt(ordered_json::object(), -1), -1);
}

TEST(ViewLogControllerLayout, KeepsOnlyChangesAboveHalfAPixel) {
  ViewLogController controller;
  QSignalSpy spy(&controller, &ViewLogController::changed);
  controller.afterLayout(std::nullopt);
  EXPECT_EQ(spy.count(), 0);
  controller.afterLayout(120.0);
  EXPECT_EQ(spy.count(), 1);
  controller.afterLayout(120.5);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_DOUBLE_EQ(controller.contentHeight(), 120.0);
  // The new height is measured against the kept 120.0, not the ignored 120.5: 121.0 is 1.0 away
  // and passes, where a distance of 0.5 would not. Small steps therefore add up until they show.
  controller.afterLayout(121.0);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_DOUBLE_EQ(controller.contentHeight(), 121.0);

  controller.setEntriesFromLog(ordered_json{{"log", {{{"taskEnum", 1}, {"lastResetDate", 5}}, "x"}}});
  EXPECT_EQ(controller.entries().size(), 1u);
  // A log object without its list clears the entries of the call before.
  controller.setEntriesFromLog(ordered_json::object());
  EXPECT_TRUE(controller.entries().empty());
}

TEST(MaintenanceControllerRules, TimezoneNamesByOffset) {
  struct Case {
    int offsetSeconds;
    const char *zone;
  };
  // An offset without a zone name here is written as sign, hours and minutes. -12600 seconds has
  // to give -03:30; rounding the hours down would give -04:30.
  const Case cases[] = {{5 * 3600 + 1800, "UTC+05:30"},    {10 * 3600 + 1800, "Australia/Adelaide"},
                        {-(3 * 3600 + 1800), "UTC-03:30"}, {0, "UTC"},
                        {8 * 3600, "Asia/Shanghai"},       {-8 * 3600, "America/Los_Angeles"},
                        {5 * 3600 + 2700, "UTC+05:45"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offsetSeconds);
    EXPECT_EQ(MaintenanceController::_getTimezoneFromOffset(c.offsetSeconds).toStdString(), c.zone);
  }
}

TEST(MaintenanceControllerRules, FreshDataLastsUnderThirtySecondsForItsKey) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  MaintenanceController controller;
  EXPECT_FALSE(controller.hasFreshDataFor(QStringLiteral("a")));
  controller.markDataLoadedFor(QStringLiteral("a"));
  clock.advance(29000);
  EXPECT_TRUE(controller.hasFreshDataFor(QStringLiteral("a")));
  EXPECT_FALSE(controller.hasFreshDataFor(QStringLiteral("b")));
  // The age is now exactly 30000 ms and already stale, so the limit itself is excluded.
  clock.advance(1000);
  EXPECT_FALSE(controller.hasFreshDataFor(QStringLiteral("a")));
}

TEST(MaintenanceControllerRules, LogFolderBySeries) {
  EXPECT_EQ(MaintenanceController::_getMaintenanceLogFolderPath(QStringLiteral("Kelmar Series")),
            QStringLiteral("usr/data/config/maintenance"));
  for (const char *series :
       {"Dorrin Series", "QV Series", "Pimora Series", "Torvin Series", "Rookel Series", ""}) {
    EXPECT_EQ(MaintenanceController::_getMaintenanceLogFolderPath(QString::fromLatin1(series)),
              QStringLiteral("config/maintenance"));
  }
}

}  // namespace
