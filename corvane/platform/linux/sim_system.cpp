/*
 * Creates, opens and restarts a simulated Windows machine that lives under a root folder of the
 * Linux host. Create writes machine.json, calls Open and then fills in folders, registry keys, the
 * spooler and the services through the system's own interfaces. Open parses machine.json and
 * passes a new context to the constructor, which makes the API objects around it. Those objects
 * and the setters share that one context, and the setters that assign its fields directly do so
 * under stateMutex. Restart carries out the file moves left for the next boot, and
 * makeDefaultSystem opens the machine that the environment names.
 */
#include "platform/linux/sim_system.h"

#include "platform/linux/sim_file_time.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/linux/sim_disk_budget.h"
#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Resolves a relative root against the current folder and tidies it by text alone, so links are
// not followed and the folder need not exist yet: /tmp/a/../sim/ becomes /tmp/sim. The root /
// keeps its slash. If the current folder cannot be had, the path comes back as given.
std::string AbsoluteRoot(const std::string &root) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(root, error);
  if (error) {
    return root;
  }
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

using Json = nlohmann::ordered_json;

// The tick count and the performance counter come from the monotonic clock, so setting the host's
// time does not make them jump. Only the system time follows the host's wall clock.
class RealClock : public IClock {
 public:
  explicit RealClock(LONG bias) : bias_(bias) {}
  ULONGLONG GetTickCount64() override {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds: 5 s and 250000000 ns give 5250.
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
  }
  BOOL QueryPerformanceCounter(LARGE_INTEGER *count) override {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Counts units of 100 ns and so must agree with the frequency of 10000000 a second below: 2 s
    // and 500 ns give 20000005.
    count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
    return TRUE;
  }
  BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency) override {
    frequency->QuadPart = 10000000;
    return TRUE;
  }
  void GetSystemTimeAsFileTime(FILETIME *time) override {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    *time = U64ToFileTime(ToFileTime(ts));
  }
  LONG TimeZoneBiasMinutes() override { return bias_; }

 private:
  // Copied when the clock is made; a clock already in use does not notice a later change to the
  // machine description.
  LONG bias_;
};

// A key that is absent or null leaves the field's default in place, which lets a short
// machine.json work. A value of the wrong type throws. The contains test has to come first,
// because indexing a const object with a missing key is not allowed.
template <typename T>
void Read(const Json &j, const char *key, T &field) {
  if (j.contains(key) && !j[key].is_null()) {
    field = j[key].get<T>();
  }
}

// The temporary file lies beside the target, so the rename stays on one file system and a reader
// sees either the old content or the new, not a part of it. The process id in its name keeps two
// writing processes apart. The fsync comes before the rename so that the final name does not point
// at data that has not reached the disk.
bool WriteFileAtomically(const std::string &path, const std::string &bytes) {
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  FILE *f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
            ::fsync(fileno(f)) == 0;
  // fclose stands first in the condition so that the file is closed even after a failed write; its
  // own failure counts too, as it can report a late write error.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Empty strings inside the list are kept, because in the pending renames an empty second string
// means delete. With | for a zero, a||b|c|| gives a, empty, b, c. A list that ends in a delete,
// a|||, gives a and empty: just two empty tokens are dropped at the end, not all of them.
std::vector<std::u16string> SplitMultiString(const std::u16string &list) {
  std::vector<std::u16string> tokens;
  std::u16string cur;
  for (char16_t c : list) {
    if (c == 0) {
      tokens.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  tokens.push_back(cur);
  // The list ends in the terminator of its last string and one more zero.
  for (int i = 0; i < 2 && !tokens.empty() && tokens.back().empty(); ++i) {
    tokens.pop_back();
  }
  return tokens;
}

// RegCreateKeyExW opens a key that is already there, so running this over an existing system does
// not clear it. The view flag picks the 64-bit or 32-bit side of the registry; 0 leaves that to
// the program's own bits.
void CreateKey(IRegistry &reg, HKEY root, const std::u16string &path, REGSAM view = 0) {
  HKEY key = nullptr;
  if (reg.RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    reg.RegCloseKey(key);
  }
}

void SetString(IRegistry &reg, HKEY root, const std::u16string &path, const std::u16string &name,
               const std::u16string &value) {
  HKEY key = nullptr;
  if (reg.RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                          nullptr) == ERROR_SUCCESS) {
    // The size is in bytes and includes the closing zero: a text of 4 characters is stored as 10
    // bytes.
    reg.RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * 2));
    reg.RegCloseKey(key);
  }
}

}  // namespace

