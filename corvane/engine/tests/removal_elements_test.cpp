#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/directory_element.h"
#include "analysis/driver_element.h"
#include "analysis/driver_files.h"
#include "analysis/file_element.h"
#include "analysis/file_element_inf.h"
#include "analysis/file_paths.h"
#include "analysis/installation_manager.h"
#include "analysis/printer_element.h"
#include "removal_fixture.h"
#include "windows6_fixture.h"

namespace engine_test {
namespace removal_elements_test {

constexpr const char16_t *kX64 = u"Windows x64";
constexpr const char16_t *kX86 = u"Windows NT x86";

std::vector<std::string> Keys(const InstallationManager &manager, const char *kind) {
  OStringArray keys;
  manager.GetElementKeys(OString(kind), keys);
  std::vector<std::string> out;
  for (int i = 0; i < keys.GetSize(); ++i) {
    out.push_back(Narrow(keys[i]));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---- The element map ----------------------------------------------------------------

class ElementMapTest : public RemovalFixture {};

TEST_F(ElementMapTest, NamesMatchIgnoringCaseWhileKeysAndKindsMatchExactly) {
  InstallationManager manager;
  PrinterElement *printer = manager.AddPrinterElement(OString("Label Printer"));
  ASSERT_NE(nullptr, printer);
  EXPECT_EQ("printer#Label Printer", Narrow(printer->GetKey()));
  EXPECT_EQ(printer, manager.FindElement(OString("label printer"), OString("printer")));
  EXPECT_EQ(nullptr, manager.GetElement(OString("printer#label printer")));
  EXPECT_EQ(printer, manager.GetElement(OString("printer#Label Printer")));
  EXPECT_EQ(nullptr, manager.FindElement(OString("Label Printer"), OString("Printer")));
  EXPECT_EQ(printer, manager.AddPrinterElement(OString("LABEL PRINTER")));

  // A file's whole key is lower-cased: two spellings of one path are one element.
  FileElement *file = manager.AddFileElement(OString("C:\\Windows\\System32\\ABC.dll"));
  EXPECT_EQ("file#c:\\windows\\system32\\abc.dll", Narrow(file->GetKey()));
  EXPECT_EQ("C:\\Windows\\System32\\ABC.dll", Narrow(file->GetName()));
  EXPECT_EQ(file, manager.AddFileElement(OString("c:\\windows\\system32\\abc.DLL")));
  EXPECT_EQ(2, manager.GetCount());

  EXPECT_TRUE(Keys(manager, "Printer").empty());
  EXPECT_EQ(std::vector<std::string>{"printer#Label Printer"}, Keys(manager, "printer"));
  EXPECT_EQ(std::vector<std::string>{"file#c:\\windows\\system32\\abc.dll"}, Keys(manager, "file"));
  // A plain file where an INF package is asked for is not turned into one.
  EXPECT_EQ(nullptr, manager.AddInfPackage(OString("C:\\WINDOWS\\system32\\abc.dll")));
  EXPECT_EQ(2, manager.GetCount());
}

TEST_F(ElementMapTest, RelatedItemsAreHeldOnceAndCompareExactly) {
  PrinterElement printer(OString("P"));
  printer.AddRelatedItem(OString("driver#X"));
  printer.AddRelatedItem(OString("driver#X"));
  printer.AddRelatedItem(OString("port#USB001"));
  EXPECT_EQ(2, printer.GetRelatedItems().GetSize());
  EXPECT_TRUE(printer.ContainsItem(OString("driver#X")));
  EXPECT_FALSE(printer.ContainsItem(OString("Driver#X")));
  EXPECT_FALSE(printer.ContainsItem(OString("driver#x")));
  // The base installs nothing; a printer the spooler does not have counts as removed.
  EXPECT_FALSE(printer.Install());
  EXPECT_TRUE(printer.Remove());
  EXPECT_TRUE(PrinterElement(OString("\\\\server\\P")).IsConnection());
  EXPECT_FALSE(printer.IsConnection());
}

TEST_F(ElementMapTest, ReferencesPrintersAndClear) {
  WriteConfigFile(u"C:\\Drivers\\tvuzt4.dll", "Tavrine Scientific", "7.4.3.10");
  AddDriver(u"ZT410", kX64, u"C:\\Drivers\\TVDZT4.GPD", u"C:\\Drivers\\tvuzt4.dll");
  InstallationManager manager;
  DriverElement *driver = manager.AddDriverElement(OString("ZT410"));
  ASSERT_NE(nullptr, driver);
  EXPECT_EQ("zt", Narrow(driver->GetFamilyCode()));
  PrinterElement *first = manager.AddPrinterElement(OString("Front desk"));
  first->SetDriverKey(driver->GetKey());
  first->SetDriverName(OString("ZT410"));
  first->SetPortName(OString("USB001"));
  first->AddRelatedItem(driver->GetKey());
  PrinterElement *second = manager.AddPrinterElement(OString("Back office"));
  second->SetDriverKey(OString("driver#Gone"));
  second->AddRelatedItem(driver->GetKey());

  const struct {
    const char *code;
    std::vector<std::string> printers;
  } families[] = {{"ZT", {"printer#Front desk"}}, {"zt", {"printer#Front desk"}}, {"zq", {}}};
  for (const auto &family : families) {
    OStringArray found;
    found.Add(OString("kept"));
    manager.GetPrintersUsing(OString(family.code), found);
    std::vector<std::string> keys;
    for (int i = 1; i < found.GetSize(); ++i) {
      keys.push_back(Narrow(found[i]));
    }
    EXPECT_EQ("kept", Narrow(found[0])) << family.code;
    EXPECT_EQ(family.printers, keys) << family.code;
  }

  const struct {
    const char *name;
    std::vector<const char *> excluded;
    bool referenced;
  } references[] = {
      {"nothing excluded", {}, true},
      {"one referrer left", {"printer#Front desk"}, true},
      {"every referrer excluded", {"printer#Front desk", "printer#Back office"}, false},
      {"keys compare exactly", {"printer#front desk", "printer#Back office"}, true},
  };
  for (const auto &c : references) {
    OStringArray excluded;
    for (const char *key : c.excluded) {
      excluded.Add(OString(key));
    }
    EXPECT_EQ(c.referenced, manager.IsReferencedByOthers(driver->GetKey(), excluded)) << c.name;
  }

  EXPECT_TRUE(manager.FindPrinter(OString("zt410"), OString("usb001")));
  EXPECT_FALSE(manager.FindPrinter(OString("ZT410"), OString("USB002")));

  manager.Clear();
  EXPECT_EQ(0, manager.GetCount());
  EXPECT_EQ(nullptr, manager.FindElement(OString("Front desk"), OString("printer")));
  EXPECT_EQ(nullptr, manager.GetElement(OString("driver#ZT410")));
  EXPECT_TRUE(Keys(manager, "printer").empty());
  EXPECT_FALSE(manager.IsReferencedByOthers(OString("driver#ZT410"), OStringArray()));
}

TEST_F(ElementMapTest, PackagesLieUnderTheNativeProgramFiles) {
  InstallationManager manager;
  EXPECT_EQ(Narrow(GetProgramFilesPath()) + "\\Tavrine\\Printer Drivers\\Packages",
            Narrow(manager.GetPackageFolder()));
  EXPECT_EQ(std::string::npos, Narrow(manager.GetPackageFolder()).find("(x86)"));
}

// ---- Driver elements ----------------------------------------------------------------

class DriverElementTest : public RemovalFixture {};

TEST_F(DriverElementTest, RecordsAreFoundByTheirExactNameOnly) {
  WriteConfigFile(u"C:\\Drivers\\tvuzt4.dll", "Tavrine Scientific", "7.4.3.10");
  AddDriver(u"ZT410", kX64, u"C:\\Drivers\\tvdzt4.gpd", u"C:\\Drivers\\tvuzt4.dll");
  DriverInfoBuffer buffer;
  EXPECT_NE(nullptr, buffer.Get(OString("ZT410"), true));
  EXPECT_EQ(nullptr, buffer.Get(OString("zt410"), true));
  EXPECT_EQ(nullptr, buffer.Get(OString("ZT410"), false));
  EXPECT_NE(nullptr, buffer.Find(OString("ZT410")));
  EXPECT_EQ(nullptr, buffer.Find(OString("Zt410")));

  DriverElement driver(OString("ZT410"), nullptr);
  EXPECT_EQ("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvdzt4.dll", Narrow(driver.GetDriverPath()));
  EXPECT_EQ("C:\\Drivers\\tvdzt4.gpd", Narrow(driver.GetDataFile()));
  EXPECT_EQ("C:\\Drivers\\tvuzt4.dll", Narrow(driver.GetConfigFile()));
  EXPECT_EQ("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvhelp.chm", Narrow(driver.GetHelpFile()));
  OStringArray dependent;
  driver.GetDependentFiles(dependent);
  ASSERT_EQ(2, dependent.GetSize());
  EXPECT_EQ("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvlang.dll", Narrow(dependent[1]));
  EXPECT_EQ(3u, driver.GetVersionNumber());
  EXPECT_EQ("Zantor", Narrow(driver.GetManufacturer()));
  EXPECT_EQ("usbprint\\zantorzt410a1", Narrow(driver.GetHardwareId()));
  EXPECT_EQ("Tavrine Scientific", Narrow(driver.GetProvider()));
  EXPECT_EQ("7.4.3.10", Narrow(driver.GetDriverVersion()));
  EXPECT_TRUE(driver.IsTavrineDriver());

  // A driver the spooler does not know answers with nothing.
  DriverElement unknown(OString("zt410"), nullptr);
  EXPECT_EQ("", Narrow(unknown.GetDataFile()));
  EXPECT_EQ(0u, unknown.GetVersionNumber());
  EXPECT_EQ("", Narrow(unknown.GetDriverVersion()));
  EXPECT_FALSE(unknown.IsTavrineDriver());
  OString inf("unchanged");
  EXPECT_FALSE(unknown.GetInfPath(inf));
  EXPECT_EQ("unchanged", Narrow(inf));
}

TEST_F(DriverElementTest, FamilyCodeAndVersionComeFromTheDriversFiles) {
  WriteConfigFile(u"C:\\Drivers\\tvuzt4.dll", "Tavrine Scientific", "7.4.3.10");
  WriteConfigFile(u"C:\\Drivers\\other.dll", "Other Maker", "2.0");
  WriteConfigFile(u"C:\\Drivers\\Tavrine_V3_ConfigDispatcher.dll", "Tavrine Software", "9.9");
  const struct {
    const char *name;
    const char16_t *dataFile, *configFile;
    const char *family, *version;
  } cases[] = {
      {"firm's driver", u"C:\\Drivers\\TVDZT4.GPD", u"C:\\Drivers\\tvuzt4.dll", "zt", "7.4.3.10"},
      {"five characters", u"C:\\Drivers\\abcde", u"C:\\Drivers\\tvuzt4.dll", "de", "7.4.3.10"},
      {"four characters", u"C:\\Drivers\\tvdz", u"C:\\Drivers\\tvuzt4.dll", "", "7.4.3.10"},
      {"another maker", u"C:\\Drivers\\tvdzt4.gpd", u"C:\\Drivers\\other.dll", "", "2.0"},
      {"dispatcher, four numbers", u"C:\\Drivers\\model_7.4.2.1.dat",
       u"C:\\Drivers\\Tavrine_V3_ConfigDispatcher.dll", "el", "7.4.2"},
      {"dispatcher, letters skipped", u"C:\\Drivers\\model_v12b.3",
       u"C:\\Drivers\\Tavrine_V3_ConfigDispatcher.dll", "el", "12.3"},
      // No "_": the folders' digits count too.
      {"dispatcher without underscore", u"C:\\V5\\Drivers\\model7.dat",
       u"C:\\Drivers\\Tavrine_V3_ConfigDispatcher.dll", "el", "57."},
  };
  int n = 0;
  for (const auto &c : cases) {
    const std::u16string name = u"Driver " + win::W(std::to_string(n++).c_str());
    AddDriver(name, kX64, c.dataFile, c.configFile);
    DriverElement driver(OString(name.c_str()), nullptr);
    EXPECT_EQ(c.family, Narrow(driver.GetFamilyCode())) << c.name;
    EXPECT_EQ(c.version, Narrow(driver.GetDriverVersion())) << c.name;
  }
  EXPECT_TRUE(IsV3ConfigDispatcher(OString("C:\\x\\Tavrine_V3_ConfigDispatcher.dll")));
  EXPECT_FALSE(IsV3ConfigDispatcher(OString("C:\\x\\tavrine_v3_configdispatcher.dll")));
  EXPECT_EQ(1, CompareDriverVersions(OString("7.4.3.10"), OString("7.4.2.1")));
  EXPECT_EQ(0, CompareDriverVersions(OString("7.4"), OString("7.4")));
  EXPECT_EQ(-1, CompareDriverVersions(OString("7.4"), OString("7.5")));
}

TEST_F(DriverElementTest, RemovalTakesTheOtherEnvironmentFirstThenTheNativeOne) {
  using Deletions = std::vector<DriverDeletion>;
  const struct {
    const char *name;
    const char *architecture;
    std::vector<const char16_t *> environments;  // where ZT410 is installed
    const char16_t *infPath;                     // of the other environment's driver
    win::DWORD otherFails;                       // error of the other environment's deletion
    Deletions deletions;
    bool removed;
    const char *logged;
  } cases[] = {
      {"unknown driver",
       "x64",
       {},
       u"",
       0,
       {{"driver", "(native)", "ZT410"}},
       true,
       "DriverElement::Remove: DeletePrinterDriver of: ZT410 failed with ERROR_UNKNOWN_PRINTER_DRIVER, "
       "returning "
       "success"},
      {"32-bit, no x64 key",
       "x86",
       {kX86},
       u"",
       0,
       {{"driver", "(native)", "ZT410"}},
       true,
       "DriverElement::Remove: DeletePrinterDriver of: ZT410 returned success"},
      {"x86 key without infPath",
       "x64",
       {kX64, kX86},
       u"",
       0,
       {{"driver", "Windows NT x86", "ZT410"}, {"driver", "(native)", "ZT410"}},
       true,
       "DriverElement::Remove: DeletePrinterDriver of: ZT410 returned success"},
      {"x86 key with infPath",
       "x64",
       {kX64, kX86},
       u"C:\\Windows\\INF\\oem12.inf",
       0,
       {{"driver", "Windows NT x86", "ZT410"},
        {"package", "Windows NT x86", "C:\\Windows\\INF\\oem12.inf"},
        {"driver", "(native)", "ZT410"}},
       true,
       "DriverElement::Remove: DeletePrinterDriverPackage (x86 driver) of: ZT410 failed with 0x80070002"},
      {"x64 key on 32-bit",
       "x86",
       {kX86, kX64},
       u"",
       0,
       {{"driver", "Windows x64", "ZT410"}, {"driver", "(native)", "ZT410"}},
       true,
       "DriverElement::Remove: Calling DeletePrinterDriver with: ZT410"},
      {"failed x86 deletion",
       "x64",
       {kX64, kX86},
       u"C:\\Windows\\INF\\oem12.inf",
       win::ERROR_ACCESS_DENIED,
       {{"driver", "Windows NT x86", "ZT410"}, {"driver", "(native)", "ZT410"}},
       true,
       "DriverElement::Remove: DeletePrinterDriver (x86 driver) of: ZT410 failed with 0x00000005"},
  };
  for (const auto &c : cases) {
    recordingScope_.reset();
    MakeWindows(WindowsRelease{10, 0, c.architecture});
    for (const char16_t *environment : c.environments) {
      const bool native = (std::u16string(environment) == kX64) == (std::string(c.architecture) == "x64");
      AddDriver(u"ZT410", environment, u"tvdzt4.gpd", u"tvuzt4.dll", native ? u"" : c.infPath);
    }
    RecordingSpooler &recorder = Record();
    recorder.failDeletion = [&](const std::string &environment) {
      return environment == "(native)" ? 0 : c.otherFails;
    };
    EXPECT_EQ(c.removed, DriverElement(OString("ZT410"), nullptr).Remove()) << c.name;
    EXPECT_EQ(c.deletions, recorder.deletions) << c.name;
    EXPECT_TRUE(Logged(c.logged)) << c.name << testing::PrintToString(LoggedTexts());
    EXPECT_TRUE(Logged("DriverElement::Remove: Calling DeletePrinterDriver with: ZT410")) << c.name;
    // The native driver is gone whatever happened to the other one.
    DriverInfoBuffer buffer;
    EXPECT_EQ(nullptr, buffer.Get(OString("ZT410"), true)) << c.name;
  }
}

TEST_F(DriverElementTest, ADriverInUseIsRetriedOnceAfterTheEnginesSpoolerRestart) {
  const struct {
    const char *name;
    bool withEngine;
    int inUseAnswers;  // native deletions answered "in use"
    bool removed;
    int restarts;
    int nativeCalls;
  } cases[] = {
      {"engine, retry works", true, 1, true, 1, 2},
      {"engine, still in use", true, 5, false, 1, 2},
      {"no engine", false, 1, false, 0, 1},
  };
  for (const auto &c : cases) {
    recordingScope_.reset();
    MakeWindows(WindowsRelease{});
    AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll");
    RecordingSpooler &recorder = Record();
    int answers = c.inUseAnswers;
    recorder.failDeletion = [&](const std::string &) -> win::DWORD {
      return answers-- > 0 ? win::ERROR_PRINTER_DRIVER_IN_USE : 0;
    };
    CountingEngine engine;
    EXPECT_EQ(c.removed, DriverElement(OString("ZT410"), c.withEngine ? &engine : nullptr).Remove())
        << c.name;
    EXPECT_EQ(c.restarts, engine.restarts) << c.name;
    EXPECT_EQ(static_cast<size_t>(c.nativeCalls), recorder.deletions.size()) << c.name;
    EXPECT_EQ(!c.removed, Logged("DriverElement::Remove: DeletePrinterDriver of: ZT410 failed with "
                                 "ERROR_PRINTER_DRIVER_IN_USE, returning false"))
        << c.name;
  }
}

TEST_F(DriverElementTest, OtherFailuresAreReportedWithTheirCode) {
  AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll");
  DropAdministratorRights();
  EXPECT_FALSE(DriverElement(OString("ZT410"), nullptr).Remove());
  EXPECT_TRUE(
      Logged("DriverElement::Remove: DeletePrinterDriver of: ZT410 failed with GetLastError: 0x00000005"));
}

// ---- File, INF and folder elements ----------------------------------------------------

class FileElementTest : public RemovalFixture {
 protected:
  // A DLL the spooler holds loaded (a registered monitor's).
  void LoadMonitor(const std::u16string &dll) {
    std::u16string name = u"Test Monitor", environment = u"Windows x64", file = dll;
    win::MONITOR_INFO_2W info{name.data(), environment.data(), file.data()};
    ASSERT_TRUE(win::spooler().AddMonitorW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info)));
  }
  std::vector<std::string> Listing(const std::u16string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(HostPath(folder))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileElementTest, FilesGoAtOnceOrAtTheNextRestart) {
  const std::u16string dll = u"C:\\Windows\\System32\\tvtlmon.dll";
  struct Case {
    const char *name;
    std::function<void()> prepare;
    bool removed, delayMoved, stays;
    const char *remains;  // file left in the folder until the restart
  };
  win::HANDLE held = win::INVALID_HANDLE_VALUE;
  const Case cases[] = {
      {"missing", [] {}, true, false, false, nullptr},
      {"plain", [&] { WriteHost(dll, "x"); }, true, false, false, nullptr},
      {"read-only",
       [&] {
         WriteHost(dll, "x");
         OWow64RedirectionGuard native;
         ASSERT_TRUE(win::files().SetFileAttributesW(dll.c_str(), win::FILE_ATTRIBUTE_READONLY));
       },
       true, false, false, nullptr},
      {"loaded image",
       [&] {
         WriteHost(dll, "x");
         LoadMonitor(u"tvtlmon.dll");
       },
       true, false, false, "tvtlmon0.del"},
      {"held open",
       [&] {
         WriteHost(dll, "x");
         held = HoldOpen(dll);
       },
       true, true, true, nullptr},
  };
  for (const Case &c : cases) {
    MakeWindows(WindowsRelease{});
    WriteHost(u"C:\\Windows\\System32\\other.dll", "o");
    c.prepare();
    const auto before = Listing(u"C:\\Windows\\System32");
    FileElement file(OString(dll.c_str()));
    EXPECT_EQ("tvtlmon.dll", Narrow(file.GetFileName())) << c.name;
    EXPECT_EQ(c.removed, file.Remove()) << c.name;
    EXPECT_EQ(c.delayMoved, file.IsDelayMoved()) << c.name;
    EXPECT_EQ(c.stays, Exists(dll)) << c.name;
    if (c.remains) {
      EXPECT_TRUE(Exists(u"C:\\Windows\\System32\\" + win::W(c.remains))) << c.name;
      EXPECT_TRUE(Logged("FileElement::Remove: Unable to delete C:\\Windows\\System32\\" +
                         std::string(c.remains) + " marking for delay move"))
          << c.name;
    }
    if (std::string(c.name) == "missing") {
      EXPECT_EQ(before, Listing(u"C:\\Windows\\System32")) << c.name;
    }
    if (held != win::INVALID_HANDLE_VALUE) {
      win::kernel().CloseHandle(held);
      held = win::INVALID_HANDLE_VALUE;
    }
    system().Restart();
    EXPECT_FALSE(Exists(dll)) << c.name;
    if (c.remains) {
      EXPECT_FALSE(Exists(u"C:\\Windows\\System32\\" + win::W(c.remains))) << c.name;
    }
    EXPECT_TRUE(Exists(u"C:\\Windows\\System32\\other.dll")) << c.name;
  }
}

TEST_F(FileElementTest, AFileThatCanNeitherGoNorBeScheduledIsReportedAsStaying) {
  DropAdministratorRights();
  const std::u16string path = u"C:\\Users\\Public\\tvtool.exe";
  WriteHost(path, "x");
  win::HANDLE held = HoldOpen(path);
  FileElement file(OString(path.c_str()));
  EXPECT_FALSE(file.Remove());
  EXPECT_FALSE(file.IsDelayMoved());
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(
      Logged("FileElement::Remove: Unable to delete C:\\Users\\Public\\tvtool.exe or to mark it for delay "
             "move, GetLastError: 0x00000005"));
  win::kernel().CloseHandle(held);
  system().Restart();
  EXPECT_TRUE(Exists(path));
}

TEST_F(FileElementTest, InfPackagesGoByTheirRemovalMethod) {
  const std::u16string inf = u"C:\\Windows\\INF\\oem12.inf", pnf = u"C:\\Windows\\INF\\oem12.pnf";
  const struct {
    const char *name;
    int method;
    bool inUse;  // a driver's package, so that the spooler keeps it
    bool infStays, pnfStays;
    const char *logged;
  } cases[] = {
      {"method 0 does nothing", 0, false, true, true, nullptr},
      {"method 3 in use: no fallback", 3, true, true, true,
       "FileElementINF::RemoveDriverPackage: DeletePrinterDriverPackage of: C:\\Windows\\INF\\oem12.inf "
       "failed "
       "with 0x80070BC7"},
      // Not a published name of the driver store: SetupUninstallOEMInfA fails, and the
      // files are deleted as plain files.
      {"method 1 falls back", 1, false, false, false,
       "FileElementINF::_UninstallOEMInf: Calling SetupUninstallOEMInfA on: C:\\Windows\\INF\\oem12.inf"},
  };
  for (const auto &c : cases) {
    MakeWindows(WindowsRelease{});
    WriteHost(inf, "[Version]\r\nClass=Printer\r\n");
    WriteHost(pnf, "compiled");
    if (c.inUse) {
      AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll", inf);
    }
    FileElementINF element(OString(inf.c_str()));
    EXPECT_EQ(1, element.GetRemovalMethod()) << c.name;
    element.UseRemovalMethod(c.method);
    EXPECT_TRUE(element.Remove()) << c.name;
    EXPECT_EQ(c.infStays, Exists(inf)) << c.name;
    EXPECT_EQ(c.pnfStays, Exists(pnf)) << c.name;
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.name << testing::PrintToString(LoggedTexts());
    }
  }
  FileElementINF element(OString(inf.c_str()));
  element.SetRemovalMethod(false);
  EXPECT_EQ(1, element.GetRemovalMethod());
  element.SetRemovalMethod(true);
  EXPECT_EQ(3, element.GetRemovalMethod());
}

TEST_F(FileElementTest, ThePrecompiledCompanionDropsTheLastThreeCharacters) {
  const struct {
    const char16_t *path, *companion;
  } cases[] = {
      {u"C:\\Drv\\pkg.inf", u"C:\\Drv\\pkg.pnf"},
      {u"C:\\Drv\\PKG.INF", u"C:\\Drv\\PKG.pnf"},
      {u"C:\\Drv\\pkg.in_", u"C:\\Drv\\pkg.pnf"},
      {u"C:\\Drv\\pkginfo", u"C:\\Drv\\pkgipnf"},
  };
  for (const auto &c : cases) {
    MakeWindows(WindowsRelease{});
    WriteHost(c.path, "inf");
    WriteHost(c.companion, "pnf");
    WriteHost(u"C:\\Drv\\pkg.txt", "kept");
    FileElementINF element(OString(c.path));
    element.UseRemovalMethod(4);  // no such method: straight to the plain deletion
    EXPECT_TRUE(element.Remove()) << win::Utf16ToUtf8(c.path);
    EXPECT_FALSE(Exists(c.path)) << win::Utf16ToUtf8(c.path);
    EXPECT_FALSE(Exists(c.companion)) << win::Utf16ToUtf8(c.path);
    EXPECT_TRUE(Exists(u"C:\\Drv\\pkg.txt")) << win::Utf16ToUtf8(c.path);
  }
}

TEST_F(FileElementTest, OnlyFoldersWithoutFilesAreRemovedDeepestFirst) {
  WriteHost(u"C:\\T\\a\\b\\keep.txt", "x");
  for (const char *folder : {"T/a/c", "T/d/e/f", "T/d/g"}) {
    std::filesystem::create_directories(sim_->root() + "/drives/c/" + folder);
  }
  OStringArray collected;
  DirectoryElement::CollectEmptyDirectories(OString("C:\\T"), collected);
  std::vector<std::string> order;
  for (int i = 0; i < collected.GetSize(); ++i) {
    order.push_back(Narrow(collected[i]));
  }
  // Every folder comes after the folders below it; "b" holds a file and is left out.
  auto at = [&](const char *path) { return std::find(order.begin(), order.end(), path) - order.begin(); };
  EXPECT_EQ(order.end(), std::find(order.begin(), order.end(), "C:\\T\\a\\b"));
  EXPECT_LT(at("C:\\T\\d\\e\\f"), at("C:\\T\\d\\e"));
  EXPECT_LT(at("C:\\T\\d\\e"), at("C:\\T\\d"));
  EXPECT_LT(at("C:\\T\\a\\c"), at("C:\\T\\a"));
  EXPECT_LT(at("C:\\T\\d"), at("C:\\T"));
  EXPECT_EQ(7u, order.size());

  DirectoryElement folder(OString("C:\\T"));
  EXPECT_EQ("directory#C:\\T", Narrow(folder.GetKey()));
  EXPECT_TRUE(folder.Remove());
  EXPECT_TRUE(Logged("DirectoryElement::Remove: Remove Directory \"C:\\T\""));
  EXPECT_TRUE(Exists(u"C:\\T\\a\\b\\keep.txt"));
  for (const char16_t *gone : {u"C:\\T\\a\\c", u"C:\\T\\d"}) {
    EXPECT_FALSE(Exists(gone)) << win::Utf16ToUtf8(gone);
  }
  // A missing folder is nothing to do.
  EXPECT_TRUE(DirectoryElement(OString("C:\\Missing")).Remove());
}

class InfPnputilRemovalTest : public Windows6Fixture {};

TEST_F(InfPnputilRemovalTest, PnputilThatCannotStartLeavesThePackageToThePlainDeletion) {
  const std::u16string inf = u"C:\\Windows\\INF\\oem12.inf", pnf = u"C:\\Windows\\INF\\oem12.pnf";
  MakeMachine([](win::sim::MachineDescription &machine) { machine.elevationDeclined = true; });
  WriteHost(inf, "[Version]\r\nClass=Printer\r\n");
  WriteHost(pnf, "compiled");
  FileElementINF element(OString(inf.c_str()));
  element.UseRemovalMethod(2);
  EXPECT_TRUE(element.Remove());
  EXPECT_EQ(1u, ElevatedRuns().size());
  EXPECT_TRUE(Logged("FileElementINF::PnputilRemoveOEMInf: Returning false"));
  EXPECT_FALSE(Exists(inf));
  EXPECT_FALSE(Exists(pnf));
}

}  // namespace removal_elements_test
}  // namespace engine_test
