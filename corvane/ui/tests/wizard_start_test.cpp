// The wizard as the start-up shows it: the start the command line asks for, the choice
// page and its sequences, the settings kept between runs.
#include "package_fixture.h"
#include "wizard_fixture.h"

#include "foundation/ostring_array.h"
#include "ui/wizard/manage_page_introduction.h"

namespace app_test {
namespace {

// Two ways of testing share this fixture. Some tests build a CManageWizard directly on the test's
// thread and read its pages and fields without showing a window; the others call StartWizard,
// which runs the sheet on its own thread, so their checks go through WaitFor and PressSoon.
class WizardStartTest : public WizardFixture {
 protected:
  // Puts one printer on the simulated system. The driver goes in first because the queue names it.
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void AddOfficePrinter() {
    ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: 'Tavrine ZT410'")) << winsimOutput_;
  }
};

// Dialog template ids as GetTemplateId returns them, not the control ids that Shows and TextOf
// take.
constexpr int kConnectionType = 178;
constexpr int kProgress = 148;
constexpr int kRestart = 149;
constexpr int kResult = 151;

TEST_F(WizardStartTest, CommandLineChoosesTheStart) {
  struct Case {
    const char *name;
    std::string program;
    std::string arguments;
    bool printers;
    std::vector<int> pages;  // the sheet's pages at the start (133: the choice page)
    int action;
  };
  // The folder name contains the word "remove", so a search of the whole command line for commands
  // would find one where the arguments hold none.
  const std::string removeTools = "C:\\remove-tools\\Corvane.exe";
  const Case cases[] = {
      {"no printers: install only",
       kProgram,
       "",
       false,
       {178, 114, 134, 207, 208, 137, 136, 206, 135, kProgress, kRestart, kResult},
       0},
      {"printers: choice and model page", kProgram, "", true, {133, 134}, 0},
      {"remove with noremove is interactive", kProgram, "remove /noremove", true, {133, 134}, 0},
      {"noremove alone is interactive", kProgram, "/noremove", true, {133, 134}, 0},
      {"unattended removal", kProgram, "remove", true, {kProgress, kRestart}, 2},
      {"autodetect without postinstall", kProgram, "/autodetect", true, {kProgress, kRestart}, 0},
      {"autodetect with postinstall",
       kProgram,
       "/autodetect /postinstall",
       true,
       {kProgress, kRestart, kResult},
       0},
      // The program's own folder is no argument: a program kept under a folder named
      // like a command starts the interactive wizard.
      {"program under remove-tools", removeTools, "", true, {133, 134}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh system: the first expects no printer at all, and the later ones each
    // add Office anew.
    MakeAppSystem(AppMachine());
    if (c.printers) {
      AddOfficePrinter();
    }
    // The command line is in place before the application and the wizard are built, so that both
    // can read it. The program path is quoted, which keeps it apart from the arguments.
    system().SetCommandLine(win::W("\"" + c.program + "\" " + c.arguments));
    CCorvaneApp app;
    // Only the autodetect flag is handed over here, worked out from the argument text. The result
    // page that /postinstall adds must therefore come from the command line set above.
    CManageWizard wizard(&app.installer, nullptr, 0, c.arguments.find("/autodetect") != std::string::npos);
    std::vector<int> pages;
    for (int i = 0; i < wizard.GetPageCount(); ++i) {
      pages.push_back(wizard.GetPage(i)->GetTemplateId());
    }
    EXPECT_EQ(c.pages, pages);
    EXPECT_EQ(c.action, wizard.action);
  }
}

TEST_F(WizardStartTest, TicketStartTakesTheStoredActionAndKeepsTheTicket) {
  AddOfficePrinter();
  system().SetCommandLine(win::W(Quoted() + " @C:\\t\\run.ticket"));
  CCorvaneApp app;
  // Stored before the wizard is built: nothing calls SetAction below, so the 2 found in
  // wizard.action can only come from this setting.
  app.WriteSettingInt(OString("Action"), 2);
  {
    CManageWizard wizard(&app.installer, nullptr, 0, false);
    // The ids are collected by a lambda called on the spot, as PageIds reads the wizard of
    // runner_, which exists only after StartWizard. The parentheses around the expected vector
    // keep the macro from splitting it at its commas.
    EXPECT_EQ((std::vector<int>{kProgress, kRestart, kResult}), [&] {
      std::vector<int> ids;
      for (int i = 0; i < wizard.GetPageCount(); ++i) {
        ids.push_back(wizard.GetPage(i)->GetTemplateId());
      }
      return ids;
    }());
    EXPECT_EQ(2, wizard.action);
    EXPECT_TRUE(wizard.resumeMode);
    EXPECT_EQ(OString("C:\\t\\run.ticket"), wizard.ticketFile);
    // Written inside the block so that the file exists when the wizard is destroyed at the closing
    // brace. The checks above have already passed without it, so building the wizard does not need
    // the ticket to be there.
    WriteHost(u"C:\\t\\run.ticket", "");
  }
  // A ticket handed over for resumption stays after the wizard.
  EXPECT_TRUE(Exists(u"C:\\t\\run.ticket"));
}

TEST_F(WizardStartTest, InstallOnlyKeepsTheInstallAction) {
  system().SetCommandLine(win::W(Quoted()));
  CCorvaneApp app;
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  ASSERT_TRUE(wizard.installOnly);
  // 2 is the removal action, as in the unattended case of CommandLineChoosesTheStart. With
  // installOnly set the call is ignored and the action stays 0.
  wizard.SetAction(2);
  EXPECT_EQ(0, wizard.action);
}

TEST_F(WizardStartTest, ChoicePageWithoutUpgradeMovesRemoveUp) {
  AddOfficePrinter();
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
  EXPECT_EQ(u"Welcome to the Tavrine Corvane", TextOf(CManagePage_Introduction::kTitle));
  EXPECT_FALSE(Shows(CManagePage_Introduction::kUpgradeRadio));
  // Remove stands where Upgrade would be.
  const win::RECT install = RectOf(CManagePage_Introduction::kInstallRadio);
  // A hidden control still has a rectangle, so the place of the invisible Upgrade button can be
  // compared with that of Remove.
  const win::RECT remove = RectOf(CManagePage_Introduction::kRemoveRadio);
  const win::RECT upgrade = RectOf(CManagePage_Introduction::kUpgradeRadio);
  EXPECT_EQ(upgrade.top, remove.top);
  EXPECT_GT(remove.top, install.top);
  // Getting the choice page on the screen, including the decision to hide Upgrade, costs one
  // analysis of the system.
  EXPECT_EQ(1, Wizard().GetAnalysisCount());
}

TEST_F(WizardStartTest, BackToTheChoiceAndAnotherActionReplacesTheSequence) {
  AddOfficePrinter();
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
  ASSERT_TRUE(ui_->Check(CManagePage_Introduction::kRemoveRadio));
  ASSERT_TRUE(PressSoon("next"));
  // The press is handled on the wizard's thread, so the page list is read only after the new
  // action can be seen.
  ASSERT_TRUE(WaitFor([&] { return Wizard().action == CManageWizard::kRemove; }));
  EXPECT_EQ(
      (std::vector<int>{133, 107, 108, 109, 113, 110, 112, 111, 176, 175, 177, kProgress, kRestart, kResult}),
      PageIds());
  // Through the method page and the summary of one printer: the run ends on the result
  // page, whose Back reads "&Install Printer" after a removal.
  ASSERT_TRUE(WaitFor([&] { return Shows(1044); }));
  ASSERT_TRUE(PressSoon("next"));
  // Another maker's printer is not ticked for the user.
  ASSERT_TRUE(WaitFor([&] { return Shows(1058); }));
  // The toggle is tried again until it succeeds, because the row may not be in the list yet when
  // the page first shows. WaitFor stops at the first success, so the tick is not taken off again.
  ASSERT_TRUE(WaitFor([&] { return ui_->ToggleRowCheck(1001, 0); }));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(1003); }));
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(12323) == u"&Install Printer"; }))
      << win::Utf16ToUtf8(TextOf(12323));
  // Back at the choice page, another choice puts its sequence behind the first page.
  Wizard().upgradableKnown = true;
  // The system holds no upgradable driver, as the hidden button in the test above shows. Setting
  // the answer by hand makes the choice page offer Upgrade; it must be done before the page
  // becomes active again.
  Wizard().hasUpgradable = true;
  Wizard().movingBack = true;
  ASSERT_TRUE(Wizard().SetActivePage(0));
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kUpgradeRadio); }));
  ASSERT_TRUE(ui_->Check(CManagePage_Introduction::kUpgradeRadio));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Wizard().action == CManageWizard::kUpgrade; }));
  // Page 133 stays in front while the whole removal sequence behind it is gone, not merely added
  // to.
  EXPECT_EQ((std::vector<int>{133, 143, 146, kProgress, kRestart, kResult}), PageIds());
  // After a finished run the sheet offers no Cancel: the test ends on the summary's Finish.
  ASSERT_TRUE(WaitFor([&] { return Shows(1058); }));
  // Index 2 of the list just checked is page 146, the summary, which shows control 1003.
  ASSERT_TRUE(Wizard().SetActivePage(2));
  ASSERT_TRUE(WaitFor([&] { return Shows(1003); }));
}

