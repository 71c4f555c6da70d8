#include "analysis/monitor_element.h"

#include "analysis/registry_key.h"
#include "platform/win_registry.h"

MonitorElement::MonitorElement(const OString &monitorName) : InstallationElement(OString("monitor")) {
  SetName(monitorName);
}

bool MonitorElement::Remove() {
  return DeleteRegistryKeyTree(win::HKEY_LOCAL_MACHINE, MonitorKeyPath(GetName()), 0);
}

OString MonitorKeyPath(const OString &monitorName) {
  return "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + monitorName;
}
