#include "support/utility_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile_settings/printer_speed_range.h"
#include "settings/unit_conversions.h"

#include <stdexcept>

namespace {

using nlohmann::ordered_json;
using utility_test::UtilityFixture;

using SetValues = UtilityFixture;

// Every field an empty read-back must leave alone, as one comparable record.
ordered_json untouchedFields(MobileUtilityController &c) {
  ordered_json texts = ordered_json::array();
  for (auto *text : {&c.printDarknessText(), &c.printSpeedText(), &c.networkPortText(), &c.wlanStaPortText(),
                     &c.labelOffsetText(), &c.rfidReadPowerText(), &c.ribbonLowThresholdText()}) {
    texts.push_back(text->text().toStdString());
  }
  using M = MobileUtilityController;
  return ordered_json{{"printMode", c.printMode},
                      {"mediaType", c.mediaType},
                      {"sensorType", c.sensorType},
                      {"labelSeparateType", c.labelSeparateType},
                      {"cutterModel", c.cutterModel.toStdString()},
                      {"uartBaudrate", c.uartBaudrate},
                      {"macAddress", c.macAddress.toStdString()},
                      {"wlanSwitch", c.wlanSwitch},
                      {"apSwitch", c.apSwitch},
                      {"btSwitch", c.btSwitch},
                      {"uhfRegion", c.uhfRegion},
                      {"hasPrintDarkness", c.hasPrintDarkness},
                      {"hasLabelOffset", c.hasLabelOffset},
                      {"hasSignalStrength", c.hasSignalStrength},
                      {"autoLockScreenTime", c.autoLockScreenTime},
                      {"printDarkness", M::printDarknessValue},
                      {"printSpeed", M::printSpeedValue},
                      {"maxSpeed", c.maxSpeed},
                      {"wifiInfoFailed", c.wifiInfoFailed},
                      {"texts", texts}};
}

// The address the settings read back is no change; only an edit of it is.
TEST_F(SetValues, TheIpv4AddressCountsAsChangedOnlyWhenItDiffersFromTheOneReadBack) {
  EXPECT_EQ(controller->changedIpv4Address(), QString()) << "nothing read yet";
  map(R"({"networkPort": 9100, "isIpv4Dhcp": true, "ipv4Addr": "192.168.10.30"})");
  EXPECT_EQ(controller->ipv4AddrText().text(), QStringLiteral("192.168.10.30"));
  EXPECT_EQ(controller->changedIpv4Address(), QString());
  controller->ipv4AddrText().setText(QStringLiteral(" 10.1.2.3 "));
  EXPECT_EQ(controller->changedIpv4Address(), QStringLiteral("10.1.2.3"));
  controller->ipv4AddrText().setText(QString());
  EXPECT_EQ(controller->changedIpv4Address(), QString()) << "a cleared field names no address";
  // A later read of the printer at the new address makes that the read-back one.
  controller->ipv4AddrText().setText(QStringLiteral("10.1.2.3"));
  map(R"({"networkPort": 9100, "ipv4Addr": "10.1.2.3"})");
  EXPECT_EQ(controller->changedIpv4Address(), QString());
}

// The settings reset for another printer clear the values and leave the forms: the
// address a form still shows from the earlier read is no edit, until a read of the new
// printer gives a value to compare with (an empty one too: a printer on DHCP).
TEST_F(SetValues, AnAddressLeftInTheFormAfterAResetIsNoChangeUntilTheNextReadBack) {
  map(R"({"networkPort": 9100, "ipv4Addr": "192.168.10.30"})");
  controller->prepareForConnectionTarget(QStringLiteral("SN-B"), QStringLiteral("SN-A"));
  ASSERT_EQ(controller->ipv4AddrText().text(), QStringLiteral("192.168.10.30"));
  EXPECT_EQ(controller->changedIpv4Address(), QString());
  controller->ipv4AddrText().setText(QStringLiteral("10.1.2.3"));
  EXPECT_EQ(controller->changedIpv4Address(), QString()) << "nothing of this printer read yet";

  map(R"({"networkPort": 9100, "isIpv4Dhcp": true, "ipv4Addr": ""})");
  controller->ipv4AddrText().setText(QStringLiteral("10.1.2.3"));
  EXPECT_EQ(controller->changedIpv4Address(), QStringLiteral("10.1.2.3"));
}

TEST_F(SetValues, AnEmptyReadBackChangesOnlyTheFewDefaultedFields) {
  controller->lumoQuality = 1;
  controller->lumoQualityKey = QStringLiteral("lumoQuality");
  controller->rfidSwitch = true;
  controller->wifiSavedList().push_back(ordered_json{{"ssid", "HOME"}});
  MobileUtilityController::measuredLengthValue = 50.0;
  const ordered_json before = untouchedFields(*controller);
  int notified = 0;
  QObject::connect(controller, &MobileUtilityController::changed, [&] { ++notified; });
  map("{}");
  EXPECT_EQ(untouchedFields(*controller), before);
  EXPECT_FALSE(controller->lumoQualityKey.has_value());
  EXPECT_EQ(controller->lumoQuality, -1);
  EXPECT_TRUE(controller->wifiList().empty());
  EXPECT_TRUE(controller->wifiSavedList().empty());
  EXPECT_TRUE(controller->wifiConnectedList().empty());
  EXPECT_FALSE(controller->rfidSwitch);
  EXPECT_DOUBLE_EQ(MobileUtilityController::measuredLengthValue, 200.0);
  EXPECT_EQ(controller->measuredLengthText().text(), unitConversions::convertValueByUnit(200.0));
  EXPECT_TRUE(controller->hasMeasuredLength);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(log.has("INFO", QStringLiteral("start set value")));
}

TEST_F(SetValues, PrintCommandClearsThePrintMethod) {
  map(R"({"isPrintModeUsePrintCommand": true, "printMode": 2})");
  EXPECT_EQ(controller->printMode, -1);
  EXPECT_TRUE(controller->isPrintModeUsePrintCommand);
  EXPECT_TRUE(log.has("INFO", QStringLiteral("printModeValue: true")));
  EXPECT_TRUE(log.has("INFO", QStringLiteral("printModeIndex: 2")));
  map(R"({"printMode": 1})");
  EXPECT_EQ(controller->printMode, 1);
  EXPECT_FALSE(controller->isPrintModeUsePrintCommand);
}

struct DorrinCase {
  int reported;
  int shown;
  const char *offset;  // the label offset in dots (unit 2 shows dots)
  bool logged;
};

TEST_F(SetValues, DorrinSensorsAreRemappedWhileOffsetsUseTheReportedSensor) {
  const DorrinCase cases[] = {{1, 0, "12", false}, {2, 1, "16", false}, {5, 0, "0", true}};
  for (const DorrinCase &c : cases) {
    LogCapture fresh;
    globals::setCurrentMobilePrinter(ordered_json{{"printerType", "Dorrin Series"}});
    ordered_json properties{{"sensorType", c.reported},
                            {"unit", 2},
                            {"lowerReflectiveLabelOffset", 12},
                            {"transmissiveLabelOffset", 16},
                            {"transmissiveSignalStrength", 7}};
    globals::allProperty = properties;
    globals::printerSeries = ordered_json{{"tphDpi", 0}};
    finish(controller->setValues());
    EXPECT_EQ(controller->sensorType, c.shown) << c.reported;
    EXPECT_EQ(controller->labelOffsetText().text(), QString::fromLatin1(c.offset)) << c.reported;
    EXPECT_TRUE(controller->hasSignalStrength);
    EXPECT_EQ(
        fresh.has("INFO", QStringLiteral("Unexpected sensorType index %1 for Dorrin printer. Defaulting to "
                                         "LOWER_REFLECTIVE.")
                              .arg(c.reported)),
        c.logged);
  }
  // Sensor 5 leaves the transmissive text of the read before.
  EXPECT_EQ(controller->signalStrengthText().text(), QStringLiteral("7"));
  globals::setCurrentMobilePrinter(ordered_json{{"printerType", "Other"}});
  map(R"({"sensorType": 2, "transmissiveLabelOffset": 0, "transmissiveSignalStrength": 7})");
  EXPECT_EQ(controller->sensorType, 2);
  EXPECT_EQ(controller->signalStrengthText().text(), QStringLiteral("7"));
}

struct SpeedCase {
  const char *properties;
  const char *series;
  double value;
  const char *text;
  bool has;
};

TEST_F(SetValues, PrintSpeedWithinTheSeriesRange) {
  const SpeedCase cases[] = {
      {R"({"printSpeed": 0})", "{}", 0.5, "0.5", true},
      {R"({"printSpeed": 6.5})", "{}", 6.5, "6.5", true},
      {R"({"printSpeed": 18})", R"({"printerSeries": 0, "tphDpi": 0})", 18, "18.0", true},
      {R"({"printSpeed": 19})", R"({"printerSeries": 0, "tphDpi": 0})", 4.0, "4.0", false},
      {R"({"printSpeed": -1})", "{}", 4.0, "4.0", false},
      {R"({"printSpeed": 3, "isPrintSpeedUsePrintCommand": true})", "{}", 3, "3.0", false},
  };
  for (const SpeedCase &c : cases) {
    TearDown();
    SetUp();
    map(c.properties, c.series);
    EXPECT_DOUBLE_EQ(MobileUtilityController::printSpeedValue, c.value) << c.properties;
    EXPECT_EQ(controller->printSpeedText().text(), QString::fromLatin1(c.text)) << c.properties;
    EXPECT_EQ(controller->hasPrintSpeed, c.has) << c.properties;
  }
}

TEST_F(SetValues, SeriesNineLimitsStayUntilTheProgramRestarts) {
  map(R"({"printDarkness": 5})", R"({"printerSeries": 9})");
  EXPECT_DOUBLE_EQ(controller->maxDarkness, 30.0);  // no printSpeed: untouched
  map(R"({"printSpeed": 3})", R"({"printerSeries": 9})");
  EXPECT_DOUBLE_EQ(controller->maxDarkness, 20.0);
  EXPECT_DOUBLE_EQ(controller->darknessStep, 1.0);
  EXPECT_DOUBLE_EQ(controller->minBackFeedSpeed, 1.0);
  EXPECT_DOUBLE_EQ(controller->maxBackFeedSpeed, 4.0);
  EXPECT_DOUBLE_EQ(controller->minSpeed, 2.0);
  EXPECT_DOUBLE_EQ(controller->maxSpeed, 4.0);
  controller->initValues();
  map(R"({"printSpeed": 3})", R"({"printerSeries": 2})");
  EXPECT_DOUBLE_EQ(controller->maxDarkness, 20.0);
  EXPECT_DOUBLE_EQ(controller->darknessStep, 1.0);
  EXPECT_DOUBLE_EQ(printer_speed_range::mobilePrinterDarknessRange().maxDarkness, 30.0);
  EXPECT_DOUBLE_EQ(printer_speed_range::mobilePrinterDarknessRange().darknessStep, 0.1);
  EXPECT_DOUBLE_EQ(controller->maxSpeed, 18.0);
}

// What the printer writes as a whole number where a real is expected still maps.
TEST_F(SetValues, RealRowsTakeWholeNumbers) {
  EXPECT_NO_THROW(map(R"({"printDarkness": 10, "labelSeparateType": 1, "tearOffOffset": 80, "unit": 2,
                          "rfidReadPower": 25, "maximumFeedLength": 200})",
                      R"({"tphDpi": 0})"));
  EXPECT_EQ(controller->printDarknessText().text(), QStringLiteral("10.0"));
  EXPECT_TRUE(controller->hasPrintDarkness);
  EXPECT_EQ(controller->tearOffOffsetText().text(), QStringLiteral("80.0"));
  EXPECT_EQ(controller->rfidReadPowerText().text(), QStringLiteral("25.0"));
  EXPECT_TRUE(controller->hasMaximumFeedLength);
}

