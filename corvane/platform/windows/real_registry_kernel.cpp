// The registry and kernel objects over the Windows calls.
#include <string>
#include <vector>

#include "platform/windows/real_internal.h"

namespace win::real {
namespace {

class RealRegistry : public IRegistry {
 public:
  LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, HKEY *result) override {
    return ::RegOpenKeyExW(K(key), W(subKey), options, sam, reinterpret_cast<::HKEY *>(result));
  }
  LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM sam,
                       const SECURITY_ATTRIBUTES *security, HKEY *result, DWORD *disposition) override {
    Security sa(security);
    return ::RegCreateKeyExW(K(key), W(subKey), reserved, W(keyClass), options, sam, sa.get(),
                             reinterpret_cast<::HKEY *>(result), reinterpret_cast<::DWORD *>(disposition));
  }
  LONG RegCloseKey(HKEY key) override { return ::RegCloseKey(K(key)); }
  LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD *reserved, DWORD *type, BYTE *data,
                        DWORD *size) override {
    return ::RegQueryValueExW(K(key), W(name), reinterpret_cast<::DWORD *>(reserved),
                              reinterpret_cast<::DWORD *>(type), data, reinterpret_cast<::DWORD *>(size));
  }
  LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE *data,
                      DWORD size) override {
    return ::RegSetValueExW(K(key), W(name), reserved, type, data, size);
  }
  LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD *nameChars, DWORD *reserved, LPWSTR keyClass,
                     DWORD *classChars, FILETIME *lastWrite) override {
    return ::RegEnumKeyExW(K(key), index, W(name), reinterpret_cast<::DWORD *>(nameChars),
                           reinterpret_cast<::DWORD *>(reserved), W(keyClass),
                           reinterpret_cast<::DWORD *>(classChars), F(lastWrite));
  }
  LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD *nameChars, DWORD *reserved, DWORD *type,
                     BYTE *data, DWORD *dataSize) override {
    return ::RegEnumValueW(K(key), index, W(name), reinterpret_cast<::DWORD *>(nameChars),
                           reinterpret_cast<::DWORD *>(reserved), reinterpret_cast<::DWORD *>(type), data,
                           reinterpret_cast<::DWORD *>(dataSize));
  }
  LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD *classChars, DWORD *reserved, DWORD *subKeys,
                        DWORD *maxSubKeyChars, DWORD *maxClassChars, DWORD *values, DWORD *maxValueNameChars,
                        DWORD *maxValueBytes, DWORD *securityDescriptorBytes, FILETIME *lastWrite) override {
    auto d = [](DWORD *p) { return reinterpret_cast<::DWORD *>(p); };
    return ::RegQueryInfoKeyW(K(key), W(keyClass), d(classChars), d(reserved), d(subKeys), d(maxSubKeyChars),
                              d(maxClassChars), d(values), d(maxValueNameChars), d(maxValueBytes),
                              d(securityDescriptorBytes), F(lastWrite));
  }
  LONG RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM sam, DWORD reserved) override {
    return ::RegDeleteKeyExW(K(key), W(subKey), sam, reserved);
  }
  LONG RegDeleteValueW(HKEY key, LPCWSTR name) override { return ::RegDeleteValueW(K(key), W(name)); }
  LONG RegGetKeySecurity(HKEY key, DWORD securityInfo, void *descriptor, DWORD *size) override {
    return ::RegGetKeySecurity(K(key), securityInfo, descriptor, reinterpret_cast<::DWORD *>(size));
  }
  LONG RegSetKeySecurity(HKEY key, DWORD securityInfo, void *descriptor) override {
    return ::RegSetKeySecurity(K(key), securityInfo, descriptor);
  }
};

