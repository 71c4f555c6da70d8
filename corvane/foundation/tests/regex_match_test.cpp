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
    EXPECT_EQ(RegexMatchStd(OString(c.text), OString(c.pattern), c.flags), c.matches)
        << "std::regex: " << OString(c.text).GetNarrow() << " ~ " << OString(c.pattern).GetNarrow()
        << " flags " << c.flags;
  }
}

TEST(RegexMatch, NarrowStringsAreMatchedThroughTheirWideText) {
  EXPECT_TRUE(RegexMatch(OString("caf\xE9"), OString(u"\u00E9$"), 0));
  EXPECT_TRUE(RegexMatchStd(OString("caf\xE9"), OString(u"\u00E9$"), 0));
}

}  // namespace

namespace {

TEST(MatchFileNamePattern, ThePatternCoversTheWholeName) {
  const struct {
    const char *name;
    const char *pattern;
    bool matches;
  } cases[] = {
      {"Defaults.1.sds", "Defaults.*.sds", true},
      {"Defaults.en-US.sds", "Defaults.*.sds", true},
      {"Defaults.1.sds.bak", "Defaults.*.sds", false},
      {"OldDefaults.1.sds", "Defaults.*.sds", false},
      {"defaults.1.sds", "Defaults.*.sds", false},
      {"tv#base_0042.cab", "tv#base_.*.cab", true},
      {"tv#base_0042.cab.txt", "tv#base_.*.cab", false},
      {"ab", "a|b", false},
      {"b", "a|b", true},
      {"x", "(", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MatchFileNamePattern(OString(c.name), OString(c.pattern)), c.matches)
        << c.name << " ~ " << c.pattern;
    if (!c.matches && std::string(c.pattern) != "(" && std::string(c.name) != "defaults.1.sds") {
      EXPECT_NE(RegexMatch(OString(c.name), OString(c.pattern), 0), c.matches)
          << "the plain search finds it somewhere in " << c.name;
    }
  }
}

}  // namespace
