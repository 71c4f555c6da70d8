/*
 * Checks the helpers that turn a Part into the texts, pictures, marks and bar values of the
 * maintenance details, and those that filter and check what is typed as a new interval. The
 * helpers are mostly called directly, with parts built by detailsPart. The ones that need a switch
 * time, a printer model, a total length or a service log read these from shared globals and the
 * controller. Such tests therefore run on the PartsOnFixedClock fixture, while pure text functions
 * use plain TEST cases. Dates are set as offsets from the fixture's time, so the expected day
 * counts stay constant.
 */
#include "i18n/app_localization.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_details.h"
#include "maintenance/maintenance_interval_input.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "support/parts_on_fixed_clock.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// Same instant as the fixture's clock. A date written as kDetailsNow minus some days is exactly
// that old to the code under test.
constexpr qint64 kDetailsNow = maintenance_test::kPartsNow;
// Seconds in a day; intervalDate, service dates and switch times are all counted in seconds.
constexpr qint64 kDetailsDay = 86400;

class DetailsTextTest : public maintenance_test::PartsOnFixedClock {};

// Builds a part from print distances in metres: now minus lastReset is the printed length, and
// interval minus that is the life left. With 1012.5, 1000 and 500, 12.5 m are printed and 487.5 m
// remain. The threshold is a percentage of the interval.
Part detailsPart(double now, double lastReset, double interval, double threshold,
                 TaskType task = TaskType::cleanPrintheadAndPlaten,
                 PartType type = PartType::printheadAndPlaten) {
  // lastResetDate is not set here, so a part counts as never serviced until a test gives it a
  // date.
  Part part;
  part.taskType = task;
  part.partType = type;
  part.nowPrintDistance = now;
  part.lastResetPrintDistance = lastReset;
  part.intervalLen = interval;
  part.intervalDate = 90 * kDetailsDay;
  part.alarmThreshold = threshold;
  return part;
}

TEST(DetailsNumbers, RealNumbersKeepOneDecimalAtLeast) {
  // A whole value gains one decimal, while a longer fraction is kept in full: 1234.25 is not
  // rounded to 1234.3.
  const std::pair<double, const char *> cases[] = {{300, "300.0"}, {12.5, "12.5"}, {0.1, "0.1"},
                                                   {90, "90.0"},   {-3, "-3.0"},   {1234.25, "1234.25"}};
  for (const auto &[value, text] : cases) {
    EXPECT_EQ(maintenance_details::realText(value), QString::fromLatin1(text)) << value;
  }
}

TEST(DetailsPictures, StructurePicturesFollowTheSeriesAndSizesThePartKind) {
  // Rookel shares the Pimora picture. A name without a picture of its own, the empty one included,
  // falls back to the logo.
  const std::pair<const char *, const char *> series[] = {
      {"Dorrin Series", "assets/mobile/maintenance/Dorrin/dorrin-structure.png"},
      {"QV Series", "assets/mobile/maintenance/QV/qv-structure.png"},
      {"Pimora Series", "assets/mobile/maintenance/Pimora-Exp/pimora-structure.png"},
      {"Rookel Series", "assets/mobile/maintenance/Pimora-Exp/pimora-structure.png"},
      {"Torvin Series", "assets/mobile/maintenance/Torvin/torvin-structure.png"},
      {"Kelmar Series", "assets/mobile/maintenance/KelmarSeries/kelmar-structure.png"},
      {"Other Series", "assets/mobile/logo.svg"},
      {"", "assets/mobile/logo.svg"},
  };
  for (const auto &[name, picture] : series) {
    EXPECT_EQ(maintenance_details::mechanicalPicture(QString::fromLatin1(name)), QString::fromLatin1(picture))
        << name;
  }
  // The size is decided from the path text alone, so no image has to be loaded. Printhead and
  // platen roller pictures get the smaller box; the belt and the fallback logo get the wider one.
  const std::pair<const char *, QSize> sizes[] = {
      {"assets/mobile/maintenance/QV/PrintHead.png", {250, 225}},
      {"assets/mobile/maintenance/QV/platen_Roller.png", {250, 225}},
      {"assets/mobile/maintenance/QV/belt.png", {350, 240}},
      {"assets/mobile/logo.svg", {350, 240}},
  };
  for (const auto &[path, size] : sizes) {
    EXPECT_EQ(maintenance_details::imageSize(QString::fromLatin1(path)), size) << path;
  }
}

