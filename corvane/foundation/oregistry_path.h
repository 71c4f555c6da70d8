#pragma once
// UTF-16 text helpers of the registry code.

#include <string>
#include <string_view>

#include "foundation/ostring.h"

namespace oregistry_path {

inline std::u16string Text(const OString &s) {
  return s.GetWide();
}
inline OString Make(const std::u16string &s) {
  return OString(s.c_str());
}
// Every occurrence, left to right, not overlapping (as OString::Replace).
std::u16string ReplaceAll(std::u16string text, std::u16string_view from, std::u16string_view to);
// The value of a hexadecimal digit as the registry code reads it: '0'-'9', else the
// low four bits plus 9.
inline unsigned HexValue(char16_t c) {
  return (c >= u'0' && c <= u'9') ? c - u'0' : (c & 0x0F) + 9;
}

}  // namespace oregistry_path
