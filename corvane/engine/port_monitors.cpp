/*
 * Checks for and installs port monitors from a driver package: copy the files to System32, create
 * a registry key where the model needs one, register the monitor with the spooler, then check
 * again. The result of an install is that final check, not the result of the single steps. Other
 * makers' monitors are described by constants that Install and IsInstalled share, and a table ties
 * them to models; the firm's own monitor has its own path, which also compares versions. System32
 * is touched only while a NativeSystem32 object has redirection off, and each such stretch is kept
 * short.
 */
#include "engine/port_monitors.h"

#include <vector>

#include "analysis/registry_key.h"
#include "engine/installer.h"
#include "foundation/oexception.h"
#include "foundation/ofile_version.h"
#include "foundation/system_utils.h"
#include "foundation/version_strings.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"

namespace port_monitors {

constexpr const char *kFirmMonitor = "Tavrine Scientific Port";
constexpr const char *kFirmMonitorDll = "Tavrine_TCPIP_PortMonitor.dll";
constexpr const char *kFirmMonitorUi = "Tavrine_TCPIP_PortMonitorUI.dll";
constexpr const char *kFirmMonitorArchive = "tvtcpipmon.ddz";

// Another maker's monitor: where its files are packaged, which go to System32, and the
// key each model gets.
struct MakerMonitor {
  const char *monitorName;
  const char *maker;  // folder under ThirdPartyTools
  // Every one of these is copied and must be present afterwards; dll is the one among them that is
  // registered with the spooler.
  std::vector<const char *> files;
  const char *dll;
  // Ends in a backslash, because the model name is appended to it directly.
  const char *modelKey;  // null: none
};

const MakerMonitor kCnus{"CNUS Network Port",
                         "Canon",
                         {"CFTNWIF_nus.dll", "CFTNWMON_nus.dll", "CFTNWMUI_nus.dll", "CFTNWMUIRES_nus.dll"},
                         "CFTNWMON_nus.dll",
                         "SOFTWARE\\Canon Finetech\\CNUS Network Port\\"};
const MakerMonitor kCidc{
    "CIDC TCPIP PortMonitor",
    "Canon",
    {"IXRPM.dll", "IXRPMUI.dll", "IXRPMRes.dll", "IXR_PORT_SETUP.dll", "IXR_PORT_SETUPRes.dll"},
    "IXRPM.dll",
    nullptr};
const MakerMonitor kTtn{"TTN Network Port",
                        "Toshiba",
                        {"CFTNWIF_ttn.dll", "CFTNWMON_ttn.dll", "CFTNWMUI_ttn.dll", "CFTNWMUIRES_ttn_EN.dll"},
                        "CFTNWMON_ttn.dll",
                        "SOFTWARE\\TOSHIBA\\TTN Network Port\\"};

OString Architecture() {
  return IsWow64() ? OString("x64") : OString("x86");
}

// In a 32-bit process on 64-bit Windows this path leads to SysWOW64 unless redirection is off, so
// file access through it belongs inside a NativeSystem32.
OString System32() {
  return GetWindowsDirectoryPath() + "\\System32";
}

// Missing only when the system says the file is not there; any other failure counts as
// present.
bool Present(const OString &path) {
  if (win::files().GetFileAttributesW(path.GetWide()) != win::INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  // Read straight after the failed call, before another call can replace it. A missing folder
  // reports a different code (path not found), so a file in it counts as present.
  return win::kernel().GetLastError() != win::ERROR_FILE_NOT_FOUND;
}

// File-system redirection off for System32 under WOW64, restored by Restore.
class NativeSystem32 {
 public:
  // Without WOW64 there is nothing to switch off, and ok_ stays true. Windows keeps the
  // redirection state per thread, so the object must be restored on the thread that made it.
  NativeSystem32() {
    if (IsWow64()) {
      ok_ = win::files().Wow64DisableWow64FsRedirection(&old_) != 0;
      disabled_ = ok_;
    }
  }
  // Covers the returns that leave a scope early; callers that need to know whether it worked call
  // Restore themselves.
  ~NativeSystem32() { Restore(); }
  bool ok() const { return ok_; }
  bool Restore() {
    if (!disabled_) {
      return true;
    }
    // Cleared before the call, so that the destructor does not revert a second time after an
    // explicit Restore, even a failed one.
    disabled_ = false;
    return win::files().Wow64RevertWow64FsRedirection(old_) != 0;
  }

 private:
  void *old_ = nullptr;
  bool ok_ = true;
  bool disabled_ = false;
};

// The structure takes pointers to writable text, hence the local copies, which live until the call
// returns. The result is not reported: both installs ask the spooler again afterwards.
void AddMonitor(const char *name, const char *dll) {
  std::u16string monitor(OString(name).GetWide()), library(OString(dll).GetWide());
  win::MONITOR_INFO_2W info{};
  info.pName = monitor.data();
  info.pDLLName = library.data();
  win::spooler().AddMonitorW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info));
}

