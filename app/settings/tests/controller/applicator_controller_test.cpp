/*
 * Tests the applicator settings in three layers: packing input pin levels into one integer, the
 * tables that translate modes and keys, and the model that holds values, baselines and texts. The
 * model tests feed a printer's JSON through the settings controller with readBack, edit through
 * the model's change calls, then look at globals::setProperty, where edits wait to be sent. Tests,
 * model and controller share these globals, so the fixture sets them and drops the registered
 * model around each test.
 */
#include "support/settings_fixture.h"

#include "settings/applicator_controller.h"

namespace {

using nlohmann::ordered_json;
using settings::ApplicatorController;
using settings::PinLevels;
using settings_test::SettingsControllerFixture;

// Enters each applicator pin as 0 first, then raises the listed ones to 1. The map has to be
// complete because the tests compare whole maps, where a missing pin differs from a low one.
PinLevels applicatorLevels(std::initializer_list<int> highPins) {
  PinLevels levels;
  for (int pin : settings::applicatorPins()) {
    levels.insert(QString::number(pin), 0);
  }
  for (int pin : highPins) {
    levels[QString::number(pin)] = 1;
  }
  return levels;
}

// --- The input-pin configuration ---

struct PinBuildCase {
  std::initializer_list<int> high;
  quint32 expected;
};

// Each pin owns a two-bit field. With no pin high the result is 0x55415400: the seven pin fields
// are 0 and the other nine are 1. Each single-pin row adds one bit to that, so pin 13 (adds 1)
// sits at bit 0 and pin 15 (adds 0x00100000) at bit 20. The offsets do not follow the pin numbers:
// 17, 18 and 19 sit at bits 8, 6 and 4.
TEST(ApplicatorPins, BuildingPutsEachPinAtItsOffsetAndEveryOtherFieldAtOne) {
  const PinBuildCase cases[] = {
      {{13, 14, 15, 16, 17, 18, 19}, 0x55555555u},
      {{}, 0x55415400u},
      {{13}, 0x55415401u},
      {{14}, 0x55415404u},
      {{15}, 0x55515400u},
      {{16}, 0x55455400u},
      {{17}, 0x55415500u},
      {{18}, 0x55415440u},
      {{19}, 0x55415410u},
      {{15, 19}, 0x55515410u},
  };
  for (const PinBuildCase &c : cases) {
    EXPECT_EQ(quint32(settings::parseMapToInt(applicatorLevels(c.high))), c.expected)
        << QString::number(c.expected, 16).toStdString();
  }
}

// A field of 0 makes its pin low, 1 makes it high, and 2 or 3 leave the level already in the map.
// The first three calls share one map, so each expectation builds on the call before.
TEST(ApplicatorPins, ParsingSetsLowAndHighAndLeavesPinsWhoseFieldIsTwoOrThree) {
  PinLevels levels = applicatorLevels({});
  settings::parseInputPinConfig(int(0x55555555u), levels);
  EXPECT_EQ(levels, applicatorLevels({13, 14, 15, 16, 17, 18, 19}));

  // Pin 17's field 2 and pin 14's field 3 keep their highs; the rest read 0 (low).
  settings::parseInputPinConfig(int((2u << 8) | (3u << 2)), levels);
  EXPECT_EQ(levels, applicatorLevels({14, 17}));

  // A negative value keeps its sign in the shift: every field is 3, nothing changes.
  settings::parseInputPinConfig(-1, levels);
  EXPECT_EQ(levels, applicatorLevels({14, 17}));

  // Building what was parsed gives the printer's pin fields back.
  PinLevels parsed = applicatorLevels({});
  // Raises pins 15 and 19 only: 0x55415400 + 0x00100000 + 0x10 = 0x55515410.
  settings::parseInputPinConfig(int(0x55515410u), parsed);
  EXPECT_EQ(quint32(settings::parseMapToInt(parsed)), 0x55515410u);
}

// --- The tables ---

TEST(ApplicatorTables, ModesTranslateBothWays) {
  // The position is the model's index and the entry is the printer's number: index 2 is written as
  // 3, index 5 as 2.
  const int written[] = {0, 1, 3, 6, 7, 2, 5, 8};
  for (int index = 0; index < settings::kApplicatorModeCount; ++index) {
    EXPECT_EQ(settings::applicatorModeToPrinter(index), written[index]) << index;
  }
  // No index is written as 4, yet 4 reads as index 0, so the two directions are not exact
  // inverses. Numbers outside 0 to 8 give no index, which keeps an unknown mode apart from mode 0.
  const std::pair<int, std::optional<int>> readBack[] = {{0, 0}, {1, 1}, {2, 5}, {3, 2},  {4, 0},  {5, 6},
                                                         {6, 3}, {7, 4}, {8, 7}, {9, {}}, {-1, {}}};
  for (const auto &[printer, index] : readBack) {
    EXPECT_EQ(settings::applicatorModeFromPrinter(printer), index) << printer;
  }
  EXPECT_EQ(settings::applicatorModes()[7].textKey, nullptr);  // the page lists seven
}

// A setting's kind as its key names it.
settings::ApplicatorKind applicatorKindOfName(const QString &key) {
  using K = settings::ApplicatorKind;
  if (key.endsWith(QLatin1String("TampPositionSensor")))
    return K::TampPositionSensor;
  // Hold counts only together with Label: doubleTouchLabelBlowingHold is a label delay, while
  // doubleTouchTouchOnHoldTime falls through to HoldTime.
  if (key.contains(QLatin1String("Label")) &&
      (key.endsWith(QLatin1String("Delay")) || key.endsWith(QLatin1String("Hold"))))
    return K::LabelDelay;
  if (key.endsWith(QLatin1String("HoldTime")))
    return K::HoldTime;
  if (key.endsWith(QLatin1String("ProductDetectTimeout")))
    return K::DetectTimeout;
  if (key.endsWith(QLatin1String("InputPinActiveCfg")))
    return K::InputPinConfig;
  // A key that matches no ending is expected to be a switch, so a new kind of key needs its own
  // test above.
  return K::Switch;
}

// Walks the table once, checking each row and counting rows by mode. Adding or removing a setting
// means changing the totals: 9, 9, 10, 8, 10 and 2 rows, 48 in all.
TEST(ApplicatorTables, SettingsFollowTheirModesPrefixesAndTheirKindsFollowTheirNames) {
  int perMode[7] = {};
  int textFields = 0;
  // Starting at 1 makes a row with mode 0 fail, so slot 0 of perMode stays unused.
  int lastMode = 1;
  for (const auto &s : settings::applicatorSettings()) {
    const QString key = QString::fromLatin1(s.key);
    ASSERT_GE(s.mode, lastMode) << s.key;  // grouped by mode, in mode order
    lastMode = s.mode;
    EXPECT_TRUE(key.startsWith(QString::fromLatin1(settings::applicatorModes()[size_t(s.mode)].prefix)))
        << s.key;
    EXPECT_EQ(s.kind, applicatorKindOfName(key)) << s.key;
    ++perMode[s.mode];
    const bool text = s.kind == settings::ApplicatorKind::LabelDelay ||
                      s.kind == settings::ApplicatorKind::HoldTime ||
                      s.kind == settings::ApplicatorKind::DetectTimeout;
    textFields += text ? 1 : 0;
  }
  EXPECT_EQ(QList<int>(perMode + 1, perMode + 7), (QList<int>{9, 9, 10, 8, 10, 2}));
  EXPECT_EQ(textFields, 26);
  // Each mode ends with its pin configuration.
  for (int mode = 1; mode <= 6; ++mode) {
    // This is an index into the settings table. The next row must open the following mode, or the
    // table must end here.
    const int pin = settings::applicatorPinSetting(mode);
    ASSERT_GE(pin, 0);
    EXPECT_TRUE(pin + 1 == settings::kApplicatorSettingCount ||
                settings::applicatorSettings()[size_t(pin + 1)].mode == mode + 1);
  }
}

// --- The model under the settings controller ---

// A 203 dpi printer (8 dots per millimetre) showing millimetres, and a fresh
// applicator model registered beside the settings controller.
class ApplicatorModel : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // The old model is dropped first and the new one fetched last, after the globals hold the
  // resolution and unit that the expected values depend on.
  ApplicatorModel() {
    dropApplicator();
    globals::printerSeries = ordered_json{{"printerSeries", 0}, {"tphDpi", 0}};
    globals::allProperty = ordered_json{{"unit", 0}};
    model = &settings::applicatorController();
  }
  ~ApplicatorModel() override { dropApplicator(); }
  static void dropApplicator() {
    core::ServiceLocator::instance().remove<ApplicatorController>(QString(), true);
  }

