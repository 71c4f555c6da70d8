// OString operations: appending, comparing, searching, cutting and editing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ostring.h"
#include "foundation/ostring_rep.h"
#include "foundation/tests/ostring_text.h"
#include "sim_root.h"

namespace {

// Builds a string that starts with wide text only, so the cases below can exercise the wide path
// of an operation.
OString WideForm(const char16_t *text) {
  return OString(text);
}

TEST(OStringAppend, StringToItselfDoubles) {
  OString s("ab");
  const OString other(s);
  // Source and target are one string, and its rep is also held by the copy. The append has to take
  // the text as it was before growing, and has to write to a rep of its own.
  s += s;
  EXPECT_STREQ(s.GetNarrow(), "abab");
  EXPECT_STREQ(other.GetNarrow(), "ab") << "the copy sharing the rep is not touched";
  OString w(u"xy");
  w += w;
  EXPECT_EQ(Wide(w), u"xyxy");
}

TEST(OStringAppend, EmptyStringTakesTheOthersRepAndCodePage) {
  OString other("text");
  other.SetCodePage(1252);
  OString s("");
  s += other;
  // With no text of its own, the left string shares the other's rep instead of copying characters,
  // and so its code page goes from 0 to 1252. A left string that has text keeps its own code page,
  // as byCodePage shows further down.
  EXPECT_EQ(s.Rep(), other.Rep());
  EXPECT_EQ(s.GetCodePage(), 1252);
}

TEST(OStringAppend, AppendingAnEmptyStringChangesNothing) {
  OString s("abc");
  const OStringRep *rep = s.Rep();
  s += OString();
  s += OString("");
  s += static_cast<const char *>(nullptr);
  EXPECT_EQ(s.Rep(), rep);
  EXPECT_STREQ(s.GetNarrow(), "abc");
}

TEST(OStringAppend, FormFollowsBothStrings) {
  OString narrow("caf");
  narrow += OString("\xE9s");
  EXPECT_TRUE(narrow.HasNarrowText());
  EXPECT_FALSE(narrow.HasWideText()) << "two narrow strings of code page 0 append as bytes";
  EXPECT_STREQ(narrow.GetNarrow(), "caf\xE9s");

  OString mixed("caf\xE9 ");
  mixed += WideForm(u"\u20AC");
  EXPECT_TRUE(mixed.HasWideText());
  EXPECT_FALSE(mixed.HasNarrowText());
  EXPECT_EQ(Wide(mixed), u"caf\u00E9 \u20AC") << "the narrow part converted by the ANSI code page";

  OString other;
  // The code page is set before the text, so that the two bytes are taken as UTF-8 for U+00E9. Set
  // afterwards, it would convert text already read by the ANSI code page.
  other.SetCodePage(1208);
  other = "\xC3\xA9";
  OString byCodePage("x");
  byCodePage += other;
  EXPECT_EQ(Wide(byCodePage), u"x\u00E9") << "differing code pages append in wide form";
  EXPECT_EQ(byCodePage.GetCodePage(), 0);
}

TEST(OStringAppend, BytesAndNumbers) {
  OString s(u"wide");
  s += '!';
  EXPECT_TRUE(s.HasNarrowText());
  EXPECT_FALSE(s.HasWideText()) << "a byte goes to the narrow form";
  EXPECT_STREQ(s.GetNarrow(), "wide!");
  // A zero byte adds nothing, since it would only be another terminator.
  s += '\0';
  EXPECT_STREQ(s.GetNarrow(), "wide!");
  s += -7;
  s += 8u;
  s += std::uint64_t(9000000000ULL);
  // An unsigned short is appended as a number, not as a UTF-16 unit; char16_t is a type of its
  // own.
  s += static_cast<unsigned short>(65535);
  EXPECT_STREQ(s.GetNarrow(),
               "wide!-789000000000"
               "65535");
}

TEST(OStringAppend, GrowthKeepsTheTextInStepsOf32) {
  OString s;
  for (int i = 0; i < 40; ++i) {
    s += 'a';
  }
  EXPECT_EQ(s.GetLength(), 40);
  // The capacity is the smallest multiple of 32 above the length, so 40 characters appended one at
  // a time end at 64, the same as for a string made at that length.
  EXPECT_EQ(s.Rep()->capacity, 64u);
}

TEST(OStringAppend, Concatenation) {
  const OString a("left");
  EXPECT_STREQ((a + "-" + OString("right")).GetNarrow(), "left-right");
  EXPECT_EQ(Wide(u"<" + a + u">"), u"<left>");
  EXPECT_STREQ(("x" + a).GetNarrow(), "xleft");
  EXPECT_STREQ(a.GetNarrow(), "left");
}

// Results are exactly -1, 0 or 1. The byte E9 is -23 as signed and sorts below 'A' (65), but the
// unit 00E9 is 233 and sorts above it. For the same reason "a" is greater than "a\x80": its
// terminator 0 is compared with -128. Folding goes to upper case, which the underscore shows: 5F
// is below 'a' (61) but above 'A' (41), so the order turns round in CompareNoCase.
TEST(OStringCompare, SignedBytesUnsignedUnitsAndAsciiFolding) {
  const struct {
    const char *name;
    OString a;
    OString b;
    int compare;
    int noCase;
  } cases[] = {
      {"narrow bytes are signed", OString("\xE9"), OString("\x41"), -1, -1},
      {"wide units are unsigned", WideForm(u"\u00E9"), WideForm(u"\u0041"), 1, 1},
      {"ascii letters fold", OString("ab"), OString("AB"), 1, 0},
      {"no other letters fold", OString("\xE9"), OString("\xC9"), 1, 1},
      {"wide no other letters fold", WideForm(u"\u00E9"), WideForm(u"\u00C9"), 1, 1},
      {"prefix is lower", OString("ab"), OString("abc"), -1, -1},
      {"narrow end below a high byte", OString("a"), OString("a\x80"), 1, 1},
      {"equal", OString("same"), WideForm(u"same"), 0, 0},
      {"empty against empty", OString(), OString(""), 0, 0},
      {"underscore between cases", OString("_"), OString("a"), -1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Compare(c.b), c.compare);
    EXPECT_EQ(c.a.CompareNoCase(c.b), c.noCase);
  }
  EXPECT_TRUE(OString() == "");
  EXPECT_TRUE(OString("x") != "");
}

TEST(OStringSearch, CharactersAndTexts) {
  const OString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  // A negative start counts as 0, and a start at the length finds no character.
  EXPECT_EQ(s.Find('.', -4), 1);
  EXPECT_EQ(s.Find('.', 5), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('\0'), 5) << "the reverse search starts at the terminator";
  EXPECT_EQ(s.ReverseFind('x'), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find(""), 0);
  // An empty text is found at the start position, but a default string has no rep to search and
  // gives -1 even for that.
  EXPECT_EQ(OString().Find(""), -1);
  EXPECT_EQ(s.Find(u".", 2), 3);
  EXPECT_EQ(s.Find(u"", 4), 4);
  EXPECT_EQ(s.Find(u".", 5), -1);
  EXPECT_EQ(s.Find("x"), -1);
}

TEST(OStringSearch, ByteInWideFormIsWidenedAsSigned) {
  const OString wide = WideForm(u"caf\u00E9");
  // The byte is -23 as a signed char and widens to FFE9, which is not the unit 00E9. Only the
  // narrow form, comparing byte with byte, finds it.
  EXPECT_EQ(wide.Find('\xE9'), -1);
  const OString high = WideForm(u"x\xFFE9");
  EXPECT_EQ(high.Find('\xE9'), 1);
  EXPECT_EQ(OString("caf\xE9").Find('\xE9'), 3);
}

TEST(OStringSearch, ReverseFindOneOf) {
  const OString path("C:\\dir/sub\\file.txt");
  // The last character that belongs to the set wins, whichever it is: the backslash at 10 comes
  // after the slash at 6.
  EXPECT_EQ(path.ReverseFindOneOf(OString("\\/")), 10);
  EXPECT_EQ(path.ReverseFindOneOf(OString("")), -1);
  EXPECT_EQ(path.ReverseFindOneOf(OString("#")), -1);
  EXPECT_EQ(WideForm(u"a/b").ReverseFindOneOf(OString("/")), 1);
}

TEST(OStringSubstrings, AreClampedToTheText) {
  const OString s("abcdef");
  const struct {
    int start;
    int count;
    const char *expected;
  } mids[] = {{-5, 3, "abc"}, {4, 10, "ef"}, {6, 1, ""}, {2, -1, ""}, {1, 2, "bc"}};
  for (const auto &m : mids) {
    EXPECT_STREQ(s.Mid(m.start, m.count).GetNarrow(), m.expected) << m.start << "," << m.count;
  }
  EXPECT_EQ(s.Mid(0, 100).Rep(), s.Rep()) << "the whole string shares the rep";
  EXPECT_STREQ(s.Mid(3).GetNarrow(), "def");
  EXPECT_STREQ(s.Left(0).GetNarrow(), "");
  EXPECT_STREQ(s.Left(2).GetNarrow(), "ab");
  EXPECT_STREQ(s.Left(99).GetNarrow(), "abcdef");
  EXPECT_STREQ(s.Right(-1).GetNarrow(), "");
  EXPECT_STREQ(s.Right(2).GetNarrow(), "ef");
  EXPECT_STREQ(s.Right(99).GetNarrow(), "abcdef");
}

TEST(OStringSubstrings, KeepTheCodePageAndForm) {
  OString s;
  s.SetCodePage(1208);
  s = "\xC3\xA9t\xC3\xA9";
  // The text is five bytes but three UTF-16 units, so position 1 is the t and not the second byte
  // of the first character.
  const OString middle = s.Mid(1, 1);
  EXPECT_EQ(middle.GetCodePage(), 1208);
  EXPECT_EQ(Wide(middle), u"t");
  EXPECT_EQ(Wide(s.Right(1)), u"\u00E9") << "positions of a wide-form string are UTF-16 units";
  EXPECT_EQ(OString().Mid(0, 3).Rep(), nullptr);
}

TEST(OStringEdit, DeleteAndTruncateClamp) {
  const struct {
    int index;
    int count;
    // A negative index becomes 0 and the count stays whole, so (-3, 2) removes "ab". Counts past
    // the end stop there, and a zero or negative count removes nothing. The returned value is the
    // length left after the deletion.
    const char *expected;
  } cases[] = {{-3, 2, "cdef"}, {5, 10, "abcde"}, {2, 0, "abcdef"}, {6, 3, "abcdef"}, {0, -2, "abcdef"}};
  for (const auto &c : cases) {
    OString s("abcdef");
    const int length = s.Delete(c.index, c.count);
    EXPECT_STREQ(s.GetNarrow(), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected)));
  }
  OString t("abcdef");
  t.Truncate(10);
  EXPECT_STREQ(t.GetNarrow(), "abcdef");
  t.Truncate(2);
  EXPECT_STREQ(t.GetNarrow(), "ab");
  OString w = WideForm(u"\u00E9\u00E9\u00E9");
  w.Delete(1, 1);
  EXPECT_EQ(Wide(w), u"\u00E9\u00E9");
}

