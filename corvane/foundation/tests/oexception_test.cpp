/*
 * Checks how processor faults and thrown errors turn into reports, and where these go: event log,
 * message box, last error code and crash dump. A living OExceptionHandler keeps a translator
 * installed that throws a fault as an OException, so a handler has to exist before the fault is
 * raised. The fixture stores a mask with the file bit before it makes the OEventLog, because the
 * tests read the reports back from the log file. Its manual clock lets them cross the one-minute
 * limit between dumps without waiting.
 */
#include <filesystem>
#include <fstream>

#include "foundation/oevent_log.h"
#include "foundation/oexception.h"
#include "foundation/ominidump.h"
#include "foundation/oregistry.h"
#include "platform/tests/sim_fixture.h"

namespace {

using win::sim::testing::SimFixture;

// Faults in a frame of its own, without cleanups, so the exception thrown from the
// fault's handler unwinds through it to the caller's catch (clang, which compiles the
// tests, has no noipa: optnone keeps the frame as written).
// The faults are the point: the undefined-behaviour sanitizer leaves them to the handler.
#if defined(__clang__)
#define FAULT_FRAME __attribute__((noinline, optnone, no_sanitize("undefined")))
#else
#define FAULT_FRAME __attribute__((noipa, no_sanitize("undefined")))
#endif
FAULT_FRAME int Divide(int a, int b) {
  // The volatile copies keep the compiler from working out or dropping the division, so the
  // processor really executes it.
  volatile int x = a, y = b;
  return x / y;
}
// The pointer itself is volatile, not the int it points to: it has to be loaded at run time, so
// the compiler cannot build on its being null.
int *volatile gNowhere = nullptr;
FAULT_FRAME int ReadNowhere() {
  return *gNowhere;
}

class OExceptionTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    clock_ = std::make_shared<win::ManualClock>(100000);
    system_->SetClock(clock_);
    // Counter and process id give a test its own source, and with it a log file without text from
    // other tests.
    static int counter = 0;
    source_ = "Tavrine Exception Test " + std::to_string(::getpid()) + " " + std::to_string(counter++);
    std::uint32_t mask = 0xE4000000;
    ORegistry().SetValue(OString("LOCAL:DebugLogMasks\\") + source_.c_str(), &mask, 4, 4);
    log_ = std::make_shared<OEventLog>(source_.c_str());
  }

  std::string LogText() {
    std::string name = source_;
    std::replace(name.begin(), name.end(), ' ', '_');
    return ReadHost(system_->HostPath(win::W("C:\\Log Files\\" + name + ".txt")));
  }

  std::string DumpFolder() { return system_->HostPath(u"C:\\ProgramData\\Tavrine\\Drivers\\Dump"); }

  std::shared_ptr<win::ManualClock> clock_;
  std::string source_;
  std::shared_ptr<OEventLog> log_;
};

TEST_F(OExceptionTest, ProcessorFaultsArriveAsOExceptionsWithTheirCodes) {
  OExceptionHandler handler("Worker", 9);
  handler.SetEventLog(log_);
  int code = 0;
  std::string text;
  try {
    Divide(1, 0);
  } catch (const OException &e) {
    code = e.GetCode();
    // GetText may give null, which std::string must not be built from. The copy also outlives the
    // exception object.
    text = e.GetText() ? e.GetText() : "";
    // A fault carries its processor context, unlike an OException thrown by code; the dump
    // expected below depends on it.
    EXPECT_NE(nullptr, e.GetContext());
    handler.HandleException(e);
  }
  EXPECT_EQ(1359, code);
  EXPECT_EQ("Division by zero.", text);
  // HandleException also leaves the exception's code as the thread's last error.
  EXPECT_EQ(1359u, win::kernel().GetLastError());
  EXPECT_NE(
      std::string::npos,
      LogText().find("Error: Division by zero. \r\r\nCaught in [Worker] \r\r\n"));  // text mode doubles CR
  EXPECT_TRUE(std::filesystem::exists(DumpFolder() + "/tvcrash_0000.dmp"));
  try {
    // The same handler translates a second fault. It is caught but not handed to HandleException,
    // so just its code and text are checked.
    ReadNowhere();
  } catch (const OException &e) {
    code = e.GetCode();
    text = e.GetText() ? e.GetText() : "";
  }
  EXPECT_EQ(487, code);
  EXPECT_EQ("Attempt to access invalid address.\r\n", text);
}

TEST_F(OExceptionTest, HandlersNestAndRestoreThePreviousTranslator) {
  // SetSeTranslator returns the previous translator, so setting null and putting the result back
  // reads the current one without changing it.
  win::SeTranslator before = win::debug().SetSeTranslator(nullptr);
  win::debug().SetSeTranslator(before);
  {
    OExceptionHandler outer("Outer", 0);
    { OExceptionHandler inner("Inner", 0); }
    // With the inner handler gone the outer one's translator must still be in place. Setting the
    // same function again returns it and changes nothing.
    EXPECT_EQ(&TranslateStructuredException, win::debug().SetSeTranslator(&TranslateStructuredException));
  }
  EXPECT_EQ(before, win::debug().SetSeTranslator(before));
}

