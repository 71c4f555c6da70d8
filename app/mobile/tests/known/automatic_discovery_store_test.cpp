/*
 * Checks how a printer entry turns into identity keys and how such keys are kept in preferences.
 * The policy is compared on whole key lists, so order counts. The store test runs on in-memory
 * preferences that the dashboard and the store object both write to. Its steps build on one
 * another, so each expected list depends on the calls before it.
 */
#include "mobile/automatic_printer_discovery.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "mobile/mobile_dashboard_controller.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

TEST(DiscoveryIdentities, EachEntryGivesExactlyItsIdentities) {
  struct Case {
    const char *name;
    json entry;
    QStringList expected;
  };
  // Keys read transport, kind, value, and a missing connectType gives transport 1.
  // "Label-1a2b3c-LE" yields 1A2B3C in upper case; "1a2b3g" fails because g is no hex digit, and
  // the localName lacks "-LE". A uid keeps its case.
  const std::vector<Case> cases = {
      {"network entry, no transport given",
       {{"IP", "192.168.1.20"}, {"wifiIP", ""}, {"uid", "ab12"}},
       {"1:uid:ab12", "1:id:192.168.1.20"}},
      {"Bluetooth LE serial from the name",
       {{"connectType", 2}, {"name", "Label-1a2b3c-LE"}},
       {"2:sn:1A2B3C"}},
      {"no name ending in six hex digits and -LE",
       {{"connectType", 2}, {"name", "Label-1a2b3g-LE"}, {"localName", "Label-1a2b3c"}},
       {}},
      {"lower-case MAC as transport id and MAC",
       {{"connectType", 2}, {"bleTransportId", "aa:bb:cc:dd:ee:ff"}, {"bleMac", "aa:bb:cc:dd:ee:ff"}},
       {"2:id:AA:BB:CC:DD:EE:FF", "2:mac:AA:BB:CC:DD:EE:FF"}},
      {"blanks trimmed, blank-only values dropped",
       {{"deviceSN", "  SN9  "}, {"uid", "   "}, {"IP", " 10.0.0.7 "}},
       {"1:sn:SN9", "1:id:10.0.0.7"}},
      {"nothing usable", {{"name", "printer"}, {"connectType", 1}}, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AutomaticPrinterDiscoveryPolicy::identityKeys(c.entry), c.expected) << c.name;
  }
}

TEST(DiscoveryStore, KnownPrintersAreMergedSortedAndWrittenOnlyWhenThereIsSomething) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  AutomaticPrinterDiscoveryStore store = finish(AutomaticPrinterDiscoveryStore::load());
  EXPECT_TRUE(store.knownKeys().isEmpty());
  EXPECT_FALSE(store.enabled());

  // The dashboard records a connected printer only when it has an identity.
  MobileDashboardController dashboard;
  finish(dashboard._markPrinterKnown(json{{"name", "printer"}}));
  // Checks for the key itself, since a stored empty list would also read back as empty.
  EXPECT_FALSE(prefs.contains(AutomaticPrinterDiscoveryStore::kKnownKey));
  finish(dashboard._markPrinterKnown(json{{"uid", "QV1"}, {"IP", "10.0.0.9"}}));
  EXPECT_EQ(prefs.getStringList(AutomaticPrinterDiscoveryStore::kKnownKey),
            (QStringList{"1:id:10.0.0.9", "1:uid:QV1"}));
  // The store was loaded before the dashboard wrote, so its own checks start from an absent list
  // again.
  prefs.remove(AutomaticPrinterDiscoveryStore::kKnownKey);

  // The empty key is dropped and the other two come back sorted.
  store.markKnown({"2:sn:1A2B3C", "1:uid:ab12", ""});
  const QStringList once = prefs.getStringList(AutomaticPrinterDiscoveryStore::kKnownKey);
  EXPECT_EQ(once, (QStringList{"1:uid:ab12", "2:sn:1A2B3C"}));
  // Known keys in another order add no duplicates.
  store.markKnown({"1:uid:ab12", "2:sn:1A2B3C"});
  EXPECT_EQ(prefs.getStringList(AutomaticPrinterDiscoveryStore::kKnownKey), once);
  // Sorted by code units: upper case before lower case.
  store.markKnown({"1:uid:AB12"});
  EXPECT_EQ(prefs.getStringList(AutomaticPrinterDiscoveryStore::kKnownKey),
            (QStringList{"1:uid:AB12", "1:uid:ab12", "2:sn:1A2B3C"}));

  store.markOnboardingDecided();
  store.setEnabled(true);
  EXPECT_TRUE(prefs.getBool(AutomaticPrinterDiscoveryStore::kOnboardingKey));
  EXPECT_TRUE(store.enabled());
}

}  // namespace
