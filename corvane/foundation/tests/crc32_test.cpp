/*
 * Checks the CRC-32 functions and the eight-digit hex form of their values against fixed results.
 * A running sum is passed back in as the start value of the next call, beginning with 0, and the
 * text variant updates it in place.
 */
#include "foundation/crc32.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ostring.h"
#include "sim_root.h"

namespace {

// Texts with zero bytes are built with an explicit length so the zeros are summed too.
TEST(Crc32Update, StandardValuesAndContinuation) {
  const struct {
    std::string bytes;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},
      {std::string("abc\0", 4), 0xA75D6850u},
      {std::string("\0", 1), 0xD202EF8Du},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Crc32Update(c.bytes.data(), c.bytes.size(), 0), c.crc) << c.bytes;
    // Any split point continues to the same value.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      const std::uint32_t head = Crc32Update(c.bytes.data(), split, 0);
      EXPECT_EQ(Crc32Update(c.bytes.data() + split, c.bytes.size() - split, head), c.crc);
    }
  }
}

// Each text adds its UTF-16 units, low byte first, and a two-byte terminator: "abc" gives 8 bytes.
// An OString without text still adds the two zero bytes.
TEST(Crc32UpdateText, SumsUtf16LittleEndianWithTerminator) {
  std::uint32_t crc = 0;
  Crc32UpdateText(crc, OString("abc"));
  EXPECT_EQ(crc, 0x15CC89F0u);
  const unsigned char bytes[] = {0x61, 0, 0x62, 0, 0x63, 0, 0, 0};
  EXPECT_EQ(crc, Crc32Update(bytes, sizeof bytes, 0));
  std::uint32_t empty = 0;
  Crc32UpdateText(empty, OString());
  EXPECT_EQ(empty, Crc32Update("\0\0", 2, 0));
  std::uint32_t lines = 0;
  Crc32UpdateText(lines, OString(u"\u20AC"));
  Crc32UpdateText(lines, OString("x"));
  const unsigned char both[] = {0xAC, 0x20, 0, 0, 'x', 0, 0, 0};
  EXPECT_EQ(lines, Crc32Update(both, sizeof both, 0)) << "a held value continues over several texts";
}

// Formatting needs 9 characters, eight digits and the terminator. Parsing fills from the left in
// pairs, so "1234" becomes 0x12340000 and the odd digit of "123" is dropped. Null and empty text
// give 0.
TEST(Hex32, FormatAndParse) {
  char out[9] = {};
  FormatHex32(0x00ABCDEFu, out);
  EXPECT_STREQ(out, "00ABCDEF");
  FormatHex32(0xFFFFFFFFu, out);
  EXPECT_STREQ(out, "FFFFFFFF");
  const struct {
    const char *text;
    std::uint32_t value;
  } cases[] = {{"ffffffff", 0xFFFFFFFFu}, {"", 0},         {"1a2B3c4D", 0x1A2B3C4Du}, {"1234", 0x12340000u},
               {"123", 0x12000000u},      {"00000001", 1}, {"DEADBEEF", 0xDEADBEEFu}};
  for (const auto &c : cases) {
    EXPECT_EQ(ParseHex32(c.text), c.value) << c.text;
  }
  EXPECT_EQ(ParseHex32(nullptr), 0u);
}

}  // namespace
