// Owners of folders and the process's command line on the simulated system.
#include "platform/tests/sim_fixture.h"
#include "platform/win_security.h"
#include "platform/win_strings.h"

namespace win::sim::testing {
namespace {

class SimOwnerTest : public SimFixture {
 protected:
  // The owner's SID text, or the Windows error of the call.
  std::string OwnerOf(const char16_t *path) {
    ISecurity &security = system_->security();
    void *owner = nullptr;
    void *descriptor = nullptr;
    DWORD error = security.GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                                 nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
      return "error " + std::to_string(error);
    }
    LPWSTR text = nullptr;
    EXPECT_TRUE(security.ConvertSidToStringSidW(owner, &text));
    std::string sid = Utf16ToUtf8(text);
    security.LocalFree(text);
    security.LocalFree(descriptor);
    return sid;
  }
};

TEST_F(SimOwnerTest, NewFoldersBelongToTheirMakerAndKeepTheOwnerWhenMoved) {
  struct Case {
    bool administrator;
    const char *owner;
  };
  const Case cases[] = {{true, "S-1-5-32-544"}, {false, "S-1-5-21-1004336348-1177238915-682003330-1001"}};
  for (const Case &c : cases) {
    MachineDescription machine;
    machine.administrator = c.administrator;
    MakeSystem(machine);
    IFiles &files = system_->files();
    // The fixture keeps one root for all systems: each case has folders of its own.
    const std::u16string made =
        c.administrator ? u"C:\\Users\\Tester\\ByAdmin" : u"C:\\Users\\Tester\\ByUser";
    const std::u16string moved = made + u"Moved";
    ASSERT_TRUE(files.CreateDirectoryW(made.c_str(), nullptr));
    ASSERT_TRUE(files.CreateDirectoryW((made + u"\\Inner").c_str(), nullptr));
    EXPECT_EQ(c.owner, OwnerOf(made.c_str()));
    ASSERT_TRUE(files.MoveFileExW(made.c_str(), moved.c_str(), 0));
    EXPECT_EQ(c.owner, OwnerOf((moved + u"\\Inner").c_str()));
    // Folders the system was made with belong to Administrators.
    EXPECT_EQ("S-1-5-32-544", OwnerOf(u"C:\\ProgramData"));
  }
  EXPECT_EQ("error 2", OwnerOf(u"C:\\ProgramData\\None"));
  EXPECT_EQ("error 3", OwnerOf(u"C:\\None\\Deeper"));
  ASSERT_TRUE(system_->SetFileOwner(u"C:\\ProgramData", u"S-1-5-21-9"));
  EXPECT_EQ("S-1-5-21-9", OwnerOf(u"C:\\ProgramData"));
  EXPECT_FALSE(system_->SetFileOwner(u"C:\\ProgramData\\None", u"S-1-5-21-9"));
}

TEST_F(SimOwnerTest, TheCommandLineIsTheProgramPathWithItsArgumentsOrTheOneSet) {
  std::u16string line = system_->kernel().GetCommandLineW();
  EXPECT_EQ(0u, line.find(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.exe")) << Utf16ToUtf8(line);
  system_->SetCommandLine(u"\"C:\\x\\Corvane.exe\" remove '/port:\"P\"");
  EXPECT_EQ(u"\"C:\\x\\Corvane.exe\" remove '/port:\"P\"",
            std::u16string(system_->kernel().GetCommandLineW()));
}

}  // namespace
}  // namespace win::sim::testing
