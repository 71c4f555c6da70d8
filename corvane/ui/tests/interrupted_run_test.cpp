// The real program ended in the middle of an install (the simulated system's fault
// point ends it before each of its changes in turn, as kill -9 would), then the next run:
// that run finishes the undo from the rollback record, says so, and the system is as it
// was before or as the whole install left it, never half of one. A record that is
// damaged is refused whole.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app_fixture.h"
#include "foundation/crc32.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "system_dump.h"
#include "user_dump.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

constexpr const char *kSpool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
constexpr const char *kRecord = "drives/c/ProgramData/Tavrine/Corvane/Rollback.dat";
constexpr const char *kTakenBack =
    "An earlier run of the installer was ended before it finished. What it had changed was taken back";

class InterruptedRunTest : public engine_test::PackageFixtureOf<AppFixture> {
 protected:
  // Windows 10 with an older driver of the firm's for the ZT410 (the package's file
  // names), printers A (COM1:, shared, default) and B (FILE:, two spooled jobs) on it, and
  // C on another maker's driver; the program with its package and resources, and the
  // wizard's install ticket over A and B in C:\ticket.txt. A first run makes what every
  // run makes; the base copy is taken after it.
  void SetUp() override {
    PackageFixtureOf::SetUp();
    clock_.reset();
    system().SetClock(nullptr);
    InstallHostProgram(win::W(kProgram), corvane_test::CorvaneProgram());
    InstallPackage();
    ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
    const std::string spool = kSpool;
    ASSERT_EQ(0, Winsim("mkversion '" + spool + "oldui.dll' 0.3.1.0 'CompanyName=Tavrine Scientific'"));
    ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool + "ZT410.gpd," +
                        spool + "oldui.dll'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver 'Other Maker' --files '" + spool + "om.dll," + spool + "om.gpd," +
                        spool + "omui.dll'"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410 --share ShareA")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer B FILE: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer C LPT1: 'Other Maker'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-job B 'Invoice 17.pdf'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-job B 'Invoice 18.pdf'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler default A")) << winsimOutput_;
    if (*corvane_test::ProgramResourceLibrary()) {
      fs::copy_file(corvane_test::ProgramResourceLibrary(), HostPath(kProgramFolder) + "/Corvane.rsrc.dll",
                    fs::copy_options::overwrite_existing);
    }
    const std::string folder = "C:\\Program Files (x86)\\Tavrine\\Corvane";
    WriteHost(u"C:\\ticket.txt",
              "remove /printer:\"B\"\r\nremove /printer:\"A\"\r\nremove /driver:\"ZT410\"\r\n"
              "remove /file:\"" +
                  spool +
                  "oldui.dll\"\r\n"
                  "install /name:\"B\" /model:\"ZT410\" /port:\"FILE:\" /InstallDir:\"" +
                  folder +
                  "\"\r\n"
                  "install /name:\"A\" /model:\"ZT410\" /share:\"ShareA\" /port:\"COM1:\" /InstallDir:\"" +
                  folder +
                  "\"\r\n"
                  "install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\" /default\r\n");
    ASSERT_EQ(0, RunIn(sim_->root(), kNextRun));
    base_ = sim_->root() + "-base";
    run_ = sim_->root() + "-run";
    fs::remove_all(base_);
    fs::copy(sim_->root(), base_, fs::copy_options::recursive);
  }
  void TearDown() override {
    fs::remove_all(base_);
    fs::remove_all(run_);
    PackageFixtureOf::TearDown();
  }

  // The run after the interrupted one: a silent command that finds nothing to do.
  static constexpr const char *kNextRun = "remove /printer:\"Nobody\"";

  int RunIn(const std::string &root, const std::string &arguments) {
    const std::string out = root + "/run.out";
    const int status = std::system((std::string(corvane_test::WinsimProgram()) + " --root '" + root +
                                    "' run '" + Quoted() + " " + arguments + "' > '" + out + "' 2>&1")
                                       .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The ticket through the wizard (its result page closed when it comes); the exit code.
  int RunTicketIn(const std::string &root) {
    std::atomic<int> code{-1};
    std::thread program([&] { code = RunIn(root, "@C:\\ticket.txt"); });
    const std::string press = std::string(corvane_test::WinsimProgram()) + " --root '" + root +
                              "' ui press finish > /dev/null 2>&1";
    while (code.load() < 0) {
      std::system(press.c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    program.join();
    return code;
  }

  // A fresh copy of the base system, with the fault point at the change (0: none).
  void FreshRun(int change) {
    fs::remove_all(run_);
    fs::copy(base_, run_, fs::copy_options::recursive);
    if (change > 0) {
      fs::create_directories(run_ + "/faults");
      std::ofstream(run_ + "/faults/end-at-change") << change << " Corvane.exe\n";
    }
  }
  bool FaultFired() const { return !fs::exists(run_ + "/faults/end-at-change"); }
  void ExpectEveryEndTakenBackWhole(const char *arguments);

  std::string base_, run_;
};

// Ended before each change of the install in turn, then the next run: the system is as
// it was or as the whole install left it. The next run says that it took a run back
// (the event log, and exit code 1 for a silent run) whenever the ended run had begun to
// change the system. arguments: the silent command, or none for the wizard's ticket.
void InterruptedRunTest::ExpectEveryEndTakenBackWhole(const char *arguments) {
  const bool wizard = arguments == nullptr;
  const auto run = [&] { return wizard ? RunTicketIn(run_) : RunIn(run_, arguments); };
  const std::string before = UserDump(base_);
  FreshRun(0);
  ASSERT_EQ(0, run()) << ReadHostFile(run_ + "/run.out");
  ASSERT_EQ(0, RunIn(run_, kNextRun));
  const std::string whole = UserDump(run_);
  ASSERT_NE("", engine_test::DumpDifference(before, whole));
  int taken = 0;
  for (int change = 1;; ++change) {
    SCOPED_TRACE("ended before change " + std::to_string(change));
    FreshRun(change);
    const int ended = run();
    if (!FaultFired()) {
      EXPECT_EQ(0, ended);
      break;
    }
    ASSERT_EQ(137, ended);
    const std::size_t logged = ReadHostFile(run_ + "/eventlog/Application.log").size();
    const int next = RunIn(run_, kNextRun);
    const bool said =
        ReadHostFile(run_ + "/eventlog/Application.log").find(kTakenBack, logged) != std::string::npos;
    EXPECT_EQ(said ? 1 : 0, next) << ReadHostFile(run_ + "/run.out");
    EXPECT_FALSE(fs::exists(run_ + "/" + kRecord));
    const std::string after = UserDump(run_);
    if (after != before && after != whole) {
      ADD_FAILURE() << "half an install; against before:\n"
                    << engine_test::DumpDifference(before, after) << "against the whole install:\n"
                    << engine_test::DumpDifference(whole, after);
    }
    taken += said ? 1 : 0;
    ASSERT_LT(change, 2000) << "the run never ends";
  }
  // Most of the changes come after the record: those runs were taken back.
  EXPECT_GT(taken, 10);
}

TEST_F(InterruptedRunTest, ASilentInstallEndedAtAnyOfItsChangesIsTakenBackWholeByTheNextRun) {
  ExpectEveryEndTakenBackWhole("install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\"");
}

// The wizard's ticket over A and B (each a suite of its own: a case runs the program
// twice for each of its changes).
class InterruptedWizardRunTest : public InterruptedRunTest {};

TEST_F(InterruptedWizardRunTest, TheWizardsTicketEndedAtAnyOfItsChangesIsTakenBackWholeByTheNextRun) {
  if (!*corvane_test::ProgramResourceLibrary()) {
    GTEST_SKIP() << "no resource compiler for the program's resources in this build";
  }
  ExpectEveryEndTakenBackWhole(nullptr);
}

// A record that is not whole is refused in words and nothing of it is applied: the system
// stays as the ended run left it, the record is set aside, and the run ends with a failure.
TEST_F(InterruptedRunTest, ADamagedRollbackRecordIsRefusedAndNothingOfItIsApplied) {
  // A silent install ended late: the record holds the kept printers' files and keys.
  int change = 30;
  std::string record;
  for (; change > 1; --change) {
    FreshRun(change);
    RunIn(run_, "install /name:\"Shipping\" /model:\"ZT410\" /port:\"LPT1:\"");
    if (FaultFired() && fs::exists(run_ + "/" + kRecord)) {
      break;
    }
  }
  ASSERT_TRUE(fs::exists(run_ + "/" + kRecord));
  const std::string ended = run_ + "-ended";
  fs::remove_all(ended);
  fs::copy(run_, ended, fs::copy_options::recursive);
  {
    std::ifstream in(run_ + "/" + kRecord, std::ios::binary);
    record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(record.size(), 24u);
  // The payload with a kept file's path moved outside Windows, its frame made good again.
  const auto outside = [](std::string bytes) {
    const std::u16string from = u"C:\\Windows\\System32", to = u"C:\\Users\\Tester\\Doc";
    const std::string fromBytes(reinterpret_cast<const char *>(from.data()), from.size() * 2);
    const std::string toBytes(reinterpret_cast<const char *>(to.data()), to.size() * 2);
    std::size_t at = bytes.find(fromBytes, 16);
    for (; at != std::string::npos; at = bytes.find(fromBytes, at + 1)) {
      bytes.replace(at, toBytes.size(), toBytes);
    }
    const std::size_t length = bytes.size() - 20;
    const std::uint32_t crc = Crc32Update(bytes.data() + 16, length, 0);
    for (int i = 0; i < 4; ++i) {
      bytes[bytes.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    return bytes;
  };
  struct Case {
    const char *name;
    std::string bytes;
    const char *reason;
  };
  std::string flipped = record;
  flipped[record.size() / 2] = static_cast<char>(flipped[record.size() / 2] ^ 0x40);
  std::string otherVersion = record;
  otherVersion[8] = 2;
  const Case cases[] = {
      {"cut short", record.substr(0, record.size() - 7), "it is cut short or has bytes after its end"},
      {"a byte changed", flipped, "its contents do not match their checksum"},
      {"not a record", "[Version]\r\nSignature=\"$Windows NT$\"\r\n",
       "it is not a rollback record of this program"},
      {"another version", otherVersion, "it was written by another version of the program"},
      {"a file outside Windows", outside(record), "it names a driver folder outside Windows: C:"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(run_);
    fs::copy(ended, run_, fs::copy_options::recursive);
    std::ofstream(run_ + "/" + kRecord, std::ios::binary | std::ios::trunc) << c.bytes;
    const std::string left = UserDump(run_);
    EXPECT_EQ(1, RunIn(run_, kNextRun)) << ReadHostFile(run_ + "/run.out");
    EXPECT_EQ("", engine_test::DumpDifference(left, UserDump(run_)));
    EXPECT_FALSE(fs::exists(run_ + "/" + kRecord));
    EXPECT_TRUE(fs::exists(run_ + "/drives/c/ProgramData/Tavrine/Corvane/Rollback.damaged"));
    const std::string log = ReadHostFile(run_ + "/eventlog/Application.log");
    EXPECT_NE(std::string::npos,
              log.find("its record of what to take back cannot be used: " + std::string(c.reason)))
        << log;
  }
  fs::remove_all(ended);
}

}  // namespace
}  // namespace app_test
