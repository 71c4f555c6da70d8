#pragma once

#include <QList>
#include <QString>

namespace visual_check {

class TopbarState;

// The glyph drawn before a menu entry's label.
enum class MenuIcon {
  textFields,
  inventory,
  sun,
  boxTicked,
  boxEmpty,
  folder,
  sliders,
  gearSparkle,
  // The region menu's own (region_menu_icons.cpp).
  deleteOutline,
  download,
  upload,
  factCheck
};

// One entry of the settings menu, built from the bar's state when the menu opens.
struct SettingsMenuEntry {
  QString value;
  MenuIcon icon = MenuIcon::gearSparkle;
  QString label;
  bool enabled = true;
  // A one-pixel line drawn before this entry.
  bool dividerBefore = false;
};

namespace settings_menu {

inline const QString Advanced = QStringLiteral("advanced");
inline const QString ProductConfig = QStringLiteral("product_config");
inline const QString LightCalibration = QStringLiteral("light_calibration");
inline const QString OnlyFetchError = QStringLiteral("only_fetch_error");
inline const QString ImageStorage = QStringLiteral("image_storage");
inline const QString SendSettings = QStringLiteral("send_settings");
inline const QString Preferences = QStringLiteral("preferences");
inline const QString AdvancedConfig = QStringLiteral("advanced_config");

// All seven entries in display order, with their labels and enabled flags.
QList<SettingsMenuEntry> entries(const TopbarState &state, bool connected);

// The entries whose action this build offers (the others are left out of the menu).
QList<SettingsMenuEntry> offeredEntries(const TopbarState &state, bool connected);

}  // namespace settings_menu

}  // namespace visual_check