  // The printer's settings as read back and refilled; "wlanSwitch" lets the refill
  // reach the applicator slice.
  void readBack(ordered_json properties) {
    // The JSON is a copy, so these additions do not reach the caller. Unit 0 is millimetres, on
    // which the expected delays rely.
    properties["wlanSwitch"] = false;
    properties["unit"] = 0;
    globals::allProperty = properties;
    controller->initStatus();
    finish(controller->setValues());
  }
  // Everything is in the printer's terms: mode 3 is index 2, delays are in dots (80 dots are 10
  // mm, -4 dots are -0.5 mm), and 0x55415401 has only pin 13 high. Settings not listed are missing
  // on purpose; they read as 0.
  static ordered_json reported() {
    return {{"applicatorMode", 3},
            {"doubleTouchTampPositionSensor", 1},
            {"doubleTouchLabelTakingDelay", 80.0},
            {"doubleTouchLabelBlowingDelay", -4.0},
            {"doubleTouchTouchOnHoldTime", 500},
            {"doubleTouchProductDetectTimeout", 20},
            {"doubleTouchTampHeadAirHolesInspection", true},
            {"doubleTouchInputPinActiveCfg", int(0x55415401u)},
            {"blowOnHoldTime", 700},
            {"wipeOnProductDetectTimeout", 30}};
  }
  static bool pending(const char *key) { return globals::setProperty.contains(key); }
  // Counts the mode key and the keys of the settings table, so a pending edit of another section,
  // such as printDarkness, does not disturb it.
  static int pendingApplicatorKeys() {
    int n = pending("applicatorMode") ? 1 : 0;
    for (const auto &s : settings::applicatorSettings()) {
      n += pending(s.key) ? 1 : 0;
    }
    return n;
  }

