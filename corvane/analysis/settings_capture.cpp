/*
 * Gathers a printer's settings under its old name and saves them in files named after the new one.
 * Both capture functions work out the target path first and give up on an empty one before reading
 * anything. They then fill a collection with the records that could be read, passing over the
 * others, and save it once at the end.
 */
#include "analysis/settings_capture.h"

#include <memory>

#include "analysis/port_element.h"
#include "analysis/saved_settings.h"
#include "foundation/oregistry.h"

namespace settings_capture {

void AddValue(DevmodeInfo &saved, const OString &keyPath, const OString &printer) {
  auto record = std::make_unique<DevmodeData>();
  // The printer's name is the last part of the path, so it is escaped; a connection such as
  // \\server\laser brings backslashes of its own.
  if (record->ReadFromRegistry(keyPath + "\\" + EscapeRegistryName(printer))) {
    saved.Add(std::move(record));
  }
}

void AddText(DevmodeInfo &saved, const char *name, const char16_t *text) {
  auto record = std::make_unique<DevmodeData>();
  if (text && record->Set(OString(name), OString(text))) {
    saved.Add(std::move(record));
  }
}

}  // namespace settings_capture

bool CaptureDevmodes(const OString &folder, const OString &oldName, const OString &newName,
                     const win::PRINTER_INFO_2W *printerInfo) {
  using settings_capture::AddValue;
  const OString path = SavedDevmodesPath(folder, newName);
  if (path.GetLength() == 0) {
    return false;
  }
  DevmodeInfo saved;
  OStringArray users;
  GetUserHiveNames(users);
  for (int i = 0; i < users.GetSize(); ++i) {
    OString perUser, devModes2;
    perUser.Format(u"USERS:%s\\Printers\\DevModePerUser", users[i].GetWide());
    devModes2.Format(u"USERS:%s\\Printers\\DevModes2", users[i].GetWide());
    AddValue(saved, perUser, oldName);
    AddValue(saved, devModes2, oldName);
  }
  // When the current user's hive is also among the listed ones, its values are recorded under both
  // paths.
  AddValue(saved, OString("CURRENT_USER:Printers\\DevModePerUser"), oldName);
  AddValue(saved, OString("CURRENT_USER:Printers\\DevModes2"), oldName);
  if (printerInfo) {
    settings_capture::AddText(saved, "Location:Data", printerInfo->pLocation);
    settings_capture::AddText(saved, "Comment:Data", printerInfo->pComment);
  }
  return saved.Save(path);
}

bool CaptureDriverSettings(const OString &folder, const OString &oldName, const OString &newName) {
  const OString path = SavedDriverSettingsPath(folder, newName);
  if (path.GetLength() == 0) {
    return false;
  }
  const OString key = "PRINT:Printers\\" + oldName + "\\PrinterDriverData";
  OStringArray paths;
  OStringArray subKeys;
  ORegistry registry;
  // Each subkey becomes a record of its own: two subkeys give three paths together with the
  // current user's key added below.
  if (registry.EnumKeys(key, subKeys) > 0) {
    for (int i = 0; i < subKeys.GetSize(); ++i) {
      paths.Add(key + "\\" + EscapeRegistryName(subKeys[i]));
    }
  }
  paths.Add("CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\" + oldName);
  DriverSettingsInfo saved;
  for (int i = 0; i < paths.GetSize(); ++i) {
    auto record = std::make_unique<DriverSettingData>();
    if (record->ReadFromRegistry(paths[i])) {
      saved.Add(std::move(record));
    }
  }
  // With no records Save is not called, so a file already at that path stays as it is.
  return saved.GetSize() > 0 && saved.Save(path);
}
