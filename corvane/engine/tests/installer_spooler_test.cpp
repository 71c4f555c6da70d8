#include <gtest/gtest.h>

#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/windows_version_flags.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class InstallerSpoolerTest : public EngineFixture {
 protected:
  void WithSpooler(win::sim::ServiceDescription spooler) {
    spooler.name = "Spooler";
    win::sim::MachineDescription machine;
    machine.services = {spooler};
    MakeSystem(machine);
  }
  win::DWORD SimSpoolerState() {
    for (const auto &[name, state] : system().Services()) {
      if (name == u"Spooler") {
        return state;
      }
    }
    return 0;
  }
  Installer installer_;
};

TEST_F(InstallerSpoolerTest, StopAndStartFollowTheLastStateSeen) {
  WithSpooler({.name = "Spooler", .state = win::SERVICE_RUNNING, .startMs = 1500, .stopMs = 2500});
  win::ULONGLONG start = clock_->GetTickCount64();
  EXPECT_TRUE(installer_.StopSpooler());
  EXPECT_EQ(win::SERVICE_STOPPED, installer_.GetSpoolerState());
  EXPECT_EQ(3000u, clock_->GetTickCount64() - start);  // polled once a second
  EXPECT_TRUE(Logged("Installer::StopSpooler: Print Spooler stopped.  Final State = SERVICE_STOPPED"));
  // Already stopped: true at once, without touching the service.
  system().SetServiceState(u"Spooler", win::SERVICE_RUNNING);
  EXPECT_TRUE(installer_.StopSpooler());
  EXPECT_EQ(win::SERVICE_RUNNING, SimSpoolerState());

  system().SetServiceState(u"Spooler", win::SERVICE_STOPPED);
  EXPECT_TRUE(installer_.StartSpooler());
  EXPECT_EQ(win::SERVICE_RUNNING, SimSpoolerState());
  EXPECT_TRUE(Logged("Installer::StartSpooler: Print Spooler started.  Final State = SERVICE_RUNNING"));
  // Already running: true at once.
  system().SetServiceState(u"Spooler", win::SERVICE_STOPPED);
  EXPECT_TRUE(installer_.StartSpooler());
  EXPECT_EQ(win::SERVICE_STOPPED, SimSpoolerState());
}

TEST_F(InstallerSpoolerTest, AStopThatNeverEndsSetsTheTimeOutFlagUntilTheNextStart) {
  WithSpooler({.name = "Spooler", .state = win::SERVICE_RUNNING, .neverStops = true});
  win::ULONGLONG start = clock_->GetTickCount64();
  EXPECT_FALSE(installer_.StopSpooler());
  EXPECT_EQ(30000u, clock_->GetTickCount64() - start);
  EXPECT_TRUE(installer_.SpoolerTimedOut());
  EXPECT_TRUE(Logged("Installer::StopSpooler: Print Spooler timeout reached, unable to stop Print Spooler."));
  EXPECT_TRUE(
      Logged("Installer::StopSpooler: Print Spooler failed to stop.  Final State = SERVICE_STOP_PENDING"));
  // A change under way: false at once.
  start = clock_->GetTickCount64();
  EXPECT_FALSE(installer_.StopSpooler());
  EXPECT_EQ(0u, clock_->GetTickCount64() - start);
  EXPECT_FALSE(Logged("previously reached"));
  // The flag outlives a reset of the state.
  installer_.Reset();
  EXPECT_FALSE(installer_.StopSpooler());
  EXPECT_EQ(0u, clock_->GetTickCount64() - start);
  EXPECT_TRUE(
      Logged("Installer::StopSpooler: Print Spooler timeout previously reached, skipping StopSpooler()."));
  system().SetServiceState(u"Spooler", win::SERVICE_STOPPED);
  EXPECT_TRUE(installer_.StartSpooler());
  EXPECT_FALSE(installer_.SpoolerTimedOut());
}

