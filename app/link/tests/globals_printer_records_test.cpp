/*
 * Checks the JSON records of the phone's default printer and of the connected printer: which
 * fields are kept, how overlapping saves and deletes settle, and how stored text is read back.
 * Saving or deleting the default printer changes memory at once and returns a task that reaches
 * the store later. The tests start such tasks, move the manual clock on, and only then look at the
 * tasks and at the writes the store has counted. A newer request makes an earlier one outdated, so
 * the store ends up with the last. The functions for the connected printer give their results
 * directly.
 */
#include "core/manual_clock.h"
#include "globals_test_support.h"
#include "link/globals.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include "testing/task_wait.h"

namespace {

using json = nlohmann::ordered_json;
using globals_test::SlowOpenPreferences;

class DefaultPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { globals_test::resetGlobals(); }
  void TearDown() override { globals_test::resetGlobals(); }

  // Parses the stored text itself, so a check sees what was written and not the copy in memory.
  json stored() const { return json::parse(store.getString("mobile_default_printer").toStdString()); }

  core::ManualClock clock{QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 12)).toMSecsSinceEpoch()};
  core::ScopedClock scopedClock{clock};
  // Opening this store can take time on the manual clock: openDelaysMs gives the delays of the
  // openings in turn. It also collects its writes and can be told to fail the next ones.
  SlowOpenPreferences store;
  core::ScopedPreferences scopedStore{store};
};

TEST_F(DefaultPrinterTest, TheRecordKeepsTheKnownKeysInOrder) {
  const json entry = json::parse(R"({
    "extra": "dropped", "model": "QV-9", "IP": "IP: 10.0.0.4:9100", "connectType": 1,
    "isOldPrinter": false, "mediaValue": 12.5, "status": {"nested": true}, "labelImage": [1, 2],
    "name": "Front desk", "uid": null})");
  // The second argument becomes the id, while "IP" stays word for word as it was in the entry.
  const json record = globals::mobileDefaultPrinterRecord(entry, "10.0.0.4");

  std::vector<std::string> keys;
  for (const auto &item : record.items()) {
    keys.push_back(item.key());
  }
  // The order can be compared because ordered_json keeps keys as they were inserted; the plain
  // json type would sort them.
  const std::vector<std::string> expectedKeys{"id",
                                              "name",
                                              "image",
                                              "connection",
                                              "IP",
                                              "wifiIP",
                                              "connectType",
                                              "usbport",
                                              "uid",
                                              "deviceSN",
                                              "PrinterType",
                                              "printerType",
                                              "driverName",
                                              "model",
                                              "isOldPrinter",
                                              "networkPort",
                                              "bleTransportId",
                                              "blePhysicalId",
                                              "advertisedMac",
                                              "bleMac",
                                              "MACAddress",
                                              "mediaValue",
                                              "ribbonValue",
                                              "printerStatus",
                                              "isPrimary",
                                              "lastConnectedAt"};
  EXPECT_EQ(keys, expectedKeys);  // "labelImage" and "status" held a list and a map
  EXPECT_EQ(record["id"], "10.0.0.4");
  EXPECT_EQ(record["IP"], "IP: 10.0.0.4:9100");
  EXPECT_EQ(record["mediaValue"], 12.5);
  EXPECT_EQ(record["isOldPrinter"], false);
  EXPECT_TRUE(record["uid"].is_null());
  // "image" wasn't in the entry at all, yet comes out like "uid", which was null there: a known
  // key without a value is kept as null.
  EXPECT_TRUE(record["image"].is_null());
  // A string, whereas isOldPrinter above stays a boolean.
  EXPECT_EQ(record["isPrimary"], "true");
  // Local time without a zone, with the milliseconds filled up to three digits: 12 becomes "012".
  EXPECT_EQ(record["lastConnectedAt"], "2026-05-06T07:08:09.012");
}

