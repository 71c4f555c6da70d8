#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/settings_fixture.h"

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;
using Result = settings::UtilityFunctionController::WifiActionResult;

QStringList wifiSimNames(const ordered_json &list, const char *key) {
  QStringList names;
  for (const auto &record : list) {
    names << QString::fromStdString(record.value(key, std::string()));
  }
  return names;
}

// The Wi-Fi section against a simulated printer whose WLAN is on. In range:
// "LabelFloor" (saved, -52), "Warehouse" (secured, -70), "Guest" (open, -85).
class WifiSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    fixture = std::make_unique<SettingsControllerFixture>();
    controller = fixture->controller;
    QObject::connect(controller, &settings::UtilityFunctionController::readBackFinished, controller,
                     [this](bool) { ++readBacksDone; });
  }
  // Runs until n more read-backs have ended.
  void waitForReadBacks(int n) {
    const int target = readBacksDone + n;
    pumpUntil([&] { return readBacksDone >= target; }, 5000);
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    fixture.reset();
  }
  // The persona with the WLAN on, joined to joined (empty: none), saving saved.
  printer_sim::Persona wifiPersona(const char *joined, const ordered_json &saved) {
    printer_sim::Persona p = command_sim::persona(GetParam());
    p.allProperty["wlanSwitch"] = true;
    p.allProperty["wifiSavedList"] = saved;
    p.allInfo["ssid"] = joined;
    return p;
  }
  static ordered_json record(const char *ssid, const char *password = "pw") {
    return ordered_json{
        {"ssid", ssid}, {"password", password}, {"isAutoReconnect", true}, {"isIpv4Dhcp", true}};
  }
  int wifiQueries() const { return int(sim->state().commands().count(QStringLiteral("getWifiInfo"))); }
  QStringList saved() const { return wifiSimNames(controller->wifiSavedList(), "ssid"); }
  QStringList available() const { return wifiSimNames(controller->wifiListUnconnected(), "wifiSsid"); }

  std::unique_ptr<SettingsControllerFixture> fixture;
  settings::UtilityFunctionController *controller = nullptr;
  int readBacksDone = 0;
};

TEST_P(WifiSimTest, TheListsShowEachNetworkOnce) {
  struct Case {
    const char *name;
    const char *joined;
    ordered_json saved;
    QStringList savedShown;
    QStringList availableShown;
  };
  const Case cases[] = {
      {"joined and saved: in neither list",
       "LabelFloor",
       ordered_json::array({record("LabelFloor"), record("Dock")}),
       {"Dock"},
       {"Warehouse", "Guest"}},
      {"saved and in range: only saved",
       "",
       ordered_json::array({record("Warehouse", "")}),
       {"Warehouse"},
       {"LabelFloor", "Guest"}},
      {"the same name twice",
       "Guest",
       ordered_json::array({record("Guest", "a"), record("Guest", "b")}),
       {"Guest"},
       {"LabelFloor", "Warehouse"}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.name);
    connectPrinter(wifiPersona(t.joined, t.saved));
    ASSERT_TRUE(run(controller->retrieveFromPrinter()));
    EXPECT_EQ(saved(), t.savedShown);
    EXPECT_EQ(available(), t.availableShown);
    EXPECT_EQ(controller->connectedToWlan, *t.joined != '\0');
    EXPECT_TRUE(controller->showWifiDetails);
    EXPECT_EQ(globals::allProperty["wifiSavedList"], t.saved);  // as the printer reported it
    EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("wifiInfo:")));
    run(sdk_func::closeSdkPack());
    sim.reset();
  }
}

TEST_P(WifiSimTest, WithTheSwitchOffNoListIsAskedForAndTheOldOneStays) {
  connectPrinter(wifiPersona("", ordered_json::array()));
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  EXPECT_EQ(wifiQueries(), 1);
  EXPECT_EQ(available().size(), 3);
  controller->update_wlanSwitch(false);
  ASSERT_TRUE(run(controller->sendToPrinter(), 5000));
  EXPECT_EQ(sim->state().allProperty()["wlanSwitch"], false);
  EXPECT_EQ(wifiQueries(), 1);  // the read-back after the send asked for none
  EXPECT_FALSE(controller->showWifiDetails);
  EXPECT_EQ(available().size(), 3);
}

TEST_P(WifiSimTest, AFailedListQueryLeavesTheListAndTheRefillGoesOn) {
  connectPrinter(wifiPersona("", ordered_json::array()));
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getWifiInfo"] = {2, 500}; });
  sim->sync();
  ASSERT_TRUE(run(controller->retrieveFromPrinter(), 5000));
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("getWifiInfo returned non-map (false); skipping wifi list refresh")));
  EXPECT_EQ(available().size(), 3);
}

