// The upgrade pass: the driver files of installed printers are replaced in place by the
// package's newer ones (with the firm's shared programs and monitor files the package
// carries), the new driver version is written, the printers get their new name, share
// or default state, and the deferred upgradedevmode lines run at the end.
#include <string>
#include <vector>

#include "analysis/driver_element.h"
#include "analysis/file_paths.h"
#include "analysis/registry_key.h"
#include "engine/app_folders.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/printer_queue.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "foundation/oresource_file.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace script_engine_upgrade {

constexpr const char *kEnvironmentsKey = "System\\CurrentControlSet\\Control\\Print\\Environments";

struct CardPrinterFiles {
  const char *driver;
  const char *entries[2];
};
const CardPrinterFiles kCardPrinterFiles[] = {
    {"Zebra ZXP Series 3", {"DRIVER:ZXPPrinter.dll", "DRIVER:ZMotifToZXP3.exe"}},
};

struct AutomationProgram {
  const char *entry;
  const char *entry64;
  const char *staged;
  bool systemFolder;  // else the Windows folder
};
const AutomationProgram kAutomationPrograms[] = {
    {"tvdal.exe", "tvdal(x64).exe", "tvdal.exe", false},
    {"tvdal_nc.exe", "tvdal_nc(x64).exe", "tvdal_nc.exe", false},
    {"Kelvadir.dll", "Kelvadir(x64).dll", "Kelvadir.dll", true},
};

OString Switch(const OString &line, const char *name) {
  return GetCommandLineSwitchValue(line, OString(name));
}

OString FileNameOf(const OString &path) {
  const int slash = path.ReverseFind(u'\\');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The line without its ticket mark.
OString Unmarked(const OString &line) {
  const char16_t first = line.GetWide()[0];
  return first == u'!' || first == u';' ? line.Mid(1) : line;
}

// The folder staged copies go to; "" (logged) when there is none, so nothing is copied
// to the root of a drive.
OString StagingFolder() {
  OString folder = GetWizardTempDirectory();
  if (folder.GetLength() == 0) {
    engine_log::WriteAlways("ScriptEngine::Upgrade", "No temporary folder for staged files",
                            OEventLog::kError);
  }
  return folder;
}

}  // namespace script_engine_upgrade

OString ScriptEngine::GetPrinterDriverName(const OString &printer) {
  win::ISpooler &spooler = win::spooler();
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::PRINTER_ACCESS_USE;
  win::HANDLE handle = nullptr;
  if (printer.GetLength() == 0 || !spooler.OpenPrinterW(printer.GetWide(), &handle, &defaults)) {
    return OString("");
  }
  OString driver("");
  win::DWORD needed = 0;
  spooler.GetPrinterW(handle, 2, nullptr, 0, &needed);
  if (needed > 0) {
    std::vector<std::uint64_t> block(needed / 8 + 1);
    auto *bytes = reinterpret_cast<win::BYTE *>(block.data());
    if (spooler.GetPrinterW(handle, 2, bytes, needed, &needed)) {
      const auto *info = reinterpret_cast<const win::PRINTER_INFO_2W *>(bytes);
      if (info->pDriverName) {
        driver = OString(info->pDriverName);
      }
    }
  }
  spooler.ClosePrinter(handle);
  return driver;
}

bool ScriptEngine::IsCopyNeedless(const OStringArray &destinations, const OString &source,
                                  const OString &destination) {
  for (int i = 0; i < destinations.GetSize(); ++i) {
    if (destinations[i] == destination) {
      return true;
    }
  }
  return FilesAreIdentical(source, destination);
}

OString ScriptEngine::ResolveDirectoryWord(const OString &word) {
  if (word == "DRIVER") {
    const OString folder = installer_ ? installer_->GetPrinterDriverDirectory() : OString("");
    return folder.GetLength() > 0 ? folder + "\\3" : OString("");
  }
  if (word == "SYSTEM") {
    return GetSystemDirectoryPath();
  }
  if (word == "WINDOWS") {
    return GetWindowsDirectoryPath();
  }
  return word;
}

