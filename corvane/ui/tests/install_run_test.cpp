// An interactive install from the first page to the printer: connection type, model,
// port, name and summary, then the run of the ticket the wizard builds.
#include <filesystem>

#include "analysis/printer_names.h"
#include "analysis/registry_key.h"
#include "engine/app_folders.h"
#include "engine/script.h"
#include "engine/script_engine.h"
#include "package_fixture.h"
#include "printer_record.h"
#include "system_dump.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/identification_page.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/pnp_page.h"
#include "ui/wizard/port_page.h"
#include "ui/wizard/run_pages.h"
#include "ui/wizard/summary_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

using Ident = CInstallPage_Identification;
using win::DWORD;
using Summary = CInstallPage_Summary;

class InstallRunTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  // An older driver of the firm's for the ZT410 in the driver folder SPOOL: its three
  // files (the interface one with the firm's version record) and the firm's key.
  void OlderFirmDriver(const std::string &spool) {
    ASSERT_EQ(0, Winsim("mkversion '" + spool + "oldui.dll' 0.3.1.0 'CompanyName=Tavrine Scientific'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "old.dll," + spool + "old.gpd," +
                        spool + "oldui.dll'"))
        << winsimOutput_;
    FirmsKey();
  }
  // The package and a parallel port, what the test prepares, then the wizard up to the
  // connection type page (past the choice page, which comes first with printers there:
  // Install is chosen).
  void StartInstall(const std::function<void()> &prepare) {
    InstallPackage();
    ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("devices plug 'ACPI\\PNP0401' --class Ports --port LPT1 --desc 'Printer Port'"))
        << winsimOutput_;
    if (prepare) {
      prepare();
    }
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb) || Shows(1007); }));
    if (Shows(1007)) {
      ASSERT_TRUE(PressSoon("next"));
    }
  }
  // Through the connection type (Network), the model page (ZT410) and the port page
  // (LPT1:) to the identification page. A page can show before its Next is enabled (the
  // wizard runs on its own thread), so each press waits for the button to take it.
  // The connection type page moves on by itself to the USB road once it sees a new
  // printer the package supports: a test that plugs one in before the start takes
  // OpenIdentificationOfThePluggedPrinter instead.
  void OpenIdentification(const std::function<void()> &prepare = {}) {
    StartInstall(prepare);
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
    ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
    ASSERT_TRUE(ui_->SelectRow(CInstallPage_Model::kManufacturers, 1));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitPastComponents(CInstallPage_Connection::kPorts));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Ident::kPrinterName); }));
  }
  // The USB road with the one new printer that is plugged in: the connection type page
  // finds it and moves on by itself to the Plug and Play page (waited for, as nothing
  // may be pressed before), whose row is taken, on to the identification page.
  void OpenIdentificationOfThePluggedPrinter(const std::function<void()> &prepare) {
    StartInstall(prepare);
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_PNP::kList); }))
        << "on page " << Wizard().GetActivePage()->GetTemplateId();
    const win::HWND list = ui_->Find(CInstallPage_PNP::kList);
    ASSERT_TRUE(WaitFor([&] { return win::user().SendMessageW(list, win::LVM_GETITEMCOUNT, 0, 0) == 1; }));
    ASSERT_TRUE(ui_->SelectRow(CInstallPage_PNP::kList, 0));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitPastComponents(Ident::kPrinterName));
  }
  std::string Printers() {
    Winsim("spooler list printers");
    return winsimOutput_;
  }
  // The wizard's install ticket as a run keeps it: in diagnostic mode the engine saves it
  // in a file beside the program, which is read back (and removed).
  std::vector<std::string> SavedInstallTicket() {
    RegistryKey settings;
    EXPECT_TRUE(settings.Create(win::HKEY_CURRENT_USER, OString("Software\\Tavrine Scientific\\Corvane")));
    settings.SetDword(OString("DiagnosticMode"), 1);
    Script ticket;
    Wizard().BuildInstallTicket(ticket);
    std::vector<std::string> lines;
    if (ticket.GetSize() == 0) {
      return lines;  // a run without lines keeps no ticket
    }
    ScriptEngine engine(Wizard().installer, ticket, Wizard().driverFolder, nullptr);
    engine.LogTicket();
    Script saved;
    EXPECT_TRUE(saved.LoadFromFile(engine.GetTicketFilePath())) << Narrow(engine.GetTicketFilePath());
    win::files().DeleteFileW(engine.GetTicketFilePath().GetWide());
    for (int i = 0; i < saved.GetSize(); ++i) {
      lines.push_back(Narrow(saved[i]));
    }
    return lines;
  }
  // "@" in an expected line: the wizard's driver folder.
  std::vector<std::string> WithDriverFolder(std::vector<std::string> lines) {
    for (std::string &line : lines) {
      const std::size_t at = line.find('@');
      if (at != std::string::npos) {
        line.replace(at, 1, Narrow(Wizard().driverFolder));
      }
    }
    return lines;
  }
};

