#include "foundation/ominidump.h"

#include <cstdio>
#include <mutex>

#include "foundation/oevent_log.h"
#include "foundation/oregistry.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace {

// Process-wide state of the dumps.
struct DumpState {
  // The system the state was prepared on (one per process, except in tests that make
  // several simulated systems).
  const win::ISystem *system = nullptr;
  win::HANDLE lock = nullptr;
  OString folder;
  OString prefix;
  win::ULONGLONG lastDump = 0;
};

DumpState &State() {
  static DumpState state;
  return state;
}

void LogLine(const std::shared_ptr<OEventLog> &log, const OString &text) {
  if (log && log->IsEnabled(0x80000000)) {
    log->Log(OString("OMiniDump::MiniDumpGenerate: ") + text, 0x80000000);
  }
}

OString Lower(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", v);
  return OString(text);
}

}  // namespace

OMiniDump &OMiniDump::Instance() {
  static std::mutex guard;
  static std::unique_ptr<OMiniDump> dump;
  std::lock_guard<std::mutex> lock(guard);
  const win::ISystem *current = &win::system();
  if (!dump || State().system != current) {
    State() = DumpState{};
    State().system = current;
    dump = std::make_unique<OMiniDump>();
  }
  return *dump;
}

const OString &OMiniDump::DumpFolder() {
  return State().folder;
}

OMiniDump::OMiniDump() {
  DumpState &state = State();
  if (!state.lock) {
    OString name = OString("Tavrine_MiniDump_Mutex_") + OString(win::kernel().GetCurrentProcessId());
    state.lock = win::kernel().CreateMutexW(nullptr, win::FALSE, name.GetWide());
  }
  if (state.prefix.GetLength() == 0) {
    OString common;
    if (GetCommonAppDataPath(common)) {
      OString folder = common + "\\Tavrine\\Drivers\\Dump\\";
      if (CreateSecuredDirectory(folder, 0)) {
        state.folder = folder;
        state.prefix = folder + "tvcrash_";
      }
    }
  }
}

int OMiniDump::MiniDumpGenerate(const win::EXCEPTION_POINTERS *pointers, std::shared_ptr<OEventLog> log) {
  DumpState &state = State();
  win::IFiles &files = win::files();
  win::IKernel &kernel = win::kernel();
  if (state.folder.GetLength() == 0 || !files.PathFileExistsW(state.folder.GetWide())) {
    LogLine(log, OString("\n     Path [") + state.folder +
                     "] is invalid or does not exist, unable to create a dump file.\n");
    return 1;
  }
  OString fileName;
  for (unsigned n = 0;; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%4.4d", n);
    fileName = state.prefix + number + ".dmp";
    if (!files.PathFileExistsW(fileName.GetWide())) {
      break;
    }
  }
  OString report("Unrecoverable Error:");
  if (pointers && pointers->ExceptionRecord) {
    const win::EXCEPTION_RECORD &rec = *pointers->ExceptionRecord;
    report += OString("\n    At Address: ") +
              OString::Hex(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(rec.ExceptionAddress))) +
              " " + "\n    Error: " + Lower(rec.ExceptionCode) + "\n    Flags: " + Lower(rec.ExceptionFlags);
  }
  win::DWORD wait = state.lock ? kernel.WaitForSingleObject(state.lock, 0) : win::WAIT_FAILED;
  if (wait == win::WAIT_TIMEOUT) {
    LogLine(log,
            report + "\n    Not creating dump file on this thread.  Another thread is already creating it.");
    return 6;
  }
  if (wait != win::WAIT_OBJECT_0 && wait != win::WAIT_ABANDONED) {
    LogLine(log, report + "\n     WaitForSingleObject Encountered error " +
                     OString(static_cast<unsigned>(state.lock ? kernel.GetLastError()
                                                              : win::ERROR_INVALID_HANDLE)) +
                     ", Not creating dump file.");
    return 6;
  }
  struct Release {
    win::HANDLE lock;
    ~Release() { win::kernel().ReleaseMutex(lock); }
  } release{state.lock};
  win::ULONGLONG now = win::clock().GetTickCount64();
  if (now - state.lastDump <= 60000) {
    LogLine(log, report + "\n    Not creating dump file due to time proximity to prior dump.");
    return 6;
  }
  state.lastDump = now;
  LogLine(log, report + "\n    Attempting to create dump file:\n    " + fileName);
  win::HANDLE file = files.CreateFileW(fileName.GetWide(), win::GENERIC_READ | win::GENERIC_WRITE,
                                       win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                                       win::CREATE_ALWAYS, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    LogLine(log, report + "\n    Dump file creation failed with error " +
                     OString(static_cast<unsigned>(kernel.GetLastError())) + ".  No dump file created.");
    return 6;
  }
  win::MINIDUMP_EXCEPTION_INFORMATION info;
  info.ThreadId = kernel.GetCurrentThreadId();
  info.ExceptionPointers = const_cast<win::EXCEPTION_POINTERS *>(pointers);
  info.ClientPointers = win::TRUE;
  std::uint32_t type = 0;
  ORegistry registry;
  if (registry.GetValue("CRASHDUMP:Type", &type, 4) != 4) {
    type = win::MiniDumpWithDataSegs | win::MiniDumpWithIndirectlyReferencedMemory;
  }
  int result = 6;
  if (win::debug().MiniDumpWriteDump(kernel.GetCurrentProcess(), kernel.GetCurrentProcessId(), file, type,
                                     &info)) {
    result = 0;
    LogLine(log, report + "\n    Successfully created dump file:\n    " + fileName);
  } else {
    LogLine(log, report + "\n    Dump file write failed with error " +
                     OString(static_cast<unsigned>(kernel.GetLastError())) + ":\n    " + fileName);
  }
  kernel.CloseHandle(file);
  return result;
}
