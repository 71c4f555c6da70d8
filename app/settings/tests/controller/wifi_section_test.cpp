/*
 * Puts hand-written printer answers into the global read-back maps, runs the settings controller's
 * refill over them and checks what its wifi section then holds, with no printer involved. Most
 * tests start with readBack(), which sets the maps, calls initStatus() and finishes setValues().
 * Edits made afterwards through the update methods show up as keys in globals::setProperty and as
 * a step in changedSectionCount. The maps are shared globals, so a test that relies on their
 * content writes it before the call it checks.
 */
#include "support/settings_fixture.h"

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

// The names of a list of records under key.
QStringList wifiRecordNames(const ordered_json &list, const char *key) {
  QStringList names;
  for (const auto &record : list) {
    // A record without the key gives an empty name and keeps its place in the result; a value that
    // is not a string throws.
    names << QString::fromStdString(record.value(key, std::string()));
  }
  return names;
}

// Without a password argument the record holds an empty one, which is enough for cases that look
// only at names.
ordered_json savedRecord(const char *ssid, const char *password = "") {
  return ordered_json{
      {"ssid", ssid}, {"password", password}, {"isAutoReconnect", true}, {"isIpv4Dhcp", true}};
}

// The section against read-backs without a printer: with the switch off the refill
// asks the printer nothing.
class WifiSection : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // The maps must be filled before setValues(), which takes its values from them. The defaults
  // describe a printer that has a wifi module and reports no joined network; a test passes its own
  // info or series to change either.
  void readBack(const ordered_json &properties, const ordered_json &info = ordered_json::object(),
                const ordered_json &series = ordered_json{{"wifiModel", "W1"}}) {
    globals::allProperty = properties;
    globals::allInfo = info;
    globals::printerSeries = series;
    controller->initStatus();
    finish(controller->setValues());
  }
  // The values differ from the defaults so that a refill can be seen: port 6101 against 9100, and
  // an address in lower case that the section shows in upper case.
  static ordered_json wifiReport() {
    return ordered_json{
        {"wlanSwitch", false},
        {"wlanStaPort", 6101},
        {"wifiSavedList", ordered_json::array({savedRecord("Office", "secret"), savedRecord("Dock")})},
        {"ipv4Mac", "02:00:5e:aa:bb:cc"}};
  }
};

TEST_F(WifiSection, BeforeAnyReadBackTheCardShowsDefaults) {
  EXPECT_EQ(controller->ethernetMACAddress_wifi, QStringLiteral("N/A"));
  EXPECT_EQ(controller->port_wifi, 9100);
  EXPECT_EQ(controller->port_wifi_Controller().text(), QStringLiteral("9100"));
  EXPECT_FALSE(controller->wlanSwitch);
  EXPECT_FALSE(controller->showWifiDetails);
  EXPECT_TRUE(controller->wifiSavedList().empty());
  // True means the switch cannot be operated. It turns false only once a series with a wifiModel
  // is read, as the next test shows.
  EXPECT_TRUE(controller->wirelessEnable);
}

TEST_F(WifiSection, ReadBackFillsPortMacAndSavedListAndStartsUnchanged) {
  readBack(wifiReport());
  EXPECT_EQ(controller->port_wifi, 6101);
  // The port read is also kept as the old value, so the section starts with nothing to send.
  EXPECT_EQ(controller->old_port_wifi, 6101);
  EXPECT_EQ(controller->port_wifi_Controller().text(), QStringLiteral("6101"));
  EXPECT_EQ(controller->ethernetMACAddress_wifi, QStringLiteral("02:00:5E:AA:BB:CC"));
  EXPECT_EQ(wifiRecordNames(controller->wifiSavedList(), "ssid"), (QStringList{"Office", "Dock"}));
  EXPECT_FALSE(controller->connectedToWlan);
  EXPECT_FALSE(controller->changed_WiFiSetting);
  EXPECT_FALSE(controller->wirelessEnable);
  // No printer module: the switch is inoperable whatever its value.
  readBack(wifiReport(), ordered_json::object(), ordered_json{{"btModel", "B1"}});
  EXPECT_TRUE(controller->wirelessEnable);
}

