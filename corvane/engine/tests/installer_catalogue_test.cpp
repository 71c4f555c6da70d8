// The driver catalogue: models read from the models section of a manufacturer line,
// hardware-id matching, monitors and the model tables of the resource archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddz_writer.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/installer_monitor.h"
#include "engine/model_tables.h"
#include "foundation/system_utils.h"
#include "package_fixture.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace engine_test {
namespace {

// Takes INF text and a resource archive written to the simulated disk and checks what the
// catalogue makes of them. The shared fixture writes the text below and builds one manufacturer
// from its manufacturer line; tests then reach its models by index, by name and by hardware id.
// Late loading, monitors and the model tables use objects of their own. The text mixes blanks,
// quotes, repeated names, a line without an id and a decorated section, and many expected values
// further down follow from those details.
const char *const kCatalogueInf =
    "[Version]\r\nClass=Printer\r\n"
    "[Manufacturer]\r\n\"Zantor\"=Zantor,NTamd64\r\n"
    "[Zantor]\r\n"
    "\"ZT410\" = ZT410_Install, USBPRINT\\ZantorZT410A1\r\n"
    "\"ZT410 Direct\"=ZT410D_Install,USBPRINT\\ZantorZT410D1\r\n"
    "ZT420=ZT420_Install,USBPRINT\\ZantorZT420B7\r\n"
    "ZT420=ZT420_Install,LPTENUM\\ZantorZT420B7\r\n"
    "ZT420=ZT420_Install,USBPRINT\\Other\\ZT420\r\n"
    "Bare=Bare_Install\r\n"
    "; no model here\r\n"
    "[Zantor.NTamd64]\r\nZT999=Z,USBPRINT\\ZantorZT999\r\n";

class InstallerCatalogueTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    WriteHost(u"C:\\cat\\z.inf", kCatalogueInf);
    // The line goes in as it stands in the INF, quotes and NTamd64 included. The models still come
    // from [Zantor] and not from [Zantor.NTamd64], which is why ZT999 is not found below.
    manufacturer_ = std::make_unique<Installer_Manufacturer>(
        &installer_, OString("\"Zantor\"=Zantor,NTamd64"), OString("C:\\cat\\z.inf"));
  }

  // Declared before the manufacturer, which is given a pointer to it: members are destroyed in
  // reverse order, so the installer outlives the manufacturer.
  Installer installer_;
  std::unique_ptr<Installer_Manufacturer> manufacturer_;
};

TEST_F(InstallerCatalogueTest, ModelLinesGiveModelsWithTheirTextsAsWritten) {
  // Six model lines give four models: the three ZT420 lines share one name and become one model,
  // and the comment line gives none.
  ASSERT_EQ(4, manufacturer_->GetModelCount());
  Installer_Model *zt410 = manufacturer_->GetModel(0);
  // Quotes are dropped but blanks are kept: the one before '=' ends the name, the one after it
  // starts the install section, and the one after the comma starts the id.
  EXPECT_EQ("ZT410 ", Narrow(zt410->GetName()));
  EXPECT_EQ(" ZT410_Install", Narrow(zt410->GetInstallSection()));
  EXPECT_EQ(" USBPRINT\\ZantorZT410A1", Narrow(zt410->GetHardwareIds()));
  EXPECT_EQ(" USBPRINT\\ZantorZT410A1", Narrow(zt410->GetFirstHardwareId()));
  EXPECT_EQ("Zantor", Narrow(zt410->GetManufacturerName()));
  EXPECT_EQ("C:\\cat\\z.inf", Narrow(zt410->GetInfPath()));
  EXPECT_EQ(&installer_, zt410->GetOwner());
  EXPECT_EQ("", Narrow(zt410->GetPrinterName()));
  for (int flag = 0; flag < ModelFlag::kCount; ++flag) {
    EXPECT_EQ(flag == ModelFlag::kHardwareIdLeadsHere, zt410->GetFlag(flag)) << flag;
  }

  Installer_Model *zt420 = manufacturer_->GetModel(2);
  EXPECT_EQ("ZT420", Narrow(zt420->GetName()));
  // The ids of the three lines are joined with commas in line order, and the first line's id stays
  // the first.
  EXPECT_EQ("USBPRINT\\ZantorZT420B7,LPTENUM\\ZantorZT420B7,USBPRINT\\Other\\ZT420",
            Narrow(zt420->GetHardwareIds()));
  EXPECT_EQ("USBPRINT\\ZantorZT420B7", Narrow(zt420->GetFirstHardwareId()));
  Installer_Model *bare = manufacturer_->GetModel(3);
  EXPECT_EQ("Bare_Install", Narrow(bare->GetInstallSection()));
  EXPECT_EQ("", Narrow(bare->GetHardwareIds()));

  // First words, each kept once; fragments of the distinct ids.
  std::vector<std::string> prefixes, fragments;
  for (int i = 0; i < manufacturer_->GetPrefixes().GetSize(); ++i) {
    prefixes.push_back(Narrow(manufacturer_->GetPrefixes()[i]));
  }
  for (int i = 0; i < manufacturer_->GetFragments().GetSize(); ++i) {
    fragments.push_back(Narrow(manufacturer_->GetFragments()[i]));
  }
  // "ZT410 " and "ZT410 Direct" share the first word ZT410, so two models add one entry.
  EXPECT_EQ(std::vector<std::string>({"ZT410", "ZT420", "Bare"}), prefixes);
  // A fragment is the lower-case rest of the id after its first backslash, less five characters:
  // ZantorZT410A1 gives rzt410a1 and Other\ZT420 gives \zt420. The LPTENUM id of ZT420 adds
  // nothing, because it already matches rzt420b7.
  EXPECT_EQ(std::vector<std::string>({"rzt410a1", "rzt410d1", "rzt420b7", "\\zt420"}), fragments);
}