void ScriptEngine::UpgradeAutomationPrograms(OResourceFile &archive, OStringArray &sources,
                                             OStringArray &destinations) {
  const OString folder = script_engine_upgrade::StagingFolder();
  if (folder.GetLength() == 0) {
    return;
  }
  const bool wow64 = IsWow64();
  for (const auto &program : script_engine_upgrade::kAutomationPrograms) {
    const OString staged = folder + "\\" + program.staged;
    if (!archive.Extract(OString(wow64 ? program.entry64 : program.entry), staged,
                         OResourceFlags::kSkipIfNotOlder)) {
      continue;
    }
    const OString destination =
        (program.systemFolder ? GetSystemDirectoryPath() : GetWindowsDirectoryPath()) + "\\" + program.staged;
    if (!IsCopyNeedless(destinations, staged, destination)) {
      sources.Add(staged);
      destinations.Add(destination);
    }
  }
}

void ScriptEngine::UpgradeCardPrinterFiles(OResourceFile &archive, const OStringArray &entries,
                                           OStringArray &sources, OStringArray &destinations) {
  const OString folder = script_engine_upgrade::StagingFolder();
  if (folder.GetLength() == 0) {
    return;
  }
  for (int i = 0; i < entries.GetSize(); ++i) {
    OStringArray parts;
    parts.Split(entries[i], u":");
    if (parts.GetSize() != 2 || !archive.Find(parts[1])) {
      continue;
    }
    const OString staged = folder + "\\" + parts[1];
    archive.Extract(parts[1], staged, OResourceFlags::kSkipIfNotOlder);
    const OString target = ResolveDirectoryWord(parts[0]);
    if (target.GetLength() == 0) {
      continue;
    }
    const OString destination = target + "\\" + parts[1];
    if (!IsCopyNeedless(destinations, staged, destination)) {
      sources.Add(staged);
      destinations.Add(destination);
    }
  }
}

void ScriptEngine::UpgradeNetworkMonitorFiles(const OString &source, OResourceFile *archive,
                                              OStringArray &sources, OStringArray &destinations) {
  const OString folder = script_engine_upgrade::StagingFolder();
  if (folder.GetLength() == 0) {
    return;
  }
  const OString name = script_engine_upgrade::FileNameOf(source);
  // Staged under another name, so the copy is never taken for the system's file.
  const OString staged = folder + "\\" + name + ".system";
  if (!win::files().CopyFileW(source.GetWide(), staged.GetWide(), win::FALSE)) {
    return;
  }
  const OString destination = GetSystemDirectoryPath() + "\\" + name;
  if (!IsCopyNeedless(destinations, staged, destination)) {
    sources.Add(staged);
    destinations.Add(destination);
  }
  if (archive) {
    const OString ddz = folder + "\\tvnetmon.ddz";
    if (archive->Extract(OString("tvnetmon.ddz"), ddz, OResourceFlags::kSkipIfNotOlder)) {
      const OString ddzDestination = GetSystemDirectoryPath() + "\\tvnetmon.ddz";
      if (!IsCopyNeedless(destinations, ddz, ddzDestination)) {
        sources.Add(ddz);
        destinations.Add(ddzDestination);
      }
    }
  }
}

OString ScriptEngine::FindRegistryKeyPath(const OString &root, int view, const OString &text,
                                          const OString &name) {
  RegistryKey key(win::HKEY_LOCAL_MACHINE, root, view);
  if (!key.IsOpen()) {
    return OString("");
  }
  OStringArray subKeys;
  key.EnumSubKeys(subKeys);
  key.Close();
  for (int i = 0; i < subKeys.GetSize(); ++i) {
    const OString path = root + "\\" + subKeys[i];
    if (path.Find(text.GetWide(), 1) < 1) {
      continue;
    }
    if (subKeys[i].CompareNoCase(name) == 0) {
      return path;
    }
    OString below = FindRegistryKeyPath(path, view, text, name);
    if (below.GetLength() > 0) {
      return below;
    }
  }
  return OString("");
}

