/*
 * Starts the installed helper through the simulated CreateProcessW and checks what passes between
 * parent and child: pipes, exit codes and environment variables. Temporary file names are tested
 * alongside. Run starts the helper and waits for its code, and EnvSeenByChild builds on it to read
 * back one variable as the child saw it. The pipe tests rely on order: a reader meets the end of a
 * pipe only after every write end has been closed, the parent's own included.
 */
#include <thread>

#include "foundation/tests/test_paths.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

// Everything a pipe gives until its end, and how the end was reported.
struct PipeDrain {
  std::string bytes;
  DWORD endError = 0;
};

// Reads until ReadFile fails, which is how a pipe reports its end, and takes the last error at
// once, before another call can replace it. It does not return while any write end is open, so the
// caller must close its own first.
PipeDrain DrainPipe(IFiles &files, IKernel &kernel, HANDLE pipe) {
  PipeDrain drained;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!files.ReadFile(pipe, buffer, sizeof buffer, &got)) {
      drained.endError = kernel.GetLastError();
      EXPECT_EQ(0u, got);
      return drained;
    }
    drained.bytes.append(buffer, got);
  }
}

class SimProcessTest : public SimFixture {
 protected:
  void SetUp() override {
    // The base comes first because InstallProgram needs the system it makes.
    SimFixture::SetUp();
    InstallProgram(u"C:\\Tools\\Helper.exe", corvane_test::TestHelperProgram());
  }
  IKernel &kernel() { return system_->kernel(); }
  IFiles &files() { return system_->files(); }

  // Runs the helper and returns the code it ended with.
  DWORD Run(const std::u16string &commandLine, DWORD flags = 0, const void *environment = nullptr) {
    PROCESS_INFORMATION pi;
    EXPECT_TRUE(kernel().CreateProcessW(nullptr, commandLine.c_str(), FALSE, flags, environment, nullptr,
                                        nullptr, &pi))
        << kernel().GetLastError();
    EXPECT_EQ(WAIT_OBJECT_0, kernel().WaitForSingleObject(pi.hProcess, INFINITE));
    // Not a code the tests ask for, so a failed query cannot pass for a real result.
    DWORD code = 99;
    kernel().GetExitCodeProcess(pi.hProcess, &code);
    kernel().CloseHandle(pi.hProcess);
    kernel().CloseHandle(pi.hThread);
    return code;
  }

  // The helper writes the variable's value to a file, or "(unset)" if it has none. Run has waited
  // for it to end, so the file is complete when read. Flags and block go straight to
  // CreateProcessW, and a null block hands down this process's own variables.
  std::string EnvSeenByChild(const char *name, DWORD flags = 0, const void *environment = nullptr) {
    std::string out = root_ + "/env.txt";
    EXPECT_EQ(0u, Run(u"C:\\Tools\\Helper.exe env " + W(name) + u" " + W(out), flags, environment));
    return ReadHost(out);
  }
};

