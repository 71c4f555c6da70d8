// The upgrade lists: the upgrade sequence's source page and the install sequence's list
// of printers the chosen model upgrades, walked through on a system whose firm's driver
// is older than the package's.
#include <fstream>

#include "analysis/driver_element.h"
#include "analysis/printer_element.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/installer_driver.h"
#include "engine/script.h"
#include "platform/linux/sim_answers.h"
#include "remove_fixture.h"
#include "ui/wizard/upgrade_list_pages.h"
#include "ui/wizard/upgrade_pages.h"

namespace app_test {
namespace {

constexpr int kUpgradeNext = 12324;
constexpr int kInstallSummary = 135;

struct UpgradeRow {
  std::string name;
  std::string installed;
  bool ticked;
  bool operator==(const UpgradeRow &other) const = default;
};

void PrintTo(const UpgradeRow &row, std::ostream *out) {
  *out << "{" << row.name << ", " << row.installed << ", " << (row.ticked ? "ticked" : "not ticked") << "}";
}

class UpgradePagesTest : public RemoveFixture {
 protected:
  const std::string packageFolder = Narrow(OString(engine_test::kPackageFolder));

  // The firm's driver of that name at an installed version older than the package's
  // (ZT400.inf alone: the manufacturer lookup by name would find another first).
  void AddFirmsDriver(const std::string &name, const std::string &version = "6.1.0.1") {
    ASSERT_EQ(0, Winsim("mkversion '" + spool +
                        "tvuzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific' ProductVersion=" + version))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver " + name + " --files '" + spool + "tvdzt4.dll," + spool + name +
                        ".gpd," + spool + "tvuzt4.dll'"))
        << winsimOutput_;
    SetManufacturer(name, "Zantor");
  }
  // Printers A and B of the firm's ZT410, Other of another maker's driver.
  // withZT420: also printer C of the firm's ZT420 driver, of the same files.
  // language: the user's, whose library the program takes from its archive.
  void MakeUpgradeSystem(bool withZT420 = false, const char *language = nullptr) {
    win::sim::MachineDescription machine = AppMachine();
    if (language) {
      machine.languageAbbreviation = language;
    }
    MakeAppSystem(machine);
    InstallPackage(engine_test::kPackageFolder, "ZT400.inf");
    if (language) {
      InstallPackage(engine_test::kPackageFolder, "Corvane.ddz");
    }
    FirmsKey();
    AddFirmsDriver("ZT410");
    if (withZT420) {
      ASSERT_EQ(0, Winsim("spooler add-driver ZT420 --files '" + spool + "tvdzt4.dll," + spool +
                          "ZT420.gpd," + spool + "tvuzt4.dll'"))
          << winsimOutput_;
      SetManufacturer("ZT420", "Zantor");
      ASSERT_EQ(0, Winsim("spooler add-printer C FILE: ZT420")) << winsimOutput_;
    }
    AddDriver("Acme 100", "acme", "ACME", false);
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Other LPT1: 'Acme 100'")) << winsimOutput_;
  }
  // The choice page, then the upgrade source page on the folder.
  void OpenUpgradePage(const std::string &folder) {
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
    Wizard().driverFolder = OString(folder.c_str());
    Wizard().upgradableKnown = true;
    Wizard().hasUpgradable = true;
    Wizard().movingBack = true;
    ASSERT_TRUE(Wizard().SetActivePage(0));
    ASSERT_TRUE(WaitFor(
        [&] { return win::user().IsWindowEnabled(ui_->Find(CManagePage_Introduction::kUpgradeRadio)); }));
    ASSERT_TRUE(ui_->Check(CManagePage_Introduction::kUpgradeRadio));
    ASSERT_TRUE(PressTo("next", CUpgradePage_Model::kDialog));
  }
  CUpgradeListPage &ListPage(int dialog) {
    return *dynamic_cast<CUpgradeListPage *>(Wizard().FindPage(dialog));
  }
  std::vector<UpgradeRow> Rows(int dialog) {
    CListCtrl &list = ListPage(dialog).List();
    std::vector<UpgradeRow> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      rows.push_back({Narrow(OString(list.GetItemText(i, 0).c_str())),
                      Narrow(OString(list.GetItemText(i, 2).c_str())), list.GetCheck(i)});
    }
    return rows;
  }
  // What a list page answers when its list asks before changing an entry's state.
  win::LRESULT AskChange(int dialog, int row, win::UINT oldState, win::UINT newState) {
    CUpgradeListPage &page = ListPage(dialog);
    win::NMLISTVIEW change;
    change.hdr.hwndFrom = page.List().GetSafeHwnd();
    change.hdr.idFrom = CUpgradeListPage::kList;
    change.hdr.code = win::LVN_ITEMCHANGING;
    change.iItem = row;
    change.uChanged = win::LVIF_STATE;
    change.uOldState = oldState;
    change.uNewState = newState;
    return win::user().SendMessageW(page.GetSafeHwnd(), win::WM_NOTIFY, CUpgradeListPage::kList,
                                    reinterpret_cast<win::LPARAM>(&change));
  }
  bool NextEnabled() { return win::user().IsWindowEnabled(ui_->Find(kUpgradeNext)) != 0; }
  std::u16string CountText() { return TextOf(CUpgradeListPage::kSelectAll); }
  static std::vector<std::string> Lines(const Script &ticket) {
    std::vector<std::string> lines;
    for (int i = 0; i < ticket.GetSize(); ++i) {
      lines.push_back(Narrow(ticket[i]));
    }
    return lines;
  }
};

