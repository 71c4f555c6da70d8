// The analysis of what surrounds the drivers: the status monitors the Run keys start,
// the driver automation library, the firm's driver settings and the per-user devmodes
// of printers that are gone.
#include "analysis/component_element.h"
#include "analysis/driver_element.h"
#include "analysis/file_element.h"
#include "analysis/folder_entries.h"
#include "analysis/installation_manager.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "analysis/registry_key.h"
#include "analysis/settings_element.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace installation_components {

// Lookups build a component's name from this prefix and the printer name. It has to agree with the
// name SettingsElement gives itself for kDevmodes, or stored settings would not be found again.
constexpr const char *kDevmodePrefix = "Devmode: ";

// A Run value's name as the printer it starts a monitor for ("Office Monitor": "Office").
OString MonitorPrinterName(const OString &valueName) {
  // The cut is at the first " Monitor", so "Lab Monitor 2 Monitor" gives "Lab". A value name
  // without that text is returned whole.
  const int cut = valueName.Find(u" Monitor");
  return cut >= 0 ? valueName.Left(cut) : valueName;
}

// Calls entry(value name) for each status monitor entry of the key.
template <class Entry>
void ForEachEntry(win::HKEY root, const OString &path, Entry entry) {
  RegistryKey key;
  if (!key.Open(root, path)) {
    return;
  }
  OStringArray names;
  key.EnumValueNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (IsStatusMonitorEntry(key.QueryString(names[i], OString("")))) {
      // The callback returns true to stop the walk and false to see the next entry. Whether a
      // value counts is decided by its data, while the callback gets its name.
      if (entry(names[i])) {
        return;
      }
    }
  }
}

// Appends the subkey names, and leaves the list as it was when the key cannot be opened.
void SubkeyNames(win::HKEY root, const OString &path, OStringArray &names) {
  RegistryKey key;
  if (key.Open(root, path)) {
    key.EnumSubKeys(names);
  }
}

}  // namespace installation_components

void InstallationManager::ScanStatusMonitors() {
  OStringArray names;
  CollectStatusMonitorNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    // The same printer may be named under several Run keys, or have been handled by ScanPrinters;
    // it still gets one element.
    if (!FindElement(names[i], OString("statusmonitor"))) {
      AddStatusMonitorElement(names[i]);
    }
  }
}

void InstallationManager::CollectStatusMonitorNames(OStringArray &names) const {
  for (const auto &key : kStatusMonitorRunKeys) {
    CollectRunEntries(key.root, OString(key.path), names);
  }
}

// Entries are read at two levels: values of the key itself stand for local printers, and values of
// each subkey for printers of the server that the subkey names.
void InstallationManager::CollectRunEntries(win::HKEY root, const OString &path, OStringArray &names) const {
  using namespace installation_components;
  ForEachEntry(root, path, [&](const OString &value) {
    names.Add(MonitorPrinterName(value));
    return false;
  });
  OStringArray subkeys;
  SubkeyNames(root, path, subkeys);
  for (int i = 0; i < subkeys.GetSize(); ++i) {
    ForEachEntry(root, path + "\\" + subkeys[i], [&](const OString &value) {
      // Subkey "srv1" with the value "Office Monitor" gives "\\srv1\Office", the form in which
      // Windows names a printer connection.
      names.Add("\\\\" + subkeys[i] + "\\" + MonitorPrinterName(value));
      return false;
    });
  }
}

StatusMonitorElement *InstallationManager::AddStatusMonitorElement(const OString &name) {
  if (InstallationElement *found = FindElement(name, OString("statusmonitor"))) {
    return dynamic_cast<StatusMonitorElement *>(found);
  }
  // A printer without a Run entry has no status monitor, so null is returned and nothing is
  // stored. AddPrinterElement relies on this to skip the link.
  if (!HasStatusMonitorEntry(name)) {
    return nullptr;
  }
  return Store(std::make_unique<StatusMonitorElement>(name));
}

bool InstallationManager::HasStatusMonitorEntry(const OString &name) const {
  const int slash = name.ReverseFind(u'\\');
  // Only the part after the last backslash is searched for, since the server is held in the subkey
  // and not in the value name: "\\srv1\Office" is looked up as "Office".
  const OString printer = slash >= 0 ? name.Mid(slash + 1) : name;
  for (const auto &key : kStatusMonitorRunKeys) {
    if (HasStatusMonitorRunEntry(key.root, OString(key.path), printer)) {
      return true;
    }
  }
  return false;
}