TEST_F(InstallRunTest, TheWholeInstallEndsInThePrinter) {
  // In diagnostic mode the run keeps its ticket in a file beside the program.
  OpenIdentification([&] {
    RegistryKey settings;
    ASSERT_TRUE(settings.Create(win::HKEY_CURRENT_USER, OString("Software\\Tavrine Scientific\\Corvane")));
    settings.SetDword(OString("DiagnosticMode"), 1);
  });
  EXPECT_EQ(u"ZT410", TextOf(Ident::kPrinterName));
  Screenshot("identification_page");
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
  // No printer yet: the new one becomes the default, the box checked and greyed.
  EXPECT_EQ(win::BST_CHECKED, win::user().IsDlgButtonChecked(
                                  win::user().GetParent(ui_->Find(Ident::kDefault)), Ident::kDefault));
  EXPECT_FALSE(win::user().IsWindowEnabled(ui_->Find(Ident::kDefault)));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  EXPECT_EQ(u"Shipping", TextOf(Summary::kName));
  EXPECT_EQ(u"<Not Shared>", TextOf(Summary::kShareName));
  EXPECT_EQ(u"LPT1:", TextOf(Summary::kPort));
  EXPECT_EQ(u"Yes", TextOf(Summary::kDefault));
  EXPECT_EQ(u"Zantor", TextOf(Summary::kManufacturer));
  EXPECT_EQ(u"ZT410", TextOf(Summary::kModel));
  EXPECT_EQ(u"0", TextOf(Summary::kUpgradeCount));
  Screenshot("install_summary_page");
  // Finish starts the run instead of closing the wizard.
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
  EXPECT_EQ(u"Tavrine Corvane Completed Successfully", TextOf(CResultPage::kTitle));
  EXPECT_EQ(u"Installed printer 'Shipping'.", TextOf(CResultPage::kList));
  const auto tickets = KeptTickets();
  ASSERT_EQ(1u, tickets.size());
  EXPECT_EQ(std::vector<std::string>{"install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default"},
            tickets[0]);
  const std::string printers = Printers();
  EXPECT_NE(std::string::npos, printers.find("Shipping")) << printers;
  EXPECT_NE(std::string::npos, printers.find("LPT1:")) << printers;
  EXPECT_NE(std::string::npos, printers.find("ZT410")) << printers;

  // The tickets of further printers of that model, now that its driver is installed.
  Wizard().analyzed = false;
  struct Case {
    const char *name;
    std::vector<InstallPrinter> printers;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the name exists with the identical driver",
       {{OString("ZT410"), OString("Zantor"), OString(), OString("Shipping"), OString("LPT1:"), 1}},
       {}},
      {"two printers: neither is the default",
       {{OString("ZT410"), OString("Zantor"), OString(), OString("Front"), OString("LPT1:"), 1},
        {OString("ZT410"), OString("Zantor"), OString("Back"), OString("Back"), OString("COM1:"), 1}},
       {"install /name:\"Front\" /model:\"ZT410\" /port:\"LPT1:\"",
        "install /name:\"Back\" /model:\"ZT410\" /share:\"Back\" /port:\"COM1:\""}},
      {"a model the package does not have",
       {{OString("XX9"), OString("Zantor"), OString(), OString("X"), OString("LPT1:"), 0}},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Wizard().printersToInstall = c.printers;
    EXPECT_EQ(c.lines, SavedInstallTicket());
  }
}

