/*
 * Drives the settings controller through read-back, edit and reset and checks three things: the
 * values shown, the pending edits in globals::setProperty and the count of changed sections. Each
 * test hands a printer report to readBack, which refills the controller and so sets the baselines
 * that later edits are compared with. An edit that returns to its baseline must vanish from the
 * pending ones. Offsets are reported in dots, diameters, thresholds and lengths in millimetres, so
 * the expected numbers depend on the dpi set in the constructor and on the reported unit.
 */
#include "support/settings_fixture.h"

#include "testing/log_capture.h"

#include <cmath>
#include <functional>

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

// The Advanced sections over a printer at 203 dpi (8 dots per millimetre).
class AdvancedSections : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so the series is set again before every body.
  // The dot conversions depend on it, and the globals outlive a single test.
  AdvancedSections() { globals::printerSeries = ordered_json{{"printerSeries", 0}, {"tphDpi", 0}}; }

  // The printer's settings as read back, refilled into every section. "wlanSwitch"
  // lets the refill run past the network sections to the Advanced ones.
  void readBack(ordered_json properties) {
    properties["wlanSwitch"] = false;
    // The report has to be in place before the refill, which reads it from the globals and not
    // from an argument.
    globals::allProperty = properties;
    controller->initStatus();
    finish(controller->setValues());
  }
  static bool pending(const char *key) { return globals::setProperty.contains(key); }
  static QStringList pendingKeys() {
    QStringList keys;
    // ordered_json keeps the order of first writing, so the tests that compare this list also
    // check the order in which the setters wrote. A key written twice keeps its first place.
    for (const auto &[key, value] : globals::setProperty.items()) {
      keys << QString::fromStdString(key);
    }
    return keys;
  }
  LogCapture log;
};

