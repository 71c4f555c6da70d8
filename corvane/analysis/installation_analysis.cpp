// The system analysis: the printers, drivers, ports and monitors the spooler and the
// registry know, each linked to the elements it uses.
#include <new>
#include <stdexcept>
#include <vector>

#include "analysis/analysis_log.h"
#include "analysis/app_services.h"
#include "analysis/component_element.h"
#include "analysis/driver_element.h"
#include "analysis/driver_file_names.h"
#include "analysis/file_element.h"
#include "analysis/folder_entries.h"
#include "analysis/installation_manager.h"
#include "analysis/monitor_element.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "analysis/registry_key.h"
#include "analysis/settings_element.h"
#include "analysis/windows_version_flags.h"
#include "foundation/oexception.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace installation_analysis {

// The port monitors whose ports are the firm's to remove.
constexpr const char *kPortMonitors[] = {"Tavrine Scientific Port", "Tavrine Scientific TCP/IP Port",
                                         "CIDC TCPIP PortMonitor", "CNUS Network Port", "TTN Network Port"};
// The monitors the firm's drivers install or rely on.
constexpr const char *kMonitorNames[] = {"TVT Language Monitor",
                                         "Tavrine Language Monitor",
                                         "Tavrine Scientific Port",
                                         "Tavrine Network Monitor",
                                         "Tavrine Scientific TCP/IP Port",
                                         "Tavrine V3 Network Monitor",
                                         "CIDC TCPIP PortMonitor",
                                         "CNUS Network Port",
                                         "TTN Network Port"};
// The monitor files whose compressed copy (".ddz") the firm's package leaves beside them.
constexpr const char *kCompressedMonitorFiles[] = {"tvnetmon.dll", "tvnetmon.d64", "tvtcpmon.dll"};

// ScanMonitors lists the subkeys of this key under HKEY_LOCAL_MACHINE and takes each subkey's name
// as a monitor name.
const char kMonitorsKey[] = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";

