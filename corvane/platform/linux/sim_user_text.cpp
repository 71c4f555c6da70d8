// Text measures of the simulated system. The widths are those of Tahoma 8 pt (what
// "MS Shell Dlg" maps to) and of Verdana 12 pt bold at 96 DPI, rounded to whole pixels;
// the renderer of the test tools draws with its own fonts, so these numbers, not the
// pictures, are what layout code is tested against.
#include <algorithm>

#include "platform/linux/sim_user_internal.h"

namespace win::sim {
namespace {

// ' ' (32) .. '~' (126).
constexpr BYTE kShellDlgWidths[95] = {
    3, 3, 4, 8, 6, 10, 7,  2, 4, 4, 6, 8, 3, 4, 3, 4,                                 // space .. /
    6, 6, 6, 6, 6, 6,  6,  6, 6, 6,                                                   // 0 .. 9
    4, 4, 8, 8, 8, 5,  10,                                                            // : .. @
    6, 6, 7, 7, 6, 5,  7,  7, 4, 5, 6, 5, 8, 7, 8, 6, 8, 7, 6, 6, 7, 6, 10, 6, 6, 6,  // A .. Z
    4, 4, 4, 8, 6, 6,                                                                 // [ .. `
    5, 6, 5, 6, 6, 3,  6,  6, 2, 3, 5, 2, 8, 6, 6, 6, 6, 4, 5, 4, 6, 5, 8,  5, 5, 5,  // a .. z
    5, 4, 5, 8};                                                                      // { .. ~
constexpr BYTE kVerdanaBoldWidths[95] = {
    6,  6,  9,  14, 11, 20, 14, 5,  9,  9,  11, 14, 6,  7,  6,  11,          // space .. /
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11,                                  // 0 .. 9
    7,  7,  14, 14, 14, 10, 16,                                              // : .. @
    12, 12, 12, 13, 11, 10, 13, 13, 8,  9,  12, 10, 15, 13, 13, 11, 13, 12,  // A .. R
    12, 11, 13, 12, 17, 12, 11, 11,                                          // S .. Z
    9,  11, 9,  14, 11, 11,                                                  // [ .. `
    11, 11, 9,  11, 10, 7,  11, 11, 5,  6,  10, 5,  17, 11, 11, 11, 11, 8,   // a .. r
    9,  7,  11, 10, 15, 10, 10, 9,                                           // s .. z
    11, 9,  11, 14};                                                         // { .. ~

bool IsVerdanaBold(const GdiObject &font) {
  std::u16string face = font.face;
  for (auto &c : face) {
    c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return face == u"verdana" && font.weight >= FW_BOLD;
}

}  // namespace

int CharWidth(const GdiObject &font, char16_t c) {
  const bool verdana = IsVerdanaBold(font);
  const int cell = verdana ? 16 : 13;
  int width = 0;
  if (c >= 32 && c <= 126) {
    width = verdana ? kVerdanaBoldWidths[c - 32] : kShellDlgWidths[c - 32];
  } else if (c >= 0x00C0 && c <= 0x024F) {
    // Accented Latin letters are as wide as an average letter.
    width = verdana ? 11 : 6;
  } else if (c < 32) {
    width = 0;
  } else {
    width = verdana ? 16 : 11;  // other scripts: a full cell
  }
  // Other heights of the same face scale, rounded.
  return font.height == cell ? width : (width * font.height + cell / 2) / cell;
}

SIZE TextExtent(const GdiObject &font, std::u16string_view text) {
  SIZE size;
  for (char16_t c : text) {
    size.cx += CharWidth(font, c);
  }
  size.cy = font.height;
  return size;
}

}  // namespace win::sim