TEST_F(UpgradePagesTest, TheSourcePageListsWhatThePackageUpgradesAndCountsTheTicks) {
  MakeUpgradeSystem();
  OpenUpgradePage(packageFolder);
  EXPECT_EQ((std::vector<UpgradeRow>{{"A", "6.1.0.1", true}, {"B", "6.1.0.1", true}}),
            Rows(CUpgradePage_Model::kDialog));
  EXPECT_EQ(win::W(packageFolder), TextOf(CUpgradePage_Model::kSource));
  EXPECT_EQ(u"2 printer(s) selected", CountText());
  EXPECT_TRUE(Checked(CUpgradeListPage::kSelectAll));
  EXPECT_TRUE(WaitFor([&] { return NextEnabled(); }));
  Screenshot("upgrade_source");
  // Only an entry without state (one being put in) keeps its state.
  EXPECT_EQ(win::TRUE, AskChange(CUpgradePage_Model::kDialog, 0, 0, win::INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(win::FALSE, AskChange(CUpgradePage_Model::kDialog, 0, win::INDEXTOSTATEIMAGEMASK(2),
                                  win::INDEXTOSTATEIMAGEMASK(1)));
  // The check box clears every tick: nothing to upgrade, no Next.
  ASSERT_TRUE(ui_->Check(CUpgradeListPage::kSelectAll, false));
  ASSERT_TRUE(WaitFor([&] { return CountText() == u"Upgrade printers"; }));
  EXPECT_TRUE(WaitFor([&] { return !NextEnabled(); }));
  EXPECT_EQ(0, Rows(CUpgradePage_Model::kDialog)[0].ticked + Rows(CUpgradePage_Model::kDialog)[1].ticked);
  ASSERT_TRUE(ui_->ToggleRowCheck(CUpgradeListPage::kList, 0));
  ASSERT_TRUE(WaitFor([&] { return CountText() == u"1 printer(s) selected"; }));
  EXPECT_TRUE(WaitFor([&] { return NextEnabled(); }));
  ASSERT_TRUE(PressTo("next", CUpgradePage_Summary::kDialog));
  EXPECT_EQ(u"Printers:\r\n   A\r\n\r\n", TextOf(CUpgradePage_Summary::kText));
  Screenshot("upgrade_summary");
  // The pages' ticket is the unattended one for that printer.
  const std::vector<std::string> interactive = Lines(Wizard().GetTicket());
  Script unattended;
  OStringArray keys;
  keys.Add(OString("printer#A"));
  Wizard().BuildUpgradeTicket(unattended, keys, nullptr);
  ASSERT_FALSE(interactive.empty());
  EXPECT_EQ(Lines(unattended), interactive);
  for (const std::string &line : interactive) {
    EXPECT_EQ(std::string::npos, line.find("\"B\"")) << line;
  }
}

// In German the page's dialog and texts come from the language library.
TEST_F(UpgradePagesTest, TheSourcePageSpeaksTheUsersLanguage) {
  MakeUpgradeSystem(false, "DEU");
  OpenUpgradePage(packageFolder);
  EXPECT_EQ(u"&Durchsuchen...", TextOf(CUpgradePage_Model::kBrowse));
  EXPECT_EQ(u"2 Drucker ausgew\u00e4hlt", CountText());
  ASSERT_TRUE(ui_->Check(CUpgradeListPage::kSelectAll, false));
  ASSERT_TRUE(WaitFor([&] { return CountText() == u"Drucker aktualisieren"; }));
  Screenshot("upgrade_source_german");
}

TEST_F(UpgradePagesTest, NextRefusesA32BitPackageOn64BitWindowsAndWaitsForAnAbsentUsbPrinter) {
  MakeUpgradeSystem();
  // The same package without its 64-bit source disk.
  const std::u16string folder32 = u"C:\\Drivers32";
  std::string inf = ReadHostFile(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\ZT400.inf"));
  const std::size_t amd64 = inf.find("[SourceDisksNames.amd64]");
  ASSERT_NE(std::string::npos, amd64);
  inf.erase(amd64, inf.find("[SourceDisksFiles]") - amd64);
  std::filesystem::create_directories(HostPath(folder32));
  std::ofstream(HostPath(folder32 + u"\\ZT400.inf"), std::ios::binary) << inf;
  // C's USB device is unplugged.
  ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --instance 'USBPRINT\\ZT410\\1' --port USB001 "
                      "--desc ZT410"))
      << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer C USB001 ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("devices unplug 'USBPRINT\\ZT410\\1'")) << winsimOutput_;
  OpenUpgradePage(Narrow(OString(folder32.c_str())));
  ASSERT_EQ(3u, Rows(CUpgradePage_Model::kDialog).size());
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 1; }));
  EXPECT_EQ("You cannot install a 32-bit driver on a 64-bit OS", Boxes()[0].text);
  EXPECT_EQ(static_cast<unsigned>(win::MB_ICONERROR), Boxes()[0].type);
  EXPECT_EQ(CUpgradePage_Model::kDialog, ActiveDialog());
  // The whole package: Next asks for C's cable; Cancel stays.
  EndWizard();
  const std::string plug = "To upgrade printer 'C', plug the USB cable into the printer and turn it on.";
  ASSERT_TRUE(win::sim::QueueMessageBoxAnswer(sim_->root(), plug, win::IDCANCEL));
  OpenUpgradePage(packageFolder);
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 2; }));
  EXPECT_EQ(plug, Boxes()[1].text);
  EXPECT_EQ(static_cast<unsigned>(win::MB_RETRYCANCEL | win::MB_ICONWARNING), Boxes()[1].type);
  EXPECT_EQ(CUpgradePage_Model::kDialog, ActiveDialog());
  // Plugged in again: Next moves on.
  ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --instance 'USBPRINT\\ZT410\\1' --port USB001 "
                      "--desc ZT410"))
      << winsimOutput_;
  ASSERT_TRUE(PressTo("next", CUpgradePage_Summary::kDialog));
  EXPECT_EQ(3, Wizard().upgradeSelection.GetSize());
}

