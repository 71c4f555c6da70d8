// Printer creation for a model copy and the classic install path by Windows version.
#include <gtest/gtest.h>

#include "engine/installer.h"
#include "engine/installer_driver_store.h"
#include "engine/printer_queue.h"
#include "foundation/system_utils.h"
#include "foundation/tests/test_paths.h"
#include "install_fixture.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_internal.h"

namespace engine_test {
namespace {

class InstallerPrinterTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    InstallPackage();
    InstallPackageDriver(installer_);
  }
  // The installer's copy of ZT410 for a printer of that name on the port.
  Installer_Model &Printer(const char *name, const char *port, bool pnp = false, const char *share = "") {
    installer_.AddPrinterToInstall(OString("ZT410"), OString(name), OString(port), OString(share), 0, pnp,
                                   false);
    Installer_ModelList &printers = installer_.GetPrintersToInstall();
    return *printers.GetAt(printers.GetSize() - 1);
  }
  Installer installer_;
};

TEST_F(InstallerPrinterTest, ConnectionsGoThroughTheConnectionCallOnly) {
  EXPECT_TRUE(Printer("\\\\srv\\Label", "LPT1:").Install());
  EXPECT_TRUE(Logged("Installer_Model::Install: Added Printer connection: \\\\srv\\Label"));
  EXPECT_FALSE(Logged("Port: "));
  EXPECT_TRUE(installer_.IsKnownPrinter(OString("\\\\srv\\label")));

  // Two backslashes later in the name: a local printer is tried (and refused by name).
  EXPECT_FALSE(Printer("Lab\\\\el", "LPT1:").Install());
  EXPECT_TRUE(Logged("Installer_Model::Install: Port: LPT1:"));
  EXPECT_FALSE(QueryPrinter(u"Lab\\\\el").found);
}

TEST_F(InstallerPrinterTest, AQueueIsMadeWithTheModelsDriverOnItsPort) {
  EXPECT_TRUE(Printer("Front Desk", "LPT1:", false, "Desk").Install());
  PrinterRecord record = QueryPrinter(u"Front Desk");
  ASSERT_TRUE(record.found);
  EXPECT_EQ("LPT1:", record.port);
  EXPECT_EQ("ZT410", record.driver);
  EXPECT_EQ("WinPrint", record.processor);
  EXPECT_EQ("Desk", record.share);
  EXPECT_EQ(0x1240u | win::PRINTER_ATTRIBUTE_SHARED, record.attributes & (0x1240u | 0xA));
  EXPECT_TRUE(Logged("Installer_Model::Install: Share Name: Desk"));
  EXPECT_TRUE(Logged("Installer_Model::Install: Printer added."));

  // The same name again in this run: no spooler needed.
  ASSERT_TRUE(system().SetServiceState(u"Spooler", win::SERVICE_STOPPED));
  EXPECT_TRUE(Printer("front desk", "LPT1:").Install());
  EXPECT_TRUE(Logged("Installer_Model::Install: Printer already installed."));
}

