/*
 * Checks the settings for compatible printers: the mode switch, the address, port and DPI index of
 * the network printer, and the phone's lists of network and Bluetooth LE printers. The functions
 * keep each value in a variable of globals and mirror it in the preferences store. Every test gets
 * an in-memory store of its own, and the variables, which outlive a test, are reset before and
 * after. A new program start is played by resetting the variables while the store stays.
 */
#include "globals_test_support.h"
#include "link/globals.h"

#include <gtest/gtest.h>
#include "testing/task_wait.h"

namespace {

using Entry = QMap<QString, QString>;

class CompatTest : public ::testing::Test {
 protected:
  void SetUp() override { globals_test::resetGlobals(); }
  void TearDown() override { globals_test::resetGlobals(); }

  core::MemoryPreferences store;
  // Declared after the store it refers to, so it's destroyed first. TearDown runs before either
  // goes, with the test's store still in place.
  core::ScopedPreferences scopedStore{store};
};

TEST_F(CompatTest, StartUpLoadsGiveTheDefaultsWhenNothingIsStored) {
  // Values other than the defaults, so that the loads must really write them and not just leave
  // the variables alone.
  globals::compatibilityMode = true;
  globals::compatPrinterPort = 1;
  finish(globals::loadCompatibilityMode());
  finish(globals::loadCompatPrinterSettings());
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, "");
  EXPECT_EQ(globals::compatPrinterPort, 9100);
  EXPECT_EQ(globals::compatPrinterDpiIndex, 1);
  // Loading the DPI index also carries it over to printerSeries, as saving does in the next test.
  EXPECT_EQ(globals::printerSeries["tphDpi"], 1);
}

TEST_F(CompatTest, SavedSettingsComeBackAtTheNextStart) {
  globals::saveCompatibilityMode(true);
  globals::saveCompatPrinterSettings(2, "10.0.0.5", 9101);
  EXPECT_EQ(globals::printerSeries["tphDpi"], 2);
  EXPECT_EQ(store.getInt("compat_print_transport"), 1);

  // Only memory is cleared; what the loads below bring back can come from the store alone.
  globals_test::resetGlobals();
  finish(globals::loadCompatibilityMode());
  finish(globals::loadCompatPrinterSettings());
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, "10.0.0.5");
  EXPECT_EQ(globals::compatPrinterPort, 9101);
  EXPECT_EQ(globals::compatPrinterDpiIndex, 2);
  EXPECT_EQ(globals::printerSeries["tphDpi"], 2);
}

// A value of the wrong type isn't treated like a missing one: the load doesn't fall back to port
// 9100, and the error comes out when the task is finished.
TEST_F(CompatTest, AWrongStoredTypeIsAnErrorOfTheStore) {
  store.setString("compat_printer_port", "9100");
  EXPECT_THROW(finish(globals::loadCompatPrinterSettings()), core::PreferencesError);
}

TEST_F(CompatTest, PhoneDpiAndAutoConnect) {
  globals::loadMobileCompatDpi();
  EXPECT_EQ(globals::compatPrinterDpiIndex, 1);
  globals::saveMobileCompatDpi(0);
  // A stored 0 has to replace this 5. With nothing stored the index is 1, so 0 must not be taken
  // for "not set".
  globals::compatPrinterDpiIndex = 5;
  globals::loadMobileCompatDpi();
  EXPECT_EQ(globals::compatPrinterDpiIndex, 0);

  EXPECT_TRUE(globals::readMobileAutoConnectDefaultPrinter());
  globals::saveMobileAutoConnectDefaultPrinter(false);
  // Memory and store are made to disagree: the read returns the stored false and also puts it into
  // the variable.
  globals::mobileAutoConnectDefaultPrinter = true;
  EXPECT_FALSE(globals::readMobileAutoConnectDefaultPrinter());
  EXPECT_FALSE(globals::mobileAutoConnectDefaultPrinter);
}

TEST_F(CompatTest, NetworkPrinterList) {
  globals::addMobileCompatPrinter("10.0.0.1");
  globals::addMobileCompatPrinter("10.0.0.2");
  globals::addMobileCompatPrinter("10.0.0.1");
  globals::addMobileCompatPrinter("");
  // The repeated address and the empty one add nothing, and the order of first adding is kept.
  EXPECT_EQ(store.getStringList("mobile_compat_printer_ips"), (QStringList{"10.0.0.1", "10.0.0.2"}));

  finish(globals::removeMobileCompatPrinter("10.0.0.1"));
  EXPECT_EQ(store.getStringList("mobile_compat_printer_ips"), QStringList{"10.0.0.2"});

  // Nothing removed: the stored list stays as it is, even if memory differs.
  globals::mobileCompatPrinterIps = {"10.0.0.2", "10.0.0.3"};
  finish(globals::removeMobileCompatPrinter("10.0.0.9"));
  EXPECT_EQ(store.getStringList("mobile_compat_printer_ips"), QStringList{"10.0.0.2"});

  globals::loadMobileCompatPrinters();
  EXPECT_EQ(globals::mobileCompatPrinterIps, QStringList{"10.0.0.2"});
}

