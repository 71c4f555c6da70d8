// The removal's list pages walked through as a user does: what each lists and ticks,
// what stays greyed while something unselected uses it, what is passed over, the
// questions before printers are taken, and the removal that follows.
#include "ui/wizard/remove_list_pages.h"

#include <nlohmann/json.hpp>

#include "analysis/printer_element.h"
#include "platform/linux/sim_answers.h"
#include "platform/linux/sim_spooler.h"
#include "remove_fixture.h"
#include "ui/wizard/run_pages.h"

namespace app_test {
namespace {

constexpr int kPrintersPage = CRemovePage_Printers::kDialog;
constexpr int kDriversPage = CRemovePage_Drivers::kDialog;
constexpr int kPortsPage = CRemovePage_Ports::kDialog;
constexpr int kComponentsPage = CRemovePage_Components::kDialog;
constexpr int kFilesPage = CRemovePage_Files::kDialog;
constexpr int kSummaryPage = CRemovePage_Summary::kDialog;
constexpr int kRemoveNextButton = 12324;

struct Row {
  std::string text;
  int tick;
  bool enabled;
  bool operator==(const Row &other) const = default;
};

void PrintTo(const Row &row, std::ostream *out) {
  *out << "{" << row.text << ", " << row.tick << ", " << (row.enabled ? "enabled" : "greyed") << "}";
}

class RemoveListPagesTest : public RemoveFixture {
 protected:
  CRemoveListPage &Page(int dialog) { return *dynamic_cast<CRemoveListPage *>(Wizard().FindPage(dialog)); }
  std::vector<Row> Rows(int dialog) {
    CCheckListBox &list = Page(dialog).List();
    std::vector<Row> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
      rows.push_back({Narrow(OString(list.GetText(i).c_str())), list.GetCheck(i), list.IsEnabled(i)});
    }
    return rows;
  }
  int RowOf(int dialog, const std::string &start) {
    const std::vector<Row> rows = Rows(dialog);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].text.rfind(start, 0) == 0) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  // The method page with the method chosen by its radio, then Next to the first page
  // that is not passed over.
  void ChooseMethod(int method, int expectedPage) {
    OpenMethodPage(1);
    const int radio = method == 2   ? CRemovePage_Mode::kRemoveAll
                      : method == 3 ? CRemovePage_Mode::kAdvanced
                                    : CRemovePage_Mode::kRemovePrinters;
    ASSERT_TRUE(ui_->Check(radio));
    ASSERT_TRUE(PressTo("next", expectedPage)) << ActiveDialog();
  }
  // Whether the shown control of that id has the keyboard focus (from the window dump).
  bool Focused(int id) {
    std::function<bool(const nlohmann::json &)> focused = [&](const nlohmann::json &w) {
      if (w.value("id", 0) == id && w.value("visible", false) && w.value("focused", false)) {
        return true;
      }
      const auto children = w.value("children", nlohmann::json::array());
      return std::any_of(children.begin(), children.end(), focused);
    };
    const auto windows = nlohmann::json::parse(ui_->Dump())["windows"];
    return std::any_of(windows.begin(), windows.end(), focused);
  }
  bool NextEnabled() { return win::user().IsWindowEnabled(ui_->Find(kRemoveNextButton)) != 0; }
  void Answer(const std::string &text, int answer) {
    ASSERT_TRUE(win::sim::QueueMessageBoxAnswer(sim_->root(), text, answer));
  }
  std::string Version() {
    Wizard().EnsureAnalyzed();
    auto *driver = dynamic_cast<DriverElement *>(
        Wizard().installationManager.FindElement(OString("ZT410"), OString("driver")));
    return driver ? Narrow(driver->GetDriverVersion()) : "";
  }
};

