#pragma once
// A Windows 10 (x64) system for the removal elements: drivers put straight into the
// spooler, and a spooler in front of the simulated one that records the driver
// deletions and can fail them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/engine_services.h"
#include "install_fixture.h"
#include "platform/linux/sim_spooler.h"
#include "spooler_in_front.h"

namespace engine_test {

// One DeletePrinterDriverW or DeletePrinterDriverPackageW call.
struct DriverDeletion {
  std::string call;         // "driver" or "package"
  std::string environment;  // "(native)" for a null environment
  std::string name;         // the driver name or the INF path
  bool operator==(const DriverDeletion &) const = default;
};

class RecordingSpooler : public win::ISpooler {
 public:
  explicit RecordingSpooler(win::ISpooler &inner) : inner_(inner) {}

  win::BOOL EnumPrinterDriversW(win::LPWSTR server, win::LPWSTR environment, win::DWORD level,
                                win::BYTE *buffer, win::DWORD bytes, win::DWORD *needed,
                                win::DWORD *returned) override {
    return inner_.EnumPrinterDriversW(server, environment, level, buffer, bytes, needed, returned);
  }
  win::BOOL DeletePrinterDriverW(win::LPWSTR server, win::LPWSTR environment, win::LPWSTR name) override {
    const std::string env = environment ? win::Utf16ToUtf8(environment) : "(native)";
    deletions.push_back({"driver", env, win::Utf16ToUtf8(name)});
    if (failDeletion) {
      if (const win::DWORD error = failDeletion(env)) {
        win::kernel().SetLastError(error);
        return win::FALSE;
      }
    }
    return inner_.DeletePrinterDriverW(server, environment, name);
  }
  win::HRESULT DeletePrinterDriverPackageW(win::LPCWSTR server, win::LPCWSTR infPath,
                                           win::LPCWSTR environment) override {
    deletions.push_back({"package", environment ? win::Utf16ToUtf8(environment) : "(native)",
                         infPath ? win::Utf16ToUtf8(infPath) : ""});
    return inner_.DeletePrinterDriverPackageW(server, infPath, environment);
  }

  std::vector<DriverDeletion> deletions;
  // The error a driver deletion in the environment fails with (0: it goes through).
  std::function<win::DWORD(const std::string &environment)> failDeletion;

 private:
  win::ISpooler &inner_;
};

// The simulated system with the recording spooler in front of its own.
using RecordingSystem = SpoolerInFrontSystem<RecordingSpooler>;

// An engine that only counts the spooler restarts it was asked for.
class CountingEngine : public EngineServices {
 public:
  bool RestartSpoolerOnce() override {
    ++restarts;
    return true;
  }
  int restarts = 0;
};

class RemovalFixture : public InstallFixture {
 protected:
  // A driver in the spooler's registry; files without a folder are in the driver folder.
  void AddDriver(const std::u16string &name, const std::u16string &environment,
                 const std::u16string &dataFile, const std::u16string &configFile,
                 const std::u16string &infPath = u"") {
    win::sim::SpoolDriver driver;
    driver.name = name;
    driver.environment = environment;
    driver.driverPath = u"tvdzt4.dll";
    driver.dataFile = dataFile;
    driver.configFile = configFile;
    driver.helpFile = u"tvhelp.chm";
    driver.dependentFiles = {u"tvres.dll", u"tvlang.dll"};
    driver.manufacturer = u"Zantor";
    driver.hardwareId = u"usbprint\\zantorzt410a1";
    driver.provider = u"Tavrine Scientific";
    driver.infPath = infPath;
    ASSERT_TRUE(Spooler().AddDriver(driver));
  }
  // Holds the file open without delete sharing, as another program would.
  win::HANDLE HoldOpen(const std::u16string &path) {
    OWow64RedirectionGuard native;
    win::HANDLE held = win::files().CreateFileW(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                                nullptr, win::OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(win::INVALID_HANDLE_VALUE, held);
    return held;
  }
  // From here on the user is a standard one (the test's log is set up already).
  void DropAdministratorRights() { system().Context().machine.administrator = false; }
  win::sim::SimSpooler &Spooler() { return dynamic_cast<win::sim::SimSpooler &>(system().spooler()); }

  // A configuration file of the firm (or of another maker) with a product version.
  void WriteConfigFile(const std::u16string &path, const std::string &company, const std::string &product) {
    win::sim::VersionResourceSpec spec;
    spec.fixed.dwFileVersionMS = spec.fixed.dwProductVersionMS = 0x00070004;
    spec.stringTables.emplace_back("000004B0", std::vector<std::pair<std::string, std::string>>{
                                                   {"CompanyName", company}, {"ProductVersion", product}});
    spec.translations = {0x04B00000};
    auto image = win::sim::BuildPeWithVersion(spec);
    WriteHost(path, std::string(image.begin(), image.end()));
  }

  // The recording spooler in front of this test's system, for the rest of the test.
  RecordingSpooler &Record() {
    recording_ = std::make_shared<RecordingSystem>(sim_->shared());
    recordingScope_ = std::make_unique<win::ScopedSystem>(recording_);
    return recording_->inFront();
  }
  void TearDown() override {
    recordingScope_.reset();
    recording_.reset();
    InstallFixture::TearDown();
  }

  std::shared_ptr<RecordingSystem> recording_;
  std::unique_ptr<win::ScopedSystem> recordingScope_;
};

}  // namespace engine_test
