// Install lines: what each hands to the installer, the check of the printers after the
// install pass with its marks and results, and the post-install program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/installer.h"
#include "engine/script_engine.h"
#include "install_fixture.h"
#include "platform/linux/sim_spooler.h"
#include "system_dump.h"

namespace engine_test {
namespace {

// Starts each test with the program strings and the package in place. A test that calls
// MakeWindows has to repeat InstallPackage after it, because the package must be on the system the
// test then runs on.
class ScriptEngineInstallTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    InstallProgramStrings();
    InstallPackage();
  }
  // Keeps the order of the list, which the tests rely on when they read engine[0] and engine[1]
  // back.
  static Script Ticket(std::initializer_list<const char *> lines) {
    Script ticket;
    for (const char *line : lines) {
      ticket.AddLine(OString(line));
    }
    return ticket;
  }
  // Every line processed, as the run does before its passes.
  static void ProcessAll(ScriptEngine &engine) {
    // The bit is masked out because ProcessLine joins it with others: a ticket of one install line
    // gives Success | InstallScheduled | EndOfTicket. The call in the condition does the work, so
    // the body stays empty and the results of single lines are dropped.
    while (!(engine.ProcessLine() & ProcessLine_EndOfTicket)) {
    }
  }
  Installer installer_;
};

TEST_F(ScriptEngineInstallTest, InstallLinesScheduleTheirPrinterDriverOrMonitor) {
  struct Case {
    const char *line;
    int printers;
    const char *name;
    const char *port;
    bool makeDefault, bidiOff, pnp;
    int drivers;
    // Whether the line joins GetInstallLines. The return value cannot show this: the line with
    // nothing but a /name gets the same Success | InstallScheduled as the others.
    bool accepted;
  };
  const Case cases[] = {
      {"install /model:\"ZT410\" /port:\"LPT1\"", 1, "ZT410", "LPT1:", false, false, false, 0, true},
      {"install /model:\"ZT410\" /name:\"Desk\" /port:\"COM2:\" /default", 1, "Desk", "COM2:", true, false,
       false, 0, true},
      {"install /model:\"ZT410\" /port:\"lpt2\" /bidi:\"Disabled\"", 1, "ZT410", "lpt2:", false, true, false,
       0, true},
      {"install /model:\"ZT410\" /port:\"USB001\" /bidi:\"yes\" /pnp", 1, "ZT410", "USB001", false, false,
       true, 0, true},
      {"install /model:\"ZT410\" /name:\"\\\\srv\\q\" /port:\"USB001\" /pnp", 1, "\\\\srv\\q", "USB001",
       false, false, false, 0, true},
      {"install /model:\"ZT410\" /driver:\"ZT420\" /port:\"LPT1\"", 1, "ZT410", "LPT1:", false, false, false,
       0, true},
      {"install /driver:\"ZT420\"", 0, "", "", false, false, false, 1, true},
      {"install /name:\"Nothing\"", 0, "", "", false, false, false, 0, false},
  };
  for (const Case &c : cases) {
    // The installer is shared by the cases, so what one of them scheduled must go before the lists
    // are counted for the next.
    installer_.Clear();
    ScriptEngine engine(&installer_, Ticket({c.line}), OString(kPackageFolder), nullptr);
    EXPECT_EQ(std::uint32_t(ProcessLine_Success | ProcessLine_InstallScheduled | ProcessLine_EndOfTicket),
              engine.ProcessLine())
        << c.line;
    EXPECT_EQ(c.accepted ? 1 : 0, engine.GetInstallLines().GetSize()) << c.line;
    EXPECT_EQ(c.drivers, installer_.GetDriversToInstall().GetSize()) << c.line;
    // Fatal, unlike the checks before it, because GetAt(0) below must not run on an empty list.
    ASSERT_EQ(c.printers, installer_.GetPrintersToInstall().GetSize()) << c.line;
    if (c.printers == 0) {
      continue;
    }
    Installer_Model *model = installer_.GetPrintersToInstall().GetAt(0);
    // The model decides even with /driver:"ZT420" beside it: that line schedules one printer for
    // ZT410 and no separate driver, while /driver alone schedules a driver and no printer.
    EXPECT_EQ("ZT410", Narrow(model->GetName())) << c.line;
    EXPECT_EQ(c.name, Narrow(model->GetPrinterName())) << c.line;
    // "LPT1" gains a colon and becomes "LPT1:", "lpt2" becomes "lpt2:" with its case kept, "COM2:"
    // has its colon already and "USB001" gets none.
    EXPECT_EQ(c.port, Narrow(model->GetPortName())) << c.line;
    EXPECT_EQ(c.makeDefault, model->GetFlag(ModelFlag::kMakeDefault)) << c.line;
    // /bidi:"Disabled" sets the flag; /bidi:"yes" leaves it off, as does a line without /bidi.
    EXPECT_EQ(c.bidiOff, model->GetFlag(ModelFlag::kBidiOff)) << c.line;
    EXPECT_EQ(c.pnp, model->GetFlag(ModelFlag::kPlugAndPlay)) << c.line;
  }
}

