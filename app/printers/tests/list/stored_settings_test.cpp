/*
 * Saves printer settings through the functions in globals and reads them back from the fixture's
 * store, then checks the defaults of an empty store and the expiry of a noted disconnect on the
 * fixture's clock.
 */
#include <nlohmann/json.hpp>
#include "core/preferences.h"
#include "link/globals.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"

namespace {

using StoredSettings = PrintersFixture;

TEST_F(StoredSettings, SavedPrinterSurvivesARoundTripAndIsForgottenOnce) {
  // With nothing stored, forgetting reports false and writes nothing.
  EXPECT_FALSE(globals::deleteConnectPrinterInfo());
  EXPECT_EQ(store.size(), 0);
  const PrinterEntry saved = entry("Desk", "SN1", 1, "192.168.1.20");
  globals::saveConnectPrinterInfo(saved.json());
  globals::saveConnectPrinterInfo(entry("Other", "SN2", 1, "192.168.1.21").json());
  const auto read = globals::readConnectPrinterInfo();
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["IP"], "192.168.1.21");
  EXPECT_EQ((*read)["usbport"], 0);
  EXPECT_TRUE(globals::deleteConnectPrinterInfo());
  EXPECT_FALSE(globals::readConnectPrinterInfo());
}

TEST_F(StoredSettings, CompatibilityPrinterSettingsRoundTrip) {
  globals::saveCompatibilityMode(true);
  globals::saveCompatPrinterSettings(2, QStringLiteral("10.1.1.9"), 9200);
  // The saved values may still sit in the globals; without this reset a load that did nothing
  // would pass.
  globals::compatibilityMode = false;
  globals::compatPrinterIp.clear();
  globals::compatPrinterPort = 0;
  globals::compatPrinterDpiIndex = 0;
  globals::printerSeries = nlohmann::ordered_json::object();
  finish(globals::loadCompatibilityMode());
  finish(globals::loadCompatPrinterSettings());
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, "10.1.1.9");
  EXPECT_EQ(globals::compatPrinterPort, 9200);
  EXPECT_EQ(globals::compatPrinterDpiIndex, 2);
  EXPECT_EQ(globals::printerSeries["tphDpi"], 2);

  // The phone's resolution leaves the series record alone.
  globals::saveMobileCompatDpi(0);
  // Differs from the stored 0, so the load has to bring the value back.
  globals::compatPrinterDpiIndex = 1;
  globals::loadMobileCompatDpi();
  EXPECT_EQ(globals::compatPrinterDpiIndex, 0);
  EXPECT_EQ(globals::printerSeries["tphDpi"], 2);
}

TEST_F(StoredSettings, FreshStoreGivesTheDefaults) {
  finish(globals::loadCompatibilityMode());
  finish(globals::loadCompatPrinterSettings());
  EXPECT_FALSE(globals::compatibilityMode);
  // Absent keys give port 9100, index 1 and automatic connection on, rather than zero values.
  EXPECT_EQ(globals::compatPrinterPort, 9100);
  EXPECT_EQ(globals::compatPrinterDpiIndex, 1);
  EXPECT_TRUE(globals::readMobileAutoConnectDefaultPrinter());
}

TEST_F(StoredSettings, IntentionalDisconnectCountsForThirtySeconds) {
  globals::noteIntentionalDisconnect(QStringLiteral(" 10.0.0.7 "));
  globals::noteIntentionalDisconnect(QStringLiteral("nothing"));
  EXPECT_EQ(globals::_intentionalDisconnectAtMs.keys(), QStringList({"10.0.0.7"}));
  // The limit is inclusive: at 30000 ms the note still counts, at 30001 it does not, and after
  // that query its entry is gone from the map.
  clock().advance(30000);
  EXPECT_TRUE(globals::hasIntentionalDisconnect(QStringLiteral("10.0.0.7")));
  clock().advance(1);
  EXPECT_FALSE(globals::hasIntentionalDisconnect(QStringLiteral("10.0.0.7")));
  EXPECT_TRUE(globals::_intentionalDisconnectAtMs.isEmpty());
}

}  // namespace