TEST_F(RemoveListPagesTest, ThePrintersPageTicksTheFirmsPrintersAndItsCheckBoxTicksAll) {
  MakeSystem();
  ChooseMethod(1, kPrintersPage);
  const std::string version = Version();
  ASSERT_FALSE(version.empty());
  // Sorted; only the firm's printers carry their driver's version and are ticked.
  EXPECT_EQ(
      (std::vector<Row>{
          {"Office [" + version + "]", 1, true}, {"Other", 0, true}, {"Shelf [" + version + "]", 1, true}}),
      Rows(kPrintersPage));
  EXPECT_FALSE(Checked(CRemovePage_Printers::kSelectAll));
  EXPECT_TRUE(WaitFor([&] { return NextEnabled(); }));
  EXPECT_TRUE(Focused(CRemoveListPage::kList));
  Screenshot("remove_printers");
  ASSERT_TRUE(ui_->Check(CRemovePage_Printers::kSelectAll));
  EXPECT_TRUE(WaitFor([&] { return Rows(kPrintersPage)[1].tick == 1; }));
  // Clearing all leaves nothing to remove: Next waits for a tick.
  ASSERT_TRUE(ui_->Check(CRemovePage_Printers::kSelectAll, false));
  EXPECT_TRUE(WaitFor([&] { return !NextEnabled(); }));
  EXPECT_EQ(0, Rows(kPrintersPage)[0].tick + Rows(kPrintersPage)[2].tick);
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 1));
  EXPECT_TRUE(WaitFor([&] { return NextEnabled(); }));
  EXPECT_EQ(1, Rows(kPrintersPage)[1].tick);
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 0));
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 2));
  EXPECT_TRUE(WaitFor([&] { return Checked(CRemovePage_Printers::kSelectAll); }));
}

TEST_F(RemoveListPagesTest, ADriverInUseIsGreyedUntilItsPrinterIsChosenAndBackRestoresTheTicks) {
  MakeSystem();
  ChooseMethod(3, kPrintersPage);
  ASSERT_TRUE(PressTo("next", kDriversPage));
  const std::string version = Version();
  const std::vector<Row> first{{"Acme 100", 0, false}, {"ZT410 [" + version + "]", 1, true}};
  EXPECT_EQ(first, Rows(kDriversPage));
  Screenshot("remove_drivers_greyed");
  // The detail log: the first showing, then each showing.
  std::vector<std::string> lines;
  for (const std::string &line : AppLog()) {
    if (line.rfind("CRemovePage_Drivers::", 0) == 0) {
      lines.push_back(line);
    }
  }
  EXPECT_EQ(
      (std::vector<std::string>{"CRemovePage_Drivers::OnInitDialog: Remove Drivers Page Intializing ...",
                                "CRemovePage_Drivers::OnInitDialog: Remove Drivers Page Intialized",
                                "CRemovePage_Drivers::OnSetActive: Remove Drivers Page Active"}),
      lines);
  // A greyed entry cannot be ticked.
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 0));
  EXPECT_EQ(0, Rows(kDriversPage)[0].tick);
  // Back and forward again: the first ticks come back.
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 1));
  ASSERT_TRUE(WaitFor([&] { return Rows(kDriversPage)[1].tick == 0; }));
  ASSERT_TRUE(PressTo("back", kPrintersPage));
  EXPECT_EQ(0, Wizard().removeDrivers.GetSize());
  ASSERT_TRUE(PressTo("next", kDriversPage));
  EXPECT_EQ(first, Rows(kDriversPage));
  // With the other maker's printer chosen as well, its driver may go too.
  ASSERT_TRUE(PressTo("back", kPrintersPage));
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 1));
  ASSERT_TRUE(PressTo("next", kDriversPage));
  EXPECT_TRUE(Rows(kDriversPage)[0].enabled);
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, 0));
  EXPECT_TRUE(WaitFor([&] { return Rows(kDriversPage)[0].tick == 1; }));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return ActiveDialog() != kDriversPage; }));
  std::vector<std::string> drivers;
  for (int i = 0; i < Wizard().removeDrivers.GetSize(); ++i) {
    drivers.push_back(Narrow(Wizard().removeDrivers[i]));
  }
  EXPECT_EQ((std::vector<std::string>{"driver#Acme 100", "driver#ZT410"}), drivers);
}

