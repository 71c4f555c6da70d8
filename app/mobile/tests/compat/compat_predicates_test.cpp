// Which phone entries are compatibility-mode printers, and the compatibility state the
// dashboard sets or clears when it changes targets.
#include "mobile/mobile_dashboard_controller.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

class CompatPredicates : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    reset();
    dashboard = std::make_unique<MobileDashboardController>();
  }
  void TearDown() override {
    dashboard.reset();
    reset();
  }
  static void reset() {
    globals::isConnected = false;
    globals::currentMobilePrinter = json::object();
    globals::compatibilityMode = false;
    globals::compatPrinterIp.clear();
    globals::compatPrinterPort = 9100;
    globals::isOldPrinter = false;
    globals::mobileCompatPrinterIps.clear();
    globals::mobileCompatBlePrinters.clear();
    globals::allProperty = json::object();
  }
  // The saved compatibility printers stay in memory.
  core::MemoryPreferences prefs;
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
  globals::allProperty = json{{"networkPort", 9100}, {"density", 8}};
  dashboard->_applyCompatibilityStateForTarget(json{{"IP", "10.0.0.1"}, {"isOldPrinter", true}});
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, QStringLiteral("10.0.0.1"));
  EXPECT_EQ(globals::compatPrinterPort, 9100);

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

  dashboard->_applyCompatibilityStateForTarget(
      json{{"connectType", 2}, {"uid", "compat-ble:11:22"}, {"IP", "11:22"}});
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
}

TEST_F(CompatPredicates, AnActiveCompatConnectionNeedsALinkAndACompatTarget) {
  const json compat{{"IP", "10.0.0.1"}, {"isOldPrinter", true}};
  globals::currentMobilePrinter = compat;
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());  // not connected, whatever the entry says
  globals::isConnected = true;
  EXPECT_TRUE(dashboard->hasActiveCompatConnection());
  globals::currentMobilePrinter = json::object();
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());
  dashboard->primaryPrinter = compat;  // the primary stands in for an empty current entry
  EXPECT_TRUE(dashboard->hasActiveCompatConnection());
  globals::currentMobilePrinter = json{{"IP", "10.0.0.8"}};
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());
}

}  // namespace
