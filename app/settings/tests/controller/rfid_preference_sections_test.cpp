/*
 * Drives the RFID and preference settings of the controller through refills and edits, and checks
 * what ends up in the fields, in their old_ baselines and in the pending map. A test usually fills
 * the global property map with readBack, which runs initStatus and then the refill, and then calls
 * update_ methods. An edit is pending while its section differs from the baselines that the refill
 * stored. The maps in globals are shared by tests and controller, so the module type and the
 * properties have to be set before the refill reads them.
 */
#include "support/settings_fixture.h"

#include <cmath>
#include <limits>

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;
using Ufc = settings::UtilityFunctionController;

// The RFID and preference sections over a printer at 203 dpi (8 dots per millimetre).
class RfidPreferenceSections : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // Assigning the whole object also drops an "rfidModuleType" that an earlier test left behind. A
  // test that does not call moduleType() therefore runs with that key missing, which the refill
  // treats like type 0.
  RfidPreferenceSections() { globals::printerSeries = ordered_json{{"printerSeries", 0}, {"tphDpi", 0}}; }

  // The printer's settings as read back and refilled; "wlanSwitch" and "APSwitch"
  // let the refill reach the RFID slices unless the test takes them out.
  void readBack(ordered_json properties, bool withHotspot = true) {
    // The map was taken by value, so these additions do not reach the caller's copy. They also
    // overwrite a switch value the caller passed in.
    properties["wlanSwitch"] = false;
    if (withHotspot) {
      properties["APSwitch"] = false;
    }
    // The map must be in place before the controller runs, because the refill reads it from
    // globals; assigned later, the fields would still show the previous printer.
    globals::allProperty = properties;
    controller->initStatus();
    finish(controller->setValues());
  }
  void moduleType(int type) { globals::printerSeries["rfidModuleType"] = type; }
  // The names come out in insertion order, because the pending map is an ordered_json.
  static QStringList pendingKeys() {
    QStringList keys;
    for (const auto &[key, value] : globals::setProperty.items()) {
      keys << QString::fromStdString(key);
    }
    return keys;
  }
};

// The order matters as much as the contents: a region or protocol is sent as its index in the full
// list. Moving one entry would silently change what the printer is told for the entries after it.
TEST_F(RfidPreferenceSections, TheFixedListsHoldTheRegionsAndProtocolsInPrinterOrder) {
  const QStringList all = Ufc::frequencyAll_RFID();
  ASSERT_EQ(all.size(), 26);
  EXPECT_EQ(all.first(), QStringLiteral("NA"));
  EXPECT_EQ(all[5], QStringLiteral("PRC"));
  EXPECT_EQ(all[23], QStringLiteral("OPEN"));
  EXPECT_EQ(all[24], QStringLiteral("CN1"));
  EXPECT_EQ(all[25], QStringLiteral("CN1& CN2"));  // one blank after the ampersand
  EXPECT_EQ(Ufc::frequency24_RFID(), all.mid(0, 24));
  // Positions here differ from those in the full list: "CN1" is entry 8 in this list but 24 in the
  // full one. An index into the shown list must therefore not be sent as it is.
  EXPECT_EQ(Ufc::frequency10_RFID(),
            (QStringList{"NA", "JP", "PRC", "EU3", "ID", "TW", "RU", "OPEN", "CN1", "CN1& CN2"}));
  // Every entry of the short list is a region of the full one.
  for (const QString &region : Ufc::frequency10_RFID()) {
    EXPECT_TRUE(all.contains(region)) << region.toStdString();
  }
  EXPECT_EQ(Ufc::protocolAll_RFID(), (QStringList{"ISO 18000-6C", "ISO 18000-6B", "ISO180006B_UCODE", "IPX64",
                                                  "IPX256", "ATA", "GB", "GJB", "GB/T 29768", "GJB 7383.1"}));
  EXPECT_EQ(Ufc::protocol1_RFID(), QStringList{"ISO 18000-6C"});
  EXPECT_EQ(Ufc::protocol3_RFID(), (QStringList{"ISO 18000-6C", "GB/T 29768", "GJB 7383.1"}));
}