TEST_F(RemoveListPagesTest, RemovingPrintersPassesOverThePortsPageUnlessAnotherMonitorsPortIsThere) {
  struct Case {
    const char *name;
    const char *port;
    const char *monitor;
    int after;  // the page after the printers page
  };
  const Case cases[] = {
      {"USB ports and the firm's monitor's", "TVS_10.0.0.7", "Tavrine Scientific Port", kSummaryPage},
      {"another maker's monitor's port", "CNUS_10.0.0.9", "CNUS Network Port", kPortsPage},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    FirmsKey();
    AddDriver("ZT410", "tvzt4", "Zantor", true);
    // The printers' USB devices are unplugged by now: no cable question.
    for (const char *port : {"USB001", "USB002"}) {
      const std::string instance = std::string("'USBPRINT\\ZT410\\") + port + "'";
      ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --instance " + instance + " --port " +
                          port + " --desc ZT410"))
          << winsimOutput_;
      ASSERT_EQ(0, Winsim(std::string("spooler add-printer P") + port + " " + port + " ZT410"))
          << winsimOutput_;
      ASSERT_EQ(0, Winsim("devices unplug " + instance)) << winsimOutput_;
    }
    OpenMethodPage(1);
    // A port the analysis found on a monitor's list.
    Wizard().installationManager.AddPortElement(OString(c.port), OString(c.monitor));
    ASSERT_TRUE(PressTo("next", kPrintersPage));
    ASSERT_TRUE(PressTo("next", c.after)) << ActiveDialog();
    if (c.after == kSummaryPage) {
      // Passed over, the page still hands on its ticks.
      std::vector<std::string> ports = Names(Wizard(), Wizard().removePorts);
      EXPECT_EQ((std::vector<std::string>{c.port, "USB001", "USB002"}), ports);
    } else {
      EXPECT_EQ((std::vector<Row>{{c.port, 1, true}, {"USB001", 1, true}, {"USB002", 1, true}}),
                Rows(kPortsPage));
      Screenshot("remove_ports");
    }
  }
}

TEST_F(RemoveListPagesTest, PrintersAreAskedAboutUsbCablesJobsAndRightsBeforeTheyAreChosen) {
  MakeSystem();
  ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --instance 'USBPRINT\\ZT410\\1' --port USB001 "
                      "--desc ZT410"))
      << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Belt USB001 ZT410")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-job Office Invoice")) << winsimOutput_;
  ASSERT_TRUE(dynamic_cast<win::sim::SimSpooler &>(system().spooler()).SetDeniedDelete(u"Shelf", true));
  ChooseMethod(1, kPrintersPage);
  // Without the right to delete it, Shelf is not ticked for the user.
  EXPECT_EQ(0, Rows(kPrintersPage)[RowOf(kPrintersPage, "Shelf")].tick);
  ASSERT_TRUE(ui_->ToggleRowCheck(CRemoveListPage::kList, RowOf(kPrintersPage, "Shelf")));
  const std::string unplug =
      "To remove printer 'Belt', you need to unplug the USB cable or turn off the printer.";
  const std::string jobs = "There are print jobs spooled in the print queue.";
  // Retry while the cable is in asks again; Cancel stays on the page.
  Answer(unplug, win::IDRETRY);
  Answer(unplug, win::IDCANCEL);
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 2; }));
  EXPECT_EQ(unplug, Boxes()[1].text);
  EXPECT_EQ(static_cast<unsigned>(win::MB_RETRYCANCEL | win::MB_ICONWARNING), Boxes()[1].type);
  EXPECT_EQ("Tavrine Corvane", Boxes()[1].caption);
  // Cancel at the jobs question stays too, and leaves the job.
  ASSERT_EQ(0, Winsim("devices unplug 'USBPRINT\\ZT410\\1'")) << winsimOutput_;
  Answer(jobs, win::IDCANCEL);
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 3; }));
  EXPECT_EQ(0u, Boxes()[2].text.find(jobs));
  EXPECT_EQ(kPrintersPage, ActiveDialog());
  ASSERT_EQ(0, Winsim("spooler list jobs")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("Invoice"));
  // OK deletes the jobs; Shelf is refused with the reason and left out.
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return ActiveDialog() != kPrintersPage; }));
  const std::vector<MessageBoxRecord> boxes = Boxes();
  ASSERT_EQ(5u, boxes.size());
  EXPECT_EQ("Insufficient privileges to remove printer 'Shelf'.", boxes[4].text);
  EXPECT_EQ(static_cast<unsigned>(win::MB_ICONWARNING), boxes[4].type);
  std::vector<std::string> printers = Names(Wizard(), Wizard().removePrinters);
  EXPECT_EQ((std::vector<std::string>{"Belt", "Office"}), printers);
  OStringArray monitors;
  Wizard().installationManager.GetElementKeys(OString("statusmonitor"), monitors);
  EXPECT_EQ(monitors.GetSize(), Wizard().removeStatusMonitors.GetSize());
  ASSERT_EQ(0, Winsim("spooler list jobs")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("Invoice"));
}

