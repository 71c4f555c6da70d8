// The install ticket: the wizard's choices for a new printer as install lines, after the
// printers and drivers the system already has.
#include "analysis/driver_element.h"
#include "analysis/printer_element.h"
#include "analysis/settings_capture.h"
#include "analysis/windows_version_flags.h"
#include "engine/app_folders.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/printer_queue.h"
#include "engine/script.h"
#include "engine/ticket_line.h"
#include "foundation/system_utils.h"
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

// The driver's files as sorted lower-case names, one text: two drivers with the same
// files give the same text. count gets the number of files.
OString JoinedFileNames(const OStringArray &files, int &count) {
  OStringArray names;
  for (int i = 0; i < files.GetSize(); ++i) {
    if (files[i].GetLength() > 0) {
      names.Add(FileNameOf(files[i]));
    }
  }
  SortStringArray(names);
  OString joined;
  for (int i = 0; i < names.GetSize(); ++i) {
    joined += names[i];
    joined += "|";
  }
  joined.MakeLower();
  count = names.GetSize();
  return joined;
}

void InstalledDriverFiles(const DriverElement &driver, OStringArray &installed) {
  driver.GetDependentFiles(installed);
  if (IsWindowsNT()) {
    for (const OString &file :
         {driver.GetConfigFile(), driver.GetDataFile(), driver.GetHelpFile(), driver.GetDriverPath()}) {
      if (file.GetLength() > 0) {
        installed.Add(file);
      }
    }
  }
}

// Whether the installed driver and the model's driver have the same file names.
bool DriverMatchesModel(const DriverElement &driver, Installer_Model &model) {
  OStringArray installed, sources, targets;
  InstalledDriverFiles(driver, installed);
  model.GetFiles(sources, targets);
  int installedCount = 0, modelCount = 0;
  const OString a = JoinedFileNames(installed, installedCount);
  const OString b = JoinedFileNames(sources, modelCount);
  return installedCount == modelCount && a == b;
}

OString ElementLine(const char *word, const OString &key) {
  OString line(word);
  CManageWizard::AppendSwitchFromKey(line, key);
  return line;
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
  InstalledDriverFiles(driver, installed);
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

void CManageWizard::AddPrintersOfDriver(const OString &driverKey, const OStringArray &printerKeys,
                                        const OString &skipped, OStringArray &list) {
  for (int p = 0; p < printerKeys.GetSize(); ++p) {
    auto *other = dynamic_cast<PrinterElement *>(installationManager.GetElement(printerKeys[p]));
    if (!other || other->GetDriverKey() != driverKey ||
        (skipped.GetLength() > 0 && printerKeys[p] == skipped)) {
      continue;
    }
    win::HANDLE handle = nullptr;
    if (win::spooler().OpenPrinterW(other->GetName().GetWide(), &handle, nullptr) && handle) {
      win::spooler().ClosePrinter(handle);
      AddUnique(list, printerKeys[p]);
    }
  }
}

int CManageWizard::CountPrintersToUpgrade() {
  EnsureAnalyzed();
  OStringArray printerKeys, driverKeys;
  installationManager.GetElementKeys(OString("printer"), printerKeys);
  installationManager.GetElementKeys(OString("driver"), driverKeys);
  OStringArray list;
  for (int i = 0; i < installUpgradeSelection.GetSize(); ++i) {
    list.Add(installUpgradeSelection[i]);
  }
  // The printer the new one takes the place of on its port is replaced, not upgraded.
  OString onPort;
  for (int i = 0; i < printerKeys.GetSize() && printerOnPort.GetLength() > 0; ++i) {
    InstallationElement *element = installationManager.GetElement(printerKeys[i]);
    if (element && element->GetName().CompareNoCase(printerOnPort) == 0) {
      onPort = printerKeys[i];
    }
  }
  OStringArray models;
  if (printersToInstall.empty()) {
    models.Add(modelName);
  }
  for (const InstallPrinter &printer : printersToInstall) {
    models.Add(printer.modelName);
  }
  for (int m = 0; m < models.GetSize(); ++m) {
    Installer_Model *model = installer ? installer->FindModel(models[m]) : nullptr;
    for (int d = 0; model && d < driverKeys.GetSize(); ++d) {
      auto *driver = dynamic_cast<DriverElement *>(installationManager.GetElement(driverKeys[d]));
      if (driver && driver->GetName().CompareNoCase(model->GetName()) == 0 &&
          CompareInstalledDriverFiles(*driver, *model) != 0) {
        AddPrintersOfDriver(driverKeys[d], printerKeys, onPort, list);
      }
    }
  }
  // As the upgrade ticket takes them: a printer whose driver the package has no model for
  // is left alone.
  int count = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(installationManager.GetElement(list[i]));
    auto *driver =
        printer ? dynamic_cast<DriverElement *>(installationManager.GetElement(printer->GetDriverKey()))
                : nullptr;
    if (list[i] != onPort && driver && PackageModelOf(*driver)) {
      ++count;
    }
  }
  return count;
}