// An install the system refuses: the result page says so at once, no restart is offered
// for what failed, and the system is as the run found it, on each road the installer
// takes. The INF lacks the model's install section (nothing goes in), or the chosen port
// went away before the run (the driver and its stored package go in, the printer not).
TEST_F(InstallRunTest, AFailedInstallIsReportedAtOnceAndLeavesTheSystemAsItWas) {
  struct Case {
    const char *name;
    DWORD major, minor;
    bool portGone;  // else the INF is broken
    // The result's first line: the driver's failure is the run's, the port's the printer's.
    const char16_t *failure;
  };
  const Case cases[] = {
      {"Windows 10, INF without the install section", 10, 0, false,
       u"The installation failed (error 0x8007000D); no printer was installed."},
      {"Windows 10, the port gone", 10, 0, true, u"Failed to install printer 'ZT410'."},
      {"Windows Vista, the port gone", 6, 0, true, u"Failed to install printer 'ZT410'."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    win::sim::MachineDescription machine = AppMachine();
    machine.majorVersion = c.major;
    machine.minorVersion = c.minor;
    MakeAppSystem(machine);
    OpenIdentification([&] {
      if (c.portGone) {
        return;
      }
      const std::u16string inf = std::u16string(engine_test::kPackageFolder) + u"\\ZT400.inf";
      std::string text = ReadHost(inf);
      const std::size_t start = text.find("[ZT410_Install]");
      const std::size_t end = text.find("[ZT420_Install]");
      ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
      WriteHost(inf, text.erase(start, end - start));
    });
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
    if (c.portGone) {
      Wizard().portName = OString("LPT7:");
    }
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    ASSERT_TRUE(PressSoon("finish"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }))
        << "the run stays on page " << Wizard().GetActivePage()->GetTemplateId() << ", its Finish reads \""
        << Narrow(OString(TextOf(12325).c_str())) << "\"";
    Screenshot(std::string("install_failed_") + (c.major == 10 ? "windows10" : "vista") +
               (c.portGone ? "_port" : "_inf"));
    EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
    EXPECT_EQ(u"An error occurred during the process:", TextOf(CResultPage::kHeading));
    EXPECT_EQ(std::u16string(c.failure) + u"\r\nEverything the run had changed was taken back.",
              TextOf(CResultPage::kList));
    EXPECT_FALSE(Wizard().restartRequired);
    // Nothing was left for a restart to finish: no resume value, no printer, driver,
    // stored package or port of the run.
    EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
    const auto log = AppLog();
    const auto logged = [&](const std::string &text) {
      return std::any_of(log.begin(), log.end(),
                         [&](const std::string &line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_FALSE(logged("turning on Restart Page"));
    // Where the driver went in, it was taken out again.
    EXPECT_EQ(c.portGone, logged("InstallUndo::Undo: Driver removed: ZT410")) << testing::PrintToString(log);
  }
}

// A failed install whose ticket removed the printers of an older driver first (to make
// them again on the new one): the whole ticket is one change, so the failure puts the
// printers (with their share and the default), the driver and its files back.
TEST_F(InstallRunTest, AFailedInstallPutsBackThePrintersAndTheDriverItsTicketRemoved) {
  const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  // Windows 10, whatever machine the suite's last case left.
  EndWizard();
  MakeAppSystem(AppMachine());
  OpenIdentification([&] {
    OlderFirmDriver(spool);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410 --share ShareA")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler default A")) << winsimOutput_;
    // The package lacks a file of the model: its install fails at the copy.
    std::filesystem::remove(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\ZT410.gpd"));
  });
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
  Screenshot("install_failed_printers_put_back");
  EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
  // A file missing from the package fails the run, not printer B's step.
  EXPECT_EQ(
      u"The installation failed (error 0x80070002); no printer was installed.\r\nEverything the run had "
      u"changed was taken back.\r\nPrinter 'B' was put "
      u"back.\r\nPrinter 'A' was put back.\r\nDriver 'ZT410' was put back.",
      TextOf(CResultPage::kList));
  EXPECT_FALSE(Wizard().restartRequired);
  EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())))
      << testing::PrintToString(AppLog());
  EXPECT_EQ("A", Narrow(GetDefaultPrinterName()));
}

// The undo of failed installs that replaced printers, a suite of its own (each case is a
// whole wizard run).
class InstallUndoRunTest : public InstallRunTest {};