// In the wizard as from the command line: the run ends at once, with what the pass
// made taken back (no restart would finish anything) and the failing line named.
TEST_F(ScriptEngineInstallTest, AMissingPrinterFailsItsLineAndTakesBackWhatThePassMade) {
  const char *missing = "install /model:\"NOPE\" /port:\"LPT1\"";
  const char *present = "install /model:\"ZT410\" /port:\"LPT1\"";
  for (bool fromCommandLine : {false, true}) {
    SCOPED_TRACE(fromCommandLine ? "command line" : "wizard");
    MakeWindows(WindowsRelease{});
    InstallPackage();
    Installer installer;
    ScriptEngine engine(&installer, Ticket({missing, present}), OString(kPackageFolder), nullptr);
    // Both lines go through before Install starts. The missing printer comes to light in Install's
    // check, when the second line's printer has already been made.
    ProcessAll(engine);
    EXPECT_EQ(std::uint32_t(Process_Terminate | ProcessLine_EndOfTicket), engine.Install(fromCommandLine));
    // The ticket line gets a leading "!", while GetFailedLine gives the text without it. The
    // second line stays unmarked although its printer is taken back as well.
    EXPECT_EQ("!" + std::string(missing), Narrow(engine[0]));
    EXPECT_EQ(present, Narrow(engine[1]));
    EXPECT_EQ(missing, Narrow(engine.GetFailedLine()));
    EXPECT_TRUE(Logged("ScriptEngine::Install: Call to OpenPrinter(...) failed. Error: 0x00000709"))
        << testing::PrintToString(LinesWith("OpenPrinter"));
    EXPECT_FALSE(QueryPrinter(u"ZT410").found);
    // That the printer is absent would also fit a pass that never made it; this entry shows that
    // it was made and then removed.
    EXPECT_TRUE(Logged("InstallUndo::Undo: Printer removed: ZT410"));
  }
}

// A pass whose second printer fails (its port is not there) names that printer's line,
// not the first, on each road the installer takes; the whole pass is taken back.
TEST_F(ScriptEngineInstallTest, AFailedPassNamesTheLineOfThePrinterThatFailed) {
  const char *good = "install /model:\"ZT410\" /name:\"A\" /port:\"LPT1\"";
  const char *bad = "install /model:\"ZT410\" /name:\"B\" /port:\"NOPORT9:\"";
  for (const WindowsRelease &release : {WindowsRelease{}, WindowsRelease{6, 0}}) {
    SCOPED_TRACE(release.major);
    MakeWindows(release);
    InstallPackage();
    Installer installer;
    ScriptEngine engine(&installer, Ticket({good, bad}), OString(kPackageFolder), nullptr);
    ProcessAll(engine);
    EXPECT_EQ(std::uint32_t(Process_Terminate | ProcessLine_EndOfTicket), engine.Install(true));
    EXPECT_EQ(bad, Narrow(engine.GetFailedLine()));
    EXPECT_EQ(good, Narrow(engine[0]));
    EXPECT_EQ("!" + std::string(bad), Narrow(engine[1]));
    EXPECT_FALSE(QueryPrinter(u"A").found);
  }
}

