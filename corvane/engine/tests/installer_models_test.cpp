// The installer's catalogue of a package folder, model lookups with the equivalents
// table, and the printers, drivers and monitors it is given to install.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/installer.h"
#include "foundation/current_directory.h"
#include "package_fixture.h"
#include "platform/win_registry.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"

namespace engine_test {
namespace {

// Checks how an installer turns printer INF files into a catalogue of manufacturers and models,
// finds models in it and schedules copies of them as work to install. googletest builds a new
// fixture object for each test, so installer_ starts fresh, with the package already in place.
// Apart from the registry check at the end, a test loads a folder or single INF files before it
// looks up or schedules models, because both work on the loaded catalogue. Catalogue and work
// lists are separate state: loading another folder replaces the former, while Clear empties the
// latter.
class InstallerModelsTest : public PackageFixture {
 protected:
  // An override replaces the base's SetUp, so that one is called by hand, and before
  // InstallPackage, which belongs to the same base. Tests that work on INF files of their own get
  // the package folder too.
  void SetUp() override {
    PackageFixture::SetUp();
    InstallPackage();
  }

  // Gives the catalogue's manufacturer lines in byte order, so expected lists must be written
  // sorted. A line that starts with a quotation mark comes before one that starts with a letter,
  // which puts "Zantor Desktop" ahead of Zantor in the first test.
  std::vector<std::string> ManufacturerLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < installer_.GetManufacturers().GetSize(); ++i) {
      lines.push_back(Narrow(installer_.GetManufacturers().GetAt(i)->GetLine()));
    }
    std::sort(lines.begin(), lines.end());  // the file search's order is the system's
    return lines;
  }

  static std::string ModelName(const Installer_Model *model) {
    return model ? Narrow(model->GetName()) : "<none>";
  }

  Installer installer_;
};

TEST_F(InstallerModelsTest, APackageFolderGivesTheManufacturersOfItsPrinterInfs) {
  ASSERT_TRUE(installer_.LoadInfDirectory(OString(kPackageFolder)));
  // The port monitor's INF is not a printer INF, the UTF-16 one reads as none.
  EXPECT_EQ(std::vector<std::string>({"\"Zantor Desktop\"=ZantorDesktop,NTamd64", "Zantor=Zantor,NTamd64"}),
            ManufacturerLines());
  // Asserted before use, because the two checks after it read through the pointer. They also tie
  // the model to the file and the install section it came from.
  Installer_Model *zt410 = installer_.FindModel(OString("ZT410"));
  ASSERT_TRUE(zt410);
  EXPECT_EQ("C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT400.inf", Narrow(zt410->GetInfPath()));
  EXPECT_EQ("ZT410_Install", Narrow(zt410->GetInstallSection()));
  EXPECT_EQ("<none>", ModelName(installer_.FindModel(OString("ZQ320"))));
  // The id is written in capitals here, unlike the ids in the lookups below, and must still lead
  // to its model.
  EXPECT_EQ("ZD620 Direct", ModelName(installer_.FindModelByHardwareId(OString("USBPRINT\\ZANTORZD620D3"))));
  EXPECT_EQ("ZT420", ModelName(installer_.FindModelByHardwareId(OString("USBPRINT\\ZantorZT420B7"))));
  // The vector is shared by both calls on purpose. The second call returns 0 while the vector
  // still holds one model, so the return value counts what that call found, not the vector's size,
  // and a call without a match leaves earlier results alone.
  std::vector<Installer_Model *> models;
  EXPECT_EQ(1, installer_.GetModelsForHardwareId(OString("USBPRINT\\ZantorZT410A1"), models));
  EXPECT_EQ(0, installer_.GetModelsForHardwareId(OString("USBPRINT\\ZantorZQ320C2"), models));
  EXPECT_EQ(1u, models.size());

  // Loading a file whose manufacturers are already known still succeeds. False means that the file
  // gave no printer INF, as with the two files after it.
  EXPECT_TRUE(installer_.LoadInfFile(OString(kPackageFolder) + "\\ZT400.inf"));
  EXPECT_FALSE(installer_.LoadInfFile(OString(kPackageFolder) + "\\tvport.inf"));
  EXPECT_FALSE(installer_.LoadInfFile(OString(kPackageFolder) + "\\ZQ300.inf"));
  EXPECT_EQ(2, installer_.GetManufacturers().GetSize()) << "a known line is not added again";
}