TEST_F(DetailsTextTest, TheStructureCheckShowsTheSeriesPictureAndItsOwnName) {
  Task check{TaskType::checkStructures,
             false,
             {detailsPart(0, 0, 300, 10, TaskType::checkStructures, PartType::labelShaft)}};
  // A usable path of its own, different from the expected one, proves that a structure check
  // ignores the part's picture.
  check.parts[0].imgPath = QStringLiteral("assets/mobile/maintenance/QV/structures.png");
  // An unknown model counts as the QV series.
  globals::label.model = QStringLiteral("unknown-model");
  EXPECT_EQ(maintenance_details::picturePath(check, check.parts[0]),
            QStringLiteral("assets/mobile/maintenance/QV/qv-structure.png"));
  // The name also comes from the kind of task: the part is a label shaft, yet the general name is
  // shown.
  EXPECT_EQ(maintenance_details::partName(check, check.parts[0]), QStringLiteral("Mechanical structures"));

  // The counterpart: for a cleaning task both picture and name come from the part itself.
  Task clean{TaskType::cleanPrintheadAndPlaten, false, {detailsPart(0, 0, 300, 10)}};
  clean.parts[0].imgPath = QStringLiteral("assets/x/printhead.png");
  EXPECT_EQ(maintenance_details::picturePath(clean, clean.parts[0]),
            QStringLiteral("assets/x/printhead.png"));
  EXPECT_EQ(maintenance_details::partName(clean, clean.parts[0]),
            part_type::description(PartType::printheadAndPlaten));
}

