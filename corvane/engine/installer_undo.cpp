/*
 * Takes a printer installation back: a snapshot of the system is held against its later state,
 * what the run added is removed and what it replaced is put back. Capture fills the lists and
 * turns the object on; most other methods do nothing before it. The calls that announce additions
 * or keep old items must come before the change itself, since each saves the whole state again as
 * a rollback record. Undo works from that state and ends with Release, which drops the record.
 * When a run was ended midway, FinishLeftRun loads its record into a fresh object, checks it and
 * runs the same Undo.
 */
#include "engine/installer_undo.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "analysis/file_element.h"
#include "analysis/file_element_inf.h"
#include "analysis/folder_entries.h"
#include "analysis/monitor_element.h"
#include "analysis/port_element.h"
#include "analysis/printer_names.h"
#include "analysis/removal_paths.h"
#include "analysis/settings_element.h"
#include "engine/driver_put_back.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/rollback_record.h"
#include "engine/windows_version_flags.h"
#include "foundation/oregistry.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

namespace installer_undo {

constexpr const char *kContext = "InstallUndo::Undo";

// Compares whole entries without regard to case. For entries joined with a newline the environment
// or monitor must match too, not just the name.
bool Lists(const OStringArray &list, const OString &item) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i].CompareNoCase(item) == 0) {
      return true;
    }
  }
  return false;
}

// The records of a spooler enumeration: call(buffer, bytes, needed, count).
template <class Record, class Call>
std::vector<Record> Enumerate(Call call, std::vector<win::BYTE> &buffer) {
  // The first call has no buffer and only asks for the size. A needed size of 0 and a failed
  // second call both give an empty vector.
  win::DWORD needed = 0, count = 0;
  call(nullptr, 0, &needed, &count);
  buffer.assign(needed, 0);
  if (needed == 0 || !call(buffer.data(), needed, &needed, &count)) {
    return {};
  }
  const auto *records = reinterpret_cast<const Record *>(buffer.data());
  // Only the records are copied; their string pointers still point into buffer. That is why the
  // caller owns the buffer and must keep it alive for as long as it reads the names.
  return std::vector<Record>(records, records + count);
}

OString Text(const char16_t *text) {
  return OString(text ? text : u"");
}

// 64-bit Windows can hold 32-bit drivers beside its own, so both environments are searched there.
std::vector<OString> Environments() {
  if (IsWindows64Bit()) {
    return {OString("Windows x64"), OString("Windows NT x86")};
  }
  return {OString("Windows NT x86")};
}

// Lists local printers only; connections to printers on other machines are not in the snapshot and
// so are not touched by the undo.
void AddPrinters(OStringArray &names) {
  std::vector<win::BYTE> buffer;
  const auto printers = Enumerate<win::PRINTER_INFO_1W>(
      [](win::BYTE *data, win::DWORD bytes, win::DWORD *needed, win::DWORD *count) {
        return win::spooler().EnumPrintersW(win::PRINTER_ENUM_LOCAL, nullptr, 1, data, bytes, needed, count);
      },
      buffer);
  for (const auto &printer : printers) {
    names.Add(Text(printer.pName));
  }
}

// Entries are "<environment>\n<driver>", so one driver name installed for x64 and x86 gives two
// entries that can be compared and removed separately.
void AddDrivers(OStringArray &names) {
  for (const OString &environment : Environments()) {
    // The spooler call takes a pointer to writable text, hence the copy in a string of its own.
    std::u16string env(environment.GetWide());
    std::vector<win::BYTE> buffer;
    const auto drivers = Enumerate<win::DRIVER_INFO_1W>(
        [&](win::BYTE *data, win::DWORD bytes, win::DWORD *needed, win::DWORD *count) {
          return win::spooler().EnumPrinterDriversW(nullptr, env.data(), 1, data, bytes, needed, count);
        },
        buffer);
    for (const auto &driver : drivers) {
      names.Add(environment + "\n" + Text(driver.pName));
    }
  }
}

void AddMonitors(OStringArray &names) {
  std::vector<win::BYTE> buffer;
  const auto monitors = Enumerate<win::MONITOR_INFO_1W>(
      [](win::BYTE *data, win::DWORD bytes, win::DWORD *needed, win::DWORD *count) {
        return win::spooler().EnumMonitorsW(nullptr, 1, data, bytes, needed, count);
      },
      buffer);
  for (const auto &monitor : monitors) {
    names.Add(Text(monitor.pName));
  }
}

