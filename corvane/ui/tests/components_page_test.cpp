// The components pages: the model's port monitors offered with check boxes, Next only
// once every required one is checked, and the checked ones installed in list order.
#include <atomic>
#include <mutex>

#include "engine/port_monitors.h"
#include "foundation/system_utils.h"
#include "package_fixture.h"
#include "platform/win_spooler.h"
#include "ui/framework/list_ctrl.h"
#include "ui/wizard/components_page.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/port_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

using Components = CInstallPage_ThirdPartyTools;
using Progress = CInstallPage_ProgressComponent;
using PortPage = CInstallPage_Connection;

constexpr int kNextButton = 12324;
constexpr int kBackButton = 12323;
constexpr int kCancelButton = 2;
constexpr const char *kSystem32 = "C:\\Windows\\System32\\";

class ComponentsPageTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  // Network, then the model page with Zantor's first model (ZT410, default port 9101).
  // radio: the connection type the user clicks; arguments: the program's.
  void OpenAfterModel(const std::function<void()> &prepare = {},
                      int radio = CInstallPage_ConnectionType::kNetwork, const std::string &arguments = "") {
    InstallPackage();
    if (prepare) {
      prepare();
    }
    StartWizard(Quoted() + arguments);
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
    ASSERT_TRUE(ui_->Check(radio));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
    ASSERT_TRUE(ui_->SelectRow(CInstallPage_Model::kManufacturers, 1));
    ASSERT_TRUE(PressSoon("next"));
  }
  // The firm's monitor installed at an older version than the package's 1.3.0.
  void OlderFirmMonitor() {
    for (const char *file : {"Tavrine_TCPIP_PortMonitor.dll", "Tavrine_TCPIP_PortMonitorUI.dll"}) {
      const std::string made = std::string("C:\\Windows\\old_") + file;
      ASSERT_EQ(0, Winsim("mkversion '" + made + "' 1.2.0.0 ProductVersion=1.2.0.0")) << winsimOutput_;
      // Into the 64-bit System32, where the spooler loads monitors from.
      OWow64RedirectionGuard native;
      ASSERT_TRUE(win::files().CopyFileW(win::W(made).c_str(), win::W(std::string(kSystem32) + file).c_str(),
                                         win::FALSE));
    }
    std::u16string name = u"Tavrine Scientific Port", environment = u"Windows x64",
                   dll = u"Tavrine_TCPIP_PortMonitor.dll";
    win::MONITOR_INFO_2W info{name.data(), environment.data(), dll.data()};
    ASSERT_TRUE(win::spooler().AddMonitorW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info)))
        << win::kernel().GetLastError();
  }
  std::vector<std::vector<std::u16string>> Rows() {
    CListCtrl list;
    list.Attach(ui_->Find(Components::kList));
    std::vector<std::vector<std::u16string>> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      rows.push_back(
          {list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemText(i, 2), list.GetItemText(i, 3)});
    }
    return rows;
  }
  bool Enabled(int id) { return win::user().IsWindowEnabled(ui_->Find(id)) != 0; }
  // Back from the port page with another model: the components page or what lies before.
  void BackFromPortsWith(const char *manufacturer, const char *model) {
    ASSERT_TRUE(WaitPastComponents(PortPage::kPorts));
    Wizard().manufacturer = OString(manufacturer);
    Wizard().modelName = OString(model);
    ASSERT_TRUE(PressSoon("back"));
  }
};

TEST_F(ComponentsPageTest, TheFirmsMonitorIsOfferedNotRequiredWithBothVersions) {
  OpenAfterModel([&] { OlderFirmMonitor(); });
  ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
  const std::vector<std::vector<std::u16string>> expected = {
      {u"Tavrine Scientific Port", u"No", u"1.2.0", u"1.3.0"}};
  EXPECT_EQ(expected, Rows());
  ASSERT_TRUE(WaitFor([&] { return Enabled(kNextButton); }));
  ASSERT_TRUE(ui_->SelectRow(Components::kList, 0));
  ASSERT_TRUE(WaitFor([&] { return !TextOf(Components::kDescription).empty(); }));
  EXPECT_EQ(0u, TextOf(Components::kDescription).find(u"Tavrine Scientific Port is a port monitor"));
  Screenshot("components_page");
  // Checked, it is installed on the next page, which then moves on by itself.
  ASSERT_TRUE(ui_->ToggleRowCheck(Components::kList, 0));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(PortPage::kPorts); }));
  EXPECT_TRUE(TcpPortMonitorIsCurrent(Wizard().driverFolder));
  EXPECT_TRUE(Wizard().thirdPartyTools.empty());
  // Installed and current now: going back shows the page no more.
  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
}