TEST_F(DetailsTextTest, StateTextsMarksBarAndNextPointByLifeLeft) {
  struct Case {
    const char *name;
    Part part;
    QString status;
    maintenance_details::StateMark mark;
    double share;
    bool orange;
    QString next;
  };
  // First row: 900 m printed of 300, nothing left, so the bar is full and orange. Second: 250.5 of
  // 300 printed leaves 49.5 m, or 16.5 percent, which is under the threshold of 20; the bar still
  // shows the real share, 0.165. Third: 487.5 of 500 left is 97.5 percent, well above 10, so the
  // lengths are printed and the next point is 1000 + 500.
  const Case cases[] = {
      {"used up, in alarm", detailsPart(900, 0, 300, 0), QStringLiteral("Action Needed"),
       maintenance_details::StateMark::orange, 1.0, true, QStringLiteral("now")},
      {"life left, in alarm", detailsPart(1250.5, 1000, 300, 20), QStringLiteral("Maintenance Due Soon"),
       maintenance_details::StateMark::blue, 0.165, true, QStringLiteral("now")},
      {"not in alarm", detailsPart(1012.5, 1000, 500, 10),
       QStringLiteral("Printed Length:12.5M/Remaining Length:487.5 M"), maintenance_details::StateMark::none,
       0.975, false, QStringLiteral("1500.0M")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(maintenance_details::statusText(c.part), c.status);
    EXPECT_EQ(maintenance_details::stateMark(c.part), c.mark);
    // The share is a quotient such as 49.5 / 300, so it is compared with a tolerance for rounding.
    EXPECT_DOUBLE_EQ(maintenance_details::lifeBarShare(c.part), c.share);
    EXPECT_EQ(maintenance_details::lifeBarAlarm(c.part), c.orange);
    // With false the days are left out, which keeps this table about lengths alone.
    EXPECT_EQ(maintenance_details::nextPointText(c.part, false), c.next);
  }
}

TEST_F(DetailsTextTest, TheNextPointAddsTheDaysLeftOnlyWithAValidTimeRecord) {
  // The controller's switch stays on for the whole test, so the last argument of nextPointText
  // alone decides whether days are appended.
  controller->setTimeIntervalEnabled(true);
  Part part = detailsPart(1012.5, 1000, 500, 10);
  // Ten days instead of the builder's ninety, so that the offsets below land near the end of the
  // interval.
  part.intervalDate = 10 * kDetailsDay;

  // Never serviced and the switch time unknown: the length alone.
  EXPECT_FALSE(maintenance_details::hasValidTimeRecord(part));
  // Without a valid record the text is empty, and nextPointText then drops the slash as well.
  EXPECT_EQ(maintenance_details::remainingDaysText(part), QString());
  EXPECT_EQ(maintenance_details::nextPointText(part, true), QStringLiteral("1500.0M"));

  // Switched on 6.4 days ago: 3.6 days left.
  globals::allProperty["openIntervalDateSwitchTime"] = kDetailsNow - qint64(6.4 * kDetailsDay);
  // For a part that was never serviced the switch time serves as the start of the time interval.
  EXPECT_TRUE(maintenance_details::hasValidTimeRecord(part));
  // The remaining 3.6 days are cut to whole days, not rounded up to 4.
  EXPECT_EQ(maintenance_details::nextPointText(part, true), QStringLiteral("1500.0M/in 3 days"));
  // With the switch off the days are not shown.
  EXPECT_EQ(maintenance_details::nextPointText(part, false), QStringLiteral("1500.0M"));

  // Half a day left.
  globals::allProperty["openIntervalDateSwitchTime"] = kDetailsNow - qint64(9.5 * kDetailsDay);
  // 10 - 9.5 leaves 0.5, which would be cut to 0; this range has its own wording instead of "in 0
  // days".
  EXPECT_EQ(maintenance_details::nextPointText(part, true), QStringLiteral("1500.0M/less than 1 day"));

  // A service date counts only when the log records one.
  globals::allProperty["openIntervalDateSwitchTime"] = 0;
  // With the switch time back at 0, the service date is the one remaining start for the interval.
  part.lastResetDate = kDetailsNow - kDetailsDay;
  EXPECT_FALSE(maintenance_details::hasValidTimeRecord(part));
  // The entry carries no date. It only makes the part's own lastResetDate count, and that date
  // gives the result: 10 - 1 = 9 days.
  controller->setMaintenanceLog(ordered_json{{"log", ordered_json::array({ordered_json{{"taskEnum", 0}}})}});
  EXPECT_TRUE(maintenance_details::hasValidTimeRecord(part));
  EXPECT_EQ(maintenance_details::nextPointText(part, true), QStringLiteral("1500.0M/in 9 days"));
}

// The interval's "or" and the count of alerts speak the interface language, one alert
// in the singular ("300.0 m nebo 90.0 dní", "1 Alerta").
TEST_F(DetailsTextTest, TheIntervalAndTheAlertCountSpeakTheInterfaceLanguage) {
  // The locator takes ownership of the object under the Localization interface; the reference
  // keeps the concrete type, whose setLanguage is needed below.
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  struct Expected {
    int language;
    const char *interval;
    const char *oneAlert;
    const char *twoAlerts;
  };
  // Language 0 comes last, so the loop ends with English texts in force.
  for (const Expected &e :
       {Expected{2, " nebo ", "1 upozornění", "2 Upozornění"}, Expected{3, " o ", "1 Alerta", "2 Alertas"},
        Expected{0, " or ", "1 Alert", "2 Alerts"}}) {
    // setLanguage is a coroutine. Events must be pumped until it has finished, otherwise the texts
    // below could still be in the previous language.
    RunningTask<void> switching(localization.setLanguage(e.language));
    testing_support::processEventsFor(5);
    ASSERT_TRUE(switching.done());
    const Part part = detailsPart(0, 1200, 300, 10);
    // The expected words carry a blank on each side, so the Spanish " o " cannot match a letter
    // inside another word.
    EXPECT_TRUE(maintenance_details::intervalText(part, true).contains(QString::fromUtf8(e.interval)))
        << maintenance_details::intervalText(part, true).toStdString();
    // One and several are separate translations, not one word with an ending: the Czech pair
    // differs only in its capital letter.
    EXPECT_EQ(maintenance_details::alertCountText(1), QString::fromUtf8(e.oneAlert));
    EXPECT_EQ(maintenance_details::alertCountText(2), QString::fromUtf8(e.twoAlerts));
  }
}

TEST_F(DetailsTextTest, IntervalPreviousPointAndTotalLength) {
  Part part = detailsPart(0, 1200, 300, 10);
  EXPECT_EQ(maintenance_details::intervalText(part, true), QStringLiteral("300.0 M or 90.0 Day"));
  EXPECT_EQ(maintenance_details::intervalText(part, false), QStringLiteral("300.0 M"));
  // 129600 / 86400 = 1.5, so the interval keeps the fraction of a day that the remaining days
  // drop.
  part.intervalDate = 129600;  // a day and a half
  EXPECT_EQ(maintenance_details::intervalText(part, true), QStringLiteral("300.0 M or 1.5 Day"));
  // The previous point is the distance at the last reset, not the current distance, which is 0
  // here.
  EXPECT_EQ(maintenance_details::previousPointText(part), QStringLiteral("1200.0M"));

  // Checked before any length is stored: an unknown total is shown as dashes, not as 0.
  EXPECT_EQ(maintenance_details::totalPrintLengthText(), QStringLiteral("Total Print Length : --- M"));
  globals::allInfo["printLength"] = "1250.5";
  EXPECT_EQ(maintenance_details::totalPrintLengthText(), QStringLiteral("Total Print Length : 1250.5 M"));
}

TEST_F(DetailsTextTest, DescriptionsNameThePartEverywhereAndTutorialsByTaskKind) {
  const Part clean = detailsPart(0, 0, 300, 10);
  const QString name = part_type::description(PartType::printheadAndPlaten);
  const QString text = maintenance_details::maintenanceDescription(clean);
  EXPECT_FALSE(text.contains(QLatin1String("@component")));
  // The template names the part twice, so replacing just the first placeholder would fail both
  // this check and the one above.
  EXPECT_EQ(text.count(name), 2);
  EXPECT_TRUE(text.endsWith(QLatin1String("ensuring longevity of the printer.")));
  EXPECT_EQ(maintenance_details::tutorialLabel(clean), QStringLiteral("Cleaning Tutorial"));

  const Part check = detailsPart(0, 0, 300, 10, TaskType::checkStructures, PartType::labelShaft);
  EXPECT_TRUE(maintenance_details::maintenanceDescription(check).startsWith(
      QStringLiteral("Loose ") + part_type::description(PartType::labelShaft)));
  // A structure check shares the label of the cleaning tasks; the replacement task below has
  // another.
  EXPECT_EQ(maintenance_details::tutorialLabel(check), QStringLiteral("Cleaning Tutorial"));

  const Part belt = detailsPart(0, 0, 300, 10, TaskType::replaceBelt, PartType::belt);
  EXPECT_TRUE(
      maintenance_details::maintenanceDescription(belt).startsWith(QLatin1String("Belt is a consumable")));
  EXPECT_EQ(maintenance_details::tutorialLabel(belt), QStringLiteral("Replacement Tutorial"));
}

TEST(DetailsSelection, TheIndexIsClampedIntoTheList) {
  // currentSelection takes the index by reference and writes the corrected value back, so a
  // caller's stored index is changed too. The returned optional is empty when there is no part to
  // show.
  const Task withPart{TaskType::cleanCabin, false, {Part{}}};
  const Task withoutParts{TaskType::cleanSensors, false, {}};
  struct Case {
    const char *name;
    QList<Task> tasks;
    int index;
    int clamped;
    bool shown;
  };
  // Index 7 in a list of three becomes 2, and -3 becomes 0. An empty list has no valid position,
  // so the index stays at 2. A task without parts is a valid position with nothing to show.
  const Case cases[] = {
      {"inside", {withPart, withPart, withPart}, 1, 1, true},
      {"past the end", {withPart, withPart, withPart}, 7, 2, true},
      {"below zero", {withPart, withPart}, -3, 0, true},
      {"empty list", {}, 2, 2, false},
      {"task without parts", {withPart, withoutParts}, 1, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A copy is needed because the cases are const and the call changes its argument.
    int index = c.index;
    EXPECT_EQ(maintenance_details::currentSelection(c.tasks, index).has_value(), c.shown);
    EXPECT_EQ(index, c.clamped);
  }
}

// Each filter gets the field's text before and after an edit and returns what the field should
// hold.
TEST(IntervalFilters, TypingIsFilteredAsTheDialogAllows) {
  struct Case {
    const char *name;
    const char *before;
    const char *typed;
    const char *kept;
  };
  // A bad character or a second point empties the field instead of restoring the earlier text.
  // Excess length is cut instead: the pasted number starts from an empty field and still keeps its
  // first ten characters. Leading zeros go, except before a point, so "007" becomes "7" while
  // "0.5" stays.
  const Case length[] = {
      {"a zero into the empty field", "", "0", ""},
      {"leading zeros", "00", "007", "7"},
      {"a fraction", "0.", "0.5", "0.5"},
      {"a letter", "12", "12a", ""},
      {"a second point", "1.5", "1.5.", ""},
      {"an eleventh character", "1234567890", "12345678901", "1234567890"},
      {"a lone point then zero", ".", ".0", ".0"},
      {"a pasted long number", "", "123456789012", "1234567890"},
      // A comma is the decimal mark too, kept as a point; a second one empties the field.
      {"a comma", "0", "0,", "0."},
      {"a comma after a point", "1.5", "1.5,", ""},
  };
  for (const Case &c : length) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(maintenance_interval::filterLength(QString::fromLatin1(c.before), QString::fromLatin1(c.typed)),
              QString::fromLatin1(c.kept));
  }
  // Days are stricter than lengths: a leading zero empties the whole field, so "05" does not
  // become "5", and at most three digits are kept.
  const Case days[] = {
      {"a leading zero", "", "0", ""}, {"a zero in front", "5", "05", ""},
      {"a digit", "9", "90", "90"},    {"a fourth digit", "999", "9999", "999"},
      {"a letter", "1", "1x", ""},
  };
  for (const Case &c : days) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(maintenance_interval::filterDays(QString::fromLatin1(c.before), QString::fromLatin1(c.typed)),
              QString::fromLatin1(c.kept));
  }
}