std::unique_ptr<IClock> MakeRealClock(SimContext &ctx) {
  return std::make_unique<RealClock>(ctx.machine.timeZoneBiasMinutes);
}

// Reads what FormatMachineDescription writes, so a key renamed or added in one must be changed in
// the other too, or the setting falls back to its default when the system is opened. Text that is
// not JSON throws, as do the checks on services, architecture and program bits.
MachineDescription ParseMachineDescription(const std::string &text) {
  Json j = Json::parse(text);
  MachineDescription m;
  if (j.contains("windows")) {
    const Json &w = j["windows"];
    Read(w, "major", m.majorVersion);
    Read(w, "minor", m.minorVersion);
    Read(w, "build", m.buildNumber);
    Read(w, "platform_id", m.platformId);
    Read(w, "product_type", m.productType);
    Read(w, "suite_mask", m.suiteMask);
    Read(w, "service_pack", m.servicePack);
    Read(w, "service_pack_major", m.servicePackMajor);
    Read(w, "service_pack_minor", m.servicePackMinor);
  }
  Read(j, "architecture", m.architecture);
  Read(j, "program_bits", m.programBits);
  Read(j, "code_page", m.codePage);
  Read(j, "oem_code_page", m.oemCodePage);
  Read(j, "lcid", m.lcid);
  Read(j, "language_abbreviation", m.languageAbbreviation);
  Read(j, "iso_language", m.isoLanguage);
  Read(j, "iso_country", m.isoCountry);
  Read(j, "computer_name", m.computerName);
  Read(j, "user_name", m.userName);
  Read(j, "user_sid", m.userSid);
  Read(j, "administrator", m.administrator);
  Read(j, "elevationDeclined", m.elevationDeclined);
  Read(j, "windows_directory", m.windowsDirectory);
  Read(j, "common_app_data", m.commonAppData);
  Read(j, "user_profile", m.userProfile);
  Read(j, "temp_directory", m.tempDirectory);
  Read(j, "program_path", m.programPath);
  Read(j, "time_zone_bias_minutes", m.timeZoneBiasMinutes);
  Read(j, "pnpQueueDelayMs", m.pnpQueueDelayMs);
  Read(j, "untrustedPublisherAnswer", m.untrustedPublisherAnswer);
  if (j.contains("bluetooth")) {
    const Json &b = j["bluetooth"];
    Read(b, "library", m.bluetooth.library);
    Read(b, "radio", m.bluetooth.radio);
    Read(b, "select", m.bluetooth.select);
    if (b.contains("devices")) {
      for (const Json &item : b["devices"]) {
        BluetoothDeviceDescription device;
        Read(item, "address", device.address);
        Read(item, "name", device.name);
        Read(item, "classOfDevice", device.classOfDevice);
        m.bluetooth.devices.push_back(device);
      }
    }
  }
  if (j.contains("system_metrics")) {
    for (auto &[k, v] : j["system_metrics"].items()) {
      // JSON object keys are strings, so the metric's index is turned back into a number here; a
      // key that does not begin with a number throws.
      m.systemMetrics.emplace_back(std::stoi(k), v.get<int>());
    }
  }
  if (j.contains("services")) {
    for (const Json &item : j["services"]) {
      ServiceDescription service;
      Read(item, "name", service.name);
      Read(item, "state", service.state);
      Read(item, "startMs", service.startMs);
      Read(item, "stopMs", service.stopMs);
      Read(item, "neverStarts", service.neverStarts);
      Read(item, "neverStops", service.neverStops);
      Read(item, "fallsBackToStoppedTimes", service.fallsBackToStoppedTimes);
      Read(item, "accessDenied", service.accessDenied);
      // 1 to 7 is the range of the Windows service states, from SERVICE_STOPPED to SERVICE_PAUSED.
      if (service.name.empty() || service.state < 1 || service.state > 7) {
        throw std::runtime_error("machine description: a service needs a name and a state from 1 to 7");
      }
      m.services.push_back(service);
    }
  }
  // Checked after the reading, so these tests see the value that will be used, whether it came
  // from the file or from the defaults.
  if (m.architecture != "x64" && m.architecture != "x86") {
    throw std::runtime_error("machine description: architecture must be x64 or x86");
  }
  if (m.programBits != 32 && m.programBits != 64) {
    throw std::runtime_error("machine description: program_bits must be 32 or 64");
  }
  return m;
}

