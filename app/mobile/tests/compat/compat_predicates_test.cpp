// Which phone entries are compatibility-mode printers, and the compatibility state the
// dashboard sets or clears when it changes targets.
#include "mobile/mobile_dashboard_controller.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/compatibility_network_identity_policy.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Checks the rules that tell compatibility printers from modern ones, and the global state that
// follows a change of target. An entry is judged by its own fields and by addresses and Bluetooth
// ids saved in the globals, so the same entry can get another answer when a global changes. The
// dashboard's apply and clear calls write to those globals, which are shared by the whole process;
// the fixture therefore resets them before and after its tests. The address rules are plain
// functions and are tested without the fixture.
class CompatPredicates : public ::testing::Test {
 protected:
  // Services and globals are cleared before the controller is built, so whatever it reads on
  // construction does not come from an earlier test.
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    reset();
    dashboard = std::make_unique<MobileDashboardController>();
  }
  void TearDown() override {
    // The controller goes first, so it no longer exists when the state it works on is reset.
    dashboard.reset();
    reset();
  }
  static void reset() {
    globals::isConnected = false;
    globals::setCurrentMobilePrinter(json::object());
    globals::compatibilityMode = false;
    globals::compatPrinterIp.clear();
    globals::compatPrinterPort = 9100;
    globals::isOldPrinter = false;
    globals::mobileCompatPrinterIps.clear();
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
    globals::allProperty = json::object();
  }
  // The saved compatibility printers stay in memory.
  core::MemoryPreferences prefs;
  // Refers to prefs, so it is declared after it and destroyed before it.
  core::ScopedPreferences scopedPrefs{prefs};
  std::unique_ptr<MobileDashboardController> dashboard;
};

TEST_F(CompatPredicates, AnEntryIsACompatibilityPrinterByItsMarkUidOrSavedAddress) {
  globals::mobileCompatPrinterIps = {QStringLiteral("10.0.0.7")};
  globals::addMobileCompatBlePrinter(QStringLiteral("AA:BB:CC:00:11:22"), QStringLiteral("Old"));
  struct Case {
    const char *name;
    json entry;
    bool compat;
  };
  // The mark counts as a JSON boolean, not as the text "true". The uid prefix must fit the
  // connection type: compat: for a network entry, compat-ble: for a Bluetooth one, so the
  // Bluetooth entry with compat:x and an unsaved id is no match. Saved Bluetooth ids match
  // whatever the case of their letters: saved as AA:BB, found as aa:bb.
  const std::vector<Case> cases = {
      {"marked old", {{"IP", "10.0.0.1"}, {"isOldPrinter", true}}, true},
      {"marked old as text only", {{"IP", "10.0.0.1"}, {"isOldPrinter", "true"}}, false},
      {"compat uid", {{"IP", "10.0.0.1"}, {"uid", "compat:10.0.0.1:9100"}}, true},
      {"saved address", {{"IP", "10.0.0.7"}}, true},
      {"modern printer", {{"IP", "10.0.0.8"}, {"uid", "SN-8"}}, false},
      {"ble compat uid", {{"connectType", 2}, {"IP", "11:22"}, {"uid", "compat-ble:11:22"}}, true},
      {"ble saved device", {{"connectType", 2}, {"bleTransportId", "aa:bb:cc:00:11:22"}}, true},
      {"ble network uid",
       {{"connectType", 2}, {"bleTransportId", "AA:BB:CC:00:11:99"}, {"uid", "compat:x"}},
       false},
      {"nothing", json::object(), false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(dashboard->isCompatPrinter(c.entry), c.compat) << c.name;
  }
  // The compatibility address of the globals counts for a network entry.
  globals::compatPrinterIp = QStringLiteral("10.0.0.9");
  EXPECT_TRUE(dashboard->isCompatPrinter(json{{"IP", "10.0.0.9"}}));
  EXPECT_FALSE(dashboard->isCompatPrinter(json{{"IP", "10.0.0.8"}}));
}

TEST_F(CompatPredicates, TheCompatibilityStateFollowsTheTarget) {
  // The port belongs to compatibility mode and has to go with it, while density stands for a
  // printer setting that must survive the change.
  globals::allProperty = json{{"networkPort", 9100}, {"density", 8}};
  dashboard->_applyCompatibilityStateForTarget(json{{"IP", "10.0.0.1"}, {"isOldPrinter", true}});
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, QStringLiteral("10.0.0.1"));
  EXPECT_EQ(globals::compatPrinterPort, 9100);

  // Raised by hand, so that the check below cannot pass on the value the reset left.
  globals::isOldPrinter = true;
  dashboard->_applyCompatibilityStateForTarget(json{{"IP", "10.0.0.8"}, {"uid", "SN-8"}});
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
  EXPECT_FALSE(globals::isOldPrinter);
  EXPECT_EQ(globals::allProperty, (json{{"density", 8}}));

  // Leaving a mode that was off keeps the settings read back as they are.
  globals::allProperty = json{{"networkPort", 9100}};
  dashboard->_clearCompatibilityStateForModernTarget();
  EXPECT_EQ(globals::allProperty, (json{{"networkPort", 9100}}));

  // A Bluetooth entry carries its device id in IP. The mode goes on, but that id must not end up
  // as the network address of a compatibility printer.
  dashboard->_applyCompatibilityStateForTarget(
      json{{"connectType", 2}, {"uid", "compat-ble:11:22"}, {"IP", "11:22"}});
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
}

