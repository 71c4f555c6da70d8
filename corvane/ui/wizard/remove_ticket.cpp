// The removal of everything the firm's drivers brought in, and the removal ticket built
// from the removal selections; the unattended upgrade of one driver family.
#include <cstdint>

#include "analysis/driver_element.h"
#include "analysis/port_element.h"
#include "engine/engine_log.h"
#include "engine/script.h"
#include "engine/ticket_line.h"
#include "platform/win_system.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"
#include "ui/wizard/manage_wizard.h"

namespace {

// The wizard's detail level of the event log.
constexpr std::uint32_t kRemoveLogDetails = 1u << 28;

OString RemoveLine(const OString &key) {
  OString line("remove");
  CManageWizard::AppendSwitchFromKey(line, key);
  return line;
}

}  // namespace

bool DriverMatchesFilter(DriverElement *driver, const OString &filter) {
  if (!driver) {
    return false;
  }
  // Without a filter the removal takes the firm's drivers only, never another maker's.
  if (filter.GetLength() == 0) {
    return driver->IsTavrineDriver();
  }
  if (filter.CompareNoCase(OString("Tavrine")) == 0 && driver->IsTavrineDriver()) {
    return true;
  }
  const OString manufacturer = driver->GetManufacturer();
  for (int start = 0; start <= filter.GetLength();) {
    int comma = filter.Find(',', start);
    if (comma < 0) {
      comma = filter.GetLength();
    }
    const OString piece = filter.Mid(start, comma - start);
    if (piece.GetLength() > 0 && piece.CompareNoCase(manufacturer) == 0) {
      return true;
    }
    start = comma + 1;
  }
  return false;
}

void CManageWizard::AllRemovalSelections(OStringArray &all) const {
  all.RemoveAll();
  for (const OStringArray *list : {&removePrinters, &removeDrivers, &removeStatusMonitors, &removePorts,
                                   &removeComponents, &removeFiles, &removeDirectories}) {
    for (int i = 0; i < list->GetSize(); ++i) {
      all.Add((*list)[i]);
    }
  }
}

bool CManageWizard::ProcessRemoveAllDrivers() {
  engine_log::Write("CManageWizard::ProcessRemoveAllDrivers", OString("Entered"), kRemoveLogDetails);
  EnsureAnalyzed();
  const OString filter =
      GetCommandLineSwitchValue(OString(win::kernel().GetCommandLineW()), OString("/driver"));
  OStringArray drivers, printers;
  installationManager.GetElementKeys(OString("driver"), drivers);
  installationManager.GetElementKeys(OString("printer"), printers);
  for (int d = 0; d < drivers.GetSize(); ++d) {
    auto *driver = dynamic_cast<DriverElement *>(installationManager.GetElement(drivers[d]));
    if (!DriverMatchesFilter(driver, filter)) {
      continue;
    }
    removeDrivers.Add(drivers[d]);
    for (int p = 0; p < printers.GetSize(); ++p) {
      InstallationElement *printer = installationManager.GetElement(printers[p]);
      if (printer && printer->ContainsItem(drivers[d])) {
        removePrinters.Add(printers[p]);
      }
    }
  }
  OStringArray all;
  AllRemovalSelections(all);
  // An item joins a list only when nothing outside every selection still uses it.
  auto select = [&](OStringArray &list, const OString &item) {
    if (!installationManager.IsReferencedByOthers(item, all) && !ContainsText(list, item)) {
      list.Add(item);
      AllRemovalSelections(all);
    }
  };
  auto kindOf = [&](const OString &key) {
    InstallationElement *element = installationManager.GetElement(key);
    return element ? element->GetKind() : OString("");
  };
  auto selectWithFiles = [&](const OString &item) {
    select(removeComponents, item);
    if (InstallationElement *element = installationManager.GetElement(item)) {
      const OStringArray &related = element->GetRelatedItems();
      for (int f = 0; f < related.GetSize(); ++f) {
        select(removeFiles, related[f]);
      }
    }
  };
  OStringArray chosenPrinters;
  chosenPrinters.Append(removePrinters);
  for (int p = 0; p < chosenPrinters.GetSize(); ++p) {
    InstallationElement *printer = installationManager.GetElement(chosenPrinters[p]);
    if (!printer) {
      continue;
    }
    const OStringArray &related = printer->GetRelatedItems();
    for (int i = 0; i < related.GetSize(); ++i) {
      const OString kind = kindOf(related[i]);
      if (kind == OString("component")) {
        selectWithFiles(related[i]);
      } else if (kind == OString("statusmonitor")) {
        select(removeStatusMonitors, related[i]);
      }
    }
  }
  OStringArray chosenDrivers;
  chosenDrivers.Append(removeDrivers);
  for (int d = 0; d < chosenDrivers.GetSize(); ++d) {
    InstallationElement *driver = installationManager.GetElement(chosenDrivers[d]);
    if (!driver) {
      continue;
    }
    const OStringArray &related = driver->GetRelatedItems();
    for (int i = 0; i < related.GetSize(); ++i) {
      const OString kind = kindOf(related[i]);
      if (kind == OString("file")) {
        select(removeFiles, related[i]);
      } else if (kind == OString("component") || kind == OString("monitor")) {
        selectWithFiles(related[i]);
      }
    }
  }
  for (const char *kind : {"file", "monitor", "component"}) {
    OStringArray keys;
    installationManager.GetElementKeys(OString(kind), keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
      select(OString(kind) == OString("file") ? removeFiles : removeComponents, keys[i]);
    }
  }
  return true;
}

void CManageWizard::BuildRemoveTicket(Script &out) {
  OStringArray keys;
  AllRemovalSelections(keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    InstallationElement *element = installationManager.GetElement(keys[i]);
    if (element && element->GetKind() == OString("file")) {
      out.AddLine("remove /file:\"" + element->GetName() + "\"");
      continue;
    }
    // A key whose element has gone still gives its line.
    OString line = RemoveLine(keys[i]);
    if (auto *port = dynamic_cast<PortElement *>(element); port && IsNotUsbPortName(port->GetName())) {
      line += " /mname:\"" + port->GetMonitorName() + "\"";
    }
    out.AddLine(line);
  }
}

void CManageWizard::PrepareOemUpgrade() {
  const OString family = GetCommandLineSwitchValue(OString(win::kernel().GetCommandLineW()), OString("/oem"));
  if (HasUpgradableDriver()) {
    OStringArray keys;
    installationManager.GetPrintersUsing(family, keys);
    if (keys.GetSize() > 0) {
      BuildUpgradeTicket(ticket, keys, nullptr);
    }
  }
  if (ticket.GetSize() > 0) {
    return;
  }
  // Asked to upgrade and nothing to do: the caller's script learns it, and so does the user.
  OString text = LoadResString(app_strings::kNothingUpgraded);
  text.Replace(OString("%1"), family);
  engine_log::WriteAlways("CManageWizard::PrepareOemUpgrade", text, OEventLog::kError);
  win::systemInfo().MessageBoxW(nullptr, text.GetWide(), LoadResString(app_strings::kWizardTitle).GetWide(),
                                win::MB_ICONWARNING);
  TheCorvaneApp()->SetRunFailed();
}
