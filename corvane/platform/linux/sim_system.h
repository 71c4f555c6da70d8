#pragma once
// A simulated Windows system under a root folder, so corvane runs and is tested end to
// end here. The root holds:
//   machine.json          the machine description (MachineDescription)
//   drives/c/...          drive folders; names are found ignoring case, kept as written
//   system.db             the registry and file attributes (SQLite, shared by processes)
//   eventlog/<Log>.log    events written with ReportEventW, one JSON object a line
//   debug/output.log      the debugger output (OutputDebugStringW)
//   disk-budgets.txt      folders limited in size (SetDiskBudget)
//   objects/              lock files of named mutexes and of file sharing
//   ui/messagebox.log     message boxes shown, with the answer each got
//   ui/answers.jsonl      answers for message boxes to come ({"text", "answer"} a line)
//   ui/restart.log        restarts of Windows asked for (ExitWindowsEx)
//   ui/messages.log       window messages broadcast (SendNotifyMessageW)
//   ui/deadlock.log       messages sent to a thread that waited in a kernel wait meanwhile
//   ui/shell.log          documents opened and changes told to the shell
//   ui/port-dialogs.jsonl answers for the port monitors' dialogs to come (sim_spooler_dialogs.cpp)
//   ui/port-dialogs.log   port dialogs shown, with the answer each got
// Devices, the driver store and certificates: sim_devices.h, sim_driver_store.h,
// sim_cert_store.h.
// Several processes may use one root at the same time.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_system.h"

namespace win::sim {

class SimContext;

// A service of the machine: its state at the start and how it changes. A start or a
// stop is pending for startMs or stopMs of the system clock; faults keep it pending for
// ever, or let the first starts end stopped, or refuse the service to the program.
struct ServiceDescription {
  std::string name;
  DWORD state = 1;  // SERVICE_STOPPED
  DWORD startMs = 0;
  DWORD stopMs = 0;
  bool neverStarts = false;
  bool neverStops = false;
  int fallsBackToStoppedTimes = 0;
  bool accessDenied = false;
};

// Bluetooth of the machine: whether Bthprops.cpl is there, a radio, the devices in
// range, and the address the user picks in the selection dialog (empty: the dialog is
// closed without a choice).
struct BluetoothDeviceDescription {
  std::string address;  // "00:11:22:33:44:55"
  std::string name;
  DWORD classOfDevice = 0;
};
struct BluetoothDescription {
  bool library = false;
  bool radio = false;
  std::vector<BluetoothDeviceDescription> devices;
  std::string select;
};

struct MachineDescription {
  DWORD majorVersion = 10;
  DWORD minorVersion = 0;
  DWORD buildNumber = 19045;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  BYTE productType = VER_NT_WORKSTATION;
  WORD suiteMask = 0x0100;
  std::string servicePack;
  WORD servicePackMajor = 0;
  WORD servicePackMinor = 0;
  std::string architecture = "x64";  // "x64" or "x86"
  int programBits = 32;              // the simulated program's own width
  UINT codePage = 1252;
  UINT oemCodePage = 850;
  LCID lcid = 0x0409;
  std::string languageAbbreviation = "ENU";
  std::string isoLanguage = "en";
  std::string isoCountry = "US";
  std::string computerName = "CORVANE-SIM";
  std::string userName = "Tester";
  std::string userSid = "S-1-5-21-1004336348-1177238915-682003330-1001";
  bool administrator = true;
  bool elevationDeclined = false;  // the user answers "No" when a program asks to run elevated
  std::string windowsDirectory = "C:\\Windows";
  std::string commonAppData = "C:\\ProgramData";  // empty: the shell knows no such folder
  std::string userProfile = "C:\\Users\\Tester";
  std::string tempDirectory = "C:\\Users\\Tester\\AppData\\Local\\Temp";
  std::string programPath = "C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.exe";
  LONG timeZoneBiasMinutes = 0;
  std::vector<std::pair<int, int>> systemMetrics;  // index, value; others are 0
  std::vector<ServiceDescription> services;
  // Plug and Play: how long after a driver install Windows takes to make the device's
  // printer queue; and the user's answer when Windows asks whether to install a
  // package of a publisher it does not trust ("install"; anything else declines).
  DWORD pnpQueueDelayMs = 2000;
  std::string untrustedPublisherAnswer;
  BluetoothDescription bluetooth;