// The printer the install makes anew holds spooled jobs: a failed install gives it back
// with its jobs (their spool files are kept with it, and the spooler finds them at its
// start); one that succeeds leaves the new printer, with the old one's share, under the
// name and none of the old queue's jobs.
TEST_F(InstallUndoRunTest, SpooledJobsOfAReplacedPrinterComeBackWhenTheInstallFails) {
  struct Case {
    const char *name;
    bool fails;
  };
  for (const Case &c : {Case{"the package lacks a file", true}, Case{"the install succeeds", false}}) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenIdentification([&] {
      const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
      OlderFirmDriver(spool);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(0, Winsim("spooler add-printer B COM1: ZT410 --share ShareB")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-job B 'Invoice 17.pdf'")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-job B 'Invoice 18.pdf'")) << winsimOutput_;
      if (c.fails) {
        std::filesystem::remove(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\ZT410.gpd"));
      }
    });
    ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    ASSERT_TRUE(PressSoon("finish"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
    ASSERT_EQ(0, Winsim("spooler list jobs")) << winsimOutput_;
    const std::string jobs = winsimOutput_;
    if (c.fails) {
      EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
      EXPECT_NE(std::string::npos, jobs.find("Invoice 17.pdf")) << jobs;
      EXPECT_NE(std::string::npos, jobs.find("Invoice 18.pdf")) << jobs;
      EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())))
          << testing::PrintToString(AppLog());
    } else {
      EXPECT_EQ(u"Tavrine Corvane Completed Successfully", TextOf(CResultPage::kTitle));
      EXPECT_EQ(std::string::npos, jobs.find("Invoice 17.pdf")) << jobs;
      const std::string printers = Printers();
      EXPECT_EQ(std::string::npos, printers.find("being replaced")) << printers;
      EXPECT_TRUE(engine_test::QueryPrinter(u"B").found);
      EXPECT_EQ("ShareB", engine_test::QueryPrinter(u"B").share);
    }
  }
}

// The old driver's files share names with the new package's, and its folder is a small
// volume: the new data files fill it and the install fails with the disk full. What the
// run wrote goes before the old files are written back (each under a temporary name
// first), so every old byte comes back; where even the old files no longer fit, the page
// names what could not be put back instead of saying that everything was, and the driver
// whose file that is is not said to be put back.
TEST_F(InstallUndoRunTest, AFailedInstallOnAFullDiskPutsBackTheOldFilesWholeOrNamesThem) {
  const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  struct Case {
    const char *name;
    long long budget;
    const char16_t *list;
  };
  const Case cases[] = {
      {"the old files fit again", 48 * 1024,
       u"The installation failed (error 0x80070070); no printer was installed.\r\nEverything the run had "
       u"changed was taken back.\r\nPrinter 'B' was "
       u"put back.\r\nPrinter 'A' was put back.\r\nDriver 'ZT410' was put back."},
      {"the disk has less room than the old files took", 5 * 1024,
       u"The installation failed (error 0x80070070); no printer was installed.\r\nNot everything the run had "
       u"changed could be taken back:\r\nFile "
       u"'C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvoldhlp.hlp' could not be put back.\r\n"
       u"Printer 'B' was put back.\r\nPrinter 'A' was put back."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenIdentification([&] {
      // Written as Windows writes a file, with its attributes.
      for (const auto &[name, bytes] : {std::pair{"ZT410.gpd", std::string(3000, 'o')},
                                        std::pair{"tvoldhlp.hlp", std::string(20000, 'h')}}) {
        WriteHost(win::W(spool + name), bytes);
        ASSERT_TRUE(
            win::files().SetFileAttributesW(win::W(spool + name).c_str(), win::FILE_ATTRIBUTE_ARCHIVE));
      }
      ASSERT_EQ(0, Winsim("mkversion '" + spool + "tvuzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific'"))
          << winsimOutput_;
      ASSERT_EQ(0, Winsim("mkversion '" + spool + "tvdzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific'"))
          << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool +
                          "ZT410.gpd," + spool + "tvuzt4.dll," + spool + "tvoldhlp.hlp'"))
          << winsimOutput_;
      FirmsKey();
      ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410 --share ShareA")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler default A")) << winsimOutput_;
      const std::u16string package = std::u16string(engine_test::kPackageFolder) + u"\\x64\\";
      WriteHost(package + u"ZT410.gpd", std::string(30000, 'n'));
      WriteHost(package + u"ZT420.gpd", std::string(100000, 'n'));
      ASSERT_EQ(0, Winsim("disk budget '" + spool + "' " + std::to_string(c.budget))) << winsimOutput_;
    });
    ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    ASSERT_TRUE(PressSoon("finish"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
    EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
    EXPECT_EQ(c.list, TextOf(CResultPage::kList)) << testing::PrintToString(AppLog());
    const std::string difference =
        engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root()));
    if (c.budget > 40000) {
      EXPECT_EQ("", difference) << testing::PrintToString(AppLog());
      EXPECT_EQ(std::string(20000, 'h'), ReadHost(win::W(spool + "tvoldhlp.hlp")));
    } else {
      // Only the file named is missing: never one written short.
      EXPECT_NE(std::string::npos, difference.find("- c/Windows/System32/spool/drivers/x64/3/tvoldhlp.hlp "))
          << difference;
      EXPECT_EQ(std::string::npos, difference.find("+ c/")) << difference;
      EXPECT_FALSE(std::filesystem::exists(HostPath(win::W(spool + "tvoldhlp.hlp"))));
    }
  }
}