// The spooler stops in the middle of the install pass (before its first or third
// printer): the undo starts it again and takes back what the run made from its own
// record of the driver folders, so the new driver's files go too, and the printer the
// ticket removed comes back: the system is as before the run.
TEST_F(ScriptEngineInstallTest, TheSpoolerStoppingMidInstallIsTakenBackWhole) {
  // With 1 the spooler stops before any of the ticket's printers exists; with 3, A and B are
  // already there and must be removed again.
  for (int stopAt : {1, 3}) {
    SCOPED_TRACE(stopAt);
    MakeWindows(WindowsRelease{});
    InstallPackage();
    ASSERT_EQ(0, Winsim("spooler add-driver Other")) << winsimOutput_;
    AddLocalPrinter(u"Old", u"Other", u"COM1:");
    // The log's source and the dump folder below are made before the snapshot; if the run created
    // them, they would count as differences.
    engine_log::Write("TheSpoolerStoppingMidInstallIsTakenBackWhole", "start",
                      OEventLog::kError);  // the log's source
    ASSERT_TRUE(CreateSecuredDirectory(OString("C:\\ProgramData\\Tavrine\\Drivers\\Dump\\"), 0));
    const std::string before = DumpSimulatedSystem(sim_->root());
    dynamic_cast<win::sim::SimSpooler &>(sim_->system().spooler()).StopAtAddPrinter(stopAt);
    Installer installer;
    ScriptEngine engine(
        &installer,
        Ticket({"remove /printer:\"Old\"", "install /model:\"ZT410\" /name:\"A\" /port:\"LPT1\"",
                "install /model:\"ZT420\" /name:\"B\" /port:\"COM1:\"",
                "install /model:\"ZT410\" /name:\"C\" /port:\"FILE:\""}),
        OString(kPackageFolder), nullptr);
    // Old is removed here, since remove lines act when they are processed and install lines are
    // only scheduled. It is therefore gone before the spooler stops inside Install, and its return
    // is the work of the undo.
    ProcessAll(engine);
    EXPECT_EQ(std::uint32_t(Process_Terminate | ProcessLine_EndOfTicket), engine.Install(true));
    // Put back before the second dump, as the first was taken before the stop was set.
    dynamic_cast<win::sim::SimSpooler &>(sim_->system().spooler()).StopAtAddPrinter(0);
    // The comparison covers the whole dump, so a leftover that no single check names still fails
    // the test.
    EXPECT_EQ("", DumpDifference(before, DumpSimulatedSystem(sim_->root())))
        << testing::PrintToString(LinesWith("InstallUndo"));
    EXPECT_TRUE(QueryPrinter(u"Old").found);
  }
}

TEST_F(ScriptEngineInstallTest, ALineThatFailedBeforeARestartEndsTheRun) {
  // The mark is in the ticket before the engine sees it. Install answers with the same value as
  // for a failure in its own pass.
  ScriptEngine engine(&installer_, Ticket({"!install /model:\"NOPE\" /port:\"LPT1\""}),
                      OString(kPackageFolder), nullptr);
  ProcessAll(engine);
  EXPECT_EQ(std::uint32_t(Process_Terminate | ProcessLine_EndOfTicket), engine.Install(false));
}

TEST_F(ScriptEngineInstallTest, EveryPrinterPresentIsSuccessWithThePostInstallFlagOfItsLine) {
  ScriptEngine engine(
      &installer_, Ticket({"install /model:\"ZT410\" /port:\"LPT1\" /postinstall:\"C:\\Tools\\post.exe\""}),
      OString(kPackageFolder), nullptr);
  ProcessAll(engine);
  // Success comes without EndOfTicket here, unlike the Terminate results, which carry it.
  EXPECT_EQ(std::uint32_t(ProcessLine_Success), engine.Install(false));
  EXPECT_TRUE(engine.GetPostInstallFlag());
  EXPECT_TRUE(Logged("ScriptEngine::Install: Processing scheduled printers for install"));
}