// The package's driver is newer by version, or at the same version by a newer
// configuration file.
TEST_F(UpgradePagesTest, APrinterIsListedOnlyWhenThePackagesDriverIsNewer) {
  struct Case {
    const char *name;
    int versionStep;    // the installed version against the package's: -1 older, 0 same, 1 newer
    int installedTime;  // the installed configuration file's time against the package's
    bool listed;
  };
  const Case cases[] = {
      {"older version", -1, 1, true},
      {"same version, older file", 0, -1, true},
      {"same version, same file time", 0, 0, false},
      {"same version, newer file", 0, 1, false},
      {"newer version", 1, -1, false},
  };
  MakeAppSystem(AppMachine());
  InstallPackage(engine_test::kPackageFolder, "ZT400.inf");
  system().SetCommandLine(win::W(Quoted()));
  Installer installer;
  ASSERT_TRUE(installer.LoadInfDirectory(OString(engine_test::kPackageFolder)));
  Installer_Model *model = installer.FindModel(OString("Zantor"), OString("ZT410"));
  ASSERT_NE(nullptr, model);
  const std::string packaged = Narrow(model->GetDriverVersion());
  const std::string configFile = Narrow(model->GetDriver()->GetConfigFilePath());
  ASSERT_FALSE(packaged.empty());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MakeAppSystem(AppMachine());
    InstallPackage(engine_test::kPackageFolder, "ZT400.inf");
    InstallPackage(engine_test::kPackageFolder, "x64/tvuzt4.dll");
    FirmsKey();
    // The last number stepped down or up.
    std::string version = packaged;
    const std::size_t dot = version.rfind('.');
    version = version.substr(0, dot + 1) + std::to_string(std::stoi(version.substr(dot + 1)) + c.versionStep);
    AddFirmsDriver("ZT410", version);
    // The package's file is dated against the installed one.
    win::HANDLE installed =
        win::files().CreateFileW(win::W(spool + "tvuzt4.dll").c_str(), win::GENERIC_READ,
                                 win::FILE_SHARE_READ, nullptr, win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(win::INVALID_HANDLE_VALUE, installed);
    win::FILETIME written{};
    ASSERT_TRUE(win::files().GetFileTime(installed, nullptr, nullptr, &written));
    win::kernel().CloseHandle(installed);
    const std::uint64_t time =
        ((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime) -
        static_cast<std::uint64_t>(static_cast<std::int64_t>(c.installedTime) * 10000000);
    win::HANDLE package = win::files().CreateFileW(win::W(configFile).c_str(), win::GENERIC_WRITE, 0, nullptr,
                                                   win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(win::INVALID_HANDLE_VALUE, package) << configFile;
    const win::FILETIME when{static_cast<win::DWORD>(time), static_cast<win::DWORD>(time >> 32)};
    EXPECT_TRUE(win::files().SetFileTime(package, nullptr, nullptr, &when));
    win::kernel().CloseHandle(package);
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
    CCorvaneApp app;
    CManageWizard wizard(&app.installer, nullptr, 0, false);
    wizard.EnsureAnalyzed();
    auto *driver = dynamic_cast<DriverElement *>(
        wizard.installationManager.FindElement(OString("ZT410"), OString("driver")));
    ASSERT_NE(nullptr, driver);
    ASSERT_EQ(version, Narrow(driver->GetDriverVersion()));
    Installer current;
    ASSERT_TRUE(current.LoadInfDirectory(OString(engine_test::kPackageFolder)));
    Installer_Model *offered = current.FindModel(OString("Zantor"), OString("ZT410"));
    ASSERT_NE(nullptr, offered);
    EXPECT_EQ(c.listed, CompareModelWithInstalledDriver(*offered, *driver) > 0);
  }
}

// The install sequence's list: the printers of the model being installed are fixed, the
// others the package upgrades may be left out.
TEST_F(UpgradePagesTest, TheInstallListFixesThePrintersOfTheChosenModelAndRefillsForAnother) {
  MakeUpgradeSystem(true);
  std::filesystem::create_directories(HostPath(u"C:\\Empty"));
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kInstallRadio); }));
  ASSERT_TRUE(ui_->Check(CManagePage_Introduction::kInstallRadio));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Wizard().action == CManageWizard::kInstall && ActiveDialog() != 133; }));
  Wizard().driverFolder = OString(packageFolder.c_str());
  Wizard().manufacturer = OString("Zantor");
  Wizard().modelName = OString("ZT410");
  const std::vector<int> ids = PageIds();
  const int list =
      static_cast<int>(std::find(ids.begin(), ids.end(), CInstallPage_UpgradeList::kDialog) - ids.begin());
  auto showList = [&] {
    Wizard().movingBack = false;
    return Wizard().SetActivePage(list);
  };
  ASSERT_TRUE(showList());
  ASSERT_TRUE(WaitFor([&] { return ActiveDialog() == CInstallPage_UpgradeList::kDialog; }));
  EXPECT_EQ((std::vector<UpgradeRow>{{"A", "6.1.0.1", true}, {"B", "6.1.0.1", true}, {"C", "6.1.0.1", true}}),
            Rows(CInstallPage_UpgradeList::kDialog));
  EXPECT_EQ(u"3 printer(s) selected", CountText());
  Screenshot("install_upgrade_list");
  // The list asks before a tick changes: A's is refused, C's may go.
  const win::UINT ticked = win::INDEXTOSTATEIMAGEMASK(2), unticked = win::INDEXTOSTATEIMAGEMASK(1);
  EXPECT_EQ(win::TRUE, AskChange(CInstallPage_UpgradeList::kDialog, 0, ticked, unticked));
  EXPECT_EQ(win::FALSE, AskChange(CInstallPage_UpgradeList::kDialog, 0, ticked, ticked | win::LVIS_SELECTED));
  EXPECT_EQ(win::FALSE, AskChange(CInstallPage_UpgradeList::kDialog, 2, ticked, unticked));
  // The check box clears only C; A's tick cannot be cleared.
  ASSERT_TRUE(ui_->Click(CUpgradeListPage::kSelectAll));
  ASSERT_TRUE(WaitFor([&] { return CountText() == u"2 printer(s) selected"; }));
  EXPECT_FALSE(Rows(CInstallPage_UpgradeList::kDialog)[2].ticked);
  ASSERT_TRUE(ui_->ToggleRowCheck(CUpgradeListPage::kList, 0));
  ASSERT_TRUE(ui_->ToggleRowCheck(CUpgradeListPage::kList, 2));
  ASSERT_TRUE(WaitFor([&] { return CountText() == u"3 printer(s) selected"; }));
  EXPECT_TRUE(Rows(CInstallPage_UpgradeList::kDialog)[0].ticked);
  ASSERT_TRUE(PressTo("next", kInstallSummary));
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(Wizard(), Wizard().installUpgradeSelection));
  // Another model chosen earlier: the list is filled again, with C fixed now.
  Wizard().modelName = OString("ZT420");
  ASSERT_TRUE(showList());
  ASSERT_TRUE(WaitFor([&] { return ActiveDialog() == CInstallPage_UpgradeList::kDialog; }));
  ASSERT_TRUE(ui_->ToggleRowCheck(CUpgradeListPage::kList, 0));
  ASSERT_TRUE(ui_->ToggleRowCheck(CUpgradeListPage::kList, 2));
  ASSERT_TRUE(WaitFor([&] { return CountText() == u"2 printer(s) selected"; }));
  EXPECT_EQ(
      (std::vector<UpgradeRow>{{"A", "6.1.0.1", false}, {"B", "6.1.0.1", true}, {"C", "6.1.0.1", true}}),
      Rows(CInstallPage_UpgradeList::kDialog));
  ASSERT_TRUE(PressTo("next", kInstallSummary));
  EXPECT_EQ((std::vector<std::string>{"B", "C"}), Names(Wizard(), Wizard().installUpgradeSelection));
  // A folder without the package: nothing to list, the page is passed over.
  Wizard().driverFolder = OString("C:\\Empty");
  ASSERT_TRUE(showList());
  ASSERT_TRUE(WaitFor([&] { return ActiveDialog() == kInstallSummary; }));
  EXPECT_EQ(0, ListPage(CInstallPage_UpgradeList::kDialog).GetEntryCount());
  EXPECT_EQ(0, Wizard().installUpgradeSelection.GetSize());
}

}  // namespace
}  // namespace app_test
