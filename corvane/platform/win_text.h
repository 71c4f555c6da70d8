#pragma once
// Code-page conversions and case mapping of the system's text services.

#include "platform/win_types.h"

namespace win {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
constexpr DWORD LCMAP_UPPERCASE = 0x00000200;

class IText {
 public:
  virtual ~IText() = default;

  // Lengths of -1 mean zero-terminated (the terminator is then converted and counted);
  // an output size of 0 asks for the size needed. 0 on failure (GetLastError).
  virtual int MultiByteToWideChar(UINT codePage, DWORD flags, const char *text, int bytes, LPWSTR out,
                                  int outChars) = 0;
  virtual int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int chars, char *out,
                                  int outBytes, const char *defaultChar, BOOL *usedDefaultChar) = 0;
  virtual int LCMapStringW(LCID locale, DWORD flags, LPCWSTR text, int chars, LPWSTR out, int outChars) = 0;
};

}  // namespace win