// A package whose INF names a copy target outside the driver folder: the wizard's run is
// refused before anything moves, and its result page says why in words.
TEST_F(InstallRunTest, ARefusedPackageIsNamedOnTheResultPage) {
  OpenIdentification([&] {
    const std::u16string inf = std::u16string(engine_test::kPackageFolder) + u"\\ZT400.inf";
    std::string text = ReadHost(inf);
    const std::string from = "ZT420.gpd\r\ntvtlmon.dll";
    ASSERT_NE(std::string::npos, text.find(from));
    text.replace(text.find(from), from.size(), "ZT420.gpd\r\n..\\..\\..\\..\\..\\evil.dll,tvtlmon.dll");
    WriteHost(inf, text);
  });
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
  EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
  EXPECT_EQ(
      u"The installation failed (error 0x80004005); no printer was installed.\r\nThe driver package was "
      u"refused and nothing was changed: C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT400.inf names "
      u"'..\\..\\..\\..\\..\\evil.dll', which is not a plain file name: it holds a folder separator.\r\n"
      u"Everything the run had changed was taken back.",
      TextOf(CResultPage::kList));
  EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
  EXPECT_FALSE(Exists(u"C:\\Windows\\evil.dll"));
  Screenshot("result_page_of_a_refused_package");
}

// The same for another maker's printer on the USB port of the plugged-in printer (found
// by the wizard's USB wait), replaced by the new one once the user said Yes: the failure
// puts it back with its driver and the default.
TEST_F(InstallRunTest, AFailedInstallPutsBackThePrinterItWasToReplaceOnTheUsbPort) {
  OpenIdentificationOfThePluggedPrinter([&] {
    ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --port USB001 --desc 'Zantor ZT410'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver 'Acme Label'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer OLD USB001 'Acme Label'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler default OLD")) << winsimOutput_;
    std::filesystem::remove(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\ZT410.gpd"));
  });
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
  ASSERT_EQ(0, Winsim("answers add 'is used by another printer' IDYES")) << winsimOutput_;
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  EXPECT_EQ(u"USB001", TextOf(Summary::kPort));
  const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
  EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
  EXPECT_NE(std::u16string::npos, TextOf(CResultPage::kList).find(u"Printer 'OLD' was put back."))
      << Narrow(OString(TextOf(CResultPage::kList).c_str()));
  EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())))
      << testing::PrintToString(KeptTickets());
  EXPECT_EQ("OLD", Narrow(GetDefaultPrinterName()));
}

// A printer paired over Bluetooth is installed on the serial port Windows made for it
// (its link's COM port, a printer port like any other); the port page passes itself over.
TEST_F(InstallRunTest, ABluetoothPrinterIsInstalledOnItsComPort) {
  win::sim::MachineDescription machine = AppMachine();
  machine.bluetooth.library = true;
  machine.bluetooth.radio = true;
  machine.bluetooth.devices.push_back({"00:11:22:33:44:55", "ZT410 Bluetooth", 0x040680});
  machine.bluetooth.select = "00:11:22:33:44:55";
  MakeAppSystem(machine);
  InstallPackage();
  ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
  ASSERT_EQ(0,
            Winsim("devices plug 'BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002' --port COM5 "
                   "--desc 'Standard Serial over Bluetooth link' --value "
                   "'Bluetooth_UniqueID={00001101-0000-1000-8000-00805F9B34FB}#001122334455_C00000000'"))
      << winsimOutput_;
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
  ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kBluetooth));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
  ASSERT_TRUE(ui_->SelectRow(CInstallPage_Model::kManufacturers, 1));
  ASSERT_TRUE(PressSoon("next"));
  // The components and port pages pass themselves over (no press of the test's own).
  ASSERT_TRUE(WaitFor([&] { return Shows(Ident::kPrinterName); }))
      << "on page " << Wizard().GetActivePage()->GetTemplateId();
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  EXPECT_EQ(u"COM5", TextOf(Summary::kPort));
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
  Screenshot("install_bluetooth_result");
  EXPECT_EQ(u"Tavrine Corvane Completed Successfully", TextOf(CResultPage::kTitle))
      << testing::PrintToString(AppLog());
  EXPECT_EQ(u"Installed printer 'ZT410'.", TextOf(CResultPage::kList));
  const engine_test::PrinterRecord printer = engine_test::QueryPrinter(u"ZT410");
  EXPECT_EQ("COM5:", printer.port);
  EXPECT_EQ("ZT410", printer.driver);
}