struct TypeErrorCase {
  const char *properties;
  const char *message;  // empty: any message
};

// A value of the wrong type ends the mapping: earlier steps stay mapped, later ones not.
TEST_F(SetValues, WrongTypesEndTheMappingAtTheirStep) {
  const TypeErrorCase cases[] = {
      {R"({"printMode": 1, "printDarkness": "12", "uartBaudrate": 3})", "printDarkness 数据格式不正确"},
      {R"({"printMode": 1, "ribbonLowThreshold": "x", "uartBaudrate": 3})",
       "ribbonLowThreshold 数据格式不正确"},
      {R"({"printMode": 1, "powerUpAction": 1.5, "uartBaudrate": 3})", ""},
      {R"({"printMode": 1, "powerUpAction": "1", "uartBaudrate": 3})", ""},
      {R"({"printMode": 1, "backfeedSpeed": "fast", "uartBaudrate": 3})", ""},
      {R"({"printMode": 1, "powerUpAction": 4294967297, "uartBaudrate": 3})", ""},
  };
  for (const TypeErrorCase &c : cases) {
    TearDown();
    SetUp();
    try {
      map(c.properties);
      ADD_FAILURE() << "mapped " << c.properties;
    } catch (const std::invalid_argument &error) {
      if (*c.message) {
        EXPECT_STREQ(error.what(), c.message);
      }
    }
    EXPECT_EQ(controller->printMode, 1) << c.properties;
    const bool ribbon = QString::fromLatin1(c.properties).contains(QStringLiteral("ribbon"));
    EXPECT_EQ(controller->uartBaudrate, ribbon ? 3 : -1) << c.properties;
  }
}

