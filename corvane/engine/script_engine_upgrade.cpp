// The upgrade pass: the driver files of installed printers are replaced in place by the
// package's newer ones (with the firm's shared programs and monitor files the package
// carries), the new driver version is written, the printers get their new name, share
// or default state, and the deferred upgradedevmode lines run at the end.
#include <string>
#include <vector>

#include "analysis/driver_element.h"
#include "analysis/file_paths.h"
#include "analysis/folder_entries.h"
#include "analysis/printer_names.h"
#include "analysis/registry_key.h"
#include "engine/app_folders.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_undo.h"
#include "engine/printer_queue.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "engine/windows_version_flags.h"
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

// The spooler's refusal of renaming the printer: a name with a character it does not
// take, too long, or another printer's (letter case aside); 0 when it takes the name.
win::DWORD RenameRefusal(const OString &printer, const OString &newName) {
  constexpr int kLongestPrinterName = 220;
  if (newName.Find(u"\\") >= 0 || newName.Find(u",") >= 0 || newName.GetLength() > kLongestPrinterName) {
    return win::ERROR_INVALID_PRINTER_NAME;
  }
  OStringArray names;
  GetPrinterNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(newName) == 0 && names[i].CompareNoCase(printer) != 0) {
      return win::ERROR_PRINTER_ALREADY_EXISTS;
    }
  }
  return win::ERROR_SUCCESS;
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
  // What is replaced now (the old file moved aside, or none there) and what waits for
  // the next restart; kept until every copy is made, so that a failure puts all back.
  struct Replaced {
    OString destination, movedAside;
  };
  struct AtRestart {
    OString staged, destination;
  };
  std::vector<Replaced> replaced;
  std::vector<AtRestart> atRestart;
  failedMove_ = -1;
  for (int i = 0; i < sources.GetSize() && i < destinations.GetSize() && failedMove_ < 0; ++i) {
    const OString &source = sources[i];
    const OString &destination = destinations[i];
    OString movedAside;
    if (RenameToDeleteFile(destination, movedAside)) {
      if (files.CopyFileW(source.GetWide(), destination.GetWide(), win::FALSE)) {
        replaced.push_back({destination, movedAside});
        continue;
      }
      const win::DWORD error = win::kernel().GetLastError();
      if (movedAside.GetLength() > 0) {
        files.MoveFileExW(movedAside.GetWide(), destination.GetWide(), win::MOVEFILE_REPLACE_EXISTING);
      }
      engine_log::WriteAlways(
          context,
          "Unable to copy " + source + " to " + destination + ", GetLastError: 0x" + OString::Hex(error),
          OEventLog::kError);
      failedMove_ = i;
      continue;
    }
    // In use and not even to be moved aside: replaced at the next restart.
    const OString folder = script_engine_upgrade::StagingFolder();
    const OString staged = folder + "\\" + script_engine_upgrade::FileNameOf(source);
    if (folder.GetLength() == 0 || !files.CopyFileW(source.GetWide(), staged.GetWide(), win::FALSE)) {
      if (folder.GetLength() > 0) {
        engine_log::WriteAlways(context,
                                "Unable to copy " + source + " to " + staged + ", GetLastError: 0x" +
                                    OString::Hex(win::kernel().GetLastError()),
                                OEventLog::kError);
      }
      failedMove_ = i;
      continue;
    }
    atRestart.push_back({staged, destination});
  }
  if (failedMove_ >= 0) {
    // Without that copy the driver would be half new: every file goes back as it was.
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
      files.DeleteFileW(it->destination.GetWide());
      if (it->movedAside.GetLength() > 0 &&
          !files.MoveFileExW(it->movedAside.GetWide(), it->destination.GetWide(),
                             win::MOVEFILE_REPLACE_EXISTING)) {
        engine_log::WriteAlways(context,
                                "Unable to put back " + it->destination + ", GetLastError: 0x" +
                                    OString::Hex(win::kernel().GetLastError()),
                                OEventLog::kError);
      }
    }
    for (const AtRestart &pending : atRestart) {
      files.DeleteFileW(pending.staged.GetWide());
    }
    return ProcessLine_Success | ProcessLine_Failed;
  }
  std::uint32_t result = ProcessLine_Success;
  for (const Replaced &done : replaced) {
    if (done.movedAside.GetLength() > 0 && !files.DeleteFileW(done.movedAside.GetWide())) {
      engine_log::Write(context, "Unable to delete " + done.movedAside + " incrementing delayMovedFiles",
                        OEventLog::kDetailInfo);
      files.MoveFileExW(done.movedAside.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
      ++delayedFiles_;
    }
  }
  for (const AtRestart &pending : atRestart) {
    files.MoveFileExW(pending.destination.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
    files.MoveFileExW(pending.staged.GetWide(), pending.destination.GetWide(),
                      win::MOVEFILE_DELAY_UNTIL_REBOOT);
    result = ProcessLine_Reboot;
  }
  return result;
}

std::uint32_t ScriptEngine::TakeBackChange(std::uint32_t result) {
  // The ticket's removals for its install went before this pass: they come back too.
  if (installer_ && installer_->IsChangeBegun()) {
    installer_->UndoInstall();
  }
  return result;
}

std::uint32_t ScriptEngine::Upgrade() {
  using script_engine_upgrade::Switch;
  const char *context = "ScriptEngine::Upgrade";
  engine_log::Write(context, "Processing scheduled printers for upgrade", OEventLog::kDetailInfo);
  win::ISpooler &spooler = win::spooler();
  // The changes to each printer are made only once its new files are in place: a file
  // that cannot be copied leaves nothing to put back but the files.
  struct PrinterChange {
    OString line, printer, driver, newName, share;
    Installer_Model *model;
    bool ppd, makeDefault;
  };
  std::vector<PrinterChange> changes;
  OStringArray sources, destinations, cardFiles;
  std::vector<int> owners;  // the upgrade line of each file pair; -1 for the firm's shared files
  OString monitorSource(""), baseArchive("");
  bool unknownPrinter = false;
  for (int i = 0; i < upgradeLines_.GetSize(); ++i) {
    const OString &line = upgradeLines_[i];
    PrinterChange change;
    change.line = script_engine_upgrade::Unmarked(line);
    change.printer = Switch(line, "/name");
    change.driver = GetPrinterDriverName(change.printer);
    change.ppd = LineContains(line, OString("/ppd"));
    change.newName = Switch(line, "/newname");
    change.share = Switch(line, "/share");
    change.makeDefault = LineContains(line, OString("/default"));
    for (const auto &card : script_engine_upgrade::kCardPrinterFiles) {
      if (change.driver.Find(OString(card.driver).GetWide()) < 0) {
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
    change.model =
        installer_ && change.driver.GetLength() > 0 ? installer_->FindModel(change.driver) : nullptr;
    if (change.driver.GetLength() == 0) {
      engine_log::WriteAlways(context, "Printer '" + change.printer + "' not found", OEventLog::kError);
      unknownPrinter = true;
    } else if (!change.model) {
      engine_log::WriteAlways(context,
                              "The driver '" + change.driver + "' of printer '" + change.printer +
                                  "' is not in the driver package",
                              OEventLog::kError);
      unknownPrinter = true;
    }
    if (change.model) {
      OStringArray modelSources, modelTargets;
      change.model->GetFiles(modelSources, modelTargets);
      for (int k = 0; k < modelSources.GetSize() && k < modelTargets.GetSize(); ++k) {
        // The archive and the monitor are found also when their own files are current:
        // what they bring may not be.
        if (!IsCopyNeedless(destinations, modelSources[k], modelTargets[k])) {
          sources.Add(modelSources[k]);
          destinations.Add(modelTargets[k]);
          owners.push_back(i);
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
    changes.push_back(change);
  }
  // A package whose INF reaches outside its folders, too: refused before anything moves.
  for (const PrinterChange &change : changes) {
    if (change.model && installer_->RefuseDriverOf(*change.model)) {
      failedLine_ = change.line;
      return TakeBackChange(ProcessLine_Failed | Process_Terminate);
    }
  }
  // A rename the spooler would refuse fails the pass before anything of it is done.
  for (const PrinterChange &change : changes) {
    const win::DWORD refusal = change.model && change.newName.GetLength() > 0
                                   ? script_engine_upgrade::RenameRefusal(change.printer, change.newName)
                                   : win::ERROR_SUCCESS;
    if (refusal != win::ERROR_SUCCESS) {
      failedLine_ = change.line;
      engine_log::WriteAlways(context,
                              "Printer '" + change.printer + "' cannot be renamed to '" + change.newName +
                                  "', error code:" + OString::Hex(refusal),
                              OEventLog::kError);
      return TakeBackChange(ProcessLine_Failed | Process_Terminate);
    }
  }
  // What the staging folder held before: the copies this pass stages go again when it fails.
  const bool staging = sources.GetSize() > 0 || baseArchive.GetLength() > 0 || monitorSource.GetLength() > 0;
  DataFoldersMade foldersMade;
  foldersMade.Capture();
  const OString stagingFolder = staging ? GetWizardTempDirectory() : OString();
  OStringArray stagedBefore;
  if (stagingFolder.GetLength() > 0) {
    ForEachFolderEntry(stagingFolder, "*.*", [&](const OString &name, bool isFolder) {
      if (!isFolder) {
        stagedBefore.Add(name);
      }
    });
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
  if (result & ProcessLine_Failed) {
    // Every file is as it was; the staged copies of this pass go too, and the run ends.
    if (stagingFolder.GetLength() > 0) {
      ForEachFolderEntry(stagingFolder, "*.*", [&](const OString &name, bool isFolder) {
        bool before = false;
        for (int k = 0; k < stagedBefore.GetSize() && !before; ++k) {
          before = stagedBefore[k].CompareNoCase(name) == 0;
        }
        if (!isFolder && !before) {
          win::files().DeleteFileW((stagingFolder + "\\" + name).GetWide());
        }
      });
    }
    foldersMade.RemoveMade();
    const std::size_t failed = static_cast<std::size_t>(failedMove_);
    const int owner = failedMove_ >= 0 && failed < owners.size() ? owners[failed] : -1;
    failedLine_ =
        changes.empty() ? OString() : changes[owner >= 0 ? static_cast<std::size_t>(owner) : 0].line;
    engine_log::WriteAlways(context, "Upgrade failed, the previous driver files are back: " + failedLine_,
                            OEventLog::kError);
    return TakeBackChange(ProcessLine_Failed | Process_Terminate);
  }
  for (const PrinterChange &change : changes) {
    if (change.ppd && change.model) {
      OString infPath;
      if (DriverElement(change.driver, this).GetInfPath(infPath)) {
        std::u16string environment = IsWindows64Bit() ? u"Windows NT x86" : u"Windows x64";
        std::u16string driverName = change.driver.GetWide();
        if (spooler.DeletePrinterDriverW(nullptr, environment.data(), driverName.data())) {
          if (infPath.GetLength() > 0) {
            spooler.DeletePrinterDriverPackageW(nullptr, infPath.GetWide(), environment.c_str());
          }
          OStringArray uploaded;
          installer_->InstallDriverFromStore(*change.model, uploaded, OString(environment.c_str()));
        }
      }
    }
    UpdateDriverVersionKeys(change.model, change.driver);
    if (change.makeDefault) {
      spooler.SetDefaultPrinterW(change.printer.GetWide());
    }
    if (change.newName.GetLength() > 0 || change.share.GetLength() > 0 || change.makeDefault) {
      win::PRINTER_DEFAULTSW defaults;
      defaults.DesiredAccess = win::PRINTER_ALL_ACCESS;
      win::HANDLE handle = nullptr;
      if (spooler.OpenPrinterW(change.printer.GetWide(), &handle, &defaults)) {
        if (installer_ && !installer_->ResetPrinterProperties(handle, change.newName, change.share, 0)) {
          result |= ProcessLine_Failed;  // the new files are in, the name or share is not
        }
        spooler.ClosePrinter(handle);
      }
    }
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
  // A printer that is not there, or not of the package's drivers, had nothing done to it:
  // the rest went on, and the caller learns of it.
  if (unknownPrinter) {
    result |= ProcessLine_Failed;
  }
  return result;
}
