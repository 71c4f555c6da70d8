/*
 * Converts text between UTF-8 and UTF-16, copies it into caller buffers by the Windows length
 * convention, and maps letters between cases without using the locale. Malformed input does not
 * stop a conversion: it turns into U+FFFD and decoding goes on. The case functions work on one
 * UTF-16 unit at a time, and LowerChar checks part of its answers against FoldChar, so a change to
 * one mapping has to be matched in the other.
 */
#include "platform/win_strings.h"

namespace win {

std::size_t WideLength(LPCWSTR text) {
  std::size_t n = 0;
  if (text) {
    while (text[n]) {
      ++n;
    }
  }
  return n;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xFFFD;
    std::size_t need = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, need = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, need = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, need = 3;
    }
    ++i;
    // A stray continuation byte or a lead of 0xF8 and above matches no pattern, leaves need at 0
    // and fails here.
    bool ok = c < 0x80 || need > 0;
    for (std::size_t k = 0; ok && k < need; ++k, ++i) {
      // On a bad continuation byte i stays on that byte, so it is decoded afresh: C3 41 gives
      // U+FFFD and then 'A'.
      if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into 0x3D and 0x200 and gives D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // The bound on i + 1 is tested before the next unit is read; a high surrogate at the end of
    // the text falls to the unpaired case.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

DWORD CopyToBuffer(std::u16string_view text, LPWSTR buffer, DWORD bufferChars) {
  // The test is <= because the terminator needs room too: "abc" returns 4 for a buffer of 3,
  // untouched, and 3 for a buffer of 4.
  if (!buffer || bufferChars <= text.size()) {
    return static_cast<DWORD>(text.size() + 1);
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

char16_t FoldChar(char16_t c) {
  if (c < 0x80) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  }
  // 0xF7 is the division sign, which sits among the letters and has no upper case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
    return static_cast<char16_t>(c - 32);
  }
  if (c == 0xFF) {
    return 0x178;
  }
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs of upper (even) and lower (odd), shifted after 0x138.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
      // In these two ranges the upper-case letter is the odd one: 0x13A folds to 0x139.
      return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
    }
    // These four have no upper-case partner directly below them, so they stay as they are.
    if (c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
      return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    return c;
  }
  // Final sigma (0x3C2) is left out because the position 32 below it holds no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
    return static_cast<char16_t>(c - 32);  // Greek
  }
  if (c >= 0x430 && c <= 0x44F) {
    return static_cast<char16_t>(c - 32);  // Cyrillic
  }
  if (c >= 0x450 && c <= 0x45F) {
    return static_cast<char16_t>(c - 80);
  }
  if (c >= 0xFF41 && c <= 0xFF5A) {
    return static_cast<char16_t>(c - 32);  // full-width Latin
  }
  return c;
}

char16_t LowerChar(char16_t c) {
  if (c < 0x80) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  }
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return static_cast<char16_t>(c + 32);
  }
  // Has to come before the range test below, which would leave 0x178 unchanged.
  if (c == 0x178) {
    return 0xFF;
  }
  if (c >= 0x100 && c <= 0x17F) {
    char16_t lower = ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
                         ? static_cast<char16_t>(c + 1)
                         : static_cast<char16_t>(c + 1);
    // The next code point counts as the lower case only if FoldChar maps it back to c: 0x100 gives
    // 0x101, while 0x101 tries 0x102, which folds to itself, and so stays.
    return FoldChar(lower) == c && lower != c ? lower : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) {
    return static_cast<char16_t>(c + 32);
  }
  if (c >= 0x410 && c <= 0x42F) {
    return static_cast<char16_t>(c + 32);
  }
  if (c >= 0x400 && c <= 0x40F) {
    return static_cast<char16_t>(c + 80);
  }
  if (c >= 0xFF21 && c <= 0xFF3A) {
    return static_cast<char16_t>(c + 32);
  }
  return c;
}

// Works unit by unit, so the length is kept and surrogates pass through unchanged.
std::u16string FoldCase(std::u16string_view text) {
  std::u16string out(text);
  for (auto &c : out) {
    c = FoldChar(c);
  }
  return out;
}

}  // namespace win