// The check and the creation of a model key both use this value, so that IsInstalled looks where
// Install wrote.
int ModelKeyView() {
  return IsWow64() ? 2 : 1;
}

// Registry and spooler are asked first, so redirection is switched off only when the files are all
// that is left to check. The model matters only for monitors with a modelKey.
bool IsInstalled(const MakerMonitor &monitor, const OString &model) {
  if (monitor.modelKey &&
      !RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(monitor.modelKey) + model, ModelKeyView())) {
    return false;
  }
  if (!IsPortMonitorInstalled(OString(monitor.monitorName))) {
    return false;
  }
  NativeSystem32 native;
  if (!native.ok()) {
    return false;
  }
  bool all = true;
  for (const char *file : monitor.files) {
    if (!Present(System32() + "\\" + file)) {
      all = false;
      break;
    }
  }
  // Restore stands first so that it runs when a file is missing too; if it fails, the monitor
  // counts as not installed.
  return native.Restore() && all;
}

bool Install(const OString &driverFolder, const MakerMonitor &monitor, const OString &model) {
  OString package, system;
  GetThirdPartyToolFolders(driverFolder, OString(monitor.maker), package, system);
  {
    // The inner block ends the redirection change before the registry and the spooler are used.
    NativeSystem32 native;
    if (!native.ok()) {
      return false;
    }
    for (const char *file : monitor.files) {
      const OString from = package + "\\" + file, to = system + "\\" + file;
      // FALSE lets the copy replace an existing file. A failed copy does not end the loop; the
      // closing IsInstalled looks at whether each file is there.
      win::files().CopyFileW(from.GetWide(), to.GetWide(), win::FALSE);
    }
    if (!native.Restore()) {
      return false;
    }
  }
  if (monitor.modelKey) {
    const OString key = OString(monitor.modelKey) + model;
    // An existing key is left as it is, with the values it may hold.
    if (!RegistryKeyExists(win::HKEY_LOCAL_MACHINE, key, ModelKeyView())) {
      RegistryKey(ModelKeyView()).Create(win::HKEY_LOCAL_MACHINE, key);
    }
  }
  // Models that share a monitor add it once: for the second model the files are copied again and
  // its key is made, but the registration is skipped.
  if (!IsPortMonitorInstalled(OString(monitor.monitorName))) {
    AddMonitor(monitor.monitorName, monitor.dll);
  }
  return IsInstalled(monitor, model);
}

// Both functions hold the monitor by reference, so it must live as long as the table; the
// constants above do. The model name is held by value.
ThirdPartyTool Tool(const MakerMonitor &monitor, const char *model) {
  const OString name(model);
  return {OString(monitor.monitorName),
          [&monitor, name](const OString &) { return IsInstalled(monitor, name); },
          [&monitor, name](const OString &driverFolder) { return Install(driverFolder, monitor, name); }};
}

void Copy(const OString &folder, const char *file, const OString &system) {
  const OString from = folder + "\\" + file, to = system + "\\" + file;
  win::files().CopyFileW(from.GetWide(), to.GetWide(), win::FALSE);
}

}  // namespace port_monitors

void GetThirdPartyToolFolders(const OString &driverFolder, const OString &maker, OString &package,
                              OString &system) {
  package = driverFolder + "\\ThirdPartyTools\\" + maker + "\\" + port_monitors::Architecture();
  system = port_monitors::System32();
}

void GetTcpPortMonitorFolders(const OString &driverFolder, bool architecture, OString &package,
                              OString &system) {
  package = driverFolder + "\\" + (architecture ? port_monitors::Architecture() : OString("Common"));
  system = port_monitors::System32();
}

void BuildThirdPartyToolTable(ThirdPartyToolTable &table) {
  using namespace port_monitors;
  // Keys may repeat: a model that needs two tools gets two entries, and a multimap keeps equal
  // keys in the order they were added.
  const auto add = [&](const char *key, ThirdPartyTool tool) {
    table.emplace(std::u16string(OString(key).GetWide()), std::move(tool));
  };
  add("Canon/Canon LX-D400", Tool(kCnus, "LX-D400"));
  add("Canon/Canon LX-D5500", Tool(kCnus, "LX-D5500"));
  add("Canon/Canon LX-P5500", Tool(kCnus, "LX-P5500"));
  add("Canon/Canon CX-G2400", Tool(kCnus, "CX-G2400"));
  add("Canon/Canon CX-G6400", Tool(kCnus, "CX-G6400"));
  add("TOSHIBA TEC/TOSHIBA BC400P", Tool(kTtn, "BC400P"));
  // kCidc has no model key, so the name passed here is never read.
  add("Canon/Canon IX-R7000", Tool(kCidc, ""));
}