// Json is the ordered kind here, so the keys appear in the order they are set and the same
// description gives the same text each time.
std::string FormatMachineDescription(const MachineDescription &m) {
  Json j;
  j["windows"] = {{"major", m.majorVersion},
                  {"minor", m.minorVersion},
                  {"build", m.buildNumber},
                  {"platform_id", m.platformId},
                  {"product_type", m.productType},
                  {"suite_mask", m.suiteMask},
                  {"service_pack", m.servicePack},
                  {"service_pack_major", m.servicePackMajor},
                  {"service_pack_minor", m.servicePackMinor}};
  j["architecture"] = m.architecture;
  j["program_bits"] = m.programBits;
  j["code_page"] = m.codePage;
  j["oem_code_page"] = m.oemCodePage;
  j["lcid"] = m.lcid;
  j["language_abbreviation"] = m.languageAbbreviation;
  j["iso_language"] = m.isoLanguage;
  j["iso_country"] = m.isoCountry;
  j["computer_name"] = m.computerName;
  j["user_name"] = m.userName;
  j["user_sid"] = m.userSid;
  j["administrator"] = m.administrator;
  j["elevationDeclined"] = m.elevationDeclined;
  j["windows_directory"] = m.windowsDirectory;
  j["common_app_data"] = m.commonAppData;
  j["user_profile"] = m.userProfile;
  j["temp_directory"] = m.tempDirectory;
  j["program_path"] = m.programPath;
  j["time_zone_bias_minutes"] = m.timeZoneBiasMinutes;
  j["pnpQueueDelayMs"] = m.pnpQueueDelayMs;
  j["untrustedPublisherAnswer"] = m.untrustedPublisherAnswer;
  Json bluetoothDevices = Json::array();
  for (const auto &device : m.bluetooth.devices) {
    bluetoothDevices.push_back(
        {{"address", device.address}, {"name", device.name}, {"classOfDevice", device.classOfDevice}});
  }
  j["bluetooth"] = {{"library", m.bluetooth.library},
                    {"radio", m.bluetooth.radio},
                    {"devices", bluetoothDevices},
                    {"select", m.bluetooth.select}};
  // Started as an object, not as a null value, so that a machine without metrics is written with
  // {} here. The arrays for devices and services are started as arrays for the same reason.
  Json metrics = Json::object();
  for (auto &[k, v] : m.systemMetrics) {
    metrics[std::to_string(k)] = v;
  }
  j["system_metrics"] = metrics;
  Json services = Json::array();
  for (const auto &service : m.services) {
    services.push_back({{"name", service.name},
                        {"state", service.state},
                        {"startMs", service.startMs},
                        {"stopMs", service.stopMs},
                        {"neverStarts", service.neverStarts},
                        {"neverStops", service.neverStops},
                        {"fallsBackToStoppedTimes", service.fallsBackToStoppedTimes},
                        {"accessDenied", service.accessDenied}});
  }
  j["services"] = services;
  // dump throws when a string is not valid UTF-8, so names must be converted before they are put
  // into the description.
  return j.dump(2) + "\n";
}

SimContext &SimSystem::Context() {
  return impl_->ctx;
}