// Covers the whole refill in one report: conversion, choice of sensor, rounding, the texts of the
// input fields and the baselines. The values differ from the defaults where they can, so a section
// that was skipped shows.
TEST_F(AdvancedSections, RefillConvertsEveryValueToTheDisplayUnitsAndTakesTheBaseline) {
  readBack({{"unit", 0},
            {"backlashOffset", 16.0},
            {"mediaRegistrationBase", 1},
            {"horizontalOffset", -8.0},
            {"isHorizontalOffsetUsePrintCommand", false},
            {"isVerticalOffsetUsePrintCommand", true},
            {"verticalOffset", 4.0},
            {"sensorType", 1},
            {"upperReflectiveLabelOffset", 80.0},
            {"lowerReflectiveLabelOffset", 24.0},
            {"lowerReflectiveSignalStrength", 7},
            {"isLowerReflectiveSignalAutoAdjust", true},
            {"tphPressure", 3},
            {"languageType", 2},
            {"programmingLanguage", 1},
            {"insideOfPaperRoll", 1},
            {"mediaRollDiameter", 120.0},
            {"mediaLowThreshold", 80.0},
            {"outerRibbonDiameter", 70.0},
            {"ribbonLowThreshold", 30.0},
            {"measuredLength", 199.96},
            {"maximumFeedLength", 1500.04}});
  auto &c = *controller;
  // 16 dots at 8 dots per millimetre are 2.0 mm; in the same way -8 gives -1.0 and 4 gives 0.5.
  EXPECT_DOUBLE_EQ(c.backlashOffset, 2.0);
  EXPECT_EQ(c.mediaRegistrationBase, 1);
  EXPECT_DOUBLE_EQ(c.horizontalOffset, -1.0);
  EXPECT_DOUBLE_EQ(c.verticalOffset, 0.5);
  // The first button is the horizontal flag, the second the vertical one.
  EXPECT_EQ(c.btns_PrintOffset, (QList<bool>{false, true}));
  // sensorType 1 picks the lower sensor's 24 dots, which are 3.0 mm. Taking the upper one by
  // mistake would show 80 / 8 = 10.0.
  EXPECT_DOUBLE_EQ(c.offset_LabelPositionOffset, 3.0);  // the lower sensor's value
  EXPECT_EQ(c.signalStrength, 7);
  EXPECT_TRUE(c.ignoring_SensorSignalStrength);
  EXPECT_EQ(c.tphPressure, 3);
  EXPECT_EQ(c.btns_Units, (QList<bool>{true, false, false, false}));
  EXPECT_EQ(c.languageTypeItem, 2);
  EXPECT_EQ(c.btns_ProgrammingLanguage, (QList<bool>{false, true, false}));
  EXPECT_EQ(c.insideOfPaperRoll, 1);
  EXPECT_DOUBLE_EQ(c.outerMediaDiameter, 120.0);
  EXPECT_DOUBLE_EQ(c.mediaLowThreshold, 80.0);
  EXPECT_DOUBLE_EQ(c.outerRibbonDiameter, 70.0);
  // Lengths are rounded to one decimal: 199.96 becomes 200.0 and 1500.04 becomes 1500.0.
  EXPECT_DOUBLE_EQ(c.measuredLength, 200.0);
  EXPECT_DOUBLE_EQ(c.maximumFeedLength, 1500.0);
  EXPECT_EQ(c.horizontalOffsetController().text(), QStringLiteral("-1.0"));
  EXPECT_EQ(c.labelPositionOffsetController().text(), QStringLiteral("3.0"));
  EXPECT_EQ(c.tphPressureController().text(), QStringLiteral("3"));
  EXPECT_EQ(c.maximumFeedLengthController().text(), QStringLiteral("1500.0"));
  // The range offered for inner diameter 1, in millimetres because unit 0 was reported.
  EXPECT_EQ(c.getThreshold(), QStringLiteral("77.2~91.2"));
  // A refill is not an edit: it must leave no section changed and nothing to send, although it set
  // every value above.
  EXPECT_EQ(c.changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  // Every baseline was taken: editing back to the reported value leaves nothing pending.
  c.update_horizontalOffset(-1.0);
  c.update_tphPressure(3);
  c.update_maximumFeedLength(1500.0);
  EXPECT_EQ(c.changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

// With unit 1 a dot distance is divided by the dpi itself, so 203 dots are 1.0 inch, and a
// millimetre length by 25.4, so 50.8 becomes 2.0.
TEST_F(AdvancedSections, LengthsAreShownInInchesAndDotDistancesFollowTheUnit) {
  readBack({{"unit", 1},
            {"backlashOffset", 203.0},
            {"mediaRollDiameter", 50.8},
            {"ribbonLowThreshold", 30.0},
            {"measuredLength", 200.0}});
  EXPECT_DOUBLE_EQ(controller->backlashOffset, 1.0);
  EXPECT_DOUBLE_EQ(controller->outerMediaDiameter, 2.0);
  // 30.0 / 25.4 is 1.1811, shown with three decimals in inches where millimetres have one.
  EXPECT_DOUBLE_EQ(controller->ribbonLowThreshold, 1.181);
  EXPECT_DOUBLE_EQ(controller->measuredLength, 200.0);  // always millimetres
  EXPECT_EQ(controller->getThreshold(), QStringLiteral("1.539~2.091"));
  // A length typed in inches goes out in millimetres, a distance in dots.
  controller->update_outerRibbonDiameter(2.0);
  controller->update_backlashOffset(0.5);
  // The way back: 2.0 inches times 25.4 are 50.8 mm, and 0.5 inch times 203 are 101.5 dots. Dots
  // are sent with their fraction, not rounded to whole ones.
  EXPECT_DOUBLE_EQ(globals::setProperty["outerRibbonDiameter"].get<double>(), 50.8);
  EXPECT_DOUBLE_EQ(globals::setProperty["backlashOffset"].get<double>(), 101.5);
}

// The refill goes through the sections in turn, so a missing key must leave its own section alone
// without ending the run. The keys given here belong to sections on either side of the gaps.
TEST_F(AdvancedSections, AReadBackWithoutOptionalKeysStillFillsTheLaterSections) {
  // No "languageType", no "sensorType", no "tphPressure".
  readBack({{"unit", 2}, {"programmingLanguage", 2}, {"insideOfPaperRoll", 1}, {"maximumFeedLength", 300.0}});
  EXPECT_EQ(controller->btns_Units, (QList<bool>{false, false, true, false}));
  EXPECT_EQ(controller->btns_ProgrammingLanguage, (QList<bool>{false, false, true}));
  EXPECT_EQ(controller->insideOfPaperRoll, 1);
  EXPECT_DOUBLE_EQ(controller->maximumFeedLength, 300.0);
  // Neither this length nor the pressure below was reported, so both show their defaults, 200.0
  // and 5.
  EXPECT_DOUBLE_EQ(controller->measuredLength, 200.0);
  EXPECT_EQ(controller->tphPressure, 5);
}

// Which property each sensor-dependent setter writes, by sensor type read back and
// the one chosen on the General page and not yet sent.
struct SensorKeyCase {
  // The name goes into the failure trace. The key fields are null when the setter is expected to
  // write nothing, which is the case for a sensor type without keys of its own.
  const char *name;
  std::optional<int> readBackType;
  std::optional<int> pendingType;
  const char *labelOffsetKey;  // null: nothing written
  const char *strengthKey;
  const char *autoAdjustKey;
};

// Runs each case in two halves, first the label offset, then strength and auto-adjust, because the
// two halves may look at different sensor types.
TEST_F(AdvancedSections, SensorTypeSelectsTheKeyOfEachSensorSetting) {
  const SensorKeyCase cases[] = {
      {"upper", 0, std::nullopt, "upperReflectiveLabelOffset", "upperReflectiveSignalStrength",
       "isUpperReflectiveSignalAutoAdjust"},
      {"lower", 1, std::nullopt, "lowerReflectiveLabelOffset", "lowerReflectiveSignalStrength",
       "isLowerReflectiveSignalAutoAdjust"},
      {"transmissive", 2, std::nullopt, "transmissiveLabelOffset", "transmissiveSignalStrength",
       "isTransmissiveSignalAutoAdjust"},
      // The offset follows the pending sensor; strength and auto-adjust the read-back one.
      {"pending 2 over read-back 1", 1, 2, "transmissiveLabelOffset", "lowerReflectiveSignalStrength",
       "isLowerReflectiveSignalAutoAdjust"},
      {"unknown type", 5, std::nullopt, nullptr, nullptr, nullptr},
  };
  for (const SensorKeyCase &t : cases) {
    SCOPED_TRACE(t.name);
    // The cases share one controller, so each starts from a reset; otherwise the auto-adjust flag
    // switched on by the case before would be switched off here.
    controller->initSettings();
    ordered_json report{{"unit", 0}};
    if (t.readBackType) {
      report["sensorType"] = *t.readBackType;
    }
    readBack(report);
    if (t.pendingType) {
      // Written straight into the pending edits, this stands for a sensor chosen on the General
      // page and not yet sent.
      globals::setProperty["sensorType"] = *t.pendingType;
    }
    controller->update_offset_LabelPositionOffset(QStringLiteral("1.5"));
    const QStringList expectedOffset =
        t.labelOffsetKey ? QStringList{QString::fromLatin1(t.labelOffsetKey)} : QStringList{};
    QStringList written = pendingKeys();
    // The sensor type was put there by the test itself, so it is taken out before the list is
    // compared with what the setter wrote.
    written.removeAll(QStringLiteral("sensorType"));
    EXPECT_EQ(written, expectedOffset);
    if (t.labelOffsetKey) {
      // 1.5 mm times 8 dots are 12.0.
      EXPECT_DOUBLE_EQ(globals::setProperty[t.labelOffsetKey].get<double>(), 12.0);
    }
    // The shown value changes in every case, even for the unknown type 5, where nothing is
    // written.
    EXPECT_DOUBLE_EQ(controller->offset_LabelPositionOffset, 1.5);

    // Empties the pending edits so that the list below holds just what the next two calls write.
    globals::setProperty = ordered_json::object();
    controller->update_signalStrength(6.5);
    controller->update_btns_SensorSignalStrength();
    // 6.5 is rounded up to 7, and one toggle turns auto-adjust on. Both hold for the unknown type
    // as well, which again changes only what is shown.
    EXPECT_EQ(controller->signalStrength, 7);
    EXPECT_TRUE(controller->ignoring_SensorSignalStrength);
    if (t.strengthKey) {
      EXPECT_EQ(pendingKeys(),
                (QStringList{QString::fromLatin1(t.strengthKey), QString::fromLatin1(t.autoAdjustKey)}));
      EXPECT_EQ(globals::setProperty[t.strengthKey], 7);
      EXPECT_EQ(globals::setProperty[t.autoAdjustKey], true);
    } else {
      EXPECT_TRUE(globals::setProperty.empty());
    }
  }
}

// Having no sensor type differs from having an unknown one: type 5 above still changes the shown
// values, while without any type the setters leave even those as they were.
TEST_F(AdvancedSections, WithoutAReadBackSensorTypeTheOffsetAndStrengthChangeNothing) {
  readBack({{"unit", 0}});
  controller->update_offset_LabelPositionOffset(QStringLiteral("2.0"));
  controller->update_signalStrength(8);
  EXPECT_DOUBLE_EQ(controller->offset_LabelPositionOffset, 0.0);
  EXPECT_EQ(controller->signalStrength, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(AdvancedSections, ALabelOffsetThatIsNotANumberIsZeroAndReturningToTheBaselineWithdrawsIt) {
  readBack({{"unit", 0}, {"sensorType", 2}, {"transmissiveLabelOffset", 8.0}});
  // A lone minus sign is what the field holds while a negative number is being typed. It counts as
  // 0, which differs from the baseline of 8 / 8 = 1.0 mm, so a 0.0 is pending.
  controller->update_offset_LabelPositionOffset(QStringLiteral("-"));
  EXPECT_DOUBLE_EQ(controller->offset_LabelPositionOffset, 0.0);
  EXPECT_EQ(globals::setProperty["transmissiveLabelOffset"], 0.0);
  EXPECT_TRUE(controller->changed_LabelPositionOffset);
  // "1" equals the baseline of 1.0, so the pending 0.0 is withdrawn and not overwritten with 8
  // dots.
  controller->update_offset_LabelPositionOffset(QStringLiteral("1"));
  EXPECT_FALSE(controller->changed_LabelPositionOffset);
  EXPECT_TRUE(globals::setProperty.empty());
}

// Switching the inner diameter of the media roll: a threshold outside the new core's
// range becomes that core's default.
struct CoreSwitchCase {
  // One switch of the inner diameter. writtenMm counts only when thresholdWritten is set, so the
  // cases that keep their threshold leave it at 0.
  const char *name;
  int unit;
  int fromCore;
  double threshold;  // read back, in millimetres
  int toCore;
  double expectedShown;  // in the display unit
  bool thresholdWritten;
  double writtenMm;
};

// The cases pin the range of diameter 0 to 38.1 to 53.1 mm with both ends included, and the
// defaults to 43.1 mm for diameter 0 and 81.2 mm for diameter 1.
TEST_F(AdvancedSections, SwitchingTheInnerDiameterKeepsOrResetsTheThreshold) {
  const CoreSwitchCase cases[] = {
      {"0 to 1, 45.0 mm out of range", 0, 0, 45.0, 1, 81.2, true, 81.2},
      {"0 to 1, 80.0 mm in range", 0, 0, 80.0, 1, 80.0, false, 0},
      {"1 to 0, 80.0 mm out of range", 0, 1, 80.0, 0, 43.1, true, 43.1},
      {"1 to 0, 40.0 mm in range", 0, 1, 40.0, 0, 40.0, false, 0},
      {"1 to 0, 30.0 mm out of range", 0, 1, 30.0, 0, 43.1, true, 43.1},
      {"1 to 0, 38.1 mm at the low end", 0, 1, 38.1, 0, 38.1, false, 0},
      {"1 to 0, 53.1 mm at the high end", 0, 1, 53.1, 0, 53.1, false, 0},
      {"inches, 3.100 in in range", 1, 0, 78.74, 1, 3.1, false, 0},
      {"inches, 1.772 in out of range", 1, 0, 45.0, 1, 3.197, true, 81.2},
  };
  for (const CoreSwitchCase &t : cases) {
    SCOPED_TRACE(t.name);
    // No reset stands between the cases. The second one expects no pending threshold right after
    // the first wrote one, so the read-back itself has to drop earlier edits.
    readBack({{"unit", t.unit}, {"insideOfPaperRoll", t.fromCore}, {"mediaLowThreshold", t.threshold}});
    controller->update_insideOfPaperRoll(t.toCore);
    // In inches the default of 81.2 mm shows as 81.2 / 25.4 = 3.197.
    EXPECT_NEAR(controller->mediaLowThreshold, t.expectedShown, 1e-9);
    EXPECT_EQ(globals::setProperty["insideOfPaperRoll"], t.toCore);
    EXPECT_EQ(pending("mediaLowThreshold"), t.thresholdWritten);
    if (t.thresholdWritten) {
      // The default goes out as exactly 81.2 even in inches. Converting the rounded 3.197 back
      // would give 81.2038, so this also checks that the shown value is not the source.
      EXPECT_DOUBLE_EQ(globals::setProperty["mediaLowThreshold"].get<double>(), t.writtenMm);
      EXPECT_EQ(controller->mediaLowThresholdController().text(), settings::decimalText(t.expectedShown));
    }
    EXPECT_TRUE(controller->changed_MediaRollDiameter);
  }
}

TEST_F(AdvancedSections, SwitchingTheCoreThereAndBackEndsWhereTheThresholdAllows) {
  // The default threshold of the small core survives the round trip: nothing changed.
  readBack({{"unit", 0}, {"insideOfPaperRoll", 0}, {"mediaLowThreshold", 43.1}});
  // 43.1 lies outside the range of diameter 1 and becomes 81.2; on the way back 81.2 lies outside
  // the range of diameter 0 and becomes 43.1, the baseline again.
  controller->update_insideOfPaperRoll(1);
  controller->update_insideOfPaperRoll(0);
  EXPECT_FALSE(controller->changed_MediaRollDiameter);
  EXPECT_DOUBLE_EQ(controller->mediaLowThreshold, 43.1);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);

  // Any other threshold is lost on the way: the section ends changed at the default.
  readBack({{"unit", 0}, {"insideOfPaperRoll", 0}, {"mediaLowThreshold", 45.0}});
  // The same two steps end at 43.1 here too, but the baseline is 45.0, so the threshold stays
  // pending although the diameter is back where it began.
  controller->update_insideOfPaperRoll(1);
  controller->update_insideOfPaperRoll(0);
  EXPECT_TRUE(controller->changed_MediaRollDiameter);
  EXPECT_DOUBLE_EQ(controller->mediaLowThreshold, 43.1);
  EXPECT_DOUBLE_EQ(globals::setProperty["mediaLowThreshold"].get<double>(), 43.1);
  EXPECT_EQ(controller->changedSectionCount, 1);
}

// The two flags travel as a pair: an edit of one sends the other with its current value, and the
// pair is withdrawn together once both match their baselines.
TEST_F(AdvancedSections, TogglingOnePrintCommandFlagWritesBoth) {
  readBack(
      {{"unit", 0}, {"isHorizontalOffsetUsePrintCommand", false}, {"isVerticalOffsetUsePrintCommand", true}});
  controller->update_btns_PrintOffset(0);
  // Index 0 turns the horizontal flag on, and the vertical one goes along unchanged. Comparing
  // ordered_json objects takes order into account, so the horizontal flag must have been written
  // first.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isHorizontalOffsetUsePrintCommand", true},
                                                {"isVerticalOffsetUsePrintCommand", true}}));
  EXPECT_TRUE(controller->changed_PrintOffset);
  controller->update_btns_PrintOffset(0);
  EXPECT_FALSE(controller->changed_PrintOffset);
  EXPECT_TRUE(globals::setProperty.empty());
  controller->update_btns_PrintOffset(-1);  // not a button
  EXPECT_TRUE(globals::setProperty.empty());
}

// The choice setters: an index inside the list is written, any other unmarks all
// buttons and writes nothing.
struct ChoiceCase {
  // Names a setter and the button list it marks through member pointers, so one loop can test both
  // choices. A null key means that nothing may be pending afterwards.
  const char *name;
  void (settings::UtilityFunctionController::*setter)(int);
  QList<bool> settings::UtilityFunctionController::*buttons;
  int index;
  const char *key;
  QList<bool> marked;
};

// Each list is tried at its last index and at the one just past it: 3 and 4 for the four units, 2
// and 3 for the three languages.
TEST_F(AdvancedSections, ChoiceButtonsWriteOnlyIndexesOfTheirList) {
  using Ufc = settings::UtilityFunctionController;
  const ChoiceCase cases[] = {
      {"unit 3", &Ufc::update_Units, &Ufc::btns_Units, 3, "unit", {false, false, false, true}},
      {"unit 4", &Ufc::update_Units, &Ufc::btns_Units, 4, nullptr, {false, false, false, false}},
      {"language 2",
       &Ufc::update_ProgrammingLanguage,
       &Ufc::btns_ProgrammingLanguage,
       2,
       "programmingLanguage",
       {false, false, true}},
      {"language 3",
       &Ufc::update_ProgrammingLanguage,
       &Ufc::btns_ProgrammingLanguage,
       3,
       nullptr,
       {false, false, false}},
  };
  for (const ChoiceCase &t : cases) {
    SCOPED_TRACE(t.name);
    // Both choices start at 0 in every case, so each tested index is a real change and no edit is
    // left over from the case before.
    readBack({{"unit", 0}, {"programmingLanguage", 0}});
    std::invoke(t.setter, *controller, t.index);
    EXPECT_EQ(controller->*t.buttons, t.marked);
    if (t.key) {
      // Compares the whole object, so a setter that wrote a second key would fail too.
      EXPECT_EQ(globals::setProperty, (ordered_json{{t.key, t.index}}));
    } else {
      EXPECT_TRUE(globals::setProperty.empty());
    }
  }
}

TEST_F(AdvancedSections, PressureAndSignalStrengthAreRoundedHalvesAwayFromZero) {
  readBack({{"unit", 0}, {"tphPressure", 5}});
  // 6.5 tells the rounding rules apart: halves away from zero give 7, halves to even would give 6.
  controller->update_tphPressure(6.5);
  EXPECT_EQ(controller->tphPressure, 7);
  EXPECT_EQ(globals::setProperty["tphPressure"], 7);
  // Rounding comes before the comparison with the baseline: 5.4 becomes 5, the reported value, and
  // the pending 7 is withdrawn.
  controller->update_tphPressure(5.4);
  EXPECT_EQ(controller->tphPressure, 5);
  EXPECT_FALSE(controller->changed_PrintheadPressure);
  EXPECT_TRUE(globals::setProperty.empty());
}

// The report holds values other than the defaults for each field checked below, so a field that
// the reset missed would still show its reported value.
TEST_F(AdvancedSections, AResetGivesTheDefaultsButKeepsTheInnerDiameter) {
  readBack({{"unit", 0},
            {"insideOfPaperRoll", 1},
            {"mediaLowThreshold", 80.0},
            {"maximumFeedLength", 500.0},
            {"measuredLength", 190.0},
            {"tphPressure", 9},
            {"outerRibbonDiameter", 70.0}});
  // Leaves an edit pending, so the reset has something to withdraw and the empty setProperty at
  // the end proves that it did.
  controller->update_maximumFeedLength(600);
  controller->initSettings();
  auto &c = *controller;
  EXPECT_EQ(c.maximumFeedLengthController().text(), QStringLiteral("1000.0"));
  EXPECT_EQ(c.MediaFeedCalibrationController().text(), QStringLiteral("200.0"));
  EXPECT_EQ(c.outerRibbonDiameterController().text(), QStringLiteral("60.0"));
  EXPECT_EQ(c.tphPressureController().text(), QStringLiteral("5"));
  // The inner diameter stays at the reported 1, while the threshold that belongs to it goes to 0.0
  // and not to the 81.2 that a switch of diameter would give.
  EXPECT_EQ(c.insideOfPaperRoll, 1);
  EXPECT_DOUBLE_EQ(c.mediaLowThreshold, 0.0);
  EXPECT_FALSE(c.changed_MaximumFeedLength);
  EXPECT_EQ(c.changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(AdvancedSections, EditsOfSeveralSectionsAreCountedOnceEachAndWithdrawnOnReturn) {
  readBack({{"unit", 0}, {"languageType", 1}, {"measuredLength", 200.0}, {"ribbonLowThreshold", 30.0}});
  controller->update_Language(3);
  controller->update_measuredLength(201);
  // A second edit of the same section replaces the first: three sections are counted for four
  // edits, and the key appears once.
  controller->update_measuredLength(202);
  controller->update_ribbonLowThreshold(31);
  EXPECT_EQ(controller->changedSectionCount, 3);
  EXPECT_EQ(pendingKeys(), (QStringList{"languageType", "measuredLength", "ribbonLowThreshold"}));
  // Each section returns to its own baseline, which also shows that the edits in between did not
  // move the baselines.
  controller->update_Language(1);
  controller->update_measuredLength(200);
  controller->update_ribbonLowThreshold(30);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

}  // namespace
