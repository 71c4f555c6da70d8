#include <cstdlib>

#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

class WinsimTest : public SimFixture {
 protected:
  // Runs winsim on this system; its exit code, with what it printed in printed_.
  int Winsim(const std::string &arguments) {
    std::string out = root_ + "/winsim.out";
    int status = std::system(
        (std::string(CORVANE_WINSIM) + " --root " + root_ + " " + arguments + " > " + out + " 2>&1").c_str());
    printed_ = ReadHost(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void SetRunOnce(const char16_t *name, const std::u16string &command) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, system_->registry().RegCreateKeyExW(
                                 HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    system_->registry().RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                                       static_cast<DWORD>((command.size() + 1) * 2));
    system_->registry().RegCloseKey(key);
  }
  bool RunOnceExists(const char16_t *name) {
    HKEY key = nullptr;
    if (system_->registry().RegOpenKeyExW(HKEY_CURRENT_USER,
                                          u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                                          KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    bool exists =
        system_->registry().RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    system_->registry().RegCloseKey(key);
    return exists;
  }
  std::string printed_;
};

TEST_F(WinsimTest, LogonRunsEachRunOnceCommandOnceAfterDeletingItsValue) {
  InstallProgram(u"C:\\Tools\\Helper.exe", CORVANE_TEST_HELPER);
  std::string seen = root_ + "/seen.txt";
  SetRunOnce(u"CorvaneResume", u"C:\\Tools\\Helper.exe runonce CorvaneResume " + W(seen));
  // A '!' value stays until its command has ended.
  SetRunOnce(u"!Late", u"C:\\Tools\\Helper.exe runonce !Late " + W(seen));
  SetRunOnce(u"Broken", u"C:\\Tools\\Missing.exe");
  EXPECT_EQ(1, Winsim("logon"));  // one command could not start
  EXPECT_EQ("present\nabsent\n", ReadHost(seen));
  EXPECT_NE(std::string::npos, printed_.find("Broken: C:\\Tools\\Missing.exe -> cannot start (error 2)"));
  EXPECT_NE(std::string::npos, printed_.find("CorvaneResume: C:\\Tools\\Helper.exe runonce"));
  for (const char16_t *name : {u"CorvaneResume", u"!Late", u"Broken"}) {
    EXPECT_FALSE(RunOnceExists(name)) << Utf16ToUtf8(name);
  }
  EXPECT_EQ(0, Winsim("logon"));
  EXPECT_EQ("present\nabsent\n", ReadHost(seen));  // nothing ran twice
}

TEST_F(WinsimTest, ServicesAreListedAndSetAndAnswersQueued) {
  MachineDescription machine;
  machine.services = {{.name = "Spooler", .state = 4, .stopMs = 600000}, {.name = "Orvello", .state = 1}};
  MakeSystem(machine);
  EXPECT_EQ(0, Winsim("services list"));
  EXPECT_EQ("Orvello SERVICE_STOPPED (1)\nSpooler SERVICE_RUNNING (4)\n", printed_);
  EXPECT_EQ(0, Winsim("services set spooler stop_pending"));
  EXPECT_EQ(0, Winsim("services set Orvello 4"));
  EXPECT_EQ(0, Winsim("services list"));
  EXPECT_EQ("Orvello SERVICE_RUNNING (4)\nSpooler SERVICE_STOP_PENDING (3)\n", printed_);
  EXPECT_EQ(1, Winsim("services set Nothing 1"));
  EXPECT_EQ(2, Winsim("services set Spooler 9"));

  EXPECT_EQ(0, Winsim("answers add 'remove the printer' IDNO"));
  EXPECT_EQ(2, Winsim("answers add text IDMAYBE"));
  EXPECT_EQ(IDYES, system_->systemInfo().MessageBoxW(nullptr, u"Keep the port?", u"Corvane", MB_YESNO));
  EXPECT_EQ(IDNO, system_->systemInfo().MessageBoxW(nullptr, u"Do you want to remove the printer ZT410?",
                                                    u"Corvane", MB_YESNO | MB_ICONWARNING));
}

}  // namespace
}  // namespace win::sim::testing