TEST_F(InstallerCatalogueTest, NamesAreFoundOnlyThroughTheFirstWordsOfTheModels) {
  struct Case {
    const char *name;
    const char *model;  // "" for none
  };
  // A name must hold one of the first words in its exact case before the full names are compared,
  // and that comparison ignores case. So ZT410 DIRECT is found, while plain ZT410 passes the first
  // step and then equals neither "ZT410 " nor "ZT410 Direct".
  const Case cases[] = {
      {"ZT410 ", "ZT410 "},
      {"zt410 direct", ""},  // no first word in it: no search, though the names ignore case
      {"ZT410 DIRECT", "ZT410 Direct"},
      {"ZT410", ""},
      {"ZT420", "ZT420"},
      {"", ""},
      {"ZT999", ""},
  };
  for (const Case &c : cases) {
    Installer_Model *model = manufacturer_->FindModel(OString(c.name));
    EXPECT_EQ(c.model, model ? Narrow(model->GetName()) : std::string()) << c.name;
  }
}

TEST_F(InstallerCatalogueTest, HardwareIdsMatchThroughTheirFragments) {
  struct Case {
    const char *id;
    const char *model;  // "" for none
    int count;
  };
  // The part before the first backslash need not agree: USB\Other\ZT420 reaches ZT420 although the
  // INF says USBPRINT there. The count is 1 for ZT420 in spite of its three ids, since a model is
  // collected once.
  const Case cases[] = {
      {"USBPRINT\\ZANTORZT410A1", "ZT410 ", 1},
      {"usbprint\\zantorzt410a1", "ZT410 ", 1},
      {"ZantorZT410A1", "", 0},  // no backslash
      {"", "", 0},
      {"LPTENUM\\ZantorZT420B7", "ZT420", 1},
      {"USB\\Other\\ZT420", "ZT420", 1},
      {"USBPRINT\\ZantorZT999", "", 0},  // decorated section not read
      {"USBPRINT\\ZantorZT410", "", 0},  // the fragment is longer than the id
  };
  for (const Case &c : cases) {
    Installer_Model *model = manufacturer_->FindModelByHardwareId(OString(c.id));
    EXPECT_EQ(c.model, model ? Narrow(model->GetName()) : std::string()) << c.id;
    std::vector<Installer_Model *> models;
    EXPECT_EQ(c.count, manufacturer_->CollectModelsForHardwareId(OString(c.id), models)) << c.id;
    EXPECT_EQ(static_cast<std::size_t>(c.count), models.size()) << c.id;
  }

  // A short id keeps all of its rest as fragment; an id already accepted adds none.
  Installer_Manufacturer loose(&installer_, OString("x"), OString("C:\\none.inf"));
  loose.AddHardwareIdFragment(OString("USBPRINT\\ZantorZT410A1"));
  loose.AddHardwareIdFragment(OString("LPT\\ZantorZT410A1"));
  loose.AddHardwareIdFragment(OString("X\\AbC"));
  loose.AddHardwareIdFragment(OString(""));
  ASSERT_EQ(2, loose.GetFragments().GetSize());
  EXPECT_EQ("abc", Narrow(loose.GetFragments()[1]));
  EXPECT_TRUE(loose.MatchesHardwareIdFragment(OString("USBPRINT\\ZANTORZT410A1")));
  EXPECT_FALSE(loose.MatchesHardwareIdFragment(OString("")));
}

