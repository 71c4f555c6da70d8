// A ticket run through the wizard: the progress page works the lines, the result page
// shows what was done or where the run failed, and "Install Another Printer" starts
// again at the connection type page.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/system_utils.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "platform/linux/sim_spooler.h"
#include "system_dump.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/run_pages.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

class WizardRunTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  void AddOfficePrinter() {
    ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: 'Tavrine ZT410'")) << winsimOutput_;
  }
  bool ResultShown() { return Shows(CResultPage::kTitle); }
  // The wizard started on the ticket file until its result page shows; the dump of the
  // system taken just before the start.
  std::string RunTicketFileToItsResult(const std::string &ticket) {
    WriteHost(u"C:\\t\\run.ticket", ticket);
    PrepareWindows();
    // The crash-dump folder of the progress thread, which every run of the wizard makes.
    EXPECT_TRUE(CreateSecuredDirectory(OString("C:\\ProgramData\\Tavrine\\Drivers\\Dump\\"), 0));
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    StartWizard(Quoted() + " @C:\\t\\run.ticket");
    EXPECT_TRUE(WaitFor([&] { return ResultShown() && !TextOf(CResultPage::kList).empty(); }));
    return before;
  }
};

TEST_F(WizardRunTest, ResumedTicketShowsEachDoneLineOrAnEmptyFailure) {
  struct Case {
    const char *name;
    const char *ticket;
    const char16_t *title;
    const char16_t *list;
  };
  const Case cases[] = {
      {"one removal", "remove /printer:\"Office\"\r\n", u"Tavrine Corvane Completed Successfully",
       u"Removed printer 'Office'."},
      {"a removal of a printer that is not there",
       "remove /printer:\"Office\"\r\nremove /printer:\"Nope\"\r\n",
       u"Tavrine Corvane Completed Successfully",
       u"Removed printer 'Office'.\r\nThere was no printer 'Nope' to remove."},
      {"empty resumed ticket", "", u"Tavrine Corvane Failed", u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    AddOfficePrinter();
    WriteHost(u"C:\\t\\run.ticket", c.ticket);
    StartWizard(Quoted() + " @C:\\t\\run.ticket");
    ASSERT_TRUE(WaitFor([&] { return ResultShown(); }));
    ASSERT_TRUE(WaitFor([&] { return TextOf(CResultPage::kTitle) == c.title; }))
        << win::Utf16ToUtf8(TextOf(CResultPage::kTitle));
    EXPECT_EQ(c.list, TextOf(CResultPage::kList));
    // Close stands in Cancel's place; Cancel is hidden.
    EXPECT_EQ(u"&Close", TextOf(12325));
    EXPECT_FALSE(Shows(2));
    Screenshot(std::string("result_") + (c.ticket[0] ? "success" : "failed"));
  }
}

// The ticket the program saved for its own resumption (CV*.tmp in its temporary folder)
// goes once the resumed run is over, whatever its end; a ticket file handed over stays.
TEST_F(WizardRunTest, AResumedRunRemovesTheTicketItsProgramSavedAndKeepsAHandedOne) {
  struct Case {
    const char16_t *ticket;
    bool stays;
  };
  for (const Case &c : {Case{u"C:\\ProgramData\\Tavrine\\Corvane\\Temp\\CV3F2A.tmp", false},
                        Case{u"C:\\t\\run.ticket", true}}) {
    SCOPED_TRACE(win::Utf16ToUtf8(c.ticket));
    EndWizard();
    MakeAppSystem(AppMachine());
    AddOfficePrinter();
    // Failed before the restart, and again now: the run ends on the failed form.
    ASSERT_TRUE(dynamic_cast<win::sim::SimSpooler &>(system().spooler()).SetDeniedDelete(u"Office", true));
    WriteHost(c.ticket, "!remove /printer:\"Office\"\r\n");
    StartWizard(Quoted() + " @" + win::Utf16ToUtf8(c.ticket));
    ASSERT_TRUE(
        WaitFor([&] { return ResultShown() && TextOf(CResultPage::kTitle) == u"Tavrine Corvane Failed"; }));
    ASSERT_TRUE(PressSoon("finish"));
    WaitForEnd();
    runner_.reset();  // the program's end
    EXPECT_EQ(c.stays, std::filesystem::exists(HostPath(c.ticket)));
  }
}

TEST_F(WizardRunTest, ARestartNowLeavesTheRestForTheNextLogonAndShiftKeepsTheSystemRunning) {
  // The driver is still used by Office, so its removal asks for a restart now.
  struct Case {
    bool shift;
    bool restartAsked;
  };
  for (const Case &c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.shift);
    EndWizard();
    MakeAppSystem(AppMachine());
    AddOfficePrinter();
    WriteHost(u"C:\\t\\run.ticket", "remove /driver:\"Tavrine ZT410\"\r\nremove /printer:\"Office\"\r\n");
    StartWizard(Quoted() + " @C:\\t\\run.ticket");
    ASSERT_TRUE(WaitFor([&] { return Shows(CRestartPage::kText); }));
    ASSERT_TRUE(WaitFor([&] { return TextOf(12325) == u"Restart"; })) << win::Utf16ToUtf8(TextOf(12325));
    EXPECT_EQ(
        u"Some driver components are currently in use.  You must restart the system to complete the process.",
        TextOf(CRestartPage::kText));
    Screenshot("restart_page");
    // The rest of the ticket waits in RunOnce, the failed line marked for its second try.
    ASSERT_EQ(0, Winsim("export 'HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce'"));
    const std::string runOnce = winsimOutput_;
    const std::size_t at = runOnce.find(" @");
    ASSERT_NE(std::string::npos, at) << runOnce;
    EXPECT_NE(std::string::npos, runOnce.find("Corvane.exe\\\" @")) << runOnce;
    std::string ticketFile = runOnce.substr(at + 2);
    ticketFile = ticketFile.substr(0, ticketFile.find('"'));
    std::string unescaped;
    for (std::size_t i = 0; i < ticketFile.size(); ++i) {
      unescaped += ticketFile[i];
      if (ticketFile[i] == '\\' && i + 1 < ticketFile.size() && ticketFile[i + 1] == '\\') {
        ++i;
      }
    }
    const std::string saved = ReadHostFile(HostPath(win::W(unescaped)));
    EXPECT_NE(std::string::npos, saved.find("!remove /driver:\"Tavrine ZT410\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("remove /printer:\"Office\"")) << saved;

    ui_->SetKeyDown(win::VK_SHIFT, c.shift);
    ASSERT_TRUE(PressSoon("finish"));
    WaitForEnd();
    ui_->SetKeyDown(win::VK_SHIFT, false);
    EXPECT_EQ(c.restartAsked, std::filesystem::exists(sim_->root() + "/ui/restart.log"));
  }
}