TEST_F(CompatTest, StoredBlePrintersSplitAtTheFirstBar) {
  store.setString("mobile_compat_default_ble_id", "CC:03");
  // The cases in turn: a name that holds a bar itself, an entry without a bar, whose id then
  // serves as its name, the default in another letter case, and an entry with an empty id.
  store.setStringList("mobile_compat_ble_printers", {"AA:01|Shelf | left", "BB:02", "cc:03|Desk", "|No id"});
  globals::loadMobileCompatBlePrinters();
  ASSERT_EQ(globals::mobileCompatBlePrinters.size(), 4);
  // The default comes first (ids compare trimmed and in upper case).
  EXPECT_EQ(globals::mobileCompatBlePrinters[0], (Entry{{"id", "cc:03"}, {"name", "Desk"}}));
  EXPECT_TRUE(globals::mobileCompatBlePrinters.contains(Entry{{"id", "AA:01"}, {"name", "Shelf | left"}}));
  EXPECT_TRUE(globals::mobileCompatBlePrinters.contains(Entry{{"id", "BB:02"}, {"name", "BB:02"}}));
  // The entry without an id stays in the list but isn't counted among the ids: four printers,
  // three ids.
  EXPECT_EQ(globals::mobileCompatBleIds().size(), 3);
  EXPECT_TRUE(globals::isMobileCompatBlePrinter(" bb:02 "));
  // A blank id matches nothing, even though the list holds an entry whose id is empty.
  EXPECT_FALSE(globals::isMobileCompatBlePrinter("  "));
  EXPECT_TRUE(globals::isMobileCompatDefaultBlePrinter("CC:03 "));
  EXPECT_FALSE(globals::isMobileCompatDefaultBlePrinter("AA:01"));
}

TEST_F(CompatTest, AddingABlePrinterReplacesTheSameId) {
  globals::addMobileCompatBlePrinter(" aa:01 ", "");
  // Replaces the entry made just before, because " aa:01 " and "AA:01" are the same id once
  // trimmed and put in upper case.
  globals::addMobileCompatBlePrinter("AA:01", "Shelf");
  globals::addMobileCompatBlePrinter("   ", "ignored");
  ASSERT_EQ(globals::mobileCompatBlePrinters.size(), 1);
  EXPECT_EQ(globals::mobileCompatBlePrinters[0], (Entry{{"id", "AA:01"}, {"name", "Shelf"}}));
  EXPECT_EQ(store.getStringList("mobile_compat_ble_printers"), QStringList{"AA:01|Shelf"});
}

TEST_F(CompatTest, SettingAnUnknownDefaultStoresTheIdAndAddsNothing) {
  globals::addMobileCompatBlePrinter("AA:01", "Shelf");
  // The id is stored trimmed although no listed printer has it; the name goes nowhere, as there is
  // no entry to rename.
  finish(globals::setMobileCompatDefaultBlePrinter(" ZZ:99 ", "Ghost"));
  EXPECT_EQ(globals::mobileCompatDefaultBleId, "ZZ:99");
  EXPECT_EQ(store.getString("mobile_compat_default_ble_id"), "ZZ:99");
  EXPECT_EQ(store.getStringList("mobile_compat_ble_printers"), QStringList{"AA:01|Shelf"});
}

TEST_F(CompatTest, SettingAKnownDefaultRenamesItAndPutsItFirst) {
  globals::addMobileCompatBlePrinter("AA:01", "Shelf");
  globals::addMobileCompatBlePrinter("BB:02", "Desk");
  // The match ignores letter case, and the entry keeps its own spelling "BB:02" while taking the
  // new name. The new order is stored too, not just shown.
  finish(globals::setMobileCompatDefaultBlePrinter("bb:02", "Front desk"));
  EXPECT_EQ(store.getStringList("mobile_compat_ble_printers"),
            (QStringList{"BB:02|Front desk", "AA:01|Shelf"}));

  globals::clearMobileCompatDefaultBlePrinter();
  EXPECT_EQ(globals::mobileCompatDefaultBleId, "");
  // Clearing removes the key from the store instead of leaving an empty value under it.
  EXPECT_FALSE(store.contains("mobile_compat_default_ble_id"));
  EXPECT_FALSE(globals::isMobileCompatDefaultBlePrinter("BB:02"));
}

}  // namespace
