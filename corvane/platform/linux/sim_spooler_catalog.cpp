// The simulated spooler's drivers, monitors and ports, the configuration channel of
// the firm's port monitor, the driver package functions and the serial settings of
// ports.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_inf.h"
#include "platform/linux/sim_spooler.h"
#include "platform/linux/sim_spooler_internal.h"
#include "platform/linux/sim_spooler_pack.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace spooler_catalog {

// A null pointer and an empty string come out the same, so the checks further down need to test
// only for emptiness.
std::u16string Text(LPCWSTR text) {
  return text ? std::u16string(text) : std::u16string();
}

// Names of drivers, monitors and ports are compared without regard to case, as registry key names
// are. A plain == would let "hp laser" and "HP Laser" pass for two entries that share one key.
bool Same(const std::u16string &a, const std::u16string &b) {
  return FoldCase(a) == FoldCase(b);
}

std::u16string Number(long long n) {
  return FromUtf8(std::to_string(n));
}

// The environment goes into the path as given. The public calls in this file pass the spelling
// that ValidEnvironment hands back, not the caller's own text.
std::u16string DriversPath(const std::u16string &environment) {
  return std::u16string(kPrintKey) + u"\\Environments\\" + environment + u"\\Drivers";
}

std::u16string MonitorsPath() {
  return std::u16string(kPrintKey) + u"\\Monitors";
}

// The text of a UTF-16 field of the firm's configuration block, up to its terminator.
std::u16string BlockText(const BYTE *block, std::size_t offset, std::size_t bytes) {
  std::u16string text;
  // The condition i + 1 < bytes keeps both halves of a character inside the field and ignores an
  // odd last byte. A field without a terminator simply ends at its size: 1044 bytes give at most
  // 522 characters. The caller must make sure that offset + bytes lies within the block.
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    char16_t c = static_cast<char16_t>(block[offset + i] | (block[offset + i + 1] << 8));
    if (c == 0) {
      break;
    }
    text.push_back(c);
  }
  return text;
}

// Reads a little-endian DWORD byte by byte, so the offset needs no alignment. The bytes 8C 23 00
// 00 give 0x238C, which is 9100. A block that ends before the fourth byte gives 0.
DWORD BlockNumber(const std::vector<BYTE> &block, std::size_t offset) {
  return block.size() < offset + 4 ? 0
                                   : DWORD(block[offset]) | DWORD(block[offset + 1]) << 8 |
                                         DWORD(block[offset + 2]) << 16 | DWORD(block[offset + 3]) << 24;
}

std::u16string FirmPortsPath() {
  return MonitorsPath() + u"\\" + kFirmMonitor + u"\\Ports";
}

// The driver's version: a QWORD, or the dotted text ("6.6", "6.5.12.3") an upgrade on
// Vista and later writes, read as the version of an INF's DriverVer.
ULONGLONG DriverVersionValue(SpoolKey &key) {
  DWORD type = REG_NONE;
  // This read is only for the value's type; the data it returns is dropped, and the value is read
  // again below in the form that fits.
  key.Binary(u"DriverVersion", &type);
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    return key.Qword(u"DriverVersion");
  }
  // DriverVer in an INF is written "date,version". The leading comma stands for an empty date, so
  // that the parser takes the text as the version part.
  return inf::DriverVersion(u"," + key.String(u"DriverVersion"));
}

}  // namespace spooler_catalog

std::u16string SimSpooler::NativeEnvironment() const {
  return ctx_.machine.Is64BitWindows() ? u"Windows x64" : u"Windows NT x86";
}

// Any name other than "Windows x64" gives W32X86, also one that is no environment at all, so a
// caller's text has to pass ValidEnvironment first.
std::u16string SimSpooler::EnvironmentFolder(std::u16string_view environment) {
  return FoldCase(environment) == FoldCase(u"Windows x64") ? u"x64" : u"W32X86";
}

// With the Windows directory C:\Windows, "Windows x64" and version 3 this gives
// C:\Windows\System32\spool\drivers\x64\3, without a backslash at the end.
std::u16string SimSpooler::DriverFolder(const std::u16string &environment, DWORD version) {
  return FromUtf8(ctx_.machine.windowsDirectory) + u"\\System32\\spool\\drivers\\" +
         EnvironmentFolder(environment) + u"\\" + spooler_catalog::Number(version);
}

// Null or empty means the machine's own environment. A known name is accepted in any case, but out
// receives the fixed spelling; callers rely on that when they compare it with a plain ==, as
// DeletePrinterDriverW and UploadPrinterDriverPackageW do. On failure out is left alone and the
// last error is set.
bool SimSpooler::ValidEnvironment(LPCWSTR environment, std::u16string &out) {
  using spooler_catalog::Same;
  std::u16string given = spooler_catalog::Text(environment);
  if (given.empty()) {
    out = NativeEnvironment();
    return true;
  }
  for (const char16_t *known : {u"Windows x64", u"Windows NT x86"}) {
    if (Same(given, known)) {
      out = known;
      return true;
    }
  }
  LastError() = ERROR_INVALID_ENVIRONMENT;
  return false;
}

// ---- Drivers ----

