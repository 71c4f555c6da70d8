// winsim devices and install-tools: device nodes plugged in and out by hand, and
// Windows' own programs put into the simulated system.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_spooler.h"
#include "platform/linux/sim_system.h"
#include "platform/win_strings.h"
#include "tools/winsim/winsim_commands.h"

namespace winsim {
namespace {

const char kDevicesUsage[] =
    "usage: winsim devices plug|phantom HARDWARE_ID[,MORE_IDS] [--instance ID] [--class "
    "Printer|Ports|USB|PNPPrinters]\n"
    "                     [--desc TEXT] [--port NAME] [--compatible IDS] [--value NAME=VALUE]...\n"
    "       winsim devices unplug INSTANCE_ID\n"
    "       winsim devices list\n"
    "       winsim devices packages\n";

std::vector<std::u16string> DeviceIds(const std::string &text) {
  std::vector<std::u16string> ids;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(',', start);
    std::string id = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!id.empty()) {
      ids.push_back(win::Utf8ToUtf16(id));
    }
    start = comma == std::string::npos ? text.size() : comma + 1;
  }
  return ids;
}

int PlugDevice(win::sim::SimSystem &system, Args args, bool phantom, std::ostream &out, std::ostream &err) {
  using namespace win::sim;
  std::string instance = TakeOption(args, "--instance");
  std::string cls = TakeOption(args, "--class");
  std::string description = TakeOption(args, "--desc", "USB Printing Support");
  std::string port = TakeOption(args, "--port");
  std::string compatible = TakeOption(args, "--compatible");
  std::vector<std::pair<std::string, std::string>> values;
  for (std::string value = TakeOption(args, "--value"); !value.empty(); value = TakeOption(args, "--value")) {
    std::size_t eq = value.find('=');
    if (eq == std::string::npos) {
      err << kDevicesUsage;
      return 2;
    }
    values.emplace_back(value.substr(0, eq), value.substr(eq + 1));
  }
  if (args.size() != 1) {
    err << kDevicesUsage;
    return 2;
  }
  DeviceNode node;
  node.hardwareIds = DeviceIds(args[0]);
  node.compatibleIds = DeviceIds(compatible);
  if (node.hardwareIds.empty()) {
    err << kDevicesUsage;
    return 2;
  }
  // An instance id as Windows makes them: the hardware id, then a number of the parent.
  if (instance.empty()) {
    char tail[32];
    std::snprintf(
        tail, sizeof tail, "\\7&%08X&0&1",
        static_cast<unsigned>(std::hash<std::u16string>()(win::FoldCase(node.hardwareIds[0])) & 0xFFFFFFFF));
    instance = win::Utf16ToUtf8(node.hardwareIds[0]) + tail;
  }
  node.instanceId = win::Utf8ToUtf16(instance);
  std::u16string enumerator = win::FoldCase(node.Enumerator());
  if (cls.empty()) {
    cls = enumerator == win::FoldCase(u"BTHENUM") ? "Ports"
          : enumerator == win::FoldCase(u"USB")   ? "USB"
                                                  : "Printer";
  }
  if (!SetupClassGuid(win::Utf8ToUtf16(cls), node.classGuid)) {
    err << "winsim: no setup class " << cls << "\n";
    return 2;
  }
  node.description = win::Utf8ToUtf16(description);
  node.configFlags = win::CONFIGFLAG_FINISH_INSTALL;
  DeviceManager devices(system.Context());
  DeviceNode made;
  if (!devices.Plug(node, win::Utf8ToUtf16(port), made)) {
    err << "winsim: cannot plug " << instance << " (error " << win::kernel().GetLastError() << ")\n";
    return 1;
  }
  for (const auto &[name, value] : values) {
    SpoolKey key(system.registry(), win::HKEY_LOCAL_MACHINE, DeviceManager::DeviceKeyPath(made.instanceId),
                 true);
    key.SetString(win::Utf8ToUtf16(name), win::Utf8ToUtf16(value));
  }
  if (phantom) {
    devices.Unplug(made.instanceId);
  }
  out << win::Utf16ToUtf8(made.instanceId) << "\t" << win::Utf16ToUtf8(devices.PortName(made.instanceId))
      << "\n";
  return 0;
}

}  // namespace