// "<port>\n<monitor>".
void AddPorts(OStringArray &names) {
  std::vector<win::BYTE> buffer;
  const auto ports = Enumerate<win::PORT_INFO_2W>(
      [](win::BYTE *data, win::DWORD bytes, win::DWORD *needed, win::DWORD *count) {
        return win::spooler().EnumPortsW(nullptr, 2, data, bytes, needed, count);
      },
      buffer);
  for (const auto &port : ports) {
    names.Add(Text(port.pPortName) + "\n" + Text(port.pMonitorName));
  }
}

// Windows gives the INF files of added third-party packages names of the form oem<number>.inf; a
// new name here marks a package added since the snapshot.
void AddOemInfs(OStringArray &paths) {
  const OString folder = GetWindowsDirectoryPath() + "\\INF";
  ForEachFolderEntry(folder, "oem*.inf", [&](const OString &name, bool isFolder) {
    if (!isFolder) {
      paths.Add(folder + "\\" + name);
    }
  });
}

void AddFilesOf(const OString &folder, OStringArray &paths) {
  ForEachFolderEntry(folder, "*.*", [&](const OString &name, bool isFolder) {
    if (!isFolder) {
      paths.Add(folder + "\\" + name);
    }
  });
}

bool FolderExists(const OString &path) {
  const win::DWORD attributes = win::files().GetFileAttributesW(path.GetWide());
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

// The spooler's driver folder of each environment; the one Windows has when the
// spooler does not answer.
std::vector<OString> DriverFolders() {
  std::vector<OString> folders;
  for (const OString &environment : Environments()) {
    std::u16string env(environment.GetWide());
    char16_t folder[win::MAX_PATH + 1] = {};
    win::DWORD needed = 0;
    // The size is given in bytes, less one character: with 261 characters that is 522 - 2 = 520.
    // The last one stays zero, so the text is terminated whatever the call writes.
    if (win::spooler().GetPrinterDriverDirectoryW(nullptr, env.data(), 1,
                                                  reinterpret_cast<win::BYTE *>(folder),
                                                  sizeof folder - sizeof(char16_t), &needed)) {
      folders.push_back(OString(folder));
    } else {
      folders.push_back(GetSystemDirectoryPath() + "\\spool\\drivers\\" +
                        (environment == OString("Windows x64") ? "x64" : "W32X86"));
    }
  }
  return folders;
}

// The driver folders (with their version folders) and the system directory.
void AddDriverFiles(const std::vector<OString> &driverFolders, OStringArray &paths) {
  for (const OString &folder : driverFolders) {
    AddFilesOf(folder, paths);
    AddFilesOf(folder + "\\3", paths);
  }
  AddFilesOf(GetSystemDirectoryPath(), paths);
}

// The folders the spooler moves replaced files of loaded drivers into: "3\Old" of each
// driver folder and its numbered folders.
void AddOldFolders(const std::vector<OString> &driverFolders, OStringArray &paths) {
  for (const OString &folder : driverFolders) {
    const OString old = folder + "\\3\\Old";
    if (!FolderExists(old)) {
      continue;
    }
    // The parent goes in before its numbered folders. Undo relies on this order when it walks the
    // list backwards to empty the inner folders first.
    paths.Add(old);
    ForEachFolderEntry(old, "*", [&](const OString &name, bool isFolder) {
      if (isFolder && name != "." && name != "..") {
        paths.Add(old + "\\" + name);
      }
    });
  }
}

OString FileNameOf(const OString &path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The program's data folders, deepest last; made by a run that needed them (the crash
// folder by the exception handler of each of the program's threads).
std::vector<OString> DataFolders() {
  char16_t buffer[win::MAX_PATH + 1] = {};
  // Without the common application data folder there is nothing to build on, and the empty list
  // makes Capture and RemoveMade pass over the data folders.
  if (win::systemInfo().SHGetFolderPathW(nullptr, win::CSIDL_COMMON_APPDATA, nullptr, 0, buffer) < 0 ||
      buffer[0] == 0) {
    return {};
  }
  const OString firm = OString(buffer) + "\\Tavrine";
  return {firm,
          firm + "\\Corvane",
          firm + "\\Corvane\\Temp",
          firm + "\\Drivers",
          firm + "\\Drivers\\Dump",
          firm + "\\Drivers\\Temp"};
}

void Log(const OString &text) {
  engine_log::Write(kContext, text, OEventLog::kInfo);
}

void RemoveListed(OStringArray &list, const OString &item) {
  // Runs from the end so that a removal does not shift entries still to be looked at; repeated
  // entries all go.
  for (int i = list.GetSize() - 1; i >= 0; --i) {
    if (list[i].CompareNoCase(item) == 0) {
      list.RemoveAt(i);
    }
  }
}

// The driver's keys of every version folder of the environment, as alias paths.
void AddDriverKeys(const OString &environment, const OString &name, OStringArray &paths) {
  // Asks for the 64-bit view, so that a 32-bit process does not get the redirected part of the
  // registry.
  ORegistry registry(win::KEY_WOW64_64KEY);
  const OString drivers = "PRINT:Environments\\" + EscapeRegistryName(environment) + "\\Drivers";
  OStringArray versions;
  if (registry.EnumKeys(drivers, versions) < 0) {
    return;
  }
  for (int i = 0; i < versions.GetSize(); ++i) {
    const OString key = drivers + "\\" + EscapeRegistryName(versions[i]) + "\\" + EscapeRegistryName(name);
    OStringArray subKeys;
    // Only tests that the key exists: the driver may be registered under one version folder and
    // not under another. The subkeys themselves are not used.
    if (registry.EnumKeys(key, subKeys) >= 0) {
      paths.Add(key);
    }
  }
}

// The spool files of the printer's jobs (shadow and data, by job number): what the
// spooler reads its jobs from when it starts.
void AddJobFiles(const OString &printer, OStringArray &paths) {
  win::ISpooler &spooler = win::spooler();
  win::PRINTER_DEFAULTSW access;
  access.DesiredAccess = win::PRINTER_ACCESS_USE;
  win::HANDLE handle = nullptr;
  if (!spooler.OpenPrinterW(printer.GetWide(), &handle, &access)) {
    return;
  }
  std::vector<win::BYTE> buffer;
  const auto jobs = Enumerate<win::JOB_INFO_1W>(
      [&](win::BYTE *data, win::DWORD bytes, win::DWORD *needed, win::DWORD *count) {
        // Starts at the first job and sets the count to the largest value, so the whole queue is
        // listed.
        return spooler.EnumJobsW(handle, 0, 0xFFFFFFFF, 1, data, bytes, needed, count);
      },
      buffer);
  spooler.ClosePrinter(handle);
  const OString folder = GetSystemDirectoryPath() + "\\spool\\PRINTERS\\";
  for (const auto &job : jobs) {
    char number[16];
    // The number is padded to five digits: job 7 is looked for as 00007.SHD, 00007.SPL,
    // FP00007.SHD and FP00007.SPL, and those that exist are added. Longer numbers keep all their
    // digits, for which the buffer has room.
    std::snprintf(number, sizeof number, "%05u", static_cast<unsigned>(job.JobId));
    for (const char *prefix : {"", "FP"}) {
      for (const char *extension : {".SHD", ".SPL"}) {
        const OString path = folder + prefix + number + extension;
        if (win::files().GetFileAttributesW(path.GetWide()) != win::INVALID_FILE_ATTRIBUTES) {
          paths.Add(path);
        }
      }
    }
  }
}

// The INF path of a driver key: the driver-store folder its package came from.
OString InfPathOf(const OString &driverKey) {
  ORegistry registry(win::KEY_WOW64_64KEY);
  return registry.GetString(driverKey + "\\InfPath", OString(""));
}

// True for a path strictly below folder, judged by its text alone. The added backslash keeps
// "C:\WindowsOld\a" from matching "C:\Windows", and the length test asks for at least one
// character after it. Paths with "\.." or a forward slash are refused, as they could lead
// elsewhere than their beginning says.
bool Within(const OString &path, const OString &folder) {
  return path.GetLength() > folder.GetLength() + 1 &&
         path.Left(folder.GetLength() + 1).CompareNoCase(folder + "\\") == 0 && path.Find(u"\\..") < 0 &&
         path.Find(u'/') < 0;
}

void WriteFolders(RecordWriter &out, const std::vector<OString> &folders) {
  OStringArray list;
  for (const OString &folder : folders) {
    list.Add(folder);
  }
  out.Texts(list);
}

// The caller's vector is replaced only after the whole list was read; a failed read leaves it as
// it was.
bool ReadFolders(RecordReader &in, std::vector<OString> &folders) {
  OStringArray list;
  if (!in.Texts(list)) {
    return false;
  }
  folders.clear();
  for (int i = 0; i < list.GetSize(); ++i) {
    folders.push_back(list[i]);
  }
  return true;
}

}  // namespace installer_undo

void DataFoldersMade::Assign(const DataFoldersMade &other) {
  existing_.RemoveAll();
  existing_.Append(other.existing_);
  captured_ = other.captured_;
}

void DataFoldersMade::Write(RecordWriter &out) const {
  out.Number(captured_ ? 1 : 0);
  out.Texts(existing_);
}

// Takes the fields in the order Write puts them. A flag other than 0 or 1 cannot come from Write
// and fails the whole record.
bool DataFoldersMade::Read(RecordReader &in) {
  std::uint32_t captured = 0;
  if (!in.Number(captured) || captured > 1 || !in.Texts(existing_)) {
    return false;
  }
  captured_ = captured == 1;
  return true;
}

void DataFoldersMade::Capture() {
  existing_.RemoveAll();
  for (const OString &folder : installer_undo::DataFolders()) {
    if (installer_undo::FolderExists(folder)) {
      existing_.Add(folder);
    }
  }
  captured_ = true;
}

// Without a capture there is no telling which folders were there before, so none is removed.
void DataFoldersMade::RemoveMade() const {
  if (!captured_) {
    return;
  }
  const std::vector<OString> folders = installer_undo::DataFolders();
  // Children go before their parents: a folder that still holds another one is not empty and would
  // stay.
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    if (!installer_undo::Lists(existing_, *folder) && installer_undo::FolderExists(*folder)) {
      win::files().RemoveDirectoryW(folder->GetWide());  // only when empty
    }
  }
}