const ThirdPartyToolTable &GetThirdPartyToolTable() {
  // Initialization of a local static runs once, even when several threads make the first call.
  static const ThirdPartyToolTable table = [] {
    ThirdPartyToolTable built;
    BuildThirdPartyToolTable(built);
    return built;
  }();
  return table;
}

bool InstallCanonNetworkPortMonitor(const OString &driverFolder, const OString &model) {
  return port_monitors::Install(driverFolder, port_monitors::kCnus, model);
}
// The driver folder is not used: what is checked lies in the registry, the spooler and System32.
bool CanonNetworkPortMonitorIsInstalled(const OString &, const OString &model) {
  return port_monitors::IsInstalled(port_monitors::kCnus, model);
}
bool InstallCanonTcpIpPortMonitor(const OString &driverFolder) {
  return port_monitors::Install(driverFolder, port_monitors::kCidc, OString(""));
}
bool CanonTcpIpPortMonitorIsInstalled(const OString &) {
  return port_monitors::IsInstalled(port_monitors::kCidc, OString(""));
}
bool InstallToshibaNetworkPortMonitor(const OString &driverFolder, const OString &model) {
  return port_monitors::Install(driverFolder, port_monitors::kTtn, model);
}
bool ToshibaNetworkPortMonitorIsInstalled(const OString &, const OString &model) {
  return port_monitors::IsInstalled(port_monitors::kTtn, model);
}

bool CheckTcpPortMonitor(const OString &driverFolder, OString &packaged, OString &installed,
                         bool &updateNeeded) {
  using namespace port_monitors;
  updateNeeded = false;
  OString package, system;
  GetTcpPortMonitorFolders(driverFolder, true, package, system);
  // Not installed: only the packaged version is filled in, and updateNeeded stays false, so
  // InstallTcpPortMonitor copies without stopping the spooler.
  if (!IsPortMonitorInstalled(OString(kFirmMonitor))) {
    if (packaged.GetLength() == 0) {
      packaged = GetFileVersionText(package + "\\" + kFirmMonitorDll);
    }
    return false;
  }
  NativeSystem32 native;
  if (!native.ok()) {
    return false;
  }
  bool current = true;
  for (const char *file : {kFirmMonitorDll, kFirmMonitorUi}) {
    if (!current) {
      break;
    }
    const OString installedFile = system + "\\" + file, packagedFile = package + "\\" + file;
    // The first pass reads both versions from the monitor DLL. The second then finds packaged
    // filled and compares the same pair again, so for the UI DLL only its presence adds something.
    // A caller that passes packaged already filled must pass installed too, as neither is read
    // then.
    if (packaged.GetLength() == 0) {
      packaged = GetFileVersionText(packagedFile);
      installed = GetFileVersionText(installedFile);
    }
    const int order = CompareVersionStrings(packaged, installed, true);
    updateNeeded = installed.GetLength() > 0 && order > 0;
    current = Present(installedFile) && order <= 0;
  }
  if (current) {
    // The archive is checked for presence only; no version is compared.
    current = Present(system + "\\" + kFirmMonitorArchive);
  }
  return native.Restore() && current;
}

bool TcpPortMonitorIsCurrent(const OString &driverFolder) {
  OString packaged, installed;
  bool updateNeeded = false;
  return CheckTcpPortMonitor(driverFolder, packaged, installed, updateNeeded);
}

bool GetTcpPortMonitorVersions(const OString &driverFolder, OString &packaged, OString &installed) {
  bool updateNeeded = false;
  const bool current = CheckTcpPortMonitor(driverFolder, packaged, installed, updateNeeded);
  // Shortened only after the comparison, which works on the full four parts.
  packaged = ShortVersionText(packaged);
  installed = ShortVersionText(installed);
  return current;
}

