#pragma once
// Processor faults as structured exceptions, and minidumps of the running process.

#include "platform/win_types.h"

namespace win {

constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;

struct EXCEPTION_RECORD {
  DWORD ExceptionCode = 0;
  DWORD ExceptionFlags = 0;
  void *ExceptionAddress = nullptr;
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD *ExceptionRecord = nullptr;
  void *ContextRecord = nullptr;
  // The system's own record where there is one (Windows' EXCEPTION_POINTERS).
  void *NativePointers = nullptr;
};

// Called on the faulting thread; it throws the exception the fault becomes.
using SeTranslator = void (*)(unsigned code, EXCEPTION_POINTERS *pointers);

constexpr DWORD MiniDumpNormal = 0x0000;
constexpr DWORD MiniDumpWithDataSegs = 0x0001;
constexpr DWORD MiniDumpWithIndirectlyReferencedMemory = 0x0040;

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId = 0;
  EXCEPTION_POINTERS *ExceptionPointers = nullptr;
  BOOL ClientPointers = FALSE;
};

class IDebug {
 public:
  virtual ~IDebug() = default;

  // Installs the calling thread's translator of faults; returns the one it replaces.
  virtual SeTranslator SetSeTranslator(SeTranslator translator) = 0;
  virtual BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, DWORD dumpType,
                                 const MINIDUMP_EXCEPTION_INFORMATION *exception) = 0;
};

}  // namespace win