TEST_F(InstallerSpoolerTest, ASpoolerThatFallsBackToStoppedIsStartedAgain) {
  WithSpooler(
      {.name = "Spooler", .state = win::SERVICE_STOPPED, .startMs = 2000, .fallsBackToStoppedTimes = 2});
  EXPECT_TRUE(installer_.StartSpooler());
  EXPECT_EQ(win::SERVICE_RUNNING, SimSpoolerState());
  EXPECT_TRUE(Logged("Print Spooler started.  Final State = SERVICE_RUNNING"));
}

TEST_F(InstallerSpoolerTest, AStartThatNeverEndsFailsAfterThirtyRounds) {
  WithSpooler({.name = "Spooler", .state = win::SERVICE_STOPPED, .neverStarts = true});
  win::ULONGLONG start = clock_->GetTickCount64();
  EXPECT_FALSE(installer_.StartSpooler());
  EXPECT_EQ(30000u, clock_->GetTickCount64() - start);
  EXPECT_TRUE(
      Logged("Installer::StartSpooler: Print Spooler failed to start.  Final State = SERVICE_START_PENDING"));
  // A start under way: the stop does not wait.
  EXPECT_FALSE(installer_.StopSpooler());
}

TEST_F(InstallerSpoolerTest, ASpoolerThatCannotBeOpenedCountsAsDone) {
  WithSpooler({.name = "Spooler", .state = win::SERVICE_RUNNING, .accessDenied = true});
  EXPECT_TRUE(installer_.StopSpooler());
  EXPECT_TRUE(installer_.StartSpooler());
  EXPECT_TRUE(Logged("Print Spooler stopped.  Final State = Unknown (0)"));
}

TEST_F(InstallerSpoolerTest, TheEngineRestartsTheSpoolerOncePerRun) {
  WithSpooler({.name = "Spooler", .state = win::SERVICE_RUNNING, .startMs = 1000, .stopMs = 1000});
  ScriptEngine engine(&installer_, Script(), OString(u"C:\\Drivers"), nullptr);
  EngineServices &services = engine;
  EXPECT_TRUE(services.RestartSpoolerOnce());
  EXPECT_EQ(win::SERVICE_RUNNING, SimSpoolerState());
  EXPECT_TRUE(Logged("Print Spooler stopped.  Final State = SERVICE_STOPPED"));
  // Later calls leave the spooler alone, even one that has stopped since.
  system().SetServiceState(u"Spooler", win::SERVICE_STOPPED);
  EXPECT_TRUE(services.RestartSpoolerOnce());
  EXPECT_EQ(win::SERVICE_STOPPED, SimSpoolerState());
}

TEST_F(InstallerSpoolerTest, ASpoolerThatWillNotStopIsNotCountedAsRestarted) {
  WithSpooler({.name = "Spooler", .state = win::SERVICE_RUNNING, .neverStops = true});
  ScriptEngine engine(&installer_, Script(), OString(u"C:\\Drivers"), nullptr);
  EXPECT_FALSE(engine.RestartSpoolerOnce());
  EXPECT_FALSE(engine.SpoolerRestarted());
}

TEST(SpoolerStateNameTest, NamesOfTheStates) {
  const char *names[] = {"Unknown (0)",           "SERVICE_STOPPED",
                         "SERVICE_START_PENDING", "SERVICE_STOP_PENDING",
                         "SERVICE_RUNNING",       "SERVICE_CONTINUE_PENDING",
                         "SERVICE_PAUSE_PENDING", "SERVICE_PAUSED",
                         "Unknown (8)",           "Unknown (9)"};
  for (int state = 0; state < 10; ++state) {
    EXPECT_EQ(names[state], Narrow(Installer::SpoolerStateName(state))) << state;
  }
}

