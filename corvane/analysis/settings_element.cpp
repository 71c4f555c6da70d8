/*
 * Finds and deletes leftover driver settings in the registry, the kind being chosen by a type
 * number. The constructor settles the display name and, for devmodes, the printer's name that the
 * later deletion relies on. Remove branches on the type and either deletes key trees and startup
 * values itself or leaves the work to DeleteDevmodes, which goes through each listed user hive.
 * IsPresent needs no element and looks in the same places that Remove clears for the first two
 * types.
 */
#include "analysis/settings_element.h"

#include "analysis/analysis_log.h"
#include "analysis/port_element.h"
#include "analysis/registry_key.h"
#include "foundation/system_utils.h"

namespace settings_element {

constexpr const char *kPre66Key = "SYSTEM\\CurrentControlSet\\Control\\Print\\Tavrine";
constexpr const char *kDriversKey = "SOFTWARE\\Tavrine Scientific\\Drivers";
constexpr const char *kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char *kRunValue = "Tavrine Drivers";
constexpr const char *kDevmodePrefix = "Devmode: ";
// Each entry starts with a backslash because it is appended directly to a hive name. Deleting and
// listing both use this table, so an added key takes effect in both.
constexpr const char *kUserDevmodeKeys[] = {"\\Printers\\DevModePerUser", "\\Printers\\DevModes2",
                                            "\\Printers\\ConvertUserDevModesCount", "\\Printers\\Settings"};

void Detail(const char *context, const OString &text) {
  analysis_log::Write(context, text, OEventLog::kDetailInfo);
}

// Remove and IsPresent both take the view for the 6.6 settings from here, so that what one finds
// is what the other deletes.
int SharedView() {
  return IsWow64() ? 2 : 0;
}

void DeleteRunValue(win::HKEY root, int view) {
  RegistryKey run(view);
  // Deletes the single value and leaves the key, which holds the startup entries of other programs
  // as well.
  if (run.Open(root, OString(kRunKey))) {
    run.DeleteValue(OString(kRunValue));
  }
}

}  // namespace settings_element

SettingsElement::SettingsElement(int type, const OString &text) : settingsType_(type), printerName_("") {
  const OString prefix(settings_element::kDevmodePrefix);
  switch (type) {
    case kSettingsPre66:
      SetName(OString("Tavrine Driver Settings [6.0 - 6.5.4]"));
      break;
    case kSettings66:
      SetName(OString("Tavrine Driver Settings [6.6 - Current]"));
      break;
    case kDevmodes:
      // Both forms give the same element: "Laser" and "Devmode: Laser" end with the name "Devmode:
      // Laser" and the printer name "Laser".
      if (text.Left(prefix.GetLength()) == prefix) {
        SetName(text);
        printerName_ = text.Mid(prefix.GetLength());
      } else {
        SetName(prefix + text);
        printerName_ = text;
      }
      break;
    // An unknown type gets no name here, and Remove then deletes nothing but still returns true.
    default:
      break;
  }
}

bool SettingsElement::Remove() {
  using namespace settings_element;
  constexpr const char *kContext = "SettingsElement::Remove";
  if (settingsType_ == kSettingsPre66) {
    Detail(kContext, OString("settingsPre66: removing reg key"));
    DeleteRegistryKeyTree(win::HKEY_LOCAL_MACHINE, OString(kPre66Key), 0);
  } else if (settingsType_ == kSettings66) {
    Detail(kContext, OString("settings66: cleaning up reg keys"));
    const int view = SharedView();
    DeleteRegistryKeyTree(win::HKEY_LOCAL_MACHINE, OString(kDriversKey), view);
    DeleteRegistryKeyTree(win::HKEY_CURRENT_USER, OString(kDriversKey), view);
    DeleteRunValue(win::HKEY_LOCAL_MACHINE, view);
    DeleteRunValue(win::HKEY_CURRENT_USER, view);
  } else if (settingsType_ == kDevmodes) {
    Detail(kContext, OString("printerSettings: deleting Devmodes"));
    DeleteDevmodes();
  }
  return true;
}

void SettingsElement::DeleteDevmodes() {
  OStringArray hives;
  GetUserHiveNames(hives);
  settings_element::Detail("SettingsElement::DeleteDevmodes",
                           "Deleting per user DevModes for printer: " + printerName_);
  for (int i = 0; i < hives.GetSize(); ++i) {
    for (const char *key : settings_element::kUserDevmodeKeys) {
      DeleteMatchingUserValues(hives[i] + key, printerName_);
    }
  }
}

void SettingsElement::GetUserDevmodeKeys(OStringArray &aliasPaths) {
  OStringArray hives;
  GetUserHiveNames(hives);
  for (int i = 0; i < hives.GetSize(); ++i) {
    // Paths are appended to what the array already holds; two hives add eight.
    for (const char *key : settings_element::kUserDevmodeKeys) {
      aliasPaths.Add("USERS:" + hives[i] + key);
    }
  }
}

bool SettingsElement::IsPresent(int type) {
  using namespace settings_element;
  if (type == kSettingsPre66) {
    return RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(kPre66Key), 0);
  }
  // Devmodes are not looked for here: type 2 gives false, like an unknown type.
  if (type != kSettings66) {
    return false;
  }
  const int view = SharedView();
  // One hit is enough, so a startup value left behind without its driver key still counts as
  // present.
  return RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(kDriversKey), view) ||
         RegistryKeyExists(win::HKEY_CURRENT_USER, OString(kDriversKey), view) ||
         RegistryHasValue(win::HKEY_LOCAL_MACHINE, OString(kRunKey), OString(kRunValue), view) ||
         RegistryHasValue(win::HKEY_CURRENT_USER, OString(kRunKey), OString(kRunValue), view);
}
