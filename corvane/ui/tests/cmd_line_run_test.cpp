// The silent command line at start-up: which rule decides, what the wizard is asked to
// do, the help page, and the checks of silent install commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "app_fixture.h"
#include "ddz_writer.h"
#include "engine/cmd_line_interpreter.h"
#include "package_fixture.h"
#include "platform/linux/sim_version_resource.h"

namespace app_test {
namespace {

// Feeds silent command lines and command files to the start-up and follows each to its end: a
// recorded wizard start, a message box, the help page or a change in the spooler. RunTestEntry and
// PutHelpArchive supply the archive for the help page, and tests that check models call
// InstallPackage for a driver package. The outcome is read from starts_, Boxes, AppLog and the
// exit code. Tables build a new system for each case and clear starts_, which would otherwise
// carry over. The two tests at the end need no system and question the parsing functions directly.
ddzpack::Entry RunTestEntry(const std::string &name, const std::vector<unsigned char> &content) {
  ddzpack::Entry entry;
  entry.name = name;
  entry.content = content;
  entry.dosDate = ddzpack::DosDate(2024, 5, 6);
  entry.dosTime = ddzpack::DosTime(7, 8, 10);
  return entry;
}

class CmdLineRunTest : public engine_test::PackageFixtureOf<AppFixture> {
 protected:
  // The page is stored under the "[enu]" name, the one an English machine asks for when "/?" is
  // given.
  void PutHelpArchive() {
    const std::string page = "<html>command line</html>";
    auto archive = ddzpack::BuildArchive(
        {RunTestEntry("CommandLine[enu].html", std::vector<unsigned char>(page.begin(), page.end()))});
    WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ddz",
              std::string(archive.begin(), archive.end()));
  }
};

TEST_F(CmdLineRunTest, TheFirstRuleThatAppliesDecidesBetweenSilentWorkWizardAndHelp) {
  struct Case {
    const char *name;
    // The program's path and the command line are set separately on the system, so a case with
    // another program folder has to give both.
    std::string program;  // the program's Windows path
    std::string line;
    bool wizard;
    WizardMode mode;
    const char *commandFile;
    bool help;
  };
  const std::string quoted = Quoted();
  // An "@" marks a command file only at the start of an argument after the program:
  // "C:\x@y\Corvane.exe" has one in its folder and still names no file. After the mark the rest
  // counts with its blanks, so "@C:\a b\t.txt" gives "C:\a b\t.txt".
  const Case cases[] = {
      {"command file with blanks", kProgram, quoted + " @C:\\a b\\t.txt", true, WizardMode::kNormal,
       "C:\\a b\\t.txt", false},
      {"@ in the program's own folder", "C:\\x@y\\Corvane.exe", "C:\\x@y\\Corvane.exe", true,
       WizardMode::kNormal, "", false},
      {"@ in a quoted program path", "C:\\x@y\\Corvane.exe", "\"C:\\x@y\\Corvane.exe\" /autodetect", true,
       WizardMode::kAutodetect, "", false},
      {"autodetect", kProgram, quoted + " /autodetect", true, WizardMode::kAutodetect, "", false},
      {"remove all", kProgram, quoted + " remove /all", true, WizardMode::kRemoveAll, "", false},
      {"oem upgrade", kProgram, quoted + " upgrade /oem:zp", true, WizardMode::kOemUpgrade, "", false},
      {"createtcpport is no silent command", kProgram,
       quoted + " createtcpport /name:\"P\" /ipaddress:\"10.0.0.5\"", true, WizardMode::kNormal, "", false},
      {"help", kProgram, quoted + " /?", false, WizardMode::kNormal, "", true},
      {"nothing", kProgram, quoted, true, WizardMode::kNormal, "", false},
  };
  for (const Case &c : cases) {
    MakeAppSystem(AppMachine());
    system().SetProgramPath(win::W(c.program));
    // Written for every case, because a command file that does not exist would end the run with a
    // message and no wizard.
    WriteHost(u"C:\\a b\\t.txt", "remove /name:\"Office\"\r\n\r\n");
    PutHelpArchive();
    starts_.clear();
    RunApp(c.line);
    // Exactly one start or none; two would mean that more than one rule was applied to the line.
    ASSERT_EQ(c.wizard ? 1u : 0u, starts_.size()) << c.name;
    if (c.wizard) {
      EXPECT_EQ(c.mode, starts_[0].mode) << c.name;
      EXPECT_EQ(c.commandFile, Narrow(starts_[0].commandFile)) << c.name;
    }
    EXPECT_TRUE(Boxes().empty()) << c.name;
    const std::u16string page = u"C:\\ProgramData\\Tavrine\\Corvane\\Temp\\Corvane-CommandLine.html";
    EXPECT_EQ(c.help, Exists(page)) << c.name;
    // The page must be both written and handed to the shell, and in the other cases neither may
    // happen.
    EXPECT_EQ(c.help, ShellLog().find("Corvane-CommandLine.html") != std::string::npos) << c.name;
    if (c.help) {
      EXPECT_EQ("<html>command line</html>", ReadHost(page));
      EXPECT_NE(std::string::npos, ShellLog().find("\"open\"")) << ShellLog();
      // The page goes at the next restart.
      EXPECT_EQ(1, system().Restart().deleted);
      EXPECT_FALSE(Exists(page));
    }
  }
}

TEST_F(CmdLineRunTest, AMissingCommandFileEndsTheRunWithItsMessage) {
  // The path is given without quotes and has a blank in it, so the message also shows that the
  // name was not cut at "gone".
  RunApp(Quoted() + " @C:\\Tickets\\gone now.txt");
  EXPECT_TRUE(starts_.empty());
  auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("The file 'C:\\Tickets\\gone now.txt' doesn't exist.", boxes[0].text);
  EXPECT_EQ("Tavrine Corvane", boxes[0].caption);
  EXPECT_EQ(win::MB_OK, boxes[0].type);
}

// A ticket path with blanks written in quotes, as a shell user types it (around the path
// or around the whole argument): the quotes are no part of the name (no Windows file name
// holds one), so the ticket is found and run.
TEST_F(CmdLineRunTest, AQuotedTicketPathIsTakenWithoutItsQuotes) {
  for (const char *argument : {"@\"C:\\My Tickets\\ticket 1.txt\"", "\"@C:\\My Tickets\\ticket 1.txt\"",
                               "@C:\\My Tickets\\ticket 1.txt"}) {
    SCOPED_TRACE(argument);
    MakeAppSystem(AppMachine());
    starts_.clear();
    WriteHost(u"C:\\My Tickets\\ticket 1.txt", "remove /printer:\"A\"\r\n");
    RunApp(Quoted() + " " + argument);
    const auto boxes = Boxes();
    // The text after << is evaluated only when the check fails, so boxes[0] is not read while the
    // list is empty.
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    // One start for the whole ticket: the wizard gets the file's path, not its lines. The recorded
    // runner returns 0 without working through the file, so printer "A" need not exist.
    ASSERT_EQ(1u, starts_.size());
    EXPECT_EQ("C:\\My Tickets\\ticket 1.txt", Narrow(starts_[0].commandFile));
    EXPECT_NE(CCorvaneApp::kExitFailed, app_->GetExitCode());
  }
}

// A ticket file that is not text, or has a line that is not a command, is refused before
// any run starts; the byte-order mark, the marks of done and failed lines and blank lines
// are what tickets carry.
TEST_F(CmdLineRunTest, ATicketFileThatIsNotOneIsRefusedBeforeTheRun) {
  std::string random;
  // A fixed seed makes the 64 KiB the same on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps round by definition.
  unsigned state = 12345;
  for (int i = 0; i < 64 * 1024; ++i) {
    state = state * 1103515245u + 12345u;
    // The byte is taken from the upper half of the state because the low bits of such a generator
    // repeat after very short cycles.
    random += static_cast<char>(state >> 16);
  }
  struct Case {
    const char *name;
    std::string bytes;
    bool refused;
  };
  // In the second case the first line is a proper command, so a single bad line refuses the whole
  // file. The accepted case has ";" and "!" before a command, blanks and a tab in front and an
  // empty line between.
  const Case cases[] = {
      {"random bytes", random, true},
      {"a line that is no command", "remove /printer:\"A\"\r\nhello world\r\n", true},
      {"a control character", std::string("remove /printer:\"A\x01\"\r\n"), true},
      {"marks, blank lines and a byte-order mark",
       "\xEF\xBB\xBF;remove /printer:\"A\"\r\n\r\n  !remove /printer:\"B\"\r\n\tremove /printer:\"C\"\r\n",
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MakeAppSystem(AppMachine());
    starts_.clear();
    WriteHost(u"C:\\Tickets\\t.txt", c.bytes);
    RunApp(Quoted() + " @C:\\Tickets\\t.txt");
    const auto boxes = Boxes();
    if (c.refused) {
      // Refusing the file must leave nothing half done, so not even the good lines before the bad
      // one reach the wizard.
      EXPECT_TRUE(starts_.empty());
      ASSERT_EQ(1u, boxes.size());
      EXPECT_EQ("The file 'C:\\Tickets\\t.txt' is not a ticket: a line of it is not a command.",
                boxes[0].text);
      EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
    } else {
      EXPECT_EQ(1u, starts_.size());
      EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
  }
}

// A ticket holds at most as many commands as a driver's file list: one line more is
// refused with its message before anything of it runs (blank lines do not count).
TEST_F(CmdLineRunTest, ATicketOfMoreThanTenThousandCommandsIsRefusedBeforeTheRun) {
  // The two numbers lie on either side of the limit: 10000 commands are still taken, 10001 are
  // not.
  for (int commands : {10000, 10001}) {
    SCOPED_TRACE(commands);
    MakeAppSystem(AppMachine());
    starts_.clear();
    std::string ticket;
    for (int i = 0; i < commands; ++i) {
      // Each command is followed by an empty line, so the accepted ticket has about 20000 lines.
      // Counting lines and not commands would refuse it.
      ticket += "remove /printer:\"Nope" + std::to_string(i) + "\"\r\n\r\n";
    }
    WriteHost(u"C:\\Tickets\\t.txt", ticket);
    RunApp(Quoted() + " @C:\\Tickets\\t.txt");
    const auto boxes = Boxes();
    if (commands > 10000) {
      EXPECT_TRUE(starts_.empty());
      ASSERT_EQ(1u, boxes.size());
      EXPECT_EQ("The file 'C:\\Tickets\\t.txt' is not run: a ticket holds at most 10000 commands.",
                boxes[0].text);
      EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
    } else {
      EXPECT_EQ(1u, starts_.size());
      EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
  }
}

// A run that ends with a failure leaves none of the program's data folders it made (a
// refused model has had the package's tables read through the temporary folder).
TEST_F(CmdLineRunTest, ARunThatFailsLeavesNoDataFolderItMade) {
  InstallPackage();
  // The check at the end proves something only if the folder was not there beforehand, so the test
  // stops here when it was.
  ASSERT_FALSE(std::filesystem::exists(HostPath(u"C:\\ProgramData\\Tavrine")));
  // The model is unknown, so the run fails only after the package's tables have been read, which
  // is the step that needs the temporary folder.
  RunApp(Quoted() + " install /model:\"NOPE\" /port:\"LPT1:\"");
  EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
  EXPECT_FALSE(std::filesystem::exists(HostPath(u"C:\\ProgramData\\Tavrine")));
}

TEST_F(CmdLineRunTest, SilentInstallsWithoutModelOrPortAreRejectedWithTheWholeLineLogged) {
  struct Case {
    std::string arguments;
    const char *boxText;
    const char *logText;
  };
  // Each case leaves out one of the two switches. The box names the switch that is missing, while
  // the log says it in words and adds the whole command line.
  const Case cases[] = {
      {"install /port:\"LPT1:\"", "An error occurred during the process:\n/model:", "Model name is missing."},
      {"install /model:\"ZT410\"", "An error occurred during the process:\n/port:", "Port name is missing."},
  };
  for (const Case &c : cases) {
    MakeAppSystem(AppMachine());
    // The checks apply when the program's folder is a driver package.
    WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT410.inf", "[Version]\r\n");
    starts_.clear();
    // Kept in a variable because the log must repeat the line exactly, with the quoted program
    // path in front.
    const std::string line = Quoted() + " " + c.arguments;
    RunApp(line);
    EXPECT_TRUE(starts_.empty()) << c.arguments;
    auto boxes = Boxes();
    ASSERT_EQ(1u, boxes.size()) << c.arguments;
    EXPECT_EQ(c.boxText, boxes[0].text);
    EXPECT_EQ("Tavrine Corvane", boxes[0].caption);
    EXPECT_EQ(win::MB_OK, boxes[0].type);
    const std::string expected =
        std::string("CmdLineInterpreter::ValidateCommand: ") + c.logText + " Command line:\"" + line + "\"";
    auto log = AppLog();
    // The wanted text must equal a whole entry, but it may stand anywhere in the log, since the
    // start-up can write lines of its own before it.
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), expected))
        << c.arguments << "\n"
        << (log.empty() ? std::string("(no log)") : log.back());
    // The Winsim call fills winsimOutput_, which the next line searches, so the two must stay in
    // this order.
    EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
    EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
  }
}

// With a valid model and port the capitals are the only thing out of the ordinary. The run ends
// with no box, no wizard and no printer, so this spelling of the word is silently without effect.
TEST_F(CmdLineRunTest, AnInstallWordInCapitalsPassesTheChecksButRunsNothing) {
  InstallPackage();
  RunApp(Quoted() + " INSTALL /model:\"ZT410\" /port:\"LPT1:\"");
  EXPECT_TRUE(starts_.empty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
}

TEST_F(CmdLineRunTest, SilentInstallsOfModelsThePackageLacksAreRejected) {
  struct Case {
    std::string arguments;
    const char *model;  // the model reported missing; "" when the check passes
  };
  // The model's name is matched with its case: "zt410" is reported missing although the package
  // has ZT410. "ZD620 Direct" shows that a quoted name keeps its blank, and the box repeats a
  // missing name just as it was typed.
  const Case cases[] = {
      {"install /model:\"NOPE\" /port:\"LPT1:\"", "NOPE"},
      {"install /name:\"Office\" /model:\"ZD620 Direct\" /port:\"LPT1:\"", ""},
      {"install /model:\"ZT411\" /port:\"LPT1:\"", ""},       // through its equivalent
      {"install /model:\"zt410\" /port:\"LPT1:\"", "zt410"},  // no model's first word in it
      {"install /model:\"ZQ320\" /port:\"LPT1:\"", "ZQ320"},  // only in the UTF-16 INF
  };
  for (const Case &c : cases) {
    MakeAppSystem(AppMachine());
    InstallPackage();
    starts_.clear();
    const std::string line = Quoted() + " " + c.arguments;
    RunApp(line);
    EXPECT_TRUE(starts_.empty()) << c.arguments;
    const std::string notFound =
        "CmdLineInterpreter::ValidateCommand: Model name not found. Command line:\"" + line + "\"";
    auto log = AppLog();
    const std::string failed = std::string("Failed to install printer '") + c.model + "'.";
    auto boxes = Boxes();
    // An empty model stands for a line that passes the check, so its first character being the end
    // mark selects the other branch.
    if (*c.model) {
      ASSERT_EQ(1u, boxes.size()) << c.arguments;
      EXPECT_EQ(failed, boxes[0].text);
      EXPECT_EQ("Tavrine Corvane", boxes[0].caption);
      EXPECT_EQ(win::MB_OK, boxes[0].type);
      EXPECT_NE(log.end(), std::find(log.begin(), log.end(), notFound)) << (log.empty() ? "" : log.back());
      EXPECT_EQ(0, app_->installer.GetPrintersToInstall().GetSize()) << "the engine never ran";
    } else {
      // An accepted model may still end in a box for some other reason, as the check is only the
      // first step. Only the message about the model is ruled out here.
      for (const auto &box : boxes) {
        EXPECT_EQ(std::string::npos, box.text.find("Failed to install printer")) << c.arguments;
      }
      EXPECT_EQ(log.end(), std::find(log.begin(), log.end(), notFound)) << c.arguments;
    }
    // Asked for accepted and rejected models alike; no case of this table leaves a printer on
    // LPT1:.
    EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
    EXPECT_EQ(std::string::npos, winsimOutput_.find("LPT1:")) << winsimOutput_;
  }
}

TEST_F(CmdLineRunTest, EveryInstallLineOfACommandFileIsCheckedAgainstThePackage) {
  InstallPackage();
  // The first line is valid and the second is not, so a check that stopped after the first line
  // would let the file through. The second line also has blanks around it.
  WriteHost(
      u"C:\\Tickets\\t.txt",
      "install /model:\"ZT410\" /port:\"LPT1:\"\r\n\r\n  install /model:\"GONE\" /port:\"COM1:\"  \r\n");
  RunApp(Quoted() + " @C:\\Tickets\\t.txt");
  EXPECT_TRUE(starts_.empty()) << "a rejected command file runs no wizard";
  auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Failed to install printer 'GONE'.", boxes[0].text);
  auto log = AppLog();
  // The logged line has lost the blanks around it, and it is the line of the file, not the
  // program's own command line.
  const std::string notFound =
      "CmdLineInterpreter::ValidateCommand: Model name not found. Command line:\"install /model:\"GONE\" "
      "/port:\"COM1:\"\"";
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), notFound)) << (log.empty() ? "" : log.back());
}