// A spooler enumeration into a buffer of the size the spooler asks for; false when it
// fails or has nothing.
template <class Enumerate>
bool Enumerate2(std::vector<std::uint64_t> &block, win::DWORD &count, Enumerate enumerate) {
  // The first call passes no buffer, only to learn the size in needed. It is expected to fail, so
  // its result is ignored.
  win::DWORD needed = 0;
  count = 0;
  enumerate(nullptr, 0, &needed, &count);
  if (needed == 0) {
    return false;
  }
  // The size is rounded up to whole 8-byte words: 100 bytes give (100 + 7) / 8 = 13 words, or 104
  // bytes. Using 64-bit words rather than bytes keeps the records, which hold pointers, properly
  // aligned.
  block.assign((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  count = 0;
  // The texts the records point to lie in the same block, so the caller must keep the block alive
  // while it reads them. If the list has outgrown the block since the first call, this call fails
  // and the result is false.
  return enumerate(reinterpret_cast<win::BYTE *>(block.data()), needed, &needed, &count) != 0;
}

// A null text from the spooler becomes an empty one, so callers need to test only the length.
OString Text(const char16_t *text) {
  return OString(text ? text : u"");
}

}  // namespace installation_analysis

// The whole path is compared, ignoring case, with the system directory joined to each shared name.
// A bare file name, or the same name in another folder, therefore does not match.
bool IsProtectedSystemFile(const OString &path) {
  const OString system = GetSystemDirectoryPath();
  for (const char *name : kSharedSystemFileNames) {
    if (path.CompareNoCase(system + "\\" + name) == 0) {
      return true;
    }
  }
  return false;
}

OString InstallationManager::ResolveSystemPath(const OString &path) const {
  const OString system = GetSystemDirectoryPath();
  // A path that already begins with the system directory, in whatever case, stays as it is, and
  // anything else is appended to that directory: "tvnetmon.dll" becomes
  // "C:\Windows\System32\tvnetmon.dll". With no system directory known, the path is returned
  // unchanged rather than given a leading backslash.
  if (system.GetLength() == 0 || path.Left(system.GetLength()).CompareNoCase(system) == 0) {
    return path;
  }
  return system + "\\" + path;
}

// Rebuilds the whole set of elements. One try block surrounds all the scans, so an exception goes
// to the handler and the scans after it are not run.
void InstallationManager::Analyze() {
  constexpr const char *kContext = "InstallationManager::Analyze";
  AppServices *app = GetAppServices();
  std::shared_ptr<OEventLog> log = app ? app->CreateContextLog(OString(kContext)) : nullptr;
  OExceptionHandler handler(kContext, OExceptionHandler::kToEventLog | OExceptionHandler::kSetLastError);
  handler.SetEventLog(log ? log : analysis_log::Log());
  try {
    // The order matters. Printers come first because ScanComponents links the firm's drivers by
    // way of the stored printers, and decides by them whether a user's devmode belongs to a
    // printer that is gone. Later scans mostly add what no printer led to, since the Add methods
    // return an element that already exists.
    Clear();
    ScanPrinters();
    ScanDrivers();
    ScanPorts();
    ScanStatusMonitors();
    ScanMonitors();
    ScanComponents();
    ScanFiles();
    ScanInfFiles();
  } catch (const OException &exception) {
    handler.HandleException(exception);
  } catch (const std::bad_alloc &) {
    handler.HandleBadAlloc();
  } catch (const std::exception &exception) {
    handler.HandleStdException(OStdException{exception.what()});
  }
}

void InstallationManager::ScanPrinters() {
  constexpr win::DWORD kFlags = win::PRINTER_ENUM_LOCAL | win::PRINTER_ENUM_CONNECTIONS;
  std::vector<std::uint64_t> block;
  win::DWORD count = 0;
  if (!installation_analysis::Enumerate2(
          block, count, [](win::BYTE *buffer, win::DWORD size, win::DWORD *needed, win::DWORD *returned) {
            return win::spooler().EnumPrintersW(kFlags, nullptr, 2, buffer, size, needed, returned);
          })) {
    return;
  }
  const auto *printers = reinterpret_cast<const win::PRINTER_INFO_2W *>(block.data());
  for (win::DWORD i = 0; i < count; ++i) {
    // The record goes along as a fallback for a printer that cannot be opened or queried.
    AddPrinterElement(installation_analysis::Text(printers[i].pPrinterName), &printers[i]);
  }
}

// Returns the stored element when the name is known. Otherwise it makes one and follows the
// printer's driver, port, status monitor and settings, adding those elements too and linking them
// by key.
PrinterElement *InstallationManager::AddPrinterElement(const OString &name,
                                                       const win::PRINTER_INFO_2W *record) {
  using installation_analysis::Text;
  if (InstallationElement *found = FindElement(name, OString("printer"))) {
    return dynamic_cast<PrinterElement *>(found);
  }
  // The element is stored before anything is queried, so a printer that cannot be opened is still
  // listed.
  PrinterElement *printer = Store(std::make_unique<PrinterElement>(name));
  OString driverName(""), portName(""), serverName(""), packagePath(""), language("");
  win::ISpooler &spooler = win::spooler();
  win::HANDLE handle = nullptr;
  if (spooler.OpenPrinterW(name.GetWide(), &handle, nullptr)) {
    win::DWORD needed = 0;
    spooler.GetPrinterW(handle, 2, nullptr, 0, &needed);
    // The extra word keeps the block from being empty even when needed is 0. For 100 bytes it
    // holds 13 + 1 = 14 words.
    std::vector<std::uint64_t> block((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t) + 1, 0);
    if (needed > 0 &&
        spooler.GetPrinterW(handle, 2, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed)) {
      const auto *info = reinterpret_cast<const win::PRINTER_INFO_2W *>(block.data());
      driverName = Text(info->pDriverName);
      portName = Text(info->pPortName);
      serverName = Text(info->pServerName);
    }
    // Both queries use the open handle, so they must come before ClosePrinter.
    packagePath = GetPrinterDriverPackage(handle);
    language = GetPrinterLanguage(handle);
    spooler.ClosePrinter(handle);
  }
  // The opened printer's own data takes precedence. The record replaces all three texts together,
  // and only when no driver name was obtained, so the two sources are not mixed.
  if (driverName.GetLength() == 0 && record) {
    driverName = Text(record->pDriverName);
    portName = Text(record->pPortName);
    serverName = Text(record->pServerName);
  }
  // Without a driver name from either source the element stays bare: no port, status monitor or
  // settings are looked up for it.
  if (driverName.GetLength() == 0) {
    return printer;
  }
  printer->SetConnection(serverName.GetLength() > 0);
  DriverElement *driver = AddDriverElement(driverName);
  // Another maker's package folders never become the firm's to remove.
  if (driver && packagePath.GetLength() > 0 && language.GetLength() > 0 && driver->IsTavrineDriver()) {
    ScanPackageFolder(packagePath, language, *driver);
    ScanCommonFolder(packagePath, *driver);
  }
  if (driver) {
    printer->AddRelatedItem(driver->GetKey());
    printer->SetDriverKey(driver->GetKey());
    printer->SetHardwareId(driver->GetHardwareId());
  }
  printer->SetDriverName(driverName);
  printer->SetPortName(portName);
  // The empty monitor name makes AddPortElement find the port's monitor itself. It returns null
  // when the port name is empty or no known monitor lists the port.
  if (PortElement *port = AddPortElement(portName, OString(""))) {
    printer->AddRelatedItem(port->GetKey());
  }
  if (IsUsbPortName(portName)) {
    printer->SetOnUsbPort(true);
  }
  if (StatusMonitorElement *monitor = AddStatusMonitorElement(name)) {
    printer->AddRelatedItem(monitor->GetKey());
  }
  // The settings are linked to the printer and to its driver, so they can be reached from either
  // one.
  if (SettingsElement *settings = AddDevmodeSettings(name)) {
    printer->AddRelatedItem(settings->GetKey());
    if (driver) {
      driver->AddRelatedItem(settings->GetKey());
    }
  }
  return printer;
}

// Adds the drivers that no printer uses; those met by ScanPrinters are already stored. Level 1
// records carry the name only, and AddDriverElement gathers the rest.
void InstallationManager::ScanDrivers() {
  std::vector<std::uint64_t> block;
  win::DWORD count = 0;
  if (!installation_analysis::Enumerate2(
          block, count, [](win::BYTE *buffer, win::DWORD size, win::DWORD *needed, win::DWORD *returned) {
            return win::spooler().EnumPrinterDriversW(nullptr, nullptr, 1, buffer, size, needed, returned);
          })) {
    return;
  }
  const auto *drivers = reinterpret_cast<const win::DRIVER_INFO_1W *>(block.data());
  for (win::DWORD i = 0; i < count; ++i) {
    AddDriverElement(installation_analysis::Text(drivers[i].pName));
  }
}

DriverElement *InstallationManager::AddDriverElement(const OString &name) {
  // The factory sets this flag, so files and the INF are gathered only by the call that created
  // the element and not again for each printer sharing the driver.
  bool made = false;
  DriverElement *driver = FindOrAdd<DriverElement>(name, "driver", [&] {
    made = true;
    return std::make_unique<DriverElement>(name, nullptr);
  });
  if (made) {
    // The driver may be installed for two environments with different files, so both the native
    // and the other one are read. Files common to both are linked once, because AddRelatedItem
    // drops duplicates.
    AddDriverFiles(name, *driver, true);
    AddDriverFiles(name, *driver, false);
    AddDriverInfFile(*driver);
  }
  return driver;
}

void InstallationManager::AddDriverFiles(const OString &driverName, DriverElement &driver, bool native) {
  using installation_analysis::Text;
  OString driverPath, monitor;
  OStringArray files;
  {
    // The record comes from this buffer, so every text needed later is copied into an OString
    // before the scope ends.
    DriverInfoBuffer buffer;
    const win::DRIVER_INFO_3W *info = buffer.Get(driverName, native);
    if (!info) {
      return;
    }
    driverPath = Text(info->pDriverPath);
    for (const char16_t *field : {info->pConfigFile, info->pDataFile, info->pHelpFile}) {
      files.Add(Text(field));
    }
    // The dependent files are null-terminated texts in a row, ended by an empty one: "a.dll",
    // "b.dll", "" gives two files. Each step skips the text's length plus its terminator, and a
    // null pointer gives no files.
    for (const char16_t *file = info->pDependentFiles; file && *file;
         file += std::char_traits<char16_t>::length(file) + 1) {
      files.Add(OString(file));
    }
    monitor = Text(info->pMonitorName);
  }
  // Empty fields must be dropped here, since ResolveSystemPath would turn an empty path into the
  // system directory with a trailing backslash.
  const auto list = [&](const OString &path) {
    if (path.GetLength() == 0) {
      return;
    }
    if (FileElement *file = AddFileElement(ResolveSystemPath(path))) {
      driver.AddRelatedItem(file->GetKey());
    }
  };
  if (driverPath.GetLength() > 0) {
    list(driverPath);
    if (driver.IsTavrineDriver()) {
      if (native) {
        // These files are looked for in the driver file's own folder, because the spooler's record
        // need not name them. The entries are parts of names: "tvdbghelp." matches that file with
        // whatever extension it has.
        AddCompanionFiles(driverPath, driver,
                          {"tvdbghelp.", "zxpprinter.dll", "zmotiftozxp3.exe", "zsmartcardtozxp7.exe",
                           "zsmartcardtozxp7.managed.dll", "tvnetmon.dll", "tvnetmon.d64",
                           "Kelvadir(x64).dll", "Kelvadir.dll"});
      } else {
        AddCompanionFiles(driverPath, driver,
                          {"tvdbghelp.", "zxpprinter.dll", "zmotiftozxp3.exe", "zsmartcardtozxp7.exe",
                           "zsmartcardtozxp7.managed.dll", "tvnetmon.dll", "tvnetmon.d64",
                           "Tavrine_V3_NetMonDispatcher.dll"});
      }
    }
  }
  for (int i = 0; i < files.GetSize(); ++i) {
    list(files[i]);
  }
  // The monitor is taken from the native record only. AddMonitorElement returns null for a monitor
  // that is not registered, and then no link is made.
  if (native && monitor.GetLength() > 0) {
    if (MonitorElement *element = AddMonitorElement(monitor)) {
      driver.AddRelatedItem(element->GetKey());
    }
    if (driver.IsTavrineDriver()) {
      // Only the folder of this path is used, to have the system directory searched; the named
      // file need not exist.
      AddCompanionFiles(GetSystemDirectoryPath() + "\\tvnetmon.dll", driver,
                        {"tvnetmon.dll", "tvnetmon.d64"});
    }
  }
}

// Links to the element the files beside path whose names contain one of the given parts, ignoring
// case. The file named by path itself is not treated specially.
void InstallationManager::AddCompanionFiles(const OString &path, InstallationElement &element,
                                            std::initializer_list<const char *> names) {
  const int slash = path.ReverseFind(u'\\');
  // A path without a folder part gives nothing to search.
  if (slash <= 0) {
    return;
  }
  const OString folder = path.Left(slash);
  ForEachFolderEntry(folder, "*.*", [&](const OString &entry, bool) {
    OString lower = entry;
    lower.MakeLower();
    for (const char *name : names) {
      OString part(name);
      part.MakeLower();
      if (lower.Find(part.GetWide()) >= 0) {
        if (FileElement *file = AddFileElement(folder + "\\" + entry)) {
          element.AddRelatedItem(file->GetKey());
        }
        // This leaves the callback for the current entry only, so a file matching several parts is
        // added once and the search goes on with the next entry.
        return;
      }
    }
  });
}

void InstallationManager::AddDriverInfFile(DriverElement &driver) {
  const OString environment = IsWindows64Bit() ? OString("Windows x64") : OString("Windows NT x86");
  OString version;
  version.Format(u"%d", static_cast<int>(driver.GetVersionNumber()));
  // For version 3 of a driver "Office" on 64-bit Windows the path ends in "Environments\Windows
  // x64\Drivers\Version-3\Office". The driver's version number must therefore be known by the time
  // this runs.
  const OString path = "System\\CurrentControlSet\\Control\\Print\\Environments\\" + environment +
                       "\\Drivers\\Version-" + version + "\\" + driver.GetName();
  RegistryKey key(IsWow64() ? 2 : 0);
  if (!key.Open(win::HKEY_LOCAL_MACHINE, path)) {
    return;
  }
  const OString inf = key.QueryString(OString("infPath"), OString(""));
  if (inf.GetLength() == 0) {
    return;
  }
  if (FileElement *file = AddFileElement(inf)) {
    driver.AddRelatedItem(file->GetKey());
  }
}

void InstallationManager::ScanPorts() {
  for (const char *monitor : installation_analysis::kPortMonitors) {
    RegistryKey ports;
    if (!ports.Open(win::HKEY_LOCAL_MACHINE, MonitorKeyPath(OString(monitor)) + "\\Ports")) {
      // A monitor that is not installed, or has no Ports key, is passed over.
      continue;
    }
    OStringArray names;
    ports.EnumSubKeys(names);
    for (int i = 0; i < names.GetSize(); ++i) {
      // The monitor is known here, so passing it spares AddPortElement the search through the
      // table. A port already stored for a printer is returned unchanged, with the monitor it has.
      AddPortElement(names[i], OString(monitor));
    }
  }
}

PortElement *InstallationManager::AddPortElement(const OString &portName, const OString &monitorName) {
  // A printer without a port names none: the monitor's whole Ports key would stand for it.
  if (portName.GetLength() == 0) {
    return nullptr;
  }
  if (InstallationElement *found = FindElement(portName, OString("port"))) {
    return dynamic_cast<PortElement *>(found);
  }
  const auto make = [&](const OString &monitor) {
    auto port = std::make_unique<PortElement>(portName);
    port->SetMonitorName(monitor);
    if (monitor.GetLength() > 0) {
      if (MonitorElement *element = AddMonitorElement(monitor)) {
        port->AddRelatedItem(element->GetKey());
      }
    }
    return Store(std::move(port));
  };
  // A USB port gets an element even with no monitor named. For other ports without one the table
  // is searched, and a port listed by none of its monitors gives null and no element.
  if (monitorName.GetLength() > 0 || IsUsbPortName(portName)) {
    return make(monitorName);
  }
  // Each monitor of the table that lists the port makes it anew: the last one stays.
  PortElement *port = nullptr;
  for (const char *monitor : installation_analysis::kPortMonitors) {
    if (RegistryKeyExists(win::HKEY_LOCAL_MACHINE, MonitorKeyPath(OString(monitor)) + "\\Ports\\" + portName,
                          0)) {
      port = make(OString(monitor));
    }
  }
  return port;
}

void InstallationManager::ScanMonitors() {
  RegistryKey monitors;
  if (!monitors.Open(win::HKEY_LOCAL_MACHINE, OString(installation_analysis::kMonitorsKey))) {
    return;
  }
  OStringArray names;
  monitors.EnumSubKeys(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    // Other makers' monitors are left out here. Case is ignored in the comparison, but the element
    // takes the name as the registry spells it.
    for (const char *known : installation_analysis::kMonitorNames) {
      if (names[i].CompareNoCase(OString(known)) == 0) {
        AddMonitorElement(names[i]);
        break;
      }
    }
  }
}

MonitorElement *InstallationManager::AddMonitorElement(const OString &monitorName) {
  if (InstallationElement *found = FindElement(monitorName, OString("monitor"))) {
    return dynamic_cast<MonitorElement *>(found);
  }
  RegistryKey key;
  // A monitor without a registry key is not installed, so nothing is stored and callers get null.
  if (!key.Open(win::HKEY_LOCAL_MACHINE, MonitorKeyPath(monitorName))) {
    return nullptr;
  }
  MonitorElement *monitor = Store(std::make_unique<MonitorElement>(monitorName));
  // The Driver value is a file name relative to the system directory. A monitor without one keeps
  // its element but has no files.
  const OString driver = key.QueryString(OString("Driver"), OString(""));
  if (driver.GetLength() == 0) {
    return monitor;
  }
  const OString path = GetSystemDirectoryPath() + "\\" + driver;
  if (FileElement *file = AddFileElement(path)) {
    monitor->AddRelatedItem(file->GetKey());
  }
  for (const char *compressed : installation_analysis::kCompressedMonitorFiles) {
    if (driver.CompareNoCase(OString(compressed)) != 0) {
      continue;
    }
    OString copy = path;
    // Replace returning 0 means the path has no ".dll", so ".d64" is tried: both "tvnetmon.dll"
    // and "tvnetmon.d64" lead to "tvnetmon.ddz".
    if (copy.Replace(OString(".dll"), OString(".ddz")) == 0) {
      copy.Replace(OString(".d64"), OString(".ddz"));
    }
    if (FileElement *file = AddFileElement(copy)) {
      monitor->AddRelatedItem(file->GetKey());
    }
    break;
  }
  return monitor;
}