TEST(IntervalDialogResult, LengthAndDaysMustBothParse) {
  EXPECT_EQ(maintenance_interval::initialLengthText(300), QStringLiteral("300.0"));
  // 90000 seconds are a little over one day; only the whole day is offered for editing.
  EXPECT_EQ(maintenance_interval::initialDaysText(90000), QStringLiteral("1"));

  // Days go back to seconds as whole days, so an interval of 90000 opened and confirmed unchanged
  // becomes 86400.
  const auto ok = maintenance_interval::dialogResult(QStringLiteral("300.0"), QStringLiteral("1"));
  ASSERT_TRUE(ok);
  EXPECT_DOUBLE_EQ(ok->length, 300);
  EXPECT_EQ(ok->seconds, 86400);
  // ".0" is a complete number with the value 0 and is accepted, unlike the lone point below.
  const auto zero = maintenance_interval::dialogResult(QStringLiteral(".0"), QStringLiteral("2"));
  ASSERT_TRUE(zero);
  EXPECT_DOUBLE_EQ(zero->length, 0);
  // One unreadable field is enough to void the whole result, even if the other one is fine.
  for (const auto &[lengthText, dayText] : {std::pair{"", "1"}, {".", "1"}, {"5", ""}}) {
    EXPECT_FALSE(
        maintenance_interval::dialogResult(QString::fromLatin1(lengthText), QString::fromLatin1(dayText)))
        << lengthText << "/" << dayText;
  }
}

