// An interactive install from the first page to the printer: connection type, model,
// port, name and summary, then the run of the ticket the wizard builds.
#include "package_fixture.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/identification_page.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/port_page.h"
#include "ui/wizard/run_pages.h"
#include "ui/wizard/summary_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

using Ident = CInstallPage_Identification;
using Summary = CInstallPage_Summary;

class InstallRunTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  // Through the connection type (Network), the model page (ZT410) and the port page
  // (LPT1:) to the identification page.
  void OpenIdentification(const std::function<void()> &prepare = {}) {
    InstallPackage();
    ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("devices plug 'ACPI\\PNP0401' --class Ports --port LPT1 --desc 'Printer Port'"))
        << winsimOutput_;
    if (prepare) {
      prepare();
    }
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
    ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
    ASSERT_TRUE(WaitFor([&] { return win::user().IsWindowEnabled(ui_->Find(12324)) && ui_->Press("next"); }));
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
    ASSERT_TRUE(ui_->SelectRow(CInstallPage_Model::kManufacturers, 1));
    ASSERT_TRUE(ui_->Press("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Connection::kPorts); }));
    ASSERT_TRUE(ui_->Press("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Ident::kPrinterName); }));
  }
  std::string Printers() {
    Winsim("spooler list printers");
    return winsimOutput_;
  }
};

TEST_F(InstallRunTest, TheWholeInstallEndsInThePrinter) {
  OpenIdentification();
  EXPECT_EQ(u"ZT410", TextOf(Ident::kPrinterName));
  Screenshot("identification_page");
  ASSERT_TRUE(ui_->Type(Ident::kPrinterName, u"Shipping"));
  // No printer yet: the new one becomes the default, the box checked and greyed.
  EXPECT_EQ(win::BST_CHECKED, win::user().IsDlgButtonChecked(
                                  win::user().GetParent(ui_->Find(Ident::kDefault)), Ident::kDefault));
  EXPECT_FALSE(win::user().IsWindowEnabled(ui_->Find(Ident::kDefault)));
  ASSERT_TRUE(WaitFor([&] { return win::user().IsWindowEnabled(ui_->Find(12324)) && ui_->Press("next"); }));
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
  ASSERT_TRUE(ui_->Press("finish"));
  ASSERT_TRUE(WaitFor([&] { return Shows(CResultPage::kTitle) && !TextOf(CResultPage::kList).empty(); }));
  EXPECT_EQ(u"Tavrine Corvane Completed Successfully", TextOf(CResultPage::kTitle));
  EXPECT_EQ(u"Installed printer 'Shipping'.", TextOf(CResultPage::kList));
  EXPECT_EQ(1, Wizard().ticket.GetSize());
  EXPECT_EQ("install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default",
            Narrow(Wizard().ticket[0]));
  const std::string printers = Printers();
  EXPECT_NE(std::string::npos, printers.find("Shipping")) << printers;
  EXPECT_NE(std::string::npos, printers.find("LPT1:")) << printers;
  EXPECT_NE(std::string::npos, printers.find("ZT410")) << printers;
}

}  // namespace
}  // namespace app_test