TEST_F(SimProcessTest, ChildOutputAndErrorsComeThroughInheritedPipesWhole) {
  // Bytes reach the parent only if the call allows inheritance and the write handles are marked
  // for it. With either missing, the child still runs and ends with its code, but both pipes stay
  // empty.
  const struct {
    BOOL inheritHandles;
    bool writeEndsInheritable;
    std::size_t outBytes, errBytes;
  } cases[] = {
      {TRUE, true, 10000, 5000},
      {FALSE, true, 0, 0},  // no inheritance: the child's streams go nowhere
      {TRUE, false, 0, 0},  // handles not marked inheritable
  };
  for (const auto &c : cases) {
    SECURITY_ATTRIBUTES inherit;
    // Marks both ends of each pipe as inheritable. The read ends are then cleared, since they
    // belong to the parent alone.
    inherit.bInheritHandle = TRUE;
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    ASSERT_TRUE(kernel().CreatePipe(&errRead, &errWrite, &inherit, 0));
    ASSERT_TRUE(kernel().CreatePipe(&outRead, &outWrite, &inherit, 0));
    ASSERT_TRUE(kernel().SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0));
    ASSERT_TRUE(kernel().SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0));
    if (!c.writeEndsInheritable) {
      kernel().SetHandleInformation(outWrite, HANDLE_FLAG_INHERIT, 0);
      kernel().SetHandleInformation(errWrite, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW si;
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_HIDE;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(kernel().CreateProcessW(nullptr, u"C:\\Tools\\Helper.exe spew 10000 5000 3", c.inheritHandles,
                                        0, nullptr, nullptr, &si, &pi));
    // The child has its own copies by now. Were these left open, the pipes would never end and
    // both drains would wait forever.
    kernel().CloseHandle(outWrite);
    kernel().CloseHandle(errWrite);
    PipeDrain errors;
    // Both pipes must be drained at the same time. A pipe holds a limited amount, so a child stuck
    // writing errors would never finish its output, and a parent reading one pipe after the other
    // would wait for good.
    std::thread errorReader([&] { errors = DrainPipe(files(), kernel(), errRead); });
    PipeDrain output = DrainPipe(files(), kernel(), outRead);
    errorReader.join();
    EXPECT_EQ(WAIT_OBJECT_0, kernel().WaitForSingleObject(pi.hProcess, INFINITE));
    DWORD code = 0;
    EXPECT_TRUE(kernel().GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(3u, code);
    EXPECT_EQ(c.outBytes, output.bytes.size()) << c.inheritHandles << c.writeEndsInheritable;
    EXPECT_EQ(c.errBytes, errors.bytes.size()) << c.inheritHandles << c.writeEndsInheritable;
    // The end shows as a broken pipe even where no byte ever came, so an empty pipe is not an
    // error of another kind.
    EXPECT_EQ(ERROR_BROKEN_PIPE, output.endError);
    EXPECT_EQ(ERROR_BROKEN_PIPE, errors.endError);
    if (c.outBytes) {
      EXPECT_EQ("abcdefghijklmnopqrstuvwxyzab", output.bytes.substr(0, 28));
      // The output repeats the alphabet, so its last byte, index 9999, is letter 9999 % 26 = 15, a
      // "p". This catches lost or doubled bytes that the length alone might hide.
      EXPECT_EQ('a' + 9999 % 26, output.bytes.back());
      EXPECT_EQ("ABCD", errors.bytes.substr(0, 4));
    }
    for (HANDLE h : {outRead, errRead, pi.hProcess, pi.hThread}) {
      kernel().CloseHandle(h);
    }
  }
}

TEST_F(SimProcessTest, PeekShowsWaitingBytesWithoutTakingThem) {
  HANDLE r = nullptr, w = nullptr;
  ASSERT_TRUE(kernel().CreatePipe(&r, &w, nullptr, 0));
  DWORD written = 0, got = 0, total = 0;
  ASSERT_TRUE(files().WriteFile(w, "hello", 5, &written));
  // With no buffer the call only counts the waiting bytes.
  ASSERT_TRUE(kernel().PeekNamedPipe(r, nullptr, 0, nullptr, &total, nullptr));
  EXPECT_EQ(5u, total);
  char peeked[3];
  ASSERT_TRUE(kernel().PeekNamedPipe(r, peeked, 3, &got, &total, nullptr));
  EXPECT_EQ("hel", std::string(peeked, got));
  // The total still covers all five bytes, including the three just shown.
  EXPECT_EQ(5u, total);
  char buffer[16];
  ASSERT_TRUE(files().ReadFile(r, buffer, 2, &got));
  EXPECT_EQ("he", std::string(buffer, got));
  // A read may return fewer bytes than were asked for and are waiting. After "he" this one gives
  // the single "l", and "lo" follows with the next.
  ASSERT_TRUE(files().ReadFile(r, buffer, sizeof buffer, &got));
  EXPECT_EQ("l", std::string(buffer, got));  // the rest of what peeking took out first
  ASSERT_TRUE(files().ReadFile(r, buffer, sizeof buffer, &got));
  EXPECT_EQ("lo", std::string(buffer, got));
  EXPECT_FALSE(files().ReadFile(w, buffer, 1, &got));  // the write end cannot be read
  EXPECT_FALSE(kernel().PeekNamedPipe(w, nullptr, 0, nullptr, &total, nullptr));
  // With the last writer gone and nothing left to read, peeking and reading both fail with the
  // same error.
  kernel().CloseHandle(w);
  EXPECT_FALSE(kernel().PeekNamedPipe(r, nullptr, 0, nullptr, &total, nullptr));
  EXPECT_EQ(ERROR_BROKEN_PIPE, kernel().GetLastError());
  EXPECT_FALSE(files().ReadFile(r, buffer, sizeof buffer, &got));
  EXPECT_EQ(ERROR_BROKEN_PIPE, kernel().GetLastError());
  EXPECT_EQ(0u, got);
  kernel().CloseHandle(r);
}

TEST_F(SimProcessTest, EnvironmentVariablesAreThisProcessesAndHandedToChildren) {
  char16_t buffer[8];
  EXPECT_EQ(0u, kernel().GetEnvironmentVariableW(u"CORVANE_PRINTER", buffer, 8));
  EXPECT_EQ(ERROR_ENVVAR_NOT_FOUND, kernel().GetLastError());
  ASSERT_TRUE(kernel().SetEnvironmentVariableW(u"CORVANE_PRINTER", u"ZT410 on USB001"));
  // The value has 15 characters and does not fit into 8, so the result is the size needed with the
  // terminator, 16. On success, as below, the terminator is not counted and the result is 15.
  EXPECT_EQ(16u, kernel().GetEnvironmentVariableW(u"corvane_printer", buffer, 8));  // size needed
  char16_t wide[32];
  EXPECT_EQ(15u, kernel().GetEnvironmentVariableW(u"Corvane_Printer", wide, 32));
  EXPECT_EQ(u"ZT410 on USB001", std::u16string(wide));
  // "=" separates name from value, so it cannot be part of a name.
  EXPECT_FALSE(kernel().SetEnvironmentVariableW(u"A=B", u"x"));
  EXPECT_EQ("ZT410 on USB001", EnvSeenByChild("CORVANE_PRINTER"));
  EXPECT_EQ("(unset)", EnvSeenByChild("CORVANE_SYSROOT"));  // the system's own variables stay hidden

  // Each entry ends with a zero, and the literal's own terminator adds the second zero that closes
  // the block. The entry starting with "=" is the form Windows uses for a drive's current folder,
  // and it must not upset the entries around it.
  const char16_t unicodeBlock[] = u"CORVANE_PRINTER=Other\0=C:=C:\\Temp\0X=1\0";
  EXPECT_EQ("Other", EnvSeenByChild("CORVANE_PRINTER", CREATE_UNICODE_ENVIRONMENT, unicodeBlock));
  EXPECT_EQ("1", EnvSeenByChild("x", CREATE_UNICODE_ENVIRONMENT, unicodeBlock));
  // Without CREATE_UNICODE_ENVIRONMENT the block is read as bytes of the ANSI code page. 0xE9 is é
  // there and reaches the file as UTF-8.
  const char ansiBlock[] = "CORVANE_PRINTER=Caf\xE9\0";  // the machine's ANSI page, 1252
  EXPECT_EQ("Caf\u00E9", EnvSeenByChild("CORVANE_PRINTER", 0, ansiBlock));
  // An empty block is not the same as none: the child gets no variables from it, although the
  // parent still has CORVANE_PRINTER set.
  const char16_t emptyBlock[] = u"\0";
  EXPECT_EQ("(unset)", EnvSeenByChild("CORVANE_PRINTER", CREATE_UNICODE_ENVIRONMENT, emptyBlock));

  // A null value removes the variable, for this process and for children started later.
  ASSERT_TRUE(kernel().SetEnvironmentVariableW(u"CORVANE_PRINTER", nullptr));
  EXPECT_EQ(0u, kernel().GetEnvironmentVariableW(u"CORVANE_PRINTER", wide, 32));
  EXPECT_EQ("(unset)", EnvSeenByChild("CORVANE_PRINTER"));
}

TEST_F(SimProcessTest, TempFileNamesAreMadeFromPrefixAndNumber) {
  char16_t name[MAX_PATH];
  // The number 0 asks the call to find a free number and create the file, which keeps the name
  // taken.
  UINT number = files().GetTempFileNameW(u"C:\\Windows\\Temp", u"CV", 0, name);
  ASSERT_NE(0u, number);
  std::u16string made(name);
  // rfind with position 0 can match only at the start, so 0 means that the name begins with this
  // text.
  EXPECT_EQ(0u, made.rfind(u"C:\\Windows\\Temp\\CV", 0));
  EXPECT_EQ(u".tmp", made.substr(made.size() - 4));
  EXPECT_TRUE(files().PathFileExistsW(name));
  // A backslash at the end of the folder must not be doubled in the name.
  UINT second = files().GetTempFileNameW(u"C:\\Windows\\Temp\\", u"CV", 0, name);
  EXPECT_NE(number, second);  // the first name is taken now
  EXPECT_EQ(0u, std::u16string(name).rfind(u"C:\\Windows\\Temp\\CV", 0));
  EXPECT_EQ(0x1A2Bu, files().GetTempFileNameW(u"C:\\Windows\\Temp", u"CVXYZ", 0x1A2B, name));
  EXPECT_EQ(u"C:\\Windows\\Temp\\CVX1A2B.tmp", std::u16string(name));  // three characters of the prefix
  EXPECT_FALSE(files().PathFileExistsW(name));                         // a given number makes no file
  // A folder that does not exist gives 0 and a last error of its own.
  EXPECT_EQ(0u, files().GetTempFileNameW(u"C:\\Missing", u"CV", 0, name));
  EXPECT_EQ(ERROR_DIRECTORY, kernel().GetLastError());
}

}  // namespace
}  // namespace win::sim::testing
