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
  void OpenModelPage(const std::function<void()> &prepare = {}) {
    InstallPackage();
    if (prepare) {
      prepare();
    }
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
    ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(ModelPage::kModels); }));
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
  // A folder of one INF made from the package's ZT400.inf with the replacements, chosen
  // through the page's folder picker.
  void BrowseToInf(const std::vector<std::pair<std::string, std::string>> &replacements) {
    std::string inf = ReadHostFile(HostPath(std::u16string(kProgramFolder) + u"\\ZT400.inf"));
    for (const auto &[from, to] : replacements) {
      for (std::size_t at = inf.find(from); at != std::string::npos; at = inf.find(from, at + to.size())) {
        inf.replace(at, from.size(), to);
      }
    }
    WriteHost(u"C:\\Variant\\ZT400.inf", inf);
    ASSERT_EQ(0, Winsim("answers folder 'Select a folder' 'C:\\Variant'")) << winsimOutput_;
    ASSERT_TRUE(ui_->Click(ModelPage::kBrowse));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ModelPage::kSource) == u"C:\\Variant"; }));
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

TEST_F(ModelPageTest, TheIniPreselectsManufacturerAndModelByTheirExactNames) {
  struct Case {
    const char *model;
    const char16_t *selected;
  };
  // The manufacturer's models start with ZT410, selected when nothing else is.
  for (const Case &c : {Case{"ZT420", u"ZT420"}, Case{"zt420", u"ZT410"}}) {
    SCOPED_TRACE(c.model);
    EndWizard();
    MakeAppSystem(AppMachine());
    OpenModelPage([&] {
      WriteHost(std::u16string(kProgramFolder) + u"\\Corvane.ini",
                std::string("[Settings]\r\nManufacturer=Zantor\r\nModel=") + c.model + "\r\n");
    });
    EXPECT_EQ(1, Selected(ModelPage::kManufacturers));
    const int row = Selected(ModelPage::kModels);
    ASSERT_GE(row, 0);
    EXPECT_EQ(c.selected, Items(ModelPage::kModels)[static_cast<std::size_t>(row)]);
  }
}

TEST_F(ModelPageTest, TheDriverVersionAndTheBitnessOfItsFiles) {
  struct Case {
    const char *name;
    const char *architecture;
    std::vector<std::pair<std::string, std::string>> replacements;
    const char16_t *version;
    const char *refusal;  // null: Next goes on
  };
  const std::string undecorated = "[SourceDisksNames]\r\n1=%Disk%,,,\\x86\r\n\r\n[SourceDisksNames.none]";
  const Case cases[] = {
      {"both bitnesses on x64", "x64", {}, u"7.4.3.10 (03/14/2024)", nullptr},
      {"both bitnesses on x86", "x86", {}, u"7.4.3.10 (03/14/2024)", nullptr},
      {"no version: the date alone",
       "x64",
       {{"DriverVer=03/14/2024,7.4.3.10", "DriverVer=07/01/2021"}},
       u"07/01/2021",
       nullptr},
      {"undecorated only on x64",
       "x64",
       {{"[SourceDisksNames.x86]", "[SourceDisksNames]"}, {"[SourceDisksNames.amd64]", "[Unused.amd64]"}},
       u"7.4.3.10 (03/14/2024)",
       "You cannot install a 32-bit driver on a 64-bit OS"},
      {"undecorated only on x86",
       "x86",
       {{"[SourceDisksNames.x86]", "[SourceDisksNames]"}, {"[SourceDisksNames.amd64]", "[Unused.amd64]"}},
       u"7.4.3.10 (03/14/2024)",
       "You cannot install a 64-bit driver on a 32-bit OS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    win::sim::MachineDescription machine = AppMachine();
    machine.architecture = c.architecture;
    MakeAppSystem(machine);
    OpenModelPage();
    BrowseToInf(c.replacements);
    EXPECT_EQ(c.version, TextOf(ModelPage::kVersion));
    ASSERT_TRUE(PressSoon("next"));
    if (c.refusal) {
      ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
      EXPECT_EQ(c.refusal, Boxes()[0].text);
      EXPECT_EQ(win::MB_ICONERROR, Boxes()[0].type & 0xF0);
      EXPECT_EQ(134, Wizard().GetActivePage()->GetTemplateId());
    } else {
      ASSERT_TRUE(WaitFor([&] { return Wizard().GetActivePage()->GetTemplateId() != 134; }));
      EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
      EXPECT_EQ(OString("ZT410"), Wizard().modelName);
    }
  }
}

TEST_F(ModelPageTest, TwoInfsOfOneManufacturerShareTheModelList) {
  OpenModelPage();
  std::string second = ReadHostFile(HostPath(std::u16string(kProgramFolder) + u"\\ZT400.inf"));
  // Another manufacturer line and sections, the same manufacturer name for its models.
  for (const auto &[from, to] : std::vector<std::pair<std::string, std::string>>{
           {"ZT4", "ZT6"}, {"Zantor=Zantor,", "Zantor=ZantorSix,"}, {"[Zantor", "[ZantorSix"}}) {
    for (std::size_t at = second.find(from); at != std::string::npos;
         at = second.find(from, at + to.size())) {
      second.replace(at, from.size(), to);
    }
  }
  WriteHost(u"C:\\Two\\ZT400.inf", ReadHostFile(HostPath(std::u16string(kProgramFolder) + u"\\ZT400.inf")));
  WriteHost(u"C:\\Two\\ZT600.inf", second);
  ASSERT_EQ(0, Winsim("answers folder 'Select a folder' 'C:\\Two'")) << winsimOutput_;
  ASSERT_TRUE(ui_->Click(ModelPage::kBrowse));
  ASSERT_TRUE(WaitFor([&] { return TextOf(ModelPage::kSource) == u"C:\\Two"; }));
  EXPECT_EQ((std::vector<std::u16string>{u"Zantor", u"Zantor"}), Items(ModelPage::kManufacturers));
  const std::vector<std::u16string> both{u"ZT410", u"ZT420", u"ZT610", u"ZT620"};
  for (int item : {0, 1}) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(ui_->SelectRow(ModelPage::kManufacturers, item));
    auto models = Items(ModelPage::kModels);
    std::sort(models.begin(), models.end());
    EXPECT_EQ(both, models);
  }
  // Activating a model moves on as Next does.
  ASSERT_TRUE(ui_->ActivateRow(ModelPage::kModels, 1));
  ASSERT_TRUE(WaitFor([&] { return Wizard().GetActivePage()->GetTemplateId() != 134; }));
}

}  // namespace
}  // namespace app_test
