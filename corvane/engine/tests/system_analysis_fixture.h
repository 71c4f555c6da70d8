#pragma once
// A system for the analysis tests: the firm's driver, monitors with their ports, values
// in the registry's views, and the analysis's element map as JSON.

#include <string>
#include <vector>

#include "analysis/installation_manager.h"
#include "device_removal_fixture.h"
#include "element_map_json.h"

namespace engine_test {

using AnalysisItems = std::vector<std::string>;

constexpr const char *kAnalysisMonitors = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
constexpr const char *kAnalysisRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char16_t *kAnalysisDriverFolder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class SystemAnalysisTest : public DeviceRemovalFixture {
 protected:
  void AddMonitor(const std::string &monitor, const std::string &driver) {
    SetString(win::HKEY_LOCAL_MACHINE, kAnalysisMonitors + monitor, "Driver", driver);
  }
  void AddMonitorPort(const std::string &monitor, const std::string &port) {
    SetString(win::HKEY_LOCAL_MACHINE, kAnalysisMonitors + monitor + "\\Ports\\" + port, "HostName",
              "10.0.0.7");
  }
  // The firm's driver ZT410, its configuration file made by the firm.
  void AddFirmDriver() {
    const std::u16string folder = kAnalysisDriverFolder;
    WriteConfigFile(folder + u"\\tvuzt4.dll", "Tavrine Scientific", "7.4.3.10");
    AddDriver(u"ZT410", u"Windows x64", folder + u"\\TVDZT4.GPD", folder + u"\\tvuzt4.dll");
  }
  // A value of another type than REG_SZ (REG_MULTI_SZ text: the strings joined by '|').
  void SetValue(win::HKEY root, const std::string &path, const std::string &name, win::DWORD type,
                const std::string &text, int view = 0) {
    RegistryKey key(view);
    ASSERT_TRUE(key.Create(root, OString(path.c_str())));
    key.Close();
    win::HKEY handle = nullptr;
    ASSERT_EQ(0, win::registry().RegOpenKeyExW(root, win::W(path).c_str(), 0,
                                               win::KEY_ALL_ACCESS | (view == 2 ? win::KEY_WOW64_64KEY : 0),
                                               &handle));
    std::u16string data = win::W(text);
    std::replace(data.begin(), data.end(), u'|', u'\0');
    data.push_back(0);
    if (type == win::REG_MULTI_SZ) {
      data.push_back(0);
    }
    EXPECT_EQ(0, win::registry().RegSetValueExW(handle, win::W(name).c_str(), 0, type,
                                                reinterpret_cast<const win::BYTE *>(data.data()),
                                                static_cast<win::DWORD>(data.size() * 2)));
    win::registry().RegCloseKey(handle);
  }
  // A driver of another maker (its configuration file is no file of the firm's).
  void AddOtherDriver(const std::u16string &name, std::vector<std::u16string> dependentFiles = {}) {
    win::sim::SpoolDriver other;
    other.name = name;
    other.environment = u"Windows x64";
    other.driverPath = u"unidrv.dll";
    other.dataFile = u"other.gpd";
    other.configFile = u"unidrvui.dll";
    other.dependentFiles = std::move(dependentFiles);
    ASSERT_TRUE(Spooler().AddDriver(other));
  }
  // The package folder a printer was installed from, and its print languages ('|' apart).
  void SetPrinterPackage(const std::string &printer, const std::u16string &folder,
                         const std::string &languages) {
    const std::string key = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + printer;
    SetValue(win::HKEY_LOCAL_MACHINE, key + "\\DsDriver", "printLanguage", win::REG_MULTI_SZ, languages, 2);
    SetValue(win::HKEY_LOCAL_MACHINE, key + "\\PrinterDriverData", "DriverPackage", win::REG_SZ,
             win::Utf16ToUtf8(folder), 2);
  }
  nlohmann::json Analyze() {
    manager_.Analyze();
    return ElementMapJson(manager_);
  }
  InstallationManager manager_;
};

}  // namespace engine_test