  ApplicatorController *model = nullptr;
};

// A read-back sets the value and its baseline together, which is why nothing counts as changed or
// pending afterwards.
TEST_F(ApplicatorModel, ReadBackFillsTheModeTheValuesTheirTextsAndPinsAndTakesTheBaseline) {
  // Texts made before the read-back follow it.
  ui_widgets::TextModel *holdText = model->textController("doubleTouchTouchOnHoldTime");
  ASSERT_NE(holdText, nullptr);
  EXPECT_EQ(model->textController("doubleTouchTampHeadAirHolesInspection"), nullptr);
  readBack(reported());

  EXPECT_EQ(model->applicatorMode, 2);
  EXPECT_EQ(model->old_applicatorMode, 2);
  EXPECT_EQ(model->modeVisible, (QList<bool>{false, false, true, false, false, false, false, false}));
  EXPECT_EQ(model->intValue("doubleTouchTampPositionSensor"), 1);
  EXPECT_DOUBLE_EQ(model->value("doubleTouchLabelTakingDelay"), 10.0);  // 80 dots in mm
  EXPECT_DOUBLE_EQ(model->value("doubleTouchLabelBlowingDelay"), -0.5);
  EXPECT_DOUBLE_EQ(model->value("doubleTouchLabelBlowingHold"), 0.0);  // missing reads as 0
  EXPECT_TRUE(model->switchValue("doubleTouchTampHeadAirHolesInspection"));
  EXPECT_EQ(holdText->text(), QStringLiteral("500"));
  EXPECT_EQ(model->textController("doubleTouchLabelTakingDelay")->text(), QStringLiteral("10.0"));
  EXPECT_EQ(model->activeLevels(2), applicatorLevels({13}));
  // The current levels are kept apart from the configured ones: pin 13 is high in the
  // configuration but low here.
  EXPECT_EQ(model->currentLevels(), applicatorLevels({}));
  for (const auto &s : settings::applicatorSettings()) {
    EXPECT_EQ(model->value(s.key), model->oldValue(s.key)) << s.key;
  }
  EXPECT_FALSE(model->changed_Applicator);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_EQ(pendingApplicatorKeys(), 0);
}