bool InstallTcpPortMonitor(const OString &driverFolder) {
  using namespace port_monitors;
  bool updateNeeded = false;
  {
    OString packaged, installed;
    // Asked before any file is copied, since the new DLL would make the versions equal and hide
    // that an update was needed. Only updateNeeded is used from this call.
    CheckTcpPortMonitor(driverFolder, packaged, installed, updateNeeded);
  }
  OString package, common, system;
  GetTcpPortMonitorFolders(driverFolder, true, package, system);
  GetTcpPortMonitorFolders(driverFolder, false, common, system);
  {
    NativeSystem32 native;
    if (!native.ok()) {
      return false;
    }
    // An installer of its own: the program's installer keeps its spooler state.
    Installer spooler;
    // A running spooler keeps a loaded monitor DLL open and it could not be overwritten. In a
    // first installation the DLL is not loaded, so the spooler keeps running.
    if (updateNeeded) {
      spooler.StopSpooler();
    }
    Copy(package, kFirmMonitorDll, system);
    Copy(package, kFirmMonitorUi, system);
    // Started again before the archive is copied, as only the DLLs are held by it, and in any case
    // before the monitor query below, which needs a running spooler.
    if (updateNeeded) {
      spooler.StartSpooler();
    }
    Copy(common, kFirmMonitorArchive, system);
    if (!native.Restore()) {
      return false;
    }
  }
  if (!IsPortMonitorInstalled(OString(kFirmMonitor))) {
    AddMonitor(kFirmMonitor, kFirmMonitorDll);
  }
  return TcpPortMonitorIsCurrent(driverFolder);
}

OString GetFileVersionText(const OString &path) {
  if (!port_monitors::Present(path)) {
    return OString("");
  }
  try {
    OFileVersion version(path);
    const win::VS_FIXEDFILEINFO *info = version.GetFixedInfo();
    if (!info) {
      return OString("");
    }
    OString text;
    text.Format(u"%u.%u.%u.%u", static_cast<unsigned>(info->dwProductVersionMS >> 16),
                static_cast<unsigned>(info->dwProductVersionMS & 0xFFFF),
                static_cast<unsigned>(info->dwProductVersionLS >> 16),
                static_cast<unsigned>(info->dwProductVersionLS & 0xFFFF));
    return text;
  } catch (const OException &) {
    // A file whose version cannot be read is treated like one without version information.
    return OString("");
  }
}

OString ShortVersionText(const OString &version) {
  const int dot = version.ReverseFind(u'.');
  if (dot >= 0 && version.Mid(dot) == ".0") {
    return version.Left(dot);
  }
  return version;
}

void ListPortMonitors(OStringArray &names) {
  names.RemoveAll();
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0, count = 0;
  // Called without a buffer to learn the size. If needed stays 0, because there are no monitors or
  // the spooler does not answer, the list is left empty.
  spooler.EnumMonitorsW(nullptr, 1, nullptr, 0, &needed, &count);
  if (needed == 0) {
    return;
  }
  // Elements of 64 bits align the block for the pointers in the structures. The size is rounded
  // up: 100 bytes needed give 13 elements, 104 bytes. The names pointed to lie in this block as
  // well, so it must outlive the loop.
  std::vector<std::uint64_t> block((needed + 7) / 8, 0);
  // Fails when the list has outgrown the block since the first call; the names then stay empty,
  // and IsPortMonitorInstalled answers false.
  if (!spooler.EnumMonitorsW(nullptr, 1, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed,
                             &count)) {
    return;
  }
  const auto *monitors = reinterpret_cast<const win::MONITOR_INFO_1W *>(block.data());
  for (win::DWORD i = 0; i < count; ++i) {
    if (monitors[i].pName) {
      names.Add(OString(monitors[i].pName));
    }
  }
}

void ListAllowedPortMonitors(OStringArray &names, const OStringArray &allowed) {
  OStringArray installed;
  ListPortMonitors(installed);
  names.RemoveAll();
  for (int i = 0; i < installed.GetSize(); ++i) {
    // An empty allowed list accepts every monitor from the start, and the inner loop does not run.
    bool wanted = allowed.GetSize() == 0;
    for (int a = 0; a < allowed.GetSize() && !wanted; ++a) {
      wanted = installed[i] == allowed[a];
    }
    if (wanted) {
      names.Add(installed[i]);
    }
  }
}

bool IsPortMonitorInstalled(const OString &name) {
  if (name.GetLength() == 0) {
    return false;
  }
  OStringArray allowed, found;
  allowed.Add(name);
  ListAllowedPortMonitors(found, allowed);
  return found.GetSize() > 0;
}

bool PackageMonitorInstallation::IsFirmMonitorCurrent() {
  return TcpPortMonitorIsCurrent(driverFolder_);
}

bool PackageMonitorInstallation::InstallFirmMonitor() {
  return InstallTcpPortMonitor(driverFolder_);
}

// A key without tools gives an empty range and counts as success. Tools already installed are
// skipped, and the first that fails ends the run, leaving those installed before it in place.
bool PackageMonitorInstallation::InstallTools(const OString &key) {
  const auto range = GetThirdPartyToolTable().equal_range(std::u16string(key.GetWide()));
  for (auto tool = range.first; tool != range.second; ++tool) {
    if (!tool->second.isInstalled(driverFolder_) && !tool->second.install(driverFolder_)) {
      return false;
    }
  }
  return true;
}