// Covers repeats within one file and across two. "Zantor=Zantor" from b.inf is a part of the known
// "Zantor=Zantor,NTamd64", so it is dropped, while "Other=O" from the same file is added, even
// though that file has no section O.
TEST_F(InstallerModelsTest, AManufacturerLineContainedInAKnownOneIsNotAddedAgain) {
  WriteHost(u"C:\\one\\a.inf",
            "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n"
            "Zantor=Zantor,NTamd64\r\n[Zantor]\r\nZT410=s,USBPRINT\\ZantorZT410A1\r\n");
  WriteHost(u"C:\\one\\b.inf",
            "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nZantor=Zantor\r\nOther=O\r\n");
  // The order matters: a.inf must bring in the longer line first, so that the shorter one from
  // b.inf finds it already known.
  EXPECT_TRUE(installer_.LoadInfFile(OString("C:\\one\\a.inf")));
  EXPECT_TRUE(installer_.LoadInfFile(OString("C:\\one\\b.inf")));
  EXPECT_EQ(std::vector<std::string>({"Other=O", "Zantor=Zantor,NTamd64"}), ManufacturerLines());
  // The search text is just the start of the line, so FindByLine accepts a partial match. The path
  // shows that the entry from the first file was kept when b.inf was read.
  EXPECT_EQ("C:\\one\\a.inf",
            Narrow(installer_.GetManufacturers().FindByLine(OString("Zantor="))->GetInfPath()));
}

TEST_F(InstallerModelsTest, AFolderIsReadOnceUntilAnotherReplacesTheCatalogue) {
  const OString package(kPackageFolder);
  ASSERT_TRUE(installer_.LoadInfDirectory(package));
  // Kept to compare addresses after the second load: the count alone would also be 2 if the folder
  // had been read again without the new INF being found.
  Installer_Manufacturer *first = installer_.GetManufacturers().GetAt(0);
  // Put into the catalogue by hand as a marker. It survives a load that reads nothing and
  // disappears when the catalogue is replaced.
  auto monitor = std::make_unique<Installer_Monitor>(&installer_);
  monitor->Parse(package, OString("TVT Language Monitor,tvtlmon.dll"));
  installer_.GetCatalogueMonitors().AddUnique(monitor);

  // The same folder again reads nothing: a new INF stays unseen.
  WriteHost(std::u16string(kPackageFolder) + u"\\ZX100.inf",
            "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nZantor Mobile=ZantorMobile\r\n");
  ASSERT_TRUE(installer_.LoadInfDirectory(package));
  EXPECT_EQ(2, installer_.GetManufacturers().GetSize());
  EXPECT_EQ(first, installer_.GetManufacturers().GetAt(0));
  EXPECT_EQ(1, installer_.GetCatalogueMonitors().GetSize());

  // The comparison is exact: another spelling of the folder reads it anew.
  OString lower = package;
  // The file system ignores case, so the lower-case path reaches the same files, but as a text it
  // differs from the folder already loaded.
  lower.MakeLower();
  ASSERT_TRUE(installer_.LoadInfDirectory(lower));
  // The two manufacturers of the package plus Zantor Mobile from ZX100.inf, which this load sees
  // for the first time.
  EXPECT_EQ(3, installer_.GetManufacturers().GetSize());
  EXPECT_EQ(0, installer_.GetCatalogueMonitors().GetSize());
  // The folder is remembered in the spelling it was given, and that text is what the next load is
  // compared with.
  EXPECT_EQ(lower, installer_.GetInfDirectory());

  // Another folder replaces the catalogue; one without INF files leaves it empty, and
  // is then read again each time.
  WriteHost(u"C:\\empty\\readme.txt", "no drivers");
  // A folder without INF files is still a successful load, so callers can't take true to mean that
  // there are models to find.
  ASSERT_TRUE(installer_.LoadInfDirectory(OString("C:\\empty")));
  EXPECT_EQ(0, installer_.GetManufacturers().GetSize());
  EXPECT_EQ("<none>", ModelName(installer_.FindModel(OString("ZT410"))));
  // The folder name stays the same as in the load before. The model is found below because an
  // empty catalogue doesn't count as already read.
  WriteHost(u"C:\\empty\\ZT400.inf", ReadHost(std::u16string(kPackageFolder) + u"\\ZT400.inf"));
  ASSERT_TRUE(installer_.LoadInfDirectory(OString("C:\\empty")));
  EXPECT_EQ("ZT410", ModelName(installer_.FindModel(OString("ZT410"))));
}