TEST_F(InstallerPrinterTest, AnExistingQueueIsAdoptedOnlyWithPlugAndPlay) {
  ASSERT_TRUE(Printer("ZT410", "LPT1:").Install());
  installer_.Clear();

  EXPECT_FALSE(Printer("ZT410", "LPT1:").Install());
  EXPECT_TRUE(Logged("Installer_Model::Install: Could not add printer: The printer already exists."))
      << testing::PrintToString(LinesWith("Could not"));
  EXPECT_FALSE(Logged("Waiting to see"));

  // The queue there has bidirectional support on; the adopting install turns it off.
  win::HANDLE handle = nullptr;
  win::PRINTER_DEFAULTSW all;
  all.DesiredAccess = win::PRINTER_ALL_ACCESS;
  ASSERT_TRUE(win::spooler().OpenPrinterW(u"ZT410", &handle, &all));
  std::u16string queueName = u"ZT410", queuePort = u"LPT1:";
  win::PRINTER_INFO_5W bidi{queueName.data(), queuePort.data(), 0x1240 | win::PRINTER_ATTRIBUTE_ENABLE_BIDI,
                            15000, 45000};
  ASSERT_TRUE(win::spooler().SetPrinterW(handle, 5, reinterpret_cast<win::BYTE *>(&bidi), 0));
  win::spooler().ClosePrinter(handle);
  ASSERT_NE(0u, QueryPrinter(u"ZT410").attributes & win::PRINTER_ATTRIBUTE_ENABLE_BIDI);

  installer_.Clear();
  const win::ULONGLONG before = clock_->GetTickCount64();
  installer_.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("USB001"), OString("Shared410"),
                                 4, true, false);
  EXPECT_TRUE(installer_.GetPrintersToInstall().GetAt(0)->Install());
  EXPECT_TRUE(
      Logged("Installer_Model::Install: Waiting to see if OS is already installing the driver through PNP"));
  EXPECT_TRUE(
      Logged("Installer_Model::Install: Successfully opened printer after 10000 milliseconds. Waited 1 "
             "times."));
  EXPECT_EQ(10000u, clock_->GetTickCount64() - before);
  EXPECT_EQ("Shared410", QueryPrinter(u"ZT410").share);
  EXPECT_EQ(0u, QueryPrinter(u"ZT410").attributes & win::PRINTER_ATTRIBUTE_ENABLE_BIDI);
}

TEST_F(InstallerPrinterTest, PlugAndPlayGivesUpAfterTwelveTries) {
  EXPECT_FALSE(Printer("Never", "NOPORT:", true).Install());
  EXPECT_TRUE(
      Logged("Installer_Model::Install: Wait timed out. Without being able to open printer after 120000 "
             "milliseconds. Waited 12 times."));
  EXPECT_EQ(1u, LinesWith("Could not add printer: ").size());
}

TEST_F(InstallerPrinterTest, PlugAndPlayUpdatesTheDeviceOfThePortsKind) {
  struct Case {
    const char *port;
    const char16_t *updated;
    const char16_t *untouched;
  };
  const Case cases[] = {
      {"LPT1:", u"LPTENUM\\ZantorZT410A1\\1", u"USBPRINT\\ZantorZT410A1\\1"},
      {"USB001", u"USBPRINT\\ZantorZT410A1\\1", u"LPTENUM\\ZantorZT410A1\\1"},
  };
  for (const Case &c : cases) {
    SetUp();
    win::sim::DeviceManager devices(system().Context());
    for (const char16_t *instance : {u"LPTENUM\\ZantorZT410A1\\1", u"USBPRINT\\ZantorZT410A1\\1"}) {
      win::sim::DeviceNode node, made;
      node.instanceId = instance;
      const std::u16string id(instance);
      node.hardwareIds = {id.substr(0, id.rfind(u'\\'))};
      node.configFlags = 0x400 | 0x1;
      ASSERT_TRUE(devices.Plug(node, u"", made));
    }
    // The model's first id holds the device's first id.
    Installer_Model model(
        &installer_, OString("ZT410"), OString("ZT410_Install"), OString("Zantor"),
        OString(kPackageFolder) + "\\ZT400.inf",
        OString(c.updated[0] == u'L' ? "LPTENUM\\ZantorZT410A1" : "USBPRINT\\ZantorZT410A1"));
    model.SetPortName(OString(c.port));
    // The package is in the driver store (the driver went in through it), so Windows
    // may have given a node a description of its own already: the other kind's node
    // must keep whatever it had.
    win::sim::DeviceNode before;
    ASSERT_TRUE(devices.FindInstance(c.untouched, before));
    model.UpdateUsbDeviceProperties();
    win::sim::DeviceNode updated, untouched;
    ASSERT_TRUE(devices.FindInstance(c.updated, updated));
    ASSERT_TRUE(devices.FindInstance(c.untouched, untouched));
    EXPECT_EQ(u"ZT410", updated.description) << c.port;
    EXPECT_EQ(u"Zantor", updated.manufacturer) << c.port;
    EXPECT_EQ(u"Printer", updated.className) << c.port;
    EXPECT_EQ(u"{4D36E979-E325-11CE-BFC1-08002BE10318}", win::sim::GuidText(updated.classGuid)) << c.port;
    EXPECT_EQ(0x1u, updated.configFlags) << c.port;
    EXPECT_EQ(before.description, untouched.description) << c.port;
    EXPECT_EQ(before.manufacturer, untouched.manufacturer) << c.port;
    EXPECT_EQ(before.configFlags, untouched.configFlags) << c.port;
  }
}

