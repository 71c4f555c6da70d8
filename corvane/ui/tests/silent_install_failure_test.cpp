// A silent install that fails, on the simulated Windows 10, Vista and 2000: the user is
// told (text 112), the program ends with a failure, and the system is left as the run
// found it (the staged package, the driver and the port the run made taken back).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "analysis/printer_names.h"
#include "app_fixture.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "printer_record.h"
#include "system_dump.h"

namespace app_test {
namespace {

struct FailingRelease {
  const char *name;
  win::DWORD major, minor;
  const char *architecture;
};

// One way a silent install fails: a change to the package's INF and the command's
// switches after the program.
struct FailingInstall {
  const char *name;
  std::function<std::string(std::string inf)> editInf;
  std::string arguments;
  // The spooler refuses the printer: its error is the one logged, never the general E_FAIL
  // (the installer's own refusal of a package it cannot take has no other).
  bool spoolerRefuses;
};

std::string Without(std::string text, const std::string &from, const std::string &to) {
  const std::size_t start = text.find(from);
  const std::size_t end = text.find(to, start + from.size());
  if (start == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "the fixture INF lacks " << from;
    return text;
  }
  return text.erase(start, end - start);
}

using engine_test::Replaced;

class SilentInstallFailureTest : public engine_test::PackageFixtureOf<AppFixture> {
 protected:
  void MakeRelease(const FailingRelease &release) {
    win::sim::MachineDescription machine = AppMachine();
    machine.majorVersion = release.major;
    machine.minorVersion = release.minor;
    machine.architecture = release.architecture;
    MakeAppSystem(machine);
    InstallPackage();
    if (release.major >= 10) {
      ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
      InstallHostProgram(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\TavrinePublisher.cer",
                         std::string(corvane_test::TestCertificatesDir()) + "/TavrinePublisher.cer");
    }
  }
  std::string Inf() { return ReadHost(std::u16string(engine_test::kPackageFolder) + u"\\ZT400.inf"); }
  void WriteInf(const std::string &text) {
    WriteHost(std::u16string(engine_test::kPackageFolder) + u"\\ZT400.inf", text);
  }
  // Every failing install of [first, last) on the release (the first three break the
  // INF, the others name a printer or port badly) says so, ends with a failure and
  // leaves the system as it was.
  void ExpectEachFailureTakenBack(const FailingRelease &release, std::size_t first = 0,
                                  std::size_t last = 6) {
    const std::string longName(300, 'N');
    const FailingInstall installs[] = {
        {"INF without its install section",
         [](std::string inf) { return Without(inf, "[ZT410_Install]", "[ZT420_Install]"); },
         "install /model:\"ZT410\" /port:\"LPT1\"", false},
        {"INF without its source-disk sections",
         [](std::string inf) { return Without(inf, "[SourceDisksNames.x86]", "[Strings]"); },
         "install /model:\"ZT410\" /port:\"LPT1\"", false},
        {"overlong DriverFile",
         [](std::string inf) {
           return Replaced(
               inf, "DriverFile=tvdzt4.dll\r\nConfigFile=tvuzt4.dll\r\nDataFile=ZT410.gpd",
               "DriverFile=" + std::string(300, 'd') + ".dll\r\nConfigFile=tvuzt4.dll\r\nDataFile=ZT410.gpd");
         },
         "install /model:\"ZT410\" /port:\"LPT1\"", false},
        {"printer name that climbs", nullptr,
         "install /model:\"ZT410\" /port:\"LPT1\" /name:\"..\\..\\ZT410\"", true},
        {"300-character printer name", nullptr,
         "install /model:\"ZT410\" /port:\"LPT1\" /name:\"" + longName + "\"", true},
        {"port that climbs", nullptr, "install /model:\"ZT410\" /port:\"..\\..\\x\"", true},
    };
    for (std::size_t i = first; i < last && i < std::size(installs); ++i) {
      const FailingInstall &install = installs[i];
      const std::string name = std::string(release.name) + ", " + install.name;
      MakeRelease(release);
      if (install.editInf) {
        std::string inf = Inf();
        ASSERT_NE(std::string::npos, inf.find("[ZT410_Install]")) << name;
        WriteInf(install.editInf(inf));
      }
      // A first silent run makes what every one makes (the event log's source, the
      // program's folders) and changes nothing else; the dump is taken after it.
      RunApp(Quoted() + " remove /printer:\"Nobody\"");
      const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
      RunApp(Quoted() + " " + install.arguments);
      EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode()) << name;
      const auto boxes = Boxes();
      ASSERT_FALSE(boxes.empty()) << name;
      EXPECT_EQ(
          "The operation could not be completed.  It may be necessary to restart the system before "
          "performing "
          "this operation.",
          boxes.back().text)
          << name;
      const auto log = AppLog();
      EXPECT_NE(log.end(), std::find_if(log.begin(), log.end(),
                                        [](const std::string &line) {
                                          return line.find(
                                                     "CmdLineInterpreter::Run: The operation could not be "
                                                     "completed.") == 0;
                                        }))
          << name;
      EXPECT_EQ(log.end(), std::find_if(log.begin(), log.end(),
                                        [](const std::string &line) {
                                          return line.find("error code:00000000") != std::string::npos;
                                        }))
          << name << testing::PrintToString(log);
      // The failure's own error code: never none, the spooler's when it refused the printer.
      const std::string failed = "Installer::Install: Printer installation failed. Error code: 0x";
      const auto failure = std::find_if(log.begin(), log.end(),
                                        [&](const std::string &line) { return line.find(failed) == 0; });
      ASSERT_NE(log.end(), failure) << name;
      const std::string code = failure->substr(failed.size());
      EXPECT_NE("00000000", code) << name;
      if (install.spoolerRefuses) {
        EXPECT_NE("80004005", code) << name;
      }
      EXPECT_EQ(before, engine_test::DumpSimulatedSystem(sim_->root())) << name;
    }
  }
};

// One suite per release (two for the slow Windows 10 road), so that each runs as a
// test entry of its own.
class SilentInstallFailureOnWindows10 : public SilentInstallFailureTest {};
class SilentInstallFailureOnWindows10Names : public SilentInstallFailureTest {};
class SilentInstallFailureOnVista : public SilentInstallFailureTest {};
class SilentInstallFailureOnWindows2000 : public SilentInstallFailureTest {};

TEST_F(SilentInstallFailureOnWindows10, AFailedInstallSaysSoEndsWithAFailureAndTakesBackWhatItAdded) {
  ExpectEachFailureTakenBack({"Windows 10", 10, 0, "x64"}, 0, 3);
}
TEST_F(SilentInstallFailureOnWindows10Names, AFailedInstallSaysSoEndsWithAFailureAndTakesBackWhatItAdded) {
  ExpectEachFailureTakenBack({"Windows 10", 10, 0, "x64"}, 3, 6);
}
TEST_F(SilentInstallFailureOnVista, AFailedInstallSaysSoEndsWithAFailureAndTakesBackWhatItAdded) {
  ExpectEachFailureTakenBack({"Windows Vista", 6, 0, "x64"});
}
TEST_F(SilentInstallFailureOnWindows2000, AFailedInstallSaysSoEndsWithAFailureAndTakesBackWhatItAdded) {
  ExpectEachFailureTakenBack({"Windows 2000", 5, 0, "x86"});
}

// Another maker's driver holds a file of the package's name: the failed install had
// written over it, and its own bytes come back (as does the spooler's copy aside).
TEST_F(SilentInstallFailureOnWindows10, AFailedInstallPutsBackTheFilesItWroteOver) {
  const std::u16string config = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvuzt4.dll";
  for (const FailingRelease &release :
       {FailingRelease{"Windows 10", 10, 0, "x64"}, FailingRelease{"Windows Vista", 6, 0, "x64"}}) {
    SCOPED_TRACE(release.name);
    MakeRelease(release);
    ASSERT_EQ(0,
              Winsim("mkversion '" + Narrow(OString(config.c_str())) + "' 2.1.0.0 'CompanyName=Other Maker'"))
        << winsimOutput_;
    const std::string original = ReadHost(config);
    ASSERT_EQ(0, Winsim("spooler add-driver Other --files 'C:\\Windows\\System32\\spool\\drivers\\x64\\3\\"
                        "other.dll,C:\\Windows\\System32\\spool\\drivers\\x64\\3\\other.gpd,"
                        "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvuzt4.dll'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Office COM1: Other")) << winsimOutput_;
    RunApp(Quoted() + " remove /printer:\"Nobody\"");
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    RunApp(Quoted() + " install /model:\"ZT410\" /port:\"NOPORT9:\"");
    EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(0u, Boxes().back().text.find("The operation could not be completed."));
    EXPECT_TRUE(original == ReadHost(config)) << "the other maker's file holds other bytes";
    EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
  }
}

// The default printer changes only with /default, whether the install works or not: a
// user whose printers have no default keeps none (Windows 10 and Vista, whose install
// roads put the default of the start back at their end).
class SilentInstallDefaultPrinter : public SilentInstallFailureTest {};

TEST_F(SilentInstallDefaultPrinter, OnlyTheDefaultSwitchMakesTheNewPrinterTheDefault) {
  struct Case {
    const char *name;
    const char *arguments;
    bool installs;
    const char *defaultAfter;  // "" for none
  };
  const Case cases[] = {
      {"installed without /default", "install /model:\"ZT410\" /port:\"LPT1\"", true, ""},
      {"failed without /default", "install /model:\"ZT410\" /port:\"..\\..\\x\"", false, ""},
      {"installed with /default", "install /model:\"ZT410\" /port:\"LPT1\" /default", true, "ZT410"},
  };
  for (const FailingRelease &release :
       {FailingRelease{"Windows 10", 10, 0, "x64"}, FailingRelease{"Windows Vista", 6, 0, "x64"}}) {
    for (const Case &c : cases) {
      const std::string name = std::string(release.name) + ", " + c.name;
      MakeRelease(release);
      ASSERT_EQ(0, Winsim("spooler add-driver Other")) << winsimOutput_;
      ASSERT_EQ(0, Winsim("spooler add-printer Office COM1: Other")) << winsimOutput_;
      ASSERT_EQ("", Narrow(GetDefaultPrinterName())) << name;
      RunApp(Quoted() + " " + c.arguments);
      EXPECT_EQ(c.installs ? 0 : CCorvaneApp::kExitFailed, app_->GetExitCode()) << name;
      EXPECT_EQ(c.installs, engine_test::QueryPrinter(u"ZT410").found) << name;
      EXPECT_EQ(c.defaultAfter, Narrow(GetDefaultPrinterName())) << name;
    }
  }
}

// The old driver's files carry the package's names and its folder is a small volume: the
// new files fill it, and the old ones no longer fit when they are to be put back. A run
// without pages says so in its box (each file by name) and ends with a failure; nothing
// is left cut short.
TEST_F(SilentInstallFailureOnWindows10, WhatASilentRunCouldNotPutBackIsNamedInItsBox) {
  const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  // (Vista's road keeps a driver of the name that is there: nothing is written over.)
  {
    MakeRelease({"Windows 10", 10, 0, "x64"});
    for (const auto &[name, bytes] : {std::pair{"ZT410.gpd", std::string(3000, 'o')},
                                      std::pair{"tvoldhlp.hlp", std::string(2000, 'h')}}) {
      WriteHost(win::W(spool + name), bytes);
    }
    for (const char *name : {"tvuzt4.dll", "tvdzt4.dll"}) {
      ASSERT_EQ(0, Winsim("mkversion '" + spool + name + "' 0.3.1.0 'CompanyName=Tavrine Scientific'"))
          << winsimOutput_;
    }
    ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool + "ZT410.gpd," +
                        spool + "tvuzt4.dll," + spool + "tvoldhlp.hlp'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410 --share ShareA")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
    const std::u16string package = std::u16string(engine_test::kPackageFolder) + u"\\x64\\";
    WriteHost(package + u"ZT410.gpd", std::string(30000, 'n'));
    RunApp(Quoted() + " remove /printer:\"Nobody\"");
    ASSERT_EQ(0, Winsim("disk budget '" + spool + "' 6000")) << winsimOutput_;
    RunApp(Quoted() + " install /model:\"ZT410\" /name:\"Shipping\" /port:\"LPT1:\"");
    EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
    ASSERT_FALSE(Boxes().empty());
    const std::string box = Boxes().back().text;
    EXPECT_EQ(0u, box.find("The operation could not be completed.")) << box;
    const auto log = AppLog();
    std::vector<std::string> notPutBack;
    for (const std::string &line : log) {
      const std::string lead = "InstallUndo::PutBack: File not put back: ";
      if (line.find(lead) != std::string::npos) {
        notPutBack.push_back(line);
      }
    }
    ASSERT_FALSE(notPutBack.empty()) << testing::PrintToString(log);
    EXPECT_NE(std::string::npos, box.find("Not everything the run had changed could be taken back:")) << box;
    for (const char *name : {"ZT410.gpd", "tvoldhlp.hlp", "tvdzt4.dll", "tvuzt4.dll"}) {
      const bool logged = std::any_of(notPutBack.begin(), notPutBack.end(), [&](const std::string &line) {
        return line.find(spool + name) != std::string::npos;
      });
      EXPECT_EQ(logged, box.find("File '" + spool + name + "' could not be put back.") != std::string::npos)
          << name << "\n"
          << box;
    }
  }
}

// A package whose INF names a file outside its folder is refused in the box's own words,
// and the run ends with a failure having changed nothing.
TEST_F(SilentInstallFailureOnVista, ARefusedPackageIsNamedInTheBox) {
  MakeRelease({"Windows Vista", 6, 0, "x64"});
  WriteInf(
      Replaced(Inf(), "ZT420.gpd\r\ntvtlmon.dll", "ZT420.gpd\r\n..\\..\\..\\..\\..\\evil.dll,tvtlmon.dll"));
  RunApp(Quoted() + " remove /printer:\"Nobody\"");
  const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
  RunApp(Quoted() + " install /model:\"ZT410\" /port:\"LPT1:\"");
  EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
  ASSERT_FALSE(Boxes().empty());
  const std::string box = Boxes().back().text;
  EXPECT_EQ(0u, box.find("The operation could not be completed.")) << box;
  EXPECT_NE(std::string::npos, box.find("\r\n\r\nThe driver package was refused and nothing was changed: "
                                        "C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT400.inf names "
                                        "'..\\..\\..\\..\\..\\evil.dll', which is not a plain file name"))
      << box;
  EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
}

}  // namespace
}  // namespace app_test
