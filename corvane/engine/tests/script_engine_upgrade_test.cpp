// The upgrade pass: the files it replaces (once each, identical ones not at all, those
// in use at the next restart, a failed copy undone), the firm's shared programs, card
// printer and network monitor files from the base archive, the driver version keys,
// and the new default, name and share of an upgraded printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/printer_element.h"
#include "analysis/saved_settings.h"
#include "engine/app_folders.h"
#include "upgrade_fixture.h"

namespace engine_test {
namespace {

class ScriptEngineUpgradeTest : public UpgradeFixture {
 protected:
  // The pass over the upgrade lines, from the upgrade driver set.
  std::uint32_t Upgrade(std::initializer_list<std::string> lines, ScriptEngine **kept = nullptr) {
    engine_ = std::make_unique<ScriptEngine>(&installer_, Ticket(lines), OString(kUpgradeSetFolder), nullptr);
    ProcessAll(*engine_);
    if (kept) {
      *kept = engine_.get();
    }
    return engine_->Upgrade();
  }
  // The bytes of a file of the base archive's source folder.
  static std::string BaseFile(const std::string &name) {
    const auto path = std::filesystem::path(corvane_test::TestPackageDir())
                          .parent_path()
                          .parent_path()
                          .parent_path()
                          .parent_path() /
                      "corvane" / "testdata" / "base" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // A file of the native system folder (a 32-bit program's view is redirected).
  std::string ReadNative(const std::u16string &path) {
    std::ifstream in(HostPathOfNew(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Temp(const std::string &name) { return Narrow(GetWizardTempDirectory()) + "\\" + name; }

  Installer installer_;
  std::unique_ptr<ScriptEngine> engine_;
};

TEST_F(ScriptEngineUpgradeTest, SharedFilesAreReplacedOnceAndIdenticalOnesNotAtAll) {
  InstallPrinter("Zebra ZXP Series 3 Card Printer", "Cards", kUpgradeSetFolder);
  InstallPrinter("ZT410", "Office");
  const std::u16string shared = std::u16string(kDriverFolder3) + u"\\tvdzt4.dll";
  const std::u16string identical = std::u16string(kDriverFolder3) + u"\\tvtlmon.dll";
  const std::string monitorBefore = ReadHost(identical);
  // Both held by another program: the shared file can be replaced only at the next
  // restart, and the identical one would be too if it were listed.
  win::HANDLE sharedHeld = HoldOpen(shared);
  win::HANDLE identicalHeld = HoldOpen(identical);
  ScriptEngine *engine = nullptr;
  EXPECT_EQ(
      std::uint32_t(ProcessLine_Success | ProcessLine_Reboot),
      Upgrade({"upgrade /name:\"Office\"", "upgrade /name:\"Cards\"", "upgradedevmode /name:\"Office\""},
              &engine));
  win::kernel().CloseHandle(sharedHeld);
  win::kernel().CloseHandle(identicalHeld);
  const std::string folder = Narrow(OString(kDriverFolder3));
  EXPECT_EQ(
      (std::vector<std::string>{"\\??\\" + folder + "\\tvdzt4.dll -> ",
                                "\\??\\" + Temp("tvdzt4.dll") + " -> \\??\\" + folder + "\\tvdzt4.dll"}),
      PendingRenames());
  EXPECT_EQ(ReadHost(std::u16string(kUpgradeSetFolder) + u"\\x64\\tvdzt4.dll"),
            ReadHost(win::W(Temp("tvdzt4.dll"))));
  EXPECT_EQ(ReadHost(std::u16string(kUpgradeSetFolder) + u"\\x64\\tvuzt4.dll"),
            ReadHost(std::u16string(kDriverFolder3) + u"\\tvuzt4.dll"));
  EXPECT_EQ(ReadHost(std::u16string(kUpgradeSetFolder) + u"\\x64\\ZT410.gpd"),
            ReadHost(std::u16string(kDriverFolder3) + u"\\ZT410.gpd"));
  EXPECT_EQ(monitorBefore, ReadHost(identical));
  // The settings line waits for the restart that puts the new files in place.
  EXPECT_EQ("!upgradedevmode /name:\"Office\"", Narrow((*engine)[2]));
  EXPECT_EQ(0, engine->GetDelayedFiles());
}

TEST_F(ScriptEngineUpgradeTest, FileReplacementsByWhatTheDestinationAllows) {
  const std::u16string folder = u"C:\\Target";
  WriteHost(u"C:\\Source\\new.dll", "new bytes");
  struct Case {
    const char *name;
    bool destinationThere, held, sourceGone;
    std::uint32_t result;
    const char *destinationAfter;  // "" when there is none
    std::size_t pending;
  } cases[] = {
      {"a new file", false, false, false, 1, "new bytes", 0},
      {"an old file replaced", true, false, false, 1, "new bytes", 0},
      {"a file in use: at the next restart", true, true, false, 8, "old bytes", 2},
      {"a copy that fails puts the old file back", true, false, true, 1 | 4, "old bytes", 0},
      {"a copy that fails where there was nothing", false, false, true, 1 | 4, "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(HostPathOfNew(folder));
    const std::u16string destination = folder + u"\\driver.dll";
    WriteHost(folder + u"\\keep.txt", "x");
    if (c.destinationThere) {
      WriteHost(destination, "old bytes");
    }
    ScriptEngine engine(&installer_, Script(), OString(kPackageFolder), nullptr);
    OStringArray sources, destinations;
    sources.Add(OString(c.sourceGone ? u"C:\\Source\\gone.dll" : u"C:\\Source\\new.dll"));
    destinations.Add(OString(destination.c_str()));
    const std::size_t pendingBefore = PendingRenames().size();
    win::HANDLE held = c.held ? HoldOpen(destination) : nullptr;
    EXPECT_EQ(c.result, engine.MoveFilesXP(sources, destinations));
    if (held) {
      win::kernel().CloseHandle(held);
    }
    EXPECT_EQ(c.destinationAfter, ReadHost(destination));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(HostPathOfNew(folder))) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"keep.txt"};
    if (*c.destinationAfter) {
      expected.insert(expected.begin(), "driver.dll");
    }
    EXPECT_EQ(expected, left) << "no file moved aside stays behind";
    EXPECT_EQ(c.pending, PendingRenames().size() - pendingBefore);
    if (c.sourceGone) {
      EXPECT_TRUE(
          Logged("ScriptEngine::MoveFilesXP: Unable to copy C:\\Source\\gone.dll to C:\\Target\\driver.dll, "
                 "GetLastError: 0x00000002"));
    }
  }
}

TEST_F(ScriptEngineUpgradeTest, TheBaseArchiveBringsCardPrinterFilesAndTheProgramsOfTheSystemsWidth) {
  for (int bits : {32, 64}) {
    SCOPED_TRACE(bits);
    MakeUpgradeSystem(WindowsRelease{}, bits);
    InstallPrinter("Zebra ZXP Series 3 Card Printer", "Cards", kUpgradeSetFolder);
    EXPECT_EQ(1u, Upgrade({"upgrade /name:\"Cards\""}));
    const std::string wide = bits == 32 ? "(x64)" : "";
    EXPECT_EQ(BaseFile("ZXPPrinter.dll"), ReadHost(std::u16string(kDriverFolder3) + u"\\ZXPPrinter.dll"));
    EXPECT_EQ(BaseFile("ZMotifToZXP3.exe"), ReadHost(std::u16string(kDriverFolder3) + u"\\ZMotifToZXP3.exe"));
    EXPECT_EQ(BaseFile("tvdal" + wide + ".exe"), ReadHost(u"C:\\Windows\\tvdal.exe"));
    EXPECT_EQ(BaseFile("tvdal_nc" + wide + ".exe"), ReadHost(u"C:\\Windows\\tvdal_nc.exe"));
    EXPECT_EQ(BaseFile("Kelvadir" + wide + ".dll"), ReadNative(u"C:\\Windows\\System32\\Kelvadir.dll"));
    EXPECT_EQ(BaseFile("tvdal" + wide + ".exe"), ReadHost(win::W(Temp("tvdal.exe"))));
  }
}

TEST_F(ScriptEngineUpgradeTest, TheNetworkMonitorGoesToTheSystemFolderAndCardFilesOnlyWithTheirDriver) {
  InstallPrinter("ZT410", "Office");
  EXPECT_EQ(1u, Upgrade({"upgrade /name:\"Office\""}));
  const std::string monitor = ReadHost(std::u16string(kUpgradeSetFolder) + u"\\x64\\tvnetmon.dll");
  ASSERT_FALSE(monitor.empty());
  EXPECT_EQ(monitor, ReadNative(u"C:\\Windows\\System32\\tvnetmon.dll"));
  EXPECT_EQ(monitor, ReadHost(win::W(Temp("tvnetmon.dll.system"))));
  EXPECT_EQ(BaseFile("tvnetmon.ddz"), ReadNative(u"C:\\Windows\\System32\\tvnetmon.ddz"));
  EXPECT_FALSE(std::filesystem::exists(HostPathOfNew(std::u16string(kDriverFolder3) + u"\\ZXPPrinter.dll")));
}

TEST_F(ScriptEngineUpgradeTest, DefaultNameAndShareOfAnUpgradedPrinter) {
  struct Case {
    const char *line;
    const char16_t *printer;  // the name afterwards
    const char *share;
    bool isDefault;
  } cases[] = {
      {"upgrade /name:\"Office\" /default", u"Office", "", true},
      {"upgrade /name:\"Office\" /newname:\"Front\" /share:\"front\"", u"Front", "front", false},
      {"upgrade /name:\"Office\"", u"Office", "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    MakeUpgradeSystem(WindowsRelease{}, 32);
    InstallPrinter("ZT410", "Office");
    InstallPrinter("ZT410", "Other");
    ASSERT_TRUE(win::spooler().SetDefaultPrinterW(u"Other"));
    EXPECT_EQ(1u, Upgrade({c.line}));
    const PrinterRecord printer = QueryPrinter(c.printer);
    ASSERT_TRUE(printer.found);
    EXPECT_EQ(c.share, printer.share);
    EXPECT_EQ(*c.share != 0, (printer.attributes & win::PRINTER_ATTRIBUTE_SHARED) != 0);
    EXPECT_EQ(c.isDefault, IsDefaultPrinter(OString(c.printer)));
  }
}

TEST_F(ScriptEngineUpgradeTest, DriverVersionKeysByWindowsVersion) {
  const std::u16string drivers = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\";
  struct Case {
    WindowsRelease release;
    const char16_t *environment;
  } cases[] = {{WindowsRelease{}, u"Windows x64"}, {kWindows2000, u"Windows NT x86"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(win::Utf16ToUtf8(c.environment));
    MakeUpgradeSystem(c.release, 32);
    const std::u16string key = drivers + c.environment + u"\\Drivers\\Version-3\\ZT410";
    RegistryKey made(0);
    ASSERT_TRUE(made.Create(win::HKEY_LOCAL_MACHINE, OString(key.c_str())));
    made.Close();
    ScriptEngine engine(&installer_, Script(), OString(kUpgradeSetFolder), nullptr);
    Installer_Model *model = installer_.FindModel(OString("ZT410"));
    ASSERT_NE(nullptr, model);
    EXPECT_TRUE(engine.UpdateDriverVersionKeys(model, OString("zt410")));
    EXPECT_FALSE(engine.UpdateDriverVersionKeys(model, OString("ZT999")));
    const RegistryValue version = ReadValue(key, u"DriverVersion");
    if (c.release.major >= 6) {
      EXPECT_EQ(win::DWORD(win::REG_SZ), version.type);
      EXPECT_EQ(u"6.6", version.Text());
      EXPECT_EQ(u"07/01/2021", ReadValue(key, u"DriverDate").Text());
    } else {
      EXPECT_EQ(win::DWORD(win::REG_BINARY), version.type);
      EXPECT_EQ((std::vector<win::BYTE>{0, 0, 0, 0, 6, 0, 6, 0}), version.bytes);
      EXPECT_FALSE(ReadValue(key, u"DriverDate").found);
    }
  }
}

TEST_F(ScriptEngineUpgradeTest, ADeferredSettingsLineThatFailsFailsThePassAndTheLinesAfterItWait) {
  InstallPrinter("ZT410", "Office");
  const OString later = SavedDevmodesPath(GetWizardTempDirectory(), OString("Office"));
  DevmodeInfo().Save(later);
  ScriptEngine *engine = nullptr;
  EXPECT_EQ(std::uint32_t(ProcessLine_Failed),
            Upgrade({"upgrade /name:\"Office\"", "upgradedevmode /name:\"Gone\"",
                     "upgradedevmode /name:\"Office\""},
                    &engine));
  EXPECT_EQ(";upgradedevmode /name:\"Office\"", Narrow((*engine)[2])) << "not marked";
  EXPECT_TRUE(std::filesystem::exists(HostPathOfNew(later.GetWide()))) << "not run";
}

// One file of the new set cannot be copied: every file the pass replaced or added (the
// driver's, the firm's programs in the Windows and system folders, the network monitor),
// the staged copies, the version keys and the printer's name, share and default are as
// before, and the run ends there, naming the line.
TEST_F(ScriptEngineUpgradeTest, AnUpgradeThatCannotCopyAFilePutsEverythingBack) {
  struct Case {
    const char *name;
    const char16_t *gone;  // the source that cannot be read, in the upgrade set
  };
  const Case cases[] = {
      {"the driver's data file", u"\\x64\\ZT410.gpd"},
      {"the network monitor", u"\\x64\\tvnetmon.dll"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MakeUpgradeSystem(WindowsRelease{}, 32);
    InstallPrinter("ZT410", "Office");
    InstallPrinter("ZT410", "Other");
    ASSERT_TRUE(win::spooler().SetDefaultPrinterW(u"Other"));
    std::filesystem::remove(HostPathOfNew(std::u16string(kUpgradeSetFolder) + c.gone));
    GetWizardTempDirectory();  // the staging folder every run makes
    const std::string before = DumpSimulatedSystem(sim_->root());
    ScriptEngine *engine = nullptr;
    const char *line = "upgrade /name:\"Office\" /newname:\"Front\" /share:\"front\" /default";
    const std::uint32_t result = Upgrade({line, "upgradedevmode /name:\"Office\""}, &engine);
    EXPECT_EQ(std::uint32_t(ProcessLine_Failed | Process_Terminate), result);
    EXPECT_EQ("", DumpDifference(before, DumpSimulatedSystem(sim_->root())));
    EXPECT_EQ(line, Narrow(engine->GetFailedLine()));
    EXPECT_TRUE(Logged("ScriptEngine::MoveFilesXP: Unable to copy C:\\Updates\\Driver 6.6" +
                       win::Utf16ToUtf8(c.gone)));
    EXPECT_EQ(0, engine->GetDelayedFiles());
  }
}

TEST_F(ScriptEngineUpgradeTest, FolderWordsOfCardPrinterFiles) {
  ScriptEngine engine(&installer_, Script(), OString(kPackageFolder), nullptr);
  const struct {
    const char *word;
    const char *folder;
  } cases[] = {
      {"DRIVER", "C:\\Windows\\System32\\spool\\drivers\\x64\\3"},
      {"SYSTEM", "C:\\Windows\\System32"},
      {"WINDOWS", "C:\\Windows"},
      {"C:\\Cards", "C:\\Cards"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(std::string(c.folder), Narrow(engine.ResolveDirectoryWord(OString(c.word)))) << c.word;
  }
}

// Nothing is done to a printer that is not there, or whose driver the package lacks; the
// pass says so (the command line then fails) and the other lines go on.
TEST_F(ScriptEngineUpgradeTest, APrinterThatCannotBeOpenedOrIsAnotherMakersChangesNothingAndFails) {
  struct Case {
    const char *printer;
    const char *logged;
  } cases[] = {
      {"Nobody", "ScriptEngine::Upgrade: Printer 'Nobody' not found"},
      {"Foreign",
       "ScriptEngine::Upgrade: The driver 'Foreign Driver' of printer 'Foreign' is not in the driver "
       "package"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.printer);
    MakeUpgradeSystem(WindowsRelease{}, 32);
    InstallPrinter("ZT410", "Office");
    ASSERT_EQ(0, Winsim("spooler add-driver 'Foreign Driver'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Foreign LPT1: 'Foreign Driver'")) << winsimOutput_;
    // The catalogue's first look for a name's equivalents makes the program's data
    // folder, as in every run.
    installer_.LoadInfDirectory(OString(kUpgradeSetFolder));
    ASSERT_EQ(nullptr, installer_.FindModel(OString("Foreign Driver")));
    const std::string before = DumpSimulatedSystem(sim_->root());
    EXPECT_EQ(std::uint32_t(ProcessLine_Success | ProcessLine_Failed),
              Upgrade({"upgrade /name:\"" + std::string(c.printer) + "\""}));
    EXPECT_EQ("", DumpDifference(before, DumpSimulatedSystem(sim_->root())));
    EXPECT_TRUE(Logged(c.logged));
  }
  // The printer of the package's driver beside it is upgraded all the same.
  EXPECT_EQ(std::uint32_t(ProcessLine_Success | ProcessLine_Failed),
            Upgrade({"upgrade /name:\"Nobody\"", "upgrade /name:\"Office\""}));
  EXPECT_EQ(ReadHost(std::u16string(kUpgradeSetFolder) + u"\\x64\\ZT410.gpd"),
            ReadHost(std::u16string(kDriverFolder3) + u"\\ZT410.gpd"));
}

}  // namespace
}  // namespace engine_test