TEST(OStringEdit, DeleteOfASharedStringLeavesTheCopy) {
  OString s("abcdef");
  const OString copy(s);
  // Deleting edits the text in place, so a shared rep has to be copied first or the other holder
  // would lose its characters too.
  s.Delete(0, 3);
  EXPECT_STREQ(copy.GetNarrow(), "abcdef");
  EXPECT_STREQ(s.GetNarrow(), "def");
}

TEST(OStringEdit, Insert) {
  OString s("abef");
  // The count limits how much of the source is used: only "cd" goes in, and the new length 6 is
  // returned.
  EXPECT_EQ(s.Insert(2, u"cdxx", 2), 6);
  EXPECT_EQ(Wide(s), u"abcdef");
  EXPECT_FALSE(s.HasNarrowText()) << "wide insertion leaves the wide form only";
  // Positions outside the text are clamped, so -4 inserts at the front and 100 at the end.
  s.Insert(-4, u">", 1);
  s.Insert(100, u"<", 1);
  EXPECT_EQ(Wide(s), u">abcdef<");
  // Inserting no units returns the present length, here the 8 of ">abcdef<".
  EXPECT_EQ(s.Insert(3, u"zz", 0), 8);

  OString n("held");
  n.Insert(2, OString("ll"));
  EXPECT_STREQ(n.GetNarrow(), "hellld");
  EXPECT_FALSE(n.HasWideText());

  OString self("ab");
  self.Insert(1, self);
  EXPECT_STREQ(self.GetNarrow(), "aabb") << "inserting a string into itself";
  OString selfWide(u"xy");
  // The source pointer lies in the string's own buffer, which the insertion shifts or replaces.
  // The two units must be read as they were before: x, then xy, then y.
  selfWide.Insert(1, selfWide.GetWide(), 2);
  EXPECT_EQ(Wide(selfWide), u"xxyy");
}