// The printers of an older driver of the new model's name are upgraded along: in place
// when the file names are the same, else removed and installed again.
TEST_F(InstallRunTest, PrintersOfAnOlderDriverAreUpgradedAlong) {
  const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  struct Case {
    const char *name;
    const char *files;  // driver, data, configuration, help, dependent files
    bool firmsConfiguration;
    bool otherEnvironment;     // the driver is installed for the other processor too
    const char16_t *upgraded;  // the summary's count of printers upgraded along
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Another maker's driver without a hardware id the package knows: left alone.
      {"another maker's driver",
       "old.dll,old.gpd,oldui.dll",
       false,
       false,
       u"0",
       {"install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default"}},
      // The printers come in the order of the element map. The firm's driver settings stay.
      {"other file names, the firm's driver",
       "old.dll,old.gpd,oldui.dll",
       true,
       false,
       u"2",
       {"remove /printer:\"B\"", "remove /printer:\"A\"", "remove /driver:\"ZT410\"",
        "remove /file:\"" + spool + "old.dll\"", "remove /file:\"" + spool + "oldui.dll\"",
        "remove /file:\"" + spool + "old.gpd\"", "remove /component:\"Devmode: A\"",
        "remove /component:\"Devmode: B\"",
        "install /name:\"B\" /model:\"ZT410\" /port:\"FILE:\" /InstallDir:\"@\"",
        "install /name:\"A\" /model:\"ZT410\" /share:\"ShareA\" /port:\"COM1:\" /InstallDir:\"@\"",
        "upgradedevmode /name:\"B\"", "upgradedevmode /name:\"A\"",
        "install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default"}},
      {"the same file names",
       "tvdzt4.dll,ZT410.gpd,tvuzt4.dll,,ZT420.gpd,tvtlmon.dll",
       true,
       false,
       u"2",
       {"upgrade /name:\"B\"", "upgrade /name:\"A\"", "upgradedevmode /name:\"B\"",
        "upgradedevmode /name:\"A\"",
        "install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default"}},
      // Its package is known to the spooler: the upgrade takes the package's INF along.
      {"the same file names, installed for both processors",
       "tvdzt4.dll,ZT410.gpd,tvuzt4.dll,,ZT420.gpd,tvtlmon.dll",
       true,
       true,
       u"2",
       {"upgrade /name:\"B\" /ppd", "upgrade /name:\"A\" /ppd", "upgradedevmode /name:\"B\"",
        "upgradedevmode /name:\"A\"",
        "install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenIdentification([&] {
      std::string files;
      std::string rest = c.files;
      for (std::size_t start = 0;;) {
        const std::size_t comma = rest.find(',', start);
        const std::string file =
            rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        files += (files.empty() && start == 0 ? "" : ",") + (file.empty() ? "" : spool + file);
        if (comma == std::string::npos) {
          break;
        }
        start = comma + 1;
      }
      if (c.firmsConfiguration) {
        const std::string configuration =
            std::string(c.files).find("oldui") != std::string::npos ? "oldui.dll" : "tvuzt4.dll";
        ASSERT_EQ(
            0, Winsim("mkversion '" + spool + configuration + "' 0.3.1.0 'CompanyName=Tavrine Scientific'"))
            << winsimOutput_;
      }
      ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + files + "'")) << winsimOutput_;
      if (c.otherEnvironment) {
        win::HKEY other = nullptr;
        ASSERT_EQ(win::ERROR_SUCCESS,
                  win::registry().RegCreateKeyExW(win::HKEY_LOCAL_MACHINE,
                                                  u"System\\CurrentControlSet\\Control\\Print\\Environments\\"
                                                  u"Windows NT x86\\Drivers\\Version-3\\ZT410",
                                                  0, nullptr, 0, win::KEY_ALL_ACCESS | win::KEY_WOW64_64KEY,
                                                  nullptr, &other, nullptr));
        win::registry().RegCloseKey(other);
      }
      if (c.firmsConfiguration) {
        FirmsKey();
      }
      ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410 --share ShareA")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
    });
    // The summary counts the printers the ticket upgrades or makes again.
    ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
    EXPECT_EQ(c.upgraded, TextOf(Summary::kUpgradeCount));
    Wizard().printersToInstall = {
        {OString("ZT410"), OString("Zantor"), OString(), OString("Shipping"), OString("LPT1:"), 1}};
    Wizard().analyzed = false;
    const std::vector<std::string> lines = SavedInstallTicket();
    EXPECT_EQ(WithDriverFolder(c.lines), lines);
    // The settings of a reinstalled printer of the firm's driver are saved for its new self.
    const bool saved = win::files().GetFileAttributesW((GetWizardTempDirectory() + "\\A.dat").GetWide()) !=
                       win::INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(lines.size() > 5, saved);
  }
}

