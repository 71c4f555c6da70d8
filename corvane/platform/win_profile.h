#pragma once
// Profile files (.ini) of kernel32: sections of "key=value" lines, names compared
// ignoring case; the private calls name the file (a bare name is in the Windows
// folder), the others use win.ini.

#include "platform/win_types.h"

namespace win {

// Calls fail with ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
class IProfile {
 public:
  virtual ~IProfile() = default;

  // section null: the section names, key null: the section's keys, each closed by a
  // zero with one more zero at the end. The characters copied without the last
  // terminator (bufferChars - 1, or - 2 for a list, when cut); the default when the key
  // is missing.
  virtual DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                         DWORD bufferChars, LPCWSTR fileName);
  virtual UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int defaultValue, LPCWSTR fileName);
  // key null removes the section, value null the key; the file is made when missing.
  virtual BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

  DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                          DWORD bufferChars) {
    return GetPrivateProfileStringW(section, key, defaultValue, buffer, bufferChars, u"win.ini");
  }
  BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
    return WritePrivateProfileStringW(section, key, value, u"win.ini");
  }
};

}  // namespace win
