// The removal of everything the firm's drivers brought in, and the removal ticket built
// from the removal selections.
#include "analysis/driver_element.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "analysis/registry_key.h"
#include "engine/script.h"
#include "remove_fixture.h"
#include "ui/wizard/manage_page_introduction.h"
#include "ui/wizard/remove_pages.h"
#include "ui/wizard/run_pages.h"
#include "ui/wizard/upgrade_pages.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

class RemoveAllTest : public RemoveFixture {};

TEST_F(RemoveAllTest, TheFilterChoosesTheDriversAndTheirPrinters) {
  struct Case {
    const char *arguments;
    std::vector<std::string> drivers;
    std::vector<std::string> printers;
  };
  const Case cases[] = {
      // Without a filter only the firm's drivers, never another maker's.
      {"remove /all", {"ZT410"}, {"Office", "Shelf"}},
      {"remove /all /driver:TAVRINE", {"ZT410"}, {"Office", "Shelf"}},
      {"remove /all /driver:acme", {"Acme 100"}, {"Other"}},
      {"remove /all /driver:Acme,zantor", {"Acme 100", "ZT410"}, {"Office", "Other", "Shelf"}},
      {"remove /all /driver:,Nobody,", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    MakeSystem();
    system().SetCommandLine(win::W(Quoted() + " " + c.arguments));
    CCorvaneApp app;
    CManageWizard wizard(&app.installer, nullptr, 0, false);
    EXPECT_TRUE(wizard.ProcessRemoveAllDrivers());
    EXPECT_EQ(c.drivers, Names(wizard, wizard.removeDrivers));
    EXPECT_EQ(c.printers, Names(wizard, wizard.removePrinters));
    // Another maker's driver files stay unless its driver is chosen.
    bool acmeFile = false;
    for (const std::string &file : Names(wizard, wizard.removeFiles)) {
      acmeFile = acmeFile || file.find("acme") != std::string::npos;
    }
    EXPECT_EQ(c.drivers.size() == 2 || c.drivers == std::vector<std::string>{"Acme 100"}, acmeFile);
  }
}

TEST_F(RemoveAllTest, TheTicketHasALineForEveryKeyInSelectionOrder) {
  MakeAppSystem(AppMachine());
  system().SetCommandLine(win::W(Quoted()));
  CCorvaneApp app;
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  wizard.analyzed = true;
  InstallationManager &map = wizard.installationManager;
  map.AddPrinterElement(OString("Office"));
  map.AddDriverElement(OString("ZT410"));
  map.AddPortElement(OString("TVS_10.0.0.7"), OString("Tavrine Scientific Port"));
  map.AddPortElement(OString("USB001"), OString("USB Monitor"));
  ASSERT_NE(nullptr, map.AddFileElement(OString("C:\\Windows\\System32\\tvdal.dll")));
  // Filled against the selection order, to show the ticket's own order.
  wizard.removeFiles.Add(OString("file#c:\\windows\\system32\\tvdal.dll"));
  wizard.removePorts.Add(OString("port#TVS_10.0.0.7"));
  wizard.removePorts.Add(OString("port#USB001"));
  wizard.removeDrivers.Add(OString("driver#ZT410"));
  wizard.removePrinters.Add(OString("printer#Office"));
  wizard.removePrinters.Add(OString("printer#Gone"));
  Script ticket;
  wizard.BuildRemoveTicket(ticket);
  std::vector<std::string> lines;
  for (int i = 0; i < ticket.GetSize(); ++i) {
    lines.push_back(Narrow(ticket[i]));
  }
  const std::vector<std::string> expected = {
      "remove /printer:\"Office\"", "remove /printer:\"Gone\"",
      "remove /driver:\"ZT410\"",   "remove /port:\"TVS_10.0.0.7\" /mname:\"Tavrine Scientific Port\"",
      "remove /port:\"USB001\"",    "remove /file:\"C:\\Windows\\System32\\tvdal.dll\""};
  EXPECT_EQ(expected, lines);
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// What the chosen drivers brought in is chosen only when nothing left outside uses it.
TEST_F(RemoveAllTest, SharedFilesStayOrphanedFilesGoAndAPrinterOfTwoDriversComesTwice) {
  MakeSystem();
  AddDriver("ZD620", "tvzd6", "Zantor Labs", true, "tvshared.dll");
  AddDriver("ZQ310", "tvzq3", "Zantor", true, "tvshared.dll");
  ASSERT_EQ(0, Winsim("spooler add-printer Label FILE: ZD620")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Belt FILE: ZQ310")) << winsimOutput_;
  system().SetCommandLine(win::W(Quoted() + " remove /all /driver:Zantor"));
  CCorvaneApp app;
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  wizard.EnsureAnalyzed();
  InstallationManager &map = wizard.installationManager;
  ASSERT_NE(nullptr, map.AddFileElement(OString("C:\\Windows\\System32\\tvorphan.dll")));
  // Belt is also linked to the ZT410 driver: it is listed once for each.
  InstallationElement *belt = map.FindElement(OString("Belt"), OString("printer"));
  ASSERT_NE(nullptr, belt);
  belt->AddRelatedItem(OString("driver#ZT410"));
  ASSERT_TRUE(wizard.ProcessRemoveAllDrivers());
  EXPECT_EQ((std::vector<std::string>{"ZQ310", "ZT410"}), Names(wizard, wizard.removeDrivers));
  EXPECT_EQ((std::vector<std::string>{"Belt", "Belt", "Office", "Shelf"}),
            Names(wizard, wizard.removePrinters));
  const std::vector<std::string> files = Names(wizard, wizard.removeFiles);
  auto has = [&](const std::string &name) {
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string &f) { return f.find(name) != std::string::npos; });
  };
  EXPECT_TRUE(has("tvzt4.dll"));
  EXPECT_TRUE(has("tvzq3.dll"));
  EXPECT_TRUE(has("tvorphan.dll"));
  // Also the ZD620 driver, which stays, uses it.
  EXPECT_FALSE(has("tvshared.dll"));
  EXPECT_FALSE(has("tvzd6.dll"));
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The whole program's start: the firm's printers, driver and files go, the other
// maker's printer and files stay, and the run ends by itself.
TEST_F(RemoveAllTest, RemoveAllOnTheCommandLineTakesOnlyTheFirmsDrivers) {
  MakeSystem();
  ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
  StartWizard(Quoted() + " remove /all");
  ASSERT_TRUE(WaitFor([&] { return ended_.load(); })) << "the unattended removal waits for the user";
  WaitForEnd();
  ASSERT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  const std::string printers = winsimOutput_;
  EXPECT_EQ(std::string::npos, printers.find("Office")) << printers;
  EXPECT_EQ(std::string::npos, printers.find("Shelf")) << printers;
  EXPECT_NE(std::string::npos, printers.find("Other")) << printers;
  ASSERT_EQ(0, Winsim("spooler list drivers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("Acme 100")) << winsimOutput_;
  auto exists = [&](const std::string &path) {
    return win::files().GetFileAttributesW(win::W(path).c_str()) != win::INVALID_FILE_ATTRIBUTES;
  };
  EXPECT_FALSE(exists(spool + "tvzt4ui.dll"));
  EXPECT_TRUE(exists(spool + "acmeui.dll"));
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

TEST_F(RemoveAllTest, TheSummaryListsTheSelectionsWithShortDriverStorePaths) {
  system().SetCommandLine(win::W(Quoted()));
  CCorvaneApp app;
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  InstallationManager &map = wizard.installationManager;
  map.AddPrinterElement(OString("Office"));
  ASSERT_NE(nullptr,
            map.AddFileElement(OString("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvzpl-e.dll")));
  wizard.removePrinters.Add(OString("printer#Office"));
  wizard.removeStatusMonitors.Add(OString("statusmonitor#Office"));
  wizard.removeFiles.Add(OString("file#c:\\windows\\system32\\spool\\drivers\\x64\\3\\tvzpl-e.dll"));
  EXPECT_EQ("Printers:\r\n   Office\r\n\r\nFiles:\r\n   C:\\...\\x64\\3\\tvzpl-e.dll",
            Narrow(CRemovePage_Summary::SummaryText(wizard)));
  struct Case {
    const char *name;
    const char *shown;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\system32\\Spool\\Drivers\\W32X86\\tvzpl.dll", "C:\\...\\W32X86\\tvzpl.dll"},
      {"Devmode: Office", "Printing Preferences: Office"},
      {"C:\\Windows\\System32\\tvdal.dll", "C:\\Windows\\System32\\tvdal.dll"},
      {"spool\\drivers\\", "spool\\drivers\\"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.shown, Narrow(CRemovePage_Summary::DisplayName(OString(c.name)))) << c.name;
  }
  wizard.removePrinters.RemoveAll();
  wizard.removeFiles.RemoveAll();
  EXPECT_EQ("", Narrow(CRemovePage_Summary::SummaryText(wizard)));
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

using Mode = CRemovePage_Mode;
constexpr int kIncompleteText = 1047;

class RemovePagesTest : public RemoveAllTest {};

TEST_F(RemovePagesTest, WithoutTheFirmsDriversTheMethodPageOffersTwoChoices) {
  ASSERT_EQ(0, Winsim("spooler add-driver 'Acme 100'")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Other LPT1: 'Acme 100'")) << winsimOutput_;
  OpenMethodPage(2);
  EXPECT_FALSE(Shows(Mode::kRemoveAll));
  EXPECT_TRUE(Shows(Mode::kAdvanced));
  // The advanced choice stands where the hidden one would.
  const int line = RectOf(Mode::kAdvanced).top - RectOf(Mode::kRemovePrinters).top;
  EXPECT_GT(line, 0);
  EXPECT_LT(line, 2 * (RectOf(Mode::kAdvanced).bottom - RectOf(Mode::kAdvanced).top));
  EXPECT_EQ(1, Wizard().removalMethod);
  EXPECT_TRUE(Checked(Mode::kRemovePrinters));
  Screenshot("remove_mode_two");
  // Nothing chosen anywhere with the advanced options: the incomplete page says so.
  ASSERT_TRUE(ui_->Check(Mode::kAdvanced));
  // The list pages show the other maker's printer unticked and what it uses greyed.
  for (int page : {108, 109, 110}) {
    ASSERT_TRUE(PressTo("next", page)) << page;
  }
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kIncompleteText); }));
  EXPECT_EQ(u"No driver components were selected for removal.", TextOf(kIncompleteText));
  EXPECT_EQ(3, Wizard().removalMethod);
  EXPECT_EQ(3, Wizard().incompleteReason);
}

TEST_F(RemovePagesTest, WithTheFirmsDriversAllThreeChoicesAndTheSummaryListsTheSelections) {
  MakeSystem();
  OpenMethodPage(2);
  EXPECT_TRUE(Shows(Mode::kRemoveAll));
  EXPECT_TRUE(Checked(Mode::kRemoveAll));
  EXPECT_EQ(2, Wizard().removalMethod);
  Screenshot("remove_mode_three");
  Wizard().ProcessRemoveAllDrivers();
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CRemovePage_Summary::kText); }));
  const std::string text = Narrow(OString(TextOf(CRemovePage_Summary::kText).c_str()));
  EXPECT_EQ(0u, text.find("Printers:\r\n   ")) << text;
  EXPECT_NE(std::string::npos, text.find("\r\nDrivers:\r\n   ZT410\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("C:\\...\\x64\\3\\tvzt4ui.dll")) << text;
  EXPECT_EQ(std::string::npos, text.find("Other")) << text;
  Screenshot("remove_summary");
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

TEST_F(RemovePagesTest, TheUpgradeSummaryListsTheSelectedPrintersOrSaysNoneWere) {
  MakeSystem();
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
  Wizard().upgradableKnown = true;
  Wizard().hasUpgradable = true;
  Wizard().movingBack = true;
  ASSERT_TRUE(Wizard().SetActivePage(0));
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kUpgradeRadio); }));
  ASSERT_TRUE(ui_->Check(CManagePage_Introduction::kUpgradeRadio));
  ASSERT_TRUE(PressTo("next", 143));
  // Nothing to upgrade here: the summary is reached with an empty selection only by a jump.
  ASSERT_TRUE(Wizard().SetActivePage(2));
  ASSERT_TRUE(WaitFor([&] { return Shows(CUpgradePage_Summary::kText); }));
  EXPECT_EQ(u"No printers were selected for upgrading.", TextOf(CUpgradePage_Summary::kText));
  // The wizard enables its buttons after the page shows its text.
  EXPECT_TRUE(WaitFor([&] { return win::user().IsWindowEnabled(ui_->Find(12325)); }));
  Screenshot("upgrade_summary_empty");
  Wizard().EnsureAnalyzed();
  Wizard().upgradeSelection.Add(OString("printer#Office"));
  Wizard().upgradeSelection.Add(OString("printer#Shelf"));
  EXPECT_EQ("Printers:\r\n   Office\r\n   Shelf\r\n\r\n",
            Narrow(CUpgradePage_Summary::SummaryText(Wizard())));
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The unattended upgrade of one driver family: only that family's printers get lines.
TEST_F(RemoveAllTest, TheOemUpgradeTakesOnlyThePrintersOfTheFamily) {
  MakeAppSystem(AppMachine());
  // The ZT400 INF alone (the whole package is the next test's).
  InstallPackage(engine_test::kPackageFolder, "ZT400.inf");
  FirmsKey();
  AddOlderZt410();
  AddDriver("Acme 100", "acme", "ACME", false);
  ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Other LPT1: 'Acme 100'")) << winsimOutput_;
  system().SetCommandLine(win::W(Quoted()));
  CCorvaneApp app;
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  wizard.driverFolder = OString(engine_test::kPackageFolder);
  wizard.EnsureAnalyzed();
  auto *driver = dynamic_cast<DriverElement *>(
      wizard.installationManager.FindElement(OString("ZT410"), OString("driver")));
  ASSERT_NE(nullptr, driver);
  const std::string family = Narrow(driver->GetFamilyCode());
  ASSERT_FALSE(family.empty());
  system().SetCommandLine(win::W(Quoted() + " upgrade /oem:" + family));
  OStringArray family_keys;
  wizard.installationManager.GetPrintersUsing(OString(family.c_str()), family_keys);
  EXPECT_EQ(2, family_keys.GetSize()) << family;
  EXPECT_TRUE(wizard.HasUpgradableDriver());
  wizard.PrepareOemUpgrade();
  std::vector<std::string> lines;
  for (int i = 0; i < wizard.ticket.GetSize(); ++i) {
    lines.push_back(Narrow(wizard.ticket[i]));
  }
  ASSERT_FALSE(lines.empty());
  int a = 0, b = 0;
  for (const std::string &line : lines) {
    EXPECT_EQ(std::string::npos, line.find("Other")) << line;
    a += line.find("\"A\"") != std::string::npos;
    b += line.find("\"B\"") != std::string::npos;
  }
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  // Another family upgrades nothing.
  wizard.ticket.Clear();
  system().SetCommandLine(win::W(Quoted() + " upgrade /oem:qq"));
  wizard.PrepareOemUpgrade();
  EXPECT_EQ(0, wizard.ticket.GetSize());
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The whole program's unattended upgrade of one family: printers A and B of the firm's
// ZT410 (family "zp", from its data file's name) get the package's driver, C of the
// ZT420 (another family) and the other maker's printer are left, and the run ends by
// itself.
TEST_F(RemoveAllTest, TheUnattendedOemUpgradeEndsByItselfHavingUpgradedOnlyTheFamily) {
  MakeAppSystem(AppMachine());
  // The package with the ZT400 INF as its only one of Zantor (the manufacturer lookup by
  // name would find "Zantor Desktop" first).
  InstallPackage();
  for (const char16_t *other : {u"ZD600.inf", u"ZQ300.inf"}) {
    ASSERT_TRUE(
        win::files().DeleteFileW((std::u16string(engine_test::kPackageFolder) + u"\\" + other).c_str()));
  }
  ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
  RegistryKey settings;
  ASSERT_TRUE(settings.Create(win::HKEY_CURRENT_USER, OString("Software\\Tavrine Scientific\\Corvane")));
  settings.SetDword(OString("DiagnosticMode"), 1);
  FirmsKey();
  ASSERT_EQ(0, Winsim("mkversion '" + spool +
                      "tvuzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific' ProductVersion=6.1.0.1"))
      << winsimOutput_;
  for (const char *driver : {"ZT410", "ZT420"}) {
    const std::string data = std::string(driver) == "ZT410" ? "tvuzp4.gpd" : "ZT420.gpd";
    ASSERT_EQ(0, Winsim("spooler add-driver " + std::string(driver) + " --files '" + spool + "tvdzt4.dll," +
                        spool + data + "," + spool + "tvuzt4.dll'"))
        << winsimOutput_;
    SetManufacturer(driver, "Zantor");
  }
  AddDriver("Acme 100", "acme", "ACME", false);
  ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer C FILE: ZT420")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Other LPT1: 'Acme 100'")) << winsimOutput_;
  StartWizard(Quoted() + " upgrade /oem:zp");
  ASSERT_TRUE(WaitFor([&] { return ended_.load(); })) << "the unattended upgrade waits for the user";
  WaitForEnd();
  EXPECT_EQ(std::vector<int>{CCorvaneApp::kWizardFinished}, codes_);
  const auto tickets = KeptTickets();
  ASSERT_EQ(1u, tickets.size());
  std::string lines;
  for (const std::string &line : tickets[0]) {
    lines += line + "\n";
  }
  EXPECT_NE(std::string::npos, lines.find("\"A\"")) << lines;
  EXPECT_NE(std::string::npos, lines.find("\"B\"")) << lines;
  EXPECT_EQ(std::string::npos, lines.find("\"C\"")) << lines;
  EXPECT_EQ(std::string::npos, lines.find("Other")) << lines;
  ASSERT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  for (const char *printer : {"A", "B", "C", "Other"}) {
    EXPECT_NE(std::string::npos, winsimOutput_.find(printer)) << winsimOutput_;
  }
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The unattended upgrade of a family through the real start-up, with the whole package
// (ZD600.inf of another manufacturer "Zantor Desktop" beside ZT400.inf of "Zantor"): the
// ZT410 printers are upgraded and the run ends well; a family none of the printers has
// upgrades nothing, and the run says so and ends with a failure.
TEST_F(RemoveAllTest, TheOemUpgradeWithTheWholePackageUpgradesAndOneThatDoesNothingSaysSo) {
  struct Case {
    const char *family;
    bool upgrades;
  };
  for (const Case &c : {Case{"10", true}, Case{"qq", false}}) {
    SCOPED_TRACE(c.family);
    EndWizard();
    MakeAppSystem(AppMachine());
    InstallPackage();
    FirmsKey();
    AddOlderZt410();
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
    const std::string before = ReadHost(win::W(spool + "tvuzt4.dll"));
    StartWizard(Quoted() + " upgrade /oem:" + c.family);
    // An unattended run ends by itself; a box it shows is answered by the simulator.
    WaitForEnd();
    EXPECT_EQ(c.upgrades ? 0 : CCorvaneApp::kExitFailed, app_->GetExitCode());
    EXPECT_EQ(c.upgrades, before != ReadHost(win::W(spool + "tvuzt4.dll")));
    const auto boxes = Boxes();
    if (c.upgrades) {
      EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    } else {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(
          "Nothing was upgraded: no printer of the driver family 'qq' has an older driver than the "
          "driver package.",
          boxes.back().text);
    }
  }
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The OEM upgrade reinstalls the family's printers over an older driver whose folder is a
// small volume: the new files fill it, the install fails, and the old help file no longer
// fits when it is put back. The unattended run's box names that file (no page shows it)
// and the run ends with a failure.
TEST_F(RemoveAllTest, AnOemUpgradeThatCouldNotPutAFileBackNamesItInItsBox) {
  MakeAppSystem(AppMachine());
  InstallPackage();
  FirmsKey();
  WriteHost(win::W(spool + "ZT410.gpd"), std::string(3000, 'o'));
  WriteHost(win::W(spool + "tvoldhlp.hlp"), std::string(20000, 'h'));
  for (const char *name : {"tvuzt4.dll", "tvdzt4.dll"}) {
    ASSERT_EQ(0, Winsim("mkversion '" + spool + name +
                        "' 0.3.1.0 'CompanyName=Tavrine Scientific' ProductVersion=6.1.0.1"))
        << winsimOutput_;
  }
  ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool + "ZT410.gpd," +
                      spool + "tvuzt4.dll," + spool + "tvoldhlp.hlp'"))
      << winsimOutput_;
  SetManufacturer("ZT410", "Zantor");
  ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
  const std::u16string package = std::u16string(engine_test::kPackageFolder) + u"\\x64\\";
  WriteHost(package + u"ZT410.gpd", std::string(30000, 'n'));
  WriteHost(package + u"ZT420.gpd", std::string(100000, 'n'));
  ASSERT_EQ(0, Winsim("disk budget '" + spool + "' " + std::to_string(5 * 1024))) << winsimOutput_;
  StartWizard(Quoted() + " upgrade /oem:10");
  WaitForEnd();
  EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
  const auto boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(
      "The operation could not be completed.  It may be necessary to restart the system before "
      "performing this operation.\r\n\r\nNot everything the run had changed could be taken back:\r\n"
      "File '" +
          spool + "tvoldhlp.hlp' could not be put back.",
      boxes.back().text)
      << testing::PrintToString(AppLog());
}

}  // namespace
}  // namespace app_test