// The printer on the chosen USB port came after the last analysis: the ticket analyses
// again, finds it and replaces it by the new printer, under the new name.
TEST_F(InstallRunTest, ThePrinterOnTheUsbPortIsReplacedEvenWhenFoundOnlyByALaterAnalysis) {
  const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  struct Case {
    const char *name;
    const char *files;
    std::vector<std::string> lines;  // "@": the driver folder
  };
  const Case cases[] = {
      {"other file names: removed and made again as the new printer",
       "old.dll,old.gpd,oldui.dll",
       {"remove /printer:\"Old\"", "remove /driver:\"ZT410\"", "remove /file:\"" + spool + "old.dll\"",
        "remove /file:\"" + spool + "oldui.dll\"", "remove /file:\"" + spool + "old.gpd\"",
        "remove /component:\"Devmode: Old\"",
        "install /name:\"Shipping\" /model:\"ZT410\" /port:\"USB001\" /default /InstallDir:\"@\""}},
      // Its settings stay with it: no upgradedevmode line for the printer on the port.
      {"the same file names: upgraded in place and renamed",
       "tvdzt4.dll,ZT410.gpd,tvuzt4.dll,,ZT420.gpd,tvtlmon.dll",
       {"upgrade /name:\"Old\" /newname:\"Shipping\" /default"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenIdentification();
    Wizard().analyzed = false;
    Wizard().EnsureAnalyzed();
    // After the analysis: the printer on the port and its driver.
    ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --port USB001 --desc 'Zantor ZT410'"))
        << winsimOutput_;
    std::string files;
    std::string rest = c.files;
    for (std::size_t start = 0;;) {
      const std::size_t comma = rest.find(',', start);
      const std::string file =
          rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      files += (start == 0 ? "" : ",") + (file.empty() ? "" : spool + file);
      if (comma == std::string::npos) {
        break;
      }
      start = comma + 1;
    }
    ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + files + "'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Old USB001 ZT410")) << winsimOutput_;
    Wizard().printersToInstall.clear();
    Wizard().modelName = OString("ZT410");
    Wizard().manufacturer = OString("Zantor");
    Wizard().printerName = OString("Shipping");
    Wizard().portName = OString("USB001");
    Wizard().shareName = OString();
    Wizard().useAsDefault = true;
    EXPECT_EQ(WithDriverFolder(c.lines), SavedInstallTicket());
  }
}

// The printer on the chosen USB port: its own name (in any case) is free for the new
// printer, and the user is asked before it is replaced.
TEST_F(InstallRunTest, ThePrinterOnTheChosenUsbPortIsAskedAboutAndItsNameIsFree) {
  OpenIdentification([&] {
    ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --port USB001 --desc 'Zantor ZT410'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver 'Zantor ZT410'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Old USB001 'Zantor ZT410'")) << winsimOutput_;
  });
  Wizard().portName = OString("USB001");
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"OLD"));
  const std::string question =
      "The USB port 'USB001' is used by another printer 'Old'.\r\nThe printer needs to be uninstalled or "
      "disconnected from the USB port before you can continue.\r\nDo you want Corvane to uninstall the "
      "printer?";
  // No: the wizard stays.
  ASSERT_EQ(0, Winsim("answers add 'is used by another printer' IDNO")) << winsimOutput_;
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
  EXPECT_EQ(question, Boxes()[0].text);
  EXPECT_EQ(Ident::kDialog, Wizard().GetActivePage()->GetTemplateId());
  // Yes: the name of the printer on the port is not in use for the new one.
  ASSERT_EQ(0, Winsim("answers add 'is used by another printer' IDYES")) << winsimOutput_;
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  EXPECT_EQ(2u, Boxes().size());
  EXPECT_EQ(u"OLD", TextOf(Summary::kName));
}

