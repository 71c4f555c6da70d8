#include "analysis/monitor_element.h"

#include "analysis/registry_key.h"
#include "platform/win_registry.h"

MonitorElement::MonitorElement(const OString &monitorName, MonitorInstallation *installation)
    : InstallationElement(OString("monitor")), installation_(installation) {
  SetName(monitorName);
}

bool MonitorElement::Install() {
  if (!installation_) {
    return false;
  }
  if (GetName() == "Tavrine Scientific Port" && !installation_->IsFirmMonitorCurrent()) {
    return installation_->InstallFirmMonitor();
  }
  return installation_->InstallTools(GetName());
}

bool MonitorElement::Remove() {
  return DeleteRegistryKeyTree(win::HKEY_LOCAL_MACHINE, MonitorKeyPath(GetName()), 0);
}

OString MonitorKeyPath(const OString &monitorName) {
  return "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + monitorName;
}
