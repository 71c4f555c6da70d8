/*
 * Drives the simulated session calls, message boxes and a restart request, and then checks what
 * the simulation left on the host. Both calls append JSON lines to logs under the ui folder of
 * root_, and the tests parse these back to see what was asked and answered. Answers have to be
 * queued before the box that takes them, because a box that finds no match settles on its first
 * button at once.
 */
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/linux/sim_answers.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

class SimSessionTest : public SimFixture {
 protected:
  // Reads the whole log on each call, so records of earlier calls in the same test come back too,
  // oldest first. An empty log gives an empty vector; a line that is not JSON makes parse() throw.
  std::vector<nlohmann::json> Records(const char *log) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(ReadHost(root_ + "/ui/" + log));
    for (std::string line; std::getline(lines, line);) {
      records.push_back(nlohmann::json::parse(line));
    }
    return records;
  }
  ISystemInfo &info() { return system_->systemInfo(); }
};

TEST_F(SimSessionTest, MessageBoxesTakeQueuedAnswersElseTheirFirstButton) {
  // The queued text needs to be only a part of the box's text: "remove the printer" is found in
  // "Do you want to remove the printer ZT410?".
  ASSERT_TRUE(QueueMessageBoxAnswer(root_, "remove the printer", IDNO));
  ASSERT_TRUE(QueueMessageBoxAnswer(root_, "Retry", IDRETRY));
  // An answer that is no known button is refused when it is queued, so it cannot wait in the file
  // for a later box.
  EXPECT_FALSE(QueueMessageBoxAnswer(root_, "x", 99));
  const struct {
    const char16_t *text;
    UINT type;
    int answer;
  } boxes[] = {
      // IDRETRY is no button of a yes/no box: the queued answer waits for one that has it.
      {u"Retry or not?", MB_YESNO | MB_ICONWARNING, IDYES},
      {u"Do you want to remove the printer ZT410?", MB_YESNO | MB_ICONWARNING, IDNO},
      {u"Do you want to remove the printer ZT410?", MB_YESNO | MB_ICONWARNING, IDYES},  // taken once
      {u"Retry the copy?", MB_RETRYCANCEL, IDRETRY},
      {u"Retry the copy?", MB_RETRYCANCEL, IDRETRY},  // first button
      {u"Install anyway?", MB_YESNOCANCEL, IDYES},
      {u"Done.", MB_OK | MB_ICONINFORMATION, IDOK},
      {u"Stop?", MB_CANCELTRYCONTINUE, IDCANCEL},
  };
  // The order of the rows matters, since each box sees the queue as the rows before it left it.
  for (const auto &box : boxes) {
    EXPECT_EQ(box.answer, info().MessageBoxW(nullptr, box.text, u"Corvane", box.type))
        << Utf16ToUtf8(box.text);
  }
  auto records = Records("messagebox.log");
  ASSERT_EQ(std::size(boxes), records.size());
  EXPECT_EQ("Do you want to remove the printer ZT410?", records[1]["text"]);
  EXPECT_EQ("Corvane", records[1]["caption"]);
  EXPECT_EQ(MB_YESNO | MB_ICONWARNING, records[1]["type"]);
  EXPECT_EQ("IDNO", records[1]["answer"]);
  EXPECT_EQ("IDYES", records[2]["answer"]);
  EXPECT_EQ("", ReadHost(root_ + "/ui/answers.jsonl"));
  // A line that does not parse is passed over and kept, while the matching line behind it is taken
  // out. The answer 2 is IDCANCEL, which the OK/Cancel box has.
  std::ofstream(root_ + "/ui/answers.jsonl") << "not json\n{\"text\": \"Done\", \"answer\": 2}\n";
  EXPECT_EQ(IDCANCEL, info().MessageBoxW(nullptr, u"Done?", u"Corvane", MB_OKCANCEL));
  EXPECT_EQ("not json\n", ReadHost(root_ + "/ui/answers.jsonl"));
}

TEST_F(SimSessionTest, RestartNeedsTheShutdownPrivilegeOfAnAdministrator) {
  // The ordinary user comes first: the refused restart must leave no record, so that the
  // administrator's pass counts exactly one.
  for (bool administrator : {false, true}) {
    MachineDescription machine;
    machine.administrator = administrator;
    MakeSystem(machine);
    ISecurity &sec = system_->security();
    EXPECT_FALSE(info().ExitWindowsEx(EWX_REBOOT, 0x80040001));  // not enabled yet
    EXPECT_EQ(ERROR_PRIVILEGE_NOT_HELD, system_->kernel().GetLastError());
    HANDLE token = nullptr;
    ASSERT_TRUE(sec.OpenProcessToken(system_->kernel().GetCurrentProcess(),
                                     TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES privileges;
    ASSERT_TRUE(sec.LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid));
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    EXPECT_TRUE(sec.AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr));
    // AdjustTokenPrivileges returns TRUE even if it could not assign the privilege, so the last
    // error is what tells the two users apart.
    EXPECT_EQ(administrator ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED, system_->kernel().GetLastError());
    EXPECT_EQ(administrator, info().ExitWindowsEx(EWX_REBOOT, 0x80040001) == TRUE);
    system_->kernel().CloseHandle(token);
    auto records = Records("restart.log");
    ASSERT_EQ(administrator ? 1u : 0u, records.size());
    if (administrator) {
      EXPECT_EQ(EWX_REBOOT, records[0]["flags"]);
      EXPECT_EQ(0x80040001u, records[0]["reason"]);
    }
  }
  LUID luid;
  EXPECT_FALSE(system_->security().LookupPrivilegeValueW(nullptr, u"SeNoSuchPrivilege", &luid));
  EXPECT_EQ(ERROR_NO_SUCH_PRIVILEGE, system_->kernel().GetLastError());
}

}  // namespace
}  // namespace win::sim::testing