TEST_F(OExceptionTest, ReportsGoWhereTheFlagsSay) {
  // Adding 2 to the flags brings up the message box that is checked below; with flags 0, at the
  // end of this test, not even the log is written.
  OExceptionHandler handler("Analysis", 9 | 2);
  handler.SetEventLog(log_);
  handler.HandleException(OException(0, "line one\r\n"));
  EXPECT_EQ(1359u, win::kernel().GetLastError());  // a code below 1
  handler.HandleStdException(OStdException{"bad input"});
  // Running out of memory has a text and a last error code of its own, 14.
  handler.HandleBadAlloc();
  EXPECT_EQ(14u, win::kernel().GetLastError());
  std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("Error: line one \r\r\nCaught in [Analysis] "));
  EXPECT_NE(std::string::npos, log.find("Error: bad input "));
  EXPECT_NE(std::string::npos, log.find("Error: Not enough memory resources are available to complete this "
                                        "operation. "));
  std::string boxes = ReadHost(root_ + "/ui/messagebox.log");
  EXPECT_NE(std::string::npos, boxes.find("\"caption\":\"Corvane.exe Error\""));
  EXPECT_NE(std::string::npos, boxes.find("An unrecoverable error occurred, and execution cannot continue."
                                          "\\r\\n\\r\\nError: line one\\r\\nCaught in [Analysis]\\r\\n"));
  // Thrown by code: no context, no dump.
  EXPECT_FALSE(std::filesystem::exists(DumpFolder() + "/tvcrash_0000.dmp"));
  OExceptionHandler quiet("Quiet", 0);
  quiet.SetEventLog(log_);
  // The log already holds the earlier reports, so an unchanged size is the proof that the quiet
  // handler wrote nothing.
  std::size_t before = LogText().size();
  quiet.HandleException(OException(5));
  EXPECT_EQ(before, LogText().size());
}

TEST_F(OExceptionTest, DumpsAreNumberedAndAtMostOneAMinute) {
  std::uint32_t shortType = 7;
  ORegistry().SetValue("CRASHDUMP:Type", &shortType, 2, 3);  // not 4 bytes: the default type
  OMiniDump &dump = OMiniDump::Instance();
  std::filesystem::create_directories(DumpFolder());
  // The numbers 0 and 2 are taken, so the first dump must fill the gap as 0001 and the next one
  // must skip to 0003, leaving the old files alone.
  std::ofstream(DumpFolder() + "/tvcrash_0000.dmp") << "old";
  std::ofstream(DumpFolder() + "/tvcrash_0002.dmp") << "old";
  // A record filled in by hand stands in for a real fault; its address and code come back in the
  // log text as 00401000 and c0000005.
  win::EXCEPTION_RECORD record;
  record.ExceptionCode = win::EXCEPTION_ACCESS_VIOLATION;
  record.ExceptionAddress = reinterpret_cast<void *>(0x401000);
  win::EXCEPTION_POINTERS pointers;
  pointers.ExceptionRecord = &record;
  EXPECT_EQ(0, dump.MiniDumpGenerate(&pointers, log_));
  std::string first = ReadHost(DumpFolder() + "/tvcrash_0001.dmp");
  ASSERT_GE(first.size(), 32u);
  EXPECT_EQ("MDMP", first.substr(0, 4));
  EXPECT_EQ(65, static_cast<unsigned char>(first[24]));  // flags: the dump type
  clock_->Advance(10000);
  // Ten seconds after the last dump the call gives 6 and creates no file, but the error itself is
  // still logged.
  EXPECT_EQ(6, dump.MiniDumpGenerate(&pointers, log_));
  EXPECT_FALSE(std::filesystem::exists(DumpFolder() + "/tvcrash_0003.dmp"));
  // 10000 + 51000 ms make 61 seconds since the first dump, just past the minute.
  clock_->Advance(51000);
  EXPECT_EQ(0, dump.MiniDumpGenerate(&pointers, log_));
  EXPECT_TRUE(std::filesystem::exists(DumpFolder() + "/tvcrash_0003.dmp"));
  std::string log = LogText();
  EXPECT_NE(std::string::npos,
            log.find("OMiniDump::MiniDumpGenerate: Unrecoverable Error:\r\n    At Address: "
                     "00401000 \r\n    Error: c0000005\r\n    Flags: 0\r\n    Not creating "
                     "dump file due to time proximity to prior dump."));
  EXPECT_NE(std::string::npos,
            log.find("Successfully created dump file:\r\n    C:\\ProgramData\\Tavrine\\Drivers"
                     "\\Dump\\tvcrash_0003.dmp"));
}

TEST_F(OExceptionTest, WithoutApplicationDataThereIsNoDumpFolder) {
  win::sim::MachineDescription machine;
  machine.commonAppData.clear();
  MakeSystem(machine);
  // The other machine starts with a registry of its own, so the mask is stored again. The new
  // source name keeps the log from sharing the writer made in SetUp, and LogText follows it.
  source_ += " without app data";
  std::uint32_t mask = 0xE4000000;
  ORegistry().SetValue(OString("LOCAL:DebugLogMasks\\") + source_.c_str(), &mask, 4, 4);
  auto log = std::make_shared<OEventLog>(source_.c_str());
  EXPECT_EQ(1, OMiniDump::Instance().MiniDumpGenerate(nullptr, log));
  // The second call gives 1 again and not 6: a failed attempt does not start the one-minute limit.
  EXPECT_EQ(1, OMiniDump::Instance().MiniDumpGenerate(nullptr, log));
  EXPECT_NE(
      std::string::npos,
      LogText().find("OMiniDump::MiniDumpGenerate: \r\n     Path [] is invalid or does not exist, unable to "
                     "create a dump file.\r\n"));
}

}  // namespace