// The joined name comes from allInfo, the saved list from allProperty. The first saved record
// whose ssid is exactly the joined name is dropped from the list shown: Dock, Office, Dock with
// Dock joined leaves Office, Dock.
TEST_F(WifiSection, TheJoinedNetworkLeavesTheSavedListButNotTheReadBackSettings) {
  struct Case {
    const char *name;
    ordered_json saved;
    // An empty text stands for no joined network.
    const char *joined;
    QStringList shown;
  };
  const Case cases[] = {
      {"joined and saved",
       ordered_json::array({savedRecord("Office"), savedRecord("Dock")}),
       "Dock",
       {"Office"}},
      {"joined, not saved", ordered_json::array({savedRecord("Office")}), "Cafe", {"Office"}},
      {"same name twice: only the first goes",
       ordered_json::array({savedRecord("Dock", "a"), savedRecord("Office"), savedRecord("Dock", "b")}),
       "Dock",
       {"Office", "Dock"}},
      {"no joined network", ordered_json::array({savedRecord("Dock")}), "", {"Dock"}},
      {"names are case-sensitive", ordered_json::array({savedRecord("dock")}), "Dock", {"dock"}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.name);
    ordered_json report = wifiReport();
    report["wifiSavedList"] = t.saved;
    readBack(report, ordered_json{{"ssid", t.joined}});
    EXPECT_EQ(wifiRecordNames(controller->wifiSavedList(), "ssid"), t.shown);
    // Being connected depends on the joined name alone: "Cafe" counts as connected although it is
    // not in the saved list.
    EXPECT_EQ(controller->connectedToWlan, *t.joined != '\0');
    // What the printer reported stays whole: an export writes it, an import sends it.
    EXPECT_EQ(globals::allProperty["wifiSavedList"], t.saved);
  }
  // Of two records of the joined name the second stays, with its own password.
  ordered_json report = wifiReport();
  // The index refers to the case with the name twice, so a case added above it in the table shifts
  // it.
  report["wifiSavedList"] = cases[2].saved;
  readBack(report, ordered_json{{"ssid", "Dock"}});
  // The first Dock, with password "a", is gone; Office is now at 0 and the Dock with password "b"
  // at 1.
  EXPECT_EQ(controller->wifiSavedList()[1]["password"], "b");
}

TEST_F(WifiSection, SwitchAndPortFollowTheChangeRule) {
  readBack(wifiReport());
  // Later counts are compared with this one, so the test does not depend on what other sections
  // add.
  const int before = controller->changedSectionCount;
  // On and off again: nothing pending, count as before; the details follow at once.
  controller->update_wlanSwitch(true);
  EXPECT_TRUE(controller->showWifiDetails);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"wlanSwitch", true}}));
  EXPECT_EQ(controller->changedSectionCount, before + 1);
  controller->update_wlanSwitch(false);
  EXPECT_FALSE(controller->showWifiDetails);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, before);
  EXPECT_FALSE(controller->changed_WiFiSetting);
  // Port and switch together are one changed section.
  controller->update_port_wifi(9200);
  controller->update_wlanSwitch(true);
  EXPECT_EQ(controller->changedSectionCount, before + 1);
  // Equality of ordered_json also compares the order of keys, so this checks that the port, edited
  // first, is written first.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"wlanStaPort", 9200}, {"wlanSwitch", true}}));
  // Back to the port read: still changed by the switch, both keys stay.
  controller->update_port_wifi(6101);
  EXPECT_EQ(controller->changedSectionCount, before + 1);
  EXPECT_TRUE(controller->changed_WiFiSetting);
  controller->update_wlanSwitch(false);
  EXPECT_EQ(controller->changedSectionCount, before);
  // Only when the switch too is back at the value read do the keys of the section leave the
  // pending map.
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(WifiSection, WithoutWlanSwitchTheSectionKeepsWhatItHad) {
  readBack(wifiReport());
  ordered_json report = wifiReport();
  report.erase("wlanSwitch");
  report["wlanStaPort"] = 7000;
  report["ipv4Mac"] = "ff:ff:ff:ff:ff:ff";
  readBack(report);
  // The second report carries port 7000 and another address, yet both values of the first remain:
  // without wlanSwitch the refill skips them, and initStatus() does not clear them either.
  EXPECT_EQ(controller->port_wifi, 6101);
  EXPECT_EQ(controller->ethernetMACAddress_wifi, QStringLiteral("02:00:5E:AA:BB:CC"));
}

