#pragma once
// A system for the port and printer removals: device nodes plugged in or left as
// phantoms, keys written in the registry's own views, the log of the port helper's runs
// and a wait for a program the removal started and did not wait for.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "analysis/registry_key.h"
#include "platform/linux/sim_devices.h"
#include "removal_fixture.h"

namespace engine_test {

inline constexpr WindowsRelease kWindows10x86{10, 0, "x86"};
inline constexpr WindowsRelease kWindows7x86{6, 1, "x86"};

// One run of the simulated port helper.
struct HelperRun {
  std::string arguments;
  int exitCode;
};

class DeviceRemovalFixture : public RemovalFixture {
 protected:
  // A device node; a phantom when present is false.
  void AddNode(const std::u16string &instance, const win::GUID &setupClass, const std::u16string &port,
               std::vector<std::u16string> compatibleIds = {}, bool present = true,
               const std::u16string &parent = u"") {
    win::sim::DeviceManager devices(system().Context());
    win::sim::DeviceNode node, made;
    node.instanceId = instance;
    node.classGuid = setupClass;
    node.hardwareIds = {instance.substr(0, instance.rfind(u'\\'))};
    node.compatibleIds = std::move(compatibleIds);
    node.description = u"Device " + instance;
    node.parentInstanceId = parent;
    ASSERT_TRUE(devices.Plug(node, port, made));
    if (!present) {
      ASSERT_TRUE(devices.Unplug(instance));
    }
  }
  std::vector<std::string> NodeIds() {
    std::vector<std::string> ids;
    for (const auto &node : win::sim::DeviceManager(system().Context()).Nodes()) {
      ids.push_back(win::Utf16ToUtf8(node.instanceId));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  void SetString(win::HKEY root, const std::string &path, const std::string &name, const std::string &text,
                 int view = 0) {
    RegistryKey key(view);
    ASSERT_TRUE(key.Create(root, OString(path.c_str())));
    ASSERT_TRUE(key.SetString(OString(name.c_str()), OString(text.c_str())));
  }
  std::vector<std::string> ValueNames(win::HKEY root, const std::string &path, int view = 0) {
    RegistryKey key(view);
    std::vector<std::string> names;
    if (key.Open(root, OString(path.c_str()))) {
      OStringArray found;
      key.EnumValueNames(found);
      for (int i = 0; i < found.GetSize(); ++i) {
        names.push_back(Narrow(found[i]));
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The port helper in the program's folder, with Windows' own programs.
  void InstallHelper() {
    ASSERT_EQ(0, Winsim("install-tools 'C:\\Program Files (x86)\\Tavrine\\Corvane'")) << winsimOutput_;
  }
  std::vector<HelperRun> HelperRuns() {
    std::vector<HelperRun> runs;
    std::ifstream in(sim_->root() + "/ui/wendlor64.log");
    for (std::string line; std::getline(in, line);) {
      auto record = nlohmann::json::parse(line);
      runs.push_back({record["arguments"].get<std::string>(), record["exitCode"].get<int>()});
    }
    return runs;
  }
  // Lines of a record file of the system's programs (ui/<name>.log).
  std::vector<nlohmann::json> Records(const std::string &name) {
    std::vector<nlohmann::json> records;
    std::ifstream in(sim_->root() + "/ui/" + name + ".log");
    for (std::string line; std::getline(in, line);) {
      records.push_back(nlohmann::json::parse(line));
    }
    return records;
  }
  // A program the removal started runs on beside the test: true once the record file
  // holds count lines (false when it has not after a generous bound).
  bool WaitForRecords(const std::string &name, std::size_t count) {
    for (int i = 0; i < 6000; ++i) {
      if (Records(name).size() >= count) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

}  // namespace engine_test
