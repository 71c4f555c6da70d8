// The upgradedevmode and upgradepnp lines: a printer's location, comment and printing
// preferences put back after its driver was replaced, and the driver of a Plug and Play
// printer updated from an INF with its stored default devmode restored.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/directory_element.h"
#include "analysis/driver_element.h"
#include "analysis/file_element.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "analysis/removal_paths.h"
#include "analysis/saved_settings.h"
#include "engine/app_folders.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "foundation/oregistry.h"
#include "platform/win_system.h"

namespace script_engine_devmode {

// An open printer, closed at the end of the scope.
class OpenedPrinter {
 public:
  // Asks for full access, since callers change the printer through this handle. An empty name or a
  // failed open leaves Get() null, which each caller has to test.
  explicit OpenedPrinter(const OString &name) {
    win::PRINTER_DEFAULTSW defaults;
    defaults.DesiredAccess = win::PRINTER_ALL_ACCESS;
    if (name.GetLength() == 0 || !win::spooler().OpenPrinterW(name.GetWide(), &handle_, &defaults)) {
      handle_ = nullptr;
    }
  }
  ~OpenedPrinter() {
    if (handle_) {
      win::spooler().ClosePrinter(handle_);
    }
  }
  OpenedPrinter(const OpenedPrinter &) = delete;
  OpenedPrinter &operator=(const OpenedPrinter &) = delete;
  win::HANDLE Get() const { return handle_; }

 private:
  win::HANDLE handle_ = nullptr;
};

// The printer's PRINTER_INFO_2 in an aligned block; null when it cannot be read (the
// size call must fail for want of room).
win::PRINTER_INFO_2W *ReadInfo2(win::HANDLE printer, std::vector<std::uint64_t> &block) {
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0;
  if (spooler.GetPrinterW(printer, 2, nullptr, 0, &needed) ||
      win::kernel().GetLastError() != win::ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return nullptr;
  }
  // Eight-byte words align the structure, and the count is rounded up: 1000 needed bytes give 126
  // words, 1008 bytes.
  block.assign(needed / 8 + 1, 0);
  auto *bytes = reinterpret_cast<win::BYTE *>(block.data());
  if (!spooler.GetPrinterW(printer, 2, bytes, needed, &needed)) {
    return nullptr;
  }
  // The string pointers in the structure lead into block, so the caller's block must live as long
  // as the structure is used.
  return reinterpret_cast<win::PRINTER_INFO_2W *>(bytes);
}

// The registry path of a key line ("[HKEY_...\...]"), or "" for any other line; a
// deletion line ("[-...]") sets deletion.
std::u16string KeyLine(const OString &line, bool &deletion) {
  std::u16string text = line.GetWide();
  const std::size_t begin = text.find_first_not_of(u" \t");
  if (begin == std::u16string::npos || text[begin] != u'[') {
    return std::u16string();
  }
  text.erase(0, begin + 1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r')) {
    text.pop_back();
  }
  if (!text.empty() && text.back() == u']') {
    text.pop_back();
  }
  // The minus stays in the returned text, so a deletion line does not come back empty. The flag is
  // written only for lines that begin with a bracket; the caller has to clear it before each call.
  deletion = !text.empty() && text[0] == u'-';
  return text;
}

std::u16string Folded(std::u16string text) {
  // Only A to Z are folded; other letters must match exactly, and a difference there makes a key
  // count as foreign.
  for (auto &c : text) {
    if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c + 32);
    }
  }
  return text;
}

// The registry form of an alias key path ("HKEY_LOCAL_MACHINE\SYSTEM\..."), case folded.
std::u16string RegistryForm(const OString &aliasPath) {
  ORegistry registry;
  OString resolved = aliasPath, name;
  if (!registry.ResolvePath(resolved, name)) {
    return std::u16string();
  }
  return Folded(AliasPathToRegPath(resolved).GetWide());
}

// The character after the root must be a backslash, otherwise a printer Lab1 would also own the
// keys of Lab10: the paths agree up to the 1, but a 0 follows. An empty root, as an unresolved
// path gives, holds nothing.
bool IsAtOrBelow(const std::u16string &path, const std::u16string &root) {
  return !root.empty() &&
         (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                           path[root.size()] == u'\\'));
}