void InstallUndo::Capture() {
  using namespace installer_undo;
  // On 64-bit Windows a 32-bit process is otherwise led from System32 to SysWOW64, and the file
  // lists would describe the wrong folder.
  OWow64RedirectionGuard native;
  printers_.RemoveAll();
  drivers_.RemoveAll();
  monitors_.RemoveAll();
  ports_.RemoveAll();
  oemInfs_.RemoveAll();
  files_.RemoveAll();
  AddPrinters(printers_);
  defaultPrinter_ = GetDefaultPrinterName();
  AddDrivers(drivers_);
  AddMonitors(monitors_);
  AddPorts(ports_);
  AddOemInfs(oemInfs_);
  // Asked of the spooler once, while it runs: the undo needs the folders whatever has
  // become of it by then.
  driverFolders_ = DriverFolders();
  AddDriverFiles(driverFolders_, files_);
  oldFolders_.RemoveAll();
  AddOldFolders(driverFolders_, oldFolders_);
  folders_.Capture();
  kept_.Clear();
  keptPrinters_.RemoveAll();
  keptDrivers_.RemoveAll();
  putBackPrinters_.RemoveAll();
  putBackDrivers_.RemoveAll();
  notPutBack_ = RemovedItems::Failures();
  for (OStringArray *names : {&addPrinters_, &addDrivers_, &addPorts_, &addMonitors_}) {
    names->RemoveAll();
  }
  trustedSerial_ = OString();
  captured_ = true;
  // Starts as true so that the first failed Save is logged; Save then clears it to keep later
  // failures quiet.
  recorded_ = true;
  // Written at once, so that a run ended before its first announced change already leaves a
  // record.
  Save();
}

