// The program itself, started as Windows starts programs (winsim run) and from a host
// shell with a raw Windows command line: it ends with exit code 0 unless a silent command
// failed or was refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "analysis/registry_key.h"
#include "app_fixture.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "platform/linux/sim_spooler.h"
#include "printer_record.h"
#include "system_dump.h"

namespace app_test {
namespace {

class CorvaneProgramTest : public engine_test::PackageFixtureOf<AppFixture> {
 protected:
  void SetUp() override {
    PackageFixtureOf::SetUp();
    InstallProgram();
  }
  void InstallProgram() { InstallHostProgram(win::W(kProgram), corvane_test::CorvaneProgram()); }
  // Runs the program on the arguments with the package beside it, on the real clock
  // (the program runs on its own); it must end with the exit code.
  void RunWithPackage(const std::string &arguments, int exitCode = 0) {
    clock_.reset();
    system().SetClock(nullptr);
    InstallPackage();
    EXPECT_EQ(exitCode, Winsim("run '" + Quoted() + " " + arguments + "'")) << winsimOutput_;
    EXPECT_NE(std::string::npos, winsimOutput_.find("exit " + std::to_string(exitCode))) << winsimOutput_;
  }
  // Runs the host program with the arguments as a shell gives them; the exit code.
  int RunFromShell(const std::string &arguments) {
    std::string out = sim_->root() + "/corvane.out";
    std::string command = "CORVANE_SYSROOT='" + sim_->root() + "' CORVANE_PROGRAM='" + kProgram + "' '" +
                          HostPath(win::W(kProgram)) + "' " + arguments + " > '" + out + "' 2>&1";
    int status = std::system(command.c_str());
    output_ = ReadHostFile(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output_;
};

// The real program shows its wizard: the choice page comes up (the program's dialogs from
// its resource library beside it), Cancel ends the program with exit code 0.
TEST_F(CorvaneProgramTest, TheProgramShowsItsWizardAndCancelEndsIt) {
  if (!*corvane_test::ProgramResourceLibrary()) {
    GTEST_SKIP() << "no resource compiler for the program's resources in this build";
  }
  clock_.reset();
  system().SetClock(nullptr);
  ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: 'Tavrine ZT410'")) << winsimOutput_;
  std::filesystem::copy_file(corvane_test::ProgramResourceLibrary(),
                             HostPath(kProgramFolder) + "/Corvane.rsrc.dll",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string root = sim_->root();
  const std::string winsim = std::string(corvane_test::WinsimProgram()) + " --root '" + root + "' ";
  std::atomic<int> status{-2};
  std::thread program([&] {
    status = std::system((winsim + "run '" + Quoted() + "' > '" + root + "/run.out' 2>&1").c_str());
  });
  std::string dump;
  for (int i = 0; i < 400 && dump.find("Welcome to the Tavrine Corvane") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::system((winsim + "ui dump > '" + root + "/dump.out' 2>&1").c_str());
    dump = ReadHostFile(root + "/dump.out");
  }
  EXPECT_NE(std::string::npos, dump.find("&Install printer drivers")) << dump;
  if (const char *dir = std::getenv("CORVANE_SCREENSHOT_DIR")) {
    std::system((winsim + "ui screenshot '" + dir + "/program_choice.png' > /dev/null 2>&1").c_str());
  }
  // The press is retried while the sheet is still settling (its buttons come with the
  // first page's activation).
  bool pressed = false;
  for (int i = 0; i < 200 && !pressed; ++i) {
    pressed = std::system((winsim + "ui press cancel > '" + root + "/press.out' 2>&1").c_str()) == 0;
    if (!pressed) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  EXPECT_TRUE(pressed) << ReadHostFile(root + "/press.out");
  program.join();
  EXPECT_TRUE(WIFEXITED(status.load()) && WEXITSTATUS(status.load()) == 0) << ReadHostFile(root + "/run.out");
  EXPECT_NE(std::string::npos, ReadHostFile(root + "/run.out").find("exit 0"));
}

// Without its resources (on this system the library beside the program) the wizard
// cannot be shown: the user is told why, the event log has it, and the program ends with
// a failure instead of ending unseen.
TEST_F(CorvaneProgramTest, WithoutItsResourceLibraryTheWizardIsReportedMissing) {
  clock_.reset();
  system().SetClock(nullptr);
  ASSERT_FALSE(std::filesystem::exists(HostPath(kProgramFolder) + "/Corvane.rsrc.dll"));
  EXPECT_EQ(1, Winsim("run '" + Quoted() + "'")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("exit 1")) << winsimOutput_;
  const auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size()) << winsimOutput_;
  EXPECT_EQ(
      "The wizard cannot be shown: its pages are missing from the program's resources.\r\n\r\n"
      "The specified image file did not contain a resource section.",
      boxes[0].text);
  EXPECT_EQ("Tavrine Corvane", boxes[0].caption);
  EXPECT_EQ(unsigned(win::MB_ICONERROR), boxes[0].type & 0xF0);
  const auto log = AppLog();
  EXPECT_NE(log.end(),
            std::find(log.begin(), log.end(),
                      "CCorvaneApp::InitInstance: The wizard cannot be shown: its pages are missing "
                      "from the program's resources. error code:00000714"))
      << testing::PrintToString(log);
}

// Every silent command that does not do what it was asked ends with exit code 1: one
// that failed, one the interpreter refused, and a start that could not go on; a
// deployment script learns of it.
TEST_F(CorvaneProgramTest, EverySilentCommandThatDoesNotDoWhatItWasAskedEndsWithExitCodeOne) {
  struct Case {
    const char *name;
    std::function<void(win::sim::MachineDescription &)> machine;
    bool package;
    std::string arguments;
    const char *boxText;
  };
  const auto spoolerDenied = [](win::sim::MachineDescription &m) {
    m.services[0] = {.name = "Spooler", .state = 1, .accessDenied = true};
  };
  const auto noSpooler = [](win::sim::MachineDescription &m) { m.services.clear(); };
  const auto standardUserOnXp = [](win::sim::MachineDescription &m) {
    m.majorVersion = 5;
    m.minorVersion = 1;
    m.architecture = "x86";
    m.administrator = false;
  };
  const auto asGiven = [](win::sim::MachineDescription &) {};
  const Case cases[] = {
      {"spooler access denied", spoolerDenied, false, "remove /all",
       "Administrative privileges are required"},
      {"no spooler", noSpooler, true, "install /model:\"ZT410\" /port:\"LPT1:\"",
       "The specified service does not exist"},
      {"a standard user before Vista", standardUserOnXp, true, "install /model:\"ZT410\" /port:\"LPT1:\"",
       "Administrative privileges are required"},
      {"missing command file", asGiven, false, "@C:\\a b\\t.txt", "The file 'C:\\a b\\t.txt' doesn't exist."},
      {"install without a model", asGiven, true, "install /port:\"LPT1:\"",
       "An error occurred during the process:\n/model:"},
      {"install without a port", asGiven, true, "install /model:\"ZT410\"",
       "An error occurred during the process:\n/port:"},
      {"a bare install", asGiven, true, "install", "An error occurred during the process:\n/model:"},
      {"a model the package lacks", asGiven, true, "install /model:\"NOPE\" /port:\"LPT1:\"",
       "Failed to install printer 'NOPE'."},
      {"failed silent command", asGiven, false, "configtls /name:\"Nobody\" /disabletlscert:\"1\"",
       "The operation could not be completed."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    win::sim::MachineDescription machine = AppMachine();
    c.machine(machine);
    MakeAppSystem(machine);
    clock_.reset();
    system().SetClock(nullptr);  // the program runs on its own, on the real clock
    InstallProgram();
    if (c.package) {
      InstallPackage();
    }
    EXPECT_EQ(1, Winsim("run '" + Quoted() + " " + c.arguments + "'")) << winsimOutput_;
    EXPECT_NE(std::string::npos, winsimOutput_.find("exit 1")) << winsimOutput_;
    auto boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find(c.boxText)) << boxes[0].text;
    EXPECT_EQ(std::string::npos, winsimOutput_.find("wizard:")) << winsimOutput_;
  }
}

// One step of a user at the real program's windows: once the window `id` shows, the
// winsim ui command (retried until the program takes it). "next past components" presses
// Next while the additional components list shows with rows, until the window shows (an
// empty list is a page passing itself over: a press meant for it lands on the next).
struct UiStep {
  int id;
  std::string command;
};

class ProgramExitCodeTest : public CorvaneProgramTest {
 protected:
  // withRows: a list view that holds rows.
  bool Shows(int id, bool withRows = false) {
    if (WinsimUi("dump") != 0) {
      return false;
    }
    const auto dump = nlohmann::json::parse(uiOutput_, nullptr, false);
    std::function<bool(const nlohmann::json &)> find = [&](const nlohmann::json &node) {
      if (node.is_object() && node.value("id", -1) == id && node.value("visible", false) &&
          (!withRows || !node.value("rows", nlohmann::json::array()).empty())) {
        return true;
      }
      for (const auto &child : node.is_object() || node.is_array() ? node : nlohmann::json::array()) {
        if ((child.is_object() || child.is_array()) && find(child)) {
          return true;
        }
      }
      return false;
    };
    return find(dump);
  }
  int WinsimUi(const std::string &arguments) {
    const std::string out = sim_->root() + "/ui.out";
    const int status = std::system((std::string(corvane_test::WinsimProgram()) + " --root '" + sim_->root() +
                                    "' ui " + arguments + " > '" + out + "' 2>&1")
                                       .c_str());
    uiOutput_ = ReadHostFile(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The program as Windows starts it, on the real clock, driven through the steps; its
  // exit code (-1 when a step found no window to act on).
  int RunDriven(const std::string &arguments, const std::vector<UiStep> &steps) {
    clock_.reset();
    system().SetClock(nullptr);
    std::atomic<int> status{-2};
    const std::string winsim = std::string(corvane_test::WinsimProgram()) + " --root '" + sim_->root() + "' ";
    std::thread program([&] {
      status = std::system((winsim + "run '" + Quoted() + (arguments.empty() ? "" : " " + arguments) +
                            "' > '" + sim_->root() + "/run.out' 2>&1")
                               .c_str());
    });
    bool driven = true;
    for (const UiStep &step : steps) {
      bool done = false;
      for (int i = 0; i < 800 && !done && status.load() == -2; ++i) {
        if (step.command == "next past components") {
          done = Shows(step.id) || (Shows(1061, true) && WinsimUi("press next") == 0 && false);
        } else {
          done = Shows(step.id) && WinsimUi(step.command) == 0;
        }
        if (!done) {
          std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
      }
      if (!done) {
        ADD_FAILURE() << "no window " << step.id << " for \"" << step.command << "\"";
        driven = false;
        WinsimUi("press cancel");
        break;
      }
    }
    program.join();
    return driven && WIFEXITED(status.load()) ? WEXITSTATUS(status.load()) : -1;
  }
  std::string uiOutput_;
};

// The exit-code table of docs/running.md, row by row: each kind of run is made on the
// simulated Windows and the real program, started as Windows starts it, ends with the
// code the table gives (a row the test does not know of fails, so the two stay in step).
TEST_F(ProgramExitCodeTest, EveryRunEndsWithTheExitCodeTheDocumentationGives) {
  if (!*corvane_test::ProgramResourceLibrary()) {
    GTEST_SKIP() << "no resource compiler for the program's resources in this build";
  }
  struct Run {
    std::function<void(win::sim::MachineDescription &)> machine;
    bool resources;
    std::function<void()> prepare;
    std::string arguments;
    std::vector<UiStep> steps;
  };
  const auto asGiven = [](win::sim::MachineDescription &) {};
  const auto nothing = [] {};
  const auto lacksAFile = [this] {
    std::filesystem::remove(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\ZT410.gpd"));
  };
  const std::vector<UiStep> close = {{1036, "press finish"}};
  const std::map<std::string, Run> runs = {
      {"a silent command that did what it was asked",
       {asGiven, false, nothing, "install /model:\"ZT410\" /port:\"LPT1\"", {}}},
      {"a silent command that failed (its message box says so)",
       {asGiven, false, nothing, "configtls /name:\"Nobody\" /disabletlscert:\"1\"", {}}},
      {"a silent command the program refused (no /model or /port, a bare `install`, a model the package "
       "lacks, "
       "a missing command file)",
       {asGiven, false, nothing, "install", {}}},
      {"a start without the print spooler",
       {[](win::sim::MachineDescription &m) { m.services.clear(); },
        false,
        nothing,
        "install /model:\"ZT410\" /port:\"LPT1\"",
        {}}},
      {"a ticket file (`@FILE`) whose result page says it completed, closed",
       {asGiven, true, [this] { WriteHost(u"C:\\t\\run.txt", "remove /printer:\"Nobody\"\r\n"); },
        "@C:\\t\\run.txt", close}},
      {"a ticket file (`@FILE`) whose result page says it failed, closed",
       {asGiven, true,
        [this] {
          WriteHost(u"C:\\t\\run.txt",
                    "install /model:\"ZT410\" /name:\"TA\" /port:\"FILE:\"\r\n"
                    "install /model:\"ZT410\" /name:\"TB\" /port:\"NOPORT9:\"\r\n");
        },
        "@C:\\t\\run.txt", close}},
      {"a ticket file (`@FILE`) whose result page shows a line as failed (a file outside the driver's "
       "folders), closed",
       {asGiven, true,
        [this] {
          WriteHost(u"C:\\t\\run.txt",
                    "remove /file:\"C:\\Windows\\win.ini\"\r\nremove /printer:\"Nobody\"\r\n");
        },
        "@C:\\t\\run.txt", close}},
      {"an OEM upgrade (`upgrade /oem`) with nothing to upgrade (its message box says so)",
       {asGiven, true, nothing, "upgrade /oem:qq", {}}},
      {"the wizard, its result page saying the install failed, closed",
       {asGiven,
        true,
        [&] {
          ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
          ASSERT_EQ(0, Winsim("devices plug 'ACPI\\PNP0401' --class Ports --port LPT1 --desc 'Printer Port'"))
              << winsimOutput_;
          lacksAFile();
        },
        "",
        {{1049, "check 1049"},
         {1049, "press next"},
         {1009, "select 1009 1"},
         {1009, "press next"},
         {1021, "next past components"},
         {1021, "press next"},
         {1013, "press next"},
         {1027, "press finish"},
         {1036, "press finish"}}}},
      {"the wizard cancelled", {asGiven, true, nothing, "", {{2, "press cancel"}}}},
      {"an unattended wizard start (`/autodetect`, `upgrade /oem`, `remove /all`) that fails",
       {asGiven,
        true,
        [&] {
          ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
          ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --port USB001 --desc 'Zantor ZT410'"))
              << winsimOutput_;
          lacksAFile();
        },
        "/autodetect /name:\"Auto\" /default",
        {}}},
      {"the wizard without its resource library", {asGiven, false, nothing, "", {}}},
  };
  std::ifstream doc(std::filesystem::path(corvane_test::TestSourceDataDir()).parent_path().parent_path() /
                    "docs/running.md");
  ASSERT_TRUE(doc.good());
  const std::regex row(R"(^\s*\| (.+) \| ([0-9]+) \|\s*$)");
  int rows = 0;
  for (std::string line; std::getline(doc, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) {
      continue;
    }
    ++rows;
    const std::string name = match[1];
    SCOPED_TRACE(name);
    const auto run = runs.find(name);
    ASSERT_NE(runs.end(), run) << "a row of docs/running.md without its run here";
    win::sim::MachineDescription machine = AppMachine();
    run->second.machine(machine);
    MakeAppSystem(machine);
    InstallProgram();
    InstallPackage();
    if (run->second.resources) {
      std::filesystem::copy_file(corvane_test::ProgramResourceLibrary(),
                                 HostPath(kProgramFolder) + "/Corvane.rsrc.dll",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    run->second.prepare();
    EXPECT_EQ(std::stoi(match[2]), RunDriven(run->second.arguments, run->second.steps))
        << ReadHostFile(sim_->root() + "/run.out");
  }
  EXPECT_EQ(static_cast<int>(runs.size()), rows) << "rows of the table not found";
}

// The real program given a ticket path in quotes (a path with blanks, as a shell user
// types it): its wizard runs the ticket, the printer is made and the run ends well.
TEST_F(ProgramExitCodeTest, AQuotedTicketPathIsRunByTheWizard) {
  if (!*corvane_test::ProgramResourceLibrary()) {
    GTEST_SKIP() << "no resource compiler for the program's resources in this build";
  }
  InstallProgram();
  InstallPackage();
  std::filesystem::copy_file(corvane_test::ProgramResourceLibrary(),
                             HostPath(kProgramFolder) + "/Corvane.rsrc.dll",
                             std::filesystem::copy_options::overwrite_existing);
  WriteHost(u"C:\\My Tickets\\ticket 1.txt", "install /model:\"ZT410\" /name:\"TA\" /port:\"FILE:\"\r\n");
  EXPECT_EQ(0, RunDriven("@\"C:\\My Tickets\\ticket 1.txt\"", {{1036, "press finish"}}))
      << ReadHostFile(sim_->root() + "/run.out");
  EXPECT_TRUE(engine_test::QueryPrinter(u"TA").found);
}

TEST_F(CorvaneProgramTest, AModelThePackageLacksIsReportedAndNothingIsInstalled) {
  RunWithPackage("install /model:\"NOPE\" /port:\"LPT1:\"", 1);
  auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size()) << winsimOutput_;
  EXPECT_EQ("Failed to install printer 'NOPE'.", boxes[0].text);
  EXPECT_EQ("Tavrine Corvane", boxes[0].caption);
  EXPECT_EQ(std::string::npos, winsimOutput_.find("wizard:")) << winsimOutput_;
  EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("LPT1:")) << winsimOutput_;
  EXPECT_EQ(0, Winsim("spooler list drivers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("NOPE")) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, ASilentInstallPutsThePrinterOnItsPort) {
  RunWithPackage("install /model:\"ZT410\" /port:\"LPT1\"");
  EXPECT_TRUE(Boxes().empty()) << winsimOutput_;
  EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("LPT1:")) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, ASilentUpgradeReplacesTheDriverFilesOrReportsTheFileItCouldNotCopy) {
  const std::filesystem::path upgradeSet =
      std::filesystem::path(corvane_test::TestPackageDir()).parent_path() / "upgrade";
  // The native driver folder (the program's own view of System32 is redirected).
  auto readDescription = [&] {
    return ReadHostFile(sim_->root() + "/drives/c/Windows/System32/spool/drivers/x64/3/ZT410.gpd");
  };
  for (bool sourceGone : {false, true}) {
    SCOPED_TRACE(sourceGone ? "a source gone" : "the whole set");
    MakeAppSystem(AppMachine({.state = 4}));
    InstallProgram();
    RunWithPackage("install /model:\"ZT410\" /port:\"LPT1\"");
    const std::string installed = readDescription();
    ASSERT_FALSE(installed.empty());
    // The program's folder now holds the newer driver set.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(upgradeSet)) {
      if (!entry.is_directory()) {
        std::string name = std::filesystem::relative(entry.path(), upgradeSet).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        InstallHostProgram(std::u16string(engine_test::kPackageFolder) + u"\\" + win::W(name),
                           entry.path().string());
      }
    }
    if (sourceGone) {
      std::filesystem::remove(HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\ZT410.gpd"));
    }
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    const int exitCode = Winsim("run '" + Quoted() + " upgrade /name:\"ZT410\"'");
    EXPECT_EQ(sourceGone ? 1 : 0, exitCode) << winsimOutput_;
    if (sourceGone) {
      EXPECT_EQ(installed, readDescription()) << "the old file is back";
      // And every other file, key and program the upgrade had changed.
      EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
      ASSERT_EQ(1u, Boxes().size());
    } else {
      EXPECT_EQ(ReadHostFile((upgradeSet / "x64" / "ZT410.gpd").string()), readDescription());
      EXPECT_TRUE(Boxes().empty());
    }
  }
}

// An upgrade of a printer the package cannot serve does nothing, says so and fails, as
// the other commands do.
TEST_F(CorvaneProgramTest, AnUpgradeOfAMissingOrAnotherMakersPrinterIsReportedAndFails) {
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
    MakeAppSystem(AppMachine({.state = 4}));
    clock_.reset();
    system().SetClock(nullptr);
    InstallProgram();
    InstallPackage();
    ASSERT_EQ(0, Winsim("spooler add-driver 'Foreign Driver'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Foreign LPT1: 'Foreign Driver'")) << winsimOutput_;
    EXPECT_EQ(1, Winsim("run '" + Quoted() + " upgrade /name:\"" + c.printer + "\"'")) << winsimOutput_;
    EXPECT_NE(std::string::npos, winsimOutput_.find("exit 1")) << winsimOutput_;
    const auto boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find("The operation could not be completed.")) << boxes[0].text;
    const auto log = AppLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), c.logged)) << testing::PrintToString(log);
  }
}

// A rename the spooler refuses (a name in use, a character it does not take) fails the
// upgrade before any of it is done: the box, exit code 1, and the system as before.
TEST_F(CorvaneProgramTest, AnUpgradeWhoseRenameIsRefusedFailsAndChangesNothing) {
  for (const char *newName : {"Taken", "Bad,Name\\x"}) {
    SCOPED_TRACE(newName);
    MakeAppSystem(AppMachine({.state = 4}));
    clock_.reset();
    system().SetClock(nullptr);
    InstallProgram();
    InstallPackage();
    ASSERT_EQ(0, Winsim("run '" + Quoted() + " install /model:\"ZT410\" /port:\"LPT1\" /name:\"Office\"'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Taken FILE: ZT410")) << winsimOutput_;
    const std::size_t boxesBefore = Boxes().size();
    const std::string before = engine_test::DumpSimulatedSystem(sim_->root());
    EXPECT_EQ(1, Winsim("run '" + Quoted() + " upgrade /name:\"Office\" /newname:\"" + newName + "\"'"))
        << winsimOutput_;
    const auto boxes = Boxes();
    ASSERT_EQ(boxesBefore + 1, boxes.size());
    EXPECT_EQ(0u, boxes.back().text.find("The operation could not be completed.")) << boxes.back().text;
    EXPECT_EQ("", engine_test::DumpDifference(before, engine_test::DumpSimulatedSystem(sim_->root())));
  }
}

TEST_F(CorvaneProgramTest, ARemoveLineTakesTheDriverOutOfBothEnvironments) {
  for (const char *environment : {"Windows x64", "Windows NT x86"}) {
    ASSERT_EQ(0, Winsim(std::string("spooler add-driver ZT410 --env '") + environment +
                        "' --files tvdzt4.dll,tvdzt4.gpd,tvuzt4.dll"))
        << winsimOutput_;
  }
  ASSERT_EQ(0, Winsim("spooler add-driver Other --files tvdzt4.dll,tvdzt4.gpd,tvuzt4.dll")) << winsimOutput_;
  RunWithPackage("remove /driver:\"ZT410\"");
  EXPECT_TRUE(Boxes().empty()) << winsimOutput_;
  EXPECT_EQ(0, Winsim("spooler list drivers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("Other")) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, RemoveLinesTakeAPrinterAPortAndAPrintersSettings) {
  ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files tvdzt4.dll,tvdzt4.gpd,tvuzt4.dll")) << winsimOutput_;
  for (const char *printer : {"Office", "Archive"}) {
    ASSERT_EQ(0, Winsim(std::string("spooler add-printer ") + printer + " LPT1: ZT410")) << winsimOutput_;
  }
  const OString port(
      "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Tavrine Scientific Port\\Ports\\TVS_10.0.0.7");
  {
    RegistryKey key;
    ASSERT_TRUE(key.Create(win::HKEY_LOCAL_MACHINE, port));
    ASSERT_TRUE(key.SetString(OString("HostName"), OString("10.0.0.7")));
    RegistryKey devmodes;
    ASSERT_TRUE(devmodes.Create(win::HKEY_CURRENT_USER, OString("Printers\\DevModePerUser")));
    ASSERT_TRUE(devmodes.SetString(OString("Office"), OString("x")));
    ASSERT_TRUE(devmodes.SetString(OString("Archive"), OString("x")));
  }
  RunWithPackage("remove /printer:\"Office\"");
  EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("Office")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("Archive")) << winsimOutput_;

  RunWithPackage("remove /port:\"TVS_10.0.0.7\" /mname:\"Tavrine Scientific Port\"");
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, port, 0));

  RunWithPackage("remove /component:\"Devmode: Office\"");
  RegistryKey devmodes;
  ASSERT_TRUE(devmodes.Open(win::HKEY_CURRENT_USER, OString("Printers\\DevModePerUser")));
  OStringArray names;
  devmodes.EnumValueNames(names);
  ASSERT_EQ(1, names.GetSize());
  EXPECT_EQ("Archive", Narrow(names[0]));
  EXPECT_TRUE(Boxes().empty()) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, APrinterThatCannotBeDeletedLeavesTheTicketForTheRestart) {
  ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files tvdzt4.dll,tvdzt4.gpd,tvuzt4.dll")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: ZT410")) << winsimOutput_;
  ASSERT_TRUE(dynamic_cast<win::sim::SimSpooler &>(system().spooler()).SetDeniedDelete(u"Office", true));
  RunWithPackage("remove /printer:\"Office\"");
  RegistryKey runOnce(win::HKEY_CURRENT_USER,
                      OString("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"), 2);
  const std::string resume = Narrow(runOnce.QueryString(OString("Corvane"), OString("")));
  const std::size_t at = resume.find(" @");
  ASSERT_NE(std::string::npos, at) << resume;
  const std::string ticket = ReadHostFile(HostPath(win::W(resume.substr(at + 2))));
  // The silent command line is the ticket's one line, marked as failed.
  EXPECT_NE(std::string::npos, ticket.find("!\"" + std::string(kProgram) + "\" remove /printer:\"Office\""))
      << ticket;
  EXPECT_EQ(0, Winsim("spooler list printers")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("Office")) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, TheFirmsPortIsCreatedSilentlyWithItsMonitor) {
  // The system has no monitor of the firm: the package's is installed first.
  RunWithPackage(
      "createtavrinetcpipport /name:\"TVS_10.0.0.7\" /ipaddress:\"10.0.0.7\" /portnumber:\"9101\"");
  EXPECT_EQ(0, Winsim("spooler list ports")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("TVS_10.0.0.7")) << winsimOutput_;
  RegistryKey port(win::HKEY_LOCAL_MACHINE,
                   OString("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Tavrine Scientific "
                           "Port\\Ports\\TVS_10.0.0.7"),
                   0);
  ASSERT_TRUE(port.IsOpen());
  EXPECT_EQ("10.0.0.7", Narrow(port.QueryString(OString("IPAddress"), OString(""))));
  EXPECT_EQ(9101u, port.QueryDword(OString("PortNumber"), 0));
  EXPECT_EQ(1u, port.QueryDword(OString("Protocol"), 0));
  EXPECT_TRUE(Boxes().empty()) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, AFailedSilentInstallIsReportedAndLeavesNoDriverBehind) {
  clock_.reset();
  system().SetClock(nullptr);
  InstallPackage();
  // The printer cannot be made on a port that does not exist; the driver went in first.
  EXPECT_EQ(1, Winsim("run '" + Quoted() + " install /model:\"ZT410\" /port:\"..\\..\\x\"'"))
      << winsimOutput_;
  auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size()) << winsimOutput_;
  EXPECT_EQ(0u, boxes[0].text.find("The operation could not be completed.")) << boxes[0].text;
  EXPECT_EQ(0, Winsim("spooler list drivers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
}

// A folder where the package has a driver file: the install fails with its message and
// takes back what it made; the program does not fall over on it.
TEST_F(CorvaneProgramTest, AFolderInADriverFilesPlaceIsReportedNotACrash) {
  clock_.reset();
  system().SetClock(nullptr);
  InstallPackage();
  const std::string driver = HostPath(std::u16string(engine_test::kPackageFolder) + u"\\x64\\tvdzt4.dll");
  std::filesystem::remove(driver);
  std::filesystem::create_directory(driver);
  EXPECT_EQ(1, Winsim("run '" + Quoted() + " install /model:\"ZT410\" /port:\"LPT1\"'")) << winsimOutput_;
  EXPECT_NE(std::string::npos, winsimOutput_.find("exit 1")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("corvane:")) << winsimOutput_;
  const auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size()) << winsimOutput_;
  EXPECT_EQ(0u, boxes[0].text.find("The operation could not be completed.")) << boxes[0].text;
  EXPECT_EQ(0, Winsim("spooler list drivers")) << winsimOutput_;
  EXPECT_EQ(std::string::npos, winsimOutput_.find("ZT410")) << winsimOutput_;
}

TEST_F(CorvaneProgramTest, AShellHandsOverTheRawCommandLineAsTyped) {
  // The shell's arguments joined by single blanks after the program path: the "@" file
  // keeps its blank, and a quote left open stays in the text. Both are refused (exit 1).
  EXPECT_EQ(1, RunFromShell("'@C:\\a b\\t.txt'")) << output_;
  auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size()) << output_;
  EXPECT_EQ("The file 'C:\\a b\\t.txt' doesn't exist.", boxes[0].text);

  WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT410.inf", "[Version]\r\n");
  EXPECT_EQ(1, RunFromShell("install '/port:\"LPT1:\"' '/mname:\"M'")) << output_;
  auto log = AppLog();
  const std::string expected =
      std::string("CmdLineInterpreter::ValidateCommand: Model name is missing. Command line:\"") + kProgram +
      " install /port:\"LPT1:\" /mname:\"M\"";
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), expected)) << (log.empty() ? "" : log.back());
}

}  // namespace
}  // namespace app_test