// Zeros go in front until there are ten characters: "1234" gets six, an empty text gets ten, and a
// longer text is left uncut.
TEST(OStringEdit, ZeroPad) {
  const struct {
    const char *text;
    const char16_t *expected;
  } cases[] = {{"1234", u"0000001234"}, {"123456789012", u"123456789012"}, {"", u"0000000000"}};
  for (const auto &c : cases) {
    OString s(c.text);
    EXPECT_EQ(Wide(s.ZeroPad()), c.expected);
  }
}

TEST(OStringEdit, Trim) {
  const OString blanks(" \t");
  OString s("  ab \t \t");
  s.TrimRight(blanks);
  EXPECT_STREQ(s.GetNarrow(), "  ab");
  s.TrimLeft(blanks);
  EXPECT_STREQ(s.GetNarrow(), "ab");
  OString keep(" x\n");
  keep.TrimRight(blanks);
  EXPECT_STREQ(keep.GetNarrow(), " x\n") << "only characters of the set go";
  // A set without characters trims nothing, whether it has a rep or not.
  keep.TrimRight(OString());
  keep.TrimLeft(OString(""));
  EXPECT_STREQ(keep.GetNarrow(), " x\n");
  OString all("\t\t");
  all.TrimLeft(blanks);
  EXPECT_EQ(all.GetLength(), 0);
  OString w = WideForm(u"\u00A0x\u00A0");
  w.TrimRight(WideForm(u"\u00A0"));
  EXPECT_EQ(Wide(w), u"\u00A0x");
}