// A line the engine refuses (a file outside the driver's folders) is shown as failed on
// the result page, the lines done as done; the page does not say that all went well, and
// the program ends with a failure.
TEST_F(WizardRunTest, EachLineOfTheResultPageShowsWhatHappenedToIt) {
  AddOfficePrinter();
  WriteHost(u"C:\\Windows\\win.ini", "[fonts]\r\n");
  WriteHost(u"C:\\t\\run.ticket", "remove /file:\"C:\\Windows\\win.ini\"\r\nremove /printer:\"Office\"\r\n");
  StartWizard(Quoted() + " @C:\\t\\run.ticket");
  ASSERT_TRUE(WaitFor([&] { return ResultShown() && !TextOf(CResultPage::kList).empty(); }));
  EXPECT_EQ(u"Failed to remove file 'C:\\Windows\\win.ini'.\r\nRemoved printer 'Office'.",
            TextOf(CResultPage::kList));
  EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
  EXPECT_EQ(u"An error occurred during the process:", TextOf(CResultPage::kHeading));
  EXPECT_TRUE(Exists(u"C:\\Windows\\win.ini"));
  Screenshot("result_page_with_a_failed_line");
  ASSERT_TRUE(PressSoon("finish"));
  WaitForEnd();
  EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
}

TEST_F(WizardRunTest, ARemovalFailingAgainAfterTheRestartEndsOnTheFailedForm) {
  AddOfficePrinter();
  // Resumed after the restart: the line failed once before ("!") and fails again.
  WriteHost(u"C:\\t\\run.ticket", "!remove /driver:\"Tavrine ZT410\"\r\nremove /printer:\"Office\"\r\n");
  StartWizard(Quoted() + " @C:\\t\\run.ticket");
  ASSERT_TRUE(WaitFor([&] {
    return ResultShown() && TextOf(CResultPage::kTitle) == u"Tavrine Corvane Failed";
  })) << win::Utf16ToUtf8(TextOf(CResultPage::kTitle));
  EXPECT_EQ(u"Failed to remove driver 'Tavrine ZT410'.", TextOf(CResultPage::kList));
  EXPECT_FALSE(std::filesystem::exists(sim_->root() + "/ui/restart.log"));
}

