/*
 * Checks the simulated shell: opening files, starting a program elevated, making folder trees and
 * picking a folder. A call goes in through IShell, and its effect is read from the return value
 * and last error, from the callback, or from the JSON lines in ui/shell.log. The folder picker
 * shows no window but takes its choice from answers queued beforehand, matched by its title and
 * used up in order. Item lists that the shell hands out are freed by the test with ILFree.
 */
#include <nlohmann/json.hpp>
#include <sstream>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_answers.h"
#include "platform/tests/sim_fixture.h"
#include "platform/win_shell.h"
#include "platform/win_system_info.h"

namespace win::sim::testing {
namespace {

class SimShellTest : public SimFixture {
 protected:
  IShell &shell() { return system_->shell(); }
  // Gives one record per logged call in the order of the calls, which is why the tests can address
  // them by index.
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
  // ShellExecuteW reports success as a value above 32; values up to 32 are error codes.
  EXPECT_GT(shell().ShellExecuteW(nullptr, u"open", u"https://example.invalid/help", nullptr, nullptr,
                                  SW_SHOWNORMAL),
            32);
  shell().SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  // SHCNF_PATHW says that the item is a path text, so the log can show it as "C:\Windows"; the
  // call before passes SHCNF_IDLIST with no item.
  shell().SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, u"C:\\Windows", nullptr);
  auto records = ShellLog();
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("open", records[0]["verb"]);
  EXPECT_EQ("https://example.invalid/help", records[0]["file"]);
  EXPECT_EQ(SHCNE_ASSOCCHANGED, records[1]["event"]);
  EXPECT_EQ("C:\\Windows", records[2]["item"]);