// Returns how many places were replaced. Matches don't overlap, so "aaaa" holds "aa" twice, and
// replaced text is not searched again, so "aaa" with "a" to "aa" stops at six characters. An empty
// search text and a replacement equal to it both count as 0.
TEST(OStringEdit, Replace) {
  const struct {
    const char *text;
    const char *old;
    const char *replacement;
    const char *expected;
    int count;
  } cases[] = {
      {"a.b.c", ".", "", "abc", 2}, {"aaaa", "aa", "b", "bb", 2},    {"aaa", "a", "a", "aaa", 0},
      {"abc", "", "x", "abc", 0},   {"a-b-c", "-", "+", "a+b+c", 2}, {"xyz", "q", "r", "xyz", 0},
      {"ab", "b", "bb", "abb", 1},  {"aaa", "a", "aa", "aaaaaa", 3}, {"", "a", "b", "", 0},
  };
  for (const auto &c : cases) {
    OString s(c.text);
    EXPECT_EQ(s.Replace(OString(c.old), OString(c.replacement)), c.count) << c.text << " " << c.old;
    EXPECT_STREQ(s.GetNarrow(), c.expected) << c.text << " " << c.old;
  }
  OString w("C:\\a\\b");
  // One wide operand is enough to move the work to the wide form, and the narrow form is dropped
  // because it would hold the old text.
  EXPECT_EQ(w.Replace(WideForm(u"\\"), OString("/")), 2);
  EXPECT_TRUE(w.HasWideText());
  EXPECT_FALSE(w.HasNarrowText());
  EXPECT_EQ(Wide(w), u"C:/a/b");
}

TEST(OStringEdit, CaseMappingByTheLocale) {
  OString s("Abc\xE9");
  s.MakeUpper();
  // The locale maps letters beyond ASCII here, unlike CompareNoCase, which folds A to Z only.
  EXPECT_EQ(Wide(s), u"ABC\u00C9");
  s.MakeLower();
  EXPECT_EQ(Wide(s), u"abc\u00E9");
  OString empty;
  empty.MakeUpper();
  EXPECT_EQ(empty.GetLength(), 0);
}

TEST(OStringHex, EightUpperCaseDigits) {
  const struct {
    unsigned value;
    const char *text;
  } cases[] = {{255, "000000FF"},
               {10, "0000000A"},
               {0, "00000000"},
               {0x80000000u, "80000000"},
               {0xDEADBEEFu, "DEADBEEF"}};
  for (const auto &c : cases) {
    EXPECT_STREQ(OString::Hex(c.value).GetNarrow(), c.text);
  }
  const unsigned char littleEndian[4] = {0x78, 0x56, 0x34, 0x12};
  OString s(u"something else, longer");
  // The four bytes are read lowest first, so 78 56 34 12 stands for 12345678. The earlier wide
  // text is replaced as a whole.
  s.SetHex(littleEndian);
  EXPECT_STREQ(s.GetNarrow(), "12345678");
  EXPECT_FALSE(s.HasWideText());
}

// The pattern must cover the text to its end, so "*.inf" rejects a name ending in ".bak". A star
// may match nothing, a question mark needs exactly one unit, and letter case counts. The case with
// five stars has no b to find, and makes a matcher that retries every earlier star do a great deal
// of work before it can answer false.
TEST(OStringWildcard, MatchesTheWholeText) {
  const struct {
    const char16_t *pattern;
    const char16_t *text;
    bool matches;
  } cases[] = {
      {u"*.inf", u"oem12.inf", true},
      {u"*.inf", u"oem12.inf.bak", false},
      {u"?", u"", false},
      {u"*", u"", true},
      {u"", u"", true},
      {u"", u"a", false},
      {u"oem??.inf", u"oem12.inf", true},
      {u"oem??.inf", u"oem1.inf", false},
      {u"*.INF", u"a.inf", false},
      {u"a*b*c", u"axxbyyc", true},
      {u"a*b*c", u"axxbyy", false},
      {u"**?", u"z", true},
      {u"*a*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {u"x*", u"x", true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(OString::WildcardMatch(c.pattern, c.text), c.matches)
        << std::string(OString(c.pattern).GetNarrow()) << " / " << OString(c.text).GetNarrow();
  }
  EXPECT_EQ(FindWildcardChar("dir\\*.inf"), 4);
  // The earlier of the two wildcard characters is reported, whichever kind it is.
  EXPECT_EQ(FindWildcardChar("a?b*"), 1);
  EXPECT_EQ(FindWildcardChar("plain"), -1);
}

}  // namespace