  bool Is64BitWindows() const { return architecture == "x64"; }
  bool IsWow64() const { return Is64BitWindows() && programBits == 32; }
};

// Reads and writes the machine description (JSON); missing fields keep their defaults.
MachineDescription ParseMachineDescription(const std::string &json);
std::string FormatMachineDescription(const MachineDescription &machine);

class SimSystem : public ISystem {
 public:
  // Opens an existing system; throws std::runtime_error when root holds none.
  static std::shared_ptr<SimSystem> Open(const std::string &root);
  // Makes a new system (or refreshes the machine file of an existing one): the machine
  // file, the drive and standard folders, and the standard registry keys.
  static std::shared_ptr<SimSystem> Create(const std::string &root, const MachineDescription &machine);
  ~SimSystem() override;

  const std::string &root() const;
  const MachineDescription &machine() const;

  // The host path of a Windows path (existing names matched ignoring case); empty when
  // the path cannot be mapped (bad name, no such drive).
  std::string HostPath(std::u16string_view windowsPath);
  // A clock of the caller's (tests: ManualClock); null restores the real one.
  void SetClock(std::shared_ptr<IClock> clock);
  void SetProgramPath(std::u16string_view windowsPath);
  // The command line GetCommandLineW gives (tests; a program started by a simulated
  // process gets its creator's line). Unset: the program path and the host arguments
  // joined by single blanks, as typed.
  void SetCommandLine(std::u16string_view commandLine);
  // The owner (a string SID) of an existing file or folder: a test plants a folder that
  // a standard user made. False when the path does not exist.
  bool SetFileOwner(std::u16string_view windowsPath, std::u16string_view sid);
  // A folder that holds at most `bytes` (its files and those below it), as a small
  // volume mounted there: writes beyond fail with ERROR_DISK_FULL (sim_disk_budget.h).
  // bytes < 0 lifts the limit.
  bool SetDiskBudget(std::u16string_view folder, long long bytes);
  // The width of the program using the system: Windows' own tools are native.
  void SetProgramBits(int bits);
  // Called when a service of this system has come to rest running or stopped, for the
  // parts of the system that follow a service (the spooler).
  using ServiceHook = std::function<void(std::u16string_view name, DWORD state)>;
  void SetServiceHook(ServiceHook hook);
  // Every service with its state (0 when it cannot be read), sorted by name; and a
  // state put in place at once (false: no such service).
  std::vector<std::pair<std::u16string, DWORD>> Services();
  bool SetServiceState(std::u16string_view name, DWORD state);

  struct RestartReport {
    int moved = 0;
    int deleted = 0;
    std::vector<std::string> failures;
  };
  // What a restart of Windows does to the system: the delayed file moves and deletions
  // are carried out in order and removed, and volatile registry keys disappear.
  RestartReport Restart();
  // The system's internals, for the parts of the simulated system outside its areas
  // (winsim, the system's own tools, tests).
  SimContext &Context();

  IKernel &kernel() override;
  IRegistry &registry() override;
  IFiles &files() override;
  IEventLog &eventLog() override;
  IClock &clock() override;
  ISystemInfo &systemInfo() override;
  IText &text() override;
  IVersion &version() override;
  IDebug &debug() override;
  IModules &modules() override;
  IServices &services() override;
  ISecurity &security() override;
  IProfile &profile() override;
  IShell &shell() override;
  ISpooler &spooler() override;
  ISetupApi &setupApi() override;
  ICrypt &crypt() override;
  IBluetooth &bluetooth() override;
  IUser &user() override;
  IImage &image() override;

  struct Impl;

 private:
  explicit SimSystem(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace win::sim
