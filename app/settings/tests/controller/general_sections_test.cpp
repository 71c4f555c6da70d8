#include "support/settings_fixture.h"

#include "testing/log_capture.h"

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

class GeneralSections : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // The printer's settings as read back, refilled into the sections.
  void readBack(const ordered_json &properties,
                const ordered_json &series = ordered_json{{"printerSeries", 0}}) {
    globals::allProperty = properties;
    globals::printerSeries = series;
    controller->initStatus();
    finish(controller->setValues());
  }
  static ordered_json generalReport() {
    return ordered_json{{"printMode", 1},
                        {"isPrintModeUsePrintCommand", false},
                        {"mediaType", 1},
                        {"sensorType", 2},
                        {"isMediaSensorUsePrintCommand", true},
                        {"printDarkness", 12.345},
                        {"isDarknessUsePrintCommand", false},
                        {"printDirection", 2},
                        {"isPrintDirectionUsePrintCommand", false},
                        {"printSpeed", 6.0},
                        {"isAutoPrintSpeedAdjust", true},
                        {"isPrintSpeedUsePrintCommand", false},
                        {"backfeedSpeed", 3},
                        {"powerUpAction", 2},
                        {"labelLengthUsed", 1}};
  }
  LogCapture log;
};

TEST_F(GeneralSections, RefillTakesEveryReportedValueAsCurrentAndBaseline) {
  readBack(generalReport());
  auto &c = *controller;
  EXPECT_EQ(c.btns_PrintMode, (QList<bool>{false, true, false}));
  EXPECT_EQ(c.mediaTypeItem, 1);
  EXPECT_EQ(c.sensorTypeItem, 2);
  EXPECT_TRUE(c.ignoring_MediaSensor);
  EXPECT_EQ(c.btns_MediaSensor, QList<bool>{true});
  EXPECT_DOUBLE_EQ(c.darkness, 12.35);
  EXPECT_EQ(c.darkness_controller().text(), QStringLiteral("12.35"));
  EXPECT_EQ(c.btns_PrintDirection, (QList<bool>{false, false, true, false, false}));
  EXPECT_DOUBLE_EQ(c.printSpeed, 6);
  EXPECT_EQ(c.printSpeed_controller().text(), QStringLiteral("6.0"));
  EXPECT_EQ(c.btns_PrintSpeed, (QList<bool>{true, false}));
  EXPECT_DOUBLE_EQ(c.backFeedSpeed, 3);
  EXPECT_EQ(c.btns_Calibration, (QList<bool>{false, false, true}));
  EXPECT_EQ(c.btns_LabelLenUsed, (QList<bool>{false, true, false}));
  EXPECT_FALSE(c.showOldVersion_Calibration);
  EXPECT_EQ(c.btnsOld_PrintMode, c.btns_PrintMode);
  EXPECT_EQ(c.old_darkness, c.darkness);
  EXPECT_EQ(c.btnsOld_Calibration, c.btns_Calibration);
  EXPECT_EQ(c.changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(GeneralSections, WholeNumbersStandForRealsAndZeroSpeedsShowAsHalf) {
  ordered_json report = generalReport();
  report["printDarkness"] = 10;
  report["printSpeed"] = 0;
  report["backfeedSpeed"] = 0;
  readBack(report);
  EXPECT_DOUBLE_EQ(controller->darkness, 10);
  EXPECT_DOUBLE_EQ(controller->printSpeed, 0.5);
  EXPECT_DOUBLE_EQ(controller->backFeedSpeed, 0.5);
  // Choosing 0.5 again leaves both sections unchanged.
  controller->update_PrintSpeedValue(0.5);
  controller->update_BackFeedSpeedValue(0.5);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(GeneralSections, WrongTypesEndTheRefillAfterTheSectionsBeforeThem) {
  const std::pair<const char *, ordered_json> bad[] = {
      {"printMode", "1"}, {"printMode", 1.5}, {"isDarknessUsePrintCommand", 0}, {"printSpeed", "fast"}};
  for (const auto &[key, value] : bad) {
    ordered_json report = generalReport();
    report[key] = value;
    globals::allProperty = report;
    controller->initStatus();
    EXPECT_THROW(finish(controller->setValues()), std::invalid_argument) << key;
  }
  // Darkness is filled before the speed: a bad speed keeps the new darkness.
  EXPECT_DOUBLE_EQ(controller->darkness, 12.35);
}

TEST_F(GeneralSections, ChangeAndRevertWithdrawsTheSectionsKeys) {
  readBack(generalReport());
  controller->updateDarknessValue(20.5);
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_TRUE(controller->changed_PrintDarkness);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 20.5}}));
  controller->updateDarknessValue(12.35);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_FALSE(controller->changed_PrintDarkness);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(GeneralSections, TwoFieldsOfOneSectionCountOnce) {
  readBack(generalReport());
  controller->update_PrintSpeedValue(8);
  controller->update_btns_PrintSpeed(1);
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_TRUE(controller->ignoring_PrintSpeed);
  controller->update_PrintSpeedValue(6);
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_TRUE(globals::setProperty.contains("isPrintSpeedUsePrintCommand"));
  controller->update_btns_PrintSpeed(1);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(GeneralSections, RevertRemovesKeysAnotherSetterWrote) {
  readBack(generalReport());
  controller->update_mediaTypeItem(0);
  controller->update_sensorTypeItem(2);  // equal to its baseline, but written
  EXPECT_TRUE(globals::setProperty.contains("sensorType"));
  controller->update_mediaTypeItem(1);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  // Keys that are not pending are skipped.
  globals::setProperty = ordered_json{{"other", 1}};
  controller->clearCardKeys({"printMode", "mediaType"});
  EXPECT_EQ(globals::setProperty, (ordered_json{{"other", 1}}));
}

TEST_F(GeneralSections, PrintCommandButtonTogglesAndRelightsTheReportedMode) {
  readBack(generalReport());  // thermal transfer, print command off
  controller->update_btns_PrintMode(0);
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{true, false, false}));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 0}, {"isPrintModeUsePrintCommand", false}}));
  controller->update_btns_PrintMode(2);
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{false, false, true}));
  EXPECT_EQ(globals::setProperty["isPrintModeUsePrintCommand"], true);
  controller->update_btns_PrintMode(2);
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{false, true, false}));
  EXPECT_FALSE(globals::setProperty.contains("printMode"));
  EXPECT_FALSE(globals::setProperty.contains("isPrintModeUsePrintCommand"));
  EXPECT_EQ(controller->changedSectionCount, 0);

  controller->update_btns_PrintDirection(4);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isPrintDirectionUsePrintCommand", true}}));
  controller->update_btns_PrintDirection(4);
  EXPECT_EQ(controller->btns_PrintDirection, (QList<bool>{false, false, true, false, false}));
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(GeneralSections, SpeedsAreWrittenAsWholeNumbersWithZeroForHalf) {
  ordered_json report = generalReport();
  report["printSpeed"] = 9;
  report["backfeedSpeed"] = 5;
  readBack(report);
  const std::pair<double, int> cases[] = {{0.5, 0}, {4, 4}, {4.5, 5}, {2.5, 3}, {1.4, 1}, {17.6, 18}};
  for (const auto &[shown, written] : cases) {
    EXPECT_EQ(settings::speedToPrinter(shown), written) << shown;
    controller->update_PrintSpeedValue(shown);
    controller->update_BackFeedSpeedValue(shown);
    EXPECT_EQ(globals::setProperty["printSpeed"], written);
    EXPECT_EQ(globals::setProperty["backfeedSpeed"], written);
  }
}

