// The Plug and Play page: rows of model and port for the present printers of the chosen
// connection, the choice handed to the wizard with the port as Windows names it.
#include <fstream>

#include "package_fixture.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/identification_page.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/pnp_page.h"
#include "ui/wizard/summary_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

class PnpPageTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  void Plug(const std::string &id, const std::string &port) {
    ASSERT_EQ(0,
              Winsim("devices plug '" + id + "' --port " + port + " --instance '" + id + "\\" + port + "'"))
        << winsimOutput_;
  }
  // No printer: the wizard opens on the connection type page; the radio is chosen there.
  void ChooseConnection(int radio) {
    MakeAppSystem(AppMachine());
    InstallPackage();
    if (radio != CInstallPage_ConnectionType::kUsb) {
      StartWizard(Quoted());
      ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
      ASSERT_TRUE(ui_->Check(radio));
      ASSERT_TRUE(PressSoon("next"));
    }
  }
};

TEST_F(PnpPageTest, UsbPrintersAreListedByModelWithTheirPorts) {
  MakeAppSystem(AppMachine());
  InstallPackage();
  Plug("USBPRINT\\ZantorZT420B7", "USB002");
  Plug("USBPRINT\\ZantorZT410A1", "USB001");
  StartWizard(Quoted());
  // The USB wait finds them and moves on by itself to this page.
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_PNP::kList); }));
  Screenshot("pnp_two_rows");
  const win::HWND list = ui_->Find(CInstallPage_PNP::kList);
  ASSERT_TRUE(WaitFor([&] { return win::user().SendMessageW(list, win::LVM_GETITEMCOUNT, 0, 0) == 2; }));
  CListCtrl rows;
  rows.Attach(list);
  EXPECT_EQ(u"ZT410", rows.GetItemText(0, 0));
  EXPECT_EQ(u"USB001", rows.GetItemText(0, 1));
  EXPECT_EQ(u"ZT420", rows.GetItemText(1, 0));
  EXPECT_EQ(u"USB002", rows.GetItemText(1, 1));
  ASSERT_TRUE(ui_->SelectRow(CInstallPage_PNP::kList, 1));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Wizard().modelName == OString("ZT420"); }));
  EXPECT_TRUE(Wizard().pnpMode);
  EXPECT_EQ(OString("USB002"), Wizard().portName);
  EXPECT_EQ(OString("ZantorZT420B7"),
            Wizard().pnpHardwareId.Mid(Wizard().pnpHardwareId.ReverseFind('\\') + 1));
}

// The summary names the version of the INF the chosen printer's model is installed from
// (ZT400.inf), though the model page was passed by and the package holds other INFs.
TEST_F(PnpPageTest, TheSummaryShowsTheVersionOfTheInfThePrintersModelComesFrom) {
  MakeAppSystem(AppMachine());
  InstallPackage();
  Plug("USBPRINT\\ZantorZT410A1", "USB001");
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_PNP::kList); }));
  const win::HWND list = ui_->Find(CInstallPage_PNP::kList);
  ASSERT_TRUE(WaitFor([&] { return win::user().SendMessageW(list, win::LVM_GETITEMCOUNT, 0, 0) == 1; }));
  ASSERT_TRUE(ui_->SelectRow(CInstallPage_PNP::kList, 0));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitPastComponents(CInstallPage_Identification::kPrinterName));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Summary::kName); }));
  EXPECT_EQ(u"ZT410", TextOf(CInstallPage_Summary::kModel));
  EXPECT_EQ(u"7.4.3.10 (03/14/2024)", TextOf(CInstallPage_Summary::kVersion));
}

TEST_F(PnpPageTest, ParallelPortGetsItsColonAndNetworkNeverShowsThePage) {
  EXPECT_EQ(OString("LPT1:"), CInstallPage_PNP::PortWithColon(OString("LPT1")));
  EXPECT_EQ(OString("USB001"), CInstallPage_PNP::PortWithColon(OString("USB001")));
  EXPECT_EQ(OString(":"), CInstallPage_PNP::PortWithColon(OString("")));

  MakeAppSystem(AppMachine());
  InstallPackage();
  StartWizard(Quoted());
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
  ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
  // A printer present does not bring the page for a network printer.
  Plug("USBPRINT\\ZantorZT410A1", "USB001");
  ASSERT_TRUE(PressSoon("next"));
  // Past the passed-over Plug and Play page the model page asks for the model.
  ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
  EXPECT_EQ(CInstallPage_Model::kDialog, Wizard().GetActivePage()->GetTemplateId());
  EXPECT_FALSE(Wizard().pnpMode);
}

}  // namespace
}  // namespace app_test