std::vector<SpoolDriver> SimSpooler::Drivers(const std::u16string &environment, bool knownOnly) {
  using spooler_catalog::Number;
  // The list is built from the registry at each call, nothing is cached. With knownOnly the
  // entries that the running spooler has not seen yet are left out, which is what the public calls
  // want.
  std::vector<SpoolDriver> drivers;
  IRegistry &reg = ctx_.system->registry();
  SpoolKey versions(reg, HKEY_LOCAL_MACHINE, spooler_catalog::DriversPath(environment), false);
  for (const auto &versionName : versions.SubKeys()) {
    // rfind with position 0 tests for the prefix only. Subkeys with other names are not version
    // folders and are passed over.
    if (FoldCase(versionName).rfind(u"VERSION-", 0) != 0) {
      continue;
    }
    // The prefix "Version-" is 8 characters long, so "Version-3" leaves "3". Text that is no
    // number gives version 0.
    DWORD version = static_cast<DWORD>(std::atoi(Utf16ToUtf8(versionName.substr(8)).c_str()));
    std::u16string path = spooler_catalog::DriversPath(environment) + u"\\" + versionName;
    SpoolKey folder(reg, HKEY_LOCAL_MACHINE, path, false);
    for (const auto &name : folder.SubKeys()) {
      // The key of a known driver is environment, version number and name joined by backslashes.
      // AddDriver and DeletePrinterDriverW build the same text; a change of the form in one place
      // makes drivers vanish from the list or stay in it.
      if (knownOnly && !Known("driver", environment + u"\\" + Number(version) + u"\\" + name)) {
        continue;
      }
      SpoolKey key(reg, HKEY_LOCAL_MACHINE, path + u"\\" + name, false);
      SpoolDriver d;
      d.environment = environment;
      d.version = key.Dword(u"Version", version);
      d.version = version;
      d.name = name;
      d.driverPath = key.String(u"Driver");
      d.dataFile = key.String(u"Data File");
      d.configFile = key.String(u"Configuration File");
      d.helpFile = key.String(u"Help File");
      d.dependentFiles = key.Multi(u"Dependent Files");
      d.monitor = key.String(u"Monitor");
      d.datatype = key.String(u"Datatype");
      d.previousNames = key.Multi(u"Previous Names");
      d.driverVersion = spooler_catalog::DriverVersionValue(key);
      d.manufacturer = key.String(u"Manufacturer");
      d.oemUrl = key.String(u"OEM URL");
      d.hardwareId = key.String(u"HardwareID");
      d.provider = key.String(u"Provider");
      d.infPath = key.String(u"InfPath");
      d.printLanguage = key.Multi(u"printLanguage");
      drivers.push_back(d);
    }
  }
  return drivers;
}

// The driver of that name the spooler knows, of the highest version.
bool SimSpooler::FindDriver(const std::u16string &environment, const std::u16string &name, SpoolDriver &out) {
  bool found = false;
  // out is written only on a match, and the test of found comes first so that whatever version the
  // caller left in out is not compared. With versions 3 and 4 of one name the result is version 4,
  // whichever the registry lists first.
  for (const auto &d : Drivers(environment, true)) {
    if (spooler_catalog::Same(d.name, name) && (!found || d.version > out.version)) {
      out = d;
      found = true;
    }
  }
  return found;
}

// Writes a driver straight into the registry and marks it as seen. It asks neither whether the
// spooler runs nor whether the user is an administrator, unlike the public calls. An empty
// environment means the machine's own.
bool SimSpooler::AddDriver(const SpoolDriver &driver) {
  std::u16string environment;
  if (!ValidEnvironment(driver.environment.c_str(), environment)) {
    return false;
  }
  // The name becomes one registry key. A backslash in it would split it into a key and a subkey,
  // and Drivers would then list only the first part.
  if (driver.name.empty() || driver.name.find_first_of(u"\\,") != std::u16string::npos) {
    LastError() = ERROR_INVALID_PARAMETER;
    return false;
  }
  std::u16string path = spooler_catalog::DriversPath(environment) + u"\\Version-" +
                        spooler_catalog::Number(driver.version) + u"\\" + driver.name;
  // The key is created when missing and opened when present, so adding a driver again overwrites
  // the values of the earlier one instead of failing.
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE, path, true);
  if (!key.ok()) {
    LastError() = ERROR_ACCESS_DENIED;
    return false;
  }
  key.SetString(u"Driver", driver.driverPath);
  key.SetString(u"Data File", driver.dataFile);
  key.SetString(u"Configuration File", driver.configFile);
  key.SetString(u"Help File", driver.helpFile);
  key.SetMulti(u"Dependent Files", driver.dependentFiles);
  key.SetString(u"Monitor", driver.monitor);
  key.SetString(u"Datatype", driver.datatype);
  key.SetMulti(u"Previous Names", driver.previousNames);
  key.SetDword(u"Version", driver.version);
  key.SetQword(u"DriverVersion", driver.driverVersion);
  key.SetString(u"Manufacturer", driver.manufacturer);
  key.SetString(u"OEM URL", driver.oemUrl);
  key.SetString(u"HardwareID", driver.hardwareId);
  key.SetString(u"Provider", driver.provider);
  key.SetString(u"InfPath", driver.infPath);
  if (!driver.printLanguage.empty()) {
    key.SetMulti(u"printLanguage", driver.printLanguage);
  }
  // Without this mark Drivers(environment, true) would pass over the new key, and with it
  // FindDriver and the enumeration.
  Know("driver", environment + u"\\" + spooler_catalog::Number(driver.version) + u"\\" + driver.name, true);
  LastError() = ERROR_SUCCESS;
  return true;
}