// Whether the record may be imported: its key one of the printer's settings keys and
// every key line of its text at or below that key, none a deletion.
bool MayImport(const DriverSettingData &record, const OString &printer) {
  const std::u16string own = RegistryForm(record.GetKeyPath());
  const std::u16string driverData =
      RegistryForm("PRINT:Printers\\" + EscapeRegistryName(printer) + "\\PrinterDriverData");
  const std::u16string userSettings = RegistryForm(
      "CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\" + EscapeRegistryName(printer));
  // Under PrinterDriverData only a subkey will do, not that key itself; the printer's per-user key
  // may be the record's own key or lie above it.
  const bool ownKeyAllowed = (IsAtOrBelow(own, driverData) && own != driverData) || own == userSettings ||
                             IsAtOrBelow(own, userSettings);
  if (!ownKeyAllowed) {
    return false;
  }
  const OStringArray &lines = record.GetLines();
  for (int i = 0; i < lines.GetSize(); ++i) {
    bool deletion = false;
    const std::u16string key = KeyLine(lines[i], deletion);
    if (key.empty() && !deletion) {
      continue;
    }
    // A single key line that fails refuses the whole record, so nothing of it is imported. The
    // line is folded because own already is.
    if (deletion || !IsAtOrBelow(Folded(key), own)) {
      return false;
    }
  }
  return true;
}

}  // namespace script_engine_devmode

// Level 2 writes the whole structure back, so the current one is read first and only the two
// attribute bits are changed in it.
bool ScriptEngine::SetHiddenOfflineAttributes(win::HANDLE printer, bool on) {
  std::vector<std::uint64_t> block;
  win::PRINTER_INFO_2W *info = script_engine_devmode::ReadInfo2(printer, block);
  if (!info) {
    return false;
  }
  constexpr win::DWORD kHiddenOffline = win::PRINTER_ATTRIBUTE_HIDDEN | win::PRINTER_ATTRIBUTE_WORK_OFFLINE;
  if (on) {
    info->Attributes |= kHiddenOffline;
  } else {
    info->Attributes &= ~kHiddenOffline;
  }
  return win::spooler().SetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(info), 0) != 0;
}

// Adds files only, those of subfolders included; the folders themselves are not listed.
void ScriptEngine::ListFiles(const OString &folder, OStringArray &files) {
  win::IFiles &fs = win::files();
  win::WIN32_FIND_DATAW data{};
  const OString pattern = folder + "\\*.*";
  win::HANDLE find = fs.FindFirstFileW(pattern.GetWide(), &data);
  if (find == win::INVALID_HANDLE_VALUE || find == nullptr) {
    return;
  }
  do {
    const OString name(data.cFileName);
    if (name == "." || name == "..") {
      continue;
    }
    const OString path = folder + "\\" + name;
    if (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      // A link to elsewhere is not walked: only what lies in the folder is removed.
      if (!(data.dwFileAttributes & win::FILE_ATTRIBUTE_REPARSE_POINT)) {
        ListFiles(path, files);
      }
    } else {
      files.Add(path);
    }
  } while (fs.FindNextFileW(find, &data));
  fs.FindClose(find);
}