TEST_F(CompatPredicates, AnActiveCompatConnectionNeedsALinkAndACompatTarget) {
  // Marked as old, so it counts as a compatibility printer without help from the saved lists or
  // the compatibility address.
  const json compat{{"IP", "10.0.0.1"}, {"isOldPrinter", true}};
  globals::setCurrentMobilePrinter(compat);
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());  // not connected, whatever the entry says
  globals::isConnected = true;
  EXPECT_TRUE(dashboard->hasActiveCompatConnection());
  globals::setCurrentMobilePrinter(json::object());
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());
  dashboard->primaryPrinter = compat;  // the primary stands in for an empty current entry
  EXPECT_TRUE(dashboard->hasActiveCompatConnection());
  // The primary is still a compatibility printer here, but a current entry that is not empty
  // decides alone.
  globals::setCurrentMobilePrinter(json{{"IP", "10.0.0.8"}});
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());
}

TEST(CompatEndpointIdentity, AnAddressTextNamesOneDottedEndpointOrNone) {
  using CompatibilityNetworkIdentityPolicy::networkEndpointIdentity;
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("IP : 192.168.001.010:9100"), QStringLiteral("192.168.1.10")},
      {QStringLiteral("ip:10.0.0.5"), QStringLiteral("10.0.0.5")},
      {QStringLiteral("  10.0 .0.6 "), QStringLiteral("10.0.0.6")},
      {QStringLiteral("192.168.1.256"), QString()},
      {QStringLiteral("printer.local"), QString()},
      {QStringLiteral("10.0.0"), QString()},
      {QStringLiteral("10.0.0.5:port"), QString()},
      {QString(), QString()},
  };
  for (const auto &[text, identity] : cases) {
    EXPECT_EQ(networkEndpointIdentity(text), identity) << text.toStdString();
  }
  EXPECT_EQ(networkEndpointIdentity(json("IP : 010.000.000.001")), QStringLiteral("10.0.0.1"));
  // A JSON null is an entry without an address: it gives the empty identity and does not throw.
  EXPECT_EQ(networkEndpointIdentity(json(nullptr)), QString());
  EXPECT_TRUE(CompatibilityNetworkIdentityPolicy::isSameNetworkEndpoint(
      QStringLiteral("10.0.0.5"), QStringLiteral("IP : 10.0.0.005:9100")));
  // Two empty identities are not the same endpoint; otherwise two entries without a readable
  // address would pass for one printer.
  EXPECT_FALSE(CompatibilityNetworkIdentityPolicy::isSameNetworkEndpoint(QString(), QString()));
}