TEST_F(CmdLineRunTest, ACommandFilesByteOrderMarkIsNoPartOfItsFirstLine) {
  InstallPackage();
  const std::string line = "install /model:\"GONE\" /port:\"COM1:\"";
  // The two bytes are the UTF-16 little-endian mark. The text is plain ASCII, so each character
  // becomes its own byte followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : line + "\r\n") {
    utf16 += c;
    utf16 += '\0';
  }
  const struct {
    const char *name;
    std::string bytes;
  } files[] = {{"UTF-8", "\xEF\xBB\xBF" + line + "\r\n"}, {"UTF-16", utf16}};
  // The logged line must start with "install" straight after the quote. A mark left on the line
  // would show up there, or keep the line from being taken as an install at all.
  const std::string notFound =
      "CmdLineInterpreter::ValidateCommand: Model name not found. Command line:\"" + line + "\"";
  for (const auto &file : files) {
    MakeAppSystem(AppMachine());
    // The package belongs to the machine, so it is installed again after each MakeAppSystem.
    InstallPackage();
    WriteHost(u"C:\\Tickets\\t.txt", file.bytes);
    RunApp(Quoted() + " @C:\\Tickets\\t.txt");
    auto log = AppLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), notFound))
        << file.name << testing::PrintToString(log);
  }
}

