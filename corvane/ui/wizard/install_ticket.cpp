// The install ticket: the wizard's choices for a new printer as install lines, after the
// printers and drivers the system already has.
#include "analysis/driver_element.h"
#include "analysis/printer_element.h"
#include "analysis/windows_version_flags.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/printer_queue.h"
#include "engine/script.h"
#include "engine/ticket_line.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr int kReplaceAttempts = 3;

OString QuotedSwitch(const char *name, const OString &value) {
  return OString(" /") + name + ":\"" + value + "\"";
}

OString FileNameOf(const OString &path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

bool CManageWizard::IsPrinterOnChosenPort(const OString &name, bool refresh) {
  if (!pnpMode && portName.Left(3).CompareNoCase(OString("USB")) != 0) {
    return false;
  }
  if ((printerOnPort.GetLength() == 0 || refresh) && installer) {
    OString driver;
    printerOnPort = OString();
    installer->FindPrinterOnPort(portName, driver, printerOnPort);
  }
  return printerOnPort.GetLength() > 0 && printerOnPort.CompareNoCase(name) == 0;
}

int CManageWizard::CompareInstalledDriverFiles(const DriverElement &driver, Installer_Model &model) {
  OStringArray installed;
  driver.GetDependentFiles(installed);
  if (IsWindowsNT()) {
    for (const OString &file :
         {driver.GetConfigFile(), driver.GetDataFile(), driver.GetHelpFile(), driver.GetDriverPath()}) {
      if (file.GetLength() > 0) {
        installed.Add(file);
      }
    }
  }
  OStringArray sources, targets;
  model.GetFiles(sources, targets);
  int matches = 0, identical = 0;
  for (int i = 0; i < installed.GetSize(); ++i) {
    for (int m = 0; m < sources.GetSize(); ++m) {
      if (FileNameOf(installed[i]).CompareNoCase(FileNameOf(sources[m])) != 0) {
        continue;
      }
      ++matches;
      // The model's targets are full paths; a bare folder is completed with the file's name.
      OString target = m < targets.GetSize() ? targets[m] : OString();
      if (FileNameOf(target).CompareNoCase(FileNameOf(sources[m])) != 0) {
        target = target + "\\" + FileNameOf(sources[m]);
      }
      if (FilesAreIdentical(target, sources[m])) {
        ++identical;
      }
    }
  }
  const bool same = matches > 0 && installed.GetSize() == sources.GetSize() && matches == sources.GetSize() &&
                    identical == matches;
  return same ? 0 : 1;
}

void CManageWizard::BuildInstallTicket(Script &out) {
  EnsureAnalyzed();
  InstallPrinter single;
  bool replacing = false;
  if (printersToInstall.empty()) {
    single.modelName = modelName;
    single.manufacturerName = manufacturer;
    single.shareName = shareName;
    single.printerName = printerName;
    single.portName = portName;
    single.isDefault = useAsDefault ? 1 : 0;
    printersToInstall.push_back(single);
    IsPrinterOnChosenPort(single.printerName, true);
    replacing = printerOnPort.GetLength() > 0;
  }
  OStringArray printerKeys, driverKeys;
  installationManager.GetElementKeys(OString("printer"), printerKeys);
  installationManager.GetElementKeys(OString("driver"), driverKeys);
  OStringArray upgradeList;
  for (int i = 0; i < installUpgradeSelection.GetSize(); ++i) {
    upgradeList.Add(installUpgradeSelection[i]);
  }
  OString replacedKey;
  if (replacing) {
    // The printer on the port may have come after the last analysis.
    bool found = false;
    for (int attempt = 0; attempt < kReplaceAttempts && !found; ++attempt) {
      if (attempt > 0) {
        installationManager.Analyze();
        installationManager.GetElementKeys(OString("printer"), printerKeys);
        installationManager.GetElementKeys(OString("driver"), driverKeys);
      }
      for (int i = 0; i < printerKeys.GetSize() && !found; ++i) {
        InstallationElement *element = installationManager.GetElement(printerKeys[i]);
        if (element && element->GetName().CompareNoCase(printerOnPort) == 0) {
          replacedKey = printerKeys[i];
          found = true;
        }
      }
    }
    replacing = found;
  }
  std::vector<InstallPrinter> kept;
  for (const InstallPrinter &printer : printersToInstall) {
    Installer_Model *model = installer ? installer->FindModel(printer.modelName) : nullptr;
    if (!model) {
      continue;
    }
    bool needed = true;
    for (int d = 0; d < driverKeys.GetSize(); ++d) {
      auto *driver = dynamic_cast<DriverElement *>(installationManager.GetElement(driverKeys[d]));
      if (!driver || driver->GetName().CompareNoCase(model->GetName()) != 0) {
        continue;
      }
      if (CompareInstalledDriverFiles(*driver, *model) == 0) {
        if (installationManager.FindElement(printer.printerName, OString("printer"))) {
          // That printer is there with this very driver.
          if (printerOnPort.GetLength() > 0 && single.isDefault) {
            win::spooler().SetDefaultPrinterW(printerOnPort.GetWide());
          }
          replacing = false;
          needed = false;
        } else if (replacing) {
          replacedKey = OString();
          if (single.isDefault) {
            win::spooler().SetDefaultPrinterW(printerOnPort.GetWide());
          }
        }
        continue;
      }
      // Another driver of that name: its printers are upgraded along.
      for (int p = 0; p < printerKeys.GetSize(); ++p) {
        auto *other = dynamic_cast<PrinterElement *>(installationManager.GetElement(printerKeys[p]));
        if (!other || other->GetDriverKey() != driverKeys[d] ||
            (replacing && printerKeys[p] == replacedKey)) {
          continue;
        }
        win::HANDLE handle = nullptr;
        if (win::spooler().OpenPrinterW(other->GetName().GetWide(), &handle, nullptr) && handle) {
          win::spooler().ClosePrinter(handle);
          AddUnique(upgradeList, printerKeys[p]);
        }
      }
    }
    if (needed && !replacing) {
      kept.push_back(printer);
    }
  }
  if (replacing && replacedKey.GetLength() > 0) {
    AddUnique(upgradeList, replacedKey);
  }
  const OString postInstall =
      GetCommandLineSwitchValue(OString(win::kernel().GetCommandLineW()), OString("/postinstall"));
  for (const InstallPrinter &printer : kept) {
    OString line =
        "install" + QuotedSwitch("name", printer.printerName) + QuotedSwitch("model", printer.modelName);
    if (printer.shareName.GetLength() > 0) {
      line += QuotedSwitch("share", printer.shareName);
    }
    line += QuotedSwitch("port", printer.portName);
    if (kept.size() == 1 && printer.isDefault) {
      line += " /default";
    }
    if (pnpMode) {
      line += " /pnp";
    }
    if (postInstall.GetLength() > 0) {
      line += QuotedSwitch("postinstall", postInstall) + QuotedSwitch("deviceid", pnpHardwareId);
    }
    out.AddLine(line);
  }
}