TEST(CompatEndpointIdentity, OnlyAPrinterTheSearchFoundMatchesAnAddress) {
  using CompatibilityNetworkIdentityPolicy::isNetworkSearchMatch;
  // The search list can hold compatibility entries too. Those with a compat uid or the old mark
  // are passed over, since a saved printer would otherwise count as a modern one at its own
  // address.
  const QList<json> found = {
      {{"IP", "10.0.0.2"}, {"wifiIP", "192.168.1.20"}, {"connection", "IP : 10.0.0.2"}},
      {{"IP", "10.0.0.9"}, {"uid", "compat:10.0.0.9:9100"}},  // the compatibility entry itself
      {{"IP", "10.0.0.8"}, {"isOldPrinter", true}},
  };
  EXPECT_TRUE(isNetworkSearchMatch(found, QStringLiteral("10.0.0.2")));
  EXPECT_TRUE(isNetworkSearchMatch(found, QStringLiteral("192.168.001.020")));  // by the Wi-Fi address
  EXPECT_FALSE(isNetworkSearchMatch(found, QStringLiteral("10.0.0.9")));
  EXPECT_FALSE(isNetworkSearchMatch(found, QStringLiteral("10.0.0.8")));
  // A text without an endpoint identity matches nothing, so a host name cannot be recognised as a
  // found printer.
  EXPECT_FALSE(isNetworkSearchMatch(found, QStringLiteral("printer.local")));
  // The addresses come in the order IP, wifiIP, connection, and a field that holds no address,
  // such as Unknown, is left out.
  EXPECT_EQ(CompatibilityNetworkIdentityPolicy::_networkEndpoints(
                json{{"IP", "Unknown"}, {"wifiIP", "10.0.0.3"}, {"connection", "IP : 10.0.0.4"}}),
            (QStringList{QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.4")}));
}

TEST_F(CompatPredicates, TheSavedCompatibilityPrintersAreListedAsPhoneEntries) {
  globals::mobileCompatPrinterIps = {QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.8")};
  // Saved without a name, so the entry below falls back to Compat BLE.
  globals::mobileCompatBlePrinters = {{{QStringLiteral("id"), QStringLiteral("AA:BB:CC:00:11:22")}}};
  const auto entries = dashboard->compatPrinters();
  ASSERT_EQ(entries.size(), 3);
  // The whole entry is compared, and ordered_json compares the order of the keys as well as their
  // values, so moving a field fails here too. Note the types: isPrimary is the text "false", while
  // isOldPrinter is a real boolean, the form in which the mark counts.
  const json network{{"name", "Compat (10.0.0.7)"},
                     {"image", "assets/mobile/logo.png"},
                     {"connection", "IP : 10.0.0.7"},
                     {"IP", "10.0.0.7"},
                     {"wifiIP", "10.0.0.7"},
                     {"connectType", 1},
                     {"usbport", 0},
                     {"uid", "compat:10.0.0.7:9100"},
                     {"PrinterType", "Compatible"},
                     {"isPrimary", "false"},
                     {"isOldPrinter", true},
                     {"networkPort", 9100},
                     {"mediaValue", 0.0},
                     {"ribbonValue", 0.0},
                     {"labelImage", "assets/mobile/labelImage.png"}};
  // Network printers come first in their saved order, then the Bluetooth ones; the indexes here
  // and below rely on it.
  EXPECT_EQ(entries[0], network);
  EXPECT_EQ(entries[1]["IP"], "10.0.0.8");
  const json ble{{"name", "Compat BLE"},
                 {"image", "assets/mobile/logo.png"},
                 {"connection", "BLE : AA:BB:CC:00:11:22"},
                 {"IP", "AA:BB:CC:00:11:22"},
                 {"wifiIP", ""},
                 {"connectType", 2},
                 {"usbport", 0},
                 {"uid", "compat-ble:AA:BB:CC:00:11:22"},
                 {"PrinterType", "Compatible"},
                 {"isPrimary", "false"},
                 {"isOldPrinter", true},
                 {"networkPort", 9100},
                 {"mediaValue", 0.0},
                 {"ribbonValue", 0.0},
                 {"labelImage", "assets/mobile/labelImage.png"}};
  EXPECT_EQ(entries[2], ble);
  // Closes the circle: what the list builds must be recognised by the predicate the rest of the
  // dashboard asks.
  for (const json &entry : entries) {
    EXPECT_TRUE(dashboard->isCompatPrinter(entry)) << entry.dump();
  }

  // Saved in small letters against a device listed in capitals: the default is found regardless of
  // case and gets the star.
  globals::mobileCompatDefaultBleId = QStringLiteral("aa:bb:cc:00:11:22");
  EXPECT_EQ(dashboard->compatPrinters()[2]["name"], "★ Compat BLE");
  // A saved name replaces the fallback, and the star still depends on the id.
  EXPECT_EQ(MobileDashboardController::_compatBleDisplayName(QStringLiteral("AA:BB:CC:00:11:22"),
                                                             QStringLiteral("Shelf")),
            QStringLiteral("★ Shelf"));
}

}  // namespace