TEST_F(CmdLineRunTest, AFailedSilentCommandIsLoggedWithLoggingTurnedOff) {
  ORegistry reg;
  std::uint32_t mask = 0;
  // Overwrites the mask with which MakeAppSystem switched the log on, so what is still written
  // gets through in spite of it.
  reg.SetValue(OString("LOCAL:DebugLogMasks\\Tavrine Corvane V3"), &mask, 4, 4);
  clock_->Advance(60000);  // the log reads its masks again
  RunApp(Quoted() + " configtls /name:\"Nobody\" /disabletlscert:\"1\"");
  EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
  const auto log = AppLog();
  // Exactly one line: the failure itself is logged, and the ordinary lines stay out.
  ASSERT_EQ(1u, log.size()) << testing::PrintToString(log);
  EXPECT_EQ(0u, log[0].find("CmdLineInterpreter::Run: The operation could not be completed.")) << log[0];
}

TEST_F(CmdLineRunTest, SilentInstallsAreNotCheckedOutsideADriverPackage) {
  RunApp(Quoted() + " install /port:\"LPT1:\"");
  EXPECT_TRUE(starts_.empty());
  // The program folder has no INF here. The install may still fail with a box of its own, so only
  // a complaint about the missing "/model:" is ruled out.
  for (const auto &box : Boxes()) {
    EXPECT_EQ(std::string::npos, box.text.find("/model:"));
  }
}