bool ScriptEngine::UpdateDriverVersionKeys(Installer_Model *model, const OString &driverName) {
  if (!model || driverName.GetLength() == 0) {
    return false;
  }
  const char *environment = IsWindows64Bit() ? "Windows x64"
                            : IsWindowsNT()  ? "Windows NT x86"
                                             : "Windows 4.0";
  const OString path = FindRegistryKeyPath(OString(script_engine_upgrade::kEnvironmentsKey), 0,
                                           OString(environment), driverName);
  if (path.GetLength() == 0) {
    return false;
  }
  RegistryKey key(win::HKEY_LOCAL_MACHINE, path, 0);
  if (!key.IsOpen()) {
    return false;
  }
  const OString version = model->GetDriverVersion();
  if (IsVistaOrLater()) {
    return key.SetString(OString("DriverVersion"), version) &&
           key.SetString(OString("DriverDate"), model->GetDriverDate());
  }
  if (version.GetLength() == 0) {
    return false;
  }
  const std::uint64_t quad = model->GetDriverVersionQuad();
  return key.SetBinary(OString("DriverVersion"), &quad, sizeof quad);
}

std::uint32_t ScriptEngine::MoveFilesXP(const OStringArray &sources, const OStringArray &destinations) {
  const char *context = "ScriptEngine::MoveFilesXP";
  OWow64RedirectionGuard redirection;
  win::IFiles &files = win::files();
  std::uint32_t result = ProcessLine_Success;
  for (int i = 0; i < sources.GetSize() && i < destinations.GetSize(); ++i) {
    const OString &source = sources[i];
    const OString &destination = destinations[i];
    OString movedAside;
    if (RenameToDeleteFile(destination, movedAside)) {
      if (!files.CopyFileW(source.GetWide(), destination.GetWide(), win::FALSE)) {
        // Without the copy the printer would lose its file: the old one goes back.
        const win::DWORD error = win::kernel().GetLastError();
        if (movedAside.GetLength() > 0) {
          files.MoveFileExW(movedAside.GetWide(), destination.GetWide(), win::MOVEFILE_REPLACE_EXISTING);
        }
        engine_log::WriteAlways(
            context,
            "Unable to copy " + source + " to " + destination + ", GetLastError: 0x" + OString::Hex(error),
            OEventLog::kError);
        result |= ProcessLine_Failed;
        continue;
      }
      if (movedAside.GetLength() > 0 && !files.DeleteFileW(movedAside.GetWide())) {
        engine_log::Write(context, "Unable to delete " + movedAside + " incrementing delayMovedFiles",
                          OEventLog::kDetailInfo);
        files.MoveFileExW(movedAside.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
        ++delayedFiles_;
      }
      continue;
    }
    // In use and not even to be moved aside: replaced at the next restart.
    const OString folder = script_engine_upgrade::StagingFolder();
    if (folder.GetLength() == 0) {
      result |= ProcessLine_Failed;
      continue;
    }
    const OString staged = folder + "\\" + script_engine_upgrade::FileNameOf(source);
    if (!files.CopyFileW(source.GetWide(), staged.GetWide(), win::FALSE)) {
      engine_log::WriteAlways(context,
                              "Unable to copy " + source + " to " + staged + ", GetLastError: 0x" +
                                  OString::Hex(win::kernel().GetLastError()),
                              OEventLog::kError);
      result |= ProcessLine_Failed;
      continue;
    }
    files.MoveFileExW(destination.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
    files.MoveFileExW(staged.GetWide(), destination.GetWide(), win::MOVEFILE_DELAY_UNTIL_REBOOT);
    result = (result & ~ProcessLine_Success) | ProcessLine_Reboot;
  }
  return result;
}

std::uint32_t ScriptEngine::Upgrade() {
  using script_engine_upgrade::Switch;
  engine_log::Write("ScriptEngine::Upgrade", "Processing scheduled printers for upgrade",
                    OEventLog::kDetailInfo);
  win::ISpooler &spooler = win::spooler();
  OStringArray sources, destinations, cardFiles;
  OString monitorSource(""), baseArchive("");
  for (int i = 0; i < upgradeLines_.GetSize(); ++i) {
    const OString &line = upgradeLines_[i];
    const OString printer = Switch(line, "/name");
    const OString driver = GetPrinterDriverName(printer);
    const bool ppd = LineContains(line, OString("/ppd"));
    const OString newName = Switch(line, "/newname");
    const OString share = Switch(line, "/share");
    const bool makeDefault = LineContains(line, OString("/default"));
    for (const auto &card : script_engine_upgrade::kCardPrinterFiles) {
      if (driver.Find(OString(card.driver).GetWide()) < 0) {
        continue;
      }
      for (const char *entry : card.entries) {
        bool listed = false;
        for (int k = 0; k < cardFiles.GetSize() && !listed; ++k) {
          listed = cardFiles[k] == entry;
        }
        if (!listed) {
          cardFiles.Add(OString(entry));
        }
      }
    }
    Installer_Model *model = installer_ && driver.GetLength() > 0 ? installer_->FindModel(driver) : nullptr;
    if (ppd && model) {
      OString infPath;
      if (DriverElement(driver, this).GetInfPath(infPath)) {
        std::u16string environment = IsWindows64Bit() ? u"Windows NT x86" : u"Windows x64";
        std::u16string driverName = driver.GetWide();
        if (spooler.DeletePrinterDriverW(nullptr, environment.data(), driverName.data())) {
          if (infPath.GetLength() > 0) {
            spooler.DeletePrinterDriverPackageW(nullptr, infPath.GetWide(), environment.c_str());
          }
          OStringArray uploaded;
          installer_->InstallDriverFromStore(*model, uploaded, OString(environment.c_str()));
        }
      }
    }
    if (model) {
      OStringArray modelSources, modelTargets;
      model->GetFiles(modelSources, modelTargets);
      for (int k = 0; k < modelSources.GetSize() && k < modelTargets.GetSize(); ++k) {
        // The archive and the monitor are found also when their own files are current:
        // what they bring may not be.
        if (!IsCopyNeedless(destinations, modelSources[k], modelTargets[k])) {
          sources.Add(modelSources[k]);
          destinations.Add(modelTargets[k]);
        }
        OString lower = modelSources[k];
        lower.MakeLower();
        if (monitorSource.GetLength() == 0 &&
            (lower.Find(u"tvnetmon.dll") >= 0 || lower.Find(u"tvnetmon.d64") >= 0)) {
          monitorSource = modelSources[k];
        }
        if (baseArchive.GetLength() == 0 && lower.Find(u"#base.ddz") >= 0) {
          baseArchive = modelSources[k];
        }
      }
    }
    UpdateDriverVersionKeys(model, driver);
    if (makeDefault) {
      spooler.SetDefaultPrinterW(printer.GetWide());
    }
    if (newName.GetLength() > 0 || share.GetLength() > 0 || makeDefault) {
      win::PRINTER_DEFAULTSW defaults;
      defaults.DesiredAccess = win::PRINTER_ALL_ACCESS;
      win::HANDLE handle = nullptr;
      if (spooler.OpenPrinterW(printer.GetWide(), &handle, &defaults)) {
        if (installer_) {
          installer_->ResetPrinterProperties(handle, newName, share, 0);
        }
        spooler.ClosePrinter(handle);
      }
    }
  }
  OResourceFile archive;
  bool archiveOpen = false;
  if (baseArchive.GetLength() > 0 && archive.AddArchive(baseArchive)) {
    archiveOpen = true;
    UpgradeAutomationPrograms(archive, sources, destinations);
    if (cardFiles.GetSize() > 0) {
      UpgradeCardPrinterFiles(archive, cardFiles, sources, destinations);
    }
  }
  if (monitorSource.GetLength() > 0) {
    UpgradeNetworkMonitorFiles(monitorSource, archiveOpen ? &archive : nullptr, sources, destinations);
  }
  std::uint32_t result = ProcessLine_Success;
  if (installer_) {
    installer_->StopSpooler();
  }
  if (sources.GetSize() > 0) {
    result = MoveFilesXP(sources, destinations) | ProcessLine_Success;
  }
  if (installer_) {
    installer_->StartSpooler();
  }
  for (int i = 0; i < deferredLines_.GetSize(); ++i) {
    const OString &deferred = deferredLines_[i];
    if (result & ProcessLine_Reboot) {
      MarkLine(deferred, true);  // runs after the restart, on the new files
    } else if (result & ProcessLine_Success) {
      if (!UpgradeDevmode(script_engine_upgrade::Unmarked(deferred))) {
        result = ProcessLine_Failed;
      }
    }
  }
  return result;
}