// Ends the undo: with captured_ false, Undo and Save do nothing more. folders_, notPutBack_ and
// the two put-back lists stay, because Undo and FinishLeftRun still read them afterwards.
void InstallUndo::Release() {
  captured_ = false;
  trustedSerial_ = OString();
  kept_.Clear();
  keptPrinters_.RemoveAll();
  keptDrivers_.RemoveAll();
  for (OStringArray *names : {&addPrinters_, &addDrivers_, &addPorts_, &addMonitors_}) {
    names->RemoveAll();
  }
  // Removes the record only when this object wrote it or took it over, so that an object that
  // never saved leaves a record of another run alone.
  if (wroteRecord_) {
    rollback_record::Remove();
    wroteRecord_ = false;
  }
}

// These folders belong to the time before Capture. They travel in the record for FinishLeftRun;
// Undo itself removes only those that folders_ shows as made.
void InstallUndo::SetRunStartFolders(const DataFoldersMade &startFolders) {
  startFolders_.Assign(startFolders);
}

// Writes the complete state anew each time, not just what changed, so the record on disk can be
// read by itself after any call. Does nothing before Capture or after Release.
void InstallUndo::Save() {
  if (!captured_) {
    return;
  }
  RecordWriter out;
  Write(out);
  if (rollback_record::Write(out.Data())) {
    wroteRecord_ = true;
    return;
  }
  // The undo still holds everything in memory; only a run that is ended cannot be finished.
  if (recorded_) {
    engine_log::WriteAlways("InstallUndo::Save", OString("The rollback record cannot be written"),
                            OEventLog::kError);
  }
  recorded_ = false;
}