TEST_F(WizardStartTest, BrandingOfTheIniReachesTheChoicePage) {
  struct Case {
    const char *ini;
    const char16_t *welcome;
  };
  // WizardTitle replaces the whole product name, while CompanyName replaces only its first word:
  // "Tavrine Corvane" becomes "Acme Corvane".
  const Case cases[] = {
      {"[OEM]\r\nWizardTitle=Label Tools\r\n", u"Welcome to the Label Tools"},
      {"[OEM]\r\nCompanyName=Acme\r\n", u"Welcome to the Acme Corvane"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ini);
    // The wizard of the previous case still runs on the system that MakeAppSystem is about to
    // replace, so its thread must be joined first. In the first case there is no thread and the
    // call does nothing.
    EndWizard();
    MakeAppSystem(AppMachine());
    AddOfficePrinter();
    // The ini has to be there before the start-up begins, because the title is taken from it for
    // the first page shown.
    WriteHost(std::u16string(kProgramFolder) + u"\\Corvane.ini", c.ini);
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return TextOf(CManagePage_Introduction::kTitle) == c.welcome; }))
        << win::Utf16ToUtf8(TextOf(CManagePage_Introduction::kTitle));
  }
}

TEST_F(WizardStartTest, FinishAndCancelDecideWhatIsSaved) {
  AddOfficePrinter();
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
  ASSERT_TRUE(PressSoon("cancel"));
  WaitForEnd();
  // codes_ is filled on the wizard's thread; WaitForEnd has joined it, so the vector can be read
  // without waiting.
  ASSERT_EQ(1u, codes_.size());
  EXPECT_EQ(win::IDCANCEL, codes_[0]);
  // Cancel saves nothing: no Action in the profile.
  EXPECT_EQ(7, app_->GetSettingInt(OString("Action"), 7));
}