BOOL SimSpooler::EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                     DWORD bufferBytes, DWORD *needed, DWORD *returned) {
  // Only the local machine is simulated: null or an empty name stands for it, and any other server
  // name is refused. The other calls here that take a server name make the same test.
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  std::u16string env;
  if (!ValidEnvironment(environment, env)) {
    return FALSE;
  }
  std::vector<SpoolDriver> drivers = Drivers(env, true);
  // The record type is left open with auto because the structures of levels 3 and 6 share these
  // fields by name. Level 6 calls this first and then adds its own.
  auto common = [](SpoolPacker &pk, auto &r, const SpoolDriver &d) {
    r.cVersion = d.version;
    r.pName = pk.Text(d.name);
    r.pEnvironment = pk.Text(d.environment);
    r.pDriverPath = pk.Text(d.driverPath);
    r.pDataFile = pk.Text(d.dataFile);
    r.pConfigFile = pk.Text(d.configFile);
    r.pHelpFile = pk.Text(d.helpFile);
    r.pDependentFiles = pk.MultiText(d.dependentFiles);
    r.pMonitorName = pk.Text(d.monitor);
    r.pDefaultDataType = pk.Text(d.datatype);
  };
  // Paths come back whole, in the driver folder of their environment and version.
  for (auto &d : drivers) {
    // The registry holds bare file names, while callers of this function expect full paths. Only
    // the copies in drivers are changed. A file a.dll of a version 3 x64 driver becomes
    // C:\Windows\System32\spool\drivers\x64\3\a.dll.
    std::u16string folder = DriverFolder(d.environment, d.version) + u"\\";
    for (auto *file : {&d.driverPath, &d.dataFile, &d.configFile, &d.helpFile}) {
      // An empty name stays empty, since a driver without a help file must not report the bare
      // folder as one. A name that already has a backslash is taken as a full path and kept.
      if (!file->empty() && file->find(u'\\') == std::u16string::npos) {
        *file = folder + *file;
      }
    }
    for (auto &file : d.dependentFiles) {
      if (file.find(u'\\') == std::u16string::npos) {
        file = folder + file;
      }
    }
  }
  switch (level) {
    case 1:
      return PackSpoolRecords<DRIVER_INFO_1W>(
          drivers, buffer, bufferBytes, needed, returned,
          [](SpoolPacker &pk, DRIVER_INFO_1W &r, const SpoolDriver &d) { r.pName = pk.Text(d.name); });
    case 3:
      return PackSpoolRecords<DRIVER_INFO_3W>(drivers, buffer, bufferBytes, needed, returned, common);
    case 6:
      return PackSpoolRecords<DRIVER_INFO_6W>(drivers, buffer, bufferBytes, needed, returned,
                                              [&](SpoolPacker &pk, DRIVER_INFO_6W &r, const SpoolDriver &d) {
                                                common(pk, r, d);
                                                r.pszzPreviousNames = pk.MultiText(d.previousNames);
                                                r.dwlDriverVersion = d.driverVersion;
                                                r.pszMfgName = pk.Text(d.manufacturer);
                                                r.pszOEMUrl = pk.Text(d.oemUrl);
                                                r.pszHardwareID = pk.Text(d.hardwareId);
                                                r.pszProvider = pk.Text(d.provider);
                                              });
    // Levels 1, 3 and 6 are answered. A new level needs its own case with the matching record
    // type.
    default:
      return Fail(ERROR_INVALID_LEVEL);
  }
}

// Removes every known version of a driver in one environment by deleting its registry keys. The
// files in the driver folder are not touched. All checks come before the first deletion, so a
// refused call changes nothing.
BOOL SimSpooler::DeletePrinterDriverW(LPWSTR server, LPWSTR environment, LPWSTR driverName) {
  ChangeScope change(ctx_);
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  std::u16string env;
  if (!ValidEnvironment(environment, env)) {
    return FALSE;
  }
  if (!ctx_.machine.administrator) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  std::u16string name = spooler_catalog::Text(driverName);
  std::vector<SpoolDriver> matching;
  for (const auto &d : Drivers(env, true)) {
    if (spooler_catalog::Same(d.name, name)) {
      matching.push_back(d);
    }
  }
  if (matching.empty()) {
    return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  }
  // A printer names its driver without an environment, and that name means the driver of the
  // machine's own one. On 64-bit Windows the "Windows NT x86" driver can therefore be deleted
  // while printers use the x64 driver of the same name.
  if (env == NativeEnvironment()) {
    for (const auto &p : Printers()) {
      if (spooler_catalog::Same(p.driver, name)) {
        return Fail(ERROR_PRINTER_DRIVER_IN_USE);
      }
    }
  }
  for (const auto &d : matching) {
    std::u16string version = spooler_catalog::Number(d.version);
    DeleteSpoolKey(ctx_.system->registry(), HKEY_LOCAL_MACHINE,
                   spooler_catalog::DriversPath(env) + u"\\Version-" + version + u"\\" + d.name);
    // The mark has to go with the key. If it stayed, a key of that name written to the registry
    // later would count at once instead of after the spooler's next start.
    Know("driver", env + u"\\" + version + u"\\" + d.name, false);
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

// Reports its result as an HRESULT and not through the last error. It first refuses a package that
// is in use, then looks for it in the driver store, and only when the store does not list it
// deletes the files itself.
HRESULT SimSpooler::DeletePrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment) {
  ChangeScope change(ctx_);
  if (!HasDriverPackageFunctions()) {
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  if (server && *server) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return HRESULT_FROM_WIN32(ERROR_RPC_S_SERVER_UNAVAILABLE);
  }
  std::u16string env;
  if (!ValidEnvironment(environment, env)) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT);
  }
  std::u16string inf = spooler_catalog::Text(infPath);
  // A package is in use while a known driver of this environment has its INF in InfPath. The whole
  // path is compared, without regard to case, so the caller has to pass the path of the store's
  // copy, as the upload returned it.
  for (const auto &d : Drivers(env, true)) {
    if (!d.infPath.empty() && spooler_catalog::Same(d.infPath, inf)) {
      return HRESULT_FROM_WIN32(ERROR_PRINTER_DRIVER_PACKAGE_IN_USE);
    }
  }
  // The package goes from the driver store with its folder (and its published INF).
  for (const auto &package : DriverStore(ctx_).Packages()) {
    if (spooler_catalog::Same(package.storeInf, inf)) {
      DWORD error = DriverStore(ctx_).Remove(package.published, true);
      return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error);
    }
  }
  // Reached for an INF that the store does not list. Deleting the INF comes first because it also
  // tells whether the path exists; only after that is the rest of its folder cleared.
  if (inf.empty() || !ctx_.system->files().DeleteFileW(inf.c_str())) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  std::u16string folder = inf.substr(0, inf.find_last_of(u'\\'));
  WIN32_FIND_DATAW found;
  HANDLE find = ctx_.system->files().FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = found.cFileName;
      // This passes over "." and ".." as well as real subfolders, so only the files directly
      // beside the INF are deleted.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ctx_.system->files().DeleteFileW((folder + u"\\" + name).c_str());
      }
    } while (ctx_.system->files().FindNextFileW(find, &found));
    // The search is closed before the folder is removed, since an open search handle can keep a
    // folder from going away.
    ctx_.system->files().FindClose(find);
  }
  ctx_.system->files().RemoveDirectoryW(folder.c_str());
  return S_OK;
}

