#pragma once
// A Windows 10 (x64) system for the Vista-and-later install steps: the fixture package,
// Windows' own programs (pnputil, cmd, certutil), devices, the driver store, and what
// the shell was told or asked to start.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/installer.h"
#include "foundation/tests/test_paths.h"
#include "install_fixture.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_system.h"

namespace engine_test {

inline constexpr win::HRESULT kNotTrusted = static_cast<win::HRESULT>(0x800F0243);
inline constexpr const char *kZt400Inf = "C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT400.inf";

// A program the shell started elevated.
struct ElevatedRun {
  std::string file, parameters, directory;
  int show;
  bool declined;
};

class Windows6Fixture : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    PrepareWindows();
  }
  // The package and Windows' own programs (pnputil, cmd, certutil) in place.
  void PrepareWindows() {
    InstallPackage();
    ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
  }
  void MakeMachine(const std::function<void(win::sim::MachineDescription &)> &change) {
    win::sim::MachineDescription machine;
    win::sim::ServiceDescription spooler;
    spooler.name = "Spooler";
    spooler.state = 4;
    machine.services.push_back(spooler);
    change(machine);
    MakeSystem(machine);
    PrepareWindows();
  }
  // The package signed with the fixture's publisher certificate.
  void SignPackage(const char *certificate = "TavrinePublisher.cer") {
    InstallHostProgram(std::u16string(kPackageFolder) + u"\\TavrinePublisher.cer",
                       std::string(corvane_test::TestCertificatesDir()) + "/" + certificate);
  }
  // A present USB printer of the model (its port USB001).
  void PlugZt410() {
    win::sim::DeviceManager devices(system().Context());
    win::sim::DeviceNode node, made;
    node.instanceId = u"USBPRINT\\ZantorZT410A1\\1";
    node.hardwareIds = {u"USBPRINT\\ZantorZT410A1"};
    ASSERT_TRUE(devices.Plug(node, u"", made));
  }
  std::vector<win::sim::DriverPackage> StagedPackages() {
    return win::sim::DriverStore(system().Context()).Packages();
  }
  std::vector<ElevatedRun> ElevatedRuns() {
    std::vector<ElevatedRun> runs;
    std::ifstream in(sim_->root() + "/ui/shell.log");
    std::string line;
    while (std::getline(in, line)) {
      auto record = nlohmann::json::parse(line);
      if (record.value("verb", "") == "runas") {
        runs.push_back({record["file"], record["parameters"], record["directory"], record["show"].get<int>(),
                        record["declined"].get<bool>()});
      }
    }
    return runs;
  }

  // The system time (ms) of the last line of the test's log that holds the text.
  long long LogTimeMs(const std::string &text) {
    long long at = -1;
    std::ifstream in(sim_->root() + "/eventlog/Application.log");
    std::string line;
    while (std::getline(in, line)) {
      auto event = nlohmann::json::parse(line);
      std::string joined;
      for (const auto &piece : event["strings"]) {
        joined += piece.get<std::string>();
      }
      if (event["source"] != source_ || joined.find(text) == std::string::npos) {
        continue;
      }
      std::tm parts{};
      int ms = 0;
      const std::string stamp = event["time"].get<std::string>();
      std::sscanf(stamp.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &ms);
      parts.tm_year -= 1900;
      parts.tm_mon -= 1;
      at = static_cast<long long>(::timegm(&parts)) * 1000 + ms;
    }
    return at;
  }
  static bool Holds(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // A printer of the model scheduled like an install line, then the installer run.
  win::HRESULT Install(Installer &installer, const char *model, const char *name, const char *port, bool pnp,
                       bool makeDefault = false, bool otherArchitecture = false) {
    installer.LoadInfDirectory(OString(kPackageFolder));
    installer.AddPrinterToInstall(OString(model), OString(name), OString(port), OString(""),
                                  makeDefault ? 1 : 0, pnp, otherArchitecture);
    installer.StartSpooler();
    return installer.Install(false);
  }
};

}  // namespace engine_test