class InstallerVersionPathTest : public InstallFixture {};

TEST_F(InstallerVersionPathTest, DriversAreRefusedByWindowsAndDriverVersion) {
  struct Case {
    const char *name;
    WindowsRelease release;
    win::DWORD driverVersion;
    const char *refusal;  // "" when the printer is made
  };
  const char *kernelMode = "Can't install a kernel-mode driver in Windows XP.";
  const Case cases[] = {
      {"2000 v2", kWindows2000, 2, ""},
      {"2000 v3", kWindows2000, 3, ""},
      {"2000 v4", kWindows2000, 4, "Driver version not supported."},
      {"XP v2", kWindowsXP, 2, kernelMode},
      {"XP v3", kWindowsXP, 3, "Can't install a Tavrine driver in Windows XP."},
      {"XP v4", kWindowsXP, 4, "Driver version not supported."},
      {"NT 4.0 v2", kWindowsNT4, 2, ""},
      {"NT 4.0 v3", kWindowsNT4, 3, "Can't install a user-mode driver in Windows NT 4.0."},
      {"Vista v2", kWindowsVista, 2, kernelMode},
      {"Vista v3", kWindowsVista, 3, ""},
  };
  for (const Case &c : cases) {
    MakeWindows(c.release);
    InstallPackage();
    const std::u16string arch = win::W(c.release.architecture);
    WriteVersioned(std::u16string(kPackageFolder) + u"\\" + arch + u"\\tvdzt4.dll", c.driverVersion,
                   0x00070004);
    Installer installer;
    const win::HRESULT code = InstallPrinter(installer, "ZT410", "LPT1:");
    if (*c.refusal) {
      EXPECT_EQ(win::E_FAIL, code) << c.name;
      EXPECT_TRUE(Logged(std::string("Installer::Install_WindowsVersion5: ") + c.refusal)) << c.name;
      EXPECT_TRUE(Logged("Installer::Install: Printer installation failed.")) << c.name;
      EXPECT_FALSE(QueryPrinter(u"ZT410").found) << c.name;
    } else {
      EXPECT_EQ(0, code) << c.name << testing::PrintToString(LoggedTexts());
      EXPECT_EQ("ZT410", QueryPrinter(u"ZT410").driver) << c.name;
      EXPECT_TRUE(Logged("Installer::Install: Installation successful - 1 printers installed.")) << c.name;
    }
  }
}

TEST_F(InstallerVersionPathTest, OnNT4TheOnlyPrinterBecomesTheDefault) {
  MakeWindows(kWindowsNT4);
  InstallPackage();
  WriteVersioned(std::u16string(kPackageFolder) + u"\\x86\\tvdzt4.dll", 2, 0x00070004);
  Installer installer;
  ASSERT_EQ(0, InstallPrinter(installer, "ZT410", "LPT1:"));
  char16_t device[200] = {};
  win::profile().GetProfileStringW(u"Windows", u"Device", u"", device, 200);
  EXPECT_EQ(u"ZT410,", std::u16string(device).substr(0, 6));
}