TEST_F(GeneralSections, SensorPositionsShiftOnPrintersWithoutUpperSensor) {
  for (int series : {1, 8, 9}) {
    ordered_json report = generalReport();
    report["sensorType"] = 1;
    readBack(report, ordered_json{{"printerSeries", series}});
    EXPECT_TRUE(controller->checkPrinter_MediaSensor());
    EXPECT_EQ(controller->sensorTypeItem, 0) << series;
    controller->update_sensorTypeItem(1);
    EXPECT_EQ(globals::setProperty["sensorType"], 2);
  }
  readBack(generalReport(), ordered_json{{"printerSeries", 2}});
  EXPECT_FALSE(controller->checkPrinter_MediaSensor());
  EXPECT_EQ(controller->sensorTypeItem, 2);
}

TEST_F(GeneralSections, OlderPrintersShowTheTwoCalibrationChoices) {
  ordered_json report = generalReport();
  report.erase("labelLengthUsed");
  report["printUnmatchingLabel"] = 1;
  readBack(report);
  EXPECT_TRUE(controller->showOldVersion_Calibration);
  EXPECT_EQ(controller->btns_CNPrint, (QList<bool>{false, true}));
  controller->update_btns_CNPrint(0);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printUnmatchingLabel", 0}}));
  // A reported choice outside its list lights nothing.
  report["powerUpAction"] = 7;
  readBack(report);
  EXPECT_EQ(controller->btns_Calibration, (QList<bool>{false, false, false}));
}

