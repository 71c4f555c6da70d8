// File names a driver package's INF gives, through the real INF reader and the engine on
// the simulated Windows 10 and Vista: a name that climbs out of its folder, names a
// drive or a device, or a source folder outside the package refuses the package in
// words before anything moves; the system is left as it was.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/installer.h"
#include "engine/script_engine.h"
#include "system_dump.h"
#include "upgrade_fixture.h"
#include "windows6_fixture.h"

namespace engine_test {
namespace {

// One hostile INF: the changes to the fixture's ZT400.inf (each text and what replaces
// it), the text the refusal names and a file outside the folders a copy would make.
struct HostileInf {
  const char *name;
  // Applied in order, each to the text the one before it left.
  std::vector<std::pair<std::string, std::string>> edits;
  // Must be spelled exactly as the edited INF spells it, because the install test looks for it
  // between single quotes in the refusal.
  const char *named;
  // Null where a case has no such path to check; the comparison of the system before and after
  // still covers that case.
  const char16_t *outside;
};

// The text that several cases replace to slip a hostile line in; its line break must match the
// INF's, here a carriage return and a line feed.
const char kLastFiles[] = "ZT420.gpd\r\ntvtlmon.dll";

// In a copy line the target stands before the comma and the source after it. The first target
// climbs five folders from C:\Windows\System32\spool\drivers\x64\3, past 3, x64, drivers, spool
// and System32, and so aims at C:\Windows\evil.dll. The upgrade test picks entries 0 and 4 by
// position, so a case inserted ahead of them changes what that test runs.
const HostileInf kHostile[] = {
    {"a copy target that climbs",
     {{kLastFiles, "ZT420.gpd\r\n..\\..\\..\\..\\..\\evil.dll,tvtlmon.dll"}},
     "..\\..\\..\\..\\..\\evil.dll",
     u"C:\\Windows\\evil.dll"},
    {"a copy target that climbs with slashes",
     {{kLastFiles, "ZT420.gpd\r\n../../../../../evil.dll,tvtlmon.dll"}},
     "../../../../../evil.dll",
     u"C:\\Windows\\evil.dll"},
    {"a copy target with a drive",
     {{kLastFiles, "ZT420.gpd\r\nC:evil.dll,tvtlmon.dll"}},
     "C:evil.dll",
     nullptr},
    {"a copy target that is a device",
     {{kLastFiles, "ZT420.gpd\r\nCON.dll,tvtlmon.dll"}},
     "CON.dll",
     nullptr},
    {"a copy source that climbs",
     {{kLastFiles, "ZT420.gpd\r\nstolen.gpd,..\\..\\..\\..\\Users\\Tester\\secret.txt\r\ntvtlmon.dll"}},
     "..\\..\\..\\..\\Users\\Tester\\secret.txt",
     u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\stolen.gpd"},
    {"a source disk outside the package",
     {{"[ZT400_Files]\r\n", "[ZT400_Files]\r\nstolen.gpd,secret.txt\r\n"},
      {"1=%Disk%,,,\\x64", "1=%Disk%,,,\\..\\..\\..\\..\\Users\\Tester"}},
     "\\..\\..\\..\\..\\Users\\Tester",
     u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\stolen.gpd"},
    {"a driver file that climbs",
     {{"DriverFile=tvdzt4.dll\r\nConfigFile=tvuzt4.dll\r\nDataFile=ZT410.gpd",
       "DriverFile=..\\..\\tvdzt4.dll\r\nConfigFile=tvuzt4.dll\r\nDataFile=ZT410.gpd"}},
     "..\\..\\tvdzt4.dll",
     nullptr},
    {"a language monitor file that climbs",
     {{"DataFile=ZT410.gpd\r\nLanguageMonitor=\"TVT Language Monitor,tvtlmon.dll\"",
       "DataFile=ZT410.gpd\r\nLanguageMonitor=\"TVT Language Monitor,..\\..\\evil.dll\""}},
     "..\\..\\evil.dll",
     u"C:\\evil.dll"},
    {"a second source disk outside the package, of no install section",
     {{"[SourceDisksNames.amd64]\r\n1=%Disk%,,,\\x64\r\n",
       "[SourceDisksNames.amd64]\r\n1=%Disk%,,,\\x64\r\n2=%Disk%,,,\\..\\..\\..\\..\\Users\\Tester\r\n"},
      {"tvtlmon.dll=1\r\n", "tvtlmon.dll=1\r\nsecret.txt=2\r\n"}},
     "\\..\\..\\..\\..\\Users\\Tester",
     nullptr},
    {"a single file of CopyFiles that climbs",
     {{"CopyFiles=ZT400_Files\r\n\r\n[ZT420_Install]",
       "CopyFiles=ZT400_Files,@..\\..\\evil.dll\r\n\r\n[ZT420_Install]"}},
     "..\\..\\evil.dll",
     nullptr},
    {"a destination under Program Files that climbs",
     {{"DefaultDestDir=66000", "DefaultDestDir=66000\r\nZT400_Files=16422,..\\..\\Windows"}},
     "..\\..\\Windows",
     nullptr},
};

std::string Edited(std::string text, const HostileInf &hostile) {
  for (const auto &[from, to] : hostile.edits) {
    text = Replaced(text, from, to);
  }
  return text;
}

struct Release {
  const char *name;
  win::DWORD major, minor;
};
const Release kReleases[] = {{"Windows 10", 10, 0}, {"Windows Vista", 6, 0}};

class InfFileNamesTest : public Windows6Fixture {
 protected:
  // Prepares one case up to the point where the system can be dumped. It returns void because
  // ASSERT_TRUE leaves the function with a plain return.
  void MakeRelease(const Release &release, const HostileInf &hostile) {
    MakeMachine([&](win::sim::MachineDescription &machine) {
      machine.majorVersion = release.major;
      machine.minorVersion = release.minor;
    });
    // The refusal is checked as text, so the program file needs its string table before the engine
    // runs.
    InstallProgramStrings();
    SignPackage();
    const std::u16string inf = std::u16string(kPackageFolder) + u"\\ZT400.inf";
    // The INF is edited in place, after SignPackage has run.
    WriteHost(inf, Edited(ReadHost(inf), hostile));
    // The climbing sources aim at this file. It exists, so a refusal cannot be put down to a
    // missing source.
    WriteHost(u"C:\\Users\\Tester\\secret.txt", "the user's own\r\n");
    engine_log::Write("InfFileNamesTest", "start", OEventLog::kError);  // the log's source
    // Made before the first dump, so that a run which makes this folder does not show up as a
    // change.
    ASSERT_TRUE(CreateSecuredDirectory(OString("C:\\ProgramData\\Tavrine\\Drivers\\Dump\\"), 0));
  }
  static Script Ticket(const char *line) {
    Script ticket;
    ticket.AddLine(OString(line));
    return ticket;
  }
};

TEST_F(InfFileNamesTest, AHostileNameRefusesThePackageInWordsBeforeAnythingMoves) {
  for (const Release &release : kReleases) {
    for (const HostileInf &hostile : kHostile) {
      const std::string name = std::string(release.name) + ", " + hostile.name;
      SCOPED_TRACE(name);
      MakeRelease(release, hostile);
      // Taken after the whole set-up but before the installer and the engine exist, so whatever
      // their construction changes counts as well.
      const std::string before = DumpSimulatedSystem(sim_->root());
      Installer installer;
      ScriptEngine engine(&installer, Ticket("install /model:\"ZT410\" /name:\"A\" /port:\"LPT1\""),
                          OString(kPackageFolder), nullptr);
      // Reads the ticket to its end. The other flags are dropped here, since the refusal is
      // expected from Install and not from reading the line.
      while (!(engine.ProcessLine() & ProcessLine_EndOfTicket)) {
      }
      // Tests one bit, so other flags may be set beside it; the upgrade test below compares the
      // whole value.
      EXPECT_TRUE(engine.Install(true) & Process_Terminate);
      if (hostile.outside) {
        EXPECT_FALSE(Exists(hostile.outside));
      }
      EXPECT_EQ("", DumpDifference(before, DumpSimulatedSystem(sim_->root())));
      const std::string refusal = Narrow(installer.GetRefusal());
      EXPECT_NE(std::string::npos, refusal.find("ZT400.inf")) << refusal;
      // The quotes make the name match whole: '..\..\evil.dll' is not satisfied by a longer path
      // that merely ends in the same text.
      EXPECT_NE(std::string::npos, refusal.find(std::string("'") + hostile.named + "'")) << refusal;
      // Logged looks for a substring, which an empty refusal would satisfy through the line
      // MakeRelease wrote; the two checks above rule that out.
      EXPECT_TRUE(Logged(refusal)) << testing::PrintToString(LoggedTexts());
    }
  }
}

// The package a printer is upgraded from: the same refusal before any file is replaced.
class InfFileNamesUpgradeTest : public UpgradeFixture {};

TEST_F(InfFileNamesUpgradeTest, AnUpgradeFromAHostilePackageIsRefusedBeforeAnythingMoves) {
  // One climbing copy target and one climbing copy source.
  for (const HostileInf &hostile : {kHostile[0], kHostile[4]}) {
    SCOPED_TRACE(hostile.name);
    MakeUpgradeSystem(WindowsRelease{}, 32);
    // The upgrade needs an installed printer of that name. It is put in before the dump, so the
    // comparison also shows that it was left alone.
    InstallPrinter("ZT410", "Office");
    const std::u16string inf = std::u16string(kUpgradeSetFolder) + u"\\ZT400.inf";
    // The set's INF has the ZT410's data file last but one, and plain line feeds.
    HostileInf upgrade = hostile;
    // Changes this test's own copy of the edits, both the text looked for and its replacement. The
    // first search text, "ZT420.gpd", CR, LF, "tvtlmon.dll", becomes "ZT410.gpd", LF,
    // "tvtlmon.dll".
    for (auto &[from, to] : upgrade.edits) {
      for (std::string *text : {&from, &to}) {
        *text = Replaced(*text, "ZT420.gpd", "ZT410.gpd");
        // Erases the carriage return of each pair and keeps the line feed. Each pass shortens the
        // text by one character, so the loop ends.
        for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) {
          text->erase(at, 1);
        }
      }
    }
    WriteHost(inf, Edited(ReadHost(inf), upgrade));
    WriteHost(u"C:\\Users\\Tester\\secret.txt", "the user's own\r\n");
    GetWizardTempDirectory();  // the staging folder every run makes
    const std::string before = DumpSimulatedSystem(sim_->root());
    Installer installer;
    ScriptEngine engine(&installer, Ticket({"upgrade /name:\"Office\""}), OString(kUpgradeSetFolder),
                        nullptr);
    ProcessAll(engine);
    // Exactly these two flags are expected; any further flag fails the test.
    EXPECT_EQ(std::uint32_t(ProcessLine_Failed | Process_Terminate), engine.Upgrade());
    EXPECT_EQ("", DumpDifference(before, DumpSimulatedSystem(sim_->root())));
    EXPECT_NE(std::string::npos, Narrow(installer.GetRefusal()).find(hostile.named))
        << Narrow(installer.GetRefusal());
  }
}

}  // namespace
}  // namespace engine_test
