// The model page: the catalogue of the driver folder as manufacturer and model lists,
// the driver's version, the .ini's preselection and a folder chosen with the picker.
#include "ui/wizard/model_page.h"
#include "package_fixture.h"
#include "ui/framework/list_ctrl.h"
#include "ui/wizard/connection_type_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

using ModelPage = CInstallPage_Model;

class ModelPageTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  // Through the connection type page (Network: no Plug and Play page) to this page.
  void OpenModelPage() {
    InstallPackage();
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
    ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
    ASSERT_TRUE(WaitFor([&] { return ui_->Press("next") && Shows(ModelPage::kModels); }));
  }
  std::vector<std::u16string> Items(int id) {
    CListCtrl list;
    list.Attach(ui_->Find(id));
    std::vector<std::u16string> items;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      items.push_back(list.GetItemText(i, 0));
    }
    list.Detach();
    return items;
  }
  int Selected(int id) {
    CListCtrl list;
    list.Attach(ui_->Find(id));
    const int row = list.GetNextItem(-1, win::LVNI_SELECTED);
    list.Detach();
    return row;
  }
};

TEST_F(ModelPageTest, ShowsThePackagesManufacturersAndTheChosenModelsVersion) {
  OpenModelPage();
  EXPECT_EQ((std::vector<std::u16string>{u"Zantor Desktop", u"Zantor"}), Items(ModelPage::kManufacturers));
  EXPECT_EQ(0, Selected(ModelPage::kManufacturers));
  EXPECT_EQ(std::vector<std::u16string>{u"ZD620 Direct"}, Items(ModelPage::kModels));
  EXPECT_EQ(u"6.6 (11/02/2023)", TextOf(ModelPage::kVersion));
  EXPECT_EQ(std::u16string(kProgramFolder), TextOf(ModelPage::kSource));
  Screenshot("model_page_two_manufacturers");
  // The other manufacturer lists its own models, the first selected.
  ASSERT_TRUE(ui_->SelectRow(ModelPage::kManufacturers, 1));
  ASSERT_TRUE(WaitFor([&] { return Items(ModelPage::kModels).size() > 1; }));
  const auto models = Items(ModelPage::kModels);
  EXPECT_NE(models.end(), std::find(models.begin(), models.end(), u"ZT410"));
  EXPECT_EQ(0, Selected(ModelPage::kModels));
  ASSERT_TRUE(
      WaitFor([&] { return ui_->Press("next") && Wizard().GetActivePage()->GetTemplateId() != 134; }));
  EXPECT_EQ(OString("Zantor"), Wizard().manufacturer);
  EXPECT_EQ(OString(models[0].c_str()), Wizard().modelName);
}

TEST_F(ModelPageTest, AFolderWithOneManufacturerShowsOnlyItsModelsWidened) {
  OpenModelPage();
  const win::RECT manufacturers = RectOf(ModelPage::kManufacturers);
  const win::RECT models = RectOf(ModelPage::kModels);
  std::filesystem::create_directories(HostPath(u"C:\\One"));
  std::filesystem::copy_file(HostPath(std::u16string(kProgramFolder) + u"\\ZT400.inf"),
                             HostPath(u"C:\\One\\ZT400.inf"));
  ASSERT_EQ(0, Winsim("answers folder 'Select a folder that contains printer driver' 'C:\\One'"))
      << winsimOutput_;
  ASSERT_TRUE(ui_->Click(ModelPage::kBrowse));
  ASSERT_TRUE(WaitFor([&] { return TextOf(ModelPage::kSource) == u"C:\\One"; }))
      << win::Utf16ToUtf8(TextOf(ModelPage::kSource));
  ASSERT_TRUE(WaitFor([&] { return !Shows(ModelPage::kManufacturers); }));
  const win::RECT widened = RectOf(ModelPage::kModels);
  EXPECT_EQ(manufacturers.left, widened.left);
  EXPECT_EQ(models.right, widened.right);
  EXPECT_EQ(manufacturers.top, widened.top);
  EXPECT_NE(std::u16string::npos, std::u16string(Items(ModelPage::kModels).front()).find(u"ZT4"));
  Screenshot("model_page_one_manufacturer");
  // A cancelled picker changes nothing.
  ASSERT_TRUE(ui_->Click(ModelPage::kBrowse));
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(sim_->root() + "/ui/shell.log"); }));
  EXPECT_EQ(u"C:\\One", TextOf(ModelPage::kSource));
}

}  // namespace
}  // namespace app_test