namespace spooler_catalog {

BOOL PackFolder(const std::u16string &folder, BYTE *buffer, DWORD bufferBytes, DWORD *needed) {
  // The size is in bytes and includes the terminator. C:\Windows\System32\spool\drivers\x64 has 37
  // characters, which makes 38 * 2 = 76 bytes.
  DWORD size = static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t));
  // The size is handed out before the buffer is looked at, so that a caller can ask with a null
  // buffer, allocate, and call again.
  if (needed) {
    *needed = size;
  }
  if (!buffer || bufferBytes < size) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, folder.c_str(), size);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

}  // namespace spooler_catalog

// The spooler's folder of that name for an environment ("drivers", "prtprocs").
BOOL SimSpooler::SpoolFolder(LPWSTR server, LPWSTR environment, DWORD level, const char16_t *folder,
                             BYTE *buffer, DWORD bufferBytes, DWORD *needed) {
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  std::u16string env;
  if (!ValidEnvironment(environment, env)) {
    return FALSE;
  }
  if (level != 1) {
    return Fail(ERROR_INVALID_LEVEL);
  }
  // The path ends at the environment's folder, for example ...\spool\drivers\x64. It has no
  // version folder, in contrast to DriverFolder.
  return spooler_catalog::PackFolder(FromUtf8(ctx_.machine.windowsDirectory) + u"\\System32\\spool\\" +
                                         folder + u"\\" + EnvironmentFolder(env),
                                     buffer, bufferBytes, needed);
}

BOOL SimSpooler::GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                            DWORD bufferBytes, DWORD *needed) {
  return SpoolFolder(server, environment, level, u"drivers", buffer, bufferBytes, needed);
}

BOOL SimSpooler::GetPrintProcessorDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                             DWORD bufferBytes, DWORD *needed) {
  return SpoolFolder(server, environment, level, u"prtprocs", buffer, bufferBytes, needed);
}

// ---- Monitors and ports ----

std::vector<std::pair<std::u16string, std::u16string>> SimSpooler::Monitors() {
  std::vector<std::pair<std::u16string, std::u16string>> monitors;
  IRegistry &reg = ctx_.system->registry();
  SpoolKey all(reg, HKEY_LOCAL_MACHINE, spooler_catalog::MonitorsPath(), false);
  for (const auto &name : all.SubKeys()) {
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, spooler_catalog::MonitorsPath() + u"\\" + name, false);
    std::u16string dll = key.String(u"Driver");
    // A key without a "Driver" value names no DLL and does not count as a monitor.
    if (!dll.empty()) {
      monitors.emplace_back(name, dll);
    }
  }
  // Only those seen since the start (while a start reads them, none is known yet).
  std::vector<std::pair<std::u16string, std::u16string>> seen;
  // While no monitor at all is marked as known, the whole registry list is returned. As soon as
  // one is marked, the list is limited to the marked ones.
  bool anyKnown = false;
  {
    // The lock covers only this query. The statement is declared after it and so ends before the
    // lock is released; the block closes both before Known is called below.
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db, "SELECT 1 FROM spooler_known WHERE kind = 'monitor' LIMIT 1");
    anyKnown = s.Step();
  }
  for (const auto &m : monitors) {
    if (!anyKnown || Known("monitor", m.first)) {
      seen.push_back(m);
    }
  }
  return seen;
}

// Gathers ports from three places: the values of one registry key for "Local Port", the plugged-in
// devices for "USB Monitor", and the Ports subkeys for every other monitor. A monitor that
// Monitors() does not return contributes no ports, even when the registry holds some for it.
std::vector<SpoolPort> SimSpooler::Ports() {
  std::vector<SpoolPort> ports;
  IRegistry &reg = ctx_.system->registry();
  auto monitors = Monitors();
  auto has = [&](const char16_t *monitor) {
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const auto &m) { return spooler_catalog::Same(m.first, monitor); });
  };
  if (has(u"Local Port")) {
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, kLocalPortsKey, false);
    // Each value name under this key is a port. When the key is missing the loop does not run at
    // all.
    for (DWORD i = 0; key.ok(); ++i) {
      WCHAR name[REG_MAX_KEY_NAME + 1];
      // Set anew in each round, because the call takes the buffer's size in this variable and
      // returns the name's length in it. Moved out of the loop, a short name would shrink the room
      // for the next one.
      DWORD chars = REG_MAX_KEY_NAME + 1;
      // Any result but success ends the list, normally the one that says there are no more values.
      if (reg.RegEnumValueW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      ports.push_back(
          {std::u16string(name, chars), u"Local Port", u"Local Port", PORT_TYPE_WRITE | PORT_TYPE_READ});
    }
  }
  for (const auto &[name, dll] : monitors) {
    // These two keep their ports elsewhere and are handled by the blocks before and after the
    // loop; without this test a Ports key below one of them would add to its list.
    if (spooler_catalog::Same(name, u"Local Port") || spooler_catalog::Same(name, u"USB Monitor")) {
      continue;
    }
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, spooler_catalog::MonitorsPath() + u"\\" + name + u"\\Ports", false);
    for (const auto &port : key.SubKeys()) {
      // These monitors store no description, so the monitor's name serves for it too.
      ports.push_back({port, name, name, PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED});
    }
  }
  if (has(u"USB Monitor")) {
    // The ports of the USB printers that are plugged in.
    for (const auto &port : DeviceManager(ctx_).PresentPorts(u"USBPRINT")) {
      ports.push_back(
          {port, u"USB Monitor", u"Virtual printer port for USB", PORT_TYPE_WRITE | PORT_TYPE_READ});
    }
  }
  return ports;
}