TEST_F(RemoveListPagesTest, TheComponentsAndFilesPagesTickAllButWhatOthersUseAndLongPathsScroll) {
  MakeSystem();
  // An empty folder among the driver folders, left over from an earlier installation.
  ASSERT_TRUE(
      win::files().CreateDirectoryW(win::W(spool.substr(0, spool.size() - 2) + "tvtemp").c_str(), nullptr));
  const std::string longPath =
      "C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400 Series 6.1.0.1 for Windows x64\\Common\\"
      "tvtcpipmon-installer-settings.dat";
  OpenMethodPage(1);
  ASSERT_NE(nullptr, Wizard().installationManager.AddFileElement(OString(longPath.c_str())));
  ASSERT_TRUE(ui_->Check(CRemovePage_Mode::kAdvanced));
  ASSERT_TRUE(PressTo("next", kPrintersPage));
  ASSERT_TRUE(PressTo("next", kDriversPage));
  ASSERT_TRUE(PressTo("next", kComponentsPage));
  // The other maker's printer keeps its saved settings; the firm's go.
  const std::vector<Row> components = Rows(kComponentsPage);
  EXPECT_NE(components.end(),
            std::find(components.begin(), components.end(), Row{"Printing Preferences: Office", 1, true}));
  EXPECT_NE(components.end(),
            std::find(components.begin(), components.end(), Row{"Printing Preferences: Other", 0, false}));
  for (const Row &row : components) {
    EXPECT_NE(0u, row.text.find("Devmode")) << row.text;
  }
  Screenshot("remove_components");
  ASSERT_TRUE(PressTo("next", kFilesPage));
  const std::vector<Row> files = Rows(kFilesPage);
  bool driverFile = false;
  int ticked = 0;
  for (const Row &row : files) {
    // Another maker's driver still uses its files.
    const bool others = row.text.find("acme") != std::string::npos;
    EXPECT_EQ((Row{row.text, others ? 0 : 1, !others}), row);
    driverFile = driverFile || row.text == spool + "tvzt4ui.dll";
    ticked += row.tick;
  }
  EXPECT_TRUE(driverFile);
  const win::HWND list = Page(kFilesPage).List().GetSafeHwnd();
  win::RECT client{};
  win::user().GetClientRect(list, &client);
  EXPECT_GT(static_cast<int>(win::user().SendMessageW(list, win::LB_GETHORIZONTALEXTENT, 0, 0)),
            client.right);
  Screenshot("remove_files");
  ASSERT_TRUE(PressTo("next", kSummaryPage));
  EXPECT_EQ(ticked, Wizard().removeFiles.GetSize());
  // The empty driver folder goes too; the package folder, which is not there, does not.
  EXPECT_EQ((std::vector<std::string>{spool.substr(0, spool.size() - 2) + "tvtemp"}),
            Names(Wizard(), Wizard().removeDirectories));
}

// The whole interactive removal: the firm's printers are chosen for the user, Finish
// runs the removal, the other maker's printer stays.
TEST_F(RemoveListPagesTest, RemovingPrintersThroughThePagesTakesTheChosenOnes) {
  MakeSystem();
  ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
  ChooseMethod(1, kPrintersPage);
  ASSERT_TRUE(PressTo("next", kSummaryPage));
  const std::string text = Narrow(OString(TextOf(CRemovePage_Summary::kText).c_str()));
  EXPECT_EQ(0u, text.find("Printers:\r\n   Office\r\n   Shelf\r\n\r\nDrivers:\r\n   ZT410\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("C:\\...\\x64\\3\\tvzt4ui.dll")) << text;
  EXPECT_EQ(std::string::npos, text.find("Other")) << text;
  Screenshot("remove_summary_printers");
  ASSERT_TRUE(PressSoon("finish"));
  ASSERT_TRUE(WaitFor([&] { return ActiveDialog() == CResultPage::kDialog; })) << ActiveDialog();
  ASSERT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("Office")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("Shelf")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("Other")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler list drivers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
}

}  // namespace
}  // namespace app_test
