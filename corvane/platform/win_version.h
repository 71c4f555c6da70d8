#pragma once
// File version resources (VS_VERSIONINFO) of program and library files.

#include "platform/win_types.h"

namespace win {

struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0xFEEF04BD;
  DWORD dwStrucVersion = 0x00010000;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

class IVersion {
 public:
  virtual ~IVersion() = default;

  // Size of the file's version resource; 0 when it has none (GetLastError tells why).
  virtual DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD *handle) = 0;
  virtual BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, void *data) = 0;
  // "\" gives the VS_FIXEDFILEINFO, "\StringFileInfo\<lang><cp>\<name>" a text and
  // "\VarFileInfo\Translation" the language list; the result points into block.
  virtual BOOL VerQueryValueW(const void *block, LPCWSTR subBlock, void **buffer, UINT *length) = 0;
};

}  // namespace win