BOOL SimSpooler::EnumMonitorsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                               DWORD *returned) {
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  auto monitors = Monitors();
  // Every monitor is reported with the machine's own environment, which matches AddMonitorW, where
  // no other is accepted.
  std::u16string environment = NativeEnvironment();
  if (level == 1) {
    return PackSpoolRecords<MONITOR_INFO_1W>(
        monitors, buffer, bufferBytes, needed, returned,
        [](SpoolPacker &pk, MONITOR_INFO_1W &r, const auto &m) { r.pName = pk.Text(m.first); });
  }
  if (level == 2) {
    return PackSpoolRecords<MONITOR_INFO_2W>(monitors, buffer, bufferBytes, needed, returned,
                                             [&](SpoolPacker &pk, MONITOR_INFO_2W &r, const auto &m) {
                                               r.pName = pk.Text(m.first);
                                               r.pEnvironment = pk.Text(environment);
                                               r.pDLLName = pk.Text(m.second);
                                             });
  }
  return Fail(ERROR_INVALID_LEVEL);
}

BOOL SimSpooler::AddMonitorW(LPWSTR server, DWORD level, BYTE *info) {
  ChangeScope change(ctx_);
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  if (level != 2) {
    return Fail(ERROR_INVALID_LEVEL);
  }
  if (!info) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!ctx_.machine.administrator) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  // The cast holds only for level 2, so the level and the pointer have to be checked before this
  // line.
  const auto *r = reinterpret_cast<const MONITOR_INFO_2W *>(info);
  std::u16string name = spooler_catalog::Text(r->pName);
  std::u16string dll = spooler_catalog::Text(r->pDLLName);
  std::u16string environment;
  // The name becomes a key below Monitors, so a backslash would create a nested key that
  // Monitors() does not list under the full name.
  if (name.empty() || dll.empty() || name.find(u'\\') != std::u16string::npos) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // A null environment is accepted as the machine's own. The other known environment is valid as a
  // name but still refused, since a spooler loads only DLLs of its own kind.
  if (!ValidEnvironment(r->pEnvironment, environment) || environment != NativeEnvironment()) {
    return Fail(ERROR_INVALID_ENVIRONMENT);
  }
  auto monitors = Monitors();
  if (std::any_of(monitors.begin(), monitors.end(),
                  [&](const auto &m) { return spooler_catalog::Same(m.first, name); })) {
    return Fail(ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
  }
  // The monitor's DLL must be in the system folder, as the spooler loads it from there.
  std::u16string path = FromUtf8(ctx_.machine.windowsDirectory) + u"\\System32\\" + dll;
  // A 32-bit process on 64-bit Windows is redirected from System32 to SysWOW64, but the spooler
  // loads from the real System32. Redirection is switched off for this one lookup, and the earlier
  // state is put back instead of a fixed false, so that a caller who had it off keeps it off.
  bool &disabled = SimContext::RedirectionDisabled();
  bool wasDisabled = disabled;
  disabled = true;
  DWORD attributes = ctx_.system->files().GetFileAttributesW(path.c_str());
  disabled = wasDisabled;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return Fail(ERROR_MOD_NOT_FOUND);
  }
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE, spooler_catalog::MonitorsPath() + u"\\" + name,
               true);
  // Monitors() needs both this value and the known mark set next; with only one of them the new
  // monitor can be missing from the list.
  key.SetString(u"Driver", dll);
  Know("monitor", name, true);
  HoldFile(path);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

BOOL SimSpooler::EnumPortsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                            DWORD *returned) {
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  // The ports are collected afresh for each call, so a USB printer plugged in or a port added
  // since the last one shows up without a restart of the spooler.
  auto ports = Ports();
  if (level == 1) {
    return PackSpoolRecords<PORT_INFO_1W>(
        ports, buffer, bufferBytes, needed, returned,
        [](SpoolPacker &pk, PORT_INFO_1W &r, const SpoolPort &p) { r.pName = pk.Text(p.name); });
  }
  if (level == 2) {
    return PackSpoolRecords<PORT_INFO_2W>(ports, buffer, bufferBytes, needed, returned,
                                          [](SpoolPacker &pk, PORT_INFO_2W &r, const SpoolPort &p) {
                                            r.pPortName = pk.Text(p.name);
                                            r.pMonitorName = pk.Text(p.monitor);
                                            r.pDescription = pk.Text(p.description);
                                            r.fPortType = p.type;
                                          });
  }
  return Fail(ERROR_INVALID_LEVEL);
}

// ---- The configuration channel of the firm's monitor ----

