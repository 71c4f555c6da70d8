#include "support/settings_fixture.h"

#include "transport/report_listener.h"

#include <functional>

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

// The twelve printer keys the section writes.
const char *const kLabelKeys[] = {"labelSeparateType", "tearOffOffset",     "isCutterUsePrintCommand",
                                  "cuttingOffset",     "cutterResult",      "cutAfter",
                                  "cutAfterNo",        "peelingStopOffset", "isAutoRepeel",
                                  "isAutoPrepeel",     "maxRepeelTimes",    "maxPrepeelTimes"};

class PrintedLabelSection : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // A 203 dpi printer showing millimetres, read back with these label settings.
  void readBack(ordered_json properties, ordered_json info = ordered_json::object(),
                ordered_json series = ordered_json{{"printerSeries", 0}, {"tphDpi", 0}}) {
    properties["unit"] = 0;
    globals::allProperty = std::move(properties);
    globals::allInfo = std::move(info);
    globals::printerSeries = std::move(series);
    controller->initStatus();
    finish(controller->setValues());
  }
  static ordered_json labelReport() {
    return ordered_json{
        {"labelSeparateType", 1}, {"tearOffOffset", 80.0},     {"isCutterUsePrintCommand", false},
        {"cuttingOffset", 16.0},  {"cutterResult", 1},         {"cutAfter", 0},
        {"cutAfterNo", 5},        {"peelingStopOffset", 40.0}, {"isAutoRepeel", false},
        {"maxRepeelTimes", 2},    {"isAutoPrepeel", true},     {"maxPrepeelTimes", 4}};
  }
  bool anyLabelKeyPending() const {
    for (const char *key : kLabelKeys) {
      if (globals::setProperty.contains(key)) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(PrintedLabelSection, RefillShowsOffsetsInTheDisplayUnitAndTakesTheBaseline) {
  readBack(
      labelReport(), ordered_json{{"numberOfCuts", 7}, {"totalNumberOfCuts", 90}},
      ordered_json{{"printerSeries", 0}, {"tphDpi", 0}, {"cutterModel", "QC100-B"}, {"peelerModel", "full"}});
  auto &c = *controller;
  EXPECT_EQ(c.modeItem_PrintedLabelHandling, 1);
  EXPECT_TRUE(c.showTearOff_PrintedLabelHandling);
  EXPECT_FALSE(c.showCutter_PrintedLabelHandling);
  EXPECT_DOUBLE_EQ(c.tearoffOffset, 10.0);
  EXPECT_DOUBLE_EQ(c.cuttingOffset, 2.0);
  EXPECT_DOUBLE_EQ(c.peelOffOff, 5.0);
  EXPECT_EQ(c.tearOffOffsetC().text(), QStringLiteral("10.0"));
  EXPECT_EQ(c.printNumC().text(), QStringLiteral("5"));
  EXPECT_EQ(c.maxPrepeelTimesC().text(), QStringLiteral("4"));
  EXPECT_EQ(c.btns_autoRepeel, (QList<bool>{true, false}));
  EXPECT_EQ(c.btns_autoPrepeel, (QList<bool>{false, true}));
  EXPECT_EQ(c.cutNum, 7);
  EXPECT_EQ(c.allCutNum, 90);
  EXPECT_EQ(c.cutterMode, QStringLiteral("QC100-B"));
  EXPECT_TRUE(c.showPeelAllSetting);
  EXPECT_TRUE(c.showCutAfterNo);
  EXPECT_FALSE(c.changed_PrintedLabelHandling);
  EXPECT_EQ(c.changedSectionCount, 0);
}

// Offsets: in millimetres at 203 dpi, 8 dots make a millimetre.
TEST_F(PrintedLabelSection, EnteringTheShownOffsetAgainLeavesTheSectionUnchanged) {
  struct Case {
    void (settings::UtilityFunctionController::*setter)(double);
    const char *key;
  };
  const Case cases[] = {{&settings::UtilityFunctionController::update_tearoffOffset, "tearOffOffset"},
                        {&settings::UtilityFunctionController::update_cuttingOffset, "cuttingOffset"},
                        {&settings::UtilityFunctionController::update_peelOffOff, "peelingStopOffset"}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.key);
    readBack(ordered_json{{"tearOffOffset", 80.0}, {"cuttingOffset", 80.0}, {"peelingStopOffset", 80.0}});
    std::invoke(k.setter, *controller, 12.5);
    EXPECT_EQ(globals::setProperty[k.key], 100.0);
    EXPECT_TRUE(globals::setProperty[k.key].is_number_float());
    EXPECT_TRUE(controller->changed_PrintedLabelHandling);
    EXPECT_EQ(controller->changedSectionCount, 1);
    std::invoke(k.setter, *controller, 10.0);
    EXPECT_FALSE(controller->changed_PrintedLabelHandling);
    EXPECT_EQ(controller->changedSectionCount, 0);
    EXPECT_FALSE(anyLabelKeyPending());
  }
}

TEST_F(PrintedLabelSection, AutoRepeelOnThenOffWithdrawsAllTwelveKeys) {
  readBack(labelReport());
  controller->update_reItem(2);  // a second edit of the section, still pending afterwards
  controller->update_reItem(1);
  controller->update_btns_autoRepeel(1);
  EXPECT_EQ(globals::setProperty["isAutoRepeel"], true);
  EXPECT_TRUE(controller->changed_PrintedLabelHandling);
  EXPECT_FALSE(controller->isAutoRepeel);  // the field keeps the reported value
  globals::setProperty["cutterResult"] = 1;
  globals::setProperty["printDarkness"] = 12.0;  // another section's key stays
  controller->update_btns_autoRepeel(0);
  EXPECT_FALSE(controller->changed_PrintedLabelHandling);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_FALSE(anyLabelKeyPending());
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.0}}));
}

