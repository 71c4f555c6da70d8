// Processor faults become structured exceptions of the thread's translator (as
// _set_se_translator does on Windows), and minidumps are written in the minidump format.
#include <signal.h>
#include <sys/ucontext.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/linux/sim_file_object.h"
#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

thread_local SeTranslator tTranslator = nullptr;
thread_local EXCEPTION_RECORD tRecord;
thread_local EXCEPTION_POINTERS tPointers;
thread_local ucontext_t tContext;

struct sigaction gPrevious[4];
constexpr int kSignals[4] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

DWORD CodeOf(int sig, int code) {
  switch (sig) {
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
          return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
          return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
          return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
          return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
          return EXCEPTION_FLT_INEXACT_RESULT;
        default:
          return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGILL:
      return code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGBUS:
      return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    default:
      return EXCEPTION_ACCESS_VIOLATION;
  }
}

void OnFault(int sig, siginfo_t *info, void *context) {
  SeTranslator translator = tTranslator;
  if (!translator) {
    // Not covered: what was there before (or the default action, which ends the process).
    for (int i = 0; i < 4; ++i) {
      if (kSignals[i] == sig) {
        sigaction(sig, &gPrevious[i], nullptr);
      }
    }
    return;  // the instruction faults again under the previous handler
  }
  tRecord = EXCEPTION_RECORD{};
  tRecord.ExceptionCode = CodeOf(sig, info->si_code);
  auto *uc = static_cast<ucontext_t *>(context);
  std::memcpy(&tContext, uc, sizeof(ucontext_t));
#if defined(__x86_64__)
  tRecord.ExceptionAddress = reinterpret_cast<void *>(uc->uc_mcontext.gregs[REG_RIP]);
#else
  tRecord.ExceptionAddress = info->si_addr;
#endif
  tPointers.ExceptionRecord = &tRecord;
  tPointers.ContextRecord = &tContext;
  tPointers.NativePointers = nullptr;
  translator(tRecord.ExceptionCode, &tPointers);  // throws out of the signal frame
}

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 4; ++i) {
      sigaction(kSignals[i], &sa, &gPrevious[i]);
    }
  });
}

void Append32(std::vector<BYTE> &b, DWORD v) {
  for (int i = 0; i < 4; ++i) {
    b.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
}
void Append16(std::vector<BYTE> &b, WORD v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void Append64(std::vector<BYTE> &b, ULONGLONG v) {
  Append32(b, static_cast<DWORD>(v));
  Append32(b, static_cast<DWORD>(v >> 32));
}
void Set32(std::vector<BYTE> &b, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) {
    b[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
}

class SimDebug : public IDebug {
 public:
  explicit SimDebug(SimContext &ctx) : ctx_(ctx) {}

  SeTranslator SetSeTranslator(SeTranslator translator) override {
    if (translator) {
      InstallHandlers();
    }
    SeTranslator previous = tTranslator;
    tTranslator = translator;
    return previous;
  }

  // A minidump with the system information, the process id and the exception: what
  // this system can tell of the process (it has no Windows threads or modules).
  BOOL MiniDumpWriteDump(HANDLE, DWORD processId, HANDLE file, DWORD dumpType,
                         const MINIDUMP_EXCEPTION_INFORMATION *exception) override {
    auto out = ctx_.handles.GetAs<SimFile>(file);
    if (!out || !out->canWrite) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    const auto &m = ctx_.machine;
    const DWORD streams = exception ? 3 : 2;
    std::vector<BYTE> d;
    Append32(d, 0x504D444D);  // "MDMP"
    Append32(d, 0x0000A793);
    Append32(d, streams);
    Append32(d, 32);  // directory right after the header
    Append32(d, 0);
    Append32(d, static_cast<DWORD>(std::time(nullptr)));
    Append64(d, dumpType);
    std::size_t dir = d.size();
    d.resize(d.size() + 12 * streams);
    auto stream = [&](int index, DWORD type, std::size_t at) {
      Set32(d, dir + 12 * index, type);
      Set32(d, dir + 12 * index + 4, static_cast<DWORD>(d.size() - at));
      Set32(d, dir + 12 * index + 8, static_cast<DWORD>(at));
    };
    // System information (stream 7), then its service pack text.
    std::size_t at = d.size();
    Append16(d, m.Is64BitWindows() ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL);
    Append16(d, 6);
    Append16(d, 0);
    d.push_back(2);
    d.push_back(m.productType);
    Append32(d, m.majorVersion);
    Append32(d, m.minorVersion);
    Append32(d, m.buildNumber);
    Append32(d, m.platformId);
    std::size_t csdRvaAt = d.size();
    Append32(d, 0);
    Append16(d, m.suiteMask);
    Append16(d, 0);
    d.resize(d.size() + 24);
    stream(0, 7, at);
    Set32(d, csdRvaAt, static_cast<DWORD>(d.size()));
    std::u16string sp = FromUtf8(m.servicePack);
    Append32(d, static_cast<DWORD>(sp.size() * 2));
    for (char16_t c : sp) {
      Append16(d, c);
    }
    Append16(d, 0);
    while (d.size() % 4) {
      d.push_back(0);
    }
    // Process id (stream 15, MINIDUMP_MISC_INFO).
    at = d.size();
    Append32(d, 24);
    Append32(d, 1);
    Append32(d, processId);
    Append32(d, 0);
    Append32(d, 0);
    Append32(d, 0);
    stream(1, 15, at);
    if (exception) {
      // Exception (stream 6).
      at = d.size();
      Append32(d, exception->ThreadId);
      Append32(d, 0);
      const EXCEPTION_RECORD *rec =
          exception->ExceptionPointers ? exception->ExceptionPointers->ExceptionRecord : nullptr;
      Append32(d, rec ? rec->ExceptionCode : 0);
      Append32(d, rec ? rec->ExceptionFlags : 0);
      Append64(d, 0);
      Append64(d, rec ? reinterpret_cast<std::uintptr_t>(rec->ExceptionAddress) : 0);
      Append32(d, 0);
      Append32(d, 0);
      d.resize(d.size() + 15 * 8);
      Append32(d, 0);  // no thread context
      Append32(d, 0);
      stream(2, 6, at);
    }
    DWORD written = 0;
    return ctx_.system->files().WriteFile(file, d.data(), static_cast<DWORD>(d.size()), &written);
  }

 private:
  SimContext &ctx_;
};

}  // namespace

std::unique_ptr<IDebug> MakeDebug(SimContext &ctx) {
  return std::make_unique<SimDebug>(ctx);
}

}  // namespace win::sim
