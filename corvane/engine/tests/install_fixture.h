#pragma once
// A test of the installation steps: a simulated Windows of a chosen version with a
// running spooler, the fixture package, driver binaries of the test's own versions, and
// reading back what the steps wrote to the registry.

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/installer.h"
#include "foundation/system_utils.h"
#include "package_fixture.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_registry.h"
#include "platform/win_spooler.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "printer_record.h"

namespace engine_test {

struct WindowsRelease {
  win::DWORD major = 10;
  win::DWORD minor = 0;
  const char *architecture = "x64";
};

inline constexpr WindowsRelease kWindows2000{5, 0, "x86"};
inline constexpr WindowsRelease kWindowsXP{5, 1, "x86"};
inline constexpr WindowsRelease kWindowsNT4{4, 0, "x86"};
inline constexpr WindowsRelease kWindowsVista{6, 0, "x64"};

struct RegistryValue {
  bool found = false;
  win::DWORD type = 0;
  std::vector<win::BYTE> bytes;
  std::u16string Text() const {
    std::u16string text(reinterpret_cast<const char16_t *>(bytes.data()), bytes.size() / 2);
    while (!text.empty() && text.back() == u'\0') {
      text.pop_back();
    }
    return text;
  }
  win::DWORD Dword() const {
    win::DWORD value = 0;
    if (bytes.size() == 4) {
      std::memcpy(&value, bytes.data(), 4);
    }
    return value;
  }
};

// What the shell was told (SHChangeNotify).
struct ShellRecord {
  long event;
  unsigned flags;
  std::string item;
};

class InstallFixture : public PackageFixture {
 protected:
  // A local printer put in through the spooler (shared when a share name is given).
  void AddLocalPrinter(const std::u16string &name, const std::u16string &driver,
                       const std::u16string &port = u"LPT1:", const std::u16string &share = u"") {
    std::u16string printer = name, portName = port, driverName = driver, processor = u"WinPrint",
                   shareName = share;
    win::PRINTER_INFO_2W info{};
    info.pPrinterName = printer.data();
    info.pPortName = portName.data();
    info.pDriverName = driverName.data();
    info.pPrintProcessor = processor.data();
    if (!share.empty()) {
      info.pShareName = shareName.data();
      info.Attributes = win::PRINTER_ATTRIBUTE_SHARED;
    }
    win::HANDLE made = win::spooler().AddPrinterW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info));
    ASSERT_NE(nullptr, made) << win::kernel().GetLastError();
    win::spooler().ClosePrinter(made);
  }
  // The shell's notices, in order.
  std::vector<ShellRecord> ShellRecords() {
    std::vector<ShellRecord> records;
    std::ifstream in(sim_->root() + "/ui/shell.log");
    std::string line;
    while (std::getline(in, line)) {
      auto record = nlohmann::json::parse(line);
      if (record.contains("event")) {
        records.push_back({record["event"].get<long>(), record["flags"].get<unsigned>(),
                           record["item"].get<std::string>()});
      }
    }
    return records;
  }
  bool Notified(long event, unsigned flags, const std::string &item) {
    for (const auto &record : ShellRecords()) {
      if (record.event == event && record.flags == flags && record.item == item) {
        return true;
      }
    }
    return false;
  }
  void SetUp() override { MakeWindows(WindowsRelease{}); }

  void MakeWindows(const WindowsRelease &release) {
    win::sim::MachineDescription machine;
    machine.majorVersion = release.major;
    machine.minorVersion = release.minor;
    machine.architecture = release.architecture;
    win::sim::ServiceDescription spooler;
    spooler.name = "Spooler";
    spooler.state = 4;
    machine.services.push_back(spooler);
    MakeSystem(machine);
  }

  // A program file with a version resource: the fixed file version and, when given,
  // the ProductVersion text.
  void WriteVersioned(const std::u16string &path, win::DWORD versionMS, win::DWORD versionLS,
                      const std::string &productVersion = "") {
    win::sim::VersionResourceSpec spec;
    spec.fixed.dwFileVersionMS = spec.fixed.dwProductVersionMS = versionMS;
    spec.fixed.dwFileVersionLS = spec.fixed.dwProductVersionLS = versionLS;
    std::vector<std::pair<std::string, std::string>> strings = {{"CompanyName", "Tavrine Scientific"}};
    if (!productVersion.empty()) {
      strings.emplace_back("ProductVersion", productVersion);
    }
    spec.stringTables.emplace_back("000004B0", strings);
    spec.translations = {0x04B00000};
    auto image = win::sim::BuildPeWithVersion(spec);
    WriteHost(path, std::string(image.begin(), image.end()));
  }

  static RegistryValue ReadValue(const std::u16string &keyPath, const std::u16string &name) {
    RegistryValue value;
    win::HKEY key = nullptr;
    if (win::registry().RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS) {
      return value;
    }
    win::DWORD size = 0;
    if (win::registry().RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) ==
        win::ERROR_SUCCESS) {
      value.bytes.resize(size);
      value.found = win::registry().RegQueryValueExW(key, name.c_str(), nullptr, &value.type,
                                                     value.bytes.data(), &size) == win::ERROR_SUCCESS;
    }
    win::registry().RegCloseKey(key);
    return value;
  }

  // What the native system folders hold (a 32-bit program under WOW64 would see
  // SysWOW64 for System32).
  bool Exists(const std::u16string &windowsPath) {
    OWow64RedirectionGuard native;
    return win::files().GetFileAttributesW(windowsPath.c_str()) != win::INVALID_FILE_ATTRIBUTES;
  }
  std::string ReadNative(const std::u16string &windowsPath) {
    OWow64RedirectionGuard native;
    return ReadHost(windowsPath);
  }

  // The package's printers scheduled like install lines do, then the installer run.
  win::HRESULT InstallPrinter(Installer &installer, const char *model, const char *port,
                              std::uint32_t flags = 0, bool pnp = false, const char *name = nullptr) {
    installer.LoadInfDirectory(OString(kPackageFolder));
    installer.AddPrinterToInstall(OString(model), OString(name ? name : model), OString(port), OString(""),
                                  flags, pnp, false);
    installer.StartSpooler();
    return installer.Install(false);
  }

  // Registers the package's ZT410 driver alone (the spooler knows it afterwards).
  void InstallPackageDriver(Installer &installer) {
    installer.LoadInfDirectory(OString(kPackageFolder));
    ASSERT_TRUE(installer.AddDriverToInstall(OString("ZT410")));
    installer.StartSpooler();
    ASSERT_GE(installer.Install(false), 0);
    installer.Clear();
  }

  // The names of the drivers of an environment.
  std::vector<std::string> Drivers(const char16_t *environmentName) {
    std::u16string environment(environmentName);
    std::vector<std::string> names;
    win::DWORD needed = 0, count = 0;
    win::spooler().EnumPrinterDriversW(nullptr, environment.data(), 1, nullptr, 0, &needed, &count);
    std::vector<win::BYTE> buffer(needed);
    if (needed > 0 && win::spooler().EnumPrinterDriversW(nullptr, environment.data(), 1, buffer.data(),
                                                         needed, &needed, &count)) {
      const auto *drivers = reinterpret_cast<const win::DRIVER_INFO_1W *>(buffer.data());
      for (win::DWORD i = 0; i < count; ++i) {
        names.push_back(win::Utf16ToUtf8(drivers[i].pName));
      }
    }
    return names;
  }
  // Lines of the test's log that contain the text, in order.
  std::vector<std::string> LinesWith(const std::string &text) {
    std::vector<std::string> found;
    for (const auto &line : LoggedTexts()) {
      if (line.find(text) != std::string::npos) {
        found.push_back(line);
      }
    }
    return found;
  }

  // The index of the first logged line after `after` containing the text; -1 when none.
  int LogIndex(const std::string &text, int after = -1) {
    auto lines = LoggedTexts();
    for (std::size_t i = static_cast<std::size_t>(after + 1); i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
};

}  // namespace engine_test
