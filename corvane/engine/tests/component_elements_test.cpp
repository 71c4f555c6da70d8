#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "analysis/component_element.h"
#include "analysis/settings_element.h"
#include "device_removal_fixture.h"

namespace engine_test {
namespace component_elements_test {

constexpr const char *kRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char *kRunOnceEx = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx";
constexpr int k64 = 2;  // the registry view a 32-bit program on 64-bit Windows uses for these keys

class StatusMonitorElementTest : public DeviceRemovalFixture {
 protected:
  void SetUp() override {
    DeviceRemovalFixture::SetUp();
    InstallHelper();
    WriteHost(u"C:\\Mon\\mon.dll", "MZ");
  }
};

TEST_F(StatusMonitorElementTest, ARunningMonitorIsAskedToCloseAndTheWaitEndsWhenItHas) {
  SetString(win::HKEY_CURRENT_USER, kRun, "Office Monitor",
            "RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor \"Office\"", k64);
  clock_->SetAutoAdvance(false);
  const win::ULONGLONG before = clock_->GetTickCount64();
  std::atomic<bool> done{false};
  std::thread removal([&] {
    EXPECT_TRUE(StatusMonitorElement(OString("Office")).Remove());
    done = true;
  });
  // The monitor closes (the simulated rundll32 takes its Run value) while the removal
  // polls; time then moves a second at a time until the removal sees it gone.
  ASSERT_TRUE(WaitForRecords("rundll32", 1));
  for (int i = 0; i < 2000 && !ValueNames(win::HKEY_CURRENT_USER, kRun, k64).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 2000 && !done; ++i) {
    clock_->Advance(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (clock_->GetTickCount64() - before > 3000) {
      break;
    }
  }
  removal.join();
  EXPECT_LT(clock_->GetTickCount64() - before, 10000u);
  auto runs = Records("rundll32");
  ASSERT_EQ(1u, runs.size());
  // The simulated rundll32 records what follows its own name.
  EXPECT_EQ("C:\\Mon\\mon.dll,StatusMonitor  close \"Office\"", runs[0]["commandLine"].get<std::string>());
  EXPECT_TRUE(ValueNames(win::HKEY_CURRENT_USER, kRun, k64).empty());
}

TEST_F(StatusMonitorElementTest, AMonitorThatNeverClosesLosesItsValueAfterTenSeconds) {
  // Without a quoted printer the close command names none, and the monitor stays.
  SetString(win::HKEY_CURRENT_USER, kRun, "Office Monitor", "rundll32 C:\\Mon\\mon.dll,StatusMonitor Office",
            k64);
  const win::ULONGLONG before = clock_->GetTickCount64();
  EXPECT_TRUE(StatusMonitorElement(OString("Office")).Remove());
  EXPECT_GE(clock_->GetTickCount64() - before, 10000u);
  EXPECT_LT(clock_->GetTickCount64() - before, 12000u);
  EXPECT_TRUE(ValueNames(win::HKEY_CURRENT_USER, kRun, k64).empty());
  ASSERT_TRUE(WaitForRecords("rundll32", 1));
  EXPECT_EQ("C:\\Mon\\mon.dll,StatusMonitor  close ",
            Records("rundll32")[0]["commandLine"].get<std::string>());
}

TEST_F(StatusMonitorElementTest, MonitorsOfAConnectionMatchByThePrinterInEveryRunKey) {
  const struct {
    win::HKEY root;
    std::string key, name, text;
    bool stays;
  } values[] = {
      {win::HKEY_CURRENT_USER, kRun, "Office Monitor", "RUNDLL32 C:\\Gone\\mon.dll,StatusMonitor \"Office\"",
       false},
      {win::HKEY_LOCAL_MACHINE, std::string(kRunOnceEx) + "\\SERVER1", "Office",
       "RunDll32 C:\\Gone\\mon.dll,StatusMonitor \"\\\\SERVER1\\Office\"", false},
      {win::HKEY_LOCAL_MACHINE, kRun, "Other Monitor", "RUNDLL32 C:\\Gone\\mon.dll,StatusMonitor \"Other\"",
       true},
      {win::HKEY_LOCAL_MACHINE, kRun, "Office Tool", "RUNDLL32 C:\\Gone\\mon.dll,Settings \"Office\"", true},
      {win::HKEY_LOCAL_MACHINE, kRun, "office monitor", "RUNDLL32 C:\\Gone\\mon.dll,StatusMonitor \"office\"",
       true},
  };
  for (const auto &v : values) {
    SetString(v.root, v.key, v.name, v.text, k64);
  }
  const win::ULONGLONG before = clock_->GetTickCount64();
  EXPECT_TRUE(StatusMonitorElement(OString("\\\\SERVER1\\Office")).Remove());
  for (const auto &v : values) {
    const auto names = ValueNames(v.root, v.key, k64);
    EXPECT_EQ(v.stays, std::find(names.begin(), names.end(), v.name) != names.end())
        << v.key << " " << v.name;
  }
  // The libraries are gone: nothing was started and nobody waited.
  EXPECT_TRUE(Records("rundll32").empty());
  EXPECT_EQ(before, clock_->GetTickCount64());
}

class AutomationElementTest : public DeviceRemovalFixture {
 protected:
  void SetUp() override {
    DeviceRemovalFixture::SetUp();
    MakeWindows(kWindows10x86);
  }
};

TEST_F(AutomationElementTest, TheLibraryIsUnregisteredSilentlyAndGivenASecond) {
  const struct {
    const char *name;
    const char *libraryPath;                // "" for a removal line's element
    std::vector<const char16_t *> present;  // files of the automation library
    bool tools;                             // regsvr32 is there
    bool result;
    const char *unregistered;  // "" when nothing is started
  } cases[] = {
      {"the path the analysis found",
       "C:\\Program Files\\Tavrine\\tvdal.dll",
       {},
       true,
       true,
       "C:\\Program Files\\Tavrine\\tvdal.dll"},
      {"a line's component: the last library found",
       "",
       {u"C:\\Windows\\System32\\tvdal.dll", u"C:\\Windows\\tvdal.exe"},
       true,
       true,
       "C:\\Windows\\tvdal.exe"},
      {"a line's component without a library", "", {}, true, true, ""},
      {"regsvr32 cannot start", "C:\\Program Files\\Tavrine\\tvdal.dll", {}, false, false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(kWindows10x86);
    if (c.tools) {
      InstallHelper();
    }
    for (const char16_t *file : c.present) {
      WriteHost(file, "MZ");
    }
    AutomationElement element{OString("Tavrine Driver Automation")};
    EXPECT_EQ("component#Tavrine Driver Automation", Narrow(element.GetKey()));
    element.SetLibraryPath(OString(c.libraryPath));
    const win::ULONGLONG before = clock_->GetTickCount64();
    EXPECT_EQ(c.result, element.Remove());
    if (*c.unregistered) {
      EXPECT_GE(clock_->GetTickCount64() - before, 1000u);
      EXPECT_TRUE(Logged(std::string("AutomationElement::Remove: Run command line \"regsvr32 \"") +
                         c.unregistered + "\" -u -s\""));
      ASSERT_TRUE(WaitForRecords("regsvr32", 1));
      auto runs = Records("regsvr32");
      EXPECT_EQ(c.unregistered, runs[0]["library"].get<std::string>());
      EXPECT_TRUE(runs[0]["unregister"].get<bool>());
      EXPECT_TRUE(runs[0]["silent"].get<bool>());
    } else if (c.result) {
      EXPECT_FALSE(Logged("Run command line"));
    }
  }
  ComponentElement component;
  component.SetName(OString("Tavrine Driver"));
  EXPECT_FALSE(component.Remove());
}

class SettingsElementTest : public DeviceRemovalFixture {};

TEST_F(SettingsElementTest, NamesOfTheThreeKinds) {
  const struct {
    int type;
    const char *text, *name, *printer;
  } cases[] = {{SettingsElement::kDevmodes, "Devmode: Office", "Devmode: Office", "Office"},
               {SettingsElement::kDevmodes, "Office", "Devmode: Office", "Office"},
               {SettingsElement::kSettingsPre66, "ignored", "Tavrine Driver Settings [6.0 - 6.5.4]", ""},
               {SettingsElement::kSettings66, "", "Tavrine Driver Settings [6.6 - Current]", ""}};
  for (const auto &c : cases) {
    SettingsElement element(c.type, OString(c.text));
    EXPECT_EQ(c.name, Narrow(element.GetName())) << c.text;
    EXPECT_EQ(c.printer, Narrow(element.GetPrinterName())) << c.text;
    EXPECT_EQ("component", Narrow(element.GetKind()));
  }
}

TEST_F(SettingsElementTest, DriverSettingsArePresentUntilRemoved) {
  EXPECT_FALSE(SettingsElement::IsPresent(SettingsElement::kSettings66));
  SetString(win::HKEY_CURRENT_USER, kRun, "tavrine drivers", "C:\\Tavrine\\tvtray.exe", k64);
  EXPECT_TRUE(SettingsElement::IsPresent(SettingsElement::kSettings66));
  SetString(win::HKEY_LOCAL_MACHINE, kRun, "Tavrine Drivers", "C:\\Tavrine\\tvtray.exe", k64);
  SetString(win::HKEY_LOCAL_MACHINE, kRun, "Other", "C:\\other.exe", k64);
  SetString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavrine Scientific\\Drivers\\ZT410\\Options", "Speed", "4",
            k64);
  SetString(win::HKEY_CURRENT_USER, "SOFTWARE\\Tavrine Scientific\\Drivers\\ZT410", "Darkness", "20", k64);
  SetString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavrine Scientific\\Labels", "Keep", "1", k64);
  EXPECT_TRUE(SettingsElement(SettingsElement::kSettings66, OString("")).Remove());
  EXPECT_FALSE(
      RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific\\Drivers"), k64));
  EXPECT_FALSE(
      RegistryKeyExists(win::HKEY_CURRENT_USER, OString("SOFTWARE\\Tavrine Scientific\\Drivers"), k64));
  EXPECT_TRUE(
      RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific\\Labels"), k64));
  EXPECT_EQ(std::vector<std::string>{"Other"}, ValueNames(win::HKEY_LOCAL_MACHINE, kRun, k64));
  // Value names ignore case.
  EXPECT_TRUE(ValueNames(win::HKEY_CURRENT_USER, kRun, k64).empty());
  EXPECT_FALSE(SettingsElement::IsPresent(SettingsElement::kSettings66));

  const OString pre66("SYSTEM\\CurrentControlSet\\Control\\Print\\Tavrine");
  SetString(win::HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Print\\Tavrine\\ZT410", "Speed",
            "4");
  EXPECT_TRUE(SettingsElement::IsPresent(SettingsElement::kSettingsPre66));
  EXPECT_TRUE(SettingsElement(SettingsElement::kSettingsPre66, OString("")).Remove());
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, pre66, 0));
  EXPECT_FALSE(SettingsElement::IsPresent(SettingsElement::kDevmodes));
}

TEST_F(SettingsElementTest, DevmodesOfThePrinterLeaveTheFourKeysOfEveryUser) {
  const char *keys[] = {"\\Printers\\DevModePerUser", "\\Printers\\DevModes2",
                        "\\Printers\\ConvertUserDevModesCount", "\\Printers\\Settings"};
  const std::string users[] = {system().machine().userSid, "S-1-5-21-1004336348-1177238915-682003330-1002"};
  for (const auto &user : users) {
    for (const char *key : keys) {
      for (const char *name : {"Office", "\\\\SERVER1\\Office", "Office,LocalOnly", "Other"}) {
        SetString(win::HKEY_USERS, user + key, name, "x");
      }
    }
  }
  EXPECT_TRUE(SettingsElement(SettingsElement::kDevmodes, OString("Devmode: Office")).Remove());
  for (const auto &user : users) {
    for (const char *key : keys) {
      EXPECT_EQ(std::vector<std::string>{"Other"}, ValueNames(win::HKEY_USERS, user + key)) << user << key;
    }
  }
  EXPECT_TRUE(Logged("SettingsElement::DeleteDevmodes: Deleting per user DevModes for printer: Office"));
}

}  // namespace component_elements_test
}  // namespace engine_test
