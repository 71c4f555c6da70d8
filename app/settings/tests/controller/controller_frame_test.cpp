#include "support/settings_fixture.h"

#include "settings/applicator_controller.h"

#include "printers/printer_page_hooks.h"
#include "testing/log_capture.h"

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

class ControllerFrame : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  LogCapture log;
};

TEST_F(ControllerFrame, SectionIndexTableHasThirtyThreeCardsOnSixSubPages) {
  const auto &table = settings::sectionTable();
  const int firstOfSubPage[] = {0, 8, 14, 15, 29, 31};
  for (int i = 0; i < settings::kSectionCount; ++i) {
    EXPECT_EQ(table[size_t(i)].index, i);
    int expectedPage = 0;
    for (int page = 0; page < 6; ++page) {
      if (i >= firstOfSubPage[page]) {
        expectedPage = page;
      }
    }
    EXPECT_EQ(table[size_t(i)].subPage, expectedPage) << table[size_t(i)].card;
  }
  EXPECT_EQ(settings::sectionIndex("BackSpeed"), 5);
  EXPECT_EQ(settings::sectionIndex("ApplicatorLogicControl"), 28);
  EXPECT_EQ(settings::sectionIndex("ReceiveData"), 32);
  EXPECT_EQ(settings::sectionIndex("nothing"), -1);
}

TEST_F(ControllerFrame, AvailabilityBySeriesCode) {
  const QList<int> missingOn8Or9{9, 14, 19, 24, 25, 28, 30};
  const std::pair<int, QList<int>> cases[] = {{0, {}},    {3, {19}}, {8, missingOn8Or9}, {9, missingOn8Or9},
                                              {-1, {19}}, {10, {19}}};
  for (const auto &[code, missing] : cases) {
    controller->setfunctionPermission(code);
    ASSERT_EQ(controller->functionPermission.size(), 33);
    for (int i = 0; i < 33; ++i) {
      EXPECT_EQ(controller->functionPermission[i], !missing.contains(i))
          << "series " << code << " section " << i;
    }
  }
}

TEST_F(ControllerFrame, ConstructionDefaultsAndButtonLengths) {
  settings::UtilityFunctionController fresh;
  EXPECT_EQ(fresh.changedSectionCount, 0);
  EXPECT_EQ(fresh.functionPermission, QList<bool>(33, true));
  EXPECT_FALSE(fresh.isSendingToPrinter || fresh.isBatchSending || fresh.isSeries8Or9 ||
               fresh.isImportPending());
  EXPECT_EQ(fresh.darkness, 10);
  EXPECT_EQ(fresh.printSpeed, 4);
  EXPECT_EQ(fresh.backFeedSpeed, 2);
  EXPECT_EQ(fresh.maxSpeed, 18);
  EXPECT_EQ(fresh.maxDarkness, 30);
  const std::pair<const QList<bool> *, int> lengths[] = {
      {&fresh.btns_PrintMode, 3},
      {&fresh.btns_MediaSensor, 1},
      {&fresh.btns_PrintDarkness, 1},
      {&fresh.btns_PrintDirection, 5},
      {&fresh.btns_PrintSpeed, 2},
      {&fresh.btns_Calibration, 3},
      {&fresh.btns_CNPrint, 2},
      {&fresh.btns_LabelLenUsed, 3},
      {&fresh.btns_PrintedLabelHandling, 5},
      {&fresh.btns_autoPrepeel, 2},
      {&fresh.btns_autoRepeel, 2},
      {&fresh.btns_GeneralIO, 1},
      {&fresh.btns_WirelessHotspot, 2},
      {&fresh.btns_PrintOffset, 2},
      {&fresh.btns_SensorSignalStrength, 1},
      {&fresh.btns_Units, 4},
      {&fresh.btns_ProgrammingLanguage, 3},
  };
  for (const auto &[list, length] : lengths) {
    EXPECT_EQ(*list, QList<bool>(length, false));
  }
}

TEST_F(ControllerFrame, InitResetsSectionsButKeepsSeriesState) {
  controller->setfunctionPermission(8);
  controller->updatePrinterType(8);
  controller->updateDarknessValue(3);
  controller->update_btns_PrintMode(1);
  settings::applicatorController().changed_Applicator = true;
  controller->init();
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->darkness, 10);
  EXPECT_EQ(controller->darkness_controller().text(), QStringLiteral("10.0"));
  EXPECT_EQ(controller->btns_PrintMode, QList<bool>(3, false));
  EXPECT_FALSE(controller->changed_PrintMode);
  EXPECT_FALSE(settings::applicatorController().changed_Applicator);
  EXPECT_TRUE(controller->isSeries8Or9);
  EXPECT_FALSE(controller->functionPermission[9]);
}

TEST_F(ControllerFrame, CountIsNeverClamped) {
  controller->subtractOne();
  EXPECT_EQ(controller->changedSectionCount, -1);
  controller->addOne();
  controller->addOne();
  EXPECT_EQ(controller->changedSectionCount, 1);
}