// Only static functions are called, so no fixture and no simulated system are needed.
TEST(WizardNames, UniqueNameAndTextLists) {
  OStringArray existing;
  EXPECT_EQ(OString("Label"), CManageWizard::MakeUniquePrinterName(OString("Label"), existing));
  existing.Add(OString("Label"));
  existing.Add(OString("Label (Copy 1)"));
  // "Label" and "Label (Copy 1)" are both taken, so the count goes on to 2.
  EXPECT_EQ(OString("Label (Copy 2)"), CManageWizard::MakeUniquePrinterName(OString("Label"), existing));
  // Exact comparison: another case is another name.
  EXPECT_EQ(OString("label"), CManageWizard::MakeUniquePrinterName(OString("label"), existing));

  OString line("remove");
  // The text before '#' becomes the switch and the text after it the quoted value. A key without
  // '#' gives an empty switch name with the whole key as its value, hence /:"Plain" below.
  CManageWizard::AppendSwitchFromKey(line, OString("printer#Office"));
  CManageWizard::AppendSwitchFromKey(line, OString("Plain"));
  EXPECT_EQ(OString("remove /printer:\"Office\" /:\"Plain\""), line);

  OStringArray files;
  files.Add(OString("C:\\a\\b.dll"));
  files.Add(OString("c.dll"));
  // Works on the array in place; an entry without a folder is left as it is.
  CManageWizard::StripFolders(files);
  EXPECT_EQ(OString("b.dll"), files[0]);
  EXPECT_EQ(OString("c.dll"), files[1]);
  // The return value tells whether the name was added. The comparison is exact, so "C.dll" counts
  // as new beside "c.dll".
  EXPECT_FALSE(CManageWizard::AddUnique(files, OString("c.dll")));
  EXPECT_TRUE(CManageWizard::AddUnique(files, OString("C.dll")));
}