TEST_F(InstallerCatalogueTest, AManufacturerOfAnInfThatIsNotYetAPrinterInfLoadsLater) {
  WriteHost(u"C:\\cat\\late.inf",
            "[Version]\r\nClass=Ports\r\n[Manufacturer]\r\nZantor=Zantor\r\n[Zantor]\r\nZT410=s,id\r\n");
  Installer_Manufacturer late(&installer_, OString("Zantor=Zantor"), OString("C:\\cat\\late.inf"));
  // Class=Ports gives no models and leaves the manufacturer unloaded, so a later request reads the
  // INF again. The same object then finds its model without being rebuilt.
  EXPECT_EQ(0, late.GetModelCount());
  EXPECT_FALSE(late.IsLoaded());
  WriteHost(u"C:\\cat\\late.inf",
            "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nZantor=Zantor\r\n[Zantor]\r\nZT410=s,id\r\n");
  EXPECT_EQ(1, late.GetModelCount());
  EXPECT_TRUE(late.IsLoaded());
}

TEST_F(InstallerCatalogueTest, ACopyTakesTextsFlagsAndOwnerButNoReplacedNames) {
  Installer_Model *catalogue = manufacturer_->GetModel(2);
  catalogue->SetPrinterName(OString("Office"));
  catalogue->SetShareName(OString("share"));
  catalogue->SetPortName(OString("USB001"));
  catalogue->SetFlag(ModelFlag::kBidiOff, true);
  catalogue->SetReplaced(OString("Old"), OString("Old driver"));
  Installer_Model copy(*catalogue);
  EXPECT_EQ("Office", Narrow(copy.GetPrinterName()));
  EXPECT_EQ("share", Narrow(copy.GetShareName()));
  EXPECT_EQ("USB001", Narrow(copy.GetPortName()));
  EXPECT_EQ(Narrow(catalogue->GetHardwareIds()), Narrow(copy.GetHardwareIds()));
  EXPECT_EQ("USBPRINT\\ZantorZT420B7", Narrow(copy.GetFirstHardwareId()));
  EXPECT_EQ("ZT420_Install", Narrow(copy.GetInstallSection()));
  EXPECT_TRUE(copy.GetFlag(ModelFlag::kBidiOff));
  EXPECT_TRUE(copy.GetFlag(ModelFlag::kHardwareIdLeadsHere));
  EXPECT_EQ(&installer_, copy.GetOwner());
  EXPECT_EQ("", Narrow(copy.GetReplacedPrinterName()));
  EXPECT_EQ("", Narrow(copy.GetReplacedDriverName()));
}