TEST_P(WifiSimTest, AStaleRefillStopsWhenANewerReadBackStarted) {
  connectPrinter(wifiPersona("", ordered_json::array()));
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  // The answer waits on the test clock, which stands still until the reset below: any
  // delay keeps the list query open over it, and every simulated second costs real ones.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["getWifiInfo"] = 200; });
  sim->sync();
  RunningTask<bool> reading(controller->retrieveFromPrinter());
  pumpUntil([&] { return wifiQueries() == 2; });
  controller->init();  // the link went: every section reset, the old refill is stale
  controller->wirelessSwitch = true;
  pumpUntil([&] { return reading.done(); }, 5000);
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("setValues: a newer read-back has started")));
  EXPECT_TRUE(controller->wirelessSwitch);
  EXPECT_TRUE(controller->wifiListUnconnected().empty());
}

TEST_P(WifiSimTest, WindowActionsReachThePrinterAndTheListsFollow) {
  connectPrinter(wifiPersona("", ordered_json::array({record("LabelFloor", "floor-pass-1")})));
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  // Add: stays pending nowhere, the saved list shows it after the read-back.
  EXPECT_EQ(run(controller->runWifiAction(ordered_json{
                    {"addWifiSsid", "Dock"}, {"addWifiSecurity", 3}, {"addWifiPassword", "d0ck-pass"}}),
                5000),
            Result::sent);
  EXPECT_EQ(saved(), (QStringList{"LabelFloor", "Dock"}));
  EXPECT_TRUE(globals::setProperty.empty());
  // Join with the right password: the joined network, and one more read-back.
  const int before = readBacksDone;
  EXPECT_EQ(
      run(controller->joinAvailableWifi(QStringLiteral("Warehouse"), QStringLiteral("stock-2024")), 5000),
      Result::sent);
  waitForReadBacks(before + 2 - readBacksDone);  // the send's and one more
  EXPECT_TRUE(controller->connectedToWlan);
  EXPECT_EQ(globals::allInfo["ssid"], "Warehouse");
  EXPECT_EQ(saved(), (QStringList{"LabelFloor", "Dock"}));  // the joined one is not among them
  // A per-network address reaches the printer's record.
  EXPECT_EQ(
      run(controller->runWifiAction(ordered_json{
              {"knownWifiSsid", "Dock"}, {"knownWifiIsIpv4Dhcp", false}, {"knownWifiIpv4Addr", "10.1.2.3"}}),
          5000),
      Result::sent);
  EXPECT_EQ(sim->state().allProperty()["wifiSavedList"][1]["ipv4Addr"], "10.1.2.3");
  EXPECT_EQ(controller->wifiSavedList()[1]["isIpv4Dhcp"], false);
  // Disconnect: no joined network; forget: gone from the saved list.
  EXPECT_EQ(
      run(controller->runKnownWifiAction(QStringLiteral("disConnectKnownWifi"), QStringLiteral("Warehouse")),
          5000),
      Result::sent);
  waitForReadBacks(1);
  EXPECT_FALSE(controller->connectedToWlan);
  EXPECT_EQ(
      run(controller->runKnownWifiAction(QStringLiteral("forgetKnownWifi"), QStringLiteral("Dock")), 5000),
      Result::sent);
  waitForReadBacks(1);
  EXPECT_EQ(saved(), (QStringList{"LabelFloor", "Warehouse"}));
  for (const ordered_json &body : sim->state().setPropertyLog()) {
    EXPECT_FALSE(body.contains("wlanSwitch")) << body.dump();  // only the actions' own keys went out
  }
}

TEST_P(WifiSimTest, AFailedJoinTakesOutItsKeysAndKeepsOtherEdits) {
  connectPrinter(wifiPersona("", ordered_json::array()));
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  // With another edit pending: nothing is read back, the edit and the count stay.
  controller->updateDarknessValue(14);
  ASSERT_EQ(controller->changedSectionCount, 1);
  const int readBacks = int(sim->state().commands().count(QStringLiteral("getAllProperty")));
  QList<bool> busy;
  EXPECT_EQ(run(controller->joinAvailableWifi(QStringLiteral("Warehouse"), QStringLiteral("wrong"),
                                              [&busy](bool on) { busy << on; }),
                5000),
            Result::failed);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 14.0}}));
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_TRUE(controller->changed_PrintDarkness);
  EXPECT_DOUBLE_EQ(controller->darkness, 14);
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("getAllProperty")), readBacks);
  EXPECT_TRUE(busy.isEmpty());
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 10.0);  // the refused body changed nothing
  // With nothing else pending: read back, busy around it, nothing pending after.
  controller->updateDarknessValue(10);
  ASSERT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(run(controller->joinAvailableWifi(QStringLiteral("Warehouse"), QStringLiteral("wrong"),
                                              [&busy](bool on) { busy << on; }),
                5000),
            Result::failed);
  EXPECT_EQ(busy, (QList<bool>{true, false}));
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("getAllProperty")), readBacks + 1);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(controller->connectedToWlan);
}

INSTANTIATE_TEST_SUITE_P(Channels, WifiSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