// A field the user is editing keeps its cursor when the printer reports what it shows.
TEST_F(SetValues, SynchronisedTextsKeepTheCursorOfAnUnchangedText) {
  map(R"({"printSpeed": 6})");
  ASSERT_EQ(controller->printSpeedText().text(), QStringLiteral("6.0"));
  controller->printSpeedText().setCursorPosition(1);
  map(R"({"printSpeed": 6})");
  EXPECT_EQ(controller->printSpeedText().cursorPosition(), 1);
  map(R"({"printSpeed": 7.5})");
  EXPECT_EQ(controller->printSpeedText().text(), QStringLiteral("7.5"));
  EXPECT_EQ(controller->printSpeedText().cursorPosition(), 3);
}

TEST_F(SetValues, ATypeErrorNamesTheKeyButNotAPassword) {
  try {
    map(R"({"APSwitch": true, "APPassword": 123456})");
    ADD_FAILURE() << "mapped";
  } catch (const std::invalid_argument &error) {
    const QString message = QString::fromUtf8(error.what());
    EXPECT_TRUE(message.contains(QStringLiteral("APPassword"))) << error.what();
    EXPECT_FALSE(message.contains(QStringLiteral("123456"))) << error.what();
  }
}

TEST_F(SetValues, CutterGroupOnlyWithTheSeparationMode) {
  map(R"({"cutterResult": 1, "cutAfter": 1, "cutAfterNo": 5, "isAutoRepeel": true})",
      R"({"cutterModel": "QC100"})", R"({"numberOfCuts": 4})");
  EXPECT_EQ(controller->cutterResult, -1);
  EXPECT_EQ(controller->cutAfter, -1);
  EXPECT_EQ(controller->cutAfterNoText().text(), QStringLiteral("1"));
  EXPECT_FALSE(controller->isAutoRepeel);
  EXPECT_EQ(controller->numberOfCuts, 0);
  EXPECT_EQ(controller->cutterResultOptions.size(), 2);
  map(R"({"labelSeparateType": 2, "cutterResult": 1, "cutAfterNo": 5})", R"({"cutterModel": "QC100"})",
      R"({"numberOfCuts": 4, "totalNumberOfCuts": 0})");
  EXPECT_EQ(controller->labelSeparateType, 2);
  EXPECT_EQ(controller->cutterResult, 1);
  EXPECT_EQ(controller->cutAfterNoText().text(), QStringLiteral("5"));
  EXPECT_EQ(controller->numberOfCuts, 4);
  EXPECT_EQ(controller->totalNumberOfCuts, 0);
  EXPECT_EQ(controller->cutterResultOptions.size(), 3);
}