// The order here is the format: the fields carry no names. Read must go through the same members
// in the same order, so a new member has to be added to both.
void InstallUndo::Write(RecordWriter &out) const {
  for (const OStringArray *list :
       {&printers_, &drivers_, &monitors_, &ports_, &oemInfs_, &files_, &oldFolders_, &keptPrinters_,
        &keptDrivers_, &addPrinters_, &addDrivers_, &addPorts_, &addMonitors_}) {
    out.Texts(*list);
  }
  installer_undo::WriteFolders(out, driverFolders_);
  out.Text(defaultPrinter_);
  out.Text(trustedSerial_);
  folders_.Write(out);
  startFolders_.Write(out);
  kept_.Write(out);
}

bool InstallUndo::Read(RecordReader &in) {
  for (OStringArray *list :
       {&printers_, &drivers_, &monitors_, &ports_, &oemInfs_, &files_, &oldFolders_, &keptPrinters_,
        &keptDrivers_, &addPrinters_, &addDrivers_, &addPorts_, &addMonitors_}) {
    if (!in.Texts(*list)) {
      return false;
    }
  }
  // The calls run from left to right and stop at the first failure, which keeps them in step with
  // Write. AtEnd refuses a record with anything left over.
  return installer_undo::ReadFolders(in, driverFolders_) && in.Text(defaultPrinter_) &&
         in.Text(trustedSerial_) && folders_.Read(in) && startFolders_.Read(in) && kept_.Read(in) &&
         in.AtEnd();
}

// Checks a record read from disk before any of it is acted on: driver folders and kept files must
// lie below the Windows folder, and registry content must stay under the key it was kept for. The
// first breach sets reason.
bool InstallUndo::KeepsOnlyWhatARunKeeps(OString &reason) const {
  using installer_undo::Within;
  const OString windows = GetWindowsDirectoryPath();
  for (const OString &folder : driverFolders_) {
    if (!Within(folder, windows)) {
      reason = "it names a driver folder outside Windows: " + folder;
      return false;
    }
  }
  OStringArray devmodeKeys;
  SettingsElement::GetUserDevmodeKeys(devmodeKeys);
  // ForEachKept gets no sign to stop from the callbacks, so ok turns the remaining calls into
  // no-ops and preserves the first reason.
  bool ok = true;
  kept_.ForEachKept(
      [&](const OString &file) {
        if (ok && !Within(file, windows)) {
          reason = "it would write a file outside Windows: " + file;
          ok = false;
        }
      },
      [&](const OString &aliasPath, const OStringArray &lines) {
        if (!ok) {
          return;
        }
        // Two kinds of key are accepted: those under the PRINT: alias, and the per-user devmode
        // keys that SettingsElement lists.
        if (aliasPath.Left(6).CompareNoCase(OString("PRINT:")) != 0 &&
            !installer_undo::Lists(devmodeKeys, aliasPath)) {
          reason = "it would write a registry key no install keeps: " + aliasPath;
          ok = false;
          return;
        }
        ORegistry registry(win::KEY_WOW64_64KEY);
        OString resolved = aliasPath, value;
        // Brings the alias into the form the kept lines use for their keys. If it cannot be
        // resolved, top is empty and the first key line is refused.
        const OString top = registry.ResolvePath(resolved, value) ? AliasPathToRegPath(resolved) : OString();
        for (int i = 0; ok && i < lines.GetSize(); ++i) {
          if (lines[i].Left(1) != "[") {
            continue;
          }
          // A line "[key]" names a key to write and "[-key]" one to delete, so one or two
          // characters are skipped; the closing bracket stays on and is allowed for below.
          const OString key = lines[i].Mid(lines[i].Left(2) == "[-" ? 2 : 1);
          // A matching beginning is not enough; the next character must end the key or start a
          // subkey. With top "R\A", the line rest "R\A\B]" passes, while "R\AB]" is refused
          // because a B follows where a backslash or bracket must stand.
          if (top.GetLength() == 0 || key.Left(top.GetLength()).CompareNoCase(top) != 0 ||
              (key.GetLength() > top.GetLength() + 1 && key.GetWide()[top.GetLength()] != u'\\' &&
               key.GetWide()[top.GetLength()] != u']')) {
            reason = "it would write a registry key outside " + aliasPath;
            ok = false;
          }
        }
      });
  return ok;
}

