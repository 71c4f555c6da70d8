/*
 * Turns dotted texts into four 16-bit numbers and compares two such texts from the first number to
 * the last. The comparison parses both sides first, so missing numbers count as 0 and 1.2 equals
 * 1.2.0.0.
 */
#include "foundation/version_strings.h"

namespace {

// 11 becomes 2025 and 2016 becomes 4030; 10 and 2017 stay as they are.
std::uint32_t YearAdjusted(std::uint32_t first) {
  return first >= 11 && first <= 2016 ? first + 2014 : first;
}

}  // namespace

bool ParseVersionString(const char16_t *text, std::uint16_t out[4]) {
  if (text == nullptr) {
    return false;
  }
  std::uint16_t numbers[4] = {0, 0, 0, 0};
  int index = 0;
  bool collecting = false;
  std::uint32_t value = 0;  // the collected digits, kept to their low 16 bits
  for (const char16_t *p = text; *p != 0 && index < 4; ++p) {
    if (*p >= u'0' && *p <= u'9') {
      // Masking at each digit keeps value from overflowing and still gives the low 16 bits of the
      // whole number: 70000 becomes 4464.
      value = (value * 10 + static_cast<std::uint32_t>(*p - u'0')) & 0xFFFF;
      collecting = true;
    } else if (*p == u'.') {
      // A dot ends a number only when digits came before it, so '1..2' reads as 1, 2 and '.5' as
      // 5.
      if (collecting) {
        numbers[index++] = static_cast<std::uint16_t>(value);
        value = 0;
        collecting = false;
      }
    }
    // Any other character is skipped without ending the number ('1 2' reads as 12).
  }
  // The last number has no dot after it to store it. After four stored numbers the loop has ended
  // and the rest of the text is ignored.
  if (collecting && index < 4) {
    numbers[index] = static_cast<std::uint16_t>(value);
  }
  for (int i = 0; i < 4; ++i) {
    out[i] = numbers[i];
  }
  return true;
}

int CompareVersionStrings(const OString &a, const OString &b, bool yearFlag) {
  std::uint16_t va[4];
  std::uint16_t vb[4];
  ParseVersionString(a.GetWide(), va);
  ParseVersionString(b.GetWide(), vb);
  for (int i = 0; i < 4; ++i) {
    std::uint32_t x = va[i];
    std::uint32_t y = vb[i];
    if (i == 0 && yearFlag) {
      x = YearAdjusted(x);
      y = YearAdjusted(y);
    }
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return 0;
}