TEST_F(InstallerVersionPathTest, TheSpoolerIsStoppedAroundTheDriverRegistration) {
  MakeWindows(kWindows2000);
  InstallPackage();
  Installer installer;
  ASSERT_EQ(0, InstallPrinter(installer, "ZT410", "LPT1:"));
  const int stopped = LogIndex("Installer::StopSpooler: Print Spooler stopped.");
  const int registered = LogIndex("Installer_Driver::Install: Driver installed.");
  const int started = LogIndex("Installer::StartSpooler: Print Spooler started.", registered);
  const int added = LogIndex("Installer_Model::Install: Printer added.");
  ASSERT_GE(stopped, 0);
  EXPECT_LT(stopped, registered);
  EXPECT_LT(registered, started);
  EXPECT_LT(started, added);
  // The language monitor came with the driver.
  EXPECT_EQ(u"tvtlmon.dll",
            ReadValue(u"System\\CurrentControlSet\\Control\\Print\\Monitors\\TVT Language Monitor", u"Driver")
                .Text());
}

TEST_F(InstallerVersionPathTest, AModelWhoseDriverWasInstalledKeepsThePrintersFromBeingMade) {
  InstallPackage();
  Installer installer;
  installer.LoadInfDirectory(OString(kPackageFolder));
  installer.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("LPT1:"), OString(""), 0, false,
                                false);
  installer.GetPrintersToInstall().GetAt(0)->SetFlag(ModelFlag::kDriverInstalled, true);
  int count = 0;
  installer.StartSpooler();
  installer.Install_WindowsVersion5(count);
  EXPECT_EQ(0, count);
  EXPECT_FALSE(QueryPrinter(u"ZT410").found);
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

class InstallerDriverStoreTest : public InstallFixture {};

TEST_F(InstallerDriverStoreTest, TheDriverComesFromTheStoreWhereTheSystemHasOne) {
  struct Case {
    const char *name;
    WindowsRelease release;
    win::HRESULT result;  // 1: any success
  };
  const Case cases[] = {
      {"Windows 10", WindowsRelease{}, 1},
      {"Windows 2000", kWindows2000, static_cast<win::HRESULT>(0x80004001)},
  };
  // A package with its files beside the INF, as the store stages it.
  const std::string inf =
      "[Version]\r\nClass=Printer\r\nProvider=Tavrine\r\nDriverVer=03/14/2024,7.4.3.10\r\n"
      "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n[Zantor]\r\n\"ZT410\"=ZT410_Install,"
      "USBPRINT\\ZantorZT410A1\r\n"
      "[Zantor.NTamd64]\r\n\"ZT410\"=ZT410_Install,USBPRINT\\ZantorZT410A1\r\n"
      "[ZT410_Install]\r\nDriverFile=tvdzt4.dll\r\nConfigFile=tvuzt4.dll\r\nDataFile=ZT410.gpd\r\n"
      "[SourceDisksNames]\r\n1=Disk,,,\r\n[SourceDisksFiles]\r\ntvdzt4.dll=1\r\ntvuzt4.dll=1\r\nZT410.gpd="
      "1\r\n";
  for (const Case &c : cases) {
    MakeWindows(c.release);
    WriteHost(u"C:\\Flat\\ZT400.inf", inf);
    for (const char *name : {"tvdzt4.dll", "tvuzt4.dll", "ZT410.gpd"}) {
      InstallHostProgram(u"C:\\Flat\\" + win::W(name),
                         std::string(corvane_test::TestPackageDir()) + "/x64/" + name);
    }
    Installer installer;
    installer.LoadInfDirectory(OString("C:\\Flat"));
    Installer_Model *model = installer.FindModel(OString("ZT410"));
    ASSERT_TRUE(model);
    Installer_DriverStore store;
    const win::HRESULT result = store.InstallDriverFromStore(*model, OString(""));
    if (c.result == 1) {
      EXPECT_GE(result, 0) << c.name << testing::PrintToString(LoggedTexts());
      installer.StartSpooler();
      ASSERT_TRUE(installer.StopSpooler() && installer.StartSpooler());
      installer.Clear();
      installer.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("LPT1:"), OString(""), 0,
                                    false, false);
      EXPECT_TRUE(installer.GetPrintersToInstall().GetAt(0)->Install()) << c.name;
    } else {
      EXPECT_EQ(c.result, result) << c.name;
    }
  }
}

}  // namespace
}  // namespace engine_test
