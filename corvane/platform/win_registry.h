#pragma once
// The registry calls, with the 32-bit and 64-bit views chosen by KEY_WOW64_32KEY and
// KEY_WOW64_64KEY as on Windows: a 32-bit program on 64-bit Windows sees the redirected
// HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node unless it asks for the 64-bit view.

#include "platform/win_types.h"

namespace win {

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Limits of names, in characters without the terminator.
constexpr DWORD REG_MAX_KEY_NAME = 255;
constexpr DWORD REG_MAX_VALUE_NAME = 16383;

// Registry functions; results are Windows error codes (ERROR_SUCCESS on success).
class IRegistry {
 public:
  virtual ~IRegistry() = default;

  virtual LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, HKEY *result) = 0;
  virtual LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                               REGSAM sam, const SECURITY_ATTRIBUTES *security, HKEY *result,
                               DWORD *disposition) = 0;
  virtual LONG RegCloseKey(HKEY key) = 0;
  virtual LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD *reserved, DWORD *type, BYTE *data,
                                DWORD *dataSize) = 0;
  virtual LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE *data,
                              DWORD dataSize) = 0;
  virtual LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD *nameChars, DWORD *reserved,
                             LPWSTR keyClass, DWORD *classChars, FILETIME *lastWrite) = 0;
  virtual LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD *nameChars, DWORD *reserved,
                             DWORD *type, BYTE *data, DWORD *dataSize) = 0;
  virtual LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD *classChars, DWORD *reserved, DWORD *subKeys,
                                DWORD *maxSubKeyChars, DWORD *maxClassChars, DWORD *values,
                                DWORD *maxValueNameChars, DWORD *maxValueBytes,
                                DWORD *securityDescriptorBytes, FILETIME *lastWrite) = 0;
  // Deletes a key without subkeys; sam selects the view (0: the program's own).
  virtual LONG RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM sam, DWORD reserved) = 0;
  virtual LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) = 0;
  // The key's security descriptor, self-relative, into the caller's buffer (the size in
  // bytes asked first with ERROR_INSUFFICIENT_BUFFER); the key needs READ_CONTROL.
  // ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
  virtual LONG RegGetKeySecurity(HKEY key, DWORD securityInfo, void *descriptor, DWORD *size);
  // Writes the parts the information bits name; the key needs WRITE_DAC for the DACL.
  virtual LONG RegSetKeySecurity(HKEY key, DWORD securityInfo, void *descriptor);

  LONG RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameChars) {
    return RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
  }
  LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return RegDeleteKeyExW(key, subKey, 0, 0); }
};

}  // namespace win
