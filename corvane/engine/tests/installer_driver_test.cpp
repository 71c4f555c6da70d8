// The driver an install section describes: what is read from its INF, where its files
// go, how they are copied, and the spooler's driver key it writes.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/installer.h"
#include "engine/installer_driver.h"
#include "foundation/system_utils.h"
#include "install_fixture.h"

namespace engine_test {
namespace {

// Follows a driver from an INF's install section to the spooler's registry key. DriverInf builds
// the text and WriteInf puts it at one fixed path; an Installer_Driver made from that path and
// [Inst] then answers for version, files and monitor, and Install copies the files and writes the
// key. Tests that choose their Windows call MakeWindows before they write any file. One derived
// fixture fills a file list by hand to check the copying, the other installs the driver whole and
// gives its key. The installer is shared state: it remembers monitors, handled files and known
// drivers.
constexpr const char16_t *kDriverInfPath = u"C:\\Pkg\\T.inf";

// An INF of one install section [Inst] with the given lines (and more sections after).
std::string DriverInf(const std::string &installLines, const std::string &more = "",
                      const std::string &versionLines = "DriverVer=01/01/2001,1.0.0.1\r\n") {
  // The provider stands between blanks and quotes, and the tests expect it bare. Disk 1 names
  // \drv, so sources are looked for under C:\Pkg\drv, also those such as a.dll that
  // [SourceDisksFiles] does not list. The text in `more` follows the lines of [Inst] directly, so
  // it must open with a section header or its lines would belong to [Inst].
  return "[Version]\r\nClass=Printer\r\nProvider= \"Tavrine Scientific\" \r\n" + versionLines +
         "\r\n[Inst]\r\n" + installLines + "\r\n" + more +
         "\r\n[SourceDisksNames]\r\n1=Disk,,,\\drv\r\n[SourceDisksFiles]\r\ntvd.dll=1\r\ncfg.dll=1\r\n";
}

class InstallerDriverTest : public InstallFixture {
 protected:
  // Each call replaces the one INF at this path, so a test that needs two texts asks the first
  // driver before it writes the second.
  void WriteInf(const std::string &text) { WriteHost(kDriverInfPath, text); }
  // The driver file of the INFs above: version 3 unless told.
  void WriteDriverFile(win::DWORD versionMS = 3) {
    // versionMS is the whole upper half of the file version: 3 means the words 0 and 3, not 3.0.
    // The lower half is 7.4 and is not part of the version number.
    WriteVersioned(u"C:\\Pkg\\drv\\tvd.dll", versionMS, 0x00070004);
  }
  Installer installer_;
};

TEST_F(InstallerDriverTest, DriverVerGivesDateAndVersion) {
  struct Case {
    const char *name;
    std::string installLines;
    // Put into [Version]; an empty text means no DriverVer there, and not DriverInf's default
    // line.
    std::string versionLines;
    const char *productVersion;  // of the configuration file; "" none
    const char *date;
    const char *version;
    std::uint64_t quad;
  };
  const Case cases[] = {
      {"two zero components go", "DriverVer=07/01/2021,6.6.0.0\r\nConfigFile=cfg.dll", "", "", "07/01/2021",
       "6.6", 0x0006000600000000ull},
      {"the configuration file's product version wins", "DriverVer=07/01/2021,6.6.0.0\r\nConfigFile=cfg.dll",
       "", "6.6.2.17", "07/01/2021", "6.6.2.17", 0x000600060002'0011ull},
      {"date only", "DriverVer=07/01/2021\r\nConfigFile=cfg.dll", "", "", "07/01/2021", "", 0},
      {"the V3 dispatcher keeps one zero and its own product version is not used",
       "DriverVer=07/01/2021,6.6.0.0\r\nConfigFile=Tavrine_V3_ConfigDispatcher.dll", "", "9.9.9.9",
       "07/01/2021", "6.6.0", 0x0006000600000000ull},
      {"no zero component", "DriverVer=03/14/2024,7.4.3.10\r\nConfigFile=cfg.dll", "", "", "03/14/2024",
       "7.4.3.10", 0x0007000400030000ull + 10},
      {"the first component stays", "DriverVer=1/1/2000,0.0.0\r\nConfigFile=cfg.dll", "", "", "1/1/2000", "0",
       0},
      {"from [Version] when the section has none", "ConfigFile=cfg.dll", "DriverVer=02/02/2002,2.5.0.0\r\n",
       "", "02/02/2002", "2.5", 0x0002000500000000ull},
      {"the section's wins over [Version]; the later line wins",
       "driverver=1/1/2001,1.1\r\nDriverVer=05/05/2005,5.0.1.0\r\nConfigFile=cfg.dll",
       "DriverVer=02/02/2002,2.5.0.0\r\n", "", "05/05/2005", "5.0.1", 0x0005000000010000ull},
  };
  for (const Case &c : cases) {
    MakeWindows(WindowsRelease{});
    WriteInf(DriverInf(c.installLines, "", c.versionLines));
    // The versioned file must bear the name that the case's ConfigFile line gives, or its product
    // version would not be found.
    const std::string configName = c.installLines.find("Dispatcher") != std::string::npos
                                       ? "Tavrine_V3_ConfigDispatcher.dll"
                                       : "cfg.dll";
    WriteVersioned(u"C:\\Pkg\\drv\\" + win::W(configName), 0x00030001, 0, c.productVersion);
    Installer installer;
    Installer_Driver driver(&installer, OString(kDriverInfPath), OString("Inst"));
    EXPECT_EQ(c.date, Narrow(driver.GetDate())) << c.name;
    EXPECT_EQ(c.version, Narrow(driver.GetVersion())) << c.name;
    EXPECT_EQ(c.quad, driver.GetVersionQuad()) << c.name;
    EXPECT_EQ("Tavrine Scientific", Narrow(driver.GetProvider())) << c.name;
  }
}

TEST_F(InstallerDriverTest, VersionTextsPackAsDriverVersions) {
  // Each component takes 16 bits from the top: 7600 is 0x1DB0 and 16385 is 0x4001. Missing
  // components count as 0, a component that is no number counts as 0 in its place, and a fifth one
  // is ignored.
  const std::pair<const char *, std::uint64_t> cases[] = {
      {"6.1.7600.16385", 0x000600011DB04001ull}, {"6.6", 0x0006000600000000ull},       {"", 0},
      {"7.x.3", 0x0007000000030000ull},          {"1.2.3.4.5", 0x0001000200030004ull},
  };
  for (const auto &[text, quad] : cases) {
    EXPECT_EQ(quad, Installer_Driver::PackVersionQuad(OString(text))) << text;
  }
}

TEST_F(InstallerDriverTest, TheDecoratedSectionIsReadOnTheSystemsItIsFor) {
  struct Case {
    WindowsRelease release;
    const char *dataFile;
  };
  // [Inst.NTamd64] only on 64-bit Windows; 32-bit NT reads [Inst.NT], else [Inst].
  const Case cases[] = {
      {{10, 0, "x64"}, "amd64.gpd"},
      {{10, 0, "x86"}, "plain.gpd"},
      {kWindows2000, "plain.gpd"},
  };
  for (const Case &c : cases) {
    MakeWindows(c.release);
    // Both sections give a DataFile, so the name read shows which section was used. There is no
    // [Inst.NT] here, so the 32-bit systems fall back on [Inst].
    WriteInf(DriverInf("DataFile=plain.gpd", "[Inst.NTamd64]\r\nDataFile=amd64.gpd\r\n"));
    Installer installer;
    Installer_Driver driver(&installer, OString(kDriverInfPath), OString("Inst"));
    EXPECT_EQ(c.dataFile, Narrow(driver.GetDataFile())) << c.release.major << c.release.architecture;
  }
}

TEST_F(InstallerDriverTest, TheVersionNumberIsTheDriverFilesUpperVersionHalf) {
  WriteInf(DriverInf("DriverFile=tvd.dll"));
  WriteDriverFile(2);
  Installer_Driver kernelMode(&installer_, OString(kDriverInfPath), OString("Inst"));
  EXPECT_EQ(2, kernelMode.GetVersionNumber());

  // No such file is written, so there is no version to read: -1 marks that, and Install refuses
  // such a driver, as a later test shows.
  WriteInf(DriverInf("DriverFile=missing.dll"));
  Installer_Driver unreadable(&installer_, OString(kDriverInfPath), OString("Inst"));
  EXPECT_EQ(-1, unreadable.GetVersionNumber());
}

TEST_F(InstallerDriverTest, FolderIdsResolveToTheSystemsFolders) {
  // A 32-bit program on 64-bit Windows.
  WriteInf(DriverInf("DriverFile=tvd.dll"));
  WriteDriverFile();
  Installer_Driver driver(&installer_, OString(kDriverInfPath), OString("Inst"));
  driver.GetVersionNumber();
  // The list is used without a driver, so the owner and the version number are set by hand; the 3
  // becomes the last folder of the path for 66000.
  Installer_FileList list;
  list.SetOwner(&installer_);
  list.SetDriverVersionNumber(3);
  // 16422 takes the subfolder after the comma, with or without quotes around the whole value.
  // D:\Somewhere is no id and comes back unchanged as a path.
  const std::pair<const char *, const char *> cases[] = {
      {"10", "C:\\Windows"},
      {"11", "C:\\Windows\\System32"},
      {"14", "C:\\Windows\\System32"},
      {"66002", "C:\\Windows\\System32"},
      {"20", "C:\\Windows\\Fonts"},
      {"66000", "C:\\Windows\\System32\\spool\\drivers\\x64\\3"},
      {"66001", "C:\\Windows\\System32\\spool\\prtprocs\\x64"},
      {"16422,Tavrine\\Tools", "C:\\Program Files\\Tavrine\\Tools"},
      {"\"16422,Tavrine\\Tools\"", "C:\\Program Files\\Tavrine\\Tools"},
      {"D:\\Somewhere", "D:\\Somewhere"},
  };
  for (const auto &[id, folder] : cases) {
    EXPECT_EQ(folder, Narrow(list.ResolveFolderId(OString(id)))) << id;
  }
  EXPECT_EQ("C:\\Program Files", Narrow(GetProgramFilesPath()));
}

TEST_F(InstallerDriverTest, CopyFilesSectionsNameTargetsSourcesAndFolders) {
  struct Case {
    const char *name;
    std::string copySections;                                // the install section's CopyFiles value
    std::string more;                                        // the copy sections and [DestinationDirs]
    std::vector<std::pair<std::string, std::string>> files;  // source, target
  };
  const std::string driverFolder = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  // A copy line gives the target first and the source second; with no second field, as in
  // tvdal.dll,,,0x4, one name serves for both. The second tvd.dll line adds nothing. Section names
  // ignore case, so files=10 applies to [Files], while [Other] falls back on DefaultDestDir. The
  // key "Files " with its blank is not found, and with no default either the file goes to the
  // driver folder. DriverFile is not listed by itself: tvd.dll appears only where a section names
  // it.
  const Case cases[] = {
      {"no destination: the driver folder",
       "Files",
       "[Files]\r\ntvdal.dll,,,0x4\r\nnew.dll,old.dll\r\ntvd.dll\r\ntvd.dll\r\n[DestinationDirs]\r\n",
       {{"C:\\Pkg\\drv\\tvdal.dll", driverFolder + "tvdal.dll"},
        {"C:\\Pkg\\drv\\old.dll", driverFolder + "new.dll"},
        {"C:\\Pkg\\drv\\tvd.dll", driverFolder + "tvd.dll"}}},
      {"own folder and the default folder",
       "Files,Other",
       "[Files]\r\na.dll\r\n[Other]\r\nb.dll\r\n[DestinationDirs]\r\nDefaultDestDir=11\r\nfiles=10\r\n",
       {{"C:\\Pkg\\drv\\a.dll", "C:\\Windows\\a.dll"},
        {"C:\\Pkg\\drv\\b.dll", "C:\\Windows\\System32\\b.dll"}}},
      {"a blank before '=' makes another key; a single file finds no section",
       "Files,@tvd.dll",
       "[Files]\r\na.dll\r\n[DestinationDirs]\r\nFiles =10\r\n",
       {{"C:\\Pkg\\drv\\a.dll", driverFolder + "a.dll"}}},
      {"an empty folder adds nothing", "Files", "[Files]\r\na.dll\r\n[DestinationDirs]\r\nFiles=\r\n", {}},
  };
  for (const Case &c : cases) {
    MakeWindows(WindowsRelease{});
    WriteInf(DriverInf("DriverFile=tvd.dll\r\nCopyFiles=" + c.copySections, c.more));
    // Gives the driver version 3, which is the last folder of the expected driver paths.
    WriteDriverFile();
    Installer installer;
    Installer_Driver driver(&installer, OString(kDriverInfPath), OString("Inst"));
    OStringArray sources, targets;
    driver.GetFiles(sources, targets);
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < sources.GetSize(); ++i) {
      files.emplace_back(Narrow(sources[i]), Narrow(targets[i]));
    }
    EXPECT_EQ(c.files, files) << c.name;
  }
  // This comes from the last case, where the key exists but its value is empty: that stops the
  // fallback to the driver folder.
  EXPECT_TRUE(Logged("Installer_FileList::Add: No target folder for a.dll, file skipped."));
}

TEST_F(InstallerDriverTest, CatalogueModelsReachTheirDriversFilesAndVersions) {
  InstallPackage();
  // Unlike in the tests above, no Installer_Driver is built by hand: the model found by name in
  // the loaded folder answers through its own driver.
  installer_.LoadInfDirectory(OString(kPackageFolder));
  Installer_Model *model = installer_.FindModel(OString("ZT410"));
  ASSERT_TRUE(model);
  EXPECT_EQ(3, model->GetDriverVersionNumber());
  EXPECT_EQ("7.4.3.10", Narrow(model->GetDriverVersion()));
  EXPECT_EQ("03/14/2024", Narrow(model->GetDriverDate()));
  EXPECT_EQ(0x0007000400030000ull + 10, model->GetDriverVersionQuad());
  EXPECT_EQ(6u, model->GetDriver()->GetPlatformBits());
  OStringArray sources, targets;
  model->GetFiles(sources, targets);
  ASSERT_EQ(5, sources.GetSize());
  const std::string package = Narrow(OString(kPackageFolder));
  EXPECT_EQ(package + "\\x64\\tvdzt4.dll", Narrow(sources[0]));
  EXPECT_EQ("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvdzt4.dll", Narrow(targets[0]));
  EXPECT_EQ(package + "\\x64\\tvtlmon.dll", Narrow(sources[4]));
  // A copy makes its own driver on first use.
  Installer_Model copy(*model);
  EXPECT_NE(model->GetDriver(), copy.GetDriver());
  EXPECT_EQ("7.4.3.10", Narrow(copy.GetDriverVersion()));
}

TEST_F(InstallerDriverTest, ALanguageMonitorIsOfferedToTheCatalogueOnce) {
  WriteInf(DriverInf("LanguageMonitor=\"TVT Language Monitor,tvtlmon.dll\""));
  // Both drivers read the same section and share the installer. Each gives the monitor's name, but
  // the installer's list takes a monitor of one name once.
  Installer_Driver first(&installer_, OString(kDriverInfPath), OString("Inst"));
  Installer_Driver second(&installer_, OString(kDriverInfPath), OString("Inst"));
  EXPECT_EQ("TVT Language Monitor", Narrow(first.GetMonitorName()));
  EXPECT_EQ("TVT Language Monitor", Narrow(second.GetMonitorName()));
  ASSERT_EQ(1, installer_.GetCatalogueMonitors().GetSize());
  const Installer_FileList &files = installer_.GetCatalogueMonitors().GetAt(0)->GetFiles();
  ASSERT_EQ(1, files.GetSize());
  EXPECT_EQ("C:\\Pkg\\drv\\tvtlmon.dll", Narrow(files.GetAt(0).GetSourcePath()));
}

TEST_F(InstallerDriverTest, FilesInTheWayAreRenamedToTheFirstFreeDeleteName) {
  struct Case {
    std::vector<std::u16string> present;
    const char *expected;
  };
  // Each further try appends the next digit and does not exchange the last one: after tvdal0 comes
  // tvdal01, then tvdal012.
  const Case cases[] = {
      {{u"tvdal.dll"}, "C:\\drv\\tvdal0.del"},
      {{u"tvdal.dll", u"tvdal0.del"}, "C:\\drv\\tvdal01.del"},
      {{u"tvdal.dll", u"tvdal0.del", u"tvdal01.del"}, "C:\\drv\\tvdal012.del"},
  };
  for (const Case &c : cases) {
    MakeWindows(WindowsRelease{});
    for (const auto &name : c.present) {
      WriteHost(u"C:\\drv\\" + name, "old");
    }
    OString moved;
    EXPECT_TRUE(RenameToDeleteFile(OString("C:\\drv\\tvdal.dll"), moved));
    EXPECT_EQ(c.expected, Narrow(moved));
    EXPECT_FALSE(Exists(u"C:\\drv\\tvdal.dll"));
    EXPECT_EQ("old", ReadNative(win::W(c.expected)));
  }
  // Starts with a text to show that the call empties it. A file that is not there is no failure:
  // nothing is in the way, so the result is true.
  OString moved("x");
  EXPECT_TRUE(RenameToDeleteFile(OString("C:\\drv\\none.dll"), moved));
  EXPECT_EQ("", Narrow(moved));
}

class InstallerCopyTest : public InstallerDriverTest {
 protected:
  // Gives every name as source and target alike: from C:\Pkg into folder id 11, which is System32.
  // It adds to list_ and returns it, so a test can chain CopyFiles and still look at list_
  // afterwards; a second call in the same test would lengthen the list.
  Installer_FileList &List(std::vector<const char *> names) {
    list_.SetOwner(&installer_);
    list_.SetSourceFolder(OString("C:\\Pkg"));
    list_.SetTargetFolder(OString("11"));
    for (const char *name : names) {
      list_.Add(OString(name), OString(name));
    }
    return list_;
  }
  Installer_FileList list_;
};

TEST_F(InstallerCopyTest, AnIdenticalTargetIsNeitherCopiedNorLogged) {
  WriteHost(u"C:\\Pkg\\same.dll", "same bytes");
  WriteHost(u"C:\\Windows\\System32\\same.dll", "same bytes");
  WriteHost(u"C:\\Pkg\\new.dll", "new bytes");
  ASSERT_TRUE(List({"same.dll", "new.dll"}).CopyFiles(&installer_)) << testing::PrintToString(LoggedTexts());
  EXPECT_FALSE(Logged("Copied C:\\Windows\\System32\\same.dll"));
  EXPECT_TRUE(Logged("Installer_FileList::CopyFiles: Copied C:\\Windows\\System32\\new.dll"));
  EXPECT_EQ("new bytes", ReadNative(u"C:\\Windows\\System32\\new.dll"));
  // A skipped file still counts as handled, though nothing is copied or logged for it.
  EXPECT_TRUE(installer_.IsHandledFile(OString("C:\\Windows\\System32\\same.dll")));
  EXPECT_EQ(0, installer_.GetDelayedFiles());
}

TEST_F(InstallerCopyTest, ATargetHeldLoadedIsMovedAsideAndDeletedAtRestart) {
  // A registered monitor's DLL is held loaded by the spooler.
  WriteHost(u"C:\\Windows\\System32\\tvtlmon.dll", "old monitor");
  std::u16string name = u"TVT Language Monitor", environment = u"Windows x64", dll = u"tvtlmon.dll";
  win::MONITOR_INFO_2W info{name.data(), environment.data(), dll.data()};
  ASSERT_TRUE(win::spooler().AddMonitorW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info)));
  // Makes sure that the DLL really is held: otherwise the copy could simply replace it, and the
  // test would prove nothing about moving aside.
  ASSERT_FALSE(win::files().DeleteFileW(u"C:\\Windows\\System32\\tvtlmon.dll"));
  WriteHost(u"C:\\Pkg\\tvtlmon.dll", "new monitor");

