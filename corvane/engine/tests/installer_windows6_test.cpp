// Installing on Vista and later: Plug and Play printers through pnputil and the queue
// Windows makes, the other printers through the driver store, the classic steps after
// them, the shell told at the end, and the publisher certificate trusted first.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/installer.h"
#include "engine/printer_queue.h"
#include "engine/script_engine.h"
#include "platform/linux/sim_cert_store.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_system.h"
#include "platform/win_shell.h"
#include "windows6_fixture.h"

namespace engine_test {
namespace {

class Windows6InstallTest : public Windows6Fixture {};

TEST_F(Windows6InstallTest, APrinterWithoutPlugAndPlayGoesThroughTheDriverStore) {
  Installer installer;
  EXPECT_EQ(0, Install(installer, "ZT410", "Shipping", "LPT1:", false));
  const PrinterRecord queue = QueryPrinter(u"Shipping");
  EXPECT_TRUE(queue.found);
  EXPECT_EQ("LPT1:", queue.port);
  EXPECT_EQ("ZT410", queue.driver);
  const auto packages = StagedPackages();
  ASSERT_EQ(1u, packages.size());
  EXPECT_EQ(win::W(kZt400Inf), packages[0].original);
  EXPECT_EQ(u"amd64", packages[0].arch);
  // The driver came from the store: the classic steps registered nothing.
  EXPECT_FALSE(Logged("Installer::Install_WindowsVersion5: Installing driver for"));
  EXPECT_FALSE(Logged("Installer_Driver::Install"));
  EXPECT_TRUE(Logged("Installer::Install: Installation successful - 1 printers installed."));
  EXPECT_TRUE(Notified(win::SHCNE_CREATE, win::SHCNF_PRINTERW, "Shipping"));
  const auto records = ShellRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(win::SHCNE_UPDATEITEM, records.back().event);
  EXPECT_EQ(win::SHCNF_IDLIST, records.back().flags);
  EXPECT_EQ("csidl:4", records.back().item);  // the Printers folder
}

TEST_F(Windows6InstallTest, ASecondPrinterOfAModelInUseIsInstalledFromTheStoreAgain) {
  Installer first;
  ASSERT_EQ(0, Install(first, "ZT410", "Shipping", "LPT1:", false));
  // The spooler has the first printer's driver loaded while the second one installs it.
  Installer second;
  EXPECT_EQ(0, Install(second, "ZT410", "Receiving", "LPT1:", false));
  for (const char16_t *name : {u"Shipping", u"Receiving"}) {
    const PrinterRecord queue = QueryPrinter(name);
    EXPECT_TRUE(queue.found) << win::Utf16ToUtf8(name);
    EXPECT_EQ("ZT410", queue.driver) << win::Utf16ToUtf8(name);
  }
  EXPECT_FALSE(Logged("Printer installation failed"));
}

TEST_F(Windows6InstallTest, APlugAndPlayPrinterIsTheQueueWindowsMadeRenamedAndMadeDefault) {
  PlugZt410();
  Installer installer;
  EXPECT_EQ(0, Install(installer, "ZT410", "Front Desk", "USB001", true, true));
  EXPECT_EQ(1, static_cast<int>(LinesWith(std::string("pnputil.exe -i -a \"") + kZt400Inf + "\"").size()))
      << testing::PrintToString(LinesWith("pnputil"));
  EXPECT_TRUE(Logged("Installer::Install_WindowsVersion6Pnp: Installing driver for ZT410"));
  const PrinterRecord queue = QueryPrinter(u"Front Desk");
  ASSERT_TRUE(queue.found);
  EXPECT_EQ("USB001", queue.port);
  EXPECT_EQ("ZT410", queue.driver);
  EXPECT_EQ(0x1200u, queue.attributes & 0x1200u);
  EXPECT_FALSE(QueryPrinter(u"ZT410").found);  // renamed, not a second queue
  EXPECT_EQ("Front Desk", Narrow(GetDefaultPrinterName()));
  // The default moved away from the one before (none): the shell hears of both.
  EXPECT_TRUE(Notified(win::SHCNE_UPDATEITEM, win::SHCNF_PRINTERW, ""));
  EXPECT_TRUE(Notified(win::SHCNE_UPDATEITEM, win::SHCNF_IDLIST, "csidl:4"));
  EXPECT_TRUE(Logged("Installer::Install: Installation successful - 1 printers installed."));
}

TEST_F(Windows6InstallTest, APrinterThatDoesNotAppearAfterPnputilIsWaitedForByItsExitCode) {
  struct Case {
    const char *name;
    bool pnputilFails;  // the user declines elevation: the signed package is not trusted
    win::HRESULT code;
    long long minWaitMs, maxWaitMs;
  };
  const Case cases[] = {
      {"pnputil fails", true, kNotTrusted, 3000, 4000},
      {"pnputil succeeds, no device", false, win::E_FAIL, 60000, 61000},
  };
  for (const Case &c : cases) {
    MakeMachine([&](win::sim::MachineDescription &machine) { machine.elevationDeclined = c.pnputilFails; });
    if (c.pnputilFails) {
      SignPackage();
      PlugZt410();
    }
    Installer installer;
    installer.LoadInfDirectory(OString(kPackageFolder));
    installer.AddPrinterToInstall(OString("ZT410"), OString("ZT410"), OString("USB001"), OString(""), 0, true,
                                  false);
    installer.StartSpooler();
    EXPECT_EQ(c.code, installer.Install(false)) << c.name;
    // From the end of pnputil's run to the verdict, on the system clock.
    const long long waited = LogTimeMs("Installer::Install: Printer installation failed.") -
                             LogTimeMs("Installer::RunCommandLine: MSG: ");
    EXPECT_GE(waited, c.minWaitMs) << c.name;
    EXPECT_LT(waited, c.maxWaitMs) << c.name;
    EXPECT_FALSE(QueryPrinter(u"ZT410").found) << c.name;
    // The classic steps never added the printer the system was to make.
    EXPECT_FALSE(Logged("Installer::Install_WindowsVersion5: Adding printer for")) << c.name;
  }
}

TEST_F(Windows6InstallTest, AnUntrustedPublisherEndsTheTicketWithoutARestart) {
  MakeMachine([](win::sim::MachineDescription &machine) { machine.elevationDeclined = true; });
  InstallProgramStrings();
  SignPackage();
  PlugZt410();
  Installer installer;
  Script ticket;
  ticket.AddLine(OString("install /model:\"ZT410\" /port:\"USB001\" /pnp"));
  ScriptEngine engine(&installer, ticket, OString(kPackageFolder), nullptr);
  while (!(engine.ProcessLine() & ProcessLine_EndOfTicket)) {
  }
  EXPECT_EQ(0x9000u, engine.Install(false));
}

TEST_F(Windows6InstallTest, AReplacingModelIsLeftToTheClassicStepsWhichAnEarlierDriverStops) {
  struct Case {
    const char *name;
    bool storePrinterFirst;
    bool replacingPrinterMade;
    win::HRESULT code;
  };
  const Case cases[] = {
      {"alone", false, true, 0},
      {"after a printer of the driver store", true, false, win::E_FAIL},
  };
  for (const Case &c : cases) {
    MakeMachine([](win::sim::MachineDescription &) {});
    PlugZt410();
    ASSERT_EQ(0, Winsim("spooler add-driver Generic")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Old USB001 Generic")) << winsimOutput_;
    Installer installer;
    installer.LoadInfDirectory(OString(kPackageFolder));
    if (c.storePrinterFirst) {
      installer.AddPrinterToInstall(OString("ZT410"), OString("Shipping"), OString("LPT1:"), OString(""), 0,
                                    false, false);
    }
    installer.AddPrinterToInstall(OString("ZT420"), OString("New"), OString("USB001"), OString(""), 0, true,
                                  false);
    Installer_ModelList &printers = installer.GetPrintersToInstall();
    ASSERT_TRUE(printers.GetAt(printers.GetSize() - 1)->GetFlag(ModelFlag::kReplacesPrinter)) << c.name;
    installer.StartSpooler();
    EXPECT_EQ(c.code, installer.Install(false)) << c.name;
    EXPECT_FALSE(Logged("pnputil.exe -i -a")) << c.name;
    EXPECT_EQ(c.replacingPrinterMade, QueryPrinter(u"New").found) << c.name;
    // The printer of the driver store went in, and out again with the failed install.
    EXPECT_FALSE(QueryPrinter(u"Shipping").found) << c.name;
    EXPECT_EQ(c.storePrinterFirst, Logged("InstallUndo::Undo: Printer removed: Shipping")) << c.name;
  }
}

TEST_F(Windows6InstallTest, TwoModelsOfOneInfAreUploadedOnce) {
  Installer installer;
  installer.LoadInfDirectory(OString(kPackageFolder));
  installer.StartSpooler();
  OStringArray uploaded;
  ASSERT_EQ(0, installer.InstallDriverFromStore(*installer.FindModel(OString("ZT410")), uploaded, OString()));
  ASSERT_EQ(1, uploaded.GetSize());
  const std::string entry = Narrow(uploaded[0]);
  ASSERT_EQ(0u, entry.find(std::string(kZt400Inf) + ";")) << entry;
  const std::string stored = entry.substr(entry.find(';') + 1);
  EXPECT_NE(std::string::npos, stored.find("\\DriverStore\\FileRepository\\")) << stored;
  // A second upload could not find the package any more: the second model must use
  // the store's copy.
  std::filesystem::remove(HostPath(win::W(kZt400Inf)));
  EXPECT_EQ(0, installer.InstallDriverFromStore(*installer.FindModel(OString("ZT420")), uploaded, OString()));
  EXPECT_EQ(1, uploaded.GetSize());
  const auto drivers = Drivers(u"Windows x64");
  EXPECT_TRUE(Holds(drivers, "ZT410")) << testing::PrintToString(drivers);
  EXPECT_TRUE(Holds(drivers, "ZT420")) << testing::PrintToString(drivers);
}

TEST_F(Windows6InstallTest, WithoutThePackageFunctionsTheStoreInstallIsNotImplemented) {
  MakeWindows(kWindowsXP);
  InstallPackage();
  Installer installer;
  installer.LoadInfDirectory(OString(kPackageFolder));
  installer.StartSpooler();
  OStringArray uploaded;
  EXPECT_EQ(static_cast<win::HRESULT>(0x80004001),
            installer.InstallDriverFromStore(*installer.FindModel(OString("ZT410")), uploaded, OString()));
  EXPECT_EQ(0, uploaded.GetSize());
}

TEST_F(Windows6InstallTest, TheOtherArchitecturesDriverIsInstalledBeforeTheNativeOne) {
  struct Case {
    const char *name;
    bool pnp;
    const char *port;
  };
  for (const Case &c : {Case{"Plug and Play", true, "USB001"}, Case{"driver store", false, "LPT1:"}}) {
    MakeMachine([](win::sim::MachineDescription &) {});
    PlugZt410();
    Installer installer;
    EXPECT_EQ(0, Install(installer, "ZT410", "ZT410", c.port, c.pnp, false, true)) << c.name;
    EXPECT_TRUE(Holds(Drivers(u"Windows NT x86"), "ZT410")) << c.name;
    EXPECT_TRUE(Holds(Drivers(u"Windows x64"), "ZT410")) << c.name;
    const auto packages = StagedPackages();
    ASSERT_EQ(2u, packages.size()) << c.name;
    EXPECT_EQ(u"x86", packages[0].arch) << c.name;
    EXPECT_EQ(u"amd64", packages[1].arch) << c.name;
    EXPECT_TRUE(QueryPrinter(u"ZT410").found) << c.name;
  }
}

TEST_F(Windows6InstallTest, ThePreviousDefaultStaysUnlessAPrinterIsMadeDefault) {
  struct Case {
    const char *name;
    bool makeDefault;
    const char *defaultAfter;
  };
  for (const Case &c : {Case{"not default", false, "Office"}, Case{"made default", true, "Shipping"}}) {
    MakeMachine([](win::sim::MachineDescription &) {});
    ASSERT_EQ(0, Winsim("spooler add-driver Generic")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Office FILE: Generic")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler default Office")) << winsimOutput_;
    Installer installer;
    EXPECT_EQ(0, Install(installer, "ZT410", "Shipping", "LPT1:", false, c.makeDefault)) << c.name;
    EXPECT_EQ(c.defaultAfter, Narrow(GetDefaultPrinterName())) << c.name;
    // The shell hears of the default that was left, and always of the Printers folder.
    EXPECT_EQ(c.makeDefault, Notified(win::SHCNE_UPDATEITEM, win::SHCNF_PRINTERW, "Office")) << c.name;
    EXPECT_TRUE(Notified(win::SHCNE_UPDATEITEM, win::SHCNF_IDLIST, "csidl:4")) << c.name;
  }
}

}  // namespace
}  // namespace engine_test
