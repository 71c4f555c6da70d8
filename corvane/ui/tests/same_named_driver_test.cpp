// Windows 10 (the driver-store road) with an older driver of the firm's named ZT410, its
// files under the package's names, and a printer on it: an install that fails after the
// new driver was registered over it (its printer's port does not exist) puts the old
// registration back whole, every value, whether the silent command, a ticket or the
// wizard ran i And the page before Welcome that tells of a run the start took back.
#include <filesystem>

#include "analysis/printer_names.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "system_dump.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/identification_page.h"
#include "ui/wizard/left_run_page.h"
#include "ui/wizard/manage_page_introduction.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/port_page.h"
#include "ui/wizard/run_pages.h"
#include "ui/wizard/summary_page.h"
#include "user_dump.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

constexpr const char *kOlderSpool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class SameNamedDriverTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  // A fresh system with the older driver and printer A on it; a first run made what every
  // run makes.
  void Prepare() {
    EndWizard();
    MakeAppSystem(AppMachine());
    InstallPackage();
    ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
    InstallHostProgram(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\TavrinePublisher.cer",
                       std::string(corvane_test::TestCertificatesDir()) + "/TavrinePublisher.cer");
    const std::string spool = kOlderSpool;
    ASSERT_EQ(0, Winsim("mkversion '" + spool + "tvuzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific'"));
    ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool + "ZT410.gpd," +
                        spool + "tvuzt4.dll'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
    WriteHost(u"C:\\t.txt",
              "install /name:\"TA\" /model:\"ZT410\" /port:\"FILE:\"\r\n"
              "install /name:\"TB\" /model:\"ZT410\" /port:\"NOPORT9:\"\r\n");
    PrepareWindows();
    RunApp(Quoted() + " remove /printer:\"Nobody\"");
    app_.reset();
  }
  std::string Key() {
    Winsim(
        "export 'HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows "
        "x64\\Drivers\\Version-3\\ZT410'");
    return winsimOutput_;
  }
};

TEST_F(SameNamedDriverTest, AFailedInstallOverADriverOfTheSameNamePutsItsWholeRegistrationBack) {
  struct Case {
    const char *name;
    // Runs the install to its failure; before is the dump from just before it changes
    // anything.
    std::function<void(std::string &before)> run;
  };
  const Case cases[] = {
      {"the silent command",
       [this](std::string &before) {
         before = UserDump(sim_->root());
         RunApp(Quoted() + " install /name:\"X\" /model:\"ZT410\" /port:\"NOPORT9:\"");
         EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
       }},
      {"a ticket",
       [this](std::string &before) {
         before = UserDump(sim_->root());
         StartWizard(Quoted() + " @C:\\t.txt");
         ASSERT_TRUE(
             WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
         EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
       }},
      {"the wizard",
       [this](std::string &before) {
         before = UserDump(sim_->root());
         StartWizard(Quoted());
         ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
         ASSERT_TRUE(PressSoon("next"));
         ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
         ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
         ASSERT_TRUE(PressSoon("next"));
         ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
         ASSERT_TRUE(ui_->SelectRow(CInstallPage_Model::kManufacturers, 1));
         ASSERT_TRUE(PressSoon("next"));
         ASSERT_TRUE(WaitPastComponents(CInstallPage_Connection::kPorts));
         ASSERT_TRUE(PressSoon("next"));
         ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Identification::kPrinterName); }));
         ASSERT_TRUE(ui_->Type(CInstallPage_Identification::kPrinterName, u"Shipping"));
         ASSERT_TRUE(PressSoon("next"));
         ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Summary::kName); }));
         // A port that is not there (the wizard's choice replaced while its summary shows):
         // the printer's step fails after the driver's.
         Wizard().portName = OString("NOPORT9:");
         ASSERT_TRUE(PressSoon("finish"));
         ASSERT_TRUE(
             WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
         EXPECT_EQ(u"Tavrine Corvane Failed", TextOf(CResultPage::kTitle));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    ASSERT_FALSE(HasFatalFailure());
    const std::string key = Key();
    ASSERT_NE(std::string::npos, key.find("\"Driver\"=\"C:\\\\Windows")) << key;
    std::string before;
    c.run(before);
    EXPECT_EQ(key, Key());
    EXPECT_EQ("", engine_test::DumpDifference(before, UserDump(sim_->root())))
        << testing::PrintToString(AppLog());
    EndWizard();
  }
}

// A run that was ended in the middle of an install: the next wizard's first page says
// what its start took back, before Welcome; Next goes on to the choice page.
TEST_F(SameNamedDriverTest, TheWizardSaysWhatItsStartTookBackBeforeWelcome) {
  Prepare();
  ASSERT_FALSE(HasFatalFailure());
  InstallHostProgram(win::W(kProgram), corvane_test::CorvaneProgram());
  std::filesystem::remove(HostPath(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\TavrinePublisher.cer"));
  const std::string before = UserDump(sim_->root());
  // The real program ended at a late change of a silent install, its record holding the
  // driver files it writes over.
  const std::string record = sim_->root() + "/drives/c/ProgramData/Tavrine/Corvane/Rollback.dat";
  const std::u16string keptName = u"tvdzt4.dll";
  const std::string keptFile(reinterpret_cast<const char *>(keptName.data()), keptName.size() * 2);
  bool ended = false;
  for (int change = 20; change < 60 && !ended; change += 4) {
    std::filesystem::create_directories(sim_->root() + "/faults");
    std::ofstream(sim_->root() + "/faults/end-at-change") << change << " Corvane.exe\n";
    Winsim("run '" + Quoted() + " install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\"'");
    ended = !std::filesystem::exists(sim_->root() + "/faults/end-at-change") &&
            ReadHostFile(record).find(keptFile) != std::string::npos;
  }
  std::filesystem::remove(sim_->root() + "/faults/end-at-change");
  ASSERT_TRUE(ended);
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_LeftRun::kText); }));
  Screenshot("left_run_page");
  EXPECT_EQ(u"An Earlier Run Was Taken Back", TextOf(CManagePage_LeftRun::kTitle));
  EXPECT_EQ(0u,
            TextOf(CManagePage_LeftRun::kText)
                .find(u"An earlier run of the installer was ended before it finished. What it had changed "
                      u"was taken back before this run began."))
      << win::Utf16ToUtf8(TextOf(CManagePage_LeftRun::kText));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
  EndWizard();
  EXPECT_EQ(0, app_->GetExitCode());
  EXPECT_EQ("", engine_test::DumpDifference(before, UserDump(sim_->root())));
}

}  // namespace
}  // namespace app_test