// Leaves left untouched when there is no record. Otherwise the outcome is kFinished after a
// completed undo, or kRefused with the reason when the record cannot be read, is incomplete or
// fails the check.
void InstallUndo::FinishLeftRun(Installer &installer, LeftRun &left) {
  const char *context = "InstallUndo::FinishLeftRun";
  std::string payload;
  OString reason;
  const rollback_record::ReadResult read = rollback_record::Read(payload, reason);
  if (read == rollback_record::ReadResult::kNone) {
    return;
  }
  InstallUndo undo;
  if (read == rollback_record::ReadResult::kRead) {
    RecordReader in(payload);
    if (!undo.Read(in)) {
      reason = "its contents are incomplete";
    } else if (undo.KeepsOnlyWhatARunKeeps(reason)) {
      engine_log::WriteAlways(context, OString("Finishing the undo of a run that was ended"),
                              OEventLog::kInfo);
      // Neither flag is part of the record. Without captured_ Undo would return at once, and
      // without wroteRecord_ Release would leave the record to be found again.
      undo.captured_ = true;
      undo.wroteRecord_ = true;
      undo.Undo(installer);
      undo.startFolders_.RemoveMade();  // what the ended run made before its change began
      if (undo.trustedSerial_.GetLength() > 0) {
        installer.UntrustPublisherOfEndedRun(undo.trustedSerial_);
      }
      left.outcome = LeftRun::kFinished;
      left.printers.Append(undo.putBackPrinters_);
      left.drivers.Append(undo.putBackDrivers_);
      left.notPutBack = undo.notPutBack_;
      return;
    }
  }
  left.outcome = LeftRun::kRefused;
  left.reason = reason;
  // A refused record is moved out of the way and not deleted, and nothing in it has been carried
  // out.
  const OString aside = rollback_record::SetAside();
  engine_log::WriteAlways(context, "The rollback record was refused (" + reason + "); kept as " + aside,
                          OEventLog::kError);
}

// Announces names before they are added. Undo takes a new printer, driver, port or monitor away
// only if it was announced here or, for printers and drivers, kept earlier; what another program
// added meanwhile stays.
void InstallUndo::WillAdd(const OStringArray &printers, const OStringArray &drivers,
                          const OStringArray &ports, const OStringArray &monitors) {
  if (!captured_) {
    return;
  }
  addPrinters_.Append(printers);
  addDrivers_.Append(drivers);
  addPorts_.Append(ports);
  addMonitors_.Append(monitors);
  Save();
}

void InstallUndo::WillTrustPublisher(const OString &serial) {
  if (captured_) {
    trustedSerial_ = serial;
    Save();
  }
}

// For drivers the install will write over. Unlike KeepDriver it leaves them in drivers_, so Undo
// does not delete the driver but puts its old keys and files back over the new ones.
void InstallUndo::KeepRegistrations(const OStringArray &driverNames) {
  using namespace installer_undo;
  if (!captured_) {
    return;
  }
  OWow64RedirectionGuard native;
  for (int n = 0; n < driverNames.GetSize(); ++n) {
    for (const OString &environment : Environments()) {
      if (!Lists(drivers_, environment + "\n" + driverNames[n])) {
        continue;  // not there: the undo takes the new one away
      }
      OStringArray keys;
      AddDriverKeys(environment, driverNames[n], keys);
      for (int i = 0; i < keys.GetSize(); ++i) {
        kept_.KeepRegistryTree(keys[i]);
        // Its package's folder in the driver store: the install may write over it.
        const OString inf = InfPathOf(keys[i]);
        const int slash = inf.ReverseFind('\\');
        // An empty InfPath or one without a folder gives no usable slash and is passed over.
        if (slash > 0 && FolderExists(inf.Left(slash))) {
          OStringArray files;
          AddFilesOf(inf.Left(slash), files);
          for (int f = 0; f < files.GetSize(); ++f) {
            kept_.KeepFile(files[f]);
          }
        }
      }
    }
  }
  Save();
}

// Matches on the file name alone, so a name found in several driver folders is kept from each. A
// file missing from the snapshot is not kept; if the run creates it, Undo treats it as added.
void InstallUndo::KeepFilesNamed(const OStringArray &names) {
  for (int i = 0; captured_ && i < files_.GetSize(); ++i) {
    if (installer_undo::Lists(names, installer_undo::FileNameOf(files_[i]))) {
      kept_.KeepFile(files_[i]);
    }
  }
  Save();
}

