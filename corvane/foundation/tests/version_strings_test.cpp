/*
 * Runs tables of version texts through the parser and the comparison and checks the exact numbers
 * or sign that come back. The parser cases pin how odd input is read; the comparison cases run in
 * both directions, with and without the year rule.
 */
#include "foundation/version_strings.h"

#include <gtest/gtest.h>

#include <array>

#include "sim_root.h"

namespace {

TEST(ParseVersionString, ReadsUpToFourNumbers) {
  const struct {
    const char16_t *text;
    std::array<std::uint16_t, 4> numbers;
  } cases[] = {
      {u"1.2", {1, 2, 0, 0}},       {u"1.2.3.4.5", {1, 2, 3, 4}}, {u"1..2", {1, 2, 0, 0}},
      {u"ver1.2a", {1, 2, 0, 0}},   {u"1 2", {12, 0, 0, 0}},      {u"1.70000", {1, 4464, 0, 0}},
      {u"", {0, 0, 0, 0}},          {u".5", {5, 0, 0, 0}},        {u"6.1.7601.17514", {6, 1, 7601, 17514}},
      {u"10,0,1", {1001, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    // The 9s show that all four elements are overwritten, also those the text has no number for:
    // '.5' must give 5, 0, 0, 0.
    std::array<std::uint16_t, 4> out = {9, 9, 9, 9};
    EXPECT_TRUE(ParseVersionString(c.text, out.data()));
    EXPECT_EQ(out, c.numbers) << OString(c.text).GetNarrow();
  }
  // A null text must leave the caller's array as it was.
  std::array<std::uint16_t, 4> untouched = {9, 9, 9, 9};
  EXPECT_FALSE(ParseVersionString(nullptr, untouched.data()));
  EXPECT_EQ(untouched, (std::array<std::uint16_t, 4>{9, 9, 9, 9}));
}

// With the flag 12 counts as 2026 and beats 2025; without it 12 is simply below 2025. 2016 becomes
// 4030 and so beats 2017, which is not adjusted.
TEST(CompareVersionStrings, NumberByNumberWithTheYearRule) {
  const struct {
    const char *a;
    const char *b;
    bool year;
    int result;
  } cases[] = {
      {"12.3.0", "2025.1", true, 1},     {"12.3.0", "2025.1", false, -1}, {"10.0", "2016.1", true, -1},
      {"11.0", "2025.0", true, 0},       {"2016.0", "4030", true, 0},     {"2017.1", "2016.9", true, -1},
      {"2017.1", "2016.9", false, 1},    {"1.2", "1.2.0.0", false, 0},    {"1.2.3.4.5", "1.2.3.4", false, 0},
      {"1.70000", "1.5000", false, -1},  {"", "0.0.0.1", false, -1},      {"", "", true, 0},
      {"5.0.0.2", "5.0.0.10", true, -1}, {"9.99", "11.0", true, -1},      {"1.2", "1.10", false, -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(CompareVersionStrings(OString(c.a), OString(c.b), c.year), c.result)
        << c.a << " vs " << c.b << (c.year ? " (year)" : "");
    // Swapping the operands must flip the sign, and equal stays 0.
    EXPECT_EQ(CompareVersionStrings(OString(c.b), OString(c.a), c.year), -c.result) << "swapped";
  }
}

}  // namespace
