#pragma once
// Kernel objects: handles, waits, named mutexes, processes and the thread's last error.

#include <cstddef>

#include "platform/win_types.h"

namespace win {

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;
constexpr WORD SW_HIDE = 0;
constexpr WORD SW_SHOWNORMAL = 1;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

constexpr DWORD HANDLE_FLAG_INHERIT = 0x00000001;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

struct STARTUPINFOW {
  DWORD cb = sizeof(STARTUPINFOW);
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  // With STARTF_USESTDHANDLES: the child's standard streams (inheritable handles of
  // this process, passed when inheritHandles is TRUE).
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

class IKernel {
 public:
  virtual ~IKernel() = default;

  virtual DWORD GetLastError() = 0;
  virtual void SetLastError(DWORD error) = 0;

  virtual BOOL CloseHandle(HANDLE handle) = 0;
  // Waits on a mutex or a process; timeouts in milliseconds of the platform clock.
  virtual DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) = 0;

  // Named mutexes are shared by every process of the same system (local namespace);
  // ownership belongs to a thread and is recursive.
  virtual HANDLE CreateMutexW(const SECURITY_ATTRIBUTES *security, BOOL initialOwner, LPCWSTR name) = 0;
  virtual BOOL ReleaseMutex(HANDLE mutex) = 0;

  // Starts a program; applicationName may be null, the program is then the first token
  // of the command line (which the callee may not change here: it is copied). The
  // environment is a block of "NAME=value" texts each closed by a zero, with one more
  // zero at the end: UTF-16 with CREATE_UNICODE_ENVIRONMENT, else in the ANSI code page;
  // null hands on this process's environment.
  virtual BOOL CreateProcessW(LPCWSTR applicationName, LPCWSTR commandLine, BOOL inheritHandles,
                              DWORD creationFlags, const void *environment, LPCWSTR currentDirectory,
                              const STARTUPINFOW *startup, PROCESS_INFORMATION *info) = 0;
  virtual BOOL GetExitCodeProcess(HANDLE process, DWORD *exitCode) = 0;
  virtual HANDLE GetCurrentProcess() = 0;
  virtual DWORD GetCurrentProcessId() = 0;
  virtual DWORD GetCurrentThreadId() = 0;
  virtual BOOL IsWow64Process(HANDLE process, BOOL *wow64) = 0;
  // The running program's path (module null only).
  virtual DWORD GetModuleFileNameW(void *module, LPWSTR buffer, DWORD bufferChars) = 0;
  virtual HANDLE GetStdHandle(DWORD which) = 0;
  virtual void Sleep(DWORD milliseconds) = 0;

  // Calls added later fail with ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
  // Anonymous pipes: ReadFile on the read end returns what is there (blocking until
  // something is), and FALSE with ERROR_BROKEN_PIPE once every write end is closed.
  virtual BOOL CreatePipe(HANDLE *readPipe, HANDLE *writePipe, const SECURITY_ATTRIBUTES *security,
                          DWORD size);
  virtual BOOL SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags);
  virtual BOOL PeekNamedPipe(HANDLE pipe, void *buffer, DWORD bufferSize, DWORD *bytesRead,
                             DWORD *totalBytesAvailable, DWORD *bytesLeftThisMessage);
  // The process's environment: names ignore case; the characters copied without the
  // terminator, or the size needed with it; 0 with ERROR_ENVVAR_NOT_FOUND when unset.
  virtual DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD bufferChars);
  // value null removes the variable.
  virtual BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
  // The whole command line the process was started with, the program path included;
  // valid for the life of the process (or until the system's line changes).
  virtual LPCWSTR GetCommandLineW();

  // Named shared memory backed by no file (file INVALID_HANDLE_VALUE), shared by the
  // processes of the system: CreateFileMappingW opens an existing one of the name with
  // ERROR_ALREADY_EXISTS as the last error; a new one starts zeroed. The memory lives
  // while a handle or a view of it does.
  virtual HANDLE CreateFileMappingW(HANDLE file, const SECURITY_ATTRIBUTES *security, DWORD protect,
                                    DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
  virtual HANDLE OpenFileMappingW(DWORD access, BOOL inheritHandle, LPCWSTR name);
  virtual void *MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                              std::size_t bytes);
  virtual BOOL UnmapViewOfFile(const void *view);
};

}  // namespace win
