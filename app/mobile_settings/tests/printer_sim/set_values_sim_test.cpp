#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile_settings/utility_controller.h"

#include "command/cmd_info.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "testing/printer_globals_reset.h"

#include <functional>

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

// The real read of a simulated printer (settings, series, device information) mapped
// into the phone settings state.
class SetValuesSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    MobileUtilityController::resetClassValuesForTest();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    controller = &MobileUtilityController::registerOnce();
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<Localization>(QString(), true);
    testing_support::resetPrinterGlobals();
    MobileUtilityController::resetClassValuesForTest();
  }
  // Reads the printer as the phone does, then maps it.
  void readAndMap() {
    ASSERT_TRUE(run(sdk_func::getAllproperty(), 20000));
    run(sdk_func::getPrinterSeries(), 20000);
    ASSERT_TRUE(run(sdk_func::getAllInfo(), 20000));
    run(controller->setValues(), 20000);
  }
  int wifiQueries() const { return int(sim->state().commands().count(QStringLiteral("getWifiInfo"))); }
  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  MobileUtilityController *controller = nullptr;
};

using Getter = std::function<ordered_json(MobileUtilityController &)>;
struct FieldRow {
  const char *key;  // in the persona's allProperty
  Getter field;
};

TEST_P(SetValuesSimTest, TheFieldsHoldThePrintersValues) {
  connectPrinter();
  readAndMap();
  using M = MobileUtilityController;
  const auto text = [](QString value) { return ordered_json(value.toStdString()); };
  const FieldRow rows[] = {
      {"printMode", [](M &c) { return ordered_json(c.printMode); }},
      {"mediaType", [](M &c) { return ordered_json(c.mediaType); }},
      {"sensorType", [](M &c) { return ordered_json(c.sensorType); }},
      {"printDirection", [](M &c) { return ordered_json(c.printDirection); }},
      {"printDarkness", [](M &) { return ordered_json(M::printDarknessValue); }},
      {"printSpeed", [](M &) { return ordered_json(M::printSpeedValue); }},
      {"backfeedSpeed", [](M &) { return ordered_json(M::backfeedSpeedValue); }},
      {"powerUpAction", [](M &c) { return ordered_json(c.powerUpAction); }},
      {"labelLengthUsed", [](M &c) { return ordered_json(c.labelLengthUsed); }},
      {"labelSeparateType", [](M &c) { return ordered_json(c.labelSeparateType); }},
      {"cutterResult", [](M &c) { return ordered_json(c.cutterResult); }},
      {"cutAfter", [](M &c) { return ordered_json(c.cutAfter); }},
      {"cutAfterNo", [](M &) { return ordered_json(M::cutAfterNoValue); }},
      {"maxRepeelTimes", [](M &) { return ordered_json(M::maxRepeelTimesValue); }},
      {"uartBaudrate", [](M &c) { return ordered_json(c.uartBaudrate); }},
      {"uartDataBits", [](M &c) { return ordered_json(c.uartDataBits); }},
      {"uartParity", [](M &c) { return ordered_json(c.uartParity); }},
      {"uartStopBits", [](M &c) { return ordered_json(c.uartStopBits); }},
      {"uartFlowControl", [](M &c) { return ordered_json(c.uartFlowControl); }},
      {"networkPort", [](M &) { return ordered_json(M::networkPortValue); }},
      {"isIpv4Dhcp", [](M &c) { return ordered_json(c.isIpv4Dhcp); }},
      {"ipv4Addr", [&](M &c) { return text(c.ipv4AddrText().text()); }},
      {"ipv4Mask", [&](M &) { return text(M::ipv4MaskValue); }},
      {"ipv6PrefixLength", [](M &) { return ordered_json(M::ipv6PrefixLengthValue); }},
      {"wlanSwitch", [](M &c) { return ordered_json(c.wlanSwitch); }},
      {"wlanStaPort", [](M &) { return ordered_json(M::wlanStaPortValue); }},
      {"APSwitch", [](M &c) { return ordered_json(c.apSwitch); }},
      {"btSwitch", [](M &c) { return ordered_json(c.btSwitch); }},
      {"isEnableGeneralIO", [](M &c) { return ordered_json(c.isEnableGeneralIO); }},
      {"rfidSwitch", [](M &c) { return ordered_json(c.rfidSwitch); }},
      {"rfidReadPower", [](M &) { return ordered_json(M::rfidReadPowerValue); }},
      {"rfidRetryCount", [](M &c) { return ordered_json(c.rfidRetryCount); }},
      {"languageType", [](M &c) { return ordered_json(c.languageType); }},
      {"unit", [](M &c) { return ordered_json(c.unit); }},
      {"programmingLanguage", [](M &c) { return ordered_json(c.programmingLanguage); }},
      {"maximumFeedLength", [](M &) { return ordered_json(M::maximumFeedLengthValue); }},
      {"insideOfPaperRoll", [](M &c) { return ordered_json(c.insideOfPaperRoll); }},
      {"mediaRegistrationBase", [](M &c) { return ordered_json(c.mediaRegistrationBase); }},
      {"isReprint", [](M &c) { return ordered_json(c.isReprint); }},
  };
  const ordered_json &persona = sim->state().persona().allProperty;
  for (const FieldRow &row : rows) {
    ASSERT_TRUE(persona.contains(row.key)) << row.key;
    EXPECT_EQ(row.field(*controller), persona[row.key]) << row.key;
  }
  EXPECT_EQ(controller->printDarknessText().text(),
            QString::number(persona["printDarkness"].get<double>(), 'f', 1));
  EXPECT_TRUE(controller->hasPrintDarkness);
  EXPECT_TRUE(controller->hasEthernet);
  EXPECT_EQ(controller->autoLockScreenTime,
            persona["isAutoLockScreen"] == true ? persona["autoLockScreenTime"].get<int>() : 6);
  EXPECT_EQ(controller->lumoQualityKey.has_value(),
            persona.contains("lumoQuanlity") || persona.contains("lumoQuality"));
  // The WLAN is off on both personas: no list was asked for.
  EXPECT_EQ(wifiQueries(), 0);
  EXPECT_FALSE(controller->wifiInfoFailed);
}

