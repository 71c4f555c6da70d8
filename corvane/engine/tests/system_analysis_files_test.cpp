/*
 * Tests which files and folders the analysis takes for the firm's, and how they hang together in
 * its element map. Each analysis test lays out folders, drivers and printers first, then calls
 * Analyze and looks up keys in the JSON map, so whatever is written after that call would not be
 * seen. A file's entry lists the elements related to it, such as the directory that can go with
 * it, and a driver's entry lists its files. The package folder is read from the manager itself,
 * which keeps it after the analysis. One test leaves the analysis out and checks the list of names
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/driver_file_names.h"
#include "analysis/installation_manager.h"
#include "analysis/printer_element.h"
#include "system_analysis_fixture.h"

namespace engine_test {
namespace system_analysis_files_test {

constexpr const char16_t *kSpool = u"C:\\Windows\\System32\\spool\\drivers";
constexpr const char16_t *kPackages = u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages";

class SystemAnalysisFilesTest : public SystemAnalysisTest {
 protected:
  // The content is the same single character for every file, so the tests that use this helper
  // tell files apart by name and place.
  void Write(const std::u16string &folder, std::initializer_list<const char16_t *> files) {
    for (const char16_t *file : files) {
      WriteHost(folder + u"\\" + file, "x");
    }
  }
  // Needed for a folder without files, since Write makes folders only on the way to a file.
  void MakeFolder(const std::u16string &folder) { std::filesystem::create_directories(HostPath(folder)); }
  // The maps are const, and operator[] on a const JSON object must not be given a missing key.
  // Absence is therefore checked through contains, and map[...] is used for keys that have to be
  // there.
  bool Has(const nlohmann::json &map, const std::string &key) { return map.contains(key); }
};

TEST_F(SystemAnalysisFilesTest, FoldersMadeOfTheFirmsFilesAloneBecomeDirectories) {
  const std::u16string spool = kSpool;
  Write(spool + u"\\x64\\TVDrv", {u"tv#zpl-e.dll", u"zplTVenu.chm"});
  // Two plain names, one of them in capitals, then names around one pattern: two that fit it, one
  // in the wrong case, one with text before and after, and one with text after it.
  Write(spool + u"\\x64\\3", {u"tv#epl-e.dll", u"TV#ZPL-E.DLL", u"Defaults.en.sds", u"Defaults.fr.sds",
                              u"defaults.de.sds", u"MyDefaults.x.sds.old", u"Defaults.1.sds.bak"});
  // With no foreign file in it, an empty folder is expected to count as the firm's.
  MakeFolder(spool + u"\\w32x86\\Empty");
  // A version folder wholly of the firm's files.
  Write(spool + u"\\w32x86\\3", {u"tv#zpl-e.dll", u"zplTVenu.chm"});
  Write(spool + u"\\w32x86\\Mixed", {u"tv#cpl-u.dll", u"readme.txt"});
  // The same shared file name goes into a driver folder here and into System32 below, so that the
  // place alone makes the difference.
  Write(spool + u"\\w32x86", {u"usbmon.dll"});
  Write(u"C:\\Windows\\System32", {u"usbmon.dll", u"tvnetmon.dll", u"notepad.exe"});
  Write(spool + u"\\x64\\Locked", {u"tv#dpl-e.dll"});
  // Set after the file is written; the call replaces all attributes, so the directory flag is
  // passed along with the read-only one.
  ASSERT_TRUE(win::files().SetFileAttributesW((spool + u"\\x64\\Locked").c_str(),
                                              win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_READONLY));
  // A one-character folder is a version folder: not walked unless the table names it.
  Write(spool + u"\\x64\\4", {u"tv#zxp-e.dll"});

  const nlohmann::json map = Analyze();
  // File keys hold the path in lower case, while directory keys keep the spelling on disk. The
  // expected strings below follow that.
  const std::string x64 = "c:\\windows\\system32\\spool\\drivers\\x64\\";
  const std::string w32 = "c:\\windows\\system32\\spool\\drivers\\w32x86\\";
  EXPECT_EQ(AnalysisItems{"directory#C:\\Windows\\System32\\spool\\drivers\\x64\\TVDrv"},
            map["file#" + x64 + "tvdrv\\tv#zpl-e.dll"].get<AnalysisItems>());
  EXPECT_TRUE(Has(map, "file#" + x64 + "tvdrv\\zpltvenu.chm"));
  EXPECT_TRUE(Has(map, "directory#C:\\Windows\\System32\\spool\\drivers\\w32x86\\Empty"));
  // The version folders never go, however wholly they are the firm's.
  EXPECT_FALSE(Has(map, "directory#C:\\Windows\\System32\\spool\\drivers\\x64\\3"));
  EXPECT_TRUE(Has(map, "file#" + w32 + "3\\tv#zpl-e.dll"));
  EXPECT_FALSE(Has(map, "directory#C:\\Windows\\System32\\spool\\drivers\\w32x86\\3"));
  // The file is an element, but its list is empty because no directory element stands for a
  // version folder.
  EXPECT_TRUE(map["file#" + x64 + "3\\tv#epl-e.dll"].empty());
  // Plain names match ignoring case; patterns match whole names, case and all.
  EXPECT_TRUE(Has(map, "file#" + x64 + "3\\tv#zpl-e.dll"));
  // The file on disk begins with a capital, as the pattern wants; the key is in lower case all the
  // same.
  EXPECT_TRUE(Has(map, "file#" + x64 + "3\\defaults.en.sds"));
  EXPECT_TRUE(Has(map, "file#" + x64 + "3\\defaults.fr.sds"));
  EXPECT_FALSE(Has(map, "file#" + x64 + "3\\defaults.de.sds"));
  EXPECT_FALSE(Has(map, "file#" + x64 + "3\\mydefaults.x.sds.old"));
  EXPECT_FALSE(Has(map, "file#" + x64 + "3\\defaults.1.sds.bak"));
  // One foreign file keeps the folder.
  EXPECT_TRUE(map["file#" + w32 + "mixed\\tv#cpl-u.dll"].empty());
  EXPECT_FALSE(Has(map, "file#" + w32 + "mixed\\readme.txt"));
  EXPECT_FALSE(Has(map, "directory#C:\\Windows\\System32\\spool\\drivers\\w32x86\\Mixed"));
  // A shared system file is taken from a driver folder, never from System32.
  EXPECT_TRUE(Has(map, "file#" + w32 + "usbmon.dll"));
  EXPECT_FALSE(Has(map, "file#c:\\windows\\system32\\usbmon.dll"));
  EXPECT_TRUE(Has(map, "file#c:\\windows\\system32\\tvnetmon.dll"));
  EXPECT_FALSE(Has(map, "file#c:\\windows\\system32\\notepad.exe"));
  EXPECT_FALSE(Has(map, "directory#C:\\Windows\\System32"));
  // Read-only: its files, not the folder.
  EXPECT_TRUE(Has(map, "file#" + x64 + "locked\\tv#dpl-e.dll"));
  EXPECT_FALSE(Has(map, "directory#C:\\Windows\\System32\\spool\\drivers\\x64\\Locked"));
  EXPECT_FALSE(Has(map, "file#" + x64 + "4\\tv#zxp-e.dll"));
  // The package folder is the firm's whether or not it holds anything.
  EXPECT_TRUE(Has(map, "directory#C:\\Program Files\\Tavrine\\Printer Drivers\\Packages"));
}

TEST_F(SystemAnalysisFilesTest, TheNameListOfTheFirmsFiles) {
  OStringArray names;
  AddMonitorFileNames(names);
  GetDriverFileNames(names);
  AddTavrineFileNames(names);
  // The sum comes to 8297. It pins the whole list, so a name added to or dropped from any of the
  // three functions changes it.
  EXPECT_EQ(11 + 35 * 10 + 13 + 70 * 5 + 13 + 35 * (12 + 29 * 4) + 70 * (15 + 29), names.GetSize());
  int patterns = 0;
  for (int i = 0; i < names.GetSize(); ++i) {
    patterns += IsFileNamePattern(names[i]) ? 1 : 0;
    // No name of the list is one of the shared system files the list adds at its end.
    for (const char *shared : kSharedSystemFileNames) {
      // CompareNoCase gives 0 for equal names, so a difference in case alone would still be
      // caught.
      EXPECT_NE(0, names[i].CompareNoCase(OString(shared))) << shared;
    }
  }
  // 143 of the names are patterns; the others are compared as plain names.
  EXPECT_EQ(3 + 35 * 4, patterns);
  // These two positions pin the order of the list, which the total alone would not notice.
  EXPECT_EQ("tv#cab-e.dll", Narrow(names[11]));
  EXPECT_EQ("cab32g.dll", Narrow(names[16]));
}

TEST_F(SystemAnalysisFilesTest, APrintersPackageFolderGivesItsDriverTheFilesOfItsLanguage) {
  const std::u16string packages = kPackages;
  const std::u16string folder = packages + u"\\ZT400";
  const std::u16string common = u"C:\\Program Files\\Tavrine\\Printer Drivers\\Common";
  AddFirmDriver();
  AddLocalPrinter(u"Office", u"ZT410");
  Write(folder, {u"drv_zpl.dll", u"drv_epl.dll", u"common.dll"});
  Write(folder + u"\\res", {u"strings.dll"});
  Write(common, {u"shared.dll"});
  // The fixture turns "|" into the separator of a multi-string value, so this stores two languages
  // with ZPL first.
  SetPrinterPackage("Office", folder, "ZPL|EPL");

  const nlohmann::json map = Analyze();
  const AnalysisItems driver = map["driver#ZT410"].get<AnalysisItems>();
  const auto lists = [&](const std::string &key) {
    return std::find(driver.begin(), driver.end(), key) != driver.end();
  };
  const std::string zt400 = "file#c:\\program files\\tavrine\\printer drivers\\packages\\zt400\\";
  EXPECT_TRUE(lists(zt400 + "drv_zpl.dll"));
  // A name that mentions no language is taken as well; of the two language files, only the one for
  // the first language is.
  EXPECT_TRUE(lists(zt400 + "common.dll"));
  EXPECT_FALSE(lists(zt400 + "drv_epl.dll"));
  EXPECT_TRUE(lists(zt400 + "res\\strings.dll"));
  EXPECT_TRUE(lists("file#c:\\program files\\tavrine\\printer drivers\\common\\shared.dll"));
  // The driver leaves drv_epl.dll out, yet the file is in the map: all three belong to the package
  // folder and go with it.
  for (const char *file : {"drv_zpl.dll", "drv_epl.dll", "common.dll"}) {
    EXPECT_EQ(AnalysisItems{"directory#" + win::Utf16ToUtf8(folder)}, map[zt400 + file].get<AnalysisItems>())
        << file;
  }
  EXPECT_EQ(AnalysisItems{"directory#" + win::Utf16ToUtf8(common)},
            map["file#c:\\program files\\tavrine\\printer drivers\\common\\shared.dll"].get<AnalysisItems>());
  // The printer records its own folder, ZT400, while the manager keeps the parent that holds all
  // packages.
  EXPECT_EQ(win::Utf16ToUtf8(packages), Narrow(manager_.GetPackageFolder()));
}

TEST_F(SystemAnalysisFilesTest, TheUniversalDriverTakesEveryLanguageAndTheLastPackageFolderStays) {
  const std::u16string first = u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400";
  const std::u16string second = u"C:\\Other Drivers\\Packages\\UD";
  AddFirmDriver();
  const std::u16string folder = kAnalysisDriverFolder;
  // Shares the configuration file that AddFirmDriver wrote, and with it the firm's name as maker.
  AddDriver(u"Universal Driver", u"Windows x64", folder + u"\\TVDUNI.GPD", folder + u"\\tvuzt4.dll");
  AddLocalPrinter(u"Office", u"ZT410");
  AddLocalPrinter(u"Universal", u"Universal Driver");
  Write(first, {u"drv_zpl.dll"});
  Write(second, {u"drv_zpl.dll", u"drv_epl.dll"});
  SetPrinterPackage("Office", first, "ZPL");
  // Only ZPL is recorded, so finding drv_epl.dll in the driver's list below shows that the
  // recorded language is not used as a filter here.
  SetPrinterPackage("Universal", second, "ZPL");
  const nlohmann::json map = Analyze();
  // The driver's list also holds files from the spool folder, so it is cut down to the items
  // inside the package folder before the comparison.
  EXPECT_EQ((AnalysisItems{"file#c:\\other drivers\\packages\\ud\\drv_epl.dll",
                           "file#c:\\other drivers\\packages\\ud\\drv_zpl.dll"}),
            [&] {
              AnalysisItems files;
              for (const auto &item : map["driver#Universal Driver"].get<AnalysisItems>()) {
                if (item.find("\\ud\\") != std::string::npos) {
                  files.push_back(item);
                }
              }
              return files;
            }());
  // The package folder of the printer enumerated last is the one the file scan walks.
  OStringArray printers;
  GetLocalPrinterNames(printers);
  ASSERT_EQ(2, printers.GetSize());
  // The order of enumeration is not assumed: the test asks for it and picks the folder that
  // belongs to the second printer.
  const std::u16string last = Narrow(printers[1]) == "Universal" ? second : first;
  // Cutting at the last backslash gives the parent, for example C:\Other Drivers\Packages for the
  // folder UD.
  EXPECT_EQ(win::Utf16ToUtf8(last.substr(0, last.rfind(u'\\'))), Narrow(manager_.GetPackageFolder()));
}

TEST_F(SystemAnalysisFilesTest, AnotherMakersPackageFolderStaysOutOfTheMap) {
  const std::u16string folder = u"C:\\Vendor\\Packages\\Label";
  AddOtherDriver(u"Vendor Label");
  AddLocalPrinter(u"Vendor", u"Vendor Label");
  // One file name contains a language just as the firm's files do, so the name alone must not
  // bring it in.
  Write(folder, {u"label_zpl.dll", u"readme.txt"});
  SetPrinterPackage("Vendor", folder, "ZPL");
  const nlohmann::json map = Analyze();
  EXPECT_FALSE(Has(map, "file#c:\\vendor\\packages\\label\\label_zpl.dll"));
  EXPECT_FALSE(Has(map, "directory#C:\\Vendor\\Packages\\Label"));
  // The manager stays with the firm's usual folder, although the only printer added here records
  // another one.
  EXPECT_EQ(win::Utf16ToUtf8(kPackages), Narrow(manager_.GetPackageFolder()));
}

// Vista is version 6.0, so the 5.1 of the first case lies before it and Windows 7 after it.
TEST_F(SystemAnalysisFilesTest, PrinterInfFilesAreLookedAtBeforeVistaOnly) {
  const char *printerInf = "[Version]\r\nClass=Printer\r\n";
  const char *firmInf =
      "[Version]\r\nClass=Printer\r\n[ZT410]\r\nLanguageMonitor=\"Tavrine Language Monitor,tvtlmon.dll\"\r\n";
  const char *otherInf =
      "[Version]\r\nClass=Printer\r\n[X]\r\nLanguageMonitor=\"Other Monitor,other.dll\"\r\n";
  const struct {
    const char *name;
    WindowsRelease windows;
    bool looked;
  } cases[] = {{"Windows XP", {5, 1, "x86"}, true}, {"Windows 7", kWindows7x86, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Comes first in each pass, so that the files are written to the Windows that is then
    // analysed.
    MakeWindows(c.windows);
    // Lies in a subfolder and names no monitor, so nothing inside it but the printer class speaks
    // for it.
    WriteHost(u"C:\\Windows\\inf\\other\\tvzt4.inf", printerInf);
    // The names oem3.inf and oem4.inf tell nothing about the maker, and both are of the printer
    // class; what their sections say has to decide.
    WriteHost(u"C:\\Windows\\inf\\oem3.inf", firmInf);
    WriteHost(u"C:\\Windows\\inf\\oem4.inf", otherInf);
    WriteHost(u"C:\\Windows\\inf\\oem5.inf", "[Version]\r\nClass=Net\r\n");
    const nlohmann::json map = Analyze();
    EXPECT_EQ(c.looked, Has(map, "file#c:\\windows\\inf\\other\\tvzt4.inf"));
    EXPECT_EQ(c.looked, Has(map, "file#c:\\windows\\inf\\oem3.inf"));
    EXPECT_FALSE(Has(map, "file#c:\\windows\\inf\\oem4.inf"));
    EXPECT_FALSE(Has(map, "file#c:\\windows\\inf\\oem5.inf"));
  }
}

}  // namespace system_analysis_files_test
}  // namespace engine_test