  ASSERT_TRUE(List({"tvtlmon.dll"}).CopyFiles(&installer_));
  EXPECT_EQ("new monitor", ReadNative(u"C:\\Windows\\System32\\tvtlmon.dll"));
  // The old bytes wait under the first free delete name, because a loaded DLL can be renamed but
  // not deleted. The file entry and the installer's count both record the delay.
  EXPECT_EQ("old monitor", ReadNative(u"C:\\Windows\\System32\\tvtlmon0.del"));
  EXPECT_TRUE(list_.GetAt(0).IsDelayed());
  EXPECT_EQ(1, installer_.GetDelayedFiles());
  EXPECT_TRUE(
      Logged("Installer_FileList::CopyFiles: Incrementing delay move count for file "
             "C:\\Windows\\System32\\tvtlmon.dll"));
  auto report = system().Restart();
  EXPECT_EQ(1, report.deleted);
  EXPECT_FALSE(Exists(u"C:\\Windows\\System32\\tvtlmon0.del"));
}

TEST_F(InstallerCopyTest, AFailedCopyStopsWithItsErrorAndKeepsTheOldFile) {
  WriteHost(u"C:\\Pkg\\a.dll", "a");
  // Only the target exists; C:\Pkg has no gone.dll, so the copy fails on its source.
  WriteHost(u"C:\\Windows\\System32\\gone.dll", "installed");
  WriteHost(u"C:\\Pkg\\c.dll", "c");
  EXPECT_FALSE(List({"a.dll", "gone.dll", "c.dll"}).CopyFiles(&installer_));
  const std::string expected =
      "Installer_FileList::CopyFiles: Copying C:\\Pkg\\gone.dll to "
      "C:\\Windows\\System32\\gone.dll - " +
      Narrow(GetSystemErrorText(win::ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(Logged(expected)) << testing::PrintToString(LoggedTexts()) << expected;
  // Files are taken in order: a.dll stays copied, since CopyFiles does not undo it, gone.dll keeps
  // its old bytes, and c.dll is not reached.
  EXPECT_EQ("a", ReadNative(u"C:\\Windows\\System32\\a.dll"));
  EXPECT_EQ("installed", ReadNative(u"C:\\Windows\\System32\\gone.dll"));
  EXPECT_FALSE(Exists(u"C:\\Windows\\System32\\c.dll"));
}

class InstallerDriverKeyTest : public InstallerDriverTest {
 protected:
  // Installs the INF's driver as "ZT410" and gives its driver key.
  std::u16string InstallDriver(const WindowsRelease &release, const char16_t *environment,
                               win::DWORD versionMS) {
    MakeWindows(release);
    // The simulated Windows names its version folders itself: without those values the
    // checks below see what the installer writes.
    for (const char16_t *env : {u"Windows x64", u"Windows NT x86"}) {
      const std::u16string path =
          std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Environments\\") + env +
          u"\\Drivers\\Version-3";
      win::HKEY version = nullptr;
      // An environment whose key cannot be opened is skipped, so the loop can name both
      // environments for every Windows.
      if (win::registry().RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_SET_VALUE,
                                        &version) == win::ERROR_SUCCESS) {
        for (const char16_t *name : {u"Directory", u"MajorVersion", u"MinorVersion"}) {
          win::registry().RegDeleteValueW(version, name);
        }
        win::registry().RegCloseKey(version);
      }
    }
    WriteInf(
        DriverInf("DriverFile=tvd.dll\r\nConfigFile=cfg.dll\r\nDataFile=ZT410.gpd\r\nHelpFile=help.chm\r\n"
                  "LanguageMonitor=\"TVT Language Monitor,tvtlmon.dll\"\r\nDriverVer=07/01/2021,6.6.0.0\r\n"
                  "CopyFiles=Files",
                  "[Files]\r\na.dll\r\nb.ini\r\n[DestinationDirs]\r\n"));
    WriteDriverFile(versionMS);
    WriteVersioned(u"C:\\Pkg\\drv\\cfg.dll", 0x00030001, 0);
    WriteHost(u"C:\\Pkg\\drv\\a.dll", "a");
    WriteHost(u"C:\\Pkg\\drv\\b.ini", "b");
    WriteHost(u"C:\\Pkg\\drv\\tvtlmon.dll", "monitor");
    // The installer is a fixture member and outlives the change of Windows; clearing it makes
    // Install start without drivers or files remembered from before. The test of a second install
    // relies on its not being cleared again.
    installer_.Clear();
    Installer_Driver driver(&installer_, OString(kDriverInfPath), OString("Inst"));
    // Two ids are passed; the key is to hold the first alone, in lower case.
    EXPECT_TRUE(driver.Install(OString("ZT410"), OString("Zantor"), OString("USBPRINT\\ZantorZT410A1,More")));
    // The key's version folder follows the driver file's upper version half, so the versionMS that
    // was written into tvd.dll names it here: 3 gives Version-3.
    return std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Environments\\") + environment +
           u"\\Drivers\\Version-" + win::W(std::to_string(versionMS)) + u"\\ZT410";
  }
};

TEST_F(InstallerDriverKeyTest, VistaGetsTextVersionsAndEveryValueInItsType) {
  const std::u16string key = InstallDriver(kWindowsVista, u"Windows x64", 3);
  struct Expected {
    const char16_t *name;
    win::DWORD type;
    std::u16string text;  // REG_SZ
    win::DWORD dword;     // REG_DWORD
  };
  const Expected values[] = {
      {u"Configuration File", win::REG_SZ, u"cfg.dll", 0},
      {u"Data File", win::REG_SZ, u"ZT410.gpd", 0},
      {u"Driver", win::REG_SZ, u"tvd.dll", 0},
      {u"Help File", win::REG_SZ, u"help.chm", 0},
      {u"Monitor", win::REG_SZ, u"TVT Language Monitor", 0},
      {u"Datatype", win::REG_SZ, u"", 0},
      {u"HardwareID", win::REG_SZ, u"usbprint\\zantorzt410a1", 0},
      {u"Manufacturer", win::REG_SZ, u"Zantor", 0},
      {u"OEM URL", win::REG_SZ, u"", 0},
      {u"Provider", win::REG_SZ, u"Tavrine Scientific", 0},
      {u"DriverVersion", win::REG_SZ, u"6.6", 0},
      {u"DriverDate", win::REG_SZ, u"07/01/2021", 0},
      {u"TempDir", win::REG_DWORD, u"", 0},
      {u"Version", win::REG_DWORD, u"", 3},
      {u"Attributes", win::REG_DWORD, u"", 2},
  };
  for (const Expected &e : values) {
    RegistryValue value = ReadValue(key, e.name);
    ASSERT_TRUE(value.found) << win::Utf16ToUtf8(e.name);
    EXPECT_EQ(e.type, value.type) << win::Utf16ToUtf8(e.name);
    if (e.type == win::REG_SZ) {
      EXPECT_EQ(e.text, value.Text()) << win::Utf16ToUtf8(e.name);
      // The stored size includes the closing null: 6.6 takes (3 + 1) * 2 = 8 bytes.
      EXPECT_EQ((e.text.size() + 1) * 2, value.bytes.size()) << win::Utf16ToUtf8(e.name);
    } else {
      EXPECT_EQ(e.dword, value.Dword()) << win::Utf16ToUtf8(e.name);
    }
  }
  RegistryValue previous = ReadValue(key, u"Previous Names");
  EXPECT_EQ(win::REG_MULTI_SZ, previous.type);
  // An empty list is a single null character, hence 2 bytes.
  EXPECT_EQ(2u, previous.bytes.size());
  RegistryValue dependent = ReadValue(key, u"Dependent Files");
  EXPECT_EQ(win::REG_MULTI_SZ, dependent.type);
  // The length is given because the text holds nulls: 5 + 1 + 5 + 1 characters for the two names
  // and 1 to end the list make 13, or 26 bytes.
  EXPECT_EQ(
      std::u16string(u"a.dll\0b.ini\0\0", 13),
      std::u16string(reinterpret_cast<const char16_t *>(dependent.bytes.data()), dependent.bytes.size() / 2));
  EXPECT_EQ(26u, dependent.bytes.size());

  const std::u16string version =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
  // InstallDriver removed these three values beforehand, so finding them shows that Install wrote
  // them.
  EXPECT_EQ(u"3", ReadValue(version, u"Directory").Text());
  EXPECT_EQ(3u, ReadValue(version, u"MajorVersion").Dword());
  EXPECT_EQ(0u, ReadValue(version, u"MinorVersion").Dword());
  EXPECT_EQ("a", ReadNative(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.dll"));
  // Installing the driver also registers its monitor, whose DLL goes to System32 and not to the
  // driver folder.
  EXPECT_EQ(u"tvtlmon.dll",
            ReadValue(u"System\\CurrentControlSet\\Control\\Print\\Monitors\\TVT Language Monitor", u"Driver")
                .Text());
  EXPECT_EQ("monitor", ReadNative(u"C:\\Windows\\System32\\tvtlmon.dll"));
  EXPECT_TRUE(Logged("Installer_Driver::Install: Driver installed."));
}

TEST_F(InstallerDriverKeyTest, Windows2000GetsBinaryVersionsAndNoAttributes) {
  const std::u16string key = InstallDriver(kWindows2000, u"Windows NT x86", 3);
  RegistryValue version = ReadValue(key, u"DriverVersion");
  // Here the version is stored as the packed number itself in 8 bytes, not as text: 6.6 gives
  // 0x0006000600000000.
  EXPECT_EQ(win::REG_BINARY, version.type);
  ASSERT_EQ(8u, version.bytes.size());
  std::uint64_t quad = 0;
  std::memcpy(&quad, version.bytes.data(), 8);
  EXPECT_EQ(0x0006000600000000ull, quad);
  RegistryValue date = ReadValue(key, u"DriverDate");
  EXPECT_EQ(win::REG_BINARY, date.type);
  EXPECT_EQ(std::vector<win::BYTE>(8, 0), date.bytes);
  EXPECT_FALSE(ReadValue(key, u"Attributes").found);
  EXPECT_EQ(u"usbprint\\zantorzt410a1", ReadValue(key, u"HardwareID").Text());
  EXPECT_EQ(u"cfg.dll", ReadValue(key, u"Configuration File").Text());
  EXPECT_EQ("a", ReadNative(u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\a.dll"));
}

TEST_F(InstallerDriverKeyTest, ALongFileListIsRegisteredWhole) {
  MakeWindows(kWindowsVista);
  std::string section = "[Files]\r\n";
  std::u16string expected;
  // Each name has 31 characters, a number of one to three digits and .dll, with a null after it.
  // Over 150 files that is 150 * 36 + 340 digits = 5740 characters, and the closing null makes
  // 5741.
  for (int i = 0; i < 150; ++i) {
    const std::string name = "a_driver_file_with_a_long_name_" + std::to_string(i) + ".dll";
    section += name + "\r\n";
    WriteHost(u"C:\\Pkg\\drv\\" + win::W(name), "x");
    expected += win::W(name) + u'\0';
  }
  expected += u'\0';
  // Guards the test's own data: a shorter list would not show whether a long one is cut off.
  ASSERT_GT(expected.size(), 4096u);
  WriteInf(DriverInf("DriverFile=tvd.dll\r\nCopyFiles=Files", section + "[DestinationDirs]\r\n"));
  WriteDriverFile();
  Installer_Driver driver(&installer_, OString(kDriverInfPath), OString("Inst"));
  ASSERT_TRUE(driver.Install(OString("ZT410"), OString("Zantor"), OString("")));
  RegistryValue dependent = ReadValue(
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\ZT410",
      u"Dependent Files");
  EXPECT_EQ(expected, std::u16string(reinterpret_cast<const char16_t *>(dependent.bytes.data()),
                                     dependent.bytes.size() / 2));
}

TEST_F(InstallerDriverKeyTest, ASecondInstallInOneRunOnlyWarns) {
  InstallDriver(kWindowsVista, u"Windows x64", 3);
  // A new driver object on the same installer, which still knows ZT410. The name is given in lower
  // case: known drivers are matched without regard to case, and the call counts as success.
  Installer_Driver again(&installer_, OString(kDriverInfPath), OString("Inst"));
  EXPECT_TRUE(again.Install(OString("zt410"), OString("Zantor"), OString("")));
  EXPECT_TRUE(Logged("Installer_Driver::Install: Driver already installed."));
}

TEST_F(InstallerDriverKeyTest, ADriverWithoutAVersionNumberIsRefusedNotRegistered) {
  MakeWindows(kWindowsVista);
  // The driver file is never written, so the version number is -1. The source of a.dll is there,
  // so a missing copy source is not what fails.
  WriteInf(DriverInf("DriverFile=missing.dll\r\nCopyFiles=Files", "[Files]\r\na.dll\r\n"));
  WriteHost(u"C:\\Pkg\\drv\\a.dll", "a");
  Installer_Driver driver(&installer_, OString(kDriverInfPath), OString("Inst"));
  EXPECT_FALSE(driver.Install(OString("ZT410"), OString("Zantor"), OString("")));
  EXPECT_TRUE(Logged("Installer_Driver::Install: Driver failed to install."));
  // Version--1 is the folder that -1 would give; no driver may be registered under it.
  EXPECT_FALSE(ReadValue(u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\"
                         u"Version--1\\ZT410",
                         u"Driver")
                   .found);
  // The refused name must not count as known, or a later install in this run could be taken as
  // already done.
  EXPECT_FALSE(installer_.IsKnownDriver(OString("ZT410")));
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// Every line of an install section that names a file, and the sections it leads to: a
// name that is no plain file name (or a source folder outside the package) refuses the
// driver with that name in its words; the names a package really uses stay accepted.
TEST_F(InstallerDriverTest, EveryFileNameOfTheInfMustBeAPlainName) {
  struct Case {
    const char *name;
    std::string installLines, more;
    const char *refused;  // the text the refusal quotes; null when the driver is taken
  };
  const std::string copy = "CopyFiles=Files\r\n";
  // Refused are parent steps, a drive path, device names with or without an extension (NUL,
  // lpt1.dll), slashes of both kinds and the character '|'. Allowed are blanks, '#' and a
  // subfolder below Program Files that has no parent step. A copy line with one name uses it as
  // target and source, so that single name is checked.
  const Case cases[] = {
      {"plain names, blanks, a '#' and flags", "DriverFile=tvd.dll\r\nDataFile=Z T.gpd\r\n" + copy,
       "[Files]\r\ntvd.dll,,,0x4\r\nnew.dll,tv#base.ddz\r\n[DestinationDirs]\r\nFiles=16422,"
       "Tavrine\\Tools\r\n",
       nullptr},
      {"ConfigFile", "DriverFile=tvd.dll\r\nConfigFile=..\\cfg.dll", "", "..\\cfg.dll"},
      {"DataFile", "DriverFile=tvd.dll\r\nDataFile=C:\\x.gpd", "", "C:\\x.gpd"},
      {"HelpFile", "DriverFile=tvd.dll\r\nHelpFile=NUL", "", "NUL"},
      {"DriverFile", "DriverFile=lpt1.dll", "", "lpt1.dll"},
      {"LanguageMonitor", "DriverFile=tvd.dll\r\nLanguageMonitor=\"Mon,sub/mon.dll\"", "", "sub/mon.dll"},
      {"a copy line's target", "DriverFile=tvd.dll\r\n" + copy, "[Files]\r\n..,tvd.dll\r\n", ".."},
      {"a copy line's source", "DriverFile=tvd.dll\r\n" + copy, "[Files]\r\nx.dll,a|b.dll\r\n", "a|b.dll"},
      {"a copy line alone", "DriverFile=tvd.dll\r\n" + copy, "[Files]\r\nx\\..\\..\\y.dll\r\n",
       "x\\..\\..\\y.dll"},
      {"a folder below Program Files", "DriverFile=tvd.dll\r\n" + copy,
       "[Files]\r\ntvd.dll\r\n[DestinationDirs]\r\nFiles=16422,\"Tavrine\\..\\..\"\r\n", "Tavrine\\..\\.."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(WindowsRelease{});
    WriteInf(DriverInf(c.installLines, c.more));
    WriteDriverFile();
    Installer installer;
    Installer_Driver driver(&installer, OString(kDriverInfPath), OString("Inst"));
    driver.Load();
    EXPECT_EQ(c.refused != nullptr, driver.IsRefused()) << Narrow(driver.GetRefusal());
    if (c.refused) {
      // The refusal quotes the name as read, after the INF's own quotes are dropped, as in the
      // case of the folder below Program Files.
      EXPECT_NE(std::string::npos, Narrow(driver.GetRefusal()).find(std::string("'") + c.refused + "'"))
          << Narrow(driver.GetRefusal());
      EXPECT_FALSE(driver.Install(OString("T"), OString("Firm"), OString("")));
      EXPECT_FALSE(Exists(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvd.dll"));
    }
  }
}

}  // namespace
}  // namespace engine_test