// A started program is recognised by env.txt: that the file exists tells that it ran, its text
// what it was given. InstallRecorder must come first, since it sets the file's path.
class PostInstallTest : public ScriptEngineInstallTest {
 protected:
  // A program that writes its environment into env.txt of the test's root.
  void InstallRecorder(const std::u16string &windowsPath) {
    envFile_ = sim_->root() + "/env.txt";
    const std::string script = sim_->root() + "/recorder.sh";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before it can be started.
    std::ofstream(script) << "#!/bin/sh\nenv > '" << envFile_ << "'\n";
    ::chmod(script.c_str(), 0755);
    InstallHostProgram(windowsPath, script);
  }
  // Gives an empty string when the program did not run, as a stream that failed to open yields no
  // characters. Nothing waits here, so the program must have ended when RunPostInstall returns.
  std::string Recorded() {
    std::ifstream in(envFile_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string envFile_;
};

TEST_F(PostInstallTest, TheProgramSeesThePrintersDetails) {
  InstallRecorder(u"C:\\Tools\\post.exe");
  // Both lines name the same program, but the first has an empty model and is passed over. The
  // different ports show which line the details came from.
  const Script ticket = Ticket({
      "install /model:\"\" /port:\"LPT2\" /postinstall:\"C:\\Tools\\post.exe\"",
      "install /model:\"ZT410\" /port:\"LPT1\" /postinstall:\"C:\\Tools\\post.exe\" "
      "/deviceid:\"USBPRINT\\ZantorZT410A1\"",
  });
  ScriptEngine engine(nullptr, ticket, OString(""), nullptr);
  ASSERT_TRUE(engine.RunPostInstall(ticket));
  const std::string env = Recorded();
  // The newline at the end of each entry keeps a longer value from matching. The port is "LPT1" as
  // in the ticket, without the colon the installer is given, and the name falls back on the model
  // because the line has no /name.
  for (const char *entry : {"PRINTER_MODEL=ZT410\n", "PRINTER_NAME=ZT410\n", "PRINTER_PORT=LPT1\n",
                            "PRINTER_PNPID=USBPRINT\\ZantorZT410A1\n"}) {
    EXPECT_NE(std::string::npos, env.find(entry)) << entry << env;
  }
}

TEST_F(PostInstallTest, NothingStartsWithoutAModelOrWithArgumentsInTheName) {
  InstallRecorder(u"C:\\Tools\\post.exe");
  const Script withoutModel = Ticket({"install /driver:\"ZT410\" /postinstall:\"C:\\Tools\\post.exe\""});
  ScriptEngine engine(nullptr, withoutModel, OString(""), nullptr);
  EXPECT_FALSE(engine.RunPostInstall(withoutModel));
  EXPECT_FALSE(std::filesystem::exists(envFile_));

  const Script withArguments =
      Ticket({"install /model:\"ZT410\" /port:\"LPT1\" /postinstall:\"C:\\Tools\\post.exe -quiet\""});
  // The whole value is taken as the program's name, so a file called "post.exe -quiet" is looked
  // for and not found.
  EXPECT_FALSE(engine.RunPostInstall(withArguments));
  EXPECT_FALSE(std::filesystem::exists(envFile_));
  std::ifstream boxes(sim_->root() + "/ui/messagebox.log");
  std::string line;
  // The first box in the log is the one for the second call, so the line without a model was
  // passed over without a message.
  ASSERT_TRUE(std::getline(boxes, line));
  auto box = nlohmann::json::parse(line);
  EXPECT_EQ("Failed to launch post-install utility 'C:\\Tools\\post.exe -quiet'.  (2)", box["text"]);
  // 0xF0 keeps the icon bits of the type; the button bits below them do not matter here.
  EXPECT_EQ(win::MB_ICONWARNING, box["type"].get<unsigned>() & 0xF0);
}

}  // namespace
}  // namespace engine_test
