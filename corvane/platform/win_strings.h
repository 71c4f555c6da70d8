#pragma once
// UTF-16 helpers shared by the platform implementations, tools and tests.

#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace win {

// Length of a zero-terminated UTF-16 text (0 for null).
std::size_t WideLength(LPCWSTR text);
// UTF-8 <-> UTF-16; unpaired surrogates become U+FFFD in UTF-8, bad UTF-8 bytes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
inline std::u16string W(std::string_view utf8) {
  return Utf8ToUtf16(utf8);
}
// Copies text into a caller buffer of bufferChars (terminator included) the Windows way:
// returns the characters written without the terminator, or the size needed with the
// terminator when it does not fit (the buffer then holds nothing useful).
DWORD CopyToBuffer(std::u16string_view text, LPWSTR buffer, DWORD bufferChars);
// Case folding of registry and file names: the simple upper-case mapping of the
// Latin, Greek and Cyrillic letters (what the names here use).
char16_t FoldChar(char16_t c);
std::u16string FoldCase(std::u16string_view text);
// The lower-case counterpart of FoldChar.
char16_t LowerChar(char16_t c);

}  // namespace win
