#pragma once
// File and folder calls on Windows paths ("C:\Program Files\..."), with sharing modes,
// file times, attributes, moves at the next restart and WOW64 file-system redirection.

#include "platform/win_types.h"

namespace win {

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD FILE_READ_ATTRIBUTES = 0x0080;
constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x0100;
constexpr DWORD FILE_DELETE_ACCESS = 0x00010000;  // DELETE

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x0004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x0100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  WCHAR cFileName[MAX_PATH] = {};
  WCHAR cAlternateFileName[14] = {};
};

// File functions; BOOL results with the reason in GetLastError, as on Windows.
class IFiles {
 public:
  virtual ~IFiles() = default;

  virtual HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES *security,
                             DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) = 0;
  virtual BOOL ReadFile(HANDLE file, void *buffer, DWORD bytes, DWORD *bytesRead) = 0;
  virtual BOOL WriteFile(HANDLE file, const void *buffer, DWORD bytes, DWORD *bytesWritten) = 0;
  virtual DWORD SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD method) = 0;
  virtual DWORD GetFileSize(HANDLE file, DWORD *sizeHigh) = 0;
  virtual BOOL SetEndOfFile(HANDLE file) = 0;
  virtual BOOL FlushFileBuffers(HANDLE file) = 0;
  virtual BOOL GetFileTime(HANDLE file, FILETIME *creation, FILETIME *lastAccess, FILETIME *lastWrite) = 0;
  virtual BOOL SetFileTime(HANDLE file, const FILETIME *creation, const FILETIME *lastAccess,
                           const FILETIME *lastWrite) = 0;

  virtual DWORD GetFileAttributesW(LPCWSTR path) = 0;
  virtual BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) = 0;
  virtual BOOL CreateDirectoryW(LPCWSTR path, const SECURITY_ATTRIBUTES *security) = 0;
  virtual BOOL RemoveDirectoryW(LPCWSTR path) = 0;
  virtual BOOL DeleteFileW(LPCWSTR path) = 0;
  // MOVEFILE_DELAY_UNTIL_REBOOT records the move (newPath null: a deletion) in the
  // registry's PendingFileRenameOperations, carried out at the next restart.
  virtual BOOL MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags) = 0;
  virtual BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists) = 0;
  virtual HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW *data) = 0;
  virtual BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW *data) = 0;
  virtual BOOL FindClose(HANDLE find) = 0;
  virtual BOOL PathFileExistsW(LPCWSTR path) = 0;

  // Folder queries: the number of characters written without the terminator, or the
  // size needed (terminator included) when the buffer is too small; 0 on failure.
  virtual DWORD GetCurrentDirectoryW(DWORD bufferChars, LPWSTR buffer) = 0;
  virtual BOOL SetCurrentDirectoryW(LPCWSTR path) = 0;
  virtual UINT GetSystemDirectoryW(LPWSTR buffer, UINT bufferChars) = 0;
  virtual UINT GetWindowsDirectoryW(LPWSTR buffer, UINT bufferChars) = 0;
  virtual UINT GetSystemWow64DirectoryW(LPWSTR buffer, UINT bufferChars) = 0;
  virtual DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer) = 0;

  // File-system redirection of a 32-bit program on 64-bit Windows, per thread.
  virtual BOOL Wow64DisableWow64FsRedirection(void **oldValue) = 0;
  virtual BOOL Wow64RevertWow64FsRedirection(void *oldValue) = 0;

  // Calls added later fail with ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
  // A name "<folder>\<first three characters of prefix><hex of unique>.tmp" into
  // tempFile (MAX_PATH characters); unique 0 picks a free number and creates the
  // empty file. The number used; 0 on failure.
  virtual UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFile);
};

}  // namespace win