TEST_F(GeneralSections, LimitsBySeriesAndResolution) {
  struct Case {
    int series;
    int dpi;
    double minSpeed, maxSpeed, maxDarkness, step, minBack, maxBack;
  };
  const Case cases[] = {
      {0, 0, 0.5, 18, 30, 0.1, 0.5, 6},  {0, 1, 0.5, 14, 30, 0.1, 0.5, 6},  {0, 2, 0.5, 7, 30, 0.1, 0.5, 6},
      {1, 0, 0.5, 10, 30, 0.1, 0.5, 6},  {1, 1, 0.5, 8, 30, 0.1, 0.5, 6},   {1, 2, 0.5, 5, 30, 0.1, 0.5, 6},
      {1, 3, 0.5, 18, 30, 0.1, 0.5, 6},  {2, 2, 0.5, 6, 30, 0.1, 0.5, 6},   {3, 0, 0.5, 16, 30, 0.1, 0.5, 6},
      {3, 1, 0.5, 12, 30, 0.1, 0.5, 6},  {5, 2, 0.5, 18, 30, 0.1, 0.5, 6},  {8, 0, 2, 6, 20, 1, 1, 4},
      {8, 1, 0.5, 18, 20, 1, 1, 4},      {9, 1, 2, 4, 20, 1, 1, 4},         {9, 0, 0.5, 18, 20, 1, 1, 4},
      {-1, 0, 0.5, 18, 30, 0.1, 0.5, 6}, {10, 1, 0.5, 18, 30, 0.1, 0.5, 6},
  };
  for (const Case &c : cases) {
    readBack(generalReport(), ordered_json{{"printerSeries", c.series}, {"tphDpi", c.dpi}});
    SCOPED_TRACE(testing::Message() << "series " << c.series << " dpi " << c.dpi);
    EXPECT_EQ(controller->minSpeed, c.minSpeed);
    EXPECT_EQ(controller->maxSpeed, c.maxSpeed);
    EXPECT_EQ(controller->maxDarkness, c.maxDarkness);
    EXPECT_EQ(controller->darkness_stepSize, c.step);
    EXPECT_EQ(controller->minBackFeedSpeed, c.minBack);
    EXPECT_EQ(controller->maxBackFeedSpeed, c.maxBack);
    EXPECT_EQ(controller->isSeries8Or9, c.series == 8 || c.series == 9);
  }
}

TEST_F(GeneralSections, WithoutASpeedTheSeriesAndSpeedLimitsStay) {
  readBack(generalReport(), ordered_json{{"printerSeries", 9}, {"tphDpi", 1}});
  ordered_json report = generalReport();
  report.erase("printSpeed");
  readBack(report, ordered_json{{"printerSeries", 0}, {"tphDpi", 0}});
  EXPECT_TRUE(controller->isSeries8Or9);
  EXPECT_EQ(controller->maxSpeed, 4);
  EXPECT_FALSE(controller->functionPermission[14]);
  // The darkness and back-feed limits are those of every refill's start.
  EXPECT_EQ(controller->maxDarkness, 30);
  EXPECT_EQ(controller->maxBackFeedSpeed, 6);
}

}  // namespace
