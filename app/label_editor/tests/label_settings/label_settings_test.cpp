/*
 * Drives LabelSettingsManager, the dialog view model on top of it and the label size check with
 * values at and just past their limits. A value reaches a setting by one of three ways, each with
 * its own rules: the interactive setters, the looser applyLoaded setters, and fromJson, which puts
 * a default in place of what it can't use. The tests compare the stored number, the text of its
 * input field and the count of changed signals, since these three have to agree. Table rows each
 * get a new manager, while the other tests take one manager through steps that build on each
 * other, so their order matters.
 */
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

namespace label_settings_test {

using Json = nlohmann::ordered_json;

TEST(LabelSettingsDefaults, WriteTheTwentyOneKeysInOrder) {
  LabelSettingsManager settings;
  // The comparison is on the dumped text, so the order of the keys and the kind of each number
  // count as well: a gap written as 2 instead of 2.0 fails here.
  EXPECT_EQ(settings.toJson().dump(),
            R"({"isContinuousPaper":true,"labelSeparateType":0,"printMode":0,"numRows":1,"numCols":1,)"
            R"("rowsGaps":2.0,"colsGaps":3.0,"paperShape":0,"paperCornerRadius":1.0,"labelWidth":104.0,)"
            R"("labelHeight":75.0,"paperWidth":108.0,"manualPaperSize":false,"paperLeftMargin":2.0,)"
            R"("printDensity":10.0,"printSpeed":4.0,"printAmount":1,"printCopies":1,"offsetTop":0.0,)"
            R"("offsetLeft":0.0,"barcodePrintMode":"image"})");
  // Fields as first shown: the column gap starts empty.
  EXPECT_EQ(settings._labelWidthTextController.text(), "104");
  EXPECT_EQ(settings._paperHeightTextController.text(), "75");
  EXPECT_EQ(settings._labelRowGapTextController.text(), "2");
  // Only the field is blank; the gap itself is already 3.0, as the JSON above shows. The test of
  // the counts further down relies on this start.
  EXPECT_EQ(settings._labelColumnGapTextController.text(), "");
  EXPECT_EQ(settings._printAmountController.text(), "1");
  EXPECT_EQ(settings._printDensityController.text(), "10.0");
  EXPECT_EQ(settings._printSpeedController.text(), "4.0");
  EXPECT_EQ(settings._offsetLeftController.text(), "0.0");
}

TEST(LabelSettingsFormats, ValuesShowWithoutTrailingZerosOrWithOneDecimal) {
  // At most two decimals, rounded, then trailing zeros dropped: 49.999 becomes 50.00 and shows as
  // 50, and 1.234 shows as 1.23.
  const std::pair<double, const char *> formatted[] = {{104, "104"},  {2.5, "2.5"},     {1.234, "1.23"},
                                                       {0, "0"},      {100.1, "100.1"}, {49.999, "50"},
                                                       {-0.5, "-0.5"}};
  for (const auto &[value, text] : formatted)
    EXPECT_EQ(LabelSettingsManager::_formatValue(value), text) << value;
  // This form keeps at least one decimal, so 10 shows as 10.0, but it doesn't cut to one: -1.25
  // keeps both.
  const std::pair<double, const char *> plain[] = {
      {10, "10.0"}, {12.3, "12.3"}, {0, "0.0"}, {-1.25, "-1.25"}};
  for (const auto &[value, text] : plain)
    EXPECT_EQ(LabelSettingsManager::plainNumberText(value), text) << value;
}

// One row of the setter table. The pointers to members name the field and the number that the
// setter must change, so a single loop can check every setter; input is also the value expected
// afterwards when accepted is true.
struct SetterCase {
  const char *name;
  std::function<bool(LabelSettingsManager &, double)> set;
  ui_widgets::TextModel LabelSettingsManager::*field;
  double LabelSettingsManager::*value;
  double input;
  bool accepted;
};

// The rows sit on both sides of each limit. Label sizes include their ends, 2 and 5000, while 500
// for the paper width, 300 for the margin and 50 for the radius are already refused. A gap may be
// 0 but must stay below half the label's size: 75 / 2 = 37.5 for rows and 104 / 2 = 52 for
// columns.
TEST(LabelSettingsSetters, AcceptWithinTheirLimitsAndRestoreTheFieldOtherwise) {
  using M = LabelSettingsManager;
  const auto width = [](M &m, double v) { return m.updateLabelWidth(v); };
  const auto height = [](M &m, double v) { return m.updateLabelHeight(v); };
  const auto paper = [](M &m, double v) { return m.updatePaperWidth(v); };
  const auto margin = [](M &m, double v) { return m.updatePaperLeftMargin(v); };
  const auto radius = [](M &m, double v) { return m.updatePaperCornerRadius(v); };
  const auto rowGap = [](M &m, double v) { return m.updateRowGap(v); };
  const auto colGap = [](M &m, double v) { return m.updateColGap(v); };
  // Every ordered comparison with NaN is false, so a check that only asks whether a value is too
  // small or too large would let it through. That is why it has its own row.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Defaults: label 104 x 75 mm.
  const SetterCase cases[] = {
      {"width 2", width, &M::_labelWidthTextController, &M::labelWidth, 2, true},
      {"width 5000", width, &M::_labelWidthTextController, &M::labelWidth, 5000, true},
      {"width 1.99", width, &M::_labelWidthTextController, &M::labelWidth, 1.99, false},
      {"width 5000.01", width, &M::_labelWidthTextController, &M::labelWidth, 5000.01, false},
      {"width NaN", width, &M::_labelWidthTextController, &M::labelWidth, nan, false},
      {"height 2", height, &M::_labelHeightTextController, &M::labelHeight, 2, true},
      {"height 5000.01", height, &M::_labelHeightTextController, &M::labelHeight, 5000.01, false},
      {"row gap half the height", rowGap, &M::_labelRowGapTextController, &M::rowsGaps, 37.5, false},
      {"row gap just below half", rowGap, &M::_labelRowGapTextController, &M::rowsGaps, 37.49, true},
      {"row gap 0", rowGap, &M::_labelRowGapTextController, &M::rowsGaps, 0, true},
      {"row gap negative", rowGap, &M::_labelRowGapTextController, &M::rowsGaps, -0.01, false},
      {"column gap half the width", colGap, &M::_labelColumnGapTextController, &M::colsGaps, 52, false},
      {"column gap just below half", colGap, &M::_labelColumnGapTextController, &M::colsGaps, 51.99, true},
      {"paper width 500", paper, &M::_paperWidthTextController, &M::paperWidth, 500, false},
      {"paper width 499.99", paper, &M::_paperWidthTextController, &M::paperWidth, 499.99, true},
      {"paper width 0", paper, &M::_paperWidthTextController, &M::paperWidth, 0, false},
      {"margin 300", margin, &M::_paperLeftMarginTextController, &M::paperLeftMargin, 300, false},
      {"margin 299.99", margin, &M::_paperLeftMarginTextController, &M::paperLeftMargin, 299.99, true},
      {"margin negative", margin, &M::_paperLeftMarginTextController, &M::paperLeftMargin, -1, false},
      {"radius 50", radius, &M::_paperCornerRadiusTextController, &M::paperCornerRadius, 50, false},
      {"radius 49.99", radius, &M::_paperCornerRadiusTextController, &M::paperCornerRadius, 49.99, true},
  };
  for (const SetterCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each row: the gap limits depend on the label size, so a width accepted in
    // an earlier row would shift them.
    LabelSettingsManager settings;
    const double before = settings.*c.value;
    (settings.*c.field).setText("what the user typed");
    // The spy starts after the field was filled, so it counts what the setter sends and nothing
    // before it.
    QSignalSpy changed(&settings, &LabelSettingsManager::changed);
    EXPECT_EQ(c.set(settings, c.input), c.accepted);
    const double now = settings.*c.value;
    EXPECT_EQ(now, c.accepted ? c.input : before);
    // The typed text has to go in both outcomes. After a refused width of 1.99 the field shows 104
    // again; after an accepted 5000 it shows 5000.
    EXPECT_EQ((settings.*c.field).text(), LabelSettingsManager::_formatValue(now));
    EXPECT_EQ(changed.count(), c.accepted ? 1 : 0);
  }
}

// The height is shown in two fields. The table above covers _labelHeightTextController; here the
// second one must follow an accepted height and be restored after a refused one.
TEST(LabelSettingsSetters, TheHeightAlsoShowsInThePaperHeightField) {
  LabelSettingsManager settings;
  settings._paperHeightTextController.setText("typed");
  EXPECT_FALSE(settings.updateLabelHeight(1));
  EXPECT_EQ(settings._paperHeightTextController.text(), "75");
  EXPECT_TRUE(settings.updateLabelHeight(40.5));
  EXPECT_EQ(settings._paperHeightTextController.text(), "40.5");
  settings.addLabelHeight(-39);
  EXPECT_EQ(settings.labelHeight, 40.5);  // 1.5 mm is no label size
  EXPECT_EQ(settings._paperHeightTextController.text(), "40.5");
}

// Unlike updateLabelWidth, which stays silent when it refuses, addLabelWidth signals on each call.
// The sums are exact in binary, so comparing the doubles with EXPECT_EQ is sound.
TEST(LabelSettingsSetters, SteppingKeepsOnlySizesInRangeButAlwaysNotifies) {
  LabelSettingsManager settings;
  QSignalSpy changed(&settings, &LabelSettingsManager::changed);
  settings.addLabelWidth(10.5);
  EXPECT_EQ(settings.labelWidth, 114.5);
  EXPECT_EQ(settings._labelWidthTextController.text(), "114.5");
  // 114.5 + 5000 = 5114.5 is over the limit, so the width stays as it was. The next step, 114.5 -
  // 112.5 = 2, lands exactly on the smallest size and is kept.
  settings.addLabelWidth(5000);
  EXPECT_EQ(settings.labelWidth, 114.5);
  settings.addLabelWidth(-112.5);
  EXPECT_EQ(settings.labelWidth, 2);
  EXPECT_EQ(changed.count(), 3);
}

TEST(LabelSettingsSetters, PrintValuesAreNormalisedWithTheCurrentOneAsFallback) {
  LabelSettingsManager settings;
  // Too high a density is brought down to 30 instead of being refused, and 12.34 is kept with one
  // decimal as 12.3.
  settings.updatePrintDensity(31.26);
  EXPECT_EQ(settings.printDensity, 30);
  EXPECT_EQ(settings._printDensityController.text(), "30.0");
  settings.updatePrintDensity(12.34);
  EXPECT_EQ(settings._printDensityController.text(), "12.3");
  // NaN can't be brought into range, so the current 12.3 stays. It has no exact binary form, hence
  // the tolerant comparison below.
  settings.updatePrintDensity(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(settings.printDensity, 12.3);
  // 2.2 becomes 3 and not the nearer 2, so this is not plain rounding to the closest whole number.
  settings.updatePrintSpeed(2.2);
  EXPECT_EQ(settings.printSpeed, 3);
  EXPECT_EQ(settings._printSpeedController.text(), "3.0");
  // Infinity counts as unusable, not as a very high speed: the current 3 stays, where a finite 7
  // would give 6, as the read table below shows.
  settings.updatePrintSpeed(std::numeric_limits<double>::infinity());
  EXPECT_EQ(settings.printSpeed, 3);
  settings.updateOffsetTop(-1.5);
  EXPECT_EQ(settings._offsetTopController.text(), "-1.5");
  settings.updatePrintCopies(4);
  EXPECT_EQ(settings._printCopiesController.text(), "4");
}

TEST(LabelSettingsSetters, ManualPaperSizeNotifiesOnlyOnAChange) {
  LabelSettingsManager settings;
  QSignalSpy changed(&settings, &LabelSettingsManager::changed);
  settings.updateManualPaperSize(false);
  EXPECT_EQ(changed.count(), 0);
  // The first call changes the value and signals; the second finds it already true and does
  // nothing.
  settings.updateManualPaperSize(true);
  settings.updateManualPaperSize(true);
  EXPECT_EQ(changed.count(), 1);
}

TEST(LabelSettingsSetters, CountsFillAnEmptyGapFieldAndRefuseCountsWithoutLabels) {
  LabelSettingsManager settings;
  ASSERT_EQ(settings._labelColumnGapTextController.text(), "");
  EXPECT_TRUE(settings.updateColNum(2));
  EXPECT_EQ(settings.numCols, 2);
  // The blank field is filled from the stored gap in the one-decimal form, so it reads 3.0 where
  // _formatValue would give 3.
  EXPECT_EQ(settings._labelColumnGapTextController.text(), "3.0");
  // A field that already has text is left alone when the count changes, so what the user typed
  // there isn't lost.
  settings._labelColumnGapTextController.setText("4");
  EXPECT_TRUE(settings.updateColNum(3));
  EXPECT_EQ(settings._labelColumnGapTextController.text(), "4");
  settings._labelRowGapTextController.setText("");
  EXPECT_TRUE(settings.updateRowNum(2));
  EXPECT_EQ(settings._labelRowGapTextController.text(), "2.0");

  QSignalSpy changed(&settings, &LabelSettingsManager::changed);
  // The counts run from 1 to 100. Zero, a negative count and 101 are refused without a signal, and
  // the last line of the test shows that 100 itself still passes.
  for (int refused : {0, -1, 101}) {
    EXPECT_FALSE(settings.updateColNum(refused)) << refused;
    EXPECT_FALSE(settings.updateRowNum(refused)) << refused;
  }
  EXPECT_EQ(settings.numCols, 3);
  EXPECT_EQ(settings.numRows, 2);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(settings.updateColNum(100));
}

// The applyLoaded setters take values that the interactive ones refuse: a margin of 400, a row gap
// of 60 and a paper width of 600 are all kept. Negative margins, a paper width of 0 and values
// that aren't finite are still turned down.
TEST(LabelSettingsSetters, LoadedValuesSkipTheInteractiveLimitsButNotFiniteness) {
  LabelSettingsManager settings;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  settings._paperLeftMarginTextController.setText("typed");
  EXPECT_FALSE(settings.applyLoadedPaperLeftMargin(-1));
  EXPECT_FALSE(settings.applyLoadedPaperLeftMargin(nan));
  // A refusal here doesn't restore the field, unlike in the interactive setters.
  EXPECT_EQ(settings._paperLeftMarginTextController.text(), "typed");  // untouched
  EXPECT_TRUE(settings.applyLoadedPaperLeftMargin(400));
  EXPECT_EQ(settings._paperLeftMarginTextController.text(), "400");
  EXPECT_TRUE(settings.applyLoadedRowGap(60));  // beyond half the label height
  EXPECT_TRUE(settings.applyLoadedColGap(0));
  EXPECT_TRUE(settings.applyLoadedPaperCornerRadius(80));
  EXPECT_FALSE(settings.applyLoadedPaperWidth(0));
  EXPECT_FALSE(settings.applyLoadedPaperWidth(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(settings.applyLoadedPaperWidth(600));
  EXPECT_EQ(settings.paperWidth, 600);
  EXPECT_EQ(settings.rowsGaps, 60);
}

// One row of the read table: map goes through fromJson, then key is looked up in what toJson
// writes. noted tells whether the key must be in lastNormalizedSettingKeys.
struct ReadCase {
  const char *name;
  Json map;
  const char *key;
  Json expected;
  bool noted;
};

// A key is noted when its value was unusable and the default took its place, as with 0 columns. A
// usable number that is only adjusted isn't noted: 2.9 columns become 2 and a speed of 7 becomes
// 6. An unknown print mode also falls back without a note, and the match is case-sensitive.
TEST(LabelSettingsRead, EachKeyIsSanitisedAndNotedWhenReplaced) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The default gaps shrink with the label so that they stay below half its size. Height 3 gives 3
  // / 2 - 0.01 = 1.49 and width 4 gives 1.99, while at height 75 the usual 2.0 fits.
  const ReadCase cases[] = {
      {"columns 0", {{"numCols", 0}}, "numCols", 1, true},
      {"columns 101", {{"numCols", 101}}, "numCols", 1, true},
      {"columns 100", {{"numCols", 100}}, "numCols", 100, false},
      {"columns as text", {{"numCols", "2"}}, "numCols", 1, true},
      {"columns truncated", {{"numCols", 2.9}}, "numCols", 2, false},
      {"amount 3.7", {{"printAmount", 3.7}}, "printAmount", 3, false},
      {"amount negative", {{"printAmount", -2}}, "printAmount", 1, true},
      {"density 31.26", {{"printDensity", 31.26}}, "printDensity", 30.0, false},
      {"density 12.34", {{"printDensity", 12.34}}, "printDensity", 12.3, false},
      {"density as text", {{"printDensity", "8"}}, "printDensity", 10.0, true},
      {"speed 2.2", {{"printSpeed", 2.2}}, "printSpeed", 3.0, false},
      {"speed 0.3", {{"printSpeed", 0.3}}, "printSpeed", 0.5, false},
      {"speed 7", {{"printSpeed", 7}}, "printSpeed", 6.0, false},
      {"row gap default, height 3", {{"labelHeight", 3}}, "rowsGaps", 1.49, false},
      {"row gap default, height 75", {{"labelHeight", 75}}, "rowsGaps", 2.0, false},
      {"column gap default, width 4", {{"labelWidth", 4}}, "colsGaps", 1.99, false},
      {"negative row gap", {{"rowsGaps", -1}, {"labelHeight", 3}}, "rowsGaps", 1.49, true},
      {"width 1", {{"labelWidth", 1}}, "labelWidth", 104.0, true},
      {"integer width", {{"labelWidth", 50}}, "labelWidth", 50.0, false},
      {"paper width 0", {{"paperWidth", 0}}, "paperWidth", 108.0, true},
      {"shape 3", {{"paperShape", 3}}, "paperShape", 0, true},
      {"continuous as text", {{"isContinuousPaper", "yes"}}, "isContinuousPaper", true, true},
      {"manual size by hand", {{"manualPaperSize", true}}, "manualPaperSize", true, false},
      {"offset not finite", {{"offsetTop", nan}}, "offsetTop", 0.0, true},
      {"mode Command", {{"barcodePrintMode", "Command"}}, "barcodePrintMode", "image", false},
      {"mode command", {{"barcodePrintMode", "command"}}, "barcodePrintMode", "command", false},
  };
  LogCapture log;
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(c.name);
    LabelSettingsManager settings;
    settings.fromJson(c.map);
    const Json written = settings.toJson();
    // Dumping both sides also checks the kind of number: a width read as the integer 50 must be
    // written as 50.0.
    EXPECT_EQ(written.at(c.key).dump(), c.expected.dump());
    EXPECT_EQ(settings.lastNormalizedSettingKeys().contains(c.key), c.noted);
  }
}

TEST(LabelSettingsRead, ANotedKeyIsLoggedWithItsReasonValueAndDefault) {
  LogCapture log;
  LabelSettingsManager settings;
  const double inf = std::numeric_limits<double>::infinity();
  // The keys stand in a different order from the one they are read in: numCols comes first here,
  // yet isContinuousPaper heads the list below. The height of 3 is valid and isn't noted; it is
  // there to lower the default row gap.
  settings.fromJson({{"numCols", 0},
                     {"numRows", "two"},
                     {"isContinuousPaper", 1},
                     {"offsetLeft", inf},
                     {"labelHeight", 3},
                     {"rowsGaps", -1}});
  const QString prefix = QStringLiteral("[LabelSettingsManager.fromJson] labelsetting.");
  EXPECT_TRUE(log.has("ERROR", prefix + "numCols 非法（超出允许范围）: 0 ⇒ 回落默认值 1"))
      << log.text().toStdString();
  EXPECT_TRUE(log.has("ERROR", prefix + "numRows 非法（类型不是 num）: two ⇒ 回落默认值 1"));
  // A number isn't taken as a boolean, so 1 counts as the wrong type even though the default
  // happens to be true.
  EXPECT_TRUE(log.has("ERROR", prefix + "isContinuousPaper 非法（类型不是 bool）: 1 ⇒ 回落默认值 true"));
  EXPECT_TRUE(log.has("ERROR", prefix + "offsetLeft 非法（非有限值）: Infinity ⇒ 回落默认值 0.0"));
  // The log gives the default worked out for this label height, 1.49, not the usual 2.0.
  EXPECT_TRUE(log.has("ERROR", prefix + "rowsGaps 非法（超出允许范围）: -1 ⇒ 回落默认值 1.49"));
  // In reading order.
  EXPECT_EQ(settings.lastNormalizedSettingKeys(),
            (QStringList{"isContinuousPaper", "numRows", "numCols", "rowsGaps", "offsetLeft"}));
  // The next read starts a new list.
  settings.fromJson(Json::object());
  // A missing key takes its default without being noted, so an empty object leaves the list empty.
  EXPECT_TRUE(settings.lastNormalizedSettingKeys().isEmpty());
}

TEST(LabelSettingsRead, ReplacesEverythingRefreshesTheFieldsAndNotifiesOnce) {
  LabelSettingsManager settings;
  // Two values are moved off their defaults first; otherwise the checks below couldn't tell a
  // reset from a value that was never touched.
  settings.updateLabelWidth(30);
  settings.updatePrintAmount(9);
  QSignalSpy changed(&settings, &LabelSettingsManager::changed);
  settings.fromJson({{"labelHeight", 40.25}, {"colsGaps", 1.5}, {"printSpeed", 5}});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(settings.labelWidth, 104);  // missing: back to the default
  EXPECT_EQ(settings.printAmount, 1);
  EXPECT_EQ(settings._labelWidthTextController.text(), "104");
  EXPECT_EQ(settings._paperHeightTextController.text(), "40.25");
  EXPECT_EQ(settings._labelColumnGapTextController.text(), "1.5");
  EXPECT_EQ(settings._printSpeedController.text(), "5.0");
  EXPECT_EQ(settings._printAmountController.text(), "1");
  // A stored settings map reads back as it was written.
  settings.updateColNum(3);
  settings.updateBarcodePrintMode(BarcodePrintMode::command);
  // The second manager starts from defaults, so the 3 columns and the command mode can only have
  // come through the JSON.
  LabelSettingsManager other;
  other.fromJson(settings.toJson());
  EXPECT_EQ(other.toJson(), settings.toJson());
  EXPECT_TRUE(other.lastNormalizedSettingKeys().isEmpty());
}

TEST(LabelSettingsDialog, KeepsThePaperWidthInStepUnlessItIsManual) {
  LabelSettingsManager settings;
  LabelSettingsDialogViewModel dialog(settings);
  settings.updateManualPaperSize(true);
  settings.updateLabelWidth(50);
  settings.updateColGap(3);
  settings.updatePaperLeftMargin(2);
  dialog.onColumnCountChanged(2);
  EXPECT_EQ(settings.paperWidth, 108);  // manual: left alone
  // Leaving manual mode works out the width at once, from the 2 columns that were stored while it
  // was still manual. The left margin counts twice, once for each side.
  dialog.onManualPaperSizeChanged(false);
  EXPECT_EQ(settings.paperWidth, 107);  // 2 x 2 + 2 x 50 + 3

  // The new label width alone doesn't move the paper width: with 2 columns it would be 2 x 2 + 2 x
  // 100 + 3 = 207, but it is still 107 below.
  settings.updateLabelWidth(100);
  dialog.onColumnCountChanged(5);  // 2 x 2 + 5 x 100 + 4 x 3 = 516
  // 516 is past the paper width limit of 500, so the last width stays, in the number and in the
  // field.
  EXPECT_EQ(settings.paperWidth, 107);
  EXPECT_EQ(settings._paperWidthTextController.text(), "107");
  dialog.onColumnCountChanged(4);  // 2 x 2 + 4 x 100 + 3 x 3
  EXPECT_EQ(settings.paperWidth, 413);
  settings.updateColGap(0);
  // The dialog has to be told of the new gap before it works out the width again: 413 - 3 x 3 =
  // 404.
  dialog.onColGapChanged();
  EXPECT_EQ(settings.paperWidth, 404);
}

TEST(LabelSettingsShared, TheEditorsManagerIsTheSharedOne) {
  {
    // The inner block ends the life of both managers, so that the checks after it run without an
    // owner.
    ScopedLabelEditor scoped;
    EXPECT_EQ(&LabelSettingsManager::shared(), scoped.editor().settingsManager());
    // The manager made last becomes the shared one, even while the editor still has its own.
    auto newer = LabelSettingsManager::owned();
    EXPECT_EQ(&LabelSettingsManager::shared(), newer.get());
  }
  // Once its owner is gone, a shared one is made on demand.
  EXPECT_EQ(LabelSettingsManager::existingShared(), nullptr);
  // existingShared has to be asked before this line, because shared() creates a manager when there
  // is none. The second call must return the same one.
  LabelSettingsManager &made = LabelSettingsManager::shared();
  EXPECT_EQ(&LabelSettingsManager::shared(), &made);
}

// Both ends belong to the range, and NaN is refused, in line with what the width setter accepts.
TEST(LabelEditorConfigSizes, TwoTo5000MillimetresAreLabelSizes) {
  EXPECT_TRUE(LabelEditorConfig::isValidLabelSize(2));
  EXPECT_TRUE(LabelEditorConfig::isValidLabelSize(5000));
  EXPECT_FALSE(LabelEditorConfig::isValidLabelSize(1.999));
  EXPECT_FALSE(LabelEditorConfig::isValidLabelSize(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace label_settings_test