TEST_F(ControllerFrame, BatchSendRefusesSendReadBackAndDiscard) {
  controller->isBatchSending = true;
  globals::setProperty = ordered_json{{"printDarkness", 12.5}};
  globals::setControl = ordered_json{{"key", "resetSettings"}};

  EXPECT_FALSE(finish(controller->sendToPrinter()));
  EXPECT_EQ(globals::setControl, (ordered_json{{"key", "resetSettings"}}));  // kept by the top-level refusal
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[batchSend] sendToPrinter ignored: batch send in progress")));
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x001"));
  EXPECT_FALSE(ui->tips[0].success);
  EXPECT_EQ(ui->tips[0].message, QStringLiteral("utilityBatchSendInProgress"));

  EXPECT_FALSE(finish(controller->sendAllSettingsWithHotspotGate()));
  EXPECT_TRUE(globals::setControl.empty());  // emptied by the gated send's refusal
  EXPECT_TRUE(
      log.contains(QStringLiteral("[hotspot] 下发被拦（批量群发进行中），丢弃一次性控制命令 keys=[key]")));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.5}}));

  EXPECT_FALSE(finish(controller->retrieveFromPrinter()));
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.5}}));
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[batchSend] retrieveFromPrinter ignored: batch send in progress")));
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[batchSend] deleteModifiedProperty ignored: batch send in progress")));
  EXPECT_EQ(ui->tips.size(), 4);
}

TEST_F(ControllerFrame, HotspotGateBlocksTheWholeSendAndDropsControls) {
  globals::allProperty = ordered_json{{"APSwitch", true}, {"APSecurity", 2}, {"APPassword", "printer123"}};
  globals::setProperty = ordered_json{{"APPassword", "short"}, {"printDarkness", 12.5}};
  globals::setControl = ordered_json{{"key", "resetSettings"}};
  EXPECT_EQ(controller->hotspotPasswordGateError(), hotspot_password_rule::HotspotPasswordError::tooShort);
  EXPECT_FALSE(finish(controller->sendAllSettingsWithHotspotGate()));
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"), QStringLiteral("[hotspot] 热点密码不合规（tooShort），已拦截下发")));
  EXPECT_TRUE(
      log.contains(QStringLiteral("[hotspot] 下发被拦（热点密码不合规），丢弃一次性控制命令 keys=[key]")));
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x0040"));
  EXPECT_EQ(ui->tips[0].message, QStringLiteral("DEF_LANG_WIRELESS: hotspotPasswordTooShort"));
  EXPECT_TRUE(globals::setControl.empty());
  EXPECT_EQ(globals::setProperty.size(), 2u);
}

TEST_F(ControllerFrame, SendWithNothingPendingSendsNothing) {
  EXPECT_TRUE(finish(controller->sendToPrinter()));
  EXPECT_FALSE(controller->isSendingToPrinter);
  EXPECT_FALSE(globals::statusPollPaused);
  // Not connected: the read-back fails at once and nothing is reset.
  globals::setProperty = ordered_json{{"printDarkness", 12.5}};
  EXPECT_FALSE(finish(controller->retrieveFromPrinter()));
  EXPECT_EQ(globals::setProperty.size(), 1u);
  EXPECT_FALSE(globals::statusPollPaused);
}

TEST_F(ControllerFrame, DiscardWithNothingReadGoesBackToDefaults) {
  controller->updateDarknessValue(25);
  controller->update_PrintSpeedValue(9);
  EXPECT_EQ(controller->changedSectionCount, 2);
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->darkness, 10);
  EXPECT_EQ(controller->printSpeed, 4);
}

TEST_F(ControllerFrame, DiscardAfterAReadBackShowsTheReadBackValues) {
  globals::allProperty = ordered_json{
      {"printDarkness", 14.0}, {"printSpeed", 5}, {"printMode", 0}, {"isPrintModeUsePrintCommand", false}};
  globals::printerSeries = ordered_json{{"printerSeries", 0}, {"tphDpi", 0}};
  finish(controller->setValues());
  controller->updateDarknessValue(25);
  controller->update_btns_PrintMode(1);
  controller->updateImport(true);
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(controller->darkness, 14);
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{true, false, false}));
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_TRUE(controller->isImportPending());  // a discard keeps a pending import
}

TEST_F(ControllerFrame, PrinterHooksReachTheController) {
  PrinterPageHooks hooks;
  settings::fillPrinterPageHooks(hooks);
  controller->updateDarknessValue(3);
  hooks.resetSettingsPages();
  EXPECT_EQ(controller->darkness, 10);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_FALSE(finish(hooks.retrieveFromPrinter()));  // not connected
  EXPECT_FALSE(finish(hooks.readBackForBatchSend()));
  EXPECT_EQ(&globals::utilityController(), controller);
}

}  // namespace