TEST_F(ApplicatorModel, AReadBackWithoutAModeOrWithNullsKeepsWhatTheModelHad) {
  readBack(reported());
  ordered_json partial = reported();
  // A null affects its own key only; the other values of the same read-back are still taken.
  partial["doubleTouchTouchOnHoldTime"] = nullptr;
  partial["blowOnHoldTime"] = 900;
  partial["applicatorMode"] = 5;
  readBack(partial);
  EXPECT_EQ(model->intValue("doubleTouchTouchOnHoldTime"), 500);  // null: kept
  EXPECT_EQ(model->intValue("blowOnHoldTime"), 900);
  EXPECT_EQ(model->applicatorMode, 6);

  ordered_json noMode = reported();
  // Without the mode key the model passes over the whole read-back: blowOnHoldTime stays 900,
  // value and baseline, instead of taking 100.
  noMode.erase("applicatorMode");
  noMode["blowOnHoldTime"] = 100;
  readBack(noMode);
  EXPECT_EQ(model->applicatorMode, 6);
  EXPECT_EQ(model->intValue("blowOnHoldTime"), 900);
  EXPECT_EQ(model->oldValue("blowOnHoldTime"), 900);
}

struct ApplicatorFieldCase {
  const char *key;
  const char *typed;
  int stored;
};

// Hold times go up to 3000 and detect time-outs up to 300. One above the limit gives 0, not the
// limit, and so do an empty text and text that is no number.
TEST_F(ApplicatorModel, HoldTimesAndTimeOutsOutsideTheirRangeStoreAndSendZero) {
  readBack(reported());
  const ApplicatorFieldCase cases[] = {
      {"doubleTouchTouchOnHoldTime", "3001", 0},  {"doubleTouchTouchOnHoldTime", "3000", 3000},
      {"doubleTouchTouchOnHoldTime", "abc", 0},   {"blowOnHoldTime", "0", 0},
      {"wipeOnProductDetectTimeout", "301", 0},   {"wipeOnProductDetectTimeout", "300", 300},
      {"doubleTouchProductDetectTimeout", "", 0},
  };
  for (const ApplicatorFieldCase &c : cases) {
    model->textController(c.key)->setText(QString::fromLatin1(c.typed));  // as the field does
    model->onChanged_text(c.key, QString::fromLatin1(c.typed));
    EXPECT_EQ(model->intValue(c.key), c.stored) << c.key << " " << c.typed;
    // The fallback is a JSON null, so a key that is not pending fails here even where 0 is
    // expected.
    EXPECT_EQ(globals::setProperty.value(c.key, ordered_json()), ordered_json(c.stored))
        << c.key << " " << c.typed;
    EXPECT_EQ(model->textController(c.key)->text(), QString::fromLatin1(c.typed));  // left as typed
    // Only this call replaces the typed text, for example 3001 by the stored 0. Doing so on each
    // edit would change the text while the user is still typing.
    model->showStoredValue(c.key);  // the field lost the focus
    EXPECT_EQ(model->textController(c.key)->text(), QString::number(c.stored));
  }
  EXPECT_TRUE(model->changed_Applicator);
  EXPECT_EQ(controller->changedSectionCount, 1);  // counted once however many edits
}

