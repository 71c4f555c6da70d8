#pragma once
// The print spooler of the simulated system. Its state is the registry in Windows' own
// layout, so that what corvane writes there directly and what its analysis reads are
// what Windows would hold:
//   HKLM\SYSTEM\CurrentControlSet\Control\Print, below it:
//     Environments\<env>\Drivers\Version-<n>\<driver>   drivers ("Windows x64", "Windows NT x86";
//                                                      files in spool\drivers\x64\<n>, W32X86\<n>)
//     Printers\<name>                                  printers (+ PrinterDriverData, DsDriver)
//     Monitors\<name>                                  monitors (Driver = DLL in System32)
//     Monitors\Standard TCP/IP Port\Ports\<port>       its ports
//     Monitors\Tavrine Scientific Port\Ports\<port>    the firm's ports: "Configuration" (REG_BINARY,
//                                                      the 2112-byte block of XcvData "SetConfig") and,
//                                                      read from it, "IPAddress", "PortNumber",
//                                                      "Protocol" and "TLS"
//   HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Ports   ports of "Local Port"
//   HKLM\SYSTEM\CurrentControlSet\Enum\USBPRINT\<id>\<instance>\Device Parameters "Port Name"
//                                                      ports of "USB Monitor"
//   HKCU\Printers\Connections\,,<server>,<printer>     printer connections
//   HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows "Device"   the default printer
// and in system.db what the running spooler itself holds: the drivers and monitors it
// has seen (registry entries written since its last start count only after the next),
// the files it holds loaded, the jobs, and printers that refuse deletion.
//
// The spooler follows the service "Spooler": every call fails with
// RPC_S_SERVER_UNAVAILABLE (1722) while it is not running. A machine that describes no
// such service has a spooler that always runs.

#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/win_spooler.h"

namespace win::sim {

constexpr const char16_t *kFirmMonitor = u"Tavrine Scientific Port";
constexpr DWORD kFirmConfigBytes = 2112;

// A driver as the registry holds it.
struct SpoolDriver {
  std::u16string environment;
  DWORD version = 3;
  std::u16string name;
  std::u16string driverPath;  // file names, in the driver folder of environment and version
  std::u16string dataFile;
  std::u16string configFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;
  std::u16string monitor;
  std::u16string datatype;
  std::vector<std::u16string> previousNames;
  ULONGLONG driverVersion = 0;
  std::u16string manufacturer;
  std::u16string oemUrl;
  std::u16string hardwareId;
  std::u16string provider;
  std::u16string infPath;
  std::vector<std::u16string> printLanguage;
};

// A printer as the registry holds it.
struct SpoolPrinter {
  std::u16string name;
  std::u16string port;
  std::u16string driver;
  std::u16string printProcessor = u"WinPrint";
  std::u16string datatype = u"RAW";
  std::u16string share;
  std::u16string location;
  std::u16string comment;
  std::u16string parameters;
  std::u16string separatorFile;
  DWORD attributes = 0;
  DWORD priority = 1;
  DWORD defaultPriority = 0;
  DWORD startTime = 0;
  DWORD untilTime = 0;
  DWORD status = 0;
  DWORD notSelectedTimeout = 15000;
  DWORD retryTimeout = 45000;
  std::vector<BYTE> devmode;  // "Default DevMode"; empty: the driver's default
};

struct SpoolPort {
  std::u16string name;
  std::u16string monitor;
  std::u16string description;
  DWORD type = PORT_TYPE_WRITE;
};

struct SpoolJob {
  DWORD id = 0;
  std::u16string printer;
  std::u16string document;
  std::u16string user;
  DWORD status = 0;
  DWORD pages = 1;
  ULONGLONG submitted = 0;  // file time
};

class SimSpooler : public ISpooler {
 public:
  explicit SimSpooler(SimContext &ctx);
  ~SimSpooler() override;

