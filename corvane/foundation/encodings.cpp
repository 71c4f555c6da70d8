#include "foundation/encodings.h"

namespace {

// Number of elements before the terminator, never reading past the block's count.
template <class T>
std::uint32_t TextLength(const OBuffer<T> &buffer) {
  const T *data = buffer.Data();
  std::uint32_t n = 0;
  if (data == nullptr) {
    return 0;
  }
  while (n < buffer.Count() && data[n] != 0) {
    ++n;
  }
  return n;
}

struct CharsetEntry {
  std::uint16_t codePage;
  std::uint8_t charset;
};

// Ends with code page 0, so 0 itself is never found.
constexpr CharsetEntry kCharsets[] = {
    {.codePage = 874, .charset = 222},  {.codePage = 932, .charset = 128},
    {.codePage = 936, .charset = 134},  {.codePage = 949, .charset = 129},
    {.codePage = 950, .charset = 136},  {.codePage = 1250, .charset = 238},
    {.codePage = 1251, .charset = 204}, {.codePage = 1252, .charset = 0},
    {.codePage = 1253, .charset = 161}, {.codePage = 1254, .charset = 162},
    {.codePage = 1255, .charset = 177}, {.codePage = 1256, .charset = 178},
    {.codePage = 1257, .charset = 186}, {.codePage = 1258, .charset = 163},
    {.codePage = 1361, .charset = 130}, {.codePage = 2, .charset = 2},
    {.codePage = 0, .charset = 0},
};

}  // namespace

unsigned char *WideToUtf8(const OBuffer<char16_t> &source, OBuffer<unsigned char> &target) {
  const std::uint32_t length = TextLength(source);
  const std::uint32_t worst = 3 * length + 1;
  if (target.Count() < worst) {
    target.ResizeOrThrow(worst);
  }
  unsigned char *out = target.Data();
  std::uint32_t n = 0;
  std::uint32_t pending = 0;  // high half of a surrogate pair, as code point base
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::uint32_t u = source.Data()[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      pending = (u - 0xD800) * 1024 + 0x10000;
      continue;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      if (pending != 0) {
        const std::uint32_t c = pending + (u - 0xDC00);
        out[n++] = static_cast<unsigned char>(0xF0 + (c >> 18));
        out[n++] = static_cast<unsigned char>(0x80 + ((c >> 12) & 0x3F));
        out[n++] = static_cast<unsigned char>(0x80 + ((c >> 6) & 0x3F));
        out[n++] = static_cast<unsigned char>(0x80 + (c & 0x3F));
      }
      pending = 0;
      continue;
    }
    pending = 0;
    if (u < 0x80) {
      out[n++] = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      out[n++] = static_cast<unsigned char>(0xC0 + (u >> 6));
      out[n++] = static_cast<unsigned char>(0x80 + (u & 0x3F));
    } else {
      out[n++] = static_cast<unsigned char>(0xE0 + (u >> 12));
      out[n++] = static_cast<unsigned char>(0x80 + ((u >> 6) & 0x3F));
      out[n++] = static_cast<unsigned char>(0x80 + (u & 0x3F));
    }
  }
  out[n++] = 0;
  target.ResizeOrThrow(n);
  return target.Data();
}

void Utf8ToWide(const OBuffer<unsigned char> &source, OBuffer<char16_t> &target) {
  const std::uint32_t length = TextLength(source);
  if (target.Count() < length + 1) {
    target.ResizeOrThrow(length + 1);
  }
  const unsigned char *in = source.Data();
  char16_t *out = target.Data();
  std::uint32_t n = 0;
  std::uint32_t i = 0;
  while (i < length) {
    const std::uint32_t b = in[i];
    // The bytes a lead byte announces are taken unchecked, except that a sequence cut
    // short by the terminator ends the text there (nothing past it is read).
    const std::uint32_t take = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (i + take > length) {
      break;
    }
    const std::uint32_t b1 = take > 1 ? in[i + 1] : 0;
    const std::uint32_t b2 = take > 2 ? in[i + 2] : 0;
    const std::uint32_t b3 = take > 3 ? in[i + 3] : 0;
    switch (take) {
      case 1:
        out[n++] = static_cast<char16_t>(b);
        break;
      case 2:
        out[n++] = static_cast<char16_t>(((b & 0x1F) << 6) + (b1 & 0x3F));
        break;
      case 3:
        out[n++] = static_cast<char16_t>(((b & 0x0F) << 12) + ((b1 & 0x3F) << 6) + (b2 & 0x3F));
        break;
      default: {
        const std::int32_t c = static_cast<std::int32_t>(((b & 0x0F) << 18) + ((b1 & 0x3F) << 12) +
                                                         ((b2 & 0x3F) << 6) + (b3 & 0x3F));
        const std::int32_t d = c - 0x10000;
        out[n++] = static_cast<char16_t>(0xD800 + (d >> 10));
        out[n++] = static_cast<char16_t>(0xDC00 + (d & 0x3FF));
        break;
      }
    }
    i += take;
  }
  out[n++] = 0;
  target.ResizeOrThrow(n);
}

std::uint8_t CodePageToCharset(int codePage) {
  for (const CharsetEntry &entry : kCharsets) {
    if (entry.codePage == 0) {
      break;
    }
    if (entry.codePage == codePage) {
      return entry.charset;
    }
  }
  return 0xFF;
}