TEST_F(InstallerModelsTest, TheSearchRunsInTheLoadedFolderOnly) {
  // With the package folder current, a folder that is not there must not read it.
  OCurrentDirectory current{OString(kPackageFolder)};
  // A missing folder is not reported as a failure either; the empty catalogue is the sign. Two
  // manufacturers here would mean that the current folder had been searched instead.
  ASSERT_TRUE(installer_.LoadInfDirectory(OString("C:\\missing")));
  EXPECT_EQ(0, installer_.GetManufacturers().GetSize());
  ASSERT_TRUE(installer_.LoadInfDirectory(OString("C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT400.inf")));
  EXPECT_EQ(0, installer_.GetManufacturers().GetSize()) << "a file is no folder";
  // The loaded folder's search leaves the current directory as it was.
  WriteHost(u"C:\\one\\a.inf", "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nOne=One\r\n");
  // The trailing backslash is deliberate: the INF path checked below must come out with one
  // separator between folder and file name, not two.
  ASSERT_TRUE(installer_.LoadInfDirectory(OString("C:\\one\\")));
  EXPECT_EQ(std::vector<std::string>({"One=One"}), ManufacturerLines());
  EXPECT_EQ("C:\\one\\a.inf", Narrow(installer_.GetManufacturers().GetAt(0)->GetInfPath()));
  // The current directory is still the one set at the top of the test, after three loads from
  // other places. Code that relies on relative paths would break if a load moved it.
  EXPECT_EQ(Narrow(OString(kPackageFolder)), Narrow(GetCurrentDirectoryText()));
}

TEST_F(InstallerModelsTest, EquivalentNamesAreTriedOnlyForMissingModels) {
  ASSERT_TRUE(installer_.LoadInfDirectory(OString(kPackageFolder)));
  // "ZT411=ZT410,,ZT420", "ZT420=ZT410", "ZT430", "ZD621 Direct=ZD620 Direct"
  EXPECT_EQ("ZT410", Narrow(installer_.GetEquivalentModelName(OString("ZT411"))));
  // Read after a lookup, because a lookup fills the table when it is still empty, as the archive
  // test below shows. The table holds one line for each pair: "ZT411=ZT410,,ZT420" becomes two
  // lines, its empty item is dropped, and "ZT430", which has no equals sign, leaves none. The
  // order is that of the table, so the first equivalent named is the one returned.
  std::vector<std::string> lines;
  for (int i = 0; i < installer_.GetModelEquivalents().GetSize(); ++i) {
    lines.push_back(Narrow(installer_.GetModelEquivalents()[i]));
  }
  EXPECT_EQ(
      std::vector<std::string>({"ZT411=ZT410", "ZT411=ZT420", "ZT420=ZT410", "ZD621 Direct=ZD620 Direct"}),
      lines);
  // For one name: what the table alone answers, which model FindModel ends up with, and whether
  // the catalogue itself has that name. HasModel ignores equivalents, so "has" can be false where
  // a model is found.
  struct Case {
    const char *name;
    const char *equivalent;
    const char *found;
    bool has;
  };
  // ZT411 is absent, so the lookup goes on to its equivalent ZT410 and finds that. ZT420 has the
  // same equivalent but is in the catalogue, so the table is not used for it.
  const Case cases[] = {
      {"ZT411", "ZT410", "ZT410", false}, {"zt411", "", "<none>", false},  // equivalents compare exactly
      {"ZT420", "ZT410", "ZT420", true},  // present: its own model, not the equivalent's
      {"ZT430", "", "<none>", false},     {"ZD621 Direct", "ZD620 Direct", "ZD620 Direct", false},
      {"ZT999", "", "<none>", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.equivalent, Narrow(installer_.GetEquivalentModelName(OString(c.name)))) << c.name;
    EXPECT_EQ(c.found, ModelName(installer_.FindModel(OString(c.name)))) << c.name;
    EXPECT_EQ(c.has, installer_.HasModel(OString(c.name))) << c.name;
  }
  // The first argument picks the manufacturer by a part of its line, and the equivalent is then
  // looked for under that manufacturer.
  EXPECT_EQ("ZD620 Direct",
            ModelName(installer_.FindModel(OString("Zantor Desktop"), OString("ZD621 Direct"))));
  // The model exists, but under Zantor Desktop, so naming the other manufacturer must not find it.
  // The text is "Zantor=Zantor" because a bare "Zantor" occurs in both manufacturer lines.
  EXPECT_EQ("<none>", ModelName(installer_.FindModel(OString("Zantor=Zantor"), OString("ZD620 Direct"))));
  EXPECT_EQ("<none>", ModelName(installer_.FindModel(OString("Nobody"), OString("ZT410"))));
  EXPECT_EQ("ZT410", ModelName(installer_.FindModel(OString("Zantor=Zantor"), OString("ZT411"))));

  struct KeyValue {
    const char *line;
    const char *key;
    const char *value;
  };
  // The value keeps its commas, since splitting the list is a separate step. A line without an
  // equals sign gives neither key nor value, whereas "=B" has an empty key and still gives its
  // value.
  const KeyValue keyValues[] = {{"A=B,,C", "A", "B,,C"}, {"A", "", ""}, {"", "", ""}, {"=B", "", "B"}};
  for (const KeyValue &k : keyValues) {
    EXPECT_EQ(k.key, Narrow(Installer::GetLineKey(OString(k.line)))) << k.line;
    EXPECT_EQ(k.value, Narrow(Installer::GetLineValue(OString(k.line)))) << k.line;
  }
}

