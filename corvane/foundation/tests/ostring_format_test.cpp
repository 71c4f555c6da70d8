// OString::Format: the wvsprintfW directives, checked against the argument types.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/ostring.h"
#include "foundation/ostring_rep.h"
#include "sim_root.h"

namespace {

// Formats into a fresh string and hands back a wide copy. It also checks that the returned count
// equals the number of UTF-16 units, so each case that goes through here tests the return value as
// well as the text.
template <class... Args>
std::u16string Formatted(const char16_t *format, const Args &...args) {
  OString s;
  const int n = s.Format(format, args...);
  const std::u16string text(s.GetWide());
  EXPECT_EQ(n, static_cast<int>(text.size()));
  return text;
}

TEST(OStringFormat, TheInstallersFormats) {
  EXPECT_EQ(Formatted(u"Build %d", 2600), u"Build 2600");
  EXPECT_EQ(Formatted(u"-f -d %s", u"C:\\Temp\\x.dat"), u"-f -d C:\\Temp\\x.dat");
  EXPECT_EQ(Formatted(u"-f -d %s", OString("C:\\Temp")), u"-f -d C:\\Temp");
}

TEST(OStringFormat, IntegerDirectives) {
  EXPECT_EQ(Formatted(u"%d|%i", -5, 7), u"-5|7");
  EXPECT_EQ(Formatted(u"%d", INT_MIN), u"-2147483648");
  EXPECT_EQ(Formatted(u"%u", -1), u"4294967295");
  EXPECT_EQ(Formatted(u"%d", 4294967295u), u"-1") << "%d reads its argument as signed";
  EXPECT_EQ(Formatted(u"%x %X %lx", 255, 255, 0xABCDEFu), u"ff FF abcdef");
  // The # prefix is left out for zero, and its x follows the case of the type letter.
  EXPECT_EQ(Formatted(u"%#x %#X %#x", 255, 255, 0), u"0xff 0XFF 0");
  EXPECT_EQ(Formatted(u"%I64u", 18446744073709551615ULL), u"18446744073709551615");
  EXPECT_EQ(Formatted(u"%I64d", -1), u"-1");
  EXPECT_EQ(Formatted(u"%I64x", -1), u"ffffffffffffffff");
  // The argument's type gives the width and the directive gives the sign. This 64-bit value keeps
  // its digits without I64, while 4294967295u above is read as 32 signed bits and becomes -1.
  EXPECT_EQ(Formatted(u"%d", std::int64_t(-9000000000LL)), u"-9000000000");
}

TEST(OStringFormat, WidthPrecisionAndFlags) {
  EXPECT_EQ(Formatted(u"[%5d]", 42), u"[   42]");
  EXPECT_EQ(Formatted(u"[%-5d]", 42), u"[42   ]");
  EXPECT_EQ(Formatted(u"[%05d]", 42), u"[00042]");
  // The sign counts towards the width and the zeros go after it: one sign, two zeros and two
  // digits fill five places.
  EXPECT_EQ(Formatted(u"[%05d]", -42), u"[-0042]");
  EXPECT_EQ(Formatted(u"[%.4d]", 42), u"[0042]");
  EXPECT_EQ(Formatted(u"[%08X]", 0xBEEFu), u"[0000BEEF]");
  EXPECT_EQ(Formatted(u"[%.3s]", u"abcdef"), u"[abc]");
  EXPECT_EQ(Formatted(u"[%6s]", u"ab"), u"[    ab]");
  EXPECT_EQ(Formatted(u"[%-6s]", u"ab"), u"[ab    ]");
}

TEST(OStringFormat, CharactersAndTexts) {
  EXPECT_EQ(Formatted(u"%c%C%lc%hc", u'\u00E9', 'a', u'b', 'c'), u"\u00E9abc");
  EXPECT_EQ(Formatted(u"%S|%hs|%ls", "caf\xE9", "n", u"w"), u"caf\u00E9|n|w")
      << "narrow texts by the ANSI page";
  // The cast gives the null a text pointer type; a bare nullptr would be deduced as
  // std::nullptr_t.
  EXPECT_EQ(Formatted(u"%s", static_cast<const char16_t *>(nullptr)), u"(null)");
  EXPECT_EQ(Formatted(u"100%%"), u"100%");
  EXPECT_EQ(Formatted(u"%y", 1), u"y") << "an unknown type letter is written as itself";
}

// A directive that can't be served is copied out as it was written, and formatting goes on. In "%d
// and %d" with one argument, the first takes the 1 and the second stays as text.
TEST(OStringFormat, MismatchedOrMissingArgumentsStayVisible) {
  EXPECT_EQ(Formatted(u"%d", u"text"), u"%d");
  EXPECT_EQ(Formatted(u"%s", 12), u"%s");
  EXPECT_EQ(Formatted(u"%d and %d", 1), u"1 and %d");
  EXPECT_EQ(Formatted(u"%s=%d", u"x", u"y"), u"x=%d");
  EXPECT_EQ(Formatted(u"trailing %"), u"trailing %");
  EXPECT_EQ(Formatted(u"%5"), u"%5");
}

TEST(OStringFormat, NoLengthCapAndAtLeast4096Reserved) {
  const std::u16string big(5000, u'x');
  OString s;
  EXPECT_EQ(s.Format(u"<%s>", big.c_str()), 5002);
  EXPECT_EQ(std::u16string(s.GetWide()), u"<" + big + u">");
  OString small;
  small.Format(u"%d", 1);
  // 4096 is itself a multiple of 32, and the capacity must lie above it, so the next step is
  // taken: 4096 + 32 = 4128.
  EXPECT_EQ(small.Rep()->capacity, 4128u);
  EXPECT_FALSE(small.HasNarrowText());
}

TEST(OStringFormat, FormatIntoASharedStringLeavesTheCopy) {
  OString s("original");
  const OString copy(s);
  s.Format(u"%d", 5);
  EXPECT_STREQ(copy.GetNarrow(), "original");
  EXPECT_STREQ(s.GetNarrow(), "5");
}

}  // namespace
