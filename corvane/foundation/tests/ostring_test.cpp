// The representation of OString: forms, capacities, copy-on-write and code pages.

#include "foundation/ostring.h"
#include "foundation/tests/ostring_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "foundation/ostring_rep.h"
#include "sim_root.h"

namespace {

TEST(OStringRep, DefaultStringHasNoRepAndStaticEmptyViews) {
  const OString a;
  const OString b;
  EXPECT_EQ(a.Rep(), nullptr);
  EXPECT_EQ(a.GetLength(), 0);
  EXPECT_STREQ(a.GetNarrow(), "");
  EXPECT_EQ(a.GetWide()[0], 0);
  EXPECT_EQ(a.GetNarrow(), b.GetNarrow());
  EXPECT_EQ(a.GetWide(), b.GetWide());
  EXPECT_FALSE(a.HasNarrowText());
  EXPECT_FALSE(a.HasWideText());
  EXPECT_EQ(a.Rep(), nullptr);  // the views allocate nothing
}

// Unlike a default string, one made from empty or null text does have a rep; its buffers are left
// out until there is text to hold.
TEST(OStringRep, EmptyOrNullTextGivesCapacity32WithoutBuffers) {
  for (const char *text : {"", static_cast<const char *>(nullptr)}) {
    const OString s(text);
    ASSERT_NE(s.Rep(), nullptr);
    EXPECT_EQ(s.Rep()->capacity, 32u);
    EXPECT_EQ(s.Rep()->narrowText, nullptr);
    EXPECT_EQ(s.Rep()->wideText, nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s == "");
  }
}

// The step above the length leaves room for the terminator: 31 characters and a zero fill 32,
// while 32 characters need 33 places and so get 64.
TEST(OStringRep, CapacityIsTheSmallestMultipleOf32AboveTheLength) {
  const struct {
    std::size_t length;
    std::uint32_t capacity;
  } cases[] = {{1, 32}, {31, 32}, {32, 64}, {63, 64}, {64, 96}, {1000, 1024}};
  for (const auto &c : cases) {
    const std::string text(c.length, 'x');
    const OString narrow(text.c_str());
    EXPECT_EQ(narrow.Rep()->capacity, c.capacity) << c.length;
    const std::u16string wideText(c.length, u'x');
    const OString wide(wideText.c_str());
    EXPECT_EQ(wide.Rep()->capacity, c.capacity) << c.length;
    EXPECT_EQ(wide.Rep()->narrowText, nullptr) << "only the form in use has a buffer";
  }
}

TEST(OStringRep, CopiesShareUntilOneChanges) {
  OString a("abc");
  OString b(a);
  ASSERT_EQ(a.Rep(), b.Rep());
  EXPECT_EQ(a.Rep()->refCount.load(), 2u);
  // The write gives b a rep of its own and releases its share of the old one, so both counts end
  // at 1.
  b.SetWide(u"xy", 2);
  EXPECT_NE(a.Rep(), b.Rep());
  EXPECT_EQ(a.Rep()->refCount.load(), 1u);
  EXPECT_EQ(b.Rep()->refCount.load(), 1u);
  EXPECT_TRUE(a == "abc");
  EXPECT_EQ(Wide(b), u"xy");
  EXPECT_EQ(b.Rep()->capacity, a.Rep()->capacity) << "a copy-on-write keeps the capacity";
}

TEST(OStringRep, AssignmentSharesAndReleases) {
  OString a("one");
  OString b("two");
  const OStringRep *two = b.Rep();
  b = a;
  EXPECT_EQ(b.Rep(), a.Rep());
  EXPECT_EQ(a.Rep()->refCount.load(), 2u);
  EXPECT_NE(b.Rep(), two);
  OString &same = b;
  // Both sides hold the same rep, so the count must stay at 2, one each for a and b.
  b = same;  // assignment to itself changes nothing
  EXPECT_EQ(a.Rep()->refCount.load(), 2u);
}

TEST(OStringRep, ViewFillsTheMissingFormOfASharedRepForBoth) {
  const OString a("abc");
  const OString b(a);
  EXPECT_EQ(a.GetLength(), 3);
  EXPECT_FALSE(a.PrefersWide());
  // Reading the wide view converts the text and stores it in the rep, even though the string is
  // const. Since a and b share that rep, a then prefers the wide form too, without having been
  // asked for it.
  EXPECT_EQ(Wide(b), u"abc");
  EXPECT_TRUE(a.HasWideText()) << "the converted form lands in the shared rep";
  EXPECT_TRUE(a.PrefersWide());
  EXPECT_EQ(a.GetLength(), 3);
  EXPECT_EQ(a.Rep(), b.Rep());
}

TEST(OStringRep, WriteEmptiesTheOtherForm) {
  OString s("abc");
  // Called only for its effect: it fills the wide form, so the assignment that follows has an
  // outdated form to empty.
  s.GetWide();
  s = "defg";
  EXPECT_FALSE(s.HasWideText());
  s = u"hi";
  EXPECT_FALSE(s.HasNarrowText());
  EXPECT_TRUE(s == "hi");
}

TEST(OStringRep, AnsiTextConvertsByTheSystemCodePage) {
  const OString s("caf\xE9");  // 1252
  EXPECT_EQ(Wide(s), u"caf\u00E9");
  OString w(u"\u20AC10");
  // The literal is split because a hex escape takes every hex digit after it; "\x8010" would be
  // read as a single character.
  EXPECT_STREQ(w.GetNarrow(),
               "\x80"
               "10");
}

TEST(OStringRep, DoubleByteCodePageCountsCharacters) {
  OString s;
  s.SetCodePage(936);
  // Each character takes two bytes, so the length can't be a byte count. The string prefers the
  // wide form though only narrow text was set, and the four bytes count as 2.
  s = "\xD6\xD0\xCE\xC4";  // two characters in GBK
  EXPECT_TRUE(s.PrefersWide());
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_EQ(Wide(s), u"\u4E2D\u6587");
}

TEST(OStringRep, SystemCodePageOfDoubleBytesMakesAnsiStringsWide) {
  win::sim::MachineDescription machine;
  machine.codePage = 936;
  // The simulated machine has to be in place before the string is used, because bytes under code
  // page 0 are read by the system's code page.
  corvane_test::SimRoot chinese(machine);
  const OString s("\xD6\xD0\xCE\xC4");
  EXPECT_TRUE(s.PrefersWide());
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(OStringRep, BytesCodePageCopiesLowBytes) {
  OString s;
  s.SetCodePage(64999);
  s = "\x41\xE9";
  EXPECT_EQ(Wide(s), u"\u0041\u00E9");
  OString t;
  t.SetCodePage(64999);
  // Only the low byte of a unit is kept, so 0141 becomes 41, the letter A, and the way back would
  // not restore it.
  t = u"\u0141\u0042";
  EXPECT_STREQ(t.GetNarrow(), "AB");
}

TEST(OStringRep, Utf8CodePageUsesTheLibraryCodec) {
  OString s;
  s.SetCodePage(1208);
  s = "\xC3\xA9t\xC3\xA9";
  EXPECT_TRUE(s.PrefersWide());
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(Wide(s), u"\u00E9t\u00E9");
  OString t;
  t.SetCodePage(1208);
  t = u"\u20AC\xD83D\xDE00";
  EXPECT_STREQ(t.GetNarrow(), "\xE2\x82\xAC\xF0\x9F\x98\x80");
  // One unit can need more than one byte in UTF-8: the euro sign takes three, and the surrogate
  // pair after it four for two units. The narrow buffer is therefore sized at four bytes for each
  // place of capacity.
  EXPECT_EQ(t.Rep()->NarrowBytes(), t.Rep()->capacity * 4);
}

TEST(OStringRep, SetCodePageKeepsTheTextInWideForm) {
  OString s("\xE9t\xE9");
  const OStringRep *before = s.Rep();
  s.SetCodePage(0);
  EXPECT_EQ(s.Rep(), before);
  EXPECT_TRUE(s.HasNarrowText()) << "same code page: nothing changes";
  // The bytes belong to the old code page, so the text is first converted to wide and the narrow
  // buffer dropped. The next narrow view is built by the new page, and E9 comes out as C3 A9.
  s.SetCodePage(1208);
  EXPECT_EQ(s.Rep()->narrowText, nullptr);
  EXPECT_EQ(Wide(s), u"\u00E9t\u00E9");
  EXPECT_STREQ(s.GetNarrow(), "\xC3\xA9t\xC3\xA9");
}

TEST(OStringRep, NumbersAsDecimalText) {
  EXPECT_STREQ(OString(-45).GetNarrow(), "-45");
  EXPECT_STREQ(OString(0).GetNarrow(), "0");
  // The magnitude 2147483648 does not fit an int, so negating the value before writing its digits
  // would overflow.
  EXPECT_STREQ(OString(INT_MIN).GetNarrow(), "-2147483648");
  EXPECT_STREQ(OString(0u).GetNarrow(), "0");
  EXPECT_STREQ(OString(4294967295u).GetNarrow(), "4294967295");
  EXPECT_STREQ(OString(std::uint64_t(18446744073709551615ULL)).GetNarrow(), "18446744073709551615");
  EXPECT_EQ(OString(12).GetCodePage(), 0);
}

TEST(OStringRep, SingleCharacters) {
  const OString c('x');
  EXPECT_EQ(c.Rep()->capacity, 32u);
  EXPECT_STREQ(c.GetNarrow(), "x");
  EXPECT_EQ(OString('\0').GetLength(), 0);
  const OString w(u'\u00E9');
  EXPECT_TRUE(w.HasWideText());
  EXPECT_EQ(Wide(w), u"\u00E9");
}

TEST(OStringRep, SetNarrowAndSetWideCopyAtMostN) {
  OString s;
  s.SetNarrow("abcdef", 3);
  EXPECT_STREQ(s.GetNarrow(), "abc");
  s.SetWide(u"uvwxyz", 4);
  EXPECT_EQ(Wide(s), u"uvwx");
  EXPECT_FALSE(s.HasNarrowText());
  // A count of 0 empties the string; it does not mean reading up to the terminator.
  s.SetNarrow("ab", 0);
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(OStringRep, AssigningPartOfItsOwnTextIsSafe) {
  OString s("hello world");
  // The source points into the buffer being replaced, so the text must be copied before that
  // buffer is overwritten or released.
  s = s.GetNarrow() + 6;
  EXPECT_STREQ(s.GetNarrow(), "world");
  OString w(u"a much longer text than thirty-two characters");
  w = w.GetWide() + 2;
  EXPECT_EQ(Wide(w), u"much longer text than thirty-two characters");
  w.SetWide(w.GetWide() + 5, 6);
  EXPECT_EQ(Wide(w), u"longer");
}

TEST(OStringRep, BuffersForWriting) {
  OString s("shared");
  const OString keep(s);
  // Nine places hold the eight digits and the terminator that strcpy writes.
  char *narrow = s.GetNarrowBuffer(9);
  EXPECT_NE(s.Rep(), keep.Rep()) << "a buffer is never handed out of a shared rep";
  std::strcpy(narrow, "00ABCDEF");
  EXPECT_STREQ(s.GetNarrow(), "00ABCDEF");
  EXPECT_TRUE(keep == "shared");
  char16_t *wide = s.GetWideBuffer(4096);
  EXPECT_EQ(s.Rep()->capacity, 4128u);
  wide[0] = u'z';
  // The caller ends the text itself; the string's length is then found from this zero and not from
  // the size asked for.
  wide[1] = 0;
  EXPECT_FALSE(s.HasNarrowText());
  EXPECT_EQ(Wide(s), u"z");
}

TEST(OStringRep, MoveLeavesTheSourceEmpty) {
  OString a("moved");
  const OStringRep *rep = a.Rep();
  OString b(std::move(a));
  EXPECT_EQ(b.Rep(), rep);
  EXPECT_EQ(a.Rep(), nullptr);  // NOLINT(bugprone-use-after-move)
  // The rep changes hands without a second reference, so the count is still 1.
  EXPECT_EQ(rep->refCount.load(), 1u);
}

}  // namespace
