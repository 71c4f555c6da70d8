/*
 * Checks the commands that read device information and those that write settings, on both
 * channels. Data travels through maps in globals: a test fills the pending maps or a payload,
 * sendAllSettings sends them, and the outcome is read from the simulator's state or fetched again
 * with getAllproperty. Comparing with the simulator shows that a value really arrived and was not
 * merely kept on the host.
 */
#include "command_sim_fixture.h"

#include "command/cmd_info.h"
#include "command/cmd_settings.h"

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

class SettingsSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(_tmp.isValid());
    // On Unix Qt takes its temporary folder from TMPDIR, so files written there land in this
    // test's own folder, where setProperty.json is looked for, and vanish with it.
    qputenv("TMPDIR", _tmp.path().toUtf8());
    connectPrinter();
  }
  // The pending maps belong to the process, not to the fixture: a key left in one would go out
  // with the next test's sendAllSettings.
  void TearDown() override {
    CommandSimTest::TearDown();
    qunsetenv("TMPDIR");
    globals::setProperty = ordered_json::object();
    globals::setControl = ordered_json::object();
  }
  QTemporaryDir _tmp;
};

TEST_P(SettingsSimTest, GetAllInfoFillsTheDeviceInformation) {
  // Emptied first, so the comparison below can hold only if the command filled the map.
  globals::allInfo = ordered_json::object();
  EXPECT_TRUE(run(sdk_func::getAllInfo()));
  EXPECT_EQ(globals::allInfo, sim->state().allInfo());
  EXPECT_FALSE(globals::allInfo.empty());
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("getAllInfo start")));
}

TEST_P(SettingsSimTest, ChangedSettingIsReadBack) {
  ASSERT_TRUE(run(sdk_func::getAllproperty()));
  // The new value is built from the one the printer reports, so it differs from the stored one
  // whatever the persona starts with.
  const double darkness = globals::allProperty.at("printDarkness").get<double>();
  globals::setProperty = ordered_json{{"printDarkness", darkness + 2}, {"rfidReadContinuousTime", 77}};

  sdk_func::SendAllSettingsOptions options;
  options.importSettingOverride = false;
  EXPECT_TRUE(run(sdk_func::sendAllSettings(options)));
  // The RFID read time never goes out and is dropped from the pending map.
  EXPECT_FALSE(globals::setProperty.contains("rfidReadContinuousTime"));
  // The value 77 serves as a marker: finding it on the printer would mean the key was sent after
  // all.
  EXPECT_NE(sim->state().allProperty().at("rfidReadContinuousTime"), 77);

  // The second read replaces the host's copy, so the darkness compared next comes from the
  // printer.
  ASSERT_TRUE(run(sdk_func::getAllproperty()));
  EXPECT_EQ(globals::allProperty.at("printDarkness"), darkness + 2);
  EXPECT_TRUE(QFile::exists(_tmp.filePath(QStringLiteral("setProperty.json"))));
}

TEST_P(SettingsSimTest, ImportSendsTheWholeSettingsMap) {
  ASSERT_TRUE(run(sdk_func::getAllproperty()));
  globals::allProperty["printSpeed"] = 2;
  // A map with "deviceName" has its reply awaited only 6666 ms after the send, and a
  // reply that comes meanwhile is not kept by the receive path: left out here.
  globals::allProperty.erase("deviceName");
  sdk_func::SendAllSettingsOptions options;
  // With the override on, the map in allProperty goes out together with the payload: printSpeed
  // comes from the first and labelWidth from the second, and both must arrive.
  options.importSettingOverride = true;
  options.propertyPayload = ordered_json{{"labelWidth", 80.0}};
  EXPECT_TRUE(run(sdk_func::sendAllSettings(options))) << logText().toStdString();
  EXPECT_EQ(sim->state().allProperty().at("printSpeed"), 2);
  EXPECT_EQ(sim->state().allProperty().at("labelWidth"), 80.0);
}

TEST_P(SettingsSimTest, ControlActionsGoOutAndTheGlobalMapEmpties) {
  globals::setControl = ordered_json{{"feedLabel", 1}};
  sdk_func::SendAllSettingsOptions options;
  options.importSettingOverride = false;
  EXPECT_TRUE(run(sdk_func::sendAllSettings(options)));
  ASSERT_EQ(sim->state().controls().size(), 1u);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(sim->state().controls().front(), (ordered_json{{"feedLabel", 1}}));
  EXPECT_TRUE(globals::setControl.empty());
  // Nothing pending at all: nothing is sent, and that is a success.
  const QStringList before = sim->state().commands();
  EXPECT_TRUE(run(sdk_func::sendAllSettings(options)));
  EXPECT_EQ(sim->state().commands(), before);
}

TEST_P(SettingsSimTest, UnknownSettingIsStillAcceptedAs404) {
  sdk_func::SendAllSettingsOptions options;
  options.importSettingOverride = false;
  // The send succeeds even for this key, so a true result does not prove that a setting took
  // effect; reading it back does.
  options.propertyPayload = ordered_json{{"noSuchKey", 1}};
  EXPECT_TRUE(run(sdk_func::sendAllSettings(options)));
}

TEST_P(SettingsSimTest, PrinterSeriesAndWifiInfo) {
  globals::printerSeries = ordered_json::object();
  // The series is both returned and stored in globals, and the two are checked separately.
  // get<ordered_json>() tests false when the reply holds no JSON, so it is asserted before it is
  // dereferenced.
  const SdkReplyValue series = run(sdk_func::getPrinterSeries());
  ASSERT_TRUE(series.get<ordered_json>()) << series.describe().toStdString();
  EXPECT_EQ(*series.get<ordered_json>(), sim->state().persona().series);
  EXPECT_EQ(globals::printerSeries, sim->state().persona().series);

  const SdkReplyValue wifi = run(sdk_func::getWifiInfo());
  ASSERT_TRUE(wifi.get<ordered_json>()) << wifi.describe().toStdString();
  EXPECT_EQ(*wifi.get<ordered_json>(), sim->state().persona().wifiInfo);
}

INSTANTIATE_TEST_SUITE_P(Channels, SettingsSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
