// One installer run changes the system at a time: a run that finds another holding the
// lock waits for it (two real programs through winsim run); a run without a user waits a
// bounded time and then ends with a failure naming the other; the wizard asks whether to
// wait or to cancel.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app_fixture.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "printer_record.h"

namespace app_test {
namespace {

class RunLockTest : public engine_test::PackageFixtureOf<AppFixture> {
 protected:
  void SetUp() override {
    PackageFixtureOf::SetUp();
    if (!*corvane_test::ProgramResourceLibrary()) {
      GTEST_SKIP() << "no resource compiler for the program's resources in this build";
    }
    InstallHostProgram(win::W(kProgram), corvane_test::CorvaneProgram());
    InstallPackage();
    std::filesystem::copy_file(corvane_test::ProgramResourceLibrary(),
                               HostPath(kProgramFolder) + "/Corvane.rsrc.dll",
                               std::filesystem::copy_options::overwrite_existing);
    winsim_ = std::string(corvane_test::WinsimProgram()) + " --root '" + sim_->root() + "' ";
    // A printer there: the wizard starts on its Welcome page.
    ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: 'Tavrine ZT410'")) << winsimOutput_;
  }
  void TearDown() override {
    EndWizardProgram();
    PackageFixtureOf::TearDown();
  }

  // The real program started as Windows starts it, on its own thread; its exit code
  // lands in code.
  std::thread Start(const std::string &arguments, std::atomic<int> &code, const std::string &out) {
    const std::string command = winsim_ + "run '" + Quoted() + (arguments.empty() ? "" : " " + arguments) +
                                "' > '" + sim_->root() + "/" + out + "' 2>&1";
    return std::thread([command, &code] {
      const int status = std::system(command.c_str());
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
  }
  // The wizard of a first program up to its Welcome page: it holds the lock from there.
  void StartWizardProgram() {
    wizard_ = Start("", wizardCode_, "wizard.out");
    ASSERT_TRUE(Until([&] { return UiDump().find("Welcome to the Tavrine Corvane") != std::string::npos; }))
        << UiDump();
  }
  void EndWizardProgram() {
    if (!wizard_.joinable()) {
      return;
    }
    Until([&] {
      std::system((winsim_ + "ui press cancel > /dev/null 2>&1").c_str());
      return wizardCode_.load() != -2;
    });
    wizard_.join();
  }
  std::string UiDump() {
    std::system((winsim_ + "ui dump > '" + sim_->root() + "/dump.out' 2>&1").c_str());
    return ReadHostFile(sim_->root() + "/dump.out");
  }
  // Polls what the other programs do (they run on the real clock) until it holds.
  static bool Until(const std::function<bool()> &holds) {
    for (int i = 0; i < 1000; ++i) {
      if (holds()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::string Log() { return ReadHostFile(sim_->root() + "/eventlog/Application.log"); }

  std::string winsim_;
  std::thread wizard_;
  std::atomic<int> wizardCode_{-2};
};

// A silent install started while the wizard of another program is open waits for it
// (the log names the other run) and goes on once that program has ended: both end well,
// one after the other.
TEST_F(RunLockTest, ASilentInstallWaitsForTheWizardOfAnotherProgram) {
  clock_.reset();
  system().SetClock(nullptr);
  StartWizardProgram();
  ASSERT_FALSE(HasFatalFailure());
  std::atomic<int> silentCode{-2};
  std::thread silent =
      Start("install /name:\"Other\" /model:\"ZT410\" /port:\"FILE:\"", silentCode, "silent.out");
  EXPECT_TRUE(Until([&] { return Log().find("Waiting for another run: process ") != std::string::npos; }))
      << Log();
  EXPECT_EQ(-2, silentCode.load()) << "the silent run went on while the wizard held the lock";
  EXPECT_FALSE(engine_test::QueryPrinter(u"Other").found);
  EndWizardProgram();
  EXPECT_EQ(0, wizardCode_.load());
  silent.join();
  EXPECT_EQ(0, silentCode.load()) << ReadHostFile(sim_->root() + "/silent.out");
  EXPECT_TRUE(engine_test::QueryPrinter(u"Other").found);
}

// While another program holds the lock: a silent run waits its bounded time (on the
// system's clock) and ends with a failure that names the other run, having changed
// nothing; the wizard asks, waits when told to retry, and a cancel ends it without
// showing a page, as a cancelled wizard ends.
TEST_F(RunLockTest, WithTheLockHeldASilentRunGivesUpAndTheWizardAsks) {
  // The other program runs on the real clock; this one on the test's, which its waits move.
  StartWizardProgram();
  ASSERT_FALSE(HasFatalFailure());
  clock_->SetAutoAdvance(true);
  const unsigned long long start = clock_->GetTickCount64();
  RunApp(Quoted() + " install /name:\"Other\" /model:\"ZT410\" /port:\"FILE:\"");
  EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
  EXPECT_GE(clock_->GetTickCount64() - start, CCorvaneApp::kUnattendedRunWaitMs);
  EXPECT_FALSE(engine_test::QueryPrinter(u"Other").found);
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("Another run of the installer is changing the system (process "))
      << log;
  EXPECT_NE(std::string::npos, log.find("Corvane.exe")) << "the other run is named by its command line";
  EXPECT_NE(std::string::npos,
            log.find("This run waited for it to end and stops without changing anything."));

  ASSERT_EQ(0, Winsim("answers add 'Another run of the installer' IDRETRY")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("answers add 'Another run of the installer' IDCANCEL")) << winsimOutput_;
  RunApp(Quoted());
  EXPECT_EQ(0, app_->GetExitCode());
  EXPECT_TRUE(starts_.empty()) << "the wizard showed while another run changes the system";
  const auto boxes = Boxes();
  ASSERT_EQ(2u, boxes.size());
  for (const auto &box : boxes) {
    EXPECT_EQ(0u, box.text.find("Another run of the installer is changing the system (process ")) << box.text;
    EXPECT_NE(std::string::npos, box.text.find("Retry waits for it to end; Cancel ends this run"))
        << box.text;
    EXPECT_EQ(unsigned(win::MB_RETRYCANCEL), box.type & 0x0F);
  }
}

}  // namespace
}  // namespace app_test