class RealKernel : public IKernel {
 public:
  DWORD GetLastError() override { return ::GetLastError(); }
  void SetLastError(DWORD error) override { ::SetLastError(error); }
  BOOL CloseHandle(HANDLE handle) override { return ::CloseHandle(H(handle)); }
  DWORD WaitForSingleObject(HANDLE handle, DWORD ms) override { return ::WaitForSingleObject(H(handle), ms); }
  HANDLE CreateMutexW(const SECURITY_ATTRIBUTES *security, BOOL initialOwner, LPCWSTR name) override {
    Security sa(security);
    return H(::CreateMutexW(sa.get(), initialOwner, W(name)));
  }
  BOOL ReleaseMutex(HANDLE mutex) override { return ::ReleaseMutex(H(mutex)); }
  BOOL CreateProcessW(LPCWSTR applicationName, LPCWSTR commandLine, BOOL inheritHandles, DWORD creationFlags,
                      const void *environment, LPCWSTR currentDirectory, const STARTUPINFOW *startup,
                      PROCESS_INFORMATION *info) override {
    // CreateProcessW may write into its command line: give it a copy.
    std::vector<wchar_t> line;
    if (commandLine) {
      for (LPCWSTR p = commandLine; *p; ++p) {
        line.push_back(static_cast<wchar_t>(*p));
      }
    }
    line.push_back(0);
    ::STARTUPINFOW si{};
    si.cb = sizeof si;
    if (startup) {
      si.dwFlags = startup->dwFlags;
      si.wShowWindow = startup->wShowWindow;
      si.hStdInput = H(startup->hStdInput);
      si.hStdOutput = H(startup->hStdOutput);
      si.hStdError = H(startup->hStdError);
    }
    ::PROCESS_INFORMATION pi{};
    BOOL ok = ::CreateProcessW(W(applicationName), commandLine ? line.data() : nullptr, nullptr, nullptr,
                               inheritHandles, creationFlags, const_cast<void *>(environment),
                               W(currentDirectory), &si, &pi);
    if (ok && info) {
      info->hProcess = H(pi.hProcess);
      info->hThread = H(pi.hThread);
      info->dwProcessId = pi.dwProcessId;
      info->dwThreadId = pi.dwThreadId;
    } else if (ok) {
      ::CloseHandle(pi.hProcess);
      ::CloseHandle(pi.hThread);
    }
    return ok;
  }
  BOOL GetExitCodeProcess(HANDLE process, DWORD *exitCode) override {
    return ::GetExitCodeProcess(H(process), reinterpret_cast<::DWORD *>(exitCode));
  }
  HANDLE GetCurrentProcess() override { return H(::GetCurrentProcess()); }
  DWORD GetCurrentProcessId() override { return ::GetCurrentProcessId(); }
  DWORD GetCurrentThreadId() override { return ::GetCurrentThreadId(); }
  BOOL IsWow64Process(HANDLE process, BOOL *wow64) override {
    // Looked up at run time: Windows before XP SP2 has no such function.
    using Fn = ::BOOL(WINAPI *)(::HANDLE, ::PBOOL);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    if (!fn) {
      ::SetLastError(ERROR_PROC_NOT_FOUND);
      return FALSE;
    }
    ::BOOL result = FALSE;
    ::BOOL ok = fn(H(process), &result);
    if (ok && wow64) {
      *wow64 = result;
    }
    return ok;
  }
  DWORD GetModuleFileNameW(void *module, LPWSTR buffer, DWORD chars) override {
    return ::GetModuleFileNameW(static_cast<::HMODULE>(module), W(buffer), chars);
  }
  HANDLE GetStdHandle(DWORD which) override { return H(::GetStdHandle(which)); }
  // Through the current system's clock, so that a clock of a test's decides.
  void Sleep(DWORD ms) override { win::clock().Sleep(ms); }
  BOOL CreatePipe(HANDLE *readPipe, HANDLE *writePipe, const SECURITY_ATTRIBUTES *security,
                  DWORD size) override {
    Security sa(security);
    ::HANDLE r = nullptr, w = nullptr;
    ::BOOL ok = ::CreatePipe(&r, &w, sa.get(), size);
    if (ok) {
      *readPipe = H(r);
      *writePipe = H(w);
    }
    return ok;
  }
  BOOL SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags) override {
    return ::SetHandleInformation(H(handle), mask, flags);
  }
  BOOL PeekNamedPipe(HANDLE pipe, void *buffer, DWORD size, DWORD *read, DWORD *total, DWORD *left) override {
    return ::PeekNamedPipe(H(pipe), buffer, size, reinterpret_cast<::DWORD *>(read),
                           reinterpret_cast<::DWORD *>(total), reinterpret_cast<::DWORD *>(left));
  }
  DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD chars) override {
    return ::GetEnvironmentVariableW(W(name), W(buffer), chars);
  }
  BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) override {
    return ::SetEnvironmentVariableW(W(name), W(value));
  }
  LPCWSTR GetCommandLineW() override { return reinterpret_cast<LPCWSTR>(::GetCommandLineW()); }
  HANDLE CreateFileMappingW(HANDLE file, const SECURITY_ATTRIBUTES *security, DWORD protect, DWORD sizeHigh,
                            DWORD sizeLow, LPCWSTR name) override {
    Security sa(security);
    return H(::CreateFileMappingW(H(file), sa.get(), protect, sizeHigh, sizeLow, W(name)));
  }
  HANDLE OpenFileMappingW(DWORD access, BOOL inherit, LPCWSTR name) override {
    return H(::OpenFileMappingW(access, inherit, W(name)));
  }
  void *MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                      std::size_t bytes) override {
    return ::MapViewOfFile(H(mapping), access, offsetHigh, offsetLow, bytes);
  }
  BOOL UnmapViewOfFile(const void *view) override { return ::UnmapViewOfFile(view); }
};

}  // namespace

std::unique_ptr<IKernel> MakeKernel() {
  return std::make_unique<RealKernel>();
}
std::unique_ptr<IRegistry> MakeRegistry() {
  return std::make_unique<RealRegistry>();
}

}  // namespace win::real