SimSystem::SimSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  SimContext &ctx = impl_->ctx;
  // Set before the objects are made, because they reach each other through ctx.system, as the
  // spooler does for the files and the registry. The objects are given the context itself, which
  // stays where it is when the pointer to Impl is moved.
  ctx.system = this;
  impl_->registry = MakeRegistry(ctx);
  impl_->kernel = MakeKernel(ctx);
  impl_->files = MakeFiles(ctx);
  impl_->eventLog = MakeEventLog(ctx);
  impl_->systemInfo = MakeSystemInfo(ctx);
  impl_->text = MakeText(ctx);
  impl_->version = MakeVersion(ctx);
  impl_->debug = MakeDebug(ctx);
  impl_->modules = MakeModules(ctx);
  impl_->services = MakeServices(ctx);
  impl_->security = MakeSecurity(ctx);
  impl_->profile = MakeProfile(ctx);
  impl_->shell = MakeShell(ctx);
  impl_->spooler = MakeSpooler(ctx);
  impl_->setupApi = MakeSetupApi(ctx);
  impl_->crypt = MakeCrypt(ctx);
  impl_->bluetooth = MakeBluetooth(ctx);
  impl_->user = MakeUser(ctx);
  impl_->image = MakeImage(ctx);
  // The program starts in its own folder when that exists, else in the drive's root.
  std::u16string program = ctx.programPath;
  // C:\App\run.exe gives C:\App. A program path without a backslash gives an empty folder, and the
  // drive's root set below stays.
  std::u16string folder = program.substr(
      0, program.find_last_of(u'\\') == std::u16string::npos ? 0 : program.find_last_of(u'\\'));
  ctx.currentDirectory = u"C:\\";
  if (!folder.empty() && impl_->files->SetCurrentDirectoryW(folder.c_str())) {
    return;
  }
}

SimSystem::~SimSystem() = default;

// Throws when machine.json is missing or does not parse. Each call builds a context of its own, so
// two systems opened on one root share what is stored there but not their clock, hook or program
// path.
std::shared_ptr<SimSystem> SimSystem::Open(const std::string &rootGiven) {
  // Absolute once: the programs the system starts run in folders of their own.
  const std::string root = AbsoluteRoot(rootGiven);
  std::ifstream in(root + "/machine.json");
  if (!in) {
    throw std::runtime_error("no simulated Windows system at " + root + " (machine.json missing)");
  }
  std::stringstream text;
  text << in.rdbuf();
  auto impl = std::make_unique<Impl>(root, ParseMachineDescription(text.str()));
  return std::shared_ptr<SimSystem>(new SimSystem(std::move(impl)));
}