  BOOL OpenPrinterW(LPCWSTR name, HANDLE *printer, const PRINTER_DEFAULTSW *defaults) override;
  BOOL ClosePrinter(HANDLE printer) override;
  BOOL GetPrinterW(HANDLE printer, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed) override;
  BOOL SetPrinterW(HANDLE printer, DWORD level, BYTE *info, DWORD command) override;
  HANDLE AddPrinterW(LPWSTR server, DWORD level, BYTE *info) override;
  BOOL DeletePrinter(HANDLE printer) override;
  BOOL AddPrinterConnectionW(LPWSTR name) override;
  BOOL DeletePrinterConnectionW(LPWSTR name) override;
  BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                     DWORD *returned) override;
  BOOL EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer, DWORD bufferBytes,
                           DWORD *needed, DWORD *returned) override;
  BOOL DeletePrinterDriverW(LPWSTR server, LPWSTR environment, LPWSTR driverName) override;
  HRESULT DeletePrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment) override;
  BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                  DWORD bufferBytes, DWORD *needed) override;
  BOOL GetPrintProcessorDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                   DWORD bufferBytes, DWORD *needed) override;
  BOOL EnumMonitorsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                     DWORD *returned) override;
  BOOL AddMonitorW(LPWSTR server, DWORD level, BYTE *info) override;
  BOOL EnumPortsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                  DWORD *returned) override;
  BOOL AddPortW(LPWSTR server, void *window, LPWSTR monitorName) override;
  BOOL ConfigurePortW(LPWSTR server, void *window, LPWSTR portName) override;
  BOOL XcvDataW(HANDLE xcv, LPCWSTR dataName, BYTE *input, DWORD inputBytes, BYTE *output, DWORD outputBytes,
                DWORD *outputNeeded, DWORD *status) override;
  DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD *type, BYTE *data, DWORD dataBytes,
                        DWORD *needed) override;
  DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD *type, BYTE *data,
                          DWORD dataBytes, DWORD *needed) override;
  DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, BYTE *data, DWORD dataBytes) override;
  LONG DocumentPropertiesW(void *window, HANDLE printer, LPWSTR deviceName, DEVMODEW *output, DEVMODEW *input,
                           DWORD mode) override;
  BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD jobCount, DWORD level, BYTE *buffer, DWORD bufferBytes,
                 DWORD *needed, DWORD *returned) override;
  BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE *job, DWORD command) override;
  BOOL GetDefaultPrinterW(LPWSTR buffer, DWORD *chars) override;
  BOOL SetDefaultPrinterW(LPCWSTR printerName) override;
  bool HasDriverPackageFunctions() override;
  HRESULT UploadPrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment, DWORD flags,
                                      void *window, LPWSTR destInfPath, ULONG *destChars) override;
  HRESULT InstallPrinterDriverFromPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR driverName,
                                           LPCWSTR environment, DWORD flags) override;
  BOOL GetDefaultCommConfigW(LPCWSTR name, COMMCONFIG *config, DWORD *size) override;

  // What a test or winsim puts in place without the spooler's functions: a driver
  // registered as by the driver installation (seen at once; its files need not exist),
  // a job, and a printer that refuses deletion. False with the Windows error in
  // GetLastError.
  bool AddDriver(const SpoolDriver &driver);
  DWORD AddJob(std::u16string_view printer, std::u16string_view document);
  bool SetDeniedDelete(std::u16string_view printer, bool denied);
  // The Spooler service stops as the call-th AddPrinterW of this process comes in (0:
  // never), as a spooler that goes away in the middle of an install: that call and every
  // one after it fail as with the spooler stopped.
  void StopAtAddPrinter(int call) {
    stopAtAddPrinter_ = call;
    addPrinterCalls_ = 0;
  }
  // The devmode a driver gives a printer that has none of its own.
  static std::vector<BYTE> DefaultDevmode(const SpoolDriver &driver, std::u16string_view printer);
  // The environment of this machine and the driver folder's name for an environment.
  std::u16string NativeEnvironment() const;
  static std::u16string EnvironmentFolder(std::u16string_view environment);

 private:
  class Handle;
  // Whether the spooler runs (its view of the registry brought up to date after a new
  // start); otherwise FALSE with RPC_S_SERVER_UNAVAILABLE.
  bool Alive();
  // started: told by the service itself (else a start seen late, by another process's
  // run number or on a machine without the service).
  void Refresh(long long run, bool started);
  bool HoldsImage(const std::string &host);
  void HoldDriverFiles(const SpoolDriver &driver);
  void HoldFile(const std::u16string &windowsPath);
  bool Known(const char *kind, const std::u16string &key);
  void Know(const char *kind, const std::u16string &key, bool known);

  std::shared_ptr<Handle> PrinterOf(HANDLE handle);
  bool ValidEnvironment(LPCWSTR environment, std::u16string &out);
  std::vector<SpoolDriver> Drivers(const std::u16string &environment, bool knownOnly);
  bool FindDriver(const std::u16string &environment, const std::u16string &name, SpoolDriver &out);
  std::vector<SpoolPrinter> Printers();
  bool ReadPrinter(const std::u16string &name, SpoolPrinter &out);
  bool WritePrinter(const SpoolPrinter &printer, bool created);
  std::vector<std::u16string> Connections();
  std::vector<SpoolPort> Ports();
  std::vector<std::pair<std::u16string, std::u16string>> Monitors();  // name, DLL
  std::vector<SpoolJob> Jobs(const std::u16string &printer);
  // The spool files of the jobs (sim_spooler_job_files.cpp): written with a job, gone
  // with it, and read at a start of the spooler.
  std::u16string JobFolder() const;
  void WriteJobFiles(const SpoolJob &job);
  // The printer's jobs (id 0: all of them) with their files; how many went.
  DWORD DeleteJobs(const std::u16string &printer, DWORD id);
  void ReadJobFiles();
  std::vector<BYTE> PrinterDevmode(const SpoolPrinter &printer);
  std::u16string DriverFolder(const std::u16string &environment, DWORD version);
  // A monitor's port dialog, answered from the script (existingPort empty: a new port).
  BOOL PortDialog(const std::u16string &monitor, const std::u16string &existingPort);
  BOOL SpoolFolder(LPWSTR server, LPWSTR environment, DWORD level, const char16_t *folder, BYTE *buffer,
                   DWORD bufferBytes, DWORD *needed);
  BOOL XcvFirm(Handle &xcv, const std::u16string &command, BYTE *input, DWORD inputBytes, BYTE *output,
               DWORD outputBytes, DWORD *outputNeeded, DWORD *status);

  SimContext &ctx_;
  int stopAtAddPrinter_ = 0;
  int addPrinterCalls_ = 0;
};