  // Installed once, ahead of the loop, so the program has to outlast the MakeSystem call in each
  // pass.
  InstallProgram(u"C:\\Tools\\Helper.exe", corvane_test::TestHelperProgram());
  for (bool declined : {false, true}) {
    MachineDescription machine;
    machine.elevationDeclined = declined;
    MakeSystem(machine);
    SHELLEXECUTEINFOW info;
    // Without SEE_MASK_NOCLOSEPROCESS no process handle comes back in hProcess. The handle then
    // belongs to the caller, who closes it below.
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
    // The wait comes before the exit code is read, since a process still running would report
    // STILL_ACTIVE instead of the 5 passed in "exit 5".
    EXPECT_EQ(WAIT_OBJECT_0, system_->kernel().WaitForSingleObject(info.hProcess, INFINITE));
    DWORD code = 0;
    system_->kernel().GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(5u, code);
    system_->kernel().CloseHandle(info.hProcess);
  }
}

TEST_F(SimShellTest, CreateDirectoryTreeSaysWhatWasThere) {
  // Creates the missing parents as well. The checks that follow tell apart a folder that exists, a
  // file of that name, and a path that leads through a file.
  EXPECT_EQ(0, shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine\\Corvane\\Temp", nullptr));
  EXPECT_TRUE(system_->files().PathFileExistsW(u"C:\\ProgramData\\Tavrine\\Corvane\\Temp"));
  EXPECT_EQ(static_cast<int>(ERROR_ALREADY_EXISTS),
            shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine", nullptr));
  // Written on the host directly, past the simulated file calls, which must still see it.
  std::ofstream(system_->HostPath(u"C:\\ProgramData\\Tavrine\\file.txt")) << "x";
  EXPECT_EQ(static_cast<int>(ERROR_FILE_EXISTS),
            shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine\\file.txt", nullptr));
  EXPECT_EQ(static_cast<int>(ERROR_PATH_NOT_FOUND),
            shell().SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Tavrine\\file.txt\\below", nullptr));
}

// What the picker's callback heard: the message and, for a selection, the path.
struct ShellPickerHeard {
  std::vector<UINT> messages;
  std::u16string selected;
  IShell *shell = nullptr;
};

// The data argument is the lParam of the BROWSEINFOW, here the address of the ShellPickerHeard
// that collects the messages. For BFFM_SELCHANGED the lParam is an item list, which is turned into
// a path during the call.
int CORVANE_SHELL_CALLBACK ShellPickerCallback(void *window, UINT message, std::intptr_t lParam,
                                               std::intptr_t data) {
  auto *heard = reinterpret_cast<ShellPickerHeard *>(data);
  EXPECT_NE(nullptr, window);
  heard->messages.push_back(message);
  if (message == BFFM_SELCHANGED) {
    char16_t path[MAX_PATH] = {};
    if (heard->shell->SHGetPathFromIDListW(reinterpret_cast<const ITEMIDLIST *>(lParam), path)) {
      heard->selected = path;
    }
  }
  return 0;
}

TEST_F(SimShellTest, TheFolderPickerTakesTheScriptedFolderOrIsCancelled) {
  ASSERT_TRUE(system_->files().CreateDirectoryW(u"C:\\Drivers", nullptr));
  ASSERT_TRUE(system_->files().CreateDirectoryW(u"C:\\Drivers\\ZT410", nullptr));
  ASSERT_TRUE(QueueFolderAnswer(root_, "printer driver", "c:\\drivers\\zt410"));
  // Both folder answers match the same title, so they are used in queue order: the first picker so
  // titled gets the ZT410 folder, the next gets the missing one and is cancelled, and the third
  // finds none left.
  ASSERT_TRUE(QueueFolderAnswer(root_, "printer driver", "C:\\Drivers\\Missing"));
  ASSERT_TRUE(QueueMessageBoxAnswer(root_, "printer driver", IDNO));  // not a picker's answer
  struct Case {
    const char *name;
    const char16_t *title;
    const char16_t *path;  // null: cancelled
    std::vector<UINT> heard;
  };
  const Case cases[] = {
      {"another title takes nothing", u"Select a folder", nullptr, {BFFM_INITIALIZED}},
      {"the scripted folder, as the drive spells it",
       u"Select a printer driver folder",
       u"C:\\Drivers\\ZT410",
       {BFFM_INITIALIZED, BFFM_SELCHANGED}},
      {"a folder that does not exist cancels",
       u"Select a printer driver folder",
       nullptr,
       {BFFM_INITIALIZED}},
      {"no answer left cancels", u"Select a printer driver folder", nullptr, {BFFM_INITIALIZED}},
  };
  for (const Case &c : cases) {
    // A new record for each case, so messages do not add up; it must outlive SHBrowseForFolderW,
    // which passes its address to the callback.
    ShellPickerHeard heard;
    heard.shell = &shell();
    char16_t name[MAX_PATH] = {};
    BROWSEINFOW info;
    info.pszDisplayName = name;
    info.lpszTitle = c.title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX;
    info.lpfn = ShellPickerCallback;
    info.lParam = reinterpret_cast<std::intptr_t>(&heard);
    ITEMIDLIST *list = shell().SHBrowseForFolderW(&info);
    EXPECT_EQ(c.heard, heard.messages) << c.name;
    if (!c.path) {
      EXPECT_EQ(nullptr, list) << c.name;
      EXPECT_EQ(ERROR_CANCELLED, system_->kernel().GetLastError()) << c.name;
      continue;
    }
    ASSERT_NE(nullptr, list) << c.name;
    char16_t path[MAX_PATH] = {};
    EXPECT_TRUE(shell().SHGetPathFromIDListW(list, path));
    // The answer was queued as "c:\drivers\zt410", but the path comes back in the spelling used
    // when the folders were created.
    EXPECT_EQ(std::u16string(c.path), std::u16string(path)) << c.name;
    EXPECT_EQ(std::u16string(c.path), heard.selected) << c.name;
    EXPECT_EQ(u"ZT410", std::u16string(name));
    shell().ILFree(list);
  }
  // The message box answer is still queued for its box.
  EXPECT_EQ(IDNO, AnswerMessageBox(root_, "Install the printer driver?", MB_YESNO));
  auto records = ShellLog();
  // Cancelled pickers are logged too, one record for each of the four cases; their folder is the
  // empty text.
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ("SHBrowseForFolderW", records[1]["call"]);
  EXPECT_EQ("Select a printer driver folder", records[1]["title"]);
  EXPECT_EQ(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX, records[1]["flags"]);
  EXPECT_EQ("C:\\Drivers\\ZT410", records[1]["folder"]);
  EXPECT_EQ("", records[2]["folder"]);

  // The Printers folder has no file-system path.
  ITEMIDLIST *printers = nullptr;
  ASSERT_EQ(S_OK, shell().SHGetFolderLocation(nullptr, CSIDL_PRINTERS, nullptr, 0, &printers));
  // Starts with a letter in it, so the empty text below proves that the failing call cleared the
  // buffer.
  char16_t path[MAX_PATH] = {u'x'};
  EXPECT_FALSE(shell().SHGetPathFromIDListW(printers, path));
  EXPECT_EQ(u"", std::u16string(path));
  shell().ILFree(printers);
}

}  // namespace
}  // namespace win::sim::testing