TEST_F(InstallerModelsTest, EquivalentsMissingFromTheArchiveAreLookedForAgain) {
  // Takes away the archive that holds the equivalents before anything is looked up, so that the
  // table can't have been filled earlier.
  win::files().DeleteFileW((std::u16string(kPackageFolder) + u"\\Corvane.ddz").c_str());
  ASSERT_TRUE(installer_.LoadInfDirectory(OString(kPackageFolder)));
  EXPECT_EQ("", Narrow(installer_.GetEquivalentModelName(OString("ZT411"))));
  EXPECT_EQ("<none>", ModelName(installer_.FindModel(OString("ZT411"))));
  // Puts the archive back without loading the folder again. The same installer must now find the
  // equivalent, so an unsuccessful read of the table must not be remembered as a final answer.
  InstallPackage(kPackageFolder, "Corvane.ddz");
  EXPECT_EQ("ZT410", ModelName(installer_.FindModel(OString("ZT411"))));
}

// Each row passes one set of arguments to AddPrinterToInstall and checks the flags on the
// scheduled copy.
TEST_F(InstallerModelsTest, PrintersToInstallAreCopiesWithTheLinesSettings) {
  ASSERT_TRUE(installer_.LoadInfDirectory(OString(kPackageFolder)));
  // The first five members are the arguments, the last four the flags expected from them. In
  // flags, 1 makes the printer the default, 2 sets direct to port and 4 turns bidi off, so 7 sets
  // all three. The ppd argument is compared with kOtherArchitecture directly and needs no expected
  // value of its own.
  struct Case {
    const char *printer;
    std::uint32_t flags;
    bool pnp, ppd;
    bool plugAndPlay, makeDefault, direct, bidiOff;
  };
  // Plug and Play is dropped for a printer name that begins with two backslashes. In the last row
  // the backslashes stand inside the name, so it is no connection and the flag stays.
  const Case cases[] = {
      {"Office", 0, false, false, false, false, false, false},
      {"Office", 1, true, true, true, true, false, false},
      {"Office", 2, false, false, false, false, true, false},
      {"Office", 7, false, true, false, true, true, true},
      {"\\\\server\\queue", 0, true, false, false, false, false, false},  // a connection
      {"Office\\\\queue", 4, true, false, true, false, false, true},
  };
  for (const Case &c : cases) {
    // Empties the work of the row before, so that the new copy is at index 0. The catalogue stays,
    // so the folder need not be loaded again.
    installer_.Clear();
    installer_.AddPrinterToInstall(OString("ZT410"), OString(c.printer), OString("LPT1:"), OString("share"),
                                   c.flags, c.pnp, c.ppd);
    ASSERT_EQ(1, installer_.GetPrintersToInstall().GetSize()) << c.printer;
    Installer_Model *copy = installer_.GetPrintersToInstall().GetAt(0);
    // The scheduled model must be an object of its own: the printer name, port and flags set on it
    // would otherwise change the catalogue's model for later lookups.
    EXPECT_NE(installer_.FindModel(OString("ZT410")), copy);
    EXPECT_EQ(c.printer, Narrow(copy->GetPrinterName()));
    EXPECT_EQ("ZT410", Narrow(copy->GetName()));
    EXPECT_EQ("share", Narrow(copy->GetShareName()));
    EXPECT_EQ("LPT1:", Narrow(copy->GetPortName()));
    EXPECT_EQ("ZT410_Install", Narrow(copy->GetInstallSection()));
    EXPECT_EQ(c.plugAndPlay, copy->GetFlag(ModelFlag::kPlugAndPlay)) << c.printer << c.flags;
    EXPECT_EQ(c.makeDefault, copy->GetFlag(ModelFlag::kMakeDefault)) << c.printer << c.flags;
    EXPECT_EQ(c.direct, copy->GetFlag(ModelFlag::kDirectToPort)) << c.printer << c.flags;
    EXPECT_EQ(c.bidiOff, copy->GetFlag(ModelFlag::kBidiOff)) << c.printer << c.flags;
    EXPECT_EQ(c.ppd, copy->GetFlag(ModelFlag::kOtherArchitecture)) << c.printer << c.flags;
    EXPECT_FALSE(copy->GetFlag(ModelFlag::kReplacesPrinter)) << "no printer on the port";
    EXPECT_TRUE(copy->GetFlag(ModelFlag::kHardwareIdLeadsHere)) << "its id finds this model";
  }

  // Models the catalogue lacks, and equivalents, are not scheduled here.
  installer_.Clear();
  // FindModel would answer ZT411 with ZT410, so an empty list here shows that scheduling looks at
  // the catalogue's own names.
  installer_.AddPrinterToInstall(OString("ZT411"), OString("P"), OString("LPT1:"), OString(""), 0, false,
                                 false);
  EXPECT_EQ(0, installer_.GetPrintersToInstall().GetSize());
  EXPECT_EQ(nullptr, installer_.AddDriverToInstall(OString("NOPE")));
  // The pointer returned is the scheduled copy itself, as the last check shows, so a caller can go
  // on to change it in the list.
  Installer_Model *driver = installer_.AddDriverToInstall(OString("ZT420"));
  ASSERT_TRUE(driver);
  EXPECT_NE(installer_.FindModel(OString("ZT420")), driver);
  EXPECT_EQ(driver, installer_.GetDriversToInstall().GetAt(0));
}