TEST_F(DefaultPrinterTest, TwoQuickSavesStoreTheSecondEvenWhenTheFirstWriteWouldFinishLast) {
  // The first save's store takes 100 ms to open, the second's opens at once.
  store.openDelaysMs = {100, 0};
  auto first = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.1"}, {"name", "A"}});
  auto second = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.2"}, {"name", "B"}});
  EXPECT_EQ(globals::mobileDefaultPrinter["name"], "B");  // memory follows at once
  // Both tasks are looked at only after the longer delay has passed; until then the first may
  // still be waiting.
  clock.advance(100);
  ASSERT_TRUE(first.isReady());
  ASSERT_TRUE(second.isReady());
  ASSERT_EQ(store.writes.size(), 1u);  // the first step saw it was no longer the latest
  EXPECT_EQ(stored()["name"], "B");
}

// Here the first save is still the latest when it starts to open the store, so checking at the
// start isn't enough. It has to check again once the store is open, or it would write A at 100 ms.
TEST_F(DefaultPrinterTest, ASaveRequestedWhileAnEarlierOneOpensTheStoreWins) {
  store.openDelaysMs = {100};
  auto first = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.1"}, {"name", "A"}});
  clock.advance(50);  // the first step is waiting for the store, past its first check
  auto second = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.2"}, {"name", "B"}});
  clock.advance(50);
  ASSERT_TRUE(second.isReady());
  ASSERT_EQ(store.writes.size(), 1u);
  EXPECT_EQ(stored()["name"], "B");
}

TEST_F(DefaultPrinterTest, ADeleteAfterASaveLeavesNothingStored) {
  store.openDelaysMs = {100};
  auto save = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.1"}});
  // The delete outdates the waiting save just as a newer save would. Otherwise the save would
  // write its record at 100 ms and the deleted printer would be back at the next start.
  auto remove = globals::deleteMobileDefaultPrinterInfo();
  EXPECT_TRUE(globals::mobileDefaultPrinter.empty());
  clock.advance(100);
  ASSERT_TRUE(remove.isReady());
  EXPECT_TRUE(store.writes.empty());
  EXPECT_FALSE(store.contains("mobile_default_printer"));
}

TEST_F(DefaultPrinterTest, AFailedWriteReachesOnlyItsOwnCaller) {
  // Just one write fails, so the second save shows whether the failure of the first has any effect
  // on it.
  store.failNextWrites = 1;
  auto failing = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.1"}});
  clock.runDue();
  ASSERT_TRUE(failing.isReady());
  // The error stays in the task until it's finished; that's why isReady() holds for a failed save
  // too.
  EXPECT_THROW(finish(std::move(failing)), core::PreferencesError);

  auto next = globals::saveMobileDefaultPrinterInfo(json{{"IP", "10.0.0.2"}});
  clock.runDue();
  ASSERT_TRUE(next.isReady());
  EXPECT_NO_THROW(finish(std::move(next)));
  EXPECT_EQ(stored()["id"], "10.0.0.2");
}

// "Unknown" gives no id to store the printer under. The request is dropped before the generation
// is raised, so it doesn't count as a newer request that would outdate an earlier save.
TEST_F(DefaultPrinterTest, AnEntryWithoutTargetIdChangesNothing) {
  const qint64 generation = globals::_mobileDefaultPrinterSaveGeneration;
  auto task = globals::saveMobileDefaultPrinterInfo(json{{"IP", "Unknown"}, {"name", "x"}});
  clock.runDue();
  EXPECT_EQ(globals::_mobileDefaultPrinterSaveGeneration, generation);
  EXPECT_TRUE(globals::mobileDefaultPrinter.empty());
  EXPECT_TRUE(store.writes.empty());
}

struct StoredCase {
  const char *name;
  const char *text;  // nullptr: nothing stored
  // Whether the read yields a record, and below it whether the stored text is still there
  // afterwards. The two are independent: unusable text may be removed or left.
  bool found;
  bool keptInStore;
};

void PrintTo(const StoredCase &c, std::ostream *os) {
  *os << c.name;
}

class StoredDefaultPrinterTest : public DefaultPrinterTest,
                                 public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredDefaultPrinterTest, ReadingTheStoredRecord) {
  if (GetParam().text) {
    store.setString("mobile_default_printer", GetParam().text);
  }
  auto task = globals::readMobileDefaultPrinterInfo();
  clock.runDue();
  ASSERT_TRUE(task.isReady());
  const std::optional<json> record = finish(std::move(task));
  EXPECT_EQ(record.has_value(), GetParam().found);
  EXPECT_EQ(store.contains("mobile_default_printer"), GetParam().keptInStore);
  if (GetParam().found) {
    EXPECT_EQ((*record)["id"], "10.0.0.3");
    // A record read from the store is also put into memory, where the next read finds it.
    EXPECT_EQ(globals::mobileDefaultPrinter, *record);
  } else {
    EXPECT_TRUE(globals::mobileDefaultPrinter.empty());
  }
}

