// The settings menu's entries as the bar's state makes them, and the advanced
// settings form: how a read value shows and what a save writes.
#include "visual_check/ocr_models.h"
#include "visual_check_pages/advanced_config_form.h"
#include "visual_check_pages/settings_menu_entries.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include "i18n/app_localization.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using visual_check::AdvancedConfigForm;
using visual_check::TopbarState;
namespace menu = visual_check::settings_menu;

std::map<QString, bool> enabledByValue(const TopbarState &state, bool connected) {
  std::map<QString, bool> out;
  for (const auto &e : menu::entries(state, connected))
    out[e.value] = e.enabled;
  return out;
}

QString calibrationLabel(const TopbarState &state, bool connected) {
  for (const auto &e : menu::entries(state, connected))
    if (e.value == menu::LightCalibration)
      return e.label;
  return {};
}

TEST(SettingsMenuEntries, SevenEntriesInOrderWithOneDividerBeforeStorage) {
  TopbarState state;
  const auto list = menu::entries(state, true);
  QStringList values;
  for (const auto &e : list)
    values << e.value;
  EXPECT_EQ(values, (QStringList{"advanced", "product_config", "light_calibration", "only_fetch_error",
                                 "image_storage", "preferences", "advanced_config"}));
  for (const auto &e : list)
    EXPECT_EQ(e.dividerBefore, e.value == menu::ImageStorage) << e.value.toStdString();
}

TEST(SettingsMenuEntries, EnabledFlagsFollowTheOperationAndTheConnection) {
  struct Case {
    bool operating;
    bool connected;
    std::map<QString, bool> expected;
  };
  const Case cases[] = {
      {false,
       true,
       {{"advanced", true},
        {"product_config", true},
        {"light_calibration", true},
        {"only_fetch_error", true},
        {"image_storage", true},
        {"preferences", true},
        {"advanced_config", true}}},
      {true,
       true,
       {{"advanced", false},
        {"product_config", false},
        {"light_calibration", false},
        {"only_fetch_error", true},
        {"image_storage", true},
        {"preferences", true},
        {"advanced_config", false}}},
      {false,
       false,
       {{"advanced", true},
        {"product_config", true},
        {"light_calibration", false},
        {"only_fetch_error", true},
        {"image_storage", true},
        {"preferences", true},
        {"advanced_config", true}}},
  };
  for (const Case &c : cases) {
    TopbarState state;
    state._isOperating = c.operating;
    state._operationMessage = QStringLiteral("x");
    EXPECT_EQ(enabledByValue(state, c.connected), c.expected)
        << "operating " << c.operating << " connected " << c.connected;
  }
}

TEST(SettingsMenuEntries, CalibrationReadsCalibratingOnlyWhileItRuns) {
  TopbarState state;
  EXPECT_EQ(calibrationLabel(state, true), "Light Calibration");
  state._isOperating = true;
  state._operationMessage = i18n::tr(QStringLiteral("visualCheckLightCalibration"));
  EXPECT_EQ(calibrationLabel(state, true), "Calibrating...");
  state._operationMessage = QStringLiteral("更新配置");
  EXPECT_EQ(calibrationLabel(state, true), "Light Calibration");
  // The message alone, with no operation running, is not a calibration.
  state._isOperating = false;
  state._operationMessage = i18n::tr(QStringLiteral("visualCheckLightCalibration"));
  EXPECT_EQ(calibrationLabel(state, true), "Light Calibration");
}

TEST(SettingsMenuEntries, FailedImagesEntryShowsTheSwitch) {
  TopbarState state;
  state._onlyFetchErrorImages = true;
  auto list = menu::entries(state, true);
  EXPECT_EQ(list[3].label, "Failed Images Only: On");
  EXPECT_EQ(list[3].icon, visual_check::MenuIcon::boxTicked);
  state._onlyFetchErrorImages = false;
  list = menu::entries(state, true);
  EXPECT_EQ(list[3].label, "Failed Images Only: Off");
  EXPECT_EQ(list[3].icon, visual_check::MenuIcon::boxEmpty);
}

TEST(SettingsMenuEntries, TheMenuOffersTheEntriesWhoseActionsExistAndKeepsTheDivider) {
  TopbarState state;
  QStringList values;
  QList<bool> dividers;
  for (const auto &e : menu::offeredEntries(state, true)) {
    values << e.value;
    dividers << e.dividerBefore;
  }
  EXPECT_EQ(values, (QStringList{"advanced", "product_config", "light_calibration", "only_fetch_error",
                                 "image_storage", "preferences", "advanced_config"}));
  EXPECT_EQ(dividers, (QList<bool>{false, false, false, false, true, false, false}));
}