// Carries one user's devmode for the printer over to the installed driver. The block comes from
// the registry value or, when that is missing or empty, from the record saved under the same path.
// The driver turns it into a block of its own format, and the result goes back to the registry
// value, which is not touched before that last write.
bool ScriptEngine::ConvertUserDevmode(const OString &printer, const OString &keyPath,
                                      const DevmodeInfo &saved) {
  const OString path = keyPath + "\\" + EscapeRegistryName(printer);
  ORegistry registry;
  const std::uint32_t size = registry.GetValueSize(path);
  std::vector<std::uint8_t> devmode;
  if (size == 0 || size == 0xFFFFFFFFu || size > 0x7FFFFFFFu) {
    const DevmodeData *record = saved.Find(path);
    if (!record || record->GetSize() <= 0) {
      return false;
    }
    devmode = record->GetData();
  } else {
    devmode.assign(size, 0);
    const int read = registry.GetValue(path, devmode.data(), static_cast<int>(size));
    if (read <= 0) {
      return false;
    }
    devmode.resize(static_cast<std::size_t>(read));
  }
  // A block too short for the public part, or whose sizes run past its end, is no
  // devmode the driver can be handed.
  const auto *header = reinterpret_cast<const win::DEVMODEW *>(devmode.data());
  // In a DEVMODEW the two size fields end at byte 72, so the length is tested before either is
  // read. A block of 300 bytes with dmSize 220 and dmDriverExtra 100 claims 320 and is refused.
  if (devmode.size() < 72 || std::size_t(header->dmSize) + header->dmDriverExtra > devmode.size()) {
    return false;
  }
  if (devmode.size() < sizeof(win::DEVMODEW)) {
    devmode.resize(sizeof(win::DEVMODEW), 0);  // the fields beyond dmSize are not read
  }
  script_engine_devmode::OpenedPrinter opened(printer);
  if (!opened.Get()) {
    return false;
  }
  win::ISpooler &spooler = win::spooler();
  std::u16string device = printer.GetWide();
  // With mode 0 the call only returns the size that the driver needs for its devmode, private part
  // included.
  const win::LONG needed =
      spooler.DocumentPropertiesW(nullptr, opened.Get(), device.data(), nullptr, nullptr, 0);
  if (needed <= 0) {
    return false;
  }
  std::vector<std::uint64_t> output(static_cast<std::size_t>(needed) / 8 + 1, 0);
  auto *out = reinterpret_cast<win::DEVMODEW *>(output.data());
  if (spooler.DocumentPropertiesW(nullptr, opened.Get(), device.data(), out,
                                  reinterpret_cast<win::DEVMODEW *>(devmode.data()),
                                  win::DM_IN_BUFFER | win::DM_OUT_BUFFER) <= 0) {
    return false;
  }
  // Only the used part is stored, and no more than the driver asked for: with dmSize 220,
  // dmDriverExtra 1000 and needed 1300, 1220 bytes are written.
  const int bytes = std::min<int>(out->dmSize + out->dmDriverExtra, needed);
  return registry.SetBinary(path, out, bytes) >= 0;
}

// Sets the printer's global devmode (level 8) to the driver's defaults, which the driver returns
// when it is given no input block. Once the printer is open, package is filled even if a later
// step fails.
bool ScriptEngine::ResetGlobalDevmode(const OString &printer, OString &package) {
  script_engine_devmode::OpenedPrinter opened(printer);
  if (!opened.Get()) {
    return false;
  }
  package = GetPrinterDriverPackage(opened.Get());
  win::ISpooler &spooler = win::spooler();
  std::u16string device = printer.GetWide();
  const win::LONG needed =
      spooler.DocumentPropertiesW(nullptr, opened.Get(), device.data(), nullptr, nullptr, 0);
  if (needed <= 0) {
    return false;
  }
  std::vector<std::uint64_t> output(static_cast<std::size_t>(needed) / 8 + 1, 0);
  auto *devmode = reinterpret_cast<win::DEVMODEW *>(output.data());
  if (spooler.DocumentPropertiesW(nullptr, opened.Get(), device.data(), devmode, nullptr,
                                  win::DM_OUT_BUFFER) <= 0) {
    return false;
  }
  win::PRINTER_INFO_8W info;
  info.pDevMode = devmode;
  return spooler.SetPrinterW(opened.Get(), 8, reinterpret_cast<win::BYTE *>(&info), 0) != 0;
}

// The files below the folder are deleted with it, so a path that cannot be normalised or is not a
// removable folder is only logged.
void ScriptEngine::RemoveOldPackageFolder(const OString &folder) {
  OString normalised;
  if (!NormaliseRemovalPath(folder, normalised) || !IsRemovableFolder(normalised)) {
    engine_log::WriteAlways(
        "ScriptEngine::UpgradeDevmode",
        "The driver package folder \"" + folder + "\" is not one of the driver's and is kept",
        OEventLog::kError);
    return;
  }
  OStringArray files;
  ListFiles(normalised, files);
  bool allGone = true;
  for (int i = 0; i < files.GetSize(); ++i) {
    FileElement file(files[i]);
    // Remove stands first in the condition so that each file is tried even after another has
    // failed. A file whose removal is delayed counts as still there, and the folder is then kept.
    allGone = file.Remove() && !file.IsDelayMoved() && allGone;
  }
  if (allGone) {
    DirectoryElement(normalised).Remove();
  }
}