TEST_P(SetValuesSimTest, TheWifiListIsAskedForOnlyWithTheWlanOnAndSavedNetworksShowOnce) {
  printer_sim::Persona p = command_sim::persona(GetParam());
  p.allProperty["wlanSwitch"] = true;
  p.allProperty["wifiSavedList"] =
      ordered_json::array({{{"ssid", "LabelFloor"}, {"password", "floor-pass-1"}},
                           {{"ssid", "Dock"}, {"password", "dock-pass-2"}}});
  p.allInfo["ssid"] = "Dock";
  connectPrinter(p);
  readAndMap();
  EXPECT_EQ(wifiQueries(), 1);
  QStringList scanned;
  for (const auto &network : controller->wifiList()) {
    scanned << QString::fromStdString(network.value("wifiSsid", std::string()));
  }
  EXPECT_EQ(scanned, (QStringList{"Warehouse", "Guest"}));
  ASSERT_EQ(controller->wifiConnectedList().size(), 1u);
  EXPECT_EQ(controller->wifiConnectedList()[0]["ssid"], "Dock");
  ASSERT_EQ(controller->wifiSavedList().size(), 1u);
  EXPECT_EQ(controller->wifiSavedList()[0]["ssid"], "LabelFloor");
  // The passwords the printer sent never reach the log in the clear.
  const QString logged = logText();
  EXPECT_TRUE(logged.contains(QStringLiteral("wifi current list count: 3")));
  for (const char *secret : {"floor-pass-1", "dock-pass-2", "hotspot123"}) {
    EXPECT_FALSE(logged.contains(QString::fromLatin1(secret))) << secret;
  }
}

// A printer that refuses the Wi-Fi list: the failure is kept and the rest still maps.
TEST_P(SetValuesSimTest, ARefusedWifiListIsAbsorbed) {
  printer_sim::Persona p = command_sim::persona(GetParam());
  p.allProperty["wlanSwitch"] = true;
  p.allProperty["btSwitch"] = true;
  connectPrinter(p);
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getWifiInfo"] = {1, 500}; });
  readAndMap();
  EXPECT_EQ(wifiQueries(), 1);
  EXPECT_TRUE(controller->wifiInfoFailed);
  EXPECT_TRUE(controller->wifiList().empty());
  EXPECT_TRUE(controller->btSwitch);
  EXPECT_TRUE(controller->hasMeasuredLength);
  EXPECT_TRUE(logText().contains(QStringLiteral("getWifiInfo 失败，但继续执行（忽略 WiFi 信息错误）")));
}

// A series 9 printer of the Dorrin series: its limits and its shorter sensor list.
TEST_P(SetValuesSimTest, ADorrinSeriesNinePrinterGetsItsLimitsAndSensorList) {
  printer_sim::Persona p = printer_sim::Persona::dorrinSeries(GetParam());
  p.series["printerSeries"] = 9;
  p.allProperty["sensorType"] = 2;
  p.allProperty["printSpeed"] = 4;
  connectPrinter(p);
  // The phone's printer entry carries the type the printer reports.
  globals::setCurrentMobilePrinter(ordered_json{{"printerType", p.allInfo["printerType"]}});
  readAndMap();
  EXPECT_EQ(controller->sensorType, 1);
  EXPECT_DOUBLE_EQ(controller->minSpeed, 2.0);
  EXPECT_DOUBLE_EQ(controller->maxSpeed, 4.0);
  EXPECT_DOUBLE_EQ(MobileUtilityController::printSpeedValue, 4.0);
  EXPECT_TRUE(controller->hasPrintSpeed);
  EXPECT_DOUBLE_EQ(controller->maxDarkness, 20.0);
  EXPECT_DOUBLE_EQ(controller->darknessStep, 1.0);
}

TEST_P(SetValuesSimTest, SeriesEightLimitsTheSpeedFromTwo) {
  connectPrinter(printer_sim::Persona::withPrinterSeries(8, GetParam()));
  readAndMap();
  EXPECT_DOUBLE_EQ(controller->minSpeed, 2.0);
  EXPECT_DOUBLE_EQ(controller->maxSpeed, 6.0);
  EXPECT_DOUBLE_EQ(controller->maxBackFeedSpeed, 4.0);
  EXPECT_EQ(controller->lumoQualityKey.value_or(QString()), QStringLiteral("lumoQuality"));
}

INSTANTIATE_TEST_SUITE_P(Channels, SetValuesSimTest, ::testing::Values(false, true), [](const auto &info) {
  return info.param ? std::string("aes") : std::string("plain");
});

}  // namespace