// For a scope, the calling thread works as the spooler's service account.
class SpoolerAsSystem {
 public:
  SpoolerAsSystem() : flag_(SimContext::ActingAsSystem()), was_(flag_) { flag_ = true; }
  ~SpoolerAsSystem() { flag_ = was_; }
  SpoolerAsSystem(const SpoolerAsSystem &) = delete;
  SpoolerAsSystem &operator=(const SpoolerAsSystem &) = delete;

 private:
  bool &flag_;
  bool was_;
};

// Registry access for the spooler, always in the 64-bit view and as the service's
// account (whatever the calling user may do).
class SpoolKey {
 public:
  SpoolKey(IRegistry &registry, HKEY root, const std::u16string &path, bool create);
  ~SpoolKey();
  SpoolKey(const SpoolKey &) = delete;
  SpoolKey &operator=(const SpoolKey &) = delete;
  bool ok() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

  bool Has(const std::u16string &name);
  std::u16string String(const std::u16string &name);
  DWORD Dword(const std::u16string &name, DWORD fallback = 0);
  ULONGLONG Qword(const std::u16string &name);
  std::vector<std::u16string> Multi(const std::u16string &name);
  std::vector<BYTE> Binary(const std::u16string &name, DWORD *type = nullptr);
  void SetString(const std::u16string &name, const std::u16string &value);
  void SetDword(const std::u16string &name, DWORD value);
  void SetQword(const std::u16string &name, ULONGLONG value);
  void SetMulti(const std::u16string &name, const std::vector<std::u16string> &values);
  void SetBinary(const std::u16string &name, const std::vector<BYTE> &value, DWORD type = REG_BINARY);
  std::vector<std::u16string> SubKeys();

 private:
  IRegistry &registry_;
  HKEY key_ = nullptr;
};
// Creates a folder with the folders above it (a Windows path with its drive).
void MakeSpoolFolders(IFiles &files, const std::u16string &folder);
// Copies the values of one key of HKLM to another (created when missing).
void CopySpoolValues(IRegistry &registry, const std::u16string &from, const std::u16string &to);
// Deletes a key with everything below it; true when it is gone.
bool DeleteSpoolKey(IRegistry &registry, HKEY root, const std::u16string &path);

extern const char16_t *const kPrintKey;        // SYSTEM\CurrentControlSet\Control\Print
extern const char16_t *const kLocalPortsKey;   // SOFTWARE\Microsoft\Windows NT\CurrentVersion\Ports
extern const char16_t *const kWindowsUserKey;  // Software\Microsoft\Windows NT\CurrentVersion\Windows

}  // namespace win::sim
