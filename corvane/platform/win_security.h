#pragma once
// Access tokens and privileges (advapi32): what a program enables before it may
// restart Windows.

#include "platform/win_types.h"

namespace win {

struct LUID {
  DWORD LowPart = 0;
  LONG HighPart = 0;
};

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes = 0;
};

// One privilege is what the callers here change; Windows' record has a variable array.
struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount = 0;
  LUID_AND_ATTRIBUTES Privileges[1];
};

constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD SE_PRIVILEGE_ENABLED = 0x00000002;
inline constexpr const char16_t *SE_SHUTDOWN_NAME = u"SeShutdownPrivilege";
constexpr DWORD ERROR_NO_SUCH_PRIVILEGE = 1313;
constexpr DWORD ERROR_PRIVILEGE_NOT_HELD = 1314;

// Owners of files and folders (aclapi).
constexpr DWORD SE_FILE_OBJECT = 1;
constexpr DWORD OWNER_SECURITY_INFORMATION = 0x00000001;
inline constexpr const char16_t *SID_ADMINISTRATORS = u"S-1-5-32-544";
inline constexpr const char16_t *SID_LOCAL_SYSTEM = u"S-1-5-18";

// Calls fail with ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
class ISecurity {
 public:
  virtual ~ISecurity() = default;

  virtual BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token);
  virtual BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, LUID *luid);
  // TRUE also when not every privilege could be given: GetLastError then says
  // ERROR_NOT_ALL_ASSIGNED, as on Windows.
  virtual BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, const TOKEN_PRIVILEGES *newState,
                                     DWORD bufferLength, TOKEN_PRIVILEGES *previousState,
                                     DWORD *returnLength);
  // The parts of an object's security the information bits name; the pointers point
  // into *descriptor, which the caller gives back with LocalFree. A Windows error code.
  virtual DWORD GetNamedSecurityInfoW(LPCWSTR objectName, DWORD objectType, DWORD securityInfo, void **owner,
                                      void **group, void **dacl, void **sacl, void **descriptor);
  // "S-1-5-..." of a SID; the text is given back with LocalFree.
  virtual BOOL ConvertSidToStringSidW(void *sid, LPWSTR *text);
  virtual void *LocalFree(void *memory);
};

}  // namespace win
