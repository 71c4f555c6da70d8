/*
 * Checks the conversions between UTF-16 and UTF-8 and the mapping from code pages to charsets. The
 * sources are zero-terminated buffers, and the converters size the target themselves, with its
 * count including the terminator. Malformed input is covered too: these tests pin down what it
 * turns into, so a stricter decoder would fail them.
 */
#include "foundation/encodings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the terminator the converter expects and counts it, so an empty text gives a buffer of one
// unit.
OBuffer<char16_t> WideSource(const std::u16string &units) {
  OBuffer<char16_t> buffer(static_cast<std::uint32_t>(units.size() + 1));
  std::copy(units.begin(), units.end(), buffer.Data());
  buffer.Data()[units.size()] = 0;
  return buffer;
}

// The byte counterpart of WideSource, with the same counted terminator.
OBuffer<unsigned char> ByteSource(const std::vector<unsigned char> &bytes) {
  OBuffer<unsigned char> buffer(static_cast<std::uint32_t>(bytes.size() + 1));
  std::copy(bytes.begin(), bytes.end(), buffer.Data());
  buffer.Data()[bytes.size()] = 0;
  return buffer;
}

// One table row for both directions; the wide and UTF-8 forms leave out the terminator.
struct Utf8Case {
  const char *name;
  std::u16string wide;
  std::vector<unsigned char> utf8;
};

// A surrogate pair becomes one code point before encoding: D83D DE00 is U+1F600 and gives four
// bytes. A surrogate without its partner produces no output.
TEST(WideToUtf8, EncodesUnitsByTheTable) {
  const Utf8Case cases[] = {
      {"ascii, two and three bytes", u"\u0041\u00E9\u20AC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {"surrogate pair", u"\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
      {"lone high surrogate dropped", u"\xD83D\x0041", {0x41}},
      {"lone low surrogate dropped", u"\xDE00", {}},
      {"second high surrogate replaces the first", u"\xD83D\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
      {"top of the BMP", u"\xFFFF", {0xEF, 0xBF, 0xBF}},
      {"empty", u"", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OBuffer<unsigned char> target;
    const unsigned char *data = WideToUtf8(WideSource(c.wide), target);
    // The returned pointer is the target's own storage, so it is valid only as long as that buffer
    // is.
    ASSERT_EQ(data, target.Data());
    ASSERT_EQ(target.Count(), c.utf8.size() + 1);
    EXPECT_EQ(std::vector<unsigned char>(data, data + c.utf8.size()), c.utf8);
    EXPECT_EQ(data[c.utf8.size()], 0);
  }
}

TEST(WideToUtf8, CountIsLengthPlusTerminator) {
  OBuffer<unsigned char> target;
  WideToUtf8(WideSource(u"\u0041\u00E9\u20AC"), target);
  EXPECT_EQ(target.Count(), 7u);
}

// The first byte alone decides the length. C0 81 thus yields U+0001, and a stray 80 is taken as
// the start of four bytes: 80 81 81 81 gives 0x1041, which is split like a pair into D7C4 and DC41
// although it lies below 0x10000.
TEST(Utf8ToWide, DecodesSequencesByTheirFirstByte) {
  const Utf8Case cases[] = {
      {"four bytes to a pair", u"\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
      {"two bytes", u"\u00E9", {0xC3, 0xA9}},
      {"overlong form is not rejected", u"\u0001", {0xC0, 0x81}},
      {"three bytes", u"\u20AC", {0xE2, 0x82, 0xAC}},
      {"stray continuation byte takes four", u"\xD7C4\xDC41", {0x80, 0x81, 0x81, 0x81}},
      {"empty", u"", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OBuffer<char16_t> target;
    Utf8ToWide(ByteSource(c.utf8), target);
    ASSERT_EQ(target.Count(), c.wide.size() + 1);
    EXPECT_EQ(std::u16string(target.Data(), c.wide.size()), c.wide);
    EXPECT_EQ(target.Data()[c.wide.size()], 0);
  }
}

TEST(Utf8ToWide, SequenceCutShortByTheTerminatorStopsThere) {
  // 'A' then a lead byte of three that has only one byte behind it.
  OBuffer<char16_t> target;
  // The lead byte E2 needs two more bytes but finds 82 and then the terminator. The unfinished
  // sequence is dropped, leaving 'A' and the closing zero.
  Utf8ToWide(ByteSource({0x41, 0xE2, 0x82}), target);
  ASSERT_EQ(target.Count(), 2u);
  EXPECT_EQ(target.Data()[0], u'A');
  EXPECT_EQ(target.Data()[1], 0);
}

TEST(Utf8Codec, WellFormedTextRoundTrips) {
  const std::vector<unsigned char> utf8 = {'D',  'r',  0xC3, 0xBC, 'c',  'k', 0xE5,
                                           0x8D, 0xB0, 0xF0, 0x9F, 0x96, 0xA8};
  OBuffer<char16_t> wide;
  Utf8ToWide(ByteSource(utf8), wide);
  OBuffer<unsigned char> back;
  // The first result goes in unchanged, because its count already includes the terminator. The
  // comparison takes that one off again.
  WideToUtf8(wide, back);
  EXPECT_EQ(std::vector<unsigned char>(back.Data(), back.Data() + back.Count() - 1), utf8);
}

// Code pages without a charset of their own give 255, among them 0, 437, 65001 and negative
// numbers.
TEST(CodePageToCharset, MapsAnsiPagesAndNothingElse) {
  const struct {
    int codePage;
    int charset;
  } cases[] = {{1252, 0},   {936, 134},  {2, 2},      {65001, 255}, {0, 255},    {874, 222},  {932, 128},
               {949, 129},  {950, 136},  {1250, 238}, {1251, 204},  {1253, 161}, {1254, 162}, {1255, 177},
               {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130},  {437, 255},  {-1, 255}};
  for (const auto &c : cases) {
    EXPECT_EQ(CodePageToCharset(c.codePage), c.charset) << c.codePage;
  }
}

}  // namespace
