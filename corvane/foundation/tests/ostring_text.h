#pragma once

#include <string>

#include "foundation/ostring.h"
#include "platform/win_strings.h"

// An OString as UTF-8 or UTF-16, for comparing it with literals in assertions.
inline std::string Narrow(const OString &s) {
  return win::Utf16ToUtf8(s.GetWide());
}
inline std::u16string Wide(const OString &s) {
  return s.GetWide();
}
