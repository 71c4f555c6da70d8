#include "analysis/installation_manager.h"

#include "analysis/directory_element.h"
#include "analysis/driver_element.h"
#include "analysis/file_element.h"
#include "analysis/file_element_inf.h"
#include "analysis/file_paths.h"
#include "analysis/printer_element.h"

InstallationManager::InstallationManager()
    : packageFolder_(GetProgramFilesPath() + "\\Tavrine\\Printer Drivers\\Packages") {}

InstallationManager::~InstallationManager() {
  Clear();
}

void InstallationManager::Clear() {
  elements_.clear();
}

InstallationElement *InstallationManager::GetElement(const OString &key) const {
  const auto found = elements_.find(std::u16string(key.GetWide()));
  return found == elements_.end() ? nullptr : found->second.get();
}

void InstallationManager::GetElementKeys(const OString &kindWord, OStringArray &keys) const {
  for (const auto &[key, element] : elements_) {
    if (element->GetKind() == kindWord) {
      keys.Add(element->GetKey());
    }
  }
}

InstallationElement *InstallationManager::FindElement(const OString &name, const OString &kindWord) const {
  OStringArray keys;
  GetElementKeys(kindWord, keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    InstallationElement *element = GetElement(keys[i]);
    if (element && element->GetName().CompareNoCase(name) == 0) {
      return element;
    }
  }
  return nullptr;
}

void InstallationManager::GetPrintersUsing(const OString &familyCode, OStringArray &keys) const {
  for (const auto &[key, element] : elements_) {
    const auto *printer = dynamic_cast<const PrinterElement *>(element.get());
    if (!printer) {
      continue;
    }
    const auto *driver = dynamic_cast<const DriverElement *>(GetElement(printer->GetDriverKey()));
    if (driver && driver->GetFamilyCode().CompareNoCase(familyCode) == 0) {
      keys.Add(printer->GetKey());
    }
  }
}

bool InstallationManager::IsReferencedByOthers(const OString &item, const OStringArray &excludedKeys) const {
  for (const auto &[key, element] : elements_) {
    bool excluded = false;
    for (int i = 0; i < excludedKeys.GetSize() && !excluded; ++i) {
      excluded = excludedKeys[i] == element->GetKey();
    }
    if (!excluded && element->ContainsItem(item)) {
      return true;
    }
  }
  return false;
}

bool InstallationManager::FindPrinter(const OString &driverName, const OString &portName) const {
  for (const auto &[key, element] : elements_) {
    const auto *printer = dynamic_cast<const PrinterElement *>(element.get());
    if (printer && printer->GetDriverName().CompareNoCase(driverName) == 0 &&
        printer->GetPortName().CompareNoCase(portName) == 0) {
      return true;
    }
  }
  return false;
}

FileElement *InstallationManager::AddFileElement(const OString &path) {
  if (IsProtectedSystemFile(path)) {
    return nullptr;
  }
  return FindOrAdd<FileElement>(path, "file", [&] { return std::make_unique<FileElement>(path); });
}

DirectoryElement *InstallationManager::AddDirectoryElement(const OString &path) {
  return FindOrAdd<DirectoryElement>(path, "directory",
                                     [&] { return std::make_unique<DirectoryElement>(path); });
}