TEST_F(ComponentsPageTest, AnotherMakersMonitorKeepsNextDisabledUntilItsRowIsChecked) {
  OpenAfterModel();
  BackFromPortsWith("Canon", "Canon LX-D5500");
  ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
  const std::vector<std::vector<std::u16string>> expected = {{u"CNUS Network Port", u"Yes", u"No", u""}};
  EXPECT_EQ(expected, Rows());
  EXPECT_FALSE(Enabled(kNextButton));
  EXPECT_TRUE(Enabled(kBackButton));
  ASSERT_TRUE(ui_->ToggleRowCheck(Components::kList, 0));
  ASSERT_TRUE(WaitFor([&] { return Enabled(kNextButton); }));
  ASSERT_TRUE(ui_->ToggleRowCheck(Components::kList, 0));
  ASSERT_TRUE(WaitFor([&] { return !Enabled(kNextButton); }));
  ASSERT_TRUE(ui_->ToggleRowCheck(Components::kList, 0));
  ASSERT_TRUE(WaitFor([&] { return Enabled(kNextButton); }));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(PortPage::kPorts); }));
  EXPECT_TRUE(IsPortMonitorInstalled(OString("CNUS Network Port")));
}

TEST_F(ComponentsPageTest, OnlyANetworkOrSerialPrinterChosenByHandSeesThePages) {
  struct Case {
    const char *name;
    int connectionType;
    bool pnp;
    const char *model;
    bool shown;
  };
  const Case cases[] = {
      {"network or serial", 1, false, "ZT410", true},
      {"USB", 2, false, "ZT410", false},
      {"other (parallel)", 3, false, "ZT410", false},
      {"Bluetooth", 4, false, "ZT410", false},
      {"default port 9100, no TLS, no tools", 1, false, "ZQ320", false},
      // Last: going back in Plug and Play mode passes the model page too.
      {"Plug and Play", 1, true, "ZT410", false},
  };
  OpenAfterModel();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Wizard().connectionType = c.connectionType;
    Wizard().pnpMode = c.pnp;
    BackFromPortsWith("Zantor", c.model);
    // A page that is not for this printer passes itself over on its way: the wizard
    // ends before it (on the model page, or further back in Plug and Play mode).
    if (c.shown) {
      ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
      EXPECT_EQ(Components::kDialog, Wizard().GetActivePage()->GetTemplateId());
    } else {
      ASSERT_TRUE(WaitFor(
          [&] { return Shows(CInstallPage_Model::kModels) || Shows(CInstallPage_ConnectionType::kUsb); }));
      EXPECT_FALSE(Shows(Components::kList));
    }
    if (c.pnp) {
      break;
    }
    Wizard().connectionType = 1;
    Wizard().pnpMode = false;
    ASSERT_TRUE(PressSoon("next"));
    if (!c.shown) {
      // From the model page again, with ZT410 chosen.
      ASSERT_TRUE(WaitPastComponents(PortPage::kPorts));
    }
  }
}