TEST_F(CmdLineRunTest, ConfigTlsSetsThePrinterValueOrReportsTheFailure) {
  ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: 'Tavrine ZT410'")) << winsimOutput_;
  RunApp(Quoted() + " configtls /name:\"Office\" /disabletlscert:\"1\"");
  EXPECT_TRUE(starts_.empty());
  EXPECT_TRUE(Boxes().empty());
  std::uint32_t value = 0;
  ORegistry reg;
  // GetValue returns the number of bytes read, so 4 says that a whole DWORD was stored and the
  // next line checks what it holds.
  EXPECT_EQ(4, reg.GetValue(OString("PRINT:Printers\\Office\\PrinterDriverData\\DisableTLSCert"), &value, 4));
  EXPECT_EQ(1u, value);

  // A printer that is not there: text 112 with a warning, then the services again.
  MakeAppSystem(AppMachine({.state = 4, .startMs = 2000, .stopMs = 2000}, {{.state = 4, .stopMs = 1000}}));
  RunApp(Quoted() + " configtls /name:\"Nobody\" /disabletlscert:\"1\"");
  auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(
      "The operation could not be completed.  It may be necessary to restart the system before performing "
      "this "
      "operation.",
      boxes[0].text);
  EXPECT_EQ(win::MB_ICONWARNING, boxes[0].type);
  EXPECT_FALSE(app_->orvelloStopped);
  // Goes through every service of the machine, so the spooler and Orvello must both be running
  // again, even though the command failed.
  for (const auto &[name, state] : system().Services()) {
    EXPECT_EQ(win::SERVICE_RUNNING, state) << win::Utf16ToUtf8(name);
  }
}