TEST_F(WizardStartTest, SaveSettingsWithoutPrintersLeavesUseAsDefault) {
  system().SetCommandLine(win::W(Quoted()));
  CCorvaneApp app;
  app.WriteSettingInt(OString("UseAsDefault"), 1);
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  // Differs from the stored 1, so that a save which wrote it would show.
  wizard.useAsDefault = false;
  wizard.modelName = "ZT410";
  wizard.SaveSettings();
  // The fallback 5 is neither the stored 1 nor the wizard's 0, so a missing setting would fail the
  // check too. The model name is saved even without printers.
  EXPECT_EQ(1, app.GetSettingInt(OString("UseAsDefault"), 5));
  EXPECT_EQ(OString("ZT410"), app.GetSettingString(OString("Model"), OString("")));

  AddOfficePrinter();
  // The same wizard now writes its 0: whether there are printers is looked up at the save, not
  // remembered from when the wizard was built.
  wizard.SaveSettings();
  EXPECT_EQ(0, app.GetSettingInt(OString("UseAsDefault"), 5));
}

TEST_F(WizardStartTest, UpgradeLookupAnalysesOnce) {
  AddOfficePrinter();
  system().SetCommandLine(win::W(Quoted()));
  CCorvaneApp app;
  CManageWizard wizard(&app.installer, nullptr, 0, false);
  const bool first = wizard.HasUpgradableDriver();
  // The answer itself is not fixed here, only that both calls agree. The count of 1 below shows
  // that the second call did not analyse again.
  EXPECT_EQ(first, wizard.HasUpgradableDriver());
  EXPECT_EQ(1, wizard.GetAnalysisCount());
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

class AutodetectTest : public engine_test::PackageFixtureOf<WizardFixture> {};

TEST_F(AutodetectTest, EachDetectedPrinterIsNamedAfterItsModelOrTheGivenName) {
  struct Device {
    const char *id;
    const char *port;
  };
  struct Case {
    const char *name;
    std::string arguments;
    std::vector<Device> devices;
    std::vector<std::pair<std::string, std::string>> printers;  // name, port
  };
  // The name comes from the model found for the device id. A second printer of that model gets the
  // "(Copy 1)" form of MakeUniquePrinterName, and /name takes the model's place. LPT1 gains a
  // colon as a port name, while USB001 stays as it is.
  const Case cases[] = {
      {"two models",
       "/autodetect",
       {{"USBPRINT\\ZantorZT410A1", "USB001"}, {"USBPRINT\\ZantorZT420B7", "USB002"}},
       {{"ZT410", "USB001"}, {"ZT420", "USB002"}}},
      {"one model twice",
       "/autodetect",
       {{"USBPRINT\\ZantorZT410A1", "USB001"}, {"USBPRINT\\ZantorZT410A1", "USB002"}},
       {{"ZT410", "USB001"}, {"ZT410 (Copy 1)", "USB002"}}},
      {"given name, parallel port",
       "/autodetect /name:\"Shelf\"",
       {{"LPTENUM\\ZantorZT420B7", "LPT1"}},
       {{"Shelf", "LPT1:"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MakeAppSystem(AppMachine());
    // The fresh system has no package, and the detected ids need one to be matched to models, so
    // it is installed before the wizard looks.
    InstallPackage();
    for (const Device &d : c.devices) {
      // One device node each, also for two printers of one model.
      ASSERT_EQ(0, Winsim(std::string("devices plug '") + d.id + "' --port " + d.port + " --instance '" +
                          d.id + "\\" + d.port + "'"))
          << winsimOutput_;
    }
    system().SetCommandLine(win::W(Quoted() + " " + c.arguments));
    CCorvaneApp app;
    CManageWizard wizard(&app.installer, nullptr, 0, true);
    EXPECT_EQ(!c.printers.empty(), wizard.PrepareAutodetect());
    std::vector<std::pair<std::string, std::string>> printers;
    for (const InstallPrinter &p : wizard.printersToInstall) {
      printers.emplace_back(Narrow(p.printerName), Narrow(p.portName));
    }
    // The vectors are compared in order, so the printers must also come out in the order in which
    // the devices were plugged in.
    EXPECT_EQ(c.printers, printers);
    EXPECT_TRUE(wizard.pnpMode);
  }
}

}  // namespace
}  // namespace app_test
