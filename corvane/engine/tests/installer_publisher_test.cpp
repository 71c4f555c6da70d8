// The publisher certificate trusted before an install, the replacement of superseded
// printers, and the clean-up of a provider's outdated OEM INF packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/file_element_inf.h"
#include "analysis/printer_names.h"
#include "engine/installer.h"
#include "platform/linux/sim_cert_store.h"
#include "platform/linux/sim_spooler.h"
#include "windows6_fixture.h"

namespace engine_test {
namespace {

constexpr const char *kPublisherCertificatePath =
    "C:\\Program Files (x86)\\Tavrine\\Corvane\\TavrinePublisher.cer";

class PublisherCertificateTest : public Windows6Fixture {
 protected:
  std::size_t TrustedCertificates() {
    return win::sim::CertificateStore(system().Context()).Certificates("TrustedPublisher").size();
  }
  std::vector<std::string> CommandParameters() {
    std::vector<std::string> parameters;
    for (const auto &run : ElevatedRuns()) {
      parameters.push_back(run.parameters);
    }
    return parameters;
  }
};

TEST_F(PublisherCertificateTest, AnUntrustedCertificateIsVerifiedThenAddedWithCertutil) {
  SignPackage();
  Installer installer;
  installer.LoadInfDirectory(OString(kPackageFolder));
  installer.TrustPublisherCertificate();
  EXPECT_EQ(kPublisherCertificatePath, Narrow(installer.GetPublisherCertificatePath()));
  // Serial 0A 1B 2C 3D 4E, least significant byte first.
  EXPECT_EQ("4e3d2c1b0a", Narrow(installer.GetPublisherCertificateSerial()));
  const std::string quoted = std::string("\"") + kPublisherCertificatePath + "\"";
  const std::vector<std::string> expected = {
      "/C certutil -store \"TrustedPublisher\" 4e3d2c1b0a > "
      "\"C:\\ProgramData\\Tavrine\\Corvane\\Temp\\4e3d2.dat\"",
      "/C certutil -verify -silent " + quoted,
      "/C certutil -addstore \"TrustedPublisher\" " + quoted,
  };
  EXPECT_EQ(expected, CommandParameters());
  for (const auto &run : ElevatedRuns()) {
    EXPECT_EQ("C:\\Windows\\System32\\cmd.exe", run.file);
    EXPECT_EQ("C:\\Program Files (x86)\\Tavrine\\Corvane", run.directory);
    EXPECT_EQ(0, run.show);
  }
  EXPECT_EQ(1u, TrustedCertificates());
  EXPECT_FALSE(std::filesystem::exists(HostPath(u"C:\\ProgramData\\Tavrine\\Corvane\\Temp\\4e3d2.dat")));
  // certutil lists serials most significant byte first and does not find the one it
  // is given in the other order: the next install checks, adds it again, and says so.
  installer.TrustPublisherCertificate();
  EXPECT_EQ(6u, CommandParameters().size());
  EXPECT_TRUE(
      Logged("Installer::IsPublisherCertificateTrusted: Serial 4e3d2c1b0a not found in the "
             "TrustedPublisher store."));
  EXPECT_EQ(1u, TrustedCertificates());
}

TEST_F(PublisherCertificateTest, ATrustedCertificateRunsOnlyTheStoreCheck) {
  // A serial that reads the same in both byte orders is found by the check.
  SignPackage("TavrinePublisherSymmetric.cer");
  Installer installer;
  installer.LoadInfDirectory(OString(kPackageFolder));
  installer.TrustPublisherCertificate();
  ASSERT_EQ(3u, CommandParameters().size());
  EXPECT_EQ(1u, TrustedCertificates());
  installer.TrustPublisherCertificate();
  const auto parameters = CommandParameters();
  ASSERT_EQ(4u, parameters.size());
  EXPECT_EQ(
      "/C certutil -store \"TrustedPublisher\" 0a1b0a > "
      "\"C:\\ProgramData\\Tavrine\\Corvane\\Temp\\0a1b0.dat\"",
      parameters[3]);
  EXPECT_EQ(1u, TrustedCertificates());
}

TEST_F(PublisherCertificateTest, ACertificateThatDoesNotVerifyIsNeverAdded) {
  struct Case {
    const char *name;
    const char *certificate;  // nullptr: none in the folder
    std::string bytes;        // written instead of a certificate when not empty
    bool read;
    std::size_t runs;
  };
  const Case cases[] = {
      {"no certificate", nullptr, "", false, 0},
      {"not a certificate", nullptr, "not a certificate", false, 0},
      {"expired", "TavrinePublisherExpired.cer", "", true, 2},
  };
  for (const Case &c : cases) {
    MakeMachine([](win::sim::MachineDescription &) {});
    if (c.certificate) {
      SignPackage(c.certificate);
    } else if (!c.bytes.empty()) {
      WriteHost(win::W(kPublisherCertificatePath), c.bytes);
    }
    Installer installer;
    installer.LoadInfDirectory(OString(kPackageFolder));
    installer.TrustPublisherCertificate();
    EXPECT_EQ(c.read, installer.GetPublisherCertificateSerial().GetLength() > 0) << c.name;
    const auto parameters = CommandParameters();
    ASSERT_EQ(c.runs, parameters.size()) << c.name;
    if (c.runs > 0) {
      EXPECT_EQ(0u, parameters.back().find("/C certutil -verify -silent ")) << c.name;
      EXPECT_TRUE(Logged("Installer::TrustPublisherCertificate: The publisher certificate")) << c.name;
    }
    EXPECT_EQ(0u, TrustedCertificates()) << c.name;
  }
}

class OemInfCleanUpTest : public Windows6Fixture {
 protected:
  void WriteOemInf(const char *name, const char *infClass, const char *provider, const char *driverVer) {
    WriteHost(u"C:\\Windows\\inf\\" + win::W(name),
              std::string("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=") + infClass +
                  "\r\nProvider=" + provider + "\r\nDriverVer=" + driverVer + "\r\n");
  }
  // The pnputil runs, as their parameters.
  std::vector<std::string> PnputilRuns() {
    std::vector<std::string> runs;
    for (const auto &run : ElevatedRuns()) {
      EXPECT_EQ("C:\\Windows\\System32\\pnputil.exe", run.file);
      runs.push_back(run.parameters);
    }
    return runs;
  }
};

TEST_F(OemInfCleanUpTest, OnlyTheProvidersOwnOutdatedPrinterPackagesAreRemoved) {
  WriteOemInf("oem3.inf", "Printer", "Tavrine", "01/01/2020,6.5");
  WriteOemInf("oem4.inf", "Printer", "", "01/01/2020,6.5");
  WriteOemInf("oem5.inf", "Printer", "\"Tavrine\"", "02/02/2021,6.6");
  WriteOemInf("oem6.inf", "Ports", "Tavrine", "01/01/2020,6.5");
  WriteOemInf("oem7.inf", "printer", "TAVRINE", "01/01/2019,6.4");
  WriteOemInf("oem8.inf", "Printer", "Tav", "01/01/2020,6.5");
  Installer installer;
  installer.RemoveOutdatedOemInfs(OString("Tavrine"), OString("6.6"));
  // Each is asked once, without force, even though these (never staged) stay.
  const std::vector<std::string> expected = {"-d oem3.inf", "-d oem7.inf"};
  EXPECT_EQ(expected, PnputilRuns());
  for (const auto &run : ElevatedRuns()) {
    EXPECT_EQ("C:\\Windows\\inf", run.directory);
  }
  installer.RemoveOutdatedOemInfs(OString(""), OString("6.6"));
  EXPECT_EQ(2u, PnputilRuns().size());
}

TEST_F(OemInfCleanUpTest, AStagedPackageOfTheProviderLeavesTheStore) {
  // The package's Provider is a %string%: the clean-up reads the name it stands for.
  Installer installer;
  OStringArray uploaded;
  installer.LoadInfDirectory(OString(kPackageFolder));
  installer.StartSpooler();
  ASSERT_EQ(0, installer.InstallDriverFromStore(*installer.FindModel(OString("ZT410")), uploaded, OString()));
  const auto staged = StagedPackages();
  ASSERT_EQ(1u, staged.size());
  const std::u16string published = u"C:\\Windows\\INF\\" + staged[0].published;
  installer.RemoveOutdatedOemInfs(OString("Tavrine Scientific"), OString("7.4.3.10"));
  EXPECT_TRUE(Exists(published));  // the same version stays
  installer.RemoveOutdatedOemInfs(OString("Tavrine Scientific"), OString("7.5"));
  EXPECT_FALSE(Exists(published));
  EXPECT_TRUE(StagedPackages().empty());
}

TEST_F(OemInfCleanUpTest, PnputilRemovalForcesASecondRunOnlyWhenAskedTo) {
  struct Case {
    const char *name;
    bool forcedRetry;
    std::vector<std::string> runs;
    bool removed;
  };
  const Case cases[] = {
      {"forced retry", true, {"-d ", "-f -d "}, true},
      {"no forced retry", false, {"-d "}, false},
  };
  for (const Case &c : cases) {
    MakeMachine([](win::sim::MachineDescription &) {});
    PlugZt410();
    // The package installed on the device: in use, so "-d" alone leaves it.
    Installer installer;
    ASSERT_EQ(0, Install(installer, "ZT410", "ZT410", "USB001", true)) << c.name;
    const auto staged = StagedPackages();
    ASSERT_EQ(1u, staged.size()) << c.name;
    const std::string name = win::Utf16ToUtf8(staged[0].published);
    const std::u16string path = u"C:\\Windows\\INF\\" + staged[0].published;
    EXPECT_TRUE(FileElementINF(OString(path.c_str())).PnputilRemoveOEMInf(c.forcedRetry)) << c.name;
    std::vector<std::string> expected;
    for (const auto &run : c.runs) {
      expected.push_back(run + name);
    }
    EXPECT_EQ(expected, PnputilRuns()) << c.name;
    EXPECT_EQ(!c.removed, Exists(path)) << c.name;
    EXPECT_TRUE(Logged(
        "FileElementINF::PnputilRemoveOEMInf: Run command line: cmd:\"C:\\Windows\\System32\\pnputil.exe "
        "params: -d " +
        name + " dir: C:\\Windows\\INF"))
        << c.name;
  }
}

TEST_F(OemInfCleanUpTest, PnputilRemovalOfAMissingInfOrWithoutElevation) {
  EXPECT_TRUE(FileElementINF(OString("C:\\Windows\\INF\\oem9.inf")).PnputilRemoveOEMInf());
  EXPECT_TRUE(ElevatedRuns().empty());
  MakeMachine([](win::sim::MachineDescription &machine) { machine.elevationDeclined = true; });
  WriteOemInf("oem9.inf", "Printer", "Tavrine", "01/01/2020,6.5");
  EXPECT_FALSE(FileElementINF(OString("C:\\Windows\\INF\\oem9.inf")).PnputilRemoveOEMInf());
  EXPECT_EQ(1u, ElevatedRuns().size());
  EXPECT_TRUE(Logged("FileElementINF::PnputilRemoveOEMInf: Returning false"));
}

class ReplacePreviousPrintersTest : public Windows6Fixture {
 protected:
  // A USB printer whose device Windows describes by the old driver, and the package
  // staged so the device has compatible drivers.
  void PrepareDevice() {
    win::sim::DeviceManager devices(system().Context());
    win::sim::DeviceNode node, made;
    node.instanceId = u"USBPRINT\\ZantorZT410A1\\7";
    node.hardwareIds = {u"USBPRINT\\ZantorZT410A1", u"USBPRINT\\ZantorZT420B7"};
    node.description = u"ZT420";
    ASSERT_TRUE(devices.Plug(node, u"", made));
    OStringArray uploaded;
    installer_.LoadInfDirectory(OString(kPackageFolder));
    installer_.StartSpooler();
    ASSERT_EQ(
        0, installer_.InstallDriverFromStore(*installer_.FindModel(OString("ZT420")), uploaded, OString()));
  }
  Installer installer_;
};

TEST_F(ReplacePreviousPrintersTest, TheDeviceOfTheOldDriverGivesItsProvider) {
  PrepareDevice();
  EXPECT_EQ("Tavrine Scientific",
            Narrow(installer_.SelectUsbPrintDriver(OString("ZT410"), OString("ZT420"))));
  EXPECT_EQ("", Narrow(installer_.SelectUsbPrintDriver(OString("ZT410"), OString("Other Printer"))));
}

TEST_F(ReplacePreviousPrintersTest, TheOldPrinterThenItsDriverGoBeforeTheOutdatedPackages) {
  struct Case {
    const char *name;
    const char *replacedPrinter, *replacedDriver;
    bool printerRemoved, driverRemoved;
    std::vector<std::string> removals;
    bool flagCleared;
    std::size_t pnputilRuns;
  };
  const Case cases[] = {
      {"both removed", "Old", "ZT420", true, true, {"printer Old", "driver ZT420"}, true, 1},
      {"printer stays", "Old", "ZT420", false, true, {"printer Old"}, false, 0},
      {"driver stays", "Old", "ZT420", true, false, {"printer Old", "driver ZT420"}, false, 0},
      {"the same printer and section", "ZT410", "ZT410_Install", true, true, {}, false, 0},
      {"no old driver", "Old", "", true, true, {}, false, 0},
  };
  for (const Case &c : cases) {
    MakeMachine([](win::sim::MachineDescription &) {});
    installer_.Clear();
    PrepareDevice();
    // An outdated package of the same provider in the INF folder.
    WriteHost(u"C:\\Windows\\inf\\oem9.inf",
              "[Version]\r\nClass=Printer\r\nProvider=Tavrine Scientific\r\nDriverVer=01/01/2019,6.0\r\n");
    std::vector<std::string> removals;
    installer_.SetPreviousPrinterRemoval(
        [&](const OString &name) {
          removals.push_back("printer " + Narrow(name));
          return c.printerRemoved;
        },
        [&](const OString &name) {
          removals.push_back("driver " + Narrow(name));
          return c.driverRemoved;
        });
    installer_.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("USB001"), OString(""), 0,
                                   true, false);
    Installer_Model *model = installer_.GetPrintersToInstall().GetAt(0);
    model->SetFlag(ModelFlag::kReplacesPrinter, true);
    model->SetReplaced(OString(c.replacedPrinter), OString(c.replacedDriver));
    installer_.ReplacePreviousPrinters();
    EXPECT_EQ(c.removals, removals) << c.name;
    EXPECT_EQ(c.flagCleared, !model->GetFlag(ModelFlag::kReplacesPrinter)) << c.name;
    std::size_t pnputil = 0;
    for (const auto &run : ElevatedRuns()) {
      pnputil += run.parameters == "-d oem9.inf" ? 1 : 0;
    }
    EXPECT_EQ(c.pnputilRuns, pnputil) << c.name;
  }
}

TEST_F(ReplacePreviousPrintersTest, WithoutADriverRemovalTheOldDriverGoesThroughItsElement) {
  PrepareDevice();
  win::sim::SpoolDriver old;
  old.environment = u"Windows x64";
  old.name = u"ZT420 Old";
  old.driverPath = old.dataFile = old.configFile = u"tvdzt4.dll";
  ASSERT_TRUE(dynamic_cast<win::sim::SimSpooler &>(system().spooler()).AddDriver(old));
  installer_.SetPreviousPrinterRemoval([](const OString &) { return true; }, nullptr);
  installer_.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("USB001"), OString(""), 0, true,
                                 false);
  Installer_Model *model = installer_.GetPrintersToInstall().GetAt(0);
  model->SetFlag(ModelFlag::kReplacesPrinter, true);
  model->SetReplaced(OString("Old"), OString("ZT420 Old"));
  installer_.ReplacePreviousPrinters();
  EXPECT_FALSE(Holds(Drivers(u"Windows x64"), "ZT420 Old"));
  EXPECT_FALSE(model->GetFlag(ModelFlag::kReplacesPrinter));
  EXPECT_TRUE(Logged("DriverElement::Remove: DeletePrinterDriver of: ZT420 Old returned success"));
}