int Devices(const std::string &root, const Args &argsIn, std::ostream &out, std::ostream &err) {
  using namespace win::sim;
  if (argsIn.empty()) {
    err << kDevicesUsage;
    return 2;
  }
  auto system = SimSystem::Open(root);
  win::setSystem(system);
  system->SetProgramBits(system->machine().Is64BitWindows() ? 64 : 32);
  Args args(argsIn.begin() + 1, argsIn.end());
  const std::string &what = argsIn[0];
  DeviceManager devices(system->Context());
  if (what == "plug" || what == "phantom") {
    return PlugDevice(*system, args, what == "phantom", out, err);
  }
  if (what == "unplug" && args.size() == 1) {
    if (!devices.Unplug(win::Utf8ToUtf16(args[0]))) {
      err << "winsim: no device " << args[0] << "\n";
      return 1;
    }
    return 0;
  }
  if (what == "list" && args.empty()) {
    devices.Settle();
    for (const auto &node : devices.Nodes()) {
      std::string ids;
      for (const auto &id : node.hardwareIds) {
        ids += (ids.empty() ? "" : ",") + win::Utf16ToUtf8(id);
      }
      out << win::Utf16ToUtf8(node.instanceId) << "\t" << (node.present ? "present" : "phantom")
          << "\tclass=" << win::Utf16ToUtf8(SetupClassName(node.classGuid)) << "\tids=" << ids
          << "\tdesc=" << win::Utf16ToUtf8(node.description)
          << "\tport=" << win::Utf16ToUtf8(devices.PortName(node.instanceId))
          << "\tdriver=" << win::Utf16ToUtf8(node.driverInf) << "\n";
    }
    for (const auto &queue : devices.PendingQueues()) {
      out << "queue to come\t" << win::Utf16ToUtf8(queue[1]) << "\tport=" << win::Utf16ToUtf8(queue[2])
          << "\n";
    }
    return 0;
  }
  if (what == "packages" && args.empty()) {
    for (const auto &package : DriverStore(system->Context()).Packages()) {
      out << win::Utf16ToUtf8(package.published) << "\t" << win::Utf16ToUtf8(package.original) << "\t"
          << win::Utf16ToUtf8(package.storeInf) << "\n";
    }
    return 0;
  }
  err << kDevicesUsage;
  return 2;
}

int InstallTools(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  auto system = win::sim::SimSystem::Open(root);
  system->SetProgramBits(system->machine().Is64BitWindows() ? 64 : 32);
  char self[4096] = {};
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::filesystem::path tools =
      std::filesystem::path(std::string(self, n > 0 ? n : 0)).parent_path() / "corvane-wintools";
  if (!std::filesystem::exists(tools)) {
    err << "winsim: " << tools.string() << " is missing\n";
    return 1;
  }
  std::string windows = system->machine().windowsDirectory;
  std::vector<std::string> targets;
  for (const char *name :
       {"pnputil.exe", "cmd.exe", "certutil.exe", "regsvr32.exe", "rundll32.exe", "cscript.exe"}) {
    targets.push_back(windows + "\\System32\\" + name);
  }
  // A 64-bit Windows keeps 32-bit copies for 32-bit programs, whose System32 is
  // redirected there; pnputil has none.
  if (system->machine().Is64BitWindows()) {
    for (const char *name : {"cmd.exe", "certutil.exe", "regsvr32.exe", "rundll32.exe", "cscript.exe"}) {
      targets.push_back(windows + "\\SysWOW64\\" + name);
    }
  }
  for (const auto &folder : args) {
    targets.push_back(folder + "\\Wendlor64.exe");
  }
  for (const auto &target : targets) {
    std::string host = system->HostPath(win::Utf8ToUtf16(target));
    std::error_code ec;
    if (!host.empty()) {
      std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    }
    if (host.empty() ||
        !std::filesystem::copy_file(tools, host, std::filesystem::copy_options::overwrite_existing, ec)) {
      err << "winsim: cannot write " << target << "\n";
      return 1;
    }
    out << target << "\n";
  }
  // The printing scripts of the user's language.
  std::string scripts = windows + "\\System32\\Printing_Admin_Scripts\\" + system->machine().isoLanguage +
                        "-" + system->machine().isoCountry;
  std::string host = system->HostPath(win::Utf8ToUtf16(scripts));
  std::filesystem::create_directories(host);
  std::ofstream(host + "/Prnport.vbs") << "' Standard TCP/IP port script (simulated: run by cscript.exe)\r\n";
  return 0;
}

}  // namespace winsim