void InstallUndo::KeepPrinter(const OString &name) {
  // A second call must not keep the printer again: by then the run may have changed it, and the
  // first copy is the one to return to.
  if (!captured_ || installer_undo::Lists(keptPrinters_, name)) {
    return;
  }
  kept_.KeepRegistryTree("PRINT:Printers\\" + EscapeRegistryName(name));
  // Its spooled jobs come back with it: the spooler finds their files when it starts.
  OWow64RedirectionGuard native;
  OStringArray jobFiles;
  installer_undo::AddJobFiles(name, jobFiles);
  for (int i = 0; i < jobFiles.GetSize(); ++i) {
    kept_.KeepFile(jobFiles[i]);
  }
  // Moving the name from printers_ to keptPrinters_ makes Undo delete a printer the run created
  // under this name, before the old one's registry tree is put back.
  installer_undo::RemoveListed(printers_, name);
  keptPrinters_.Add(name);
  Save();
}

void InstallUndo::KeepDriver(const OString &name) {
  if (!captured_ || installer_undo::Lists(keptDrivers_, name)) {
    return;
  }
  for (const OString &environment : installer_undo::Environments()) {
    OStringArray keys;
    installer_undo::AddDriverKeys(environment, name, keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
      kept_.KeepRegistryTree(keys[i]);
    }
    // As with printers, the driver no longer counts as there before, so Undo first deletes what
    // the run installed under its name and then restores the kept keys.
    installer_undo::RemoveListed(drivers_, environment + "\n" + name);
  }
  keptDrivers_.Add(name);
  Save();
}

bool InstallUndo::KeepFile(const OString &path) {
  const bool kept = kept_.KeepFile(path);
  Save();
  return kept;
}

void InstallUndo::KeepRegistryTree(const OString &aliasPath) {
  kept_.KeepRegistryTree(aliasPath);
  Save();
}