TEST_F(InstallerModelsTest, APlugAndPlayPrinterReplacesTheFirstPrinterOnItsPort) {
  // Drivers are added before the printers that name them. Two printers share LPT1: with different
  // drivers, so the test can tell which was picked, and the one on COM1: must be passed over.
  ASSERT_EQ(0, Winsim("spooler add-driver \"Old Driver\"")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-driver \"Other Driver\"")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer \"Shelf\" LPT1: \"Old Driver\"")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer \"Desk\" LPT1: \"Other Driver\"")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer \"Serial\" COM1: \"Other Driver\"")) << winsimOutput_;
  OString firstDriver, firstPrinter;
  // Hands back the driver first and the printer second. It asks about installed printers, so it
  // works before any INF is loaded.
  ASSERT_TRUE(installer_.FindPrinterOnPort(OString("LPT1:"), firstDriver, firstPrinter));

  ASSERT_TRUE(installer_.LoadInfDirectory(OString(kPackageFolder)));
  // Three requests that differ in one respect each from a replacing one: the first replaces, the
  // second is the same without Plug and Play, the third goes to a port without a printer. They are
  // appended in this order and not merged, though the first two share model, name and port.
  installer_.AddPrinterToInstall(OString("ZT410"), OString("New"), OString("LPT1:"), OString(""), 0, true,
                                 false);
  installer_.AddPrinterToInstall(OString("ZT410"), OString("New"), OString("LPT1:"), OString(""), 0, false,
                                 false);
  installer_.AddPrinterToInstall(OString("ZT420"), OString("New"), OString("USB001"), OString(""), 0, true,
                                 false);
  ASSERT_EQ(3, installer_.GetPrintersToInstall().GetSize());
  Installer_Model *replacing = installer_.GetPrintersToInstall().GetAt(0);
  EXPECT_TRUE(replacing->GetFlag(ModelFlag::kReplacesPrinter));
  EXPECT_EQ(Narrow(firstPrinter), Narrow(replacing->GetReplacedPrinterName()));
  EXPECT_EQ(Narrow(firstDriver), Narrow(replacing->GetReplacedDriverName()));
  // The spooler's first printer on the port, whichever of the two that is.
  win::DWORD needed = 0, count = 0;
  // The first call passes no buffer and serves to learn the size needed, so its result is not
  // checked; the second fills a buffer of that size.
  win::spooler().EnumPrintersW(win::PRINTER_ENUM_LOCAL | win::PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr,
                               0, &needed, &count);
  std::vector<win::BYTE> buffer(needed);
  ASSERT_TRUE(win::spooler().EnumPrintersW(win::PRINTER_ENUM_LOCAL | win::PRINTER_ENUM_CONNECTIONS, nullptr,
                                           2, buffer.data(), needed, &needed, &count));
  // The names in these records point into the same buffer, which therefore has to outlive the
  // loop.
  auto *printers = reinterpret_cast<const win::PRINTER_INFO_2W *>(buffer.data());
  std::string onPort;
  // Stops at the first match, because onPort is no longer empty then. Going on would leave the
  // last printer on the port instead of the first.
  for (win::DWORD i = 0; i < count && onPort.empty(); ++i) {
    if (OString(printers[i].pPortName) == "LPT1:") {
      onPort = Narrow(OString(printers[i].pPrinterName));
    }
  }
  EXPECT_EQ(onPort, Narrow(replacing->GetReplacedPrinterName()));
  EXPECT_FALSE(installer_.GetPrintersToInstall().GetAt(1)->GetFlag(ModelFlag::kReplacesPrinter)) << "not PnP";
  EXPECT_FALSE(installer_.GetPrintersToInstall().GetAt(2)->GetFlag(ModelFlag::kReplacesPrinter));
  EXPECT_TRUE(installer_.GetPrintersToInstall().GetAt(2)->GetFlag(ModelFlag::kHardwareIdLeadsHere));
}