// May be run on a root that exists: machine.json is replaced, while folders and keys already there
// are kept. The order matters, since folders and registry keys are made through the opened system,
// and the spooler and services are seeded on top of them.
std::shared_ptr<SimSystem> SimSystem::Create(const std::string &rootGiven,
                                             const MachineDescription &machine) {
  const std::string root = AbsoluteRoot(rootGiven);
  if (!MakeDirs(root) || !MakeDirs(root + "/drives/c")) {
    throw std::runtime_error("cannot create a simulated Windows system at " + root);
  }
  if (!WriteFileAtomically(root + "/machine.json", FormatMachineDescription(machine))) {
    throw std::runtime_error("cannot write " + root + "/machine.json");
  }
  // Open reads back the file just written, so the checks in ParseMachineDescription apply to the
  // caller's description as well.
  auto system = Open(root);
  IFiles &files = system->files();
  std::vector<std::u16string> folders;
  std::u16string windir = FromUtf8(machine.windowsDirectory);
  folders = {windir,
             windir + u"\\System32",
             windir + u"\\System32\\spool",
             windir + u"\\System32\\spool\\drivers",
             windir + u"\\Temp",
             windir + u"\\inf",
             u"C:\\Program Files",
             u"C:\\Users"};
  // The spooler's driver folders of the machine's environments, and from Vista on the
  // driver store, as every such Windows has them.
  folders.push_back(windir + u"\\System32\\spool\\drivers\\w32x86\\3");
  if (machine.Is64BitWindows()) {
    folders.push_back(windir + u"\\System32\\spool\\drivers\\x64\\3");
  }
  if (machine.majorVersion >= 6) {
    folders.push_back(windir + u"\\System32\\DriverStore\\FileRepository");
  }
  if (machine.Is64BitWindows()) {
    folders.push_back(windir + u"\\SysWOW64");
    folders.push_back(u"C:\\Program Files (x86)");
  }
  for (const std::string *extra : {&machine.commonAppData, &machine.userProfile, &machine.tempDirectory}) {
    if (!extra->empty()) {
      folders.push_back(FromUtf8(*extra));
    }
  }
  void *old = nullptr;
  // For a 32-bit program on 64-bit Windows, System32 would otherwise be redirected to SysWOW64 and
  // the native folder would not be made. The flag is true only when the switch worked, so the
  // revert below has a valid old value.
  bool redirected = machine.IsWow64() && files.Wow64DisableWow64FsRedirection(&old);
  for (const auto &folder : folders) {
    // CreateDirectoryW makes one level at a time, so parents are made first. The search starts at
    // 3 to skip the drive's own backslash: C:\Windows\Temp makes C:\Windows, then the whole path
    // when no further backslash is found. A level that exists already just fails and the loop goes
    // on.
    for (std::size_t at = folder.find(u'\\', 3);; at = folder.find(u'\\', at + 1)) {
      files.CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
      if (at == std::u16string::npos) {
        break;
      }
    }
  }
  if (redirected) {
    files.Wow64RevertWow64FsRedirection(old);
  }
  IRegistry &reg = system->registry();
  // A user's hive lies below HKEY_USERS under the user's SID, so the keys of the described user
  // are made there by name.
  std::u16string sid = FromUtf8(machine.userSid);
  for (const char16_t *path :
       {u"SOFTWARE\\Classes", u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
        u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments",
        u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors",
        u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers",
        u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", u"SYSTEM\\CurrentControlSet\\Enum",
        u"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application",
        u"SYSTEM\\CurrentControlSet\\Services\\EventLog\\System"}) {
    // The 64-bit view is asked for outright; a 32-bit program's default view would put the
    // SOFTWARE keys under WOW6432Node.
    CreateKey(reg, HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY);
  }
  if (machine.Is64BitWindows()) {
    CreateKey(reg, HKEY_LOCAL_MACHINE, u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
              KEY_WOW64_64KEY);
  }
  CreateKey(reg, HKEY_USERS, u".DEFAULT\\Software");
  CreateKey(reg, HKEY_USERS, sid + u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  CreateKey(reg, HKEY_USERS, sid + u"\\Printers");
  std::u16string nt = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  SetString(reg, HKEY_LOCAL_MACHINE, nt, u"CurrentBuild", FromUtf8(std::to_string(machine.buildNumber)));
  // Major and minor are joined by a dot: 6 and 1 give 6.1.
  SetString(reg, HKEY_LOCAL_MACHINE, nt, u"CurrentVersion",
            FromUtf8(std::to_string(machine.majorVersion) + "." + std::to_string(machine.minorVersion)));
  SeedSpooler(system->impl_->ctx);
  // Services last: a service that starts running sees the system made above.
  SeedServices(system->impl_->ctx, machine.services);
  return system;
}

const std::string &SimSystem::root() const {
  return impl_->ctx.root;
}
const MachineDescription &SimSystem::machine() const {
  return impl_->ctx.machine;
}

// Follows the same redirection as the simulated program, so for a 32-bit program a System32 path
// can lead to the SysWOW64 folder on the host. Returns an empty string when the path cannot be
// parsed or mapped. The two exists flags are not consulted, so a result does not prove that the
// file is there.
std::string SimSystem::HostPath(std::u16string_view windowsPath) {
  WinPath parsed;
  DWORD error = 0;
  std::string host;
  bool exists = false, parentExists = false;
  if (!impl_->ctx.Parse(windowsPath, parsed, error) ||
      !impl_->ctx.Host(impl_->ctx.Redirect(parsed), host, exists, parentExists)) {
    return std::string();
  }
  return host;
}

// A null clock brings back the real one, with the machine's time zone bias.
void SimSystem::SetClock(std::shared_ptr<IClock> clock) {
  if (!clock) {
    clock = std::shared_ptr<IClock>(MakeRealClock(impl_->ctx));
  }
  std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
  impl_->ctx.clock = std::move(clock);
}

void SimSystem::SetServiceHook(ServiceHook hook) {
  std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
  impl_->ctx.serviceHook = std::move(hook);
}

std::vector<std::pair<std::u16string, DWORD>> SimSystem::Services() {
  return ListServices(impl_->ctx);
}

bool SimSystem::SetServiceState(std::u16string_view name, DWORD state) {
  // The qualified name is needed: inside the class, a plain SetServiceState would find this member
  // and not the free function. SetDiskBudget below does the same.
  return win::sim::SetServiceState(impl_->ctx, name, state);
}

// Changes the description in memory only; machine.json keeps its value, and a later Open starts
// from that again.
void SimSystem::SetProgramBits(int bits) {
  std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
  impl_->ctx.machine.programBits = bits;
}

// Does not move the current directory, which the constructor chose from the earlier program path.
void SimSystem::SetProgramPath(std::u16string_view windowsPath) {
  std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
  impl_->ctx.programPath = std::u16string(windowsPath);
}

void SimSystem::SetCommandLine(std::u16string_view commandLine) {
  std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
  impl_->ctx.commandLine = std::u16string(commandLine);
  // Tells an empty command line that was given from none given at all.
  impl_->ctx.commandLineKnown = true;
}

// Works only on a file or folder that exists, and returns false otherwise. The path is taken as
// written, without the redirection HostPath applies, and the owner is recorded under its folded
// form so that letter case does not matter.
bool SimSystem::SetFileOwner(std::u16string_view windowsPath, std::u16string_view sid) {
  WinPath path;
  DWORD error = 0;
  std::string host;
  bool exists = false, parentExists = false;
  if (!impl_->ctx.Parse(std::u16string(windowsPath), path, error) ||
      !impl_->ctx.Host(path, host, exists, parentExists) || !exists) {
    return false;
  }
  impl_->ctx.RecordOwner(path.Folded(), std::u16string(sid));
  return true;
}

bool SimSystem::SetDiskBudget(std::u16string_view folder, long long bytes) {
  return win::sim::SetDiskBudget(impl_->ctx, folder, bytes);
}

// Plays a reboot in the order Windows has it: pending renames and deletes first, then the loss of
// volatile keys, then the start of the services. A failed move does not stop the rest; it is added
// to the report with its error number.
SimSystem::RestartReport SimSystem::Restart() {
  RestartReport report;
  // The moves happen while Windows starts, before any service holds a file loaded.
  std::function<bool(const std::string &)> held;
  {
    std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
    // The check for loaded images is taken out for the duration of the moves, as it could refuse
    // files that nothing holds during a boot. A moved-from std::function has no defined content,
    // hence the explicit null after it.
    held = std::move(impl_->ctx.heldImage);
    impl_->ctx.heldImage = nullptr;
  }
  IRegistry &reg = registry();
  IFiles &fs = files();
  HKEY key = nullptr;
  const char16_t *sessionManager = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  if (reg.RegOpenKeyExW(HKEY_LOCAL_MACHINE, sessionManager, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) ==
      ERROR_SUCCESS) {
    DWORD size = 0, type = 0;
    if (reg.RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type, nullptr, &size) ==
        ERROR_SUCCESS) {
      // The first query only asks for the size, which is in bytes; half of it is the number of
      // UTF-16 units.
      std::u16string list(size / 2, u'\0');
      reg.RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type,
                           reinterpret_cast<BYTE *>(list.data()), &size);
      std::vector<std::u16string> items = SplitMultiString(list);
      bool &disabled = SimContext::RedirectionDisabled();
      bool wasDisabled = disabled;
      disabled = true;  // the session manager works on the native paths
      // The list is read in pairs of source and destination. An odd last item is still handled:
      // its destination counts as empty, which means delete.
      for (std::size_t i = 0; i + 1 < items.size() || i < items.size(); i += 2) {
        std::u16string from = items[i];
        std::u16string to = i + 1 < items.size() ? items[i + 1] : std::u16string();
        bool replace = !to.empty() && to[0] == u'!';
        if (replace) {
          to.erase(0, 1);
        }
        auto strip = [](std::u16string &p) {
          if (p.rfind(u"\\??\\", 0) == 0) {
            p.erase(0, 4);
          }
        };
        strip(from);
        strip(to);
        BOOL ok = FALSE;
        if (to.empty()) {
          // A folder needs RemoveDirectoryW, which takes only an empty one. A path that is not
          // there goes to DeleteFileW, whose failure then supplies the error for the report.
          DWORD attrs = fs.GetFileAttributesW(from.c_str());
          ok = (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY))
                   ? fs.RemoveDirectoryW(from.c_str())
                   : fs.DeleteFileW(from.c_str());
          if (ok) {
            ++report.deleted;
          }
        } else {
          // Without the ! mark, a destination that already exists makes the move fail, and the
          // pair is listed among the failures.
          ok = fs.MoveFileExW(from.c_str(), to.c_str(),
                              MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0));
          if (ok) {
            ++report.moved;
          }
        }
        if (!ok) {
          report.failures.push_back(Utf16ToUtf8(from) + " -> " + (to.empty() ? "(delete)" : Utf16ToUtf8(to)) +
                                    ": error " + std::to_string(kernel().GetLastError()));
        }
      }
      disabled = wasDisabled;
      // Removed once the pairs have been tried, the failed ones included, so the next restart does
      // not repeat them.
      reg.RegDeleteValueW(key, u"PendingFileRenameOperations");
    }
    reg.RegCloseKey(key);
  }
  DropVolatileRegistryKeys(reg);
  {
    std::lock_guard<std::mutex> lock(impl_->ctx.stateMutex);
    // Back in place before the services start, so that files they load count as held again.
    impl_->ctx.heldImage = std::move(held);
  }
  // The services that run have started anew.
  for (const auto &[name, state] : Services()) {
    if (state == SERVICE_RUNNING) {
      SetServiceState(name, SERVICE_RUNNING);
    }
  }
  return report;
}

