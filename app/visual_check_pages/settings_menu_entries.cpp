/*
 * Turns the bar's state into the settings menu's rows: their order, icons, texts and whether each
 * can be chosen. The list is a snapshot, so it has to be built again after the state changes.
 */
#include "visual_check_pages/settings_menu_entries.h"

#include "i18n/app_localization.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

namespace visual_check::settings_menu {

QList<SettingsMenuEntry> entries(const TopbarState &state, bool connected) {
  const bool idle = !state._isOperating;
  const QString calibrationText = i18n::tr(QStringLiteral("visualCheckLightCalibration"));
  // A running calibration is recognised by its message, which must therefore be the same
  // translated text as the menu's label.
  const bool calibrating = state._isOperating && state._operationMessage == calibrationText;
  QList<SettingsMenuEntry> list;
  list.append({Advanced, MenuIcon::textFields, i18n::tr(QStringLiteral("visualCheckAdvanced")), idle});
  list.append(
      {ProductConfig, MenuIcon::inventory, i18n::tr(QStringLiteral("visualCheckProductConfig")), idle});
  // While calibrating, idle is false, so the row shows the progress text and cannot be chosen
  // again.
  list.append({LightCalibration, MenuIcon::sun,
               calibrating ? i18n::tr(QStringLiteral("visualCheckCalibrating")) : calibrationText,
               connected && idle});
  // This row and the next two stay available during an operation; the others need idle.
  list.append({OnlyFetchError, state._onlyFetchErrorImages ? MenuIcon::boxTicked : MenuIcon::boxEmpty,
               i18n::tr(state._onlyFetchErrorImages ? QStringLiteral("visualCheckFailedImagesOnlyOn")
                                                    : QStringLiteral("visualCheckFailedImagesOnlyOff")),
               true});
  // The last value asks for a divider above this row.
  list.append({ImageStorage, MenuIcon::folder, i18n::tr(QStringLiteral("visualCheckStorage")), true, true});
  list.append({Preferences, MenuIcon::sliders, i18n::tr(QStringLiteral("visualCheckPreferences")), true});
  list.append(
      {AdvancedConfig, MenuIcon::gearSparkle, i18n::tr(QStringLiteral("visualCheckAdvancedConfig")), idle});
  return list;
}

QList<SettingsMenuEntry> offeredEntries(const TopbarState &state, bool connected) {
  return entries(state, connected);
}

}  // namespace visual_check::settings_menu