TEST(IntervalOverlayChecks, EachFieldHasItsOwnError) {
  struct Case {
    const char *name;
    const char *length;
    const char *days;
    bool showTime;
    bool lengthError;
    bool timeError;
  };
  // The length may be any number and the days must be a whole one: "12.5" passes as a length while
  // "1.5" fails as days. Only the form is checked here, not the range.
  const Case cases[] = {
      {"letters as length", "abc", "10", true, true, false},
      {"a fraction of a day", "12.5", "1.5", true, false, true},
      {"both wrong", "", "x", true, true, true},
      {"blanks around the length", " 12.5 ", "10", true, false, false},
      {"zero and negative pass", "-4", "0", true, false, false},
      {"hidden day field is not checked", "12", "", false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto errors = maintenance_interval::validate(QString::fromLatin1(c.length),
                                                       QString::fromLatin1(c.days), c.showTime);
    EXPECT_EQ(errors.lengthError.has_value(), c.lengthError);
    EXPECT_EQ(errors.timeError.has_value(), c.timeError);
  }
  const auto both = maintenance_interval::validate(QString(), QString(), true);
  EXPECT_EQ(both.lengthError.value_or(QString()), QStringLiteral("Maintenance Interval Length is required"));
  EXPECT_EQ(both.timeError.value_or(QString()), QStringLiteral("Maintenance Interval Time is required"));
  // Blanks are trimmed here as in validate, so a text that passed the check also converts.
  EXPECT_DOUBLE_EQ(maintenance_interval::confirmedLength(QStringLiteral(" 12.5 ")), 12.5);
}

TEST(IntervalOverlayChecks, AHiddenDayFieldReportsTheDaysItWasOpenedWith) {
  // A visible field wins over the opening interval: 12 is returned, not 90.
  EXPECT_EQ(maintenance_interval::confirmedDays(QStringLiteral(" 12 "), true, 90 * kDetailsDay), 12);
  // Hidden: the whole days of the opening interval, never 0.
  EXPECT_EQ(maintenance_interval::confirmedDays(QString(), false, 90 * kDetailsDay + 5), 90);
  // The typed "3" is ignored while the field is hidden; 172800 / 86400 gives 2.
  EXPECT_EQ(maintenance_interval::confirmedDays(QStringLiteral("3"), false, 2 * kDetailsDay), 2);
}

}  // namespace