// Each record is judged by itself: one that may not be imported is logged and passed over, the
// others are still written. The file is deleted after the last record, even when some were
// refused; one that cannot be loaded is left.
void ScriptEngine::RestoreDriverSettings(const OString &printer, const OString &path) {
  DriverSettingsInfo settings;
  if (path.GetLength() == 0 || !settings.Load(path)) {
    return;
  }
  for (int i = 0; i < settings.GetSize(); ++i) {
    const DriverSettingData &record = *settings.GetAt(i);
    if (!script_engine_devmode::MayImport(record, printer)) {
      engine_log::WriteAlways("ScriptEngine::UpgradeDevmode",
                              "The saved settings of key " + record.GetKeyPath() +
                                  " reach beyond the printer " + printer + " and are not imported",
                              OEventLog::kError);
      continue;
    }
    record.WriteToRegistry();
  }
  win::files().DeleteFileW(path.GetWide());
}

// Works in a fixed order: location and comment, the devmodes of the user hives and of the current
// user, the printer's global devmode, the old package folder, and last the saved driver settings.
// Only ResetGlobalDevmode decides the result; the other steps are done as far as they can be.
bool ScriptEngine::UpgradeDevmode(const OString &line) {
  using script_engine_devmode::OpenedPrinter;
  const OString printer = GetCommandLineSwitchValue(line, OString("/name"));
  OStringArray users;
  GetUserHiveNames(users);
  const OString folder = GetWizardTempDirectory();
  // Without a temp folder both paths stay empty, and the steps that need a saved file are passed
  // over.
  const OString devmodesPath = folder.GetLength() > 0 ? SavedDevmodesPath(folder, printer) : OString("");
  const OString settingsPath =
      folder.GetLength() > 0 ? SavedDriverSettingsPath(folder, printer) : OString("");
  DevmodeInfo saved;
  if (devmodesPath.GetLength() > 0) {
    saved.Load(devmodesPath);
  }
  {
    OpenedPrinter opened(printer);
    std::vector<std::uint64_t> block;
    win::PRINTER_INFO_2W *info =
        opened.Get() ? script_engine_devmode::ReadInfo2(opened.Get(), block) : nullptr;
    if (info) {
      const DevmodeData *location = saved.Find(OString("Location:Data"));
      const DevmodeData *comment = saved.Find(OString("Comment:Data"));
      // Both strings must outlive the SetPrinterW call, because info only points to their text.
      std::u16string locationText, commentText;
      if (location) {
        locationText = location->GetText().GetWide();
        info->pLocation = locationText.data();
      }
      if (comment) {
        commentText = comment->GetText().GetWide();
        info->pComment = commentText.data();
      }
      const DevmodeData *last = comment ? comment : location;
      if (last && last->GetSize() > 0) {
        win::spooler().SetPrinterW(opened.Get(), 2, reinterpret_cast<win::BYTE *>(info), 0);
      }
    }
  }
  // The results are ignored: false is normal for a user with neither a stored nor a saved devmode
  // for this printer.
  for (int i = 0; i < users.GetSize(); ++i) {
    ConvertUserDevmode(printer, "USERS:" + users[i] + "\\Printers\\DevModePerUser", saved);
    ConvertUserDevmode(printer, "USERS:" + users[i] + "\\Printers\\DevModes2", saved);
  }
  ConvertUserDevmode(printer, OString("CURRENT_USER:Printers\\DevModePerUser"), saved);
  ConvertUserDevmode(printer, OString("CURRENT_USER:Printers\\DevModes2"), saved);
  OString oldPackage;
  const bool result = ResetGlobalDevmode(printer, oldPackage);
  if (result) {
    if (oldPackage.GetLength() > 0) {
      OString newPackage;
      {
        OpenedPrinter opened(printer);
        if (opened.Get()) {
          newPackage = GetPrinterDriverPackage(opened.Get());
        }
      }
      // The old folder goes only when both packages are known and differ; with equal names it
      // would be the one still in use.
      if (newPackage.GetLength() > 0 && newPackage != oldPackage) {
        RemoveOldPackageFolder(oldPackage);
      }
    }
    if (saved.GetSize() == 0) {
      // Hidden and offline on and off again: the shell shows the printer anew.
      for (bool on : {true, false}) {
        // The pass with false must follow the one with true, or the printer would stay hidden and
        // offline.
        OpenedPrinter opened(printer);
        if (opened.Get()) {
          SetHiddenOfflineAttributes(opened.Get(), on);
        }
      }
    }
  }
  if (devmodesPath.GetLength() > 0) {
    win::files().DeleteFileW(devmodesPath.GetWide());
  }
  RestoreDriverSettings(printer, settingsPath);
  return result;
}