TEST_F(ReplacePreviousPrintersTest, WithoutRemovalsSetTheOldPrinterAndDriverGoThroughTheirElements) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the old printer may not be deleted" : "the old printer may be deleted");
    MakeMachine([](win::sim::MachineDescription &) {});
    PrepareDevice();
    auto &spooler = dynamic_cast<win::sim::SimSpooler &>(system().spooler());
    for (const char16_t *name : {u"ZT420 Old", u"Keep"}) {
      win::sim::SpoolDriver driver;
      driver.environment = u"Windows x64";
      driver.name = name;
      driver.driverPath = driver.dataFile = driver.configFile = u"tvdzt4.dll";
      ASSERT_TRUE(spooler.AddDriver(driver));
    }
    AddLocalPrinter(u"Old", u"ZT420 Old");
    AddLocalPrinter(u"Front", u"Keep");
    ASSERT_TRUE(win::spooler().SetDefaultPrinterW(u"Old"));
    ASSERT_TRUE(spooler.SetDeniedDelete(u"Old", refused));
    installer_.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("USB001"), OString(""), 0,
                                   true, false);
    Installer_Model *model = installer_.GetPrintersToInstall().GetAt(0);
    model->SetFlag(ModelFlag::kReplacesPrinter, true);
    model->SetReplaced(OString("Old"), OString("ZT420 Old"));
    installer_.ReplacePreviousPrinters();
    // A printer that stays keeps its driver, and the model still has it to replace.
    EXPECT_EQ(refused, Holds(Drivers(u"Windows x64"), "ZT420 Old"));
    EXPECT_EQ(refused, model->GetFlag(ModelFlag::kReplacesPrinter));
    EXPECT_TRUE(Holds(Drivers(u"Windows x64"), "Keep"));
    EXPECT_EQ(refused ? "Old" : "Front", Narrow(GetDefaultPrinterName()));
    installer_.Clear();
  }
}

}  // namespace
}  // namespace engine_test