// Two models share one hardware id. A lookup by that id gives ZT410, the one loaded first, so
// scheduling "ZT410 Desk" for Plug and Play must record that its id leads elsewhere.
TEST_F(InstallerModelsTest, AHardwareIdThatLeadsToAnEarlierModelClearsTheFlag) {
  WriteHost(u"C:\\two\\a.inf",
            "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nZantor=Zantor\r\n[Zantor]\r\n"
            "ZT410=ZT410_Install,USBPRINT\\ZantorZT410A1\r\n");
  WriteHost(u"C:\\two\\b.inf",
            "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nDesk=Desk\r\n[Desk]\r\n"
            "\"ZT410 Desk\"=Desk_Install,USBPRINT\\ZantorZT410A1\r\nNoId=NoId_Install\r\n");
  // Loading a.inf first is what makes ZT410 the earlier model; the other way round, the
  // expectations for the first two requests would change places.
  ASSERT_TRUE(installer_.LoadInfFile(OString("C:\\two\\a.inf")));
  ASSERT_TRUE(installer_.LoadInfFile(OString("C:\\two\\b.inf")));
  installer_.AddPrinterToInstall(OString("ZT410 Desk"), OString("P"), OString("USB001"), OString(""), 0, true,
                                 false);
  installer_.AddPrinterToInstall(OString("ZT410"), OString("P"), OString("USB001"), OString(""), 0, true,
                                 false);
  // A model without a hardware id can't be reached through one, so the flag is cleared for it as
  // well.
  installer_.AddPrinterToInstall(OString("NoId"), OString("P"), OString("USB001"), OString(""), 0, true,
                                 false);
  // The same model as in the first request, but without Plug and Play: the id is not looked up and
  // the flag keeps its set state.
  installer_.AddPrinterToInstall(OString("ZT410 Desk"), OString("P"), OString("USB001"), OString(""), 0,
                                 false, false);
  ASSERT_EQ(4, installer_.GetPrintersToInstall().GetSize());
  EXPECT_FALSE(installer_.GetPrintersToInstall().GetAt(0)->GetFlag(ModelFlag::kHardwareIdLeadsHere));
  EXPECT_TRUE(installer_.GetPrintersToInstall().GetAt(1)->GetFlag(ModelFlag::kHardwareIdLeadsHere));
  EXPECT_FALSE(installer_.GetPrintersToInstall().GetAt(2)->GetFlag(ModelFlag::kHardwareIdLeadsHere));
  EXPECT_TRUE(installer_.GetPrintersToInstall().GetAt(3)->GetFlag(ModelFlag::kHardwareIdLeadsHere))
      << "only Plug and Play looks";
}