TEST_F(WifiSection, WrongTypesEndTheRefill) {
  struct Case {
    const char *key;
    ordered_json value;
    // Tells which map gets the bad value: ssid belongs to allInfo, the other keys to allProperty.
    bool inInfo;
  };
  const Case cases[] = {{"wlanSwitch", 1, false},
                        {"wifiSavedList", ordered_json::object(), false},
                        {"wlanStaPort", "9100", false},
                        {"ssid", 5, true}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.key);
    ordered_json report = wifiReport();
    ordered_json info = ordered_json::object();
    (t.inInfo ? info : report)[t.key] = t.value;
    // The steps of readBack() are written out so that the expected exception can come from the
    // refill only. It has to be std::invalid_argument; the JSON library's own type error is not
    // derived from it and would fail the test.
    globals::allProperty = report;
    globals::allInfo = info;
    controller->initStatus();
    EXPECT_THROW(finish(controller->setValues()), std::invalid_argument);
  }
}

TEST_F(WifiSection, TheResetPutsTheDefaultsBack) {
  // Joining Office and turning the switch on gives the reset something to undo: a connected state,
  // open details and one changed section.
  readBack(wifiReport(), ordered_json{{"ssid", "Office"}});
  controller->update_wlanSwitch(true);
  controller->initSettings();
  EXPECT_EQ(controller->port_wifi, 9100);
  EXPECT_EQ(controller->port_wifi_Controller().text(), QStringLiteral("9100"));
  EXPECT_EQ(controller->ethernetMACAddress_wifi, QStringLiteral("N/A"));
  EXPECT_TRUE(controller->wifiSavedList().empty());
  EXPECT_FALSE(controller->wlanSwitch || controller->showWifiDetails || controller->connectedToWlan);
  EXPECT_FALSE(controller->changed_WiFiSetting);
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(WifiSection, ActionsWithoutAPrinterOrPastABadHotspotPasswordWriteNothing) {
  using Result = settings::UtilityFunctionController::WifiActionResult;
  globals::isConnected = false;
  EXPECT_EQ(finish(controller->runWifiAction(ordered_json{{"addWifiSsid", "Dock"}})), Result::notConnected);
  // An assertion that stops the test, since the next line reads the first tip.
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x001"));
  EXPECT_TRUE(globals::setProperty.empty());

  globals::isConnected = true;
  globals::allProperty = ordered_json{{"APSwitch", true}, {"APSecurity", 2}, {"APPassword", "printer123"}};
  // The pending password replaces the one read, "printer123", and is what holds the join back.
  globals::setProperty = ordered_json{{"APPassword", "short"}};
  const ordered_json pending = globals::setProperty;
  EXPECT_EQ(finish(controller->joinAvailableWifi(QStringLiteral("Dock"), QStringLiteral("pw"))),
            Result::gated);
  // The join added no key of its own and left the pending edit in place, and no loading notice was
  // opened for it.
  EXPECT_EQ(globals::setProperty, pending);
  EXPECT_TRUE(ui->loadingNotices.isEmpty());
}

}  // namespace