TEST_F(InstallerCatalogueTest, MonitorsAreParsedListedOnceAndCopiedWithTheirFiles) {
  auto monitor = std::make_unique<Installer_Monitor>(&installer_);
  // One pair of quotes encloses both name and file, and neither part keeps a quote. The folder
  // gives the source path, while the target is the system directory.
  monitor->Parse(OString("C:\\pkg\\x64"), OString("\"TVT Language Monitor,tvtlmon.dll\""));
  EXPECT_EQ("TVT Language Monitor", Narrow(monitor->GetName()));
  EXPECT_EQ("tvtlmon.dll", Narrow(monitor->GetFile()));
  ASSERT_EQ(1, monitor->GetFiles().GetSize());
  EXPECT_EQ("C:\\pkg\\x64\\tvtlmon.dll", Narrow(monitor->GetFiles().GetAt(0).GetSourcePath()));
  EXPECT_EQ(Narrow(GetSystemDirectoryPath()) + "\\tvtlmon.dll",
            Narrow(monitor->GetFiles().GetAt(0).GetTargetPath()));

  Installer_MonitorList list;
  Installer_Monitor *listed = monitor.get();
  // AddUnique takes the pointer by reference and moves it into the list only when the monitor is
  // added. The raw pointer kept above stays good because the object itself does not move.
  EXPECT_TRUE(list.AddUnique(monitor));
  auto again = std::make_unique<Installer_Monitor>(&installer_);
  again->Parse(OString("C:\\other"), OString("tvt language monitor,other.dll"));
  EXPECT_FALSE(list.AddUnique(again));
  ASSERT_TRUE(again) << "the caller keeps a monitor that was not added";
  EXPECT_EQ(1, list.GetSize());
  EXPECT_EQ(listed, list.FindByName(OString("TVT Language Monitor")));
  EXPECT_EQ(nullptr, list.FindByName(OString("tvt language monitor"))) << "exact names";

  Installer_Monitor copy(*listed);
  EXPECT_EQ("TVT Language Monitor", Narrow(copy.GetName()));
  EXPECT_EQ("tvtlmon.dll", Narrow(copy.GetFile()));
  EXPECT_EQ(&installer_, copy.GetOwner());
  ASSERT_EQ(1, copy.GetFiles().GetSize());
  EXPECT_NE(&listed->GetFiles().GetAt(0), &copy.GetFiles().GetAt(0));
  EXPECT_EQ("C:\\pkg\\x64\\tvtlmon.dll", Narrow(copy.GetFiles().GetAt(0).GetSourcePath()));
  EXPECT_EQ("", Narrow(copy.GetFiles().GetSourceFolder()));
  EXPECT_EQ("", Narrow(copy.GetFiles().GetTargetFolder()));
}

TEST_F(InstallerCatalogueTest, ModelTablesComeFromTheArchiveOnceAndMatchNamesAnywhereInALine) {
  InstallPackage(kPackageFolder, "Corvane.ddz");
  ModelDefaultPorts ports;
  ModelsSupportTLS tls;
  struct Case {
    const char *model;
    int port;
    bool tls;
  };
  // ZT4 is part of ZT410 and of ZT420. It takes the port 9101 that ZT410 has, but its TLS answer
  // is true because the line for ZT420 holds ZT4 as well.
  const Case cases[] = {
      {"ZT410", 9101, false}, {"ZT4", 9101, true},  // a part of a name finds the first line holding it
      {"ZT420", 9102, true},  {"ZD620 Direct", 6101, true}, {"ZX900", 9100, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.port, ports.GetPort(OString(c.model))) << c.model;
    EXPECT_EQ(c.tls, tls.Contains(OString(c.model))) << c.model;
  }
  // The temporary files are gone.
  win::WIN32_FIND_DATAW found;
  const OString pattern = GetDriversTempDirectory() + "\\tv#*.tmp";
  EXPECT_EQ(win::INVALID_HANDLE_VALUE, win::files().FindFirstFileW(pattern.GetWide(), &found));

  // Read once in the run: a new archive changes nothing for these tables.
  ddzpack::Entry entry;
  // The new archive holds only this table, with another port for ZX900, so it serves both checks
  // below: the old object must keep 9100, and a TLS table must be found missing.
  entry.name = "ModelDefaultPorts.txt";
  const std::string table = "ZX900=   1234x\r\n";
  entry.content.assign(table.begin(), table.end());
  entry.dosDate = ddzpack::DosDate(2024, 5, 6);
  auto archive = ddzpack::BuildArchive({entry});
  WriteHost(std::u16string(kPackageFolder) + u"\\Corvane.ddz", std::string(archive.begin(), archive.end()));
  EXPECT_EQ(9100, ports.GetPort(OString("ZX900")));
  ModelDefaultPorts fresh;
  EXPECT_EQ(1234, fresh.GetPort(OString("ZX900"))) << "leading blanks skipped, leading digits read";

  // An archive without the TLS table: false for every model for the rest of the run.
  ModelsSupportTLS none;
  EXPECT_FALSE(none.Contains(OString("ZT420")));
  // The failed read counts as loaded, so putting the full archive back does not lead to a second
  // try, although ZT420 is in that archive's TLS table.
  EXPECT_TRUE(none.IsLoaded());
  InstallPackage(kPackageFolder, "Corvane.ddz");
  EXPECT_FALSE(none.Contains(OString("ZT420")));
}

}  // namespace
}  // namespace engine_test