TEST_F(CmdLineRunTest, ARestartAsksFirstAndNeedsTheShutdownPrivilege) {
  struct Case {
    bool administrator;
    bool restarted;
  };
  for (const Case &c : {Case{true, true}, Case{false, false}}) {
    win::sim::MachineDescription machine = AppMachine();
    machine.administrator = c.administrator;
    MakeAppSystem(machine);
    CCorvaneApp app;  // the program's own texts come with the application object
    // RestartSystem is called directly on an interpreter, without a run of the application, so the
    // only box and the only restart come from this call.
    CmdLineInterpreter interpreter(OString(Quoted().c_str()), nullptr);
    interpreter.RestartSystem();
    auto boxes = Boxes();
    // The box appears in both cases: the user is told first, and the missing privilege matters
    // only when the restart itself is tried.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The system must be restarted for the process to continue.", boxes[0].text);
    EXPECT_EQ(win::MB_OK, boxes[0].type);
    const std::string restarts = ReadHostFile(sim_->root() + "/ui/restart.log");
    if (c.restarted) {
      auto record = nlohmann::json::parse(restarts);
      EXPECT_EQ(win::EWX_REBOOT, record["flags"].get<unsigned>());
      EXPECT_EQ(0x80040001u, record["reason"].get<unsigned>());
    } else {
      // Without the privilege nothing is recorded. ReadHostFile gives an empty text for a file
      // that does not exist, so a missing log passes as well.
      EXPECT_TRUE(restarts.empty()) << restarts;
    }
  }
}