bool InstallationManager::HasStatusMonitorRunEntry(win::HKEY root, const OString &path,
                                                   const OString &text) const {
  using namespace installation_components;
  bool found = false;
  const auto matches = [&](const OString &value) {
    // The text may stand anywhere in the value name, so "Office" matches "Office Monitor". Each
    // call overwrites found, which works because returning true ends the walk and the loop below
    // tests found before each further subkey.
    found = value.Find(text.GetWide()) >= 0;
    return found;
  };
  ForEachEntry(root, path, matches);
  OStringArray subkeys;
  SubkeyNames(root, path, subkeys);
  for (int i = 0; i < subkeys.GetSize() && !found; ++i) {
    ForEachEntry(root, path + "\\" + subkeys[i], matches);
  }
  return found;
}

void InstallationManager::ScanComponents() {
  // In a 32-bit process on 64-bit Windows, file access to System32 is redirected to SysWOW64, so
  // the guard has to be in place before the library is searched for.
  OWow64RedirectionGuard redirection;
  const OString system = GetSystemDirectoryPath();
  if (system.GetLength() > 0 && SearchFinds(system + "\\tvdal.dll")) {
    AddAutomationElement(OString("Tavrine Driver Automation"));
  }
  for (int type : {SettingsElement::kSettingsPre66, SettingsElement::kSettings66}) {
    if (!SettingsElement::IsPresent(type)) {
      continue;
    }
    // The element is built first because its key is needed for the lookup. If that key is already
    // stored, the new object is simply dropped, and the drivers are linked either way.
    auto settings = std::make_unique<SettingsElement>(type, OString(""));
    // The key is copied, as settings is empty once it has been moved into Store.
    const OString key = settings->GetKey();
    if (!GetElement(key)) {
      Store(std::move(settings));
    }
    LinkFirmDrivers(key);
  }
  // This depends on the elements ScanPrinters stored: before it, every printer's devmode would
  // look like a leftover.
  ScanUserDevmodes();
}

AutomationElement *InstallationManager::AddAutomationElement(const OString &componentName) {
  OWow64RedirectionGuard redirection;
  if (InstallationElement *found = FindElement(componentName, OString("component"))) {
    return dynamic_cast<AutomationElement *>(found);
  }
  AutomationElement *automation = Store(std::make_unique<AutomationElement>(componentName));
  OStringArray candidates;
  GetAutomationLibraryCandidates(candidates);
  for (int i = 0; i < candidates.GetSize(); ++i) {
    if (!SearchFinds(candidates[i])) {
      continue;
    }
    // Each candidate found is linked as a file, while the library path keeps the last one found.
    automation->SetLibraryPath(candidates[i]);
    if (FileElement *file = AddFileElement(candidates[i])) {
      automation->AddRelatedItem(file->GetKey());
    }
  }
  LinkFirmDrivers(automation->GetKey());
  return automation;
}

// The printer itself need not exist: ScanDevmodeKey calls this for printers that are gone,
// AddPrinterElement for present ones.
SettingsElement *InstallationManager::AddDevmodeSettings(const OString &printerName) {
  const OString name = installation_components::kDevmodePrefix + printerName;
  if (InstallationElement *found = FindElement(name, OString("component"))) {
    return dynamic_cast<SettingsElement *>(found);
  }
  return Store(std::make_unique<SettingsElement>(SettingsElement::kDevmodes, printerName));
}

void InstallationManager::ScanUserDevmodes() {
  OStringArray hives;
  GetUserHiveNames(hives);
  for (int i = 0; i < hives.GetSize(); ++i) {
    ScanDevmodeKey(hives[i] + "\\Printers\\DevModePerUser");
    ScanDevmodeKey(hives[i] + "\\Printers\\DevModes2");
  }
}

// One printer can appear in both keys and in several users' hives. The first hit stores the
// component, and the lookup then skips the others.
void InstallationManager::ScanDevmodeKey(const OString &path) {
  ForEachUserPrinterValue(path, [&](RegistryKey &, const OString &, const OString &printer) {
    // Only the settings of printers that are gone become a component of their own.
    if (!FindElement(installation_components::kDevmodePrefix + printer, OString("component")) &&
        !FindElement(printer, OString("printer"))) {
      AddDevmodeSettings(printer);
    }
  });
}

// Drivers are reached through the stored printers, so a driver that no printer uses gets no link.
// Several printers may share a driver, and AddRelatedItem then keeps the key once.
void InstallationManager::LinkFirmDrivers(const OString &key) {
  OStringArray printers;
  GetElementKeys(OString("printer"), printers);
  for (int i = 0; i < printers.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(GetElement(printers[i]));
    // A dynamic_cast of a null pointer gives null, so a printer whose driver element is not found
    // is passed over.
    auto *driver = printer ? dynamic_cast<DriverElement *>(GetElement(printer->GetDriverKey())) : nullptr;
    if (driver && driver->IsTavrineDriver()) {
      driver->AddRelatedItem(key);
    }
  }
}