// Works in two stages. Printers, ports, drivers and monitors are removed through the running
// spooler, printers first because a driver or port in use cannot be deleted. Then the spooler is
// stopped while files and registry keys are removed or put back, and started again to read them.
void InstallUndo::Undo(Installer &installer) {
  using namespace installer_undo;
  if (!captured_) {
    return;
  }
  OWow64RedirectionGuard native;
  notPutBack_ = RemovedItems::Failures();
  // The spooler may have stopped meanwhile (it is what failed, perhaps): the printers,
  // ports and drivers the run made are its to take away.
  if (!installer.EnsureSpoolerRunning()) {
    engine_log::Write(kContext, OString("The spooler does not run: its printers and drivers stay"),
                      OEventLog::kError);
  }
  win::ISpooler &spooler = win::spooler();
  OStringArray now;
  AddPrinters(now);
  for (int i = 0; i < now.GetSize(); ++i) {
    // A printer in the snapshot stays. One that is new goes only if this run announced it or had
    // kept an older one of that name.
    if (Lists(printers_, now[i]) || !(Lists(addPrinters_, now[i]) || Lists(keptPrinters_, now[i]))) {
      continue;  // there before, or not this run's
    }
    win::PRINTER_DEFAULTSW access;
    access.DesiredAccess = win::PRINTER_ALL_ACCESS;
    win::HANDLE printer = nullptr;
    if (spooler.OpenPrinterW(now[i].GetWide(), &printer, &access)) {
      const bool deleted = spooler.DeletePrinter(printer);
      spooler.ClosePrinter(printer);
      Log((deleted ? "Printer removed: " : "Printer not removed: ") + now[i]);
    }
  }
  now.RemoveAll();
  AddPorts(now);
  for (int i = 0; i < now.GetSize(); ++i) {
    const int separator = now[i].Find('\n');
    // ports_ holds "<port>\n<monitor>" but addPorts_ plain port names, so the whole entry is
    // looked up in the first and the part before the newline in the second.
    if (Lists(ports_, now[i]) || !Lists(addPorts_, now[i].Left(separator))) {
      continue;
    }
    PortElement port(now[i].Left(separator));
    port.SetMonitorName(now[i].Mid(separator + 1));
    Log((port.Remove() ? "Port removed: " : "Port not removed: ") + now[i].Left(separator));
  }
  now.RemoveAll();
  AddDrivers(now);
  for (int i = 0; i < now.GetSize(); ++i) {
    const int separator = now[i].Find('\n');
    const OString driver = now[i].Mid(separator + 1);
    // The snapshot is asked with the environment, the announced and kept names without it:
    // "Windows x64\nName" is looked up whole, then as "Name".
    if (Lists(drivers_, now[i]) || !(Lists(addDrivers_, driver) || Lists(keptDrivers_, driver))) {
      continue;
    }
    std::u16string environment(now[i].Left(separator).GetWide());
    std::u16string name(now[i].Mid(separator + 1).GetWide());
    const bool deleted = spooler.DeletePrinterDriverW(nullptr, environment.data(), name.data());
    Log((deleted ? "Driver removed: " : "Driver not removed: ") + OString(name.c_str()) + " (" +
        OString(environment.c_str()) + ")");
  }
  now.RemoveAll();
  AddOemInfs(now);
  for (int i = 0; i < now.GetSize(); ++i) {
    if (!Lists(oemInfs_, now[i])) {
      FileElementINF package(now[i]);
      package.Remove();
      Log("Driver package removed: " + now[i]);
    }
  }
  now.RemoveAll();
  AddMonitors(now);
  for (int i = 0; i < now.GetSize(); ++i) {
    if (!Lists(monitors_, now[i]) && Lists(addMonitors_, now[i])) {
      Log((MonitorElement(now[i]).Remove() ? "Monitor removed: " : "Monitor not removed: ") + now[i]);
    }
  }
  now.RemoveAll();
  AddDriverFiles(driverFolders_, now);
  OStringArray added;
  for (int i = 0; i < now.GetSize(); ++i) {
    OString path;
    // Only the driver's own files: never another maker's that appeared meanwhile.
    if (!Lists(files_, now[i]) && NormaliseRemovalPath(now[i], path) && IsRemovableFile(path)) {
      added.Add(path);
    }
  }
  now.RemoveAll();
  AddOldFolders(driverFolders_, now);
  OStringArray oldMade;
  for (int i = 0; i < now.GetSize(); ++i) {
    if (!Lists(oldFolders_, now[i])) {
      oldMade.Add(now[i]);
    }
  }
  // The spooler is interrupted only if there are files to remove, copies to put back or folders to
  // clear; it can hold driver files open while it runs.
  if (added.GetSize() > 0 || !kept_.IsEmpty() || oldMade.GetSize() > 0) {
    installer.StopSpooler();
    for (int i = 0; i < added.GetSize(); ++i) {
      FileElement(added[i]).Remove();
      Log("File removed: " + added[i]);
    }
    // The copies the spooler moved aside: their files are put back below.
    for (int i = oldMade.GetSize() - 1; i >= 0; --i) {
      OStringArray inside;
      AddFilesOf(oldMade[i], inside);
      for (int f = 0; f < inside.GetSize(); ++f) {
        // A read-only file cannot be deleted, so its attributes are reset first.
        win::files().SetFileAttributesW(inside[f].GetWide(), win::FILE_ATTRIBUTE_NORMAL);
        win::files().DeleteFileW(inside[f].GetWide());
      }
      win::files().RemoveDirectoryW(oldMade[i].GetWide());
      Log("Folder removed: " + oldMade[i]);
    }
    // The spooler reads the printers and drivers put back when it starts again.
    notPutBack_ = kept_.PutBack();
    installer.StartSpooler();
  }
  putBackPrinters_.RemoveAll();
  putBackDrivers_.RemoveAll();
  for (int i = 0; i < keptPrinters_.GetSize(); ++i) {
    // The key must be built exactly as KeepPrinter builds it, or a failed printer would be
    // reported as put back.
    if (Lists(notPutBack_.keys, "PRINT:Printers\\" + EscapeRegistryName(keptPrinters_[i]))) {
      continue;  // named with what could not be put back
    }
    putBackPrinters_.Add(keptPrinters_[i]);
    Log("Printer put back: " + keptPrinters_[i]);
  }
  for (int i = 0; i < keptDrivers_.GetSize(); ++i) {
    if (!DriverCameBackWhole(keptDrivers_[i], notPutBack_)) {
      continue;  // its files are named with what could not be put back
    }
    putBackDrivers_.Add(keptDrivers_[i]);
    Log("Driver put back: " + keptDrivers_[i]);
  }
  // A printer the run made default and took away again left no default, or another; a
  // removal may have made another printer the default where there was none.
  const OString defaultNow = GetDefaultPrinterName();
  if (defaultPrinter_.GetLength() > 0 && defaultNow.CompareNoCase(defaultPrinter_) != 0) {
    SetDefaultPrinterName(defaultPrinter_);
    Log("Default printer restored: " + defaultPrinter_);
  } else if (defaultPrinter_.GetLength() == 0 && defaultNow.GetLength() > 0) {
    ClearDefaultPrinter();
    Log("Default printer cleared: " + defaultNow);
  }
  // The record goes first: the folders it lay in go too when the run made them.
  Release();
  folders_.RemoveMade();
}