BOOL SimSpooler::XcvDataW(HANDLE xcv, LPCWSTR dataName, BYTE *input, DWORD inputBytes, BYTE *output,
                          DWORD outputBytes, DWORD *outputNeeded, DWORD *status) {
  // The call has two results. The return value says whether the request got through to a monitor,
  // and status carries the monitor's own answer. A caller that looks only at the return value
  // takes a refused command for a success.
  ChangeScope change(ctx_);
  auto handle = ctx_.handles.GetAs<Handle>(xcv);
  if (!handle || (handle->kind != Handle::kXcvMonitor && handle->kind != Handle::kXcvPort)) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (!status || !dataName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!Alive()) {
    return FALSE;
  }
  // A handle on a monitor carries the monitor's name, a handle on a port only the port's. For the
  // latter the monitor is looked up now; if the port has been deleted since the handle was opened,
  // the name stays empty and the command is answered with ERROR_INVALID_PARAMETER.
  std::u16string monitor = handle->name;
  if (handle->kind == Handle::kXcvPort) {
    auto ports = Ports();
    auto found = std::find_if(ports.begin(), ports.end(), [&](const SpoolPort &p) {
      return spooler_catalog::Same(p.name, handle->name);
    });
    monitor = found == ports.end() ? std::u16string() : found->monitor;
  }
  if (!spooler_catalog::Same(monitor, kFirmMonitor)) {
    *status = ERROR_INVALID_PARAMETER;  // other monitors' commands are not simulated
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }
  return XcvFirm(*handle, dataName, input, inputBytes, output, outputBytes, outputNeeded, status);
}

BOOL SimSpooler::XcvFirm(Handle &xcv, const std::u16string &command, BYTE *input, DWORD inputBytes,
                         BYTE *output, DWORD outputBytes, DWORD *outputNeeded, DWORD *status) {
  using spooler_catalog::BlockNumber;
  using spooler_catalog::BlockText;
  using spooler_catalog::FirmPortsPath;
  IRegistry &reg = ctx_.system->registry();
  // Every command ends through this helper, so errors of the monitor go to status while the call
  // itself succeeds with a clear last error.
  auto answer = [&](DWORD code) {
    *status = code;
    LastError() = ERROR_SUCCESS;
    return TRUE;
  };
  // The port a command names: the input's name field, or the channel's own port.
  auto portName = [&]() -> std::u16string {
    if (xcv.kind == Handle::kXcvPort) {
      return xcv.name;
    }
    // The name is the first field of the configuration block, 1044 bytes long. Input shorter than
    // that is accepted and read only as far as it goes. No input gives an empty name, which the
    // commands refuse.
    return input ? BlockText(input, 0, std::min<DWORD>(inputBytes, 1044)) : std::u16string();
  };
  auto exists = [&](const std::u16string &port) {
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, FirmPortsPath() + u"\\" + port, false);
    // The test for an empty name matters: without it the path would end at the Ports key itself,
    // and an empty name would count as an existing port.
    return !port.empty() && key.ok();
  };
  auto validName = [](const std::u16string &port) {
    // The field holds 1044 / 2 = 522 characters, one of them the terminator, which leaves 521 for
    // the name. A field without a terminator reads as 522 characters and is refused here.
    return !port.empty() && port.size() <= 521 && port.find(u'\\') == std::u16string::npos;
  };
  if (command == u"PortExists") {
    std::u16string port = portName();
    if (!validName(port)) {
      return answer(ERROR_INVALID_PARAMETER);
    }
    // The required size is reported even when the buffer is too small, so that the caller can ask
    // first.
    if (outputNeeded) {
      *outputNeeded = 4;
    }
    if (!output || outputBytes < 4) {
      return answer(ERROR_INSUFFICIENT_BUFFER);
    }
    DWORD flag = exists(port) ? 1 : 0;
    std::memcpy(output, &flag, 4);
    return answer(ERROR_SUCCESS);
  }
  // PortExists is handled above this line because it only reads and needs no administration right.
  // Every other command needs it, GetConfig included, and an unknown command without the right
  // also ends here. A new command has to be placed on the proper side.
  if (!(xcv.access & SERVER_ACCESS_ADMINISTER)) {
    return answer(ERROR_ACCESS_DENIED);
  }
  if (command == u"AddPort") {
    std::u16string port = portName();
    if (!validName(port)) {
      return answer(ERROR_INVALID_PARAMETER);
    }
    // A port name has to be unique across all monitors, since printers refer to a port by name
    // alone. PortExists, by contrast, looks only at the firm's own ports.
    auto ports = Ports();
    if (std::any_of(ports.begin(), ports.end(),
                    [&](const SpoolPort &p) { return spooler_catalog::Same(p.name, port); })) {
      return answer(ERROR_ALREADY_EXISTS);
    }
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, FirmPortsPath() + u"\\" + port, true);
    // A new port starts with a block of zeros that holds nothing but its name. The name takes at
    // most 521 * 2 = 1042 bytes, so the last two bytes of the field stay zero and terminate it.
    std::vector<BYTE> block(kFirmConfigBytes, 0);
    std::memcpy(block.data(), port.c_str(), port.size() * 2);
    key.SetBinary(u"Configuration", block);
    return answer(key.ok() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
  }
  if (command == u"SetConfig") {
    // The size must match exactly; the fixed offsets read below depend on it.
    if (!input || inputBytes != kFirmConfigBytes) {
      return answer(ERROR_INVALID_PARAMETER);
    }
    std::u16string port = portName();
    if (!exists(port)) {
      return answer(ERROR_UNKNOWN_PORT);
    }
    std::vector<BYTE> block(input, input + kFirmConfigBytes);
    // The whole name field is cleared before the name is copied in, so that nothing of a longer
    // name from the caller is left behind the terminator.
    if (xcv.kind == Handle::kXcvPort) {
      // The block names its port; a channel of one port keeps it.
      std::fill(block.begin(), block.begin() + 1044, 0);
      std::memcpy(block.data(), port.c_str(), std::min<std::size_t>(port.size(), 521) * 2);
    }
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, FirmPortsPath() + u"\\" + port, false);
    // The block is kept byte for byte, and GetConfig returns it from this value alone. The values
    // that follow are extracts for other readers of the registry: editing "IPAddress" there does
    // not change what GetConfig reports, and the next SetConfig overwrites it.
    key.SetBinary(u"Configuration", block);
    // The address is the second text field, bytes 1044 to 2087, directly after the name. The
    // numbers begin at 2088, where the two fields of 1044 bytes end.
    key.SetString(u"IPAddress", BlockText(block.data(), 1044, 1044));
    key.SetDword(u"PortNumber", BlockNumber(block, 2088));
    key.SetDword(u"Protocol", BlockNumber(block, 2092));
    key.SetDword(u"TLS", BlockNumber(block, 2104));
    return answer(ERROR_SUCCESS);
  }
  if (command == u"GetConfig") {
    std::u16string port = portName();
    if (!exists(port)) {
      return answer(ERROR_UNKNOWN_PORT);
    }
    if (outputNeeded) {
      *outputNeeded = kFirmConfigBytes;
    }
    if (!output || outputBytes < kFirmConfigBytes) {
      return answer(ERROR_INSUFFICIENT_BUFFER);
    }
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, FirmPortsPath() + u"\\" + port, false);
    std::vector<BYTE> block = key.Binary(u"Configuration");
    // A missing or short value is filled up with zeros and a longer one is cut, so that the copy
    // below always has its full 2112 bytes to read.
    block.resize(kFirmConfigBytes, 0);
    std::memcpy(output, block.data(), kFirmConfigBytes);
    return answer(ERROR_SUCCESS);
  }
  if (command == u"DeletePort") {
    std::u16string port = portName();
    if (!exists(port)) {
      return answer(ERROR_UNKNOWN_PORT);
    }
    // A port that a printer still uses stays, because the printer would otherwise point to a name
    // that no longer exists.
    for (const auto &p : Printers()) {
      if (spooler_catalog::Same(p.port, port)) {
        return answer(ERROR_BUSY);
      }
    }
    DeleteSpoolKey(reg, HKEY_LOCAL_MACHINE, FirmPortsPath() + u"\\" + port);
    return answer(ERROR_SUCCESS);
  }
  // Command names are compared exactly, so a name in different case also ends here.
  return answer(ERROR_INVALID_PARAMETER);
}