IKernel &SimSystem::kernel() {
  return *impl_->kernel;
}
IRegistry &SimSystem::registry() {
  return *impl_->registry;
}
IFiles &SimSystem::files() {
  return *impl_->files;
}
IEventLog &SimSystem::eventLog() {
  return *impl_->eventLog;
}
IClock &SimSystem::clock() {
  // Asked of the context at each call because SetClock can replace the clock; the other interfaces
  // are made once in the constructor and stay for the system's life.
  return impl_->ctx.Clock();
}
ISystemInfo &SimSystem::systemInfo() {
  return *impl_->systemInfo;
}
IText &SimSystem::text() {
  return *impl_->text;
}
IVersion &SimSystem::version() {
  return *impl_->version;
}
IDebug &SimSystem::debug() {
  return *impl_->debug;
}
IImage &SimSystem::image() {
  return *impl_->image;
}
IUser &SimSystem::user() {
  return *impl_->user;
}
IModules &SimSystem::modules() {
  return *impl_->modules;
}
IServices &SimSystem::services() {
  return *impl_->services;
}
ISecurity &SimSystem::security() {
  return *impl_->security;
}
IProfile &SimSystem::profile() {
  return *impl_->profile;
}
IShell &SimSystem::shell() {
  return *impl_->shell;
}
ISpooler &SimSystem::spooler() {
  return *impl_->spooler;
}
ISetupApi &SimSystem::setupApi() {
  return *impl_->setupApi;
}
ICrypt &SimSystem::crypt() {
  return *impl_->crypt;
}
IBluetooth &SimSystem::bluetooth() {
  return *impl_->bluetooth;
}

}  // namespace win::sim

namespace win {

// The system a program started here runs on: CORVANE_SYSROOT names its root; a program
// started by another one on the simulated system also gets its path and folder.
std::shared_ptr<ISystem> makeDefaultSystem() {
  const char *root = std::getenv("CORVANE_SYSROOT");
  // An empty variable counts as one that is not set.
  if (!root || !*root) {
    throw std::runtime_error("CORVANE_SYSROOT is not set: no simulated Windows system to run on");
  }
  auto system = sim::SimSystem::Open(root);
  if (const char *program = std::getenv("CORVANE_PROGRAM")) {
    // This comes after Open, so the constructor has already picked a folder from the default
    // program path. CORVANE_CWD, applied last, is what gives the program its own folder.
    system->SetProgramPath(Utf8ToUtf16(program));
  }
  if (const char *line = std::getenv("CORVANE_COMMAND_LINE")) {
    system->SetCommandLine(Utf8ToUtf16(line));
  }
  if (const char *cwd = std::getenv("CORVANE_CWD")) {
    system->files().SetCurrentDirectoryW(Utf8ToUtf16(cwd).c_str());
  }
  return system;
}

}  // namespace win
