/*
 * Checks event logging from the composing of tags to what arrives in the log file, the simulated
 * event log, the debugger output and the registry. The fixture gives a test its own source name
 * and a manual clock, and its helpers read the results back as host files. A mask that should
 * count from the start is stored in the registry before the OEventLog is made; a later change
 * needs the clock to pass the reload interval first. Two tests bring in a second thread or further
 * processes to contend for the log file.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "foundation/oevent_log.h"
#include "foundation/oevent_log_base.h"
#include "foundation/oregistry.h"
#include "foundation/tests/ostring_text.h"
#include "foundation/tests/test_paths.h"
#include "platform/tests/sim_fixture.h"

namespace {

using win::sim::testing::SimFixture;

// The lambda keeps its own OString, so the source does not depend on how long the caller's text
// lives.
OEventLogTagList::Source Text(const char *text) {
  OString s(text);
  return [s] { return s; };
}

TEST(OEventLogTagListTest, ComposesTagsInNumberOrderWithTheirSeparators) {
  struct Case {
    std::vector<std::pair<int, const char *>> tags;
    const char *composed;
  };
  // In these cases the tag on the left decides the separator: ": " after a number below 100, " - "
  // after 100. An empty tag brings no separator of its own, so 25 "A", 100 "" and 150 "D" give "A:
  // D".
  const Case cases[] = {
      {{{25, "A"}, {100, "B"}}, "A: B"},
      {{{100, "B"}, {101, "C"}}, "B - C"},
      {{{100, "C"}, {25, "B"}, {5, "A"}}, "A: B: C"},
      {{{25, "A"}, {100, ""}, {150, "D"}}, "A: D"},
      {{{25, ""}, {100, "B"}}, "B"},
      {{{100, ""}}, ""},
      {{{150, "x"}, {2, "y"}}, "y: x"},
  };
  for (const auto &c : cases) {
    OEventLogTagList list;
    for (const auto &[number, text] : c.tags) {
      list.Add(number, Text(text));
    }
    EXPECT_EQ(c.composed, Narrow(list.Compose())) << c.composed;
  }
  OEventLogTagList list;
  list.Add(25, Text("old"));
  // A second Add under a number already in use replaces the first text.
  list.Add(25, Text("new"));
  EXPECT_EQ("new", Narrow(list.Compose()));
  OEventLogTagList message;
  message.Add(100, Text("message"));
  OEventLogTagList own;
  own.Add(100, Text("own"));
  message.AppendFrom(own);
  EXPECT_EQ("message - own", Narrow(message.Compose()));  // appended, not replaced; stable order
}

TEST(OEventLogBaseTest, CategoryNamesAndDebugPrefix) {
  struct Case {
    std::uint32_t mask;
    const char *name;
  };
  // A name needs exactly one known bit. The low bits count through the letters: bit 0 is A, bit 1
  // is B and bit 22 is W, while bit 23 has no letter. Zero and combined bits give "Unknown".
  const Case cases[] = {{0x80000000, "Errors"},
                        {0x40000000, "Warnings"},
                        {0x20000000, "Info"},
                        {0x10000000, "DetailInfo"},
                        {0x00000001, "DetailInfoA"},
                        {0x00000002, "DetailInfoB"},
                        {0x00400000, "DetailInfoW"},
                        {0x00800000, "Unknown"},
                        {0x00000003, "Unknown"},
                        {0xC0000000, "Unknown"},
                        {0, "Unknown"}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.name, Narrow(OEventLogBase::CategoryName(c.mask))) << std::hex << c.mask;
  }
  // Milliseconds become seconds with seven digits and three decimals: 1234567 ms is 1234.567 s,
  // padded to 0001234.567. The largest 32-bit tick count just fills the seven digits.
  EXPECT_EQ("0001234.567: ", Narrow(OEventLogBase::DebugPrefix(1234567)));
  EXPECT_EQ("0000000.000: ", Narrow(OEventLogBase::DebugPrefix(0)));
  EXPECT_EQ("4294967.295: ", Narrow(OEventLogBase::DebugPrefix(0xFFFFFFFF)));
}

class OEventLogTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    // Ticks start at 1000. The bias of -60 minutes puts local time an hour ahead of UTC, so the
    // 05:06:07 set below appears in log lines as 06:06:07.
    clock_ = std::make_shared<win::ManualClock>(1000, 0, -60);
    win::SYSTEMTIME st;
    st.wYear = 2026;
    st.wMonth = 3;
    st.wDay = 4;
    st.wHour = 5;
    st.wMinute = 6;
    st.wSecond = 7;
    win::FILETIME ft;
    win::SystemTimeToFileTime(&st, &ft);
    clock_->SetSystemTime(win::FileTimeToU64(ft));
    system_->SetClock(clock_);
    // Process id and counter keep the name unique between tests and between test processes.
    // Writers are shared by source name, so a repeated name could bring back the writer, file and
    // mask of an earlier test.
    static std::atomic<int> counter{0};
    source_ = "Tavrine Test " + std::to_string(::getpid()) + " " + std::to_string(counter++);
  }

  // The mask is a 4-byte value of type 4 (REG_DWORD), named after the source; a value of another
  // size is not accepted as a mask.
  void SetMask(std::uint32_t mask) {
    ORegistry reg;
    reg.SetValue(OString("LOCAL:DebugLogMasks\\") + source_.c_str(), &mask, 4, 4);
  }

  std::string LogFile() {
    std::string name = source_;
    // Spaces in the source name become underscores in the file name, so the test has to do the
    // same to find the file.
    std::replace(name.begin(), name.end(), ' ', '_');
    return system_->HostPath(win::W("C:\\Log Files\\" + name + ".txt"));
  }

  std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> events;
    // The simulated event log holds one JSON object per line. Other sources may write to the same
    // log, so the events are filtered by source.
    std::istringstream in(ReadHost(root_ + "/eventlog/Application.log"));
    std::string line;
    while (std::getline(in, line)) {
      auto e = nlohmann::json::parse(line);
      if (e["source"] == source_) {
        events.push_back(e);
      }
    }
    return events;
  }

  std::shared_ptr<win::ManualClock> clock_;
  std::string source_;
};

TEST_F(OEventLogTest, FileLinesHoldTimeSourceCategoryThreadAndText) {
  // Bit 0x04000000 switches the log file on, and the lowest bit enables DetailInfoA. DetailInfo,
  // 0x10000000, stays off for the last message of this test.
  SetMask(0xE4000000 | 0x1);
  OEventLog log(source_.c_str());
  struct Case {
    std::uint32_t mask;
    const char *text;
    const char *category;
  };
  const Case cases[] = {{0x80000000, "disk full", "Errors"},    {0x40000000, "retrying", "Warnings"},
                        {0x20000000, "started", "Info"},        {0x00000001, "ticket text", "DetailInfoA"},
                        {0x00000003, "two classes", "Unknown"}, {0x20000000, "first\nsecond", "Info"}};
  std::string expected;
  char thread[16];
  std::snprintf(thread, sizeof thread, "%08X", win::kernel().GetCurrentThreadId());
  for (const auto &c : cases) {
    log.Log(c.text, c.mask);
    std::string text = c.text;
    std::string crlf;
    // The file is expected to hold "\r\n" for a plain "\n", so "first\nsecond" takes up two lines
    // under a single prefix.
    for (char ch : text) {
      crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    expected +=
        "03/04/2026 06:06:07, " + source_ + ", " + c.category + ", Thread:0x" + thread + ", " + crlf + "\r\n";
  }
  // A message whose class is off must leave no trace: the file text stays as expected, and the
  // event count below stays at six.
  log.Log("not enabled", 0x10000000);
  EXPECT_EQ(expected, ReadHost(LogFile()));
  auto events = Events();
  ASSERT_EQ(6u, events.size());
  EXPECT_EQ(1, events[0]["type"]);
  EXPECT_EQ(0xCFFF0300u, events[0]["id"]);
  EXPECT_EQ(2, events[1]["type"]);
  EXPECT_EQ(0x8FFF0200u, events[1]["id"]);
  EXPECT_EQ(4, events[4]["type"]);  // two class bits: information
  EXPECT_EQ(0x4FFF0100u, events[4]["id"]);
  // The record is given as hexadecimal text, two digits per byte and low byte first. Tick 1000 is
  // 0x3E8 and reads "e8030000" at digit 16, which is byte 8; the mask 0x80000000 reads "00000080"
  // at byte 24.
  std::string record = events[0]["data"];
  ASSERT_EQ(112u, record.size());  // 56 bytes
  EXPECT_EQ("03000000", record.substr(0, 8));
  EXPECT_EQ("e8030000", record.substr(16, 8));  // tick 1000
  EXPECT_EQ("00000080", record.substr(48, 8));  // mask word
}

TEST_F(OEventLogTest, DefaultMaskWritesNoFileAndKeepsTheMaskInTheRegistry) {
  // No mask is stored beforehand, so the default 0xE0000000 applies: errors, warnings and
  // information, without the file bit.
  OEventLog log(source_.c_str());
  EXPECT_TRUE(log.IsEnabled(0x80000000));
  EXPECT_TRUE(log.IsEnabled(0x30000000));  // either class
  EXPECT_FALSE(log.IsEnabled(0x10000000));
  log.Log("an error", 0x80000000);
  log.Log("detail", 0x10000000);
  // An empty text is not logged even for an enabled class; of the three calls just the first one
  // leaves an event.
  log.Log("", 0x80000000);
  EXPECT_FALSE(system_->files().PathFileExistsW(u"C:\\Log Files"));
  ASSERT_EQ(1u, Events().size());
  ORegistry reg;
  std::uint32_t stored = 0;
  EXPECT_EQ(4, reg.GetValue(OString("LOCAL:DebugLogMasks\\") + source_.c_str(), &stored, 4));
  EXPECT_EQ(0xE0000000u, stored);
  // A changed mask counts from the first reload more than 5 s after the last one.
  SetMask(0xF0000000);
  // The limit is strict: 5000 ms after the last load the old mask still holds, and one millisecond
  // more brings in the new one.
  clock_->Advance(5000);
  EXPECT_FALSE(log.IsEnabled(0x10000000));
  clock_->Advance(1);
  EXPECT_TRUE(log.IsEnabled(0x10000000));
  std::uint32_t wrong = 0x1234;
  reg.SetValue(OString("LOCAL:DebugLogMasks\\") + source_.c_str(), &wrong, 2, 3);
  clock_->Advance(5001);
  EXPECT_FALSE(log.IsEnabled(0x10000000));  // not 4 bytes: the default
}

TEST_F(OEventLogTest, LongMessagesAreCutForTheEventLogButNotForTheFile) {
  SetMask(0xE4000000);
  OEventLog log(source_.c_str());
  // 31766 characters is the longest text the event log takes whole. One more, and the text is cut
  // to 31766 and a notice is added.
  log.Log(std::string(31766, 'a').c_str(), 0x20000000);
  log.Log(std::string(31767, 'b').c_str(), 0x20000000);
  auto events = Events();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(std::string(31766, 'a'), events[0]["strings"][0]);
  EXPECT_EQ(std::string(31766, 'b') + " **** Message too long. OEventLogBase truncated it ****",
            events[1]["strings"][0]);
  // The file has no such limit and receives all 31767 characters.
  EXPECT_NE(std::string::npos, ReadHost(LogFile()).find(std::string(31767, 'b') + "\r\n"));
}

TEST_F(OEventLogTest, InformationReachesTheDebuggerOnlyWhenSwitchedOn) {
  OEventLog log(source_.c_str());
  log.Log("info quiet", 0x20000000);
  log.Log("warned", 0x40000000);
  // The bit 0x08000000 sends information to the debugger too; the warning above got there without
  // it.
  SetMask(0xE8000000);
  // 5001 ms are needed for the new mask to be loaded. They take the clock from 1000 to 6001, hence
  // the prefix 0000006.001.
  clock_->Advance(5001);
  log.Log("info loud", 0x20000000);
  std::string output = ReadHost(root_ + "/debug/output.log");
  EXPECT_EQ(std::string::npos, output.find("info quiet"));
  EXPECT_NE(std::string::npos, output.find("0000001.000: warned\n"));
  EXPECT_NE(std::string::npos, output.find("0000006.001: info loud\n"));
}

TEST_F(OEventLogTest, FirstEventRegistersTheSourceInTheApplicationLog) {
  ORegistry reg;
  OString system = OString("2:SYSTEM/CurrentControlSet/Services/Eventlog/System/") + source_.c_str();
  // Plants a registration of the same source under the System log, which the first event has to
  // clear away.
  reg.SetValue(system + "/old", "x", 2, 3);
  OEventLog log(source_.c_str());
  log.LogError("first");
  OString app = OString("2:SYSTEM/CurrentControlSet/Services/Eventlog/Application/") + source_.c_str();
  EXPECT_EQ("C:\\Windows\\System32\\Tavrine_EventMessages.dll",
            Narrow(reg.GetString(app + "/EventMessageFile", "")));
  EXPECT_EQ("C:\\Windows\\System32\\Tavrine_EventMessages.dll",
            Narrow(reg.GetString(app + "/CategoryMessageFile", "")));
  std::uint32_t value = 0;
  EXPECT_EQ(4, reg.GetValue(app + "/TypesSupported", &value, 4));
  EXPECT_EQ(7u, value);
  EXPECT_EQ(4, reg.GetValue(app + "/CategoryCount", &value, 4));
  EXPECT_EQ(2u, value);
  // The System key holds a value (no subkey), so it goes.
  EXPECT_FALSE(reg.IsKey(system));
}

TEST_F(OEventLogTest, LogFolderThatIsALinkIsRefused) {
  SetMask(0xE4000000);
  std::filesystem::create_directory(root_ + "/elsewhere");
  // The link stands exactly where C:\Log Files would be, so a writer that followed it would create
  // its file in "elsewhere".
  std::filesystem::create_directory_symlink(root_ + "/elsewhere", root_ + "/drives/c/Log Files");
  OEventLog log(source_.c_str());
  log.LogError("must not leave the folder");
  EXPECT_TRUE(std::filesystem::is_empty(root_ + "/elsewhere"));
  EXPECT_NE(std::string::npos, ReadHost(root_ + "/debug/output.log").find("is a link"));
  EXPECT_EQ(1u, Events().size());  // the event itself is still written
}

TEST_F(OEventLogTest, LineIsDroppedWhenTheFileMutexStaysTaken) {
  SetMask(0xE4000000);
  OEventLog log(source_.c_str());
  log.LogError("before");
  // The mutex name contains the source name, so the test can take the very mutex that the writer
  // needs.
  std::u16string name = win::W("Tavrine Software File Log Mutex for " + source_);
  // TRUE makes this thread the owner at once. The blocked call must therefore run on another
  // thread, since the owner itself would get the mutex again without waiting.
  win::HANDLE held = win::kernel().CreateMutexW(nullptr, win::TRUE, name.c_str());
  ASSERT_NE(nullptr, held);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    log.LogError("while held");
    done = true;
  });
  // The test cannot tell when the writer begins to wait, so it moves the clock past the limit
  // again and again until the call has returned.
  while (!done) {
    clock_->Advance(10001);  // the writer waits 10 s of the platform clock, no longer
    std::this_thread::yield();
  }
  writer.join();
  // A mutex can be released only by the thread that owns it, so this happens here and not in the
  // writer thread.
  win::kernel().ReleaseMutex(held);
  win::kernel().CloseHandle(held);
  log.LogError("after");
  std::string text = ReadHost(LogFile());
  EXPECT_NE(std::string::npos, text.find(", before\r\n"));
  EXPECT_EQ(std::string::npos, text.find("while held"));
  EXPECT_NE(std::string::npos, text.find(", after\r\n"));
  EXPECT_NE(std::string::npos, ReadHost(root_ + "/debug/output.log").find("mutex was not obtained"));
  EXPECT_EQ(3u, Events().size());  // the event itself is still written
}

TEST_F(OEventLogTest, IdleWritersAreDroppedByHousekeepingOnly) {
  // A weak pointer watches the writer without keeping it alive, so expired() tells whether the
  // shared list has let go of it too.
  std::weak_ptr<OEventLogBase> idle;
  {
    OEventLog gone((source_ + " idle").c_str());
    idle = gone.Writer();
  }
  OEventLog held(source_.c_str());
  clock_->Advance(120001);
  held.IsEnabled(1);  // housekeeping is due (more than 300 s since the last pass at 0)
  clock_->Advance(300001);
  held.IsEnabled(1);
  EXPECT_TRUE(idle.expired());
  // The writer that held still uses survives the pass: asking for the source by name gives the
  // same object.
  EXPECT_EQ(held.Writer(), OEventLogBase::GetShared(source_.c_str()));
}

TEST_F(OEventLogTest, TwoProcessesAppendToOneFileWithoutLosingOrMixingLines) {
  if (!corvane_test::HasWinsim()) {
    GTEST_SKIP() << "winsim not built";
  }
  // The child processes open the same simulated root, so they find this mask in its registry.
  SetMask(0xE4000000);
  constexpr int kLines = 300;
  std::vector<pid_t> children;
  for (const char *tag : {"alpha", "beta"}) {
    std::vector<std::string> args{
        corvane_test::WinsimProgram(), "--root", root_, "log", source_, "0x20000000",
        std::to_string(kLines),        tag};
    std::vector<char *> argv;
    for (auto &a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(0, ::posix_spawn(&pid, corvane_test::WinsimProgram(), nullptr, nullptr, argv.data(), environ));
    children.push_back(pid);
  }
  // Both children are started before the first wait, so their writing can overlap.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream in(ReadHost(LogFile()));
  std::map<std::string, int> next;
  std::string line;
  int total = 0;
  // getline splits at "\n" and leaves the "\r", which is checked and removed; a line mixed from
  // two writers would fail here or at one of the fixed positions below.
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ('\r', line.back()) << line;
    line.pop_back();
    // mm/dd/yyyy hh:mm:ss, source, Info, Thread:0x........, tag n
    std::string prefix = ", " + source_ + ", Info, Thread:0x";
    // Date and time, as in "03/04/2026 06:06:07", take 19 characters, so the prefix must start at
    // 19.
    ASSERT_EQ(19u, line.find(prefix)) << line;
    std::string rest = line.substr(19 + prefix.size());
    // Eight hexadecimal digits of the thread id, then ", "; the message starts at 10.
    ASSERT_EQ(", ", rest.substr(8, 2)) << line;
    std::istringstream message(rest.substr(10));
    std::string tag;
    int n = -1;
    message >> tag >> n;
    ASSERT_TRUE(tag == "alpha" || tag == "beta") << line;
    // A count per tag starts at 0 and must meet the numbers in order, which shows lost, repeated
    // or swapped lines. How the two tags interleave is left open.
    EXPECT_EQ(next[tag]++, n) << line;
    ++total;
  }
  EXPECT_EQ(2 * kLines, total);
  EXPECT_EQ(kLines, next["alpha"]);
  EXPECT_EQ(kLines, next["beta"]);
}

}  // namespace