TEST_F(RfidPreferenceSections, FieldsStartAtTheirConstructionValuesAndResetToTheirResetValues) {
  // One row pairs a field with its baseline. Both getters return double, so switches, counts and
  // powers go through the same loop. RFIDEnable names itself as its baseline, so its second check
  // repeats the first.
  struct Row {
    const char *field;
    std::function<double(const Ufc &)> value;
    std::function<double(const Ufc &)> baseline;
    double atConstruction;
    // Differs from atConstruction in one row only: the retry count starts at 1 but resets to 3.
    double onReset;
  };
  auto b = [](bool v) { return v ? 1.0 : 0.0; };
  const Row rows[] = {
      {"switchValue_RFIDPage", [&](const Ufc &c) { return b(c.switchValue_RFIDPage); },
       [&](const Ufc &c) { return b(c.old_switchValue_RFIDPage); }, 0, 0},
      {"RFIDEnable", [&](const Ufc &c) { return b(c.RFIDEnable); },
       [&](const Ufc &c) { return b(c.RFIDEnable); }, 0, 0},
      {"frequency_RFID", [](const Ufc &c) { return c.frequency_RFID; },
       [](const Ufc &c) { return c.old_frequency_RFID; }, 5, 5},
      {"protocol_RFID", [](const Ufc &c) { return c.protocol_RFID; },
       [](const Ufc &c) { return c.old_protocol_RFID; }, 0, 0},
      {"readPower", [](const Ufc &c) { return c.readPower; }, [](const Ufc &c) { return c.old_readPower; },
       25, 25},
      {"writePower", [](const Ufc &c) { return c.writePower; }, [](const Ufc &c) { return c.old_writePower; },
       25, 25},
      {"optimalRWPosition", [](const Ufc &c) { return c.optimalRWPosition; },
       [](const Ufc &c) { return c.old_optimalRWPosition; }, 0, 0},
      {"rfidRetryCount", [](const Ufc &c) { return c.rfidRetryCount; },
       [](const Ufc &c) { return c.old_rfidRetryCount; }, 1, 3},
      {"reprintSwitch", [&](const Ufc &c) { return b(c.reprintSwitch); },
       [&](const Ufc &c) { return b(c.old_reprintSwitch); }, 0, 0},
      {"promptSwitch", [&](const Ufc &c) { return b(c.promptSwitch); },
       [&](const Ufc &c) { return b(c.old_promptSwitch); }, 0, 0},
      {"autoLockScreenTime", [](const Ufc &c) { return c.autoLockScreenTime; },
       [](const Ufc &c) { return c.old_autoLockScreenTime; }, 6, 6},
      {"autoScreenOffTime", [](const Ufc &c) { return c.autoScreenOffTime; },
       [](const Ufc &c) { return c.old_autoScreenOffTime; }, 4, 4},
  };
  for (const Row &row : rows) {
    EXPECT_DOUBLE_EQ(row.value(*controller), row.atConstruction) << row.field;
    EXPECT_DOUBLE_EQ(row.baseline(*controller), row.atConstruction) << row.field;
  }
  EXPECT_EQ(controller->controllerRfidRetryCount().text(), QStringLiteral("1"));
  EXPECT_EQ(controller->controllerReadPower().text(), QStringLiteral("25.0"));

  // A read-back that moves every field, then the reset of a lost link.
  moduleType(5);
  // Region 24 against the reset value 5, or retry count 7 against 3, would show a field that
  // init() forgot. The position is given in dots, so 16.0 becomes 2.0 mm in the field.
  readBack({{"rfidSwitch", true},
            {"uhfRegion", 24},
            {"rfidProtocol", 0},
            {"rfidReadPower", 20.5},
            {"rfidWritePower", 21.0},
            {"rfidOptimalRWPosition", 16.0},
            {"rfidRetryCount", 7},
            {"isReprint", true},
            {"isShowAutoPrintSpeedAdjust", true},
            {"isAutoLockScreen", true},
            {"autoLockScreenTime", 1},
            {"isAutoScreenOff", true},
            {"autoScreenOffTime", 2}});
  // Moves the power from the read-back 20.5 to 10, which raises the changed flag. Without this
  // edit the check after init() that the flag is down would prove nothing.
  controller->update_readPower(10);
  ASSERT_TRUE(controller->changed_RFIDSetting);
  // The reset has to move values and baselines together. If region went back to 5 while its
  // baseline stayed at 24, the section would look edited with no user action.
  controller->init();
  for (const Row &row : rows) {
    EXPECT_DOUBLE_EQ(row.value(*controller), row.onReset) << row.field;
    EXPECT_DOUBLE_EQ(row.baseline(*controller), row.onReset) << row.field;
  }
  EXPECT_FALSE(controller->changed_RFIDSetting);
  EXPECT_EQ(controller->currentFrequency_RFID, Ufc::frequency24_RFID());
  EXPECT_EQ(controller->currentProtocol_RFID, Ufc::protocol1_RFID());
  EXPECT_EQ(controller->controllerRfidRetryCount().text(), QStringLiteral("3"));
  EXPECT_EQ(controller->controllerReadPower().text(), QStringLiteral("25.0"));
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(RfidPreferenceSections, TheModuleTypeChoosesTheShownListsAndTheSwitchAvailability) {
  struct Case {
    // Empty means the key is left out of the series map altogether, which is expected to act like
    // type 0.
    std::optional<int> type;
    bool noModule;
    // Taking these addresses compiles only because the list functions return references; a list
    // returned by value has no address to take.
    const QStringList *regions;
    const QStringList *protocols;
    // 9 is the value planted before the refill and so means "kept"; 0 means the refill chose the
    // first region itself, as it does for types 1 to 7.
    int regionWithoutReadBack;  // the region when the read-back holds no "uhfRegion"
  };
  // Type 42 stands for a number the controller does not know: it counts as a module, but gets the
  // default lists and keeps the region. Type 8 behaves the same way.
  const Case cases[] = {
      {std::nullopt, true, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 9},
      {0, true, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 9},
      {1, false, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 0},
      {2, false, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 0},
      {3, false, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 0},
      {4, false, &Ufc::frequency10_RFID(), &Ufc::protocol3_RFID(), 0},
      {5, false, &Ufc::frequencyAll_RFID(), &Ufc::protocol1_RFID(), 0},
      {6, false, &Ufc::frequency24_RFID(), &Ufc::protocol3_RFID(), 0},
      {7, false, &Ufc::frequency24_RFID(), &Ufc::protocol3_RFID(), 0},
      {8, false, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 9},
      {42, false, &Ufc::frequency24_RFID(), &Ufc::protocol1_RFID(), 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type ? *c.type : -1);
    // The series map outlives a pass of the loop, so the key is removed first; otherwise the type
    // of the previous case could stand in for a missing one.
    globals::printerSeries.erase("rfidModuleType");
    if (c.type) {
      moduleType(*c.type);
    }
    // A module of type 5 shows the 26 regions of the previous printer first: the
    // refill must start again from the default lists.
    controller->update_currentFrequency_RFID(Ufc::frequencyAll_RFID());
    controller->frequency_RFID = 9;
    readBack({{"rfidSwitch", false}});
    // The flag is expected to be true when there is no module and false when there is one, so it
    // must not be read as "RFID can be used".
    EXPECT_EQ(controller->RFIDEnable, c.noModule);
    EXPECT_EQ(controller->currentFrequency_RFID, *c.regions);
    EXPECT_EQ(controller->currentProtocol_RFID, *c.protocols);
    EXPECT_EQ(controller->frequency_RFID, c.regionWithoutReadBack);
    // The baseline has to follow the region the refill chose. With 0 in the field and 9 in the
    // baseline, a mere connection would count as an edit.
    EXPECT_EQ(controller->old_frequency_RFID, c.regionWithoutReadBack);
    EXPECT_FALSE(controller->changed_RFIDSetting);
  }
}

TEST_F(RfidPreferenceSections, RefillReadsTheValuesAndConvertsThePositionFromDots) {
  moduleType(5);
  readBack({{"unit", 0},
            {"rfidSwitch", true},
            {"uhfRegion", 24},
            {"rfidProtocol", 0},
            {"rfidReadPower", 20.5},
            {"rfidWritePower", 22},  // a whole number stands for a real
            {"rfidOptimalRWPosition", 20.0},
            {"rfidRetryCount", 4}});
  const auto &c = *controller;
  EXPECT_TRUE(c.switchValue_RFIDPage);
  // The switch went from off to on here, but through a refill, and that must not count as a
  // change.
  EXPECT_FALSE(c.changed_RFID_Page);
  EXPECT_EQ(c.frequency_RFID, 24);
  EXPECT_DOUBLE_EQ(c.readPower, 20.5);
  EXPECT_DOUBLE_EQ(c.writePower, 22.0);
  EXPECT_DOUBLE_EQ(c.optimalRWPosition, 2.5);  // 20 dots at 8 dots/mm
  EXPECT_EQ(c.rfidRetryCount, 4);
  EXPECT_DOUBLE_EQ(c.old_optimalRWPosition, 2.5);
  EXPECT_EQ(controller->controllerOptimalRWPosition().text(), QStringLiteral("2.5"));
  EXPECT_EQ(controller->controllerWritePower().text(), QStringLiteral("22.0"));
  // A refill only reads. If it left keys in the pending map, they would look like edits the user
  // had made.
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(RfidPreferenceSections, AReadBackWithoutTheHotspotKeyKeepsTheRfidValuesAsNewBaselines) {
  // 12.0 is neither the construction value 25 nor the 30.0 in the read-back, so the checks can
  // tell a kept value from a reset or a refilled one.
  controller->readPower = 12.0;
  controller->changed_RFIDSetting = true;
  moduleType(5);
  readBack({{"rfidSwitch", true}, {"rfidReadPower", 30.0}}, /*withHotspot=*/false);
  EXPECT_FALSE(controller->switchValue_RFIDPage);
  EXPECT_DOUBLE_EQ(controller->readPower, 12.0);
  EXPECT_DOUBLE_EQ(controller->old_readPower, 12.0);
  EXPECT_FALSE(controller->changed_RFIDSetting);
  // Type 5 would have shown 26 regions. The list of 24 shows that the choice of lists is skipped
  // along with the values.
  EXPECT_EQ(controller->currentFrequency_RFID, Ufc::frequency24_RFID());
}

TEST_F(RfidPreferenceSections, WrongTypesEndTheRefillAtTheirKey) {
  struct Case {
    const char *key;
    ordered_json value;
  };
  const Case cases[] = {{"rfidSwitch", 1},       {"rfidReadPower", "25"}, {"uhfRegion", 2.5},
                        {"rfidRetryCount", 1.5}, {"isReprint", "yes"},    {"autoScreenOffTime", 1.5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    // With this flag missing the screen-off time is left alone, so the row with the time 1.5 needs
    // it switched on.
    ordered_json properties{{"isAutoScreenOff", true}};
    properties[c.key] = c.value;
    properties["wlanSwitch"] = false;
    properties["APSwitch"] = false;
    globals::allProperty = properties;
    // The steps of readBack are written out so that only the refill stands inside the throw check;
    // an exception from initStatus fails the test instead of passing it.
    controller->initStatus();
    EXPECT_THROW(finish(controller->setValues()), std::invalid_argument);
  }
  // A unit the conversions do not know gives the position no display value.
  globals::allProperty =
      ordered_json{{"wlanSwitch", false}, {"APSwitch", false}, {"unit", 9}, {"rfidOptimalRWPosition", 8.0}};
  globals::printerSeries["tphDpi"] = 7;
  controller->initStatus();
  EXPECT_THROW(finish(controller->setValues()), std::invalid_argument);
}

TEST_F(RfidPreferenceSections, ChosenRegionsAndProtocolsArePositionsInTheFullLists) {
  moduleType(5);
  readBack({{"uhfRegion", 0}});
  controller->update_frequency_RFID(QStringLiteral("CN1"));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"uhfRegion", 24}}));
  EXPECT_EQ(controller->frequency_RFID, 24);
  EXPECT_TRUE(controller->changed_RFIDSetting);
  controller->update_protocol_RFID(QStringLiteral("GB/T 29768"));
  // Type 5 shows only "ISO 18000-6C", yet this name is accepted: the lookup goes through the full
  // protocol list, where it is entry 8, and not through the shown one.
  EXPECT_EQ(globals::setProperty["rfidProtocol"], 8);

  // A name outside the list changes nothing (it would reach the printer as -1).
  const ordered_json before = globals::setProperty;
  controller->update_frequency_RFID(QStringLiteral("Atlantis"));
  controller->update_protocol_RFID(QStringLiteral("ISO 0"));
  EXPECT_EQ(globals::setProperty, before);
  EXPECT_EQ(controller->frequency_RFID, 24);
  EXPECT_EQ(controller->protocol_RFID, 8);
}