// Only a missing INF path or a failed update gives false. What follows the update, the driver of
// the other environment and the stored devmode, is tried without effect on the result.
bool ScriptEngine::UpgradePnp(const OString &line) {
  const OString printer = GetCommandLineSwitchValue(line, OString("/printer"));
  const OString hardwareId = GetCommandLineSwitchValue(line, OString("/hardwareID"));
  const OString infPath = GetCommandLineSwitchValue(line, OString("/infPath"));
  // Asked before the update, which may give the printer another driver; the steps for /ppd need
  // the old name.
  const OString driver = GetPrinterDriverName(printer);
  if (infPath.GetLength() == 0) {
    return false;
  }
  if (!PrinterElement(printer).UpdatePnpDriver(infPath, window_, hardwareId)) {
    return false;
  }
  win::ISpooler &spooler = win::spooler();
  OString oldInf;
  // The INF path has to be fetched while the old driver is still installed, because the package is
  // deleted by that path after the driver itself is gone.
  if (LineContains(line, OString("/ppd")) && driver.GetLength() > 0 &&
      DriverElement(driver, this).GetInfPath(oldInf)) {
    // This is the environment the system itself does not have: on 64-bit Windows the x86 driver is
    // replaced, on 32-bit Windows the x64 one.
    std::u16string environment = IsWindows64Bit() ? u"Windows NT x86" : u"Windows x64";
    std::u16string driverName = driver.GetWide();
    if (spooler.DeletePrinterDriverW(nullptr, environment.data(), driverName.data()) &&
        oldInf.GetLength() > 0) {
      spooler.DeletePrinterDriverPackageW(nullptr, oldInf.GetWide(), environment.c_str());
    }
    Installer_Model *model =
        installer_ ? installer_->FindModel(GetCommandLineSwitchValue(line, OString("/ppdprinter"))) : nullptr;
    if (model) {
      OStringArray uploaded;
      installer_->InstallDriverFromStore(*model, uploaded, OString(environment.c_str()));
    }
  }
  ORegistry registry;
  const OString stored = "PRINT:Printers\\" + EscapeRegistryName(printer) + "\\Default DevMode";
  const std::uint32_t size = registry.GetValueSize(stored);
  // Sizes from 72 to 65536 bytes are taken. The block is zeroed and rounded up to whole words, so
  // a value of 100 bytes gets 13 words, 104 bytes.
  if (size >= 72 && size != 0xFFFFFFFFu && size <= 0x10000u) {
    std::vector<std::uint64_t> block(size / 8 + 1, 0);
    auto *devmode = reinterpret_cast<win::DEVMODEW *>(block.data());
    if (registry.GetValue(stored, devmode, static_cast<int>(size)) > 0) {
      script_engine_devmode::OpenedPrinter opened(printer);
      if (opened.Get()) {
        win::PRINTER_INFO_8W info;
        info.pDevMode = devmode;
        spooler.SetPrinterW(opened.Get(), 8, reinterpret_cast<win::BYTE *>(&info), 0);
      }
    }
  }
  return true;
}