// An upgrade whose new set lacks a file: the result page names the upgrade at once, and
// the driver's files, its version keys and the printer are as before the run.
TEST_F(WizardRunTest, AnUpgradeThatCannotCopyAFileEndsOnTheFailedFormWithNothingChanged) {
  InstallPackage();
  RunApp(Quoted() + " install /model:\"ZT410\" /port:\"LPT1\"");
  ASSERT_EQ(0, app_->GetExitCode());
  app_.reset();
  const std::filesystem::path upgradeSet =
      std::filesystem::path(corvane_test::TestPackageDir()).parent_path() / "upgrade";
  for (const auto &entry : std::filesystem::recursive_directory_iterator(upgradeSet)) {
    if (!entry.is_directory()) {
      std::string name = std::filesystem::relative(entry.path(), upgradeSet).string();
      std::replace(name.begin(), name.end(), '/', '\\');
      InstallHostProgram(std::u16string(engine_test::kPackageFolder) + u"\\" + win::W(name),
                         entry.path().string());
    }
  }
  std::filesystem::remove(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\ZT410.gpd"));
  const std::string before =
      RunTicketFileToItsResult("upgrade /name:\"ZT410\" /newname:\"Front\" /default\r\n");
  EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
  EXPECT_EQ(u"Failed to upgrade driver 'ZT410'.\r\nEverything the run had changed was taken back.",
            TextOf(CResultPage::kList));
  EXPECT_FALSE(Wizard().restartRequired);
  EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
}

// A ticket that removed a printer on its way to installing it again, whose upgrade pass
// then fails (a rename the spooler refuses): the removed printer is put back too.
TEST_F(WizardRunTest, AFailedUpgradePassPutsBackWhatTheTicketRemovedForItsInstall) {
  InstallPackage();
  RunApp(Quoted() + " install /model:\"ZT410\" /port:\"LPT1\" /name:\"Office\"");
  ASSERT_EQ(0, app_->GetExitCode());
  app_.reset();
  ASSERT_EQ(0, Winsim("spooler add-printer Taken FILE: ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer B COM1: ZT410 --share ShareB")) << winsimOutput_;
  const std::string before = RunTicketFileToItsResult(
      "remove /printer:\"B\"\r\nupgrade /name:\"Office\" /newname:\"Taken\"\r\n"
      "install /name:\"B\" /model:\"ZT410\" /share:\"ShareB\" /port:\"COM1:\"\r\n");
  EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
  EXPECT_EQ(
      u"Failed to upgrade driver 'Office'.\r\nEverything the run had changed was taken back.\r\n"
      u"Printer 'B' was put back.",
      TextOf(CResultPage::kList));
  EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
}

TEST_F(WizardRunTest, APlugAndPlayPrinterWindowsInstallsIsWaitedForOnTheClock) {
  struct Case {
    const char *name;
    bool queueThere;
    const char16_t *list;
    win::ULONGLONG waitedAtLeast;  // the page's own waits (other threads move the clock too)
  };
  const Case cases[] = {
      {"queue there at the first try", true, u"Installed printer 'ZT410'.", 10000},
      {"never there: three tries", false,
       u"'ZT410' is being installed.\r\nPlease wait while your system is updated.", 30000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    // No printer at the start: the install pages, the result page last.
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(1048); }));
    if (c.queueThere) {
      ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-printer ZT410 LPT1: 'Tavrine ZT410'")) << winsimOutput_;
    }
    // What a run leaves behind when Windows installs the Plug and Play printer itself:
    // success with nothing in the ticket.
    Wizard().pnpMode = true;
    Wizard().printerOnPort = OString("ZT410");
    Wizard().showResults = true;
    Wizard().ticketBuilt = true;  // the run's ticket came out empty
    const win::ULONGLONG start = clock_->GetTickCount64();
    ASSERT_TRUE(Wizard().SetActivePage(Wizard().GetPageCount() - 1));
    ASSERT_TRUE(WaitFor([&] { return ResultShown() && !TextOf(CResultPage::kList).empty(); }));
    EXPECT_EQ(c.list, TextOf(CResultPage::kList));
    const win::ULONGLONG waited = clock_->GetTickCount64() - start;
    EXPECT_GE(waited, c.waitedAtLeast);
  }
}