TEST_F(InstallRunTest, ProposedNamesAreFreeAmongThePrintersAndShares) {
  struct Case {
    const char *model;
    const char16_t *name;
    const char16_t *share;
  };
  const Case cases[] = {
      // "ZT410" and "zt410 #2" are taken (letter case aside), and so is the share "ZT410".
      {"ZT410", u"ZT410 #3", u"ZT410_#3"},
      {"Universal Driver", u"One Driver", u"One_Driver"},
      {"ZT410 / Dock", u"ZT410 / Dock", u"ZT410___Dock"},
  };
  OpenIdentification([&] {
    ASSERT_EQ(0, Winsim("spooler add-driver 'Zantor ZT410'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer ZT410 COM1: 'Zantor ZT410' --share ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer 'zt410 #2' COM1: 'Zantor ZT410'")) << winsimOutput_;
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    // Coming forward again proposes anew for the model chosen before.
    ASSERT_TRUE(PressSoon("back"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Connection::kPorts); }));
    Wizard().modelName = OString(c.model);
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Ident::kPrinterName) && TextOf(Ident::kPrinterName) == c.name; }))
        << win::Utf16ToUtf8(TextOf(Ident::kPrinterName));
    EXPECT_EQ(c.share, TextOf(Ident::kShareName));
  }
  // Going back keeps what the user typed; printers exist, so the default box is free.
  EXPECT_TRUE(win::user().IsWindowEnabled(ui_->Find(Ident::kDefault)));
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Typed"));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Ident::kPrinterName); }));
  EXPECT_EQ(u"Typed", TextOf(Ident::kPrinterName));
  // Sharing without a share name: no Next.
  ASSERT_TRUE(ui_->Check(Ident::kShared));
  ASSERT_TRUE(ui_->Type(Ident::kShareName, u""));
  ASSERT_TRUE(WaitFor([&] { return !win::user().IsWindowEnabled(ui_->Find(12324)); }));
  ASSERT_TRUE(ui_->Type(Ident::kShareName, u"Shared"));
  ASSERT_TRUE(WaitFor([&] { return win::user().IsWindowEnabled(ui_->Find(12324)); }));
}

TEST_F(InstallRunTest, NamesAreCheckedBeforeTheWizardGoesOn) {
  struct Case {
    const char *name;
    DWORD major, minor;
    const char *printerName;
    const char *shareName;  // null: not shared
    const char *refusal;    // null: accepted
  };
  const Case cases[] = {
      {"! on Windows 7", 6, 1, "Lab!1", nullptr, nullptr},
      {"! on Vista", 6, 0, "Lab!1", nullptr,
       "A printer name cannot contain the characters '!', '\\', ',', '\"', or '?'."},
      {"a comma", 10, 0, "Lab,1", nullptr,
       "A printer name cannot contain the characters '!', '\\', ',', '\"', or '?'."},
      {"a printer's name in another case", 10, 0, "OFFICE", nullptr,
       "The printer name is already in use.  Specify another name for the printer."},
      {"a slash in the share", 10, 0, "Lab", "a/b",
       "Share name is invalid.  It should not have slashes '/' or backslashes '\\' or commas ',' or double "
       "quote "
       "'\"' or question mark '?'."},
      {"a share in use", 10, 0, "Lab", "office",
       "The printer share name is already in use.  Specify another name for the printer share."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    win::sim::MachineDescription machine = AppMachine();
    machine.majorVersion = c.major;
    machine.minorVersion = c.minor;
    MakeAppSystem(machine);
    OpenIdentification([&] {
      ASSERT_EQ(0, Winsim("spooler add-driver 'Zantor ZT410'")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-printer Office COM1: 'Zantor ZT410' --share Office")) << winsimOutput_;
    });
    ASSERT_TRUE(ui_->Type(Ident::kPrinterName, win::W(c.printerName)));
    if (c.shareName) {
      ASSERT_TRUE(ui_->Check(Ident::kShared));
      ASSERT_TRUE(ui_->Type(Ident::kShareName, win::W(c.shareName)));
    }
    ASSERT_TRUE(PressSoon("next"));
    if (c.refusal) {
      ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
      EXPECT_EQ(c.refusal, Boxes()[0].text);
      EXPECT_EQ(Ident::kDialog, Wizard().GetActivePage()->GetTemplateId());
    } else {
      ASSERT_TRUE(WaitFor([&] { return Shows(Summary::kName); }));
      EXPECT_TRUE(Boxes().empty());
    }
  }
}

}  // namespace
}  // namespace app_test