// ---- Driver packages ----

bool SimSpooler::HasDriverPackageFunctions() {
  // Windows has these functions since version 6 (Vista). On a machine with 5.1 the package calls
  // answer ERROR_PROC_NOT_FOUND, as if the function could not be found in the system.
  return ctx_.machine.majorVersion >= 6;
}

HRESULT SimSpooler::UploadPrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment,
                                                DWORD flags, void *, LPWSTR destInfPath, ULONG *destChars) {
  ChangeScope change(ctx_);
  if (!HasDriverPackageFunctions()) {
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  // A server name gives E_INVALIDARG here, while DeletePrinterDriverPackageW answers it with
  // ERROR_INVALID_NAME. destInfPath may be null, which asks for the length; destChars may not.
  if ((server && *server) || !infPath || !destChars) {
    return E_INVALIDARG;
  }
  if (!Alive()) {
    return HRESULT_FROM_WIN32(ERROR_RPC_S_SERVER_UNAVAILABLE);
  }
  std::u16string env;
  if (!ValidEnvironment(environment, env)) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT);
  }
  // The store tells packages apart by the names INF files use, "amd64" and "x86". The plain ==
  // works because ValidEnvironment has set the spelling.
  const std::u16string arch = env == u"Windows x64" ? u"amd64" : u"x86";
  DriverPackage package;
  // This value remains when the search below finds nothing, so a mere look at the store reports
  // "not found" without staging anything.
  DWORD error = ERROR_NOT_FOUND;
  constexpr DWORD kCheckDriverStore = 4;  // UPDP_CHECK_DRIVERSTORE: only look
  if (flags & kCheckDriverStore) {
    for (const auto &staged : DriverStore(ctx_).Packages()) {
      // The loop runs to its end, so if several packages match, the last one listed is used.
      if (FoldCase(staged.original) == FoldCase(infPath) && staged.arch == arch) {
        package = staged;
        error = ERROR_SUCCESS;
      }
    }
  } else {
    // The package is staged in the driver store (the INF's folder with its
    // sub-folders); the name of the store's copy is asked for first, so stage then
    // check the buffer.
    error = DriverStore(ctx_).Stage(infPath, arch, package);
  }
  // This is one of SetupAPI's own codes, which has a separate HRESULT form; HRESULT_FROM_WIN32 is
  // meant for plain Win32 errors.
  if (error == ERROR_AUTHENTICODE_PUBLISHER_NOT_TRUSTED) {
    return SPAPI_E_AUTHENTICODE_PUBLISHER_NOT_TRUSTED;
  }
  if (error != ERROR_SUCCESS) {
    return HRESULT_FROM_WIN32(error);
  }
  const std::u16string &target = package.storeInf;
  // Counted in characters with the terminator, not in bytes: a path of 59 characters needs 60.
  // Only the copy below converts to bytes.
  ULONG chars = static_cast<ULONG>(target.size() + 1);
  if (!destInfPath || *destChars < chars) {
    *destChars = chars;
    return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(destInfPath, target.c_str(), chars * sizeof(char16_t));
  *destChars = chars;
  return S_OK;
}

// ---- Serial settings ----