TEST_F(WizardRunTest, ThePostInstallRunOffersOnlyNextWithoutACloseBox) {
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(1048); }));
  const win::HWND sheet = Wizard().SheetWindow();
  EXPECT_TRUE(win::user().GetWindowLongPtrW(sheet, win::GWL_STYLE) & win::WS_SYSMENU);
  Wizard().postInstallPending = true;
  Wizard().showResults = true;
  ASSERT_TRUE(Wizard().SetActivePage(Wizard().GetPageCount() - 1));
  ASSERT_TRUE(WaitFor([&] { return ResultShown(); }));
  ASSERT_TRUE(WaitFor([&] { return !Shows(2); }));
  EXPECT_FALSE(win::user().GetWindowLongPtrW(sheet, win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_TRUE(win::user().IsWindowEnabled(ui_->Find(12324)));
  Screenshot("result_post_install");
  // Next is the only way on: it ends the sheet with code 1. The sheet shows its buttons
  // from a posted message, so the press waits until Next can be used.
  ASSERT_TRUE(PressSoon("next"));
  WaitForEnd();
  ASSERT_EQ(1u, codes_.size());
  EXPECT_EQ(1, codes_[0]);
}

TEST_F(WizardRunTest, ProgressBarEndsFullWhenEveryLineSucceeded) {
  AddOfficePrinter();
  WriteHost(u"C:\\t\\run.ticket", "remove /printer:\"Office\"\r\n");
  StartWizard(Quoted() + " @C:\\t\\run.ticket");
  ASSERT_TRUE(WaitFor([&] { return ResultShown(); }));
  // One step per line and the two around the upgrade and install passes.
  const win::HWND bar = ui_->Find(CProgressPage::kBar);
  ASSERT_NE(nullptr, bar);
  const win::LRESULT position = win::user().SendMessageW(bar, win::PBM_GETPOS, 0, 0);
  EXPECT_EQ(3, position);
}

TEST_F(WizardRunTest, ShiftHeldSlowsTheRunToOneLineInFiveSeconds) {
  struct Case {
    bool shift;
    win::ULONGLONG pauses;  // the pauses between the two lines, on the test's clock
  };
  for (const Case &c : {Case{false, 75}, Case{true, 5000}}) {
    SCOPED_TRACE(c.shift);
    EndWizard();
    MakeAppSystem(AppMachine());
    AddOfficePrinter();
    WriteHost(u"C:\\t\\run.ticket", "remove /printer:\"Office\"\r\nremove /printer:\"Office\"\r\n");
    PrepareWindows();
    ui_->SetKeyDown(win::VK_SHIFT, c.shift);
    const win::ULONGLONG start = clock_->GetTickCount64();
    StartWizard(Quoted() + " @C:\\t\\run.ticket");
    ASSERT_TRUE(WaitFor([&] { return ResultShown(); }));
    const win::ULONGLONG elapsed = clock_->GetTickCount64() - start;
    // One pause after the first line; the last line ends the run without one.
    EXPECT_GE(elapsed, c.pauses);
    EXPECT_LT(elapsed, c.pauses + 5000);
    ui_->SetKeyDown(win::VK_SHIFT, false);
  }
}

TEST_F(WizardRunTest, InstallAnotherPrinterSavesAndStartsAtTheConnectionType) {
  // No printers: the install pages. An interactive run whose ticket came out empty
  // (the printer was there already) ends on the result page in its success form.
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(1048); }));
  Wizard().ticketBuilt = true;
  const std::vector<int> ids = PageIds();
  const auto progress = std::find(ids.begin(), ids.end(), CProgressPage::kDialog);
  ASSERT_NE(ids.end(), progress);
  ASSERT_TRUE(Wizard().SetActivePage(static_cast<int>(progress - ids.begin())));
  ASSERT_TRUE(WaitFor([&] { return ResultShown(); }));
  EXPECT_EQ(u"Tavrine Corvane Completed Successfully", TextOf(CResultPage::kTitle));
  EXPECT_EQ(u"", TextOf(CResultPage::kList));
  ASSERT_TRUE(WaitFor([&] { return TextOf(12323) == u"&Install Another Printer"; }));
  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return codes_.size() == 1; }));
  EXPECT_EQ(CCorvaneApp::kInstallAnother, codes_[0]);
  ASSERT_TRUE(WaitFor([&] { return Shows(1048); }));
  EXPECT_EQ(178, PageIds().front());
  // The settings of the first run were saved before the second.
  EXPECT_EQ(0, app_->GetSettingInt(OString("Action"), 7));
}