TEST_F(RfidPreferenceSections, ReenteringTheReadBackValueWithdrawsEveryRfidKey) {
  readBack({{"rfidReadPower", 25.0}, {"rfidRetryCount", 3}});
  // Keys an earlier edit or an import left in the pending map.
  globals::setProperty = ordered_json{{"rfidWritePower", 20.0}, {"rfidOptimalRWPosition", 8.0},
                                      {"rfidRetryCount", 2},    {"uhfRegion", 3},
                                      {"rfidProtocol", 1},      {"printDarkness", 12.0}};
  controller->update_readPower(18.0);
  EXPECT_TRUE(controller->changed_RFIDSetting);
  // The count is of sections and not of keys: the pending map holds several RFID keys at this
  // point.
  EXPECT_EQ(controller->changedSectionCount, 1);
  // The fields all match their baselines again, so the whole section is withdrawn, including the
  // planted keys that no update call wrote. "printDarkness" belongs to another section and must
  // survive.
  controller->update_readPower(25.0);
  EXPECT_FALSE(controller->changed_RFIDSetting);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_EQ(pendingKeys(), QStringList{"printDarkness"});

  // A power that is not a number never equals the baseline.
  controller->update_writePower(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(controller->changed_RFIDSetting);
}

TEST_F(RfidPreferenceSections, ThePositionIsSentInDotsAndKeptInTheDisplayUnit) {
  struct Case {
    int unit;
    double shown;
    double dots;
  };
  // At 203 dpi, 2.5 mm times 8 gives 20 dots, half an inch gives 101.5, and unit 2 is already in
  // dots. The tolerance of 0.51 accepts 101 as well as 102, so the test does not fix how a half
  // dot is rounded.
  for (const Case &c : {Case{0, 2.5, 20.0}, Case{1, 0.5, 101.5}, Case{2, 12.0, 12.0}}) {
    SCOPED_TRACE(c.unit);
    readBack({{"unit", c.unit}, {"rfidOptimalRWPosition", 0.0}});
    controller->update_optimalRWPosition(c.shown);
    EXPECT_DOUBLE_EQ(controller->optimalRWPosition, c.shown);
    // This must stop the test on failure, because operator[] on a missing key would insert a null
    // into the pending map.
    ASSERT_TRUE(globals::setProperty.contains("rfidOptimalRWPosition"));
    EXPECT_NEAR(globals::setProperty["rfidOptimalRWPosition"].get<double>(), c.dots, 0.51);
  }
}

TEST_F(RfidPreferenceSections, TheSwitchIsPendingOnlyWhileItDiffersFromTheReadBack) {
  readBack({{"rfidSwitch", false}});
  controller->update_switchValue_RFIDPage(true);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"rfidSwitch", true}}));
  EXPECT_TRUE(controller->changed_RFID_Page);
  controller->update_switchValue_RFIDPage(false);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(controller->changed_RFID_Page);
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(RfidPreferenceSections, LockAndScreenOffChoicesWriteTheFlagAndTheIndex) {
  readBack({{"isAutoLockScreen", true},
            {"autoLockScreenTime", 1},
            {"isAutoScreenOff", true},
            {"autoScreenOffTime", 1}});
  // Choosing "never" clears the flag and writes no time, since its index is not a time.
  controller->update_autoLockScreenTime(Ufc::kLockScreenNever);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isAutoLockScreen", false}}));
  // Emptying the map by hand leaves the fields as they are, so the next comparison shows exactly
  // the keys that one call writes.
  globals::setProperty = ordered_json::object();
  controller->update_autoLockScreenTime(2);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isAutoLockScreen", true}, {"autoLockScreenTime", 2}}));
  // Never after a time: the time an earlier choice wrote stays.
  controller->update_autoLockScreenTime(Ufc::kLockScreenNever);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isAutoLockScreen", false}, {"autoLockScreenTime", 2}}));
  globals::setProperty = ordered_json::object();
  controller->update_autoScreenOffTime(Ufc::kScreenOffNever);
  EXPECT_EQ(globals::setProperty["isAutoScreenOff"], false);
  EXPECT_FALSE(globals::setProperty.contains("autoScreenOffTime"));
  controller->update_autoScreenOffTime(9);
  EXPECT_EQ(globals::setProperty["autoScreenOffTime"], 9);
  EXPECT_EQ(globals::setProperty["isAutoScreenOff"], true);
  // Back to the read-back choices: the section is unchanged and every key withdrawn.
  controller->update_autoLockScreenTime(1);
  // Both choices must match before the section counts as unchanged: after the lock time alone,
  // screen-off is still 9 against a baseline of 1.
  controller->update_autoScreenOffTime(1);
  EXPECT_FALSE(controller->changed_Preference);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(RfidPreferenceSections, TheTimesReadBackAsNeverWhenTheFlagIsOffOrTheTimeMissing) {
  // Three rules meet here. A flag that is off reads as "never" (6 for the lock, 10 for screen-off)
  // even if a time is present, a flag that is on without a time also reads as "never", and a
  // missing flag leaves the field alone.
  struct Case {
    ordered_json properties;
    int lock;
    int screenOff;
  };
  const Case cases[] = {
      {{{"isAutoLockScreen", false}, {"autoLockScreenTime", 3}, {"isAutoScreenOff", true}}, 6, 10},
      {{{"isAutoLockScreen", true},
        {"autoLockScreenTime", 3},
        {"isAutoScreenOff", true},
        {"autoScreenOffTime", 7}},
       3,
       7},
      {{{"isAutoLockScreen", true}, {"isAutoScreenOff", false}, {"autoScreenOffTime", 7}}, 6, 10},
      {{{"autoLockScreenTime", 3}, {"autoScreenOffTime", 7}}, 2, 5},  // no flags: nothing changes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.properties.dump());
    // 2 and 5 are planted so that the last case can show that the fields were kept.
    controller->autoLockScreenTime = 2;
    controller->autoScreenOffTime = 5;
    readBack(c.properties);
    EXPECT_EQ(controller->autoLockScreenTime, c.lock);
    EXPECT_EQ(controller->autoScreenOffTime, c.screenOff);
    EXPECT_EQ(controller->old_autoLockScreenTime, c.lock);
    EXPECT_FALSE(controller->changed_Preference);
  }
}

TEST_F(RfidPreferenceSections, PreferenceSwitchesFollowTheChangeRule) {
  readBack({{"isReprint", true}, {"isShowAutoPrintSpeedAdjust", false}});
  EXPECT_TRUE(controller->reprintSwitch);
  controller->update_reprintSwitch(false);
  controller->update_promptSwitch(true);
  // ordered_json compares members in order, so this also requires the keys to stand in the order
  // of the edits.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isReprint", false}, {"isShowAutoPrintSpeedAdjust", true}}));
  EXPECT_EQ(controller->changedSectionCount, 1);
  controller->update_reprintSwitch(true);
  controller->update_promptSwitch(false);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);
}

}  // namespace