// Text that can't be parsed is removed from the store. Empty text and valid JSON that isn't an
// object also give no record, but stay stored.
INSTANTIATE_TEST_SUITE_P(Texts, StoredDefaultPrinterTest,
                         ::testing::Values(StoredCase{"Absent", nullptr, false, false},
                                           StoredCase{"Empty", "", false, true},
                                           StoredCase{"NotJson", "{id: 10.0.0.3", false, false},
                                           StoredCase{"JsonButNoObject", "[\"10.0.0.3\"]", false, true},
                                           StoredCase{"Object", R"({"id":"10.0.0.3"})", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DefaultPrinterTest, ReadingPrefersTheRecordInMemory) {
  store.setString("mobile_default_printer", R"({"id":"stored"})");
  globals::mobileDefaultPrinter = json{{"id", "memory"}};
  auto task = globals::readMobileDefaultPrinterInfo();
  const auto record = finish(std::move(task));
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["id"], "memory");
}

// A read hands out a copy: the record in memory stays for the next read instead of
// that one falling back to an older stored record.
TEST_F(DefaultPrinterTest, TheRecordInMemoryStaysAfterItIsRead) {
  store.setString("mobile_default_printer", R"({"id":"stored"})");
  globals::mobileDefaultPrinter = json{{"id", "memory"}};
  // The second pass is the one that matters: had the first read moved the record out, this one
  // would find memory empty and return "stored".
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    auto task = globals::readMobileDefaultPrinterInfo();
    clock.runDue();  // a read that went to the store finishes too
    ASSERT_TRUE(task.isReady());
    const auto record = finish(std::move(task));
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["id"], "memory");
    EXPECT_EQ(globals::mobileDefaultPrinter, (json{{"id", "memory"}}));
  }
}

TEST_F(DefaultPrinterTest, ConnectPrinterInfoRoundTrip) {
  EXPECT_FALSE(globals::readConnectPrinterInfo());
  // Deleting reports whether there was anything to delete, so with an empty store it gives false
  // and doesn't fail.
  EXPECT_FALSE(globals::deleteConnectPrinterInfo());
  globals::saveConnectPrinterInfo(json{{"IP", "10.0.0.8"}, {"name", "Lab"}});
  globals::saveConnectPrinterInfo(json{{"IP", "10.0.0.9"}, {"name", "Lab 2"}});
  // The second save replaces the first, and the record is stored as given: compact, in the order
  // of its keys, and without the fixed set of fields the default printer gets.
  EXPECT_EQ(store.getString("connect_printer_info"), R"({"IP":"10.0.0.9","name":"Lab 2"})");
  EXPECT_EQ(globals::readConnectPrinterInfo(), (json{{"IP", "10.0.0.9"}, {"name", "Lab 2"}}));
  EXPECT_TRUE(globals::deleteConnectPrinterInfo());
  EXPECT_FALSE(globals::readConnectPrinterInfo());
}

// The preferences file is anyone's to edit: a record nested deeper than outside JSON
// may be is no record, and stays stored as it was.
TEST_F(DefaultPrinterTest, AConnectRecordNestedTooDeeplyIsNone) {
  // The 100000 opening brackets are all closed again, so the text is valid JSON and can be refused
  // for its depth alone. A parser or destructor that called itself once per level could run out of
  // stack on it.
  const QString deep = QStringLiteral(R"({"IP":"10.0.0.9","x":)") + QString(100000, QLatin1Char('[')) +
                       QString(100000, QLatin1Char(']')) + QLatin1Char('}');
  store.setString("connect_printer_info", deep);
  EXPECT_FALSE(globals::readConnectPrinterInfo());
  // Unlike unparsable text for the default printer, which is removed, this stays untouched.
  EXPECT_EQ(store.getString("connect_printer_info"), deep);
}

}  // namespace
