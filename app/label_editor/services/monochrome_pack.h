#pragma once

#include <QtGlobal>

#include <type_traits>
#include <utility>

// Packs one row of straight RGBA pixels into 1-bit samples, the leftmost pixel in the
// most significant bit, 1 for white. The white test is a parameter because the desktop
// and the phone decide white differently (alpha ignored, or composited on white); a
// template keeps the test inlined in the per-pixel loop. Writes (width + 7) / 8 bytes;
// the unused low bits of the last byte are 0.
namespace monochrome_pack {

template <class IsWhite>
inline void packRow(const uchar *rgba, int width, uchar *out, IsWhite &&test) {
  // A local copy: a test with state (the last pixel's answer) stays in registers, where
  // through the reference every byte written to out could have changed it.
  std::decay_t<IsWhite> isWhite(std::forward<IsWhite>(test));
  int x = 0;
  for (; x + 8 <= width; x += 8, rgba += 32) {
    uchar packed = 0;
    // A test that remembers the last pixel may answer eight equal pixels at once.
    if constexpr (requires { isWhite.packEight(rgba, packed); }) {
      if (isWhite.packEight(rgba, packed)) {
        *out++ = packed;
        continue;
      }
    }
    for (int bit = 0; bit < 8; ++bit)
      packed = uchar((packed << 1) | (isWhite(rgba + 4 * bit) ? 1u : 0u));
    *out++ = packed;
  }
  if (x < width) {
    uchar packed = 0;
    for (int bit = 7; x < width; ++x, --bit, rgba += 4) {
      if (isWhite(rgba))
        packed |= uchar(1u << bit);
    }
    *out = packed;
  }
}

}  // namespace monochrome_pack