TEST_F(SetValues, TheConnectedNetworkLeavesTheSavedList) {
  map(R"({"wlanSwitch": false, "wlanStaPort": 6101,
          "wifiSavedList": [{"ssid": "WORK", "password": "a"}, {"ssid": "HOME", "password": "b"}]})",
      "{}", R"({"ssid": "HOME"})");
  ASSERT_EQ(controller->wifiConnectedList().size(), 1u);
  EXPECT_EQ(controller->wifiConnectedList()[0]["ssid"], "HOME");
  ASSERT_EQ(controller->wifiSavedList().size(), 1u);
  EXPECT_EQ(controller->wifiSavedList()[0]["ssid"], "WORK");
  EXPECT_EQ(controller->wlanStaPortText().text(), QStringLiteral("6101"));
  EXPECT_TRUE(log.has("INFO", QStringLiteral("wifi saved list count:1")));
  EXPECT_TRUE(log.has("INFO", QStringLiteral("wifi connected list count:1")));
  EXPECT_FALSE(controller->wifiInfoFailed);
}

// Without a link the list request fails; the mapping goes on.
TEST_F(SetValues, AFailedWifiListRequestIsAbsorbed) {
  globals::isConnected = false;
  map(R"({"wlanSwitch": true, "btSwitch": false})");
  EXPECT_TRUE(controller->wifiInfoFailed);
  EXPECT_TRUE(controller->wifiList().empty());
  EXPECT_FALSE(controller->btSwitch);
  EXPECT_TRUE(log.has("INFO", QStringLiteral("getWifiInfo 失败，但继续执行（忽略 WiFi 信息错误）")));
}

struct RegionCase {
  const char *properties;
  const char *series;
  int region;
  int protocol;
  bool logged;
};