Installer_Model *CManageWizard::PackageModelOf(DriverElement &driver) {
  if (!installer) {
    return nullptr;
  }
  if (driver.IsTavrineDriver()) {
    return installer->FindModel(driver.GetName());
  }
  return installer->FindModelByHardwareId(driver.GetHardwareId());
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
          // The printer on the port has this very driver: it keeps it, under its name.
          replacedKey = OString();
          if (single.isDefault) {
            win::spooler().SetDefaultPrinterW(printerOnPort.GetWide());
          }
          if (single.shareName.GetLength() > 0) {
            win::PRINTER_DEFAULTSW defaults{nullptr, nullptr, win::PRINTER_ALL_ACCESS};
            win::HANDLE handle = nullptr;
            if (win::spooler().OpenPrinterW(printerOnPort.GetWide(), &handle, &defaults) && handle) {
              installer->ResetPrinterProperties(handle, OString(), single.shareName, 0);
              win::spooler().ClosePrinter(handle);
            }
          }
        }
        continue;
      }
      // Another driver of that name: its printers are upgraded along.
      AddPrintersOfDriver(driverKeys[d], printerKeys, replacing ? replacedKey : OString(), upgradeList);
    }
    if (needed && !replacing) {
      kept.push_back(printer);
    }
  }
  if (replacing) {
    if (replacedKey.GetLength() > 0) {
      AddUnique(upgradeList, replacedKey);
    } else {
      InstallPrinter onPort = single;
      onPort.printerName = printerOnPort;
      printersToInstall.assign(1, onPort);
    }
  }
  if (upgradeList.GetSize() > 0) {
    BuildUpgradeTicket(out, upgradeList, replacing ? &single : nullptr);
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

void CManageWizard::BuildUpgradeTicket(Script &out, const OStringArray &keys,
                                       const InstallPrinter *replaced) {
  OStringArray printerKeys;
  // Without keys: the printers the upgrade pages ticked (the install list's own when
  // installing).
  const OStringArray &given =
      keys.GetSize() > 0 ? keys : (action == kUpgrade ? upgradeSelection : installUpgradeSelection);
  for (int i = 0; i < given.GetSize(); ++i) {
    // A printer can come twice (ticked and found along with the new model's driver).
    AddUnique(printerKeys, given[i]);
  }
  if (printerKeys.GetSize() == 0 || !installer) {
    return;
  }
  auto targetModel = [&](PrinterElement &printer, DriverElement &driver, bool &onPort) -> Installer_Model * {
    onPort = replaced && IsPrinterOnChosenPort(printer.GetName(), true);
    if (onPort) {
      return installer->FindModel(replaced->modelName);
    }
    return PackageModelOf(driver);
  };
  struct Entry {
    PrinterElement *printer;
    DriverElement *driver;
    Installer_Model *model;
    bool onPort;
  };
  std::vector<Entry> inPlace, reinstall;
  for (int i = 0; i < printerKeys.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(installationManager.GetElement(printerKeys[i]));
    auto *driver =
        printer ? dynamic_cast<DriverElement *>(installationManager.GetElement(printer->GetDriverKey()))
                : nullptr;
    if (!printer || !driver) {
      continue;
    }
    bool onPort = false;
    Installer_Model *model = targetModel(*printer, *driver, onPort);
    if (!model) {
      continue;
    }
    const bool same = DriverMatchesModel(*driver, *model) && installer->HasModel(driver->GetName());
    (same ? inPlace : reinstall).push_back({printer, driver, model, onPort});
  }
  auto ppd = [](DriverElement *driver) {
    OString path;
    return driver && driver->GetInfPath(path) ? OString(" /ppd") : OString();
  };
  Script upgradeLines, installLines, devmodeLines;
  for (const Entry &e : inPlace) {
    OString line = "upgrade" + QuotedSwitch("name", e.printer->GetName());
    if (replaced && e.onPort) {
      if (replaced->printerName.CompareNoCase(e.printer->GetName()) != 0) {
        line += QuotedSwitch("newname", replaced->printerName);
      }
      if (replaced->shareName.GetLength() > 0) {
        line += QuotedSwitch("share", replaced->shareName);
      }
      if (replaced->isDefault) {
        line += " /default";
      }
    }
    line += ppd(e.driver);
    upgradeLines.AddLine(line);
  }
  const OString postInstall =
      GetCommandLineSwitchValue(OString(win::kernel().GetCommandLineW()), OString("/postinstall"));
  OStringArray printersToRemove, driversConsidered, itemsConsidered;
  const OString folder = GetWizardTempDirectory();
  for (const Entry &e : reinstall) {
    AddUnique(printersToRemove, e.printer->GetKey());
    AddUnique(driversConsidered, e.driver->GetKey());
    const OStringArray &related = e.driver->GetRelatedItems();
    for (int r = 0; r < related.GetSize(); ++r) {
      AddUnique(itemsConsidered, related[r]);
    }
    OString name = e.printer->GetName(), share, port;
    bool isDefault = false;
    PrinterInfoBuffer info;
    const win::PRINTER_INFO_2W *record = info.Get(e.printer->GetName());
    if (replaced && e.onPort) {
      name = replaced->printerName;
      share = replaced->shareName;
      port = replaced->portName;
      isDefault = replaced->isDefault != 0;
    } else {
      if (record) {
        share = OString(record->pShareName ? record->pShareName : u"");
        port = OString(record->pPortName ? record->pPortName : u"");
      }
      isDefault = IsDefaultPrinter(name);
    }
    OString line = "install" + QuotedSwitch("name", name) + QuotedSwitch("model", e.model->GetName());
    if (share.GetLength() > 0) {
      line += QuotedSwitch("share", share);
    }
    line += QuotedSwitch("port", port);
    if (isDefault) {
      line += " /default";
    }
    line += ppd(e.driver);
    if (postInstall.GetLength() > 0) {
      line += QuotedSwitch("postinstall", postInstall) + QuotedSwitch("deviceid", pnpHardwareId);
    }
    line += QuotedSwitch("InstallDir", driverFolder);
    installLines.AddLine(line);
    if (e.driver->IsTavrineDriver()) {
      // Its settings are put back once the printer is there again.
      CaptureDevmodes(folder, e.printer->GetName(), name, record);
      CaptureDriverSettings(folder, e.printer->GetName(), name);
      devmodeLines.AddLine("upgradedevmode" + QuotedSwitch("name", name));
    }
  }
  OStringArray driversToRemove;
  for (int i = 0; i < driversConsidered.GetSize(); ++i) {
    if (!installationManager.IsReferencedByOthers(driversConsidered[i], printersToRemove)) {
      driversToRemove.Add(driversConsidered[i]);
    }
  }
  OStringArray excluded;
  for (int i = 0; i < printersToRemove.GetSize(); ++i) {
    excluded.Add(printersToRemove[i]);
  }
  for (int i = 0; i < driversToRemove.GetSize(); ++i) {
    excluded.Add(driversToRemove[i]);
  }
  for (int i = 0; i < printersToRemove.GetSize(); ++i) {
    out.AddLine(ElementLine("remove", printersToRemove[i]));
  }
  for (int i = 0; i < driversToRemove.GetSize(); ++i) {
    out.AddLine(ElementLine("remove", driversToRemove[i]));
  }
  for (int i = 0; i < itemsConsidered.GetSize(); ++i) {
    const OString &key = itemsConsidered[i];
    if (installationManager.IsReferencedByOthers(key, excluded)) {
      continue;
    }
    // The printers' driver settings stay for the printers made again.
    if (key.Left(10).CompareNoCase(OString("component#")) == 0 && key.Find(u"Tavrine Driver Settings") >= 0) {
      continue;
    }
    InstallationElement *element = installationManager.GetElement(key);
    if (element && element->GetKind() == OString("file")) {
      out.AddLine("remove /file:\"" + element->GetName() + "\"");
    } else {
      out.AddLine(ElementLine("remove", key));
    }
  }
  for (int i = 0; i < upgradeLines.GetSize(); ++i) {
    out.AddLine(upgradeLines[i]);
  }
  for (int i = 0; i < installLines.GetSize(); ++i) {
    out.AddLine(installLines[i]);
  }
  for (const Entry &e : inPlace) {
    if (!(replaced && e.onPort)) {
      out.AddLine("upgradedevmode" + QuotedSwitch("name", e.printer->GetName()));
    }
  }
  for (int i = 0; i < devmodeLines.GetSize(); ++i) {
    out.AddLine(devmodeLines[i]);
  }
}