// At 8 dots per millimetre, -1.5 mm is sent as -12 dots and 2 mm as 16. Negative delays are valid,
// and an empty text means 0.
TEST_F(ApplicatorModel, LabelDelaysAreKeptInTheDisplayUnitAndSentInDots) {
  readBack(reported());
  model->onChanged_text("doubleTouchLabelTakingDelay", QStringLiteral("-1.5"));
  EXPECT_DOUBLE_EQ(model->value("doubleTouchLabelTakingDelay"), -1.5);
  EXPECT_EQ(globals::setProperty["doubleTouchLabelTakingDelay"], ordered_json(-12.0));

  model->onChanged_text("doubleTouchLabelTakingDelay", QString());
  EXPECT_DOUBLE_EQ(model->value("doubleTouchLabelTakingDelay"), 0.0);
  EXPECT_EQ(globals::setProperty["doubleTouchLabelTakingDelay"], ordered_json(0.0));
  // A label delay is not rewritten on focus loss: what was typed stands for itself.
  model->textController("doubleTouchLabelTakingDelay")->setText(QStringLiteral("-"));
  model->showStoredValue("doubleTouchLabelTakingDelay");
  EXPECT_EQ(model->textController("doubleTouchLabelTakingDelay")->text(), QStringLiteral("-"));

  // A resolution the conversion does not know gives no dot value: the pending value stays.
  model->onChanged_text("doubleTouchLabelBlowingDelay", QStringLiteral("2"));
  EXPECT_EQ(globals::setProperty["doubleTouchLabelBlowingDelay"], ordered_json(16.0));
  // From here the two sides part: the model takes 3 mm, while the 16 dots of the earlier 2 mm stay
  // pending.
  globals::printerSeries["tphDpi"] = 7;
  model->onChanged_text("doubleTouchLabelBlowingDelay", QStringLiteral("3"));
  EXPECT_DOUBLE_EQ(model->value("doubleTouchLabelBlowingDelay"), 3.0);
  EXPECT_EQ(globals::setProperty["doubleTouchLabelBlowingDelay"], ordered_json(16.0));
}

// The applicator counts as one section. Its pending keys are removed together once no value
// differs from its baseline; until then even a key set to its own baseline value, like the switch
// here, stays pending.
TEST_F(ApplicatorModel, TypingTheReportedValueBackRemovesEveryApplicatorKeyAndTheCount) {
  readBack(reported());
  globals::setProperty["printDarkness"] = 12.0;  // another section's edit stays
  int modelNotices = 0;
  int settingsNotices = 0;
  QObject::connect(model, &ApplicatorController::changed, [&] { ++modelNotices; });
  QObject::connect(controller, &::UtilityFunctionController::changed, [&] { ++settingsNotices; });

  model->onChanged_text("doubleTouchTouchOnHoldTime", QStringLiteral("1200"));
  model->onChanged_switch("doubleTouchTampHeadAirHolesInspection", true);  // equal to the baseline
  EXPECT_TRUE(model->changed_Applicator);
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_EQ(pendingApplicatorKeys(), 2);  // an edit back to the baseline stays pending too
  EXPECT_GE(modelNotices, 2);
  EXPECT_GE(settingsNotices, 2);

  model->onChanged_text("doubleTouchTouchOnHoldTime", QStringLiteral("500"));
  EXPECT_FALSE(model->changed_Applicator);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_EQ(pendingApplicatorKeys(), 0);
  EXPECT_TRUE(pending("printDarkness"));
}