TEST_F(WizardRunTest, RemovalWithoutPrintersStopsOnItsIncompletePage) {
  AddOfficePrinter();
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(1002); }));
  ASSERT_TRUE(ui_->Check(1002));
  ASSERT_TRUE(PressSoon("next"));
  // Past the method page: what the printers page reports when it finds no printers.
  ASSERT_TRUE(WaitFor([&] { return Shows(1044); }));
  // The printer goes while the method page is up: the printers page finds none.
  win::HANDLE printer = nullptr;
  win::PRINTER_DEFAULTSW access{nullptr, nullptr, win::PRINTER_ALL_ACCESS};
  ASSERT_TRUE(win::spooler().OpenPrinterW(u"Office", &printer, &access));
  ASSERT_TRUE(win::spooler().DeletePrinter(printer));
  win::spooler().ClosePrinter(printer);
  Wizard().analyzed = false;
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] {
    return Shows(1047) && TextOf(1047) == u"No printers are currently installed on the system.";
  })) << win::Utf16ToUtf8(TextOf(1047));
  EXPECT_EQ(176, Wizard().GetActivePage()->GetTemplateId());
  EXPECT_EQ(1, Wizard().incompleteReason);
  ASSERT_TRUE(WaitFor([&] { return win::user().IsWindowEnabled(ui_->Find(12323)); }));
  EXPECT_FALSE(win::user().IsWindowEnabled(ui_->Find(12324)) && Shows(12324));
  Screenshot("incomplete_printer");
}

}  // namespace
}  // namespace app_test
