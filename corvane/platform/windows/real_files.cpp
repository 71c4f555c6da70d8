// Files and folders over the Windows calls.
#include <cstring>

#include "platform/windows/real_internal.h"

namespace win::real {
namespace {

static_assert(sizeof(win::WIN32_FIND_DATAW) == sizeof(::WIN32_FIND_DATAW), "find data layout");

class RealFiles : public IFiles {
 public:
  HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES *security,
                     DWORD disposition, DWORD flags, HANDLE templateFile) override {
    Security sa(security);
    return H(::CreateFileW(W(path), access, share, sa.get(), disposition, flags, H(templateFile)));
  }
  UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFile) override {
    return ::GetTempFileNameW(W(folder), W(prefix), unique, W(tempFile));
  }
  BOOL ReadFile(HANDLE file, void *buffer, DWORD bytes, DWORD *read) override {
    return ::ReadFile(H(file), buffer, bytes, reinterpret_cast<::DWORD *>(read), nullptr);
  }
  BOOL WriteFile(HANDLE file, const void *buffer, DWORD bytes, DWORD *written) override {
    return ::WriteFile(H(file), buffer, bytes, reinterpret_cast<::DWORD *>(written), nullptr);
  }
  DWORD SetFilePointer(HANDLE file, LONG distance, LONG *high, DWORD method) override {
    return ::SetFilePointer(H(file), distance, reinterpret_cast<::LONG *>(high), method);
  }
  DWORD GetFileSize(HANDLE file, DWORD *high) override {
    return ::GetFileSize(H(file), reinterpret_cast<::DWORD *>(high));
  }
  BOOL SetEndOfFile(HANDLE file) override { return ::SetEndOfFile(H(file)); }
  BOOL FlushFileBuffers(HANDLE file) override { return ::FlushFileBuffers(H(file)); }
  BOOL GetFileTime(HANDLE file, FILETIME *c, FILETIME *a, FILETIME *w) override {
    return ::GetFileTime(H(file), F(c), F(a), F(w));
  }
  BOOL SetFileTime(HANDLE file, const FILETIME *c, const FILETIME *a, const FILETIME *w) override {
    return ::SetFileTime(H(file), F(c), F(a), F(w));
  }
  DWORD GetFileAttributesW(LPCWSTR path) override { return ::GetFileAttributesW(W(path)); }
  BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) override {
    return ::SetFileAttributesW(W(path), attributes);
  }
  BOOL CreateDirectoryW(LPCWSTR path, const SECURITY_ATTRIBUTES *security) override {
    Security sa(security);
    return ::CreateDirectoryW(W(path), sa.get());
  }
  BOOL RemoveDirectoryW(LPCWSTR path) override { return ::RemoveDirectoryW(W(path)); }
  BOOL DeleteFileW(LPCWSTR path) override { return ::DeleteFileW(W(path)); }
  BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) override {
    return ::MoveFileExW(W(from), W(to), flags);
  }
  BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) override {
    return ::CopyFileW(W(from), W(to), failIfExists);
  }
  HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW *data) override {
    return H(::FindFirstFileW(W(pattern), reinterpret_cast<::WIN32_FIND_DATAW *>(data)));
  }
  BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW *data) override {
    return ::FindNextFileW(H(find), reinterpret_cast<::WIN32_FIND_DATAW *>(data));
  }
  BOOL FindClose(HANDLE find) override { return ::FindClose(H(find)); }
  BOOL PathFileExistsW(LPCWSTR path) override {
    return ::GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES;
  }
  DWORD GetCurrentDirectoryW(DWORD chars, LPWSTR buffer) override {
    return ::GetCurrentDirectoryW(chars, W(buffer));
  }
  BOOL SetCurrentDirectoryW(LPCWSTR path) override { return ::SetCurrentDirectoryW(W(path)); }
  UINT GetSystemDirectoryW(LPWSTR buffer, UINT chars) override {
    return ::GetSystemDirectoryW(W(buffer), chars);
  }
  UINT GetWindowsDirectoryW(LPWSTR buffer, UINT chars) override {
    return ::GetWindowsDirectoryW(W(buffer), chars);
  }
  UINT GetSystemWow64DirectoryW(LPWSTR buffer, UINT chars) override {
    return ::GetSystemWow64DirectoryW(W(buffer), chars);
  }
  DWORD GetTempPathW(DWORD chars, LPWSTR buffer) override { return ::GetTempPathW(chars, W(buffer)); }
  // Looked up at run time: 32-bit Windows has no such functions.
  BOOL Wow64DisableWow64FsRedirection(void **old) override {
    using Fn = ::BOOL(WINAPI *)(PVOID *);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "Wow64DisableWow64FsRedirection")));
    if (!fn) {
      ::SetLastError(ERROR_INVALID_FUNCTION);
      return FALSE;
    }
    return fn(old);
  }
  BOOL Wow64RevertWow64FsRedirection(void *old) override {
    using Fn = ::BOOL(WINAPI *)(PVOID);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "Wow64RevertWow64FsRedirection")));
    if (!fn) {
      ::SetLastError(ERROR_INVALID_FUNCTION);
      return FALSE;
    }
    return fn(old);
  }
};

}  // namespace

std::unique_ptr<IFiles> MakeFiles() {
  return std::make_unique<RealFiles>();
}

}  // namespace win::real