TEST_F(ApplicatorModel, ChangesInTwoModesWithOneRestoredStayChangedWithBothModesPending) {
  readBack(reported());
  model->onChanged_text("blowOnHoldTime", QStringLiteral("800"));
  // Pin 17 sits at bit 8, so raising it turns 0x55415401 into 0x55415501.
  model->onChange_inputPin(2, 1, QStringLiteral("High"), QStringLiteral("17"));
  EXPECT_EQ(quint32(globals::setProperty["doubleTouchInputPinActiveCfg"].get<int>()), 0x55415501u);
  // The pins match their baseline again, but blowOnHoldTime is still 800 against 700, so the
  // section stays changed and no pending key is removed.
  model->onChange_inputPin(2, 0, QStringLiteral("Low"), QStringLiteral("17"));  // back to what was read
  EXPECT_TRUE(model->changed_Applicator);
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_TRUE(pending("blowOnHoldTime"));
  EXPECT_TRUE(pending("doubleTouchInputPinActiveCfg"));

  // The drop-downs' opening reports and a pin report without a pin change nothing.
  model->onChange_inputPin(2, 1, QStringLiteral("modified"), QStringLiteral("13"));
  model->onChange_inputPin(2, 1, QStringLiteral("High"), std::nullopt);
  // Position 2 and, in the next call, mode 4 differ from what the model holds, so only the
  // "modified" label keeps them out.
  model->onChange_tampPositionSensor("doubleTouchTampPositionSensor", 2, QStringLiteral("modified"));
  model->onChange_applicatorMode(4, QStringLiteral("modified"));
  EXPECT_EQ(model->activeLevels(2), applicatorLevels({13}));
  EXPECT_EQ(model->intValue("doubleTouchTampPositionSensor"), 1);
  EXPECT_EQ(model->applicatorMode, 2);
}

// Reading 4 as index 0 makes 0 the baseline too. Picking None is then no change, so the printer's
// 4 is not overwritten with 0.
TEST_F(ApplicatorModel, ModeFourReadsAsNoneAndPickingNoneAgainLeavesNothingPending) {
  ordered_json properties = reported();
  properties["applicatorMode"] = 4;
  readBack(properties);
  EXPECT_EQ(model->applicatorMode, 0);
  model->onChange_applicatorMode(0, QStringLiteral("None"));
  EXPECT_FALSE(pending("applicatorMode"));
  EXPECT_FALSE(model->changed_Applicator);

  model->onChange_applicatorMode(2, QStringLiteral("Double"));
  EXPECT_EQ(globals::setProperty["applicatorMode"], ordered_json(3));
  EXPECT_EQ(model->modeVisible, (QList<bool>{false, false, true, false, false, false, false, false}));
  EXPECT_EQ(controller->changedSectionCount, 1);
}

// Index 7 is a valid mode for the model although the page does not list it, so 8 must not fall
// back to None.
TEST_F(ApplicatorModel, ModeEightReadsAsTheUnlistedIndexAndAnUnknownValueKeepsTheMode) {
  ordered_json properties = reported();
  properties["applicatorMode"] = 8;
  readBack(properties);
  EXPECT_EQ(model->applicatorMode, 7);
  EXPECT_EQ(model->modeVisible, (QList<bool>{false, false, false, false, false, false, false, true}));
  EXPECT_FALSE(model->changed_Applicator);
  EXPECT_EQ(controller->changedSectionCount, 0);

  properties["applicatorMode"] = 9;
  readBack(properties);
  EXPECT_EQ(model->applicatorMode, 7);
}

// Values and baselines go to 0 together, so the reset is not itself a change and the edit to 800
// is gone.
TEST_F(ApplicatorModel, AResetClearsEveryValueAndBaselineButKeepsThePinLevels) {
  readBack(reported());
  // Fetched before the reset to show that a text already handed out follows it.
  ui_widgets::TextModel *hold = model->textController("doubleTouchTouchOnHoldTime");
  model->onChanged_text("blowOnHoldTime", QStringLiteral("800"));
  controller->initSettings();
  EXPECT_EQ(model->applicatorMode, 0);
  EXPECT_EQ(model->modeVisible[0], true);
  EXPECT_FALSE(model->changed_Applicator);
  for (const auto &s : settings::applicatorSettings()) {
    EXPECT_EQ(model->value(s.key), 0) << s.key;
    EXPECT_EQ(model->oldValue(s.key), 0) << s.key;
  }
  EXPECT_EQ(hold->text(), QStringLiteral("0"));
  // Pin 13 is still high although its configuration value is now 0, so after a reset the levels do
  // not mirror that value.
  EXPECT_EQ(model->activeLevels(2), applicatorLevels({13}));
}

}  // namespace
