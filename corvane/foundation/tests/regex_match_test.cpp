#include "foundation/regex_match.h"

#include <gtest/gtest.h>

#include "sim_root.h"

namespace {

TEST(RegexMatch, PerlSyntaxSearchWithFlags) {
  const struct {
    const char16_t *text;
    const char16_t *pattern;
    std::uint32_t flags;
    bool matches;
  } cases[] = {
      {u"USB001", u"USB\\d\\d\\d", 0, true},
      {u"USB001", u"^usb", 0, false},
      {u"USB001", u"^usb", 1, true},
      {u"a\nb", u"a.b", 0, true},
      {u"x(", u"(", 0, false},
      {u"first\nsecond", u"^second", 0, false},
      {u"first\nsecond", u"first$", 0, false},
      {u"oem12.inf", u"^oem\\d+\\.inf$", 0, true},
      {u"oem12.inf.bak", u"^oem\\d+\\.inf$", 0, false},
      {u"abab", u"(ab)\\1", 0, true},
      {u"LPT1:", u"^(COM|LPT)[0-9]+:$", 0, true},
      {u"\u00C9tat", u"^\u00E9tat", 1, true},
      {u"anything", u"", 0, true},
      {u"", u"^$", 0, true},
      {u"abc", u"[", 0, false},
      {u"abc", u"c", 2, true},
      {u"abc", u"a", 4, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RegexMatch(OString(c.text), OString(c.pattern), c.flags), c.matches)
        << OString(c.text).GetNarrow() << " ~ " << OString(c.pattern).GetNarrow() << " flags " << c.flags;
  }
}

TEST(RegexMatch, NarrowStringsAreMatchedThroughTheirWideText) {
  EXPECT_TRUE(RegexMatch(OString("caf\xE9"), OString(u"\u00E9$"), 0));
}

}  // namespace
