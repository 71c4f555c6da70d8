/*
 * Checks the simulated system's kernel, text, version and shared memory calls against the results
 * and last errors a Windows program expects. Tests that need a second process start the helper
 * program on the same folder, root_, so that named objects meet between real processes. What the
 * helper saw comes back through files below root_ or through its exit code, and is read only after
 * the helper has ended. Several tests first swap the clock or build a new system from a machine
 * description, so that the outcome hangs on values the test has set itself.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/tests/sim_fixture.h"

extern char **environ;

namespace win::sim::testing {
namespace {

class SimKernelTest : public SimFixture {
 protected:
  // Asks system_ on each call instead of keeping a reference, so it still fits after a test has
  // called MakeSystem.
  IKernel &kernel() { return system_->kernel(); }

  // Starts the helper as a process of its own on this system (not through the system).
  pid_t Spawn(std::vector<std::string> args) {
    // The program's own name goes first, as argv[0]. args is a copy, so the caller's list does not
    // change.
    args.insert(args.begin(), corvane_test::TestHelperProgram());
    std::vector<char *> argv;
    // argv points into the strings of args. Nothing may be added to args after this loop, since a
    // moved string would leave its pointer dangling.
    for (auto &a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // This one variable is the child's whole environment. It names the folder of the system under
    // test, which is how both processes come to share mutexes and memory.
    std::vector<std::string> env{"CORVANE_SYSROOT=" + root_};
    std::vector<char *> envp{env[0].data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 is the only success.
    EXPECT_EQ(0, ::posix_spawn(&pid, corvane_test::TestHelperProgram(), nullptr, nullptr, argv.data(),
                               envp.data()));
    return pid;
  }

  // Waits for the child and gives its exit code. A child ended by a signal has none and gives -1,
  // which no real code (0 to 255) can equal, so a crash never looks like a result.
  int Join(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SimKernelTest, NamedMutexKeepsTwoProcessesFromInterleaving) {
  // Both helpers append 200 numbered lines to one file under the same mutex name. A line such as
  // "A 17 end" must arrive whole, and each tag must count up without gaps, though the tags may
  // alternate in any way.
  std::string file = root_ + "/appended.txt";
  pid_t a = Spawn({"append", "Shared Append Mutex", file, "200", "A"});
  pid_t b = Spawn({"append", "Shared Append Mutex", file, "200", "B"});
  EXPECT_EQ(0, Join(a));
  EXPECT_EQ(0, Join(b));
  std::istringstream lines(ReadHost(file));
  std::string line;
  int countA = 0, countB = 0, next[2] = {0, 0};
  while (std::getline(lines, line)) {
    char tag = 0;
    int n = -1;
    char end[8] = {};
    // %7s leaves room for the terminator in end[8]. A torn line gives fewer than three fields or
    // another last word.
    ASSERT_EQ(3, std::sscanf(line.c_str(), "%c %d %7s", &tag, &n, end)) << line;
    ASSERT_STREQ("end", end) << line;
    int which = tag == 'A' ? 0 : 1;
    // next holds the number each writer is due to show, so a lost, doubled or reordered line fails
    // here, at its own text.
    EXPECT_EQ(next[which]++, n) << line;
    (tag == 'A' ? countA : countB)++;
  }
  EXPECT_EQ(200, countA);
  EXPECT_EQ(200, countB);
}

TEST_F(SimKernelTest, MutexOfAnEndedOwnerIsAbandonedToTheNextWaiter) {
  // Join returns only once the holder has ended, so the wait below cannot meet a living owner. No
  // handle is open here meanwhile: the state has to be found again by name.
  EXPECT_EQ(0, Join(Spawn({"hold", "Held Mutex"})));
  HANDLE m = kernel().CreateMutexW(nullptr, FALSE, u"Held Mutex");
  ASSERT_NE(nullptr, m);
  // WAIT_ABANDONED still hands over ownership, which is why the release after it must succeed. The
  // state is reported once, and the next wait gives plain WAIT_OBJECT_0.
  EXPECT_EQ(WAIT_ABANDONED, kernel().WaitForSingleObject(m, 0));
  ASSERT_TRUE(kernel().ReleaseMutex(m));
  EXPECT_EQ(WAIT_OBJECT_0, kernel().WaitForSingleObject(m, 0));
  kernel().ReleaseMutex(m);
  kernel().CloseHandle(m);
}

TEST_F(SimKernelTest, OwnershipIsPerThreadRecursiveAndTimeoutsFollowThePlatformClock) {
  // Time stands still on this clock until Advance is called, so a wait of 10 s can be tested
  // without spending 10 s.
  auto clock = std::make_shared<ManualClock>();
  system_->SetClock(clock);
  // Created as owned, which counts as the first acquisition. The wait through the second handle
  // makes it two, so below exactly two releases succeed and the third fails.
  HANDLE m = kernel().CreateMutexW(nullptr, TRUE, u"Clocked");
  EXPECT_EQ(ERROR_SUCCESS, kernel().GetLastError());
  HANDLE again = kernel().CreateMutexW(nullptr, FALSE, u"Clocked");
  EXPECT_EQ(ERROR_ALREADY_EXISTS, kernel().GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, kernel().WaitForSingleObject(again, 0));  // recursive, through any handle
  DWORD result = 0;
  std::atomic<bool> done{false};
  std::thread other([&] {
    EXPECT_FALSE(kernel().ReleaseMutex(m));
    EXPECT_EQ(ERROR_NOT_OWNER, kernel().GetLastError());
    // result is a plain variable. It is written before done is set and read only after join, so
    // the two threads never touch it at once.
    result = kernel().WaitForSingleObject(m, 10000);
    done = true;
  });
  // The wait ends only when the platform clock has moved 10 s past its start, which it
  // takes when the wait began: move it on until the waiter gives up.
  while (!done) {
    // One step of 10001 ms is past the 10000 ms limit, but a step made before the wait began does
    // not count for it. That is why the clock is moved again and again until done is set.
    clock->Advance(10001);
    std::this_thread::yield();
  }
  other.join();
  EXPECT_EQ(WAIT_TIMEOUT, result);
  EXPECT_TRUE(kernel().ReleaseMutex(m));
  EXPECT_TRUE(kernel().ReleaseMutex(m));
  EXPECT_FALSE(kernel().ReleaseMutex(m));
  // This thread takes the mutex and ends as its owner, which abandons it even though the process
  // lives on.
  std::thread owner([&] { result = kernel().WaitForSingleObject(m, 0); });
  owner.join();
  EXPECT_EQ(WAIT_OBJECT_0, result);
  EXPECT_EQ(WAIT_ABANDONED, kernel().WaitForSingleObject(m, 0));  // its owner ended without releasing it
  EXPECT_TRUE(kernel().ReleaseMutex(m));
  kernel().CloseHandle(again);
  kernel().CloseHandle(m);
}

TEST_F(SimKernelTest, CreateProcessRunsProgramsOfTheDriveWithWindowsCommandLineRules) {
  // The program is installed under one spelling and started under others: lower case in the first
  // case, without ".exe" in the second.
  InstallProgram(u"C:\\Tools\\Helper.exe", corvane_test::TestHelperProgram());
  struct Case {
    const char16_t *commandLine;
    const char *arguments;
  };
  // Each case pairs a command line with what the helper writes, one argument per line. Backslashes
  // count as escapes only before a quote: a\\b stays as it is, while in e\\\"f the first two make
  // one backslash and the third makes the quote literal, giving e\"f. An empty pair of quotes is
  // an argument of its own and shows as an empty line.
  const Case cases[] = {
      {u"\"C:\\tools\\helper.exe\" args OUT plain \"two words\"", "plain\ntwo words\n"},
      {u"C:\\Tools\\Helper args OUT a\\\\b \"c\\\"d\" e\\\\\\\"f", "a\\\\b\nc\"d\ne\\\"f\n"},
      {u"C:\\Tools\\Helper.exe args OUT \"\" x", "\nx\n"},
  };
  std::string out = root_ + "/args.txt";
  for (const auto &c : cases) {
    std::u16string line = c.commandLine;
    // The output path is known only at run time, so it replaces the word OUT, which occurs once in
    // each case.
    line.replace(line.find(u"OUT"), 3, W(out));
    STARTUPINFOW si;
    // wShowWindow counts only when this flag is set.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(kernel().CreateProcessW(nullptr, line.c_str(), FALSE, 0, nullptr, nullptr, &si, &pi))
        << Utf16ToUtf8(line) << " error " << kernel().GetLastError();
    EXPECT_EQ(WAIT_OBJECT_0, kernel().WaitForSingleObject(pi.hProcess, INFINITE));
    // Starting from 99 keeps a call that writes nothing from passing as exit code 0.
    DWORD code = 99;
    EXPECT_TRUE(kernel().GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(0u, code);
    // The output is complete here because the wait above has seen the process end.
    EXPECT_EQ(c.arguments, ReadHost(out));
    // The process and its first thread come as two handles, and each needs its own close.
    kernel().CloseHandle(pi.hThread);
    kernel().CloseHandle(pi.hProcess);
  }
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(kernel().CreateProcessW(nullptr, u"C:\\Tools\\Helper.exe exit 7", FALSE, 0, nullptr, nullptr,
                                      nullptr, &pi));
  kernel().WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  kernel().GetExitCodeProcess(pi.hProcess, &code);
  // A code other than 0 shows that the helper's own value is handed on, not a fixed success.
  EXPECT_EQ(7u, code);
  kernel().CloseHandle(pi.hProcess);
  kernel().CloseHandle(pi.hThread);
  EXPECT_FALSE(
      kernel().CreateProcessW(nullptr, u"C:\\Tools\\Missing.exe", FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, kernel().GetLastError());
}

TEST_F(SimKernelTest, SystemDescribesItselfFromTheMachineFile) {
  MachineDescription machine;
  machine.majorVersion = 6;
  machine.minorVersion = 1;
  machine.buildNumber = 7601;
  machine.servicePack = "Service Pack 1";
  // Only SM_STARTER is listed. SM_MEDIACENTER, asked for below, is not and must read as 0.
  machine.systemMetrics = {{SM_STARTER, 1}};
  MakeSystem(machine);
  OSVERSIONINFOEXW info;
  ASSERT_TRUE(system_->systemInfo().GetVersionExW(&info));
  EXPECT_EQ(6u, info.dwMajorVersion);
  EXPECT_EQ(7601u, info.dwBuildNumber);
  EXPECT_EQ(u"Service Pack 1", std::u16string(info.szCSDVersion));
  EXPECT_EQ(1, system_->systemInfo().GetSystemMetrics(SM_STARTER));
  EXPECT_EQ(0, system_->systemInfo().GetSystemMetrics(SM_MEDIACENTER));
  char16_t path[MAX_PATH];
  // The create flag travels in the same integer as the folder's id, so it has to be split off
  // before the folder is looked up.
  EXPECT_EQ(S_OK, system_->systemInfo().SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE,
                                                         nullptr, 0, path));
  EXPECT_EQ(u"C:\\ProgramData", std::u16string(path));
  char16_t text[128];
  DWORD n =
      system_->systemInfo().FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 487, 0, text, 128, nullptr);
  // The count returned leaves out the terminator, so the text is cut to n, and the closing line
  // break is part of it.
  EXPECT_EQ(u"Attempt to access invalid address.\r\n", std::u16string(text, n));
  // The errors a resource lookup in a module gives, each with its text.
  for (const auto &[code, expected] :
       {std::pair{1812u, u"The specified image file did not contain a resource section.\r\n"},
        std::pair{1813u, u"The specified resource type cannot be found in the image file.\r\n"},
        std::pair{1814u, u"The specified resource name cannot be found in the image file.\r\n"}}) {
    n = system_->systemInfo().FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, 128,
                                             nullptr);
    EXPECT_EQ(expected, std::u16string(text, n)) << code;
  }
  // A code with no text gives a length of 0.
  EXPECT_EQ(0u, system_->systemInfo().FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345, 0, text,
                                                     128, nullptr));
  // A second system opened on the same folder knows the build number, so the description was
  // stored there and not just kept in memory.
  auto relaunched = SimSystem::Open(root_);
  EXPECT_EQ(7601u, relaunched->machine().buildNumber);
  // With no path in the description the folder call has nothing to give and must fail.
  machine.commonAppData.clear();
  MakeSystem(machine);
  EXPECT_EQ(E_FAIL, system_->systemInfo().SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path));
}

TEST_F(SimKernelTest, CodePagesConvertTheWindowsWay) {
  IText &text = system_->text();
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string wide;
  };
  const Case cases[] = {
      {CP_ACP, "\x80 \xE9", u"\u20AC \u00E9"},  // 1252
      {CP_UTF8, "\xE2\x82\xAC", u"\u20AC"},
      {936, "\xD6\xD0", u"\u4E2D"},
      {1252, "\x81", u"\u0081"},  // undefined in 1252: the byte's own number
  };
  for (const auto &c : cases) {
    char16_t wide[16];
    // With an explicit byte count no terminator is converted or counted, so the result has to be
    // cut to n characters.
    int n = text.MultiByteToWideChar(c.cp, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), wide, 16);
    EXPECT_EQ(c.wide, std::u16string(wide, static_cast<std::size_t>(n))) << c.cp;
  }
  char narrow[16];
  BOOL usedDefault = FALSE;
  // U+4E2D has no place in code page 1252. It turns into "?", and the flag tells the caller that
  // something was lost.
  int n = text.WideCharToMultiByte(1252, 0, u"a\u4E2D", 2, narrow, 16, nullptr, &usedDefault);
  EXPECT_EQ("a?", std::string(narrow, static_cast<std::size_t>(n)));
  EXPECT_TRUE(usedDefault);
  char16_t upper[8];
  n = text.LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, u"ab\u00E9z", 4, upper, 8);
  EXPECT_EQ(u"AB\u00C9Z", std::u16string(upper, static_cast<std::size_t>(n)));
}

TEST_F(SimKernelTest, VersionResourcesAreReadFromPeImages) {
  VersionResourceSpec spec;
  // Each half holds two 16-bit numbers, high one first: 0x00030002 is 3.2 and 0x00010000 is 1.0,
  // together version 3.2.1.0.
  spec.fixed.dwFileVersionMS = 0x00030002;
  spec.fixed.dwFileVersionLS = 0x00010000;
  // The table's name is the language and the code page in hex, 0000 and 04B0. The translation
  // entry holds the same pair with the code page in the high half, 0x04B00000.
  spec.stringTables = {{"000004B0", {{"CompanyName", "Tavrine Software Ltd"}, {"ProductVersion", "3.2.1"}}}};
  spec.translations = {0x04B00000};
  auto image = BuildPeWithVersion(spec);
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the version calls read it.
  std::ofstream(system_->HostPath(u"C:\\Windows\\tv.dll"), std::ios::binary)
      .write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
  IVersion &ver = system_->version();
  DWORD handle = 0;
  // Asked for in other letter case than it was written in, so the lookup must ignore case even
  // where the host's file system does not.
  DWORD size = ver.GetFileVersionInfoSizeW(u"C:\\WINDOWS\\TV.DLL", &handle);
  ASSERT_GT(size, 0u);
  // VerQueryValueW gives pointers into this block, so it has to outlive every use of value.
  std::vector<BYTE> block(size);
  ASSERT_TRUE(ver.GetFileVersionInfoW(u"C:\\Windows\\tv.dll", 0, size, block.data()));
  void *value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(ver.VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
  EXPECT_EQ(0x00030002u, static_cast<VS_FIXEDFILEINFO *>(value)->dwFileVersionMS);
  // The hex digits of the table's name are matched without regard to case: 000004b0 finds
  // 000004B0.
  ASSERT_TRUE(
      ver.VerQueryValueW(block.data(), u"\\StringFileInfo\\000004b0\\ProductVersion", &value, &length));
  EXPECT_EQ(u"3.2.1", std::u16string(static_cast<char16_t *>(value)));
  EXPECT_FALSE(
      ver.VerQueryValueW(block.data(), u"\\StringFileInfo\\040904E4\\ProductVersion", &value, &length));
  std::ofstream(system_->HostPath(u"C:\\Windows\\notes.txt")) << "plain text";
  EXPECT_EQ(0u, ver.GetFileVersionInfoSizeW(u"C:\\Windows\\notes.txt", &handle));
  EXPECT_EQ(0u, ver.GetFileVersionInfoSizeW(u"C:\\Windows\\missing.dll", &handle));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, kernel().GetLastError());
  // A folder of a file's name is refused as Windows refuses to open it as a file (the
  // module loader alike), never read.
  std::filesystem::create_directories(system_->HostPath(u"C:\\Windows\\folder.dll"));
  EXPECT_EQ(0u, ver.GetFileVersionInfoSizeW(u"C:\\Windows\\folder.dll", &handle));
  EXPECT_EQ(ERROR_ACCESS_DENIED, kernel().GetLastError());
  EXPECT_EQ(nullptr, system_->modules().LoadLibraryExW(u"C:\\Windows\\folder.dll", nullptr, 0));
  EXPECT_EQ(ERROR_ACCESS_DENIED, kernel().GetLastError());
}

}  // namespace
}  // namespace win::sim::testing

namespace win::sim::testing {
namespace {

// Named shared memory as the port helper and the wizard share it: 524 bytes of
// "ShareMemory" written by one process and read by another.
TEST_F(SimKernelTest, NamedSharedMemoryIsSharedBetweenProcessesAndGoneWithTheLastHandle) {
  // INVALID_HANDLE_VALUE asks for memory with no file behind it, which other processes can reach
  // by its name alone.
  HANDLE mapping =
      kernel().CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 524, u"ShareMemory");
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(kernel().GetLastError(), ERROR_SUCCESS);
  // A length of 0 maps the whole object.
  auto *view = static_cast<unsigned char *>(kernel().MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 0) << "new memory is zeroed";
  for (int i = 0; i < 524; ++i) {
    // The product is cut to a byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, 256 bytes in a row
    // all differ, and shifted data would be noticed.
    view[i] = static_cast<unsigned char>(i * 7);
  }
  // The helper reads all 524 bytes in a process of its own.
  std::string file = root_ + "/shared.txt";
  // mapping stays open while the helper runs. Without a handle the name would be gone before the
  // helper could open it.
  EXPECT_EQ(Join(Spawn({"readshared", "ShareMemory", "524", file})), 0);
  std::string read = ReadHost(file);
  ASSERT_EQ(read.size(), 524u);
  for (int i = 0; i < 524; ++i) {
    ASSERT_EQ(static_cast<unsigned char>(read[i]), static_cast<unsigned char>(i * 7)) << i;
  }
  // A second create of the name opens the same memory.
  HANDLE again =
      kernel().CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 524, u"ShareMemory");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(kernel().GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(kernel().MapViewOfFile(again, FILE_MAP_ALL_ACCESS, 0, 0, 525), nullptr) << "past the end";
  kernel().CloseHandle(again);
  EXPECT_TRUE(kernel().UnmapViewOfFile(view));
  // The first call has ended the view, so its address is no longer one to unmap.
  EXPECT_FALSE(kernel().UnmapViewOfFile(view));
  // This is the last handle, with the view and the second handle already given up, so the name
  // must now be unknown.
  kernel().CloseHandle(mapping);
  EXPECT_EQ(kernel().OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"ShareMemory"), nullptr);
  EXPECT_EQ(kernel().GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(kernel().CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 524, u"a\\b"),
            nullptr);
}

}  // namespace
}  // namespace win::sim::testing