TEST_F(SetValues, RfidRegionAndProtocolBecomePositionsOfTheOfferedLists) {
  const RegionCase cases[] = {
      {R"({"uhfRegion": -1})", "{}", -1, -1, true},
      {R"({"uhfRegion": 26})", "{}", -1, -1, true},
      {R"({"uhfRegion": "3"})", "{}", -1, -1, true},
      {R"({"uhfRegion": 24})", "{}", -1, -1, false},
      {R"({"uhfRegion": 6, "rfidProtocol": 6})", R"({"rfidModuleType": 4})", 3, 1, false},
      {R"({"uhfRegion": 25, "rfidProtocol": 7})", R"({"rfidModuleType": 5})", 25, 2, false},
      {R"({"rfidProtocol": 8})", "{}", -1, -1, true},
  };
  for (const RegionCase &c : cases) {
    LogCapture fresh;
    controller->uhfRegion = controller->rfidProtocol = -1;
    map(c.properties, c.series);
    EXPECT_EQ(controller->uhfRegion, c.region) << c.properties;
    EXPECT_EQ(controller->rfidProtocol, c.protocol) << c.properties;
    EXPECT_EQ(fresh.contains(QStringLiteral("忽略不支持的 RFID")), c.logged) << c.properties;
  }
}

TEST_F(SetValues, OffsetsSetByThePrintCommandAreNotEditable) {
  map(R"({"horizontalOffset": 8, "isHorizontalOffsetUsePrintCommand": true,
          "verticalOffset": 8, "isVerticalOffsetUsePrintCommand": false, "unit": 2})",
      R"({"tphDpi": 0})");
  EXPECT_FALSE(controller->isHorizontalOffsetEditable);
  EXPECT_TRUE(controller->isVerticalOffsetEditable);
  EXPECT_EQ(controller->horizontalOffsetText().text(), QStringLiteral("8"));
}

TEST_F(SetValues, ScreenTimesThatAreOffReadNever) {
  map(R"({"isAutoLockScreen": false, "autoLockScreenTime": 2, "isAutoScreenOff": true, "autoScreenOffTime": 3})");
  EXPECT_EQ(controller->autoLockScreenTime, 6);
  EXPECT_EQ(controller->autoScreenOffTime, 3);
  map(R"({"isAutoLockScreen": true, "autoLockScreenTime": 2, "isAutoScreenOff": false, "autoScreenOffTime": 3})");
  EXPECT_EQ(controller->autoLockScreenTime, 2);
  EXPECT_EQ(controller->autoScreenOffTime, 10);
}

using DeleteModified = UtilityFixture;

TEST_F(DeleteModified, WhileAnotherOperationRunsOnlyTheBusyToastShows) {
  controller->_activeDeviceOperation = QStringLiteral("retrieve");
  globals::setProperty = ordered_json{{"printMode", 1}};
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(notices->shown,
            (QStringList{QStringLiteral("error:%1:3000").arg(i18n::tr("DEF_LANG_SYSTEM_BUSY"))}));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 1}}));
  EXPECT_EQ(controller->_activeDeviceOperation, QStringLiteral("retrieve"));
}

TEST_F(DeleteModified, NeverReadResetsAndSucceedsWithoutAPrinter) {
  controller->printMode = 1;
  controller->_ipv4TouchedKeys.insert(QStringLiteral("ipv4Addr"));
  globals::setProperty = ordered_json{{"printMode", 1}};
  globals::pendingChangeCount = 2;
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(controller->printMode, -1);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(globals::pendingChangeCount, 0);
  EXPECT_TRUE(controller->_ipv4TouchedKeys.isEmpty());
  EXPECT_FALSE(controller->_activeDeviceOperation.has_value());
  EXPECT_EQ(notices->shown, (QStringList{QStringLiteral("success:%1:3000").arg(i18n::tr("deleteSuccess"))}));
}

TEST_F(DeleteModified, ReadSettingsAreMappedAgainOrTheFailureShows) {
  globals::settingsRetrieved = true;
  globals::allProperty = ordered_json{{"printMode", 1}};
  controller->printMode = 0;
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(controller->printMode, 1);
  EXPECT_TRUE(globals::setProperty.empty());
  globals::allProperty = ordered_json{{"printDarkness", "dark"}};
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(notices->shown.last(), QStringLiteral("error:%1:3000").arg(i18n::tr("deleteFail")));
  EXPECT_TRUE(log.contains(QStringLiteral("[Utility/deleteModifiedProperty] 恢复已取回设置失败")));
  EXPECT_FALSE(controller->_activeDeviceOperation.has_value());
}

}  // namespace