BOOL SimSpooler::GetDefaultCommConfigW(LPCWSTR name, COMMCONFIG *config, DWORD *size) {
  if (!name || !size) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::u16string port = name;
  // "COM1" and "COM1:" are both accepted. The registry names the port with the colon, so it is
  // added before the lookup.
  if (!port.empty() && port.back() != u':') {
    port.push_back(u':');
  }
  if (FoldCase(port).rfind(u"COM", 0) != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE, kLocalPortsKey, false);
  if (!key.Has(port)) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  // Checked after the port, so a caller that asks for the size with a null buffer learns first
  // whether the port exists.
  if (!config || *size < sizeof(COMMCONFIG)) {
    *size = sizeof(COMMCONFIG);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // "9600,n,8,1": speed, parity, data bits, stop bits.
  std::string settings = Utf16ToUtf8(key.String(port));
  std::vector<std::string> parts;
  // Splits at each comma and keeps empty fields: "9600,,8" gives "9600", "" and "8". Text without
  // a comma gives one part.
  for (std::size_t start = 0;;) {
    std::size_t comma = settings.find(',', start);
    parts.push_back(settings.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  // Guarantees that parts[0] to parts[3] exist. Added fields are empty and take the defaults
  // below, 9600 baud, no parity, 8 data bits and one stop bit; parts beyond the fourth are
  // ignored.
  parts.resize(std::max<std::size_t>(parts.size(), 4));
  COMMCONFIG result;
  result.dwProviderSubType = PST_RS232;
  result.dcb.BaudRate = static_cast<DWORD>(std::atoi(parts[0].empty() ? "9600" : parts[0].c_str()));
  result.dcb.fFlags = 0x1;  // fBinary
  // The order of the letters is the order of the Windows parity constants: none 0, odd 1, even 2,
  // mark 3, space 4. "e" or "E" is found at position 2. An unknown letter counts as no parity.
  const std::string parities = "noems";
  std::size_t parity = parts[1].empty() ? 0 : parities.find(static_cast<char>(std::tolower(parts[1][0])));
  result.dcb.Parity = static_cast<BYTE>(parity == std::string::npos ? 0 : parity);
  result.dcb.ByteSize = static_cast<BYTE>(parts[2].empty() ? 8 : std::atoi(parts[2].c_str()));
  // DCB uses codes here and not the number of bits: 0 is one stop bit, 1 is one and a half, 2 is
  // two. The setting "9600,n,8,1" thus ends as 9600, 0, 8, 0.
  result.dcb.StopBits = parts[3] == "2" ? 2 : parts[3] == "1.5" ? 1 : 0;
  result.dcb.XonLim = 2048;
  result.dcb.XoffLim = 512;
  result.dcb.XonChar = 0x11;
  result.dcb.XoffChar = 0x13;
  *config = result;
  *size = sizeof(COMMCONFIG);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

void MakeSpoolFolders(IFiles &files, const std::u16string &folder) {
  for (std::size_t at = folder.find(u'\\', 3);; at = folder.find(u'\\', at + 1)) {
    files.CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    if (at == std::u16string::npos) {
      break;
    }
  }
}

// ---- What every Windows has ----

void SeedSpooler(SimContext &ctx) {
  // Lays down the registry entries that the functions above read. Most values are written only
  // where they are missing, so that running this on a registry already in use keeps what was
  // changed there.
  IRegistry &reg = ctx.system->registry();
  std::u16string print = kPrintKey;
  for (const char16_t *environment : {u"Windows x64", u"Windows NT x86"}) {
    SpoolKey drivers(reg, HKEY_LOCAL_MACHINE,
                     print + u"\\Environments\\" + environment + u"\\Drivers\\Version-3", true);
    // The version key names its folder and its version, as Windows writes it.
    if (!drivers.Has(u"Directory")) {
      drivers.SetString(u"Directory", u"3");
      drivers.SetDword(u"MajorVersion", 3);
      drivers.SetDword(u"MinorVersion", 0);
    }
    SpoolKey processor(reg, HKEY_LOCAL_MACHINE,
                       print + u"\\Environments\\" + environment + u"\\Print Processors\\winprint", true);
    processor.SetString(u"Driver", u"winprint.dll");
  }
  const std::pair<const char16_t *, const char16_t *> monitors[] = {{u"Local Port", u"localspl.dll"},
                                                                    {u"Standard TCP/IP Port", u"tcpmon.dll"},
                                                                    {u"USB Monitor", u"usbmon.dll"}};
  for (const auto &[name, dll] : monitors) {
    SpoolKey key(reg, HKEY_LOCAL_MACHINE, print + u"\\Monitors\\" + name, true);
    // A monitor whose DLL has been replaced keeps the replacement. A key that exists without a
    // "Driver" value gets one, as Monitors() would leave it out otherwise.
    if (!key.Has(u"Driver")) {
      key.SetString(u"Driver", dll);
    }
  }
  // Opened only to create the key, so that the monitor has a place for its ports from the start;
  // no port is written.
  SpoolKey tcp(reg, HKEY_LOCAL_MACHINE, print + u"\\Monitors\\Standard TCP/IP Port\\Ports", true);
  SpoolKey ports(reg, HKEY_LOCAL_MACHINE, kLocalPortsKey, true);
  const std::pair<const char16_t *, const char16_t *> localPorts[] = {
      {u"LPT1:", u""}, {u"COM1:", u"9600,n,8,1"}, {u"FILE:", u""}, {u"nul:", u""}};
  // The value's name is the port and its data the settings. GetDefaultCommConfigW reads the data
  // of "COM1:" from here, and settings changed by the user survive because present names are
  // skipped.
  for (const auto &[name, value] : localPorts) {
    if (!ports.Has(name)) {
      ports.SetString(name, value);
    }
  }
  // Creates the user's key without a value in it, so no default printer is chosen here.
  SpoolKey windows(reg, HKEY_CURRENT_USER, kWindowsUserKey, true);
}

}  // namespace win::sim
