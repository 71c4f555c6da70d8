#include "engine/installer_monitor.h"

#include "engine/installer.h"
#include "platform/win_system.h"

Installer_Monitor::Installer_Monitor(const Installer_Monitor &other)
    : name_(other.name_), file_(other.file_), owner_(other.owner_), files_(other.files_) {}

void Installer_Monitor::Parse(const OString &sourceFolder, const OString &text) {
  OString plain = text;
  plain.Replace(OString("\""), OString(""));
  files_.SetOwner(owner_);
  files_.SetSourceFolder(sourceFolder);
  files_.SetTargetFolder(OString("11"));
  const int comma = plain.Find(',');
  name_ = comma < 0 ? plain : plain.Left(comma);
  file_ = comma < 0 ? OString("") : plain.Mid(comma + 1);
  // A text without a file names no DLL: nothing to copy.
  if (file_.GetLength() > 0) {
    files_.Add(file_, file_);
  }
}

bool Installer_MonitorList::AddUnique(std::unique_ptr<Installer_Monitor> &monitor) {
  for (const auto &listed : monitors_) {
    if (listed->GetName().CompareNoCase(monitor->GetName()) == 0) {
      return false;
    }
  }
  monitors_.push_back(std::move(monitor));
  return true;
}

Installer_Monitor *Installer_MonitorList::FindByName(const OString &name) const {
  for (const auto &monitor : monitors_) {
    if (monitor->GetName() == name) {
      return monitor.get();
    }
  }
  return nullptr;
}

bool Installer_Monitor::Register() {
  if (!owner_) {
    return false;
  }
  if (owner_->IsKnownMonitor(name_)) {
    return true;
  }
  if (!files_.CopyFiles(owner_)) {
    return false;
  }
  const OString path = "System\\CurrentControlSet\\Control\\Print\\Monitors\\" + name_;
  win::IRegistry &registry = win::registry();
  win::HKEY key = nullptr;
  win::DWORD disposition = 0;
  if (registry.RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, path.GetWide(), 0, nullptr,
                               win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                               &disposition) == win::ERROR_SUCCESS) {
    SetRegistryString(key, OString("Driver"), file_);
    registry.RegCloseKey(key);
  }
  owner_->AddKnownMonitor(name_);
  return true;
}
