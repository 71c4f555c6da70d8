#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

class SimShellTest : public SimFixture {
 protected:
  IShell &shell() { return system_->shell(); }
  std::vector<nlohmann::json> ShellLog() {
    std::vector<nlohmann::json> records;
    std::istringstream lines(ReadHost(root_ + "/ui/shell.log"));
    for (std::string line; std::getline(lines, line);) {
      records.push_back(nlohmann::json::parse(line));
    }
    return records;
  }
};

TEST_F(SimShellTest, OpenIsRecordedAndRunasStartsTheProgramUnlessDeclined) {
  EXPECT_GT(shell().ShellExecuteW(nullptr, u"open", u"https://example.invalid/help", nullptr, nullptr,
                                  SW_SHOWNORMAL),
            32);
  shell().SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  shell().SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, u"C:\\Windows", nullptr);
  auto records = ShellLog();
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("open", records[0]["verb"]);
  EXPECT_EQ("https://example.invalid/help", records[0]["file"]);
  EXPECT_EQ(SHCNE_ASSOCCHANGED, records[1]["event"]);
  EXPECT_EQ("C:\\Windows", records[2]["item"]);

  InstallProgram(u"C:\\Tools\\Helper.exe", CORVANE_TEST_HELPER);
  for (bool declined : {false, true}) {
    MachineDescription machine;
    machine.elevationDeclined = declined;
    MakeSystem(machine);
    SHELLEXECUTEINFOW info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"runas";
    info.lpFile = u"C:\\Tools\\Helper.exe";
    info.lpParameters = u"exit 5";
    info.lpDirectory = u"C:\\Windows";
    EXPECT_EQ(!declined, shell().ShellExecuteExW(&info) == TRUE);
    if (declined) {
      EXPECT_EQ(ERROR_CANCELLED, system_->kernel().GetLastError());
      continue;
    }
    EXPECT_GT(info.hInstApp, 32);
    ASSERT_NE(nullptr, info.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, system_->kernel().WaitForSingleObject(info.hProcess, INFINITE));
    DWORD code = 0;
    system_->kernel().GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(5u, code);
    system_->kernel().CloseHandle(info.hProcess);
  }
}

TEST_F(SimShellTest, CreateDirectoryTreeSaysWhatWasThere) {
  EXPECT_EQ(0, shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine\\Corvane\\Temp", nullptr));
  EXPECT_TRUE(system_->files().PathFileExistsW(u"C:\\ProgramData\\Tavrine\\Corvane\\Temp"));
  EXPECT_EQ(static_cast<int>(ERROR_ALREADY_EXISTS),
            shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine", nullptr));
  std::ofstream(system_->HostPath(u"C:\\ProgramData\\Tavrine\\file.txt")) << "x";
  EXPECT_EQ(static_cast<int>(ERROR_FILE_EXISTS),
            shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine\\file.txt", nullptr));
  EXPECT_EQ(static_cast<int>(ERROR_PATH_NOT_FOUND),
            shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine\\file.txt\\below", nullptr));
}

}  // namespace
}  // namespace win::sim::testing