TEST_F(InstallerModelsTest, MonitorsToInstallAreCopiesAndClearLeavesTheCatalogue) {
  ASSERT_TRUE(installer_.LoadInfDirectory(OString(kPackageFolder)));
  auto monitor = std::make_unique<Installer_Monitor>(&installer_);
  // The text gives the name and then the file, separated by a comma. The folder is joined to the
  // file to make the source path checked below.
  monitor->Parse(OString("C:\\pkg"), OString("TVT Language Monitor,tvtlmon.dll"));
  // Taken before the unique_ptr is handed over. The catalogue stores this very object, so the
  // address can later tell it from the copy to install.
  Installer_Monitor *catalogue = monitor.get();
  installer_.GetCatalogueMonitors().AddUnique(monitor);
  installer_.AddMonitorToInstall(OString("TVT Language Monitor"));
  // An unknown name is passed over without an error, and the count of 1 below shows that nothing
  // was added for it.
  installer_.AddMonitorToInstall(OString("Missing Monitor"));
  installer_.AddPrinterToInstall(OString("ZT410"), OString("P"), OString("LPT1:"), OString(""), 0, false,
                                 false);
  installer_.AddDriverToInstall(OString("ZT420"));
  ASSERT_EQ(1, installer_.GetMonitorsToInstall().GetSize());
  EXPECT_NE(catalogue, installer_.GetMonitorsToInstall().GetAt(0));
  EXPECT_EQ("C:\\pkg\\tvtlmon.dll",
            Narrow(installer_.GetMonitorsToInstall().GetAt(0)->GetFiles().GetAt(0).GetSourcePath()));

  installer_.Reset();  // keeps the work to install
  EXPECT_EQ(1, installer_.GetMonitorsToInstall().GetSize());
  EXPECT_EQ(1, installer_.GetPrintersToInstall().GetSize());
  // Empties the three work lists. The two lookups after them show that the catalogue outlasts both
  // Reset and Clear, so new work can be scheduled without another load.
  installer_.Clear();
  EXPECT_EQ(0, installer_.GetMonitorsToInstall().GetSize());
  EXPECT_EQ(0, installer_.GetPrintersToInstall().GetSize());
  EXPECT_EQ(0, installer_.GetDriversToInstall().GetSize());
  EXPECT_EQ(catalogue, installer_.GetCatalogueMonitors().FindByName(OString("TVT Language Monitor")));
  EXPECT_EQ("ZT410", ModelName(installer_.FindModel(OString("ZT410"))));
}

TEST_F(InstallerModelsTest, RegistryStringsAreWrittenWithTheirTerminator) {
  win::IRegistry &registry = win::registry();
  win::HKEY key = nullptr;
  ASSERT_EQ(win::ERROR_SUCCESS,
            registry.RegCreateKeyExW(win::HKEY_CURRENT_USER, u"Software\\Tavrine Test", 0, nullptr, 0,
                                     win::KEY_ALL_ACCESS, nullptr, &key, nullptr));
  EXPECT_EQ(win::ERROR_SUCCESS, SetRegistryString(key, OString("Driver"), OString("tvdzt4.dll")));
  win::DWORD type = 0, size = 0;
  // With no data buffer the call reports the type and the stored size in bytes, which is all that
  // is needed here.
  ASSERT_EQ(win::ERROR_SUCCESS, registry.RegQueryValueExW(key, u"Driver", nullptr, &type, nullptr, &size));
  EXPECT_EQ(win::REG_SZ, type);
  // "tvdzt4.dll" has 10 characters, and the terminator makes 11; at 2 bytes each that is 22. A
  // size of 20 would mean that the terminator was left out.
  EXPECT_EQ(22u, size);
  registry.RegCloseKey(key);
}

}  // namespace
}  // namespace engine_test