TEST(WindowsVersionFlagsTest, ExactAndAtLeastFlagsByVersionAndProductType) {
  const struct {
    win::DWORD major, minor;
    win::BYTE product;
    const char *exact;  // the one exact flag set, or ""
    int atLeast;        // how many of the seven at-least flags are set
  } cases[] = {
      {4, 0, win::VER_NT_WORKSTATION, "nt4", 1},
      {5, 0, win::VER_NT_WORKSTATION, "2000", 2},
      {5, 1, win::VER_NT_WORKSTATION, "xp", 3},
      {5, 2, win::VER_NT_SERVER, "2003", 4},
      {6, 0, win::VER_NT_WORKSTATION, "vista", 5},
      {6, 0, win::VER_NT_SERVER, "2008", 5},
      {6, 1, win::VER_NT_WORKSTATION, "7", 6},
      {6, 1, win::VER_NT_SERVER, "2008", 6},  // Server 2008 R2
      {6, 1, win::VER_NT_DOMAIN_CONTROLLER, "2008", 6},
      {6, 2, win::VER_NT_WORKSTATION, "8", 7},
      {6, 2, win::VER_NT_SERVER, "2012", 7},
      {10, 0, win::VER_NT_WORKSTATION, "", 7},
  };
  for (const auto &c : cases) {
    win::OSVERSIONINFOEXW v;
    v.dwMajorVersion = c.major;
    v.dwMinorVersion = c.minor;
    v.dwPlatformId = win::VER_PLATFORM_WIN32_NT;
    v.wProductType = c.product;
    WindowsVersionFlags f = ComputeWindowsVersionFlags(true, v);
    std::string exact = f.nt4           ? "nt4"
                        : f.windows2000 ? "2000"
                        : f.xp          ? "xp"
                        : f.server2003  ? "2003"
                        : f.vista       ? "vista"
                        : f.server2008  ? "2008"
                        : f.windows7    ? "7"
                        : f.windows8    ? "8"
                        : f.server2012  ? "2012"
                                        : "";
    int exactCount = f.nt4 + f.windows2000 + f.xp + f.server2003 + f.vista + f.server2008 + f.windows7 +
                     f.windows8 + f.server2012;
    int atLeast = f.nt4OrLater + f.v500OrLater + f.v501OrLater + f.v502OrLater + f.v600OrLater +
                  f.v601OrLater + f.v602OrLater;
    EXPECT_EQ(c.exact, exact) << c.major << "." << c.minor << " " << int(c.product);
    EXPECT_EQ(exact.empty() ? 0 : 1, exactCount) << c.major << "." << c.minor;
    EXPECT_EQ(c.atLeast, atLeast) << c.major << "." << c.minor;
    EXPECT_TRUE(f.done);
  }
  win::OSVERSIONINFOEXW other;
  other.dwMajorVersion = 6;
  other.dwPlatformId = 1;  // not the NT family
  WindowsVersionFlags none = ComputeWindowsVersionFlags(true, other);
  EXPECT_FALSE(none.nt4OrLater || none.vista || none.v600OrLater);
  EXPECT_TRUE(none.done);
  EXPECT_FALSE(ComputeWindowsVersionFlags(false, other).v600OrLater);
}

class SystemChecksTest : public EngineFixture {};

TEST_F(SystemChecksTest, TheRunningSystemIsAskedOnceAndRemembered) {
  win::sim::MachineDescription server;
  server.majorVersion = 6;
  server.minorVersion = 1;
  server.productType = win::VER_NT_SERVER;
  server.architecture = "x86";
  MakeSystem(server);
  EXPECT_TRUE(IsWindows7OrLater());
  EXPECT_FALSE(IsWindows8OrLater());
  EXPECT_TRUE(GetWindowsVersionFlags().server2008);
  EXPECT_FALSE(GetWindowsVersionFlags().windows7);
  EXPECT_FALSE(IsWindows64Bit());
  {
    // A second system in the same process: the answers stay those of the first.
    corvane_test::SimRoot other;
    EXPECT_FALSE(IsWindows64Bit());
    EXPECT_FALSE(IsWindows8OrLater());
  }
  engine_testing::ResetSystemChecks();
  MakeSystem(win::sim::MachineDescription());
  EXPECT_TRUE(IsWindows64Bit());
  EXPECT_TRUE(IsWindows8OrLater());
}

}  // namespace
}  // namespace engine_test