TEST(AdvancedConfigForm, ParseBoolTakesFourWordsInAnyCaseWithBlanks) {
  const std::pair<std::optional<QString>, bool> cases[] = {
      {QStringLiteral("1"), true},    {QStringLiteral("yes"), true},     {QStringLiteral(" ON "), true},
      {QStringLiteral("True"), true}, {QStringLiteral("\tyEs\n"), true}, {QStringLiteral("0"), false},
      {QStringLiteral("no"), false},  {QStringLiteral("off"), false},    {QStringLiteral("false"), false},
      {QStringLiteral("2"), false},   {QStringLiteral("truth"), false},  {QString(), false},
      {std::nullopt, false},
  };
  for (const auto &[text, on] : cases)
    EXPECT_EQ(AdvancedConfigForm::parseBool(text), on) << text.value_or("<missing>").toStdString();
}

AdvancedConfig configOf(QList<std::pair<QString, QString>> entries) {
  AdvancedConfig c;
  c.entries = std::move(entries);
  return c;
}

TEST(AdvancedConfigForm, SaveMapsFollowWhatWasReadAndTouched) {
  using Entries = QList<std::pair<QString, QString>>;
  struct Case {
    const char *name;
    Entries read;
    std::optional<QString> typed;  // the field's text after editing, when edited
    bool tapSwitch;
    Entries expected;
  };
  const Case cases[] = {
      {"no colour key read, untouched: no colour key",
       {{"stain_ignore_area_threshold", "20"}},
       {},
       false,
       {{"stain_ignore_area_threshold", "20"}}},
      {"colour key read is written back in front",
       {{"stain_ignore_area_threshold", "20"}, {"colorreverse", "1"}},
       {},
       false,
       {{"colorreverse", "true"}, {"stain_ignore_area_threshold", "20"}}},
      {"tapped switch writes the key", {}, {}, true, {{"colorreverse", "true"}}},
      {"empty field, absent key: zero entries", {}, {}, false, {}},
      {"field emptied sends no threshold", {{"stain_ignore_area_threshold", "20"}}, QString(), false, {}},
      {"leading zeros kept, blanks trimmed",
       {},
       QStringLiteral(" 007 "),
       false,
       {{"stain_ignore_area_threshold", "007"}}},
      {"a decimal read value is not written", {{"stain_ignore_area_threshold", "2.5"}}, {}, false, {}},
      {"...until the field holds a whole number",
       {{"stain_ignore_area_threshold", "2.5"}},
       QStringLiteral("25"),
       false,
       {{"stain_ignore_area_threshold", "25"}}},
      {"other keys are neither shown nor written",
       {{"binarize_block", "31"}, {"colorreverse", "no"}},
       {},
       false,
       {{"colorreverse", "false"}}},
  };
  for (const Case &c : cases) {
    AdvancedConfigForm form = AdvancedConfigForm::fromRead(configOf(c.read), std::nullopt);
    if (c.typed)
      form.thresholdText = *c.typed;
    if (c.tapSwitch)
      form.tapSwitch();
    EXPECT_EQ(form.saveMap().entries, c.expected) << c.name;
  }
  // The decimal value shows as read.
  EXPECT_EQ(AdvancedConfigForm::fromRead(configOf({{"stain_ignore_area_threshold", "2.5"}}), std::nullopt)
                .thresholdText,
            "2.5");
}

TEST(AdvancedConfigForm, TheLevelIsWrittenWhenReadOrTapped) {
  AdvancedConfigForm unread = AdvancedConfigForm::fromRead({}, std::nullopt);
  EXPECT_EQ(unread.level, 0);
  EXPECT_FALSE(unread.writesLevel());
  unread.tapSegment(0);  // the highlighted one
  EXPECT_TRUE(unread.writesLevel());
  EXPECT_EQ(unread.level, 0);

  AdvancedConfigForm read = AdvancedConfigForm::fromRead({}, OcrMatchLevel{2, 0});
  EXPECT_EQ(read.level, 2);
  EXPECT_TRUE(read.writesLevel());
  read.tapSegment(7);  // no such segment
  EXPECT_EQ(read.level, 2);
  EXPECT_FALSE(read.segmentTapped);
}

}  // namespace