TEST(CmdLineSplitTest, ArgumentZeroIsTheWholeProgramPathAndTheRestSplitsAtBlanks) {
  struct Case {
    const char *line;
    std::vector<std::string> arguments;
  };
  // Quotes hold only the program path together. Later arguments break at each run of blanks, so
  // "/port:"A B"" comes out as two pieces, and a reader of such a value has to go back to the
  // whole line. A blank at the end adds no empty argument, and an empty line gives none at all.
  const Case cases[] = {
      {"\"C:\\Program Files\\Corvane.exe\"  remove   /all ",
       {"\"C:\\Program Files\\Corvane.exe\"", "remove", "/all"}},
      {"C:\\x@y\\Corvane.exe /port:\"A B\"", {"C:\\x@y\\Corvane.exe", "/port:\"A", "B\""}},
      {"", {}},
  };
  for (const Case &c : cases) {
    OStringArray arguments;
    SplitCommandLine(OString(c.line), arguments);
    std::vector<std::string> got;
    for (int i = 0; i < arguments.GetSize(); ++i) {
      got.push_back(Narrow(arguments[i]));
    }
    EXPECT_EQ(c.arguments, got) << c.line;
  }
}

TEST(CmdLineQuestionsTest, OemUpgradeNoRemovePostInstallAndOemEdition) {
  struct Case {
    const char *line;
    bool oemUpgrade, noRemove, postInstall, oemEdition;
  };
  const Case cases[] = {
      {"C:\\c.exe UPGRADE /oem:bo", true, false, false, true},
      {"C:\\c.exe upgrade", false, false, false, false},
      {"C:\\c.exe /oem:BO", false, false, false, true},
      {"C:\\c.exe /oem:bob", false, false, false, false},
      {"C:\\c.exe install /noremove /postinstall:\"C:\\p.exe\"", false, true, true, false},
      {"C:\\upgrade\\c.exe /oem:x", false, false, false, false},
      {"C:\\noremove\\postinstall\\c.exe", false, false, false, false},
  };
  for (const Case &c : cases) {
    CmdLineInterpreter interpreter(OString(c.line), nullptr);
    EXPECT_EQ(c.oemUpgrade, interpreter.IsOemUpgrade()) << c.line;
    // The free function and the interpreter's method answer the same question and must agree on
    // every line, so a change to one has to be made to the other.
    EXPECT_EQ(c.oemUpgrade, IsOemUpgradeCommandLine(OString(c.line))) << c.line;
    EXPECT_EQ(c.noRemove, interpreter.HasNoRemove()) << c.line;
    EXPECT_EQ(c.postInstall, interpreter.HasPostInstall()) << c.line;
    EXPECT_EQ(c.oemEdition, IsOemEdition(OString(c.line))) << c.line;
  }
}

}  // namespace
}  // namespace app_test