TEST_F(PrintedLabelSection, OptionGroupsFollowTheMode) {
  struct Case {
    int mode;
    bool tearOff, cutter, peel;
  };
  const Case cases[] = {{1, true, false, false},
                        {2, false, true, false},
                        {3, false, false, true},
                        {0, false, false, false},
                        {4, false, false, false}};
  auto &c = *controller;
  for (const Case &k : cases) {
    SCOPED_TRACE(k.mode);
    c.update_show_PrintedLabelHandling(k.mode, true);
    EXPECT_EQ(c.showTearOff_PrintedLabelHandling, k.tearOff);
    EXPECT_EQ(c.showCutter_PrintedLabelHandling, k.cutter);
    EXPECT_EQ(c.showPeel_PrintedLabelHandling, k.peel);
    EXPECT_EQ(globals::setProperty["labelSeparateType"], k.mode == 0 ? ordered_json() : ordered_json(k.mode));
  }
  c.update_show_PrintedLabelHandling(2, true);
  c.modeItem_PrintedLabelHandling = 7;  // an unknown mode keeps the groups
  c.changeWidgetHeight_PrintedLabelHandling();
  EXPECT_TRUE(c.showCutter_PrintedLabelHandling);
}

TEST_F(PrintedLabelSection, ARefusedModeChangesNothingButNotifies) {
  readBack(labelReport());
  int notified = 0;
  QObject::connect(controller, &::UtilityFunctionController::changed, [&] { ++notified; });
  controller->update_show_PrintedLabelHandling(2, false);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(controller->modeItem_PrintedLabelHandling, 1);
  EXPECT_TRUE(controller->showTearOff_PrintedLabelHandling);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(PrintedLabelSection, CutAfterChoiceDecidesTheLabelCountField) {
  auto &c = *controller;
  c.update_cutAfterItem(1);
  EXPECT_FALSE(c.showCutAfterNo);
  c.update_cutAfterItem(0);
  EXPECT_TRUE(c.showCutAfterNo);

  // A refill with the count but no "cutAfter" keeps the field as it was.
  c.update_cutAfterItem(1);
  readBack(ordered_json{{"cutAfterNo", 9}});
  EXPECT_FALSE(c.showCutAfterNo);
  EXPECT_EQ(c.printNum, 9);
  readBack(ordered_json{{"cutAfter", 0}, {"cutAfterNo", 9}});
  EXPECT_TRUE(c.showCutAfterNo);
  // "cutAfter" without a count leaves the field alone too.
  readBack(ordered_json{{"cutAfter", 1}});
  EXPECT_TRUE(c.showCutAfterNo);
}

TEST_F(PrintedLabelSection, CountersTakeOnlyPositiveNumbersAndTheErrorGoesToTheListener) {
  auto &listener = core::ServiceLocator::instance().put<ReportListener>(std::make_unique<ReportListener>());
  readBack(labelReport(), ordered_json{{"errId", 5}, {"numberOfCuts", 4}, {"totalNumberOfCuts", 30}});
  EXPECT_EQ(controller->cutNum, 4);
  EXPECT_TRUE(listener.isStatusError);
  readBack(labelReport(), ordered_json{{"errId", 0}, {"numberOfCuts", 0}, {"totalNumberOfCuts", 31}});
  EXPECT_EQ(controller->cutNum, 4);
  EXPECT_EQ(controller->allCutNum, 31);
  EXPECT_FALSE(listener.isStatusError);
  core::ServiceLocator::instance().remove<ReportListener>(QString(), true);
}

TEST_F(PrintedLabelSection, WrongTypesEndTheRefill) {
  for (const auto &bad : {ordered_json{{"labelSeparateType", "2"}}, ordered_json{{"isAutoRepeel", 1}},
                          ordered_json{{"cutAfterNo", 2.5}}}) {
    SCOPED_TRACE(bad.dump());
    globals::allProperty = bad;
    EXPECT_THROW(finish(controller->setValues()), std::invalid_argument);
  }
}

TEST_F(PrintedLabelSection, ResetRestoresTheDefaultsButKeepsTheDisplayFlags) {
  readBack(labelReport(), ordered_json{{"numberOfCuts", 4}},
           ordered_json{{"printerSeries", 0}, {"tphDpi", 0}, {"cutterModel", "X9"}, {"peelerModel", "full"}});
  controller->update_cutAfterItem(1);
  controller->init();
  auto &c = *controller;
  EXPECT_EQ(c.modeItem_PrintedLabelHandling, 0);
  EXPECT_EQ(c.cutterMode, settings::UtilityFunctionController::defaultCutterModel());
  EXPECT_EQ(c.cutNum, 0);
  EXPECT_EQ(c.printNum, 1);
  EXPECT_EQ(c.maxRepeelTimes, 3);
  EXPECT_EQ(c.tearOffOffsetC().text(), QStringLiteral("0.0"));
  EXPECT_FALSE(c.showCutAfterNo);     // not reset
  EXPECT_TRUE(c.showPeelAllSetting);  // not reset
  EXPECT_TRUE(c.showTearOff_PrintedLabelHandling);
  EXPECT_EQ(c.changedSectionCount, 0);
}

}  // namespace