// As the user picks the connection: serial and network printers are offered the model's
// components, a parallel one ("other") is not. The serial choice is the Intermec edition's.
TEST_F(ComponentsPageTest, TheConnectionClickedDecidesWhetherTheComponentsAreOffered) {
  struct Case {
    const char *name;
    int radio;
    const char *arguments;
    bool shown;
  };
  const Case cases[] = {
      {"serial", CInstallPage_ConnectionType::kSerial, " /vendor:Intermec", true},
      {"network", CInstallPage_ConnectionType::kNetwork, "", true},
      {"parallel", CInstallPage_ConnectionType::kOther, " /vendor:Intermec", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenAfterModel({}, c.radio, c.arguments);
    // A page that is not for this printer passes itself over on to the port page.
    if (c.shown) {
      ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
      EXPECT_EQ(Components::kDialog, Wizard().GetActivePage()->GetTemplateId());
      EXPECT_EQ(u"Tavrine Scientific Port", Rows().at(0).at(0));
    } else {
      EXPECT_TRUE(WaitFor([&] { return Shows(PortPage::kPorts); }));
    }
  }
}

// The package's own components of a Canon model with its own port number: the maker's
// required monitor first, then the firm's; a failure of the second leaves the first.
TEST_F(ComponentsPageTest, TheModelsComponentsAreInstalledFromThePackageInListOrder) {
  struct Case {
    const char *name;
    bool firmsMonitorPackaged;
    int bar;  // of 4: a step before, one for each component tried, one after
  };
  for (const Case &c : {Case{"both installed", true, 4}, Case{"the second fails", false, 3}}) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenAfterModel([&] {
      if (!c.firmsMonitorPackaged) {
        const std::u16string monitor =
            std::u16string(engine_test::kPackageFolder) + u"\\x64\\Tavrine_TCPIP_PortMonitor.dll";
        ASSERT_TRUE(win::files().DeleteFileW(monitor.c_str()));
      }
    });
    BackFromPortsWith("Canon", "Canon CX-G2400");
    ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
    // The firm's monitor missing from the package has no version to offer.
    const std::vector<std::vector<std::u16string>> rows = {
        {u"CNUS Network Port", u"Yes", u"No", u""},
        {u"Tavrine Scientific Port", u"No", u"No", c.firmsMonitorPackaged ? u"1.3.0" : u""}};
    EXPECT_EQ(rows, Rows());
    ASSERT_TRUE(ui_->ToggleRowCheck(Components::kList, 0));
    ASSERT_TRUE(ui_->ToggleRowCheck(Components::kList, 1));
    ASSERT_TRUE(PressSoon("next"));
    if (c.firmsMonitorPackaged) {
      ASSERT_TRUE(WaitFor([&] { return Shows(PortPage::kPorts); }));
    } else {
      ASSERT_TRUE(WaitFor(
          [&] { return TextOf(Progress::kStatus) == u"Install component Tavrine Scientific Port failed."; }));
      EXPECT_TRUE(Enabled(kCancelButton));
      EXPECT_FALSE(Enabled(kNextButton));
      EXPECT_FALSE(Enabled(kBackButton));
    }
    EXPECT_EQ(c.bar, win::user().SendMessageW(ui_->Find(Progress::kBar), win::PBM_GETPOS, 0, 0));
    EXPECT_TRUE(IsPortMonitorInstalled(OString("CNUS Network Port")));
    EXPECT_EQ(c.firmsMonitorPackaged, IsPortMonitorInstalled(OString("Tavrine Scientific Port")));
  }
}

TEST_F(ComponentsPageTest, CheckedComponentsAreInstalledInListOrderAndAFailureLeavesOnlyCancel) {
  OpenAfterModel();
  ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
  std::mutex mutex;
  std::vector<std::string> calls;
  auto tool = [&](const char *name, bool succeeds) {
    ThirdPartyTool t;
    t.monitorName = OString(name);
    t.isInstalled = [](const OString &) { return false; };
    t.install = [&, name, succeeds](const OString &) {
      const win::LRESULT position =
          win::user().SendMessageW(ui_->Find(Progress::kBar), win::PBM_GETPOS, 0, 0);
      std::lock_guard<std::mutex> lock(mutex);
      calls.push_back(std::string(name) + " at " + std::to_string(position));
      return succeeds;
    };
    return t;
  };
  // Two components, both installed.
  Wizard().thirdPartyTools = {tool("First", true), tool("Second", true)};
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(PortPage::kPorts); }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ((std::vector<std::string>{"First at 1", "Second at 2"}), calls);
    calls.clear();
  }
  const win::HWND bar = ui_->Find(Progress::kBar);
  EXPECT_EQ(4, win::user().SendMessageW(bar, win::PBM_GETPOS, 0, 0));
  // The second failing: the first stays installed, the page stays with only Cancel.
  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return Shows(Components::kList); }));
  Wizard().thirdPartyTools = {tool("First", true), tool("Second", false)};
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(Progress::kStatus) == u"Install component Second failed."; }));
  Screenshot("component_progress_page");
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ((std::vector<std::string>{"First at 1", "Second at 2"}), calls);
  }
  EXPECT_EQ(1u, Wizard().thirdPartyTools.size());
  EXPECT_EQ(3, win::user().SendMessageW(bar, win::PBM_GETPOS, 0, 0));
  EXPECT_TRUE(Enabled(kCancelButton));
  EXPECT_FALSE(Enabled(kNextButton));
  EXPECT_FALSE(Enabled(kBackButton));
  EXPECT_EQ(Progress::kDialog, Wizard().GetActivePage()->GetTemplateId());
}

}  // namespace
}  // namespace app_test
