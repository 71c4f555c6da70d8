/*
 * Checks the arithmetic behind table tracks and merges on plain lists, without a document or
 * controller. Track sizes are kept as fractions that add up to 1, and a list that cannot be used
 * is replaced as a whole by equal shares. Resizing, changing the count and computing millimetres
 * build on that rule, so several expected values here come from the normalised list and not from
 * the given one. Merges are filtered in list order, where an earlier one can push out a later one.
 */
#include "mobile_label_editor/table/mobile_table_track_size_policy.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {
using Tracks = std::vector<double>;
constexpr double kTrackNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTrackInf = std::numeric_limits<double>::infinity();

// The size check is an ASSERT so that the loop cannot index past the shorter list. It leaves only
// this helper; the calling test goes on to its next case.
void expectTracks(const Tracks &actual, const Tracks &expected, const std::string &what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
  }
}
}  // namespace

TEST(MobileTableFractions, UniformAndNormalised) {
  expectTracks(uniformMobileTableFractions(4), {0.25, 0.25, 0.25, 0.25}, "uniform 4");
  EXPECT_TRUE(uniformMobileTableFractions(0).empty());
  EXPECT_TRUE(uniformMobileTableFractions(-3).empty());

  const double third = 1.0 / 3;
  struct Case {
    const char *name;
    Tracks fractions;
    int count;
    Tracks expected;
  };
  // One bad weight discards the good ones too: {1, 0, 2} becomes thirds, not {1/3, 0, 2/3}. In the
  // overflow case both weights are finite but their sum is infinite, and dividing by it would give
  // zeros.
  const Case cases[] = {
      {"weights", {1, 1, 2}, 3, {0.25, 0.25, 0.5}},
      {"a zero", {1, 0, 2}, 3, {third, third, third}},
      {"too short", {0.5, 0.5}, 3, {third, third, third}},
      {"negative", {1, -1, 2}, 3, {third, third, third}},
      {"NaN", {1, kTrackNaN, 2}, 3, {third, third, third}},
      {"infinite", {1, kTrackInf, 2}, 3, {third, third, third}},
      {"sum overflows", {1e308, 1e308}, 2, {0.5, 0.5}},
      {"empty", {}, 2, {0.5, 0.5}},
      {"no tracks", {1, 2}, 0, {}},
  };
  for (const Case &c : cases) {
    expectTracks(normalizeMobileTableFractions(c.fractions, c.count), c.expected, c.name);
  }
}

TEST(MobileTableFractions, MinimumTrackAndSizes) {
  struct Case {
    int count;
    double extent;
    double expected;
  };
  // The expected values fit the smaller of 1 mm and extent / (4 x count): 10 / 8 = 1.25 is cut to
  // 1, 10 / 16 = 0.625 stays, and 2 / 4 = 0.5 stays. An unusable count or extent gives 0.
  const Case cases[] = {{2, 10, 1}, {4, 10, 0.625},    {0, 10, 0},        {3, -5, 0},
                        {3, 0, 0},  {3, kTrackNaN, 0}, {3, kTrackInf, 0}, {1, 2, 0.5}};
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(mobileTableMinimumTrackMm(c.count, c.extent), c.expected) << c.count << " " << c.extent;
  }
  expectTracks(mobileTableTrackSizesMm(3, {1, 1, 2}, 40), {10, 10, 20}, "sizes");
  // Without a usable extent the list still has one entry per track, so callers can index it; only
  // a count with no tracks gives an empty list.
  expectTracks(mobileTableTrackSizesMm(3, {1, 1, 2}, 0), {0, 0, 0}, "extent 0");
  expectTracks(mobileTableTrackSizesMm(2, {}, kTrackNaN), {0, 0}, "extent NaN");
  EXPECT_TRUE(mobileTableTrackSizesMm(-1, {}, 10).empty());
}

TEST(MobileTableFractions, ResizingOneTrackTakesFromTheFarEndAndGivesToTheLast) {
  const Tracks equal = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  struct Case {
    const char *name;
    int index;
    double target;
    Tracks expectedMm;
  };
  // Three tracks of 10 mm share 30 mm, with a minimum of 1 mm. Growing the first to 20 needs 10:
  // the last gives 9 and stops at 1, then the middle gives 1. For the last track the maximum is 30
  // - 2 x 1 = 28.
  const Case cases[] = {
      {"first grows: last then middle give", 0, 20, {20, 9, 1}},
      {"middle shrinks: last grows", 1, 4, {10, 4, 16}},
      {"last grows: others share", 2, 20, {5, 5, 20}},
      {"last past the maximum", 2, 29, {1, 1, 28}},
      {"below the minimum", 0, 0.2, {1, 10, 19}},
      {"unchanged size", 1, 10, {10, 10, 10}},
  };
  for (const Case &c : cases) {
    const MobileTableTrackResizeResult r = resizeMobileTableTrack(3, equal, c.index, c.target, 30);
    // The flag means the request was accepted, not that a size differs: the unchanged-size case
    // returns true as well.
    EXPECT_TRUE(r.changed) << c.name;
    expectTracks(mobileTableTrackSizesMm(3, r.fractions, 30), c.expectedMm, c.name);
  }
}

TEST(MobileTableFractions, ResizeRefusalsAndTheOneTrackTable) {
  // A single track fills the table whatever size is asked for, so its fraction becomes 1.
  const MobileTableTrackResizeResult one = resizeMobileTableTrack(1, {0.4}, 0, 12, 30);
  EXPECT_TRUE(one.changed);
  expectTracks(one.fractions, {1.0}, "one row");
  struct Case {
    const char *name;
    int count;
    int index;
    double target;
    double total;
  };
  const Case refusals[] = {
      {"target 0", 1, 0, 0, 30},
      {"negative target", 3, 0, -1, 30},
      {"NaN target", 3, 0, kTrackNaN, 30},
      {"index past the end", 3, 3, 5, 30},
      {"negative index", 3, -1, 5, 30},
      {"no extent", 3, 0, 5, 0},
      {"infinite extent", 3, 0, 5, kTrackInf},
      {"no tracks", 0, 0, 5, 30},
  };
  for (const Case &c : refusals) {
    const Tracks given = c.count == 1 ? Tracks{1.0} : Tracks{1, 1, 2};
    const MobileTableTrackResizeResult r = resizeMobileTableTrack(c.count, given, c.index, c.target, c.total);
    EXPECT_FALSE(r.changed) << c.name;
    // A refusal still returns a usable list, the given weights normalised: {1, 1, 2} comes back as
    // {0.25, 0.25, 0.5}, or empty when the count is 0.
    expectTracks(r.fractions, normalizeMobileTableFractions(given, c.count), c.name);
  }
}

TEST(MobileTableFractions, ProportionalShareKeepsEveryTrackAtTheMinimum) {
  // The arguments are weights, minimum and total. Plain shares of 5 would be 4.5 and 0.5; the
  // second is raised to 1 and the first takes the remaining 4.
  expectTracks(_allocateProportionallyWithMinimum({0.9, 0.1}, 1, 5), {4, 1}, "0.9/0.1 of 5");
  expectTracks(_allocateProportionallyWithMinimum({1, 1}, 1, 6), {3, 3}, "even");
  expectTracks(_allocateProportionallyWithMinimum({kTrackNaN, 1}, 0, 4), {2, 2}, "a bad weight counts 1");
  expectTracks(_allocateProportionallyWithMinimum({0.98, 0.01, 0.01}, 1, 10), {8, 1, 1},
               "two at the minimum");
  // The minimum wins over the total: two tracks of 3 add up to 6, although only 4 was to be
  // shared.
  expectTracks(_allocateProportionallyWithMinimum({1, 1}, 3, 4), {3, 3}, "all at the minimum");
  EXPECT_TRUE(_allocateProportionallyWithMinimum({}, 1, 5).empty());
}

TEST(MobileTableFractions, AlmostEqualWithinTolerance) {
  EXPECT_TRUE(mobileTableFractionsAlmostEqual({0.5, 0.5}, {0.5 + 5e-10, 0.5}));
  EXPECT_FALSE(mobileTableFractionsAlmostEqual({0.5, 0.5}, {0.5 + 5e-9, 0.5}));
  EXPECT_FALSE(mobileTableFractionsAlmostEqual({0.5, 0.5}, {1.0}));
  // NaN never compares as close, not even to itself, so a damaged list counts as different.
  EXPECT_FALSE(mobileTableFractionsAlmostEqual({kTrackNaN}, {kTrackNaN}));
}

TEST(MobileTableFractions, ChangingTheTrackCountKeepsProportions) {
  struct Case {
    const char *name;
    Tracks fractions;
    int newCount, oldCount;
    Tracks expected;
  };
  // The new count comes before the old one. When growing, each added track gets 1 / new count and
  // the old ones share the rest in proportion; when shrinking, the leading tracks stay and are
  // scaled back to 1.
  const Case cases[] = {
      {"2 to 3", {0.25, 0.75}, 3, 2, {1.0 / 6, 0.5, 1.0 / 3}},
      {"3 to 2", {0.5, 0.25, 0.25}, 2, 3, {2.0 / 3, 1.0 / 3}},
      {"same count", {1, 3}, 2, 2, {0.25, 0.75}},
      {"no old tracks", {0.2}, 2, 0, {0.5, 0.5}},
      {"bad old list", {0.2}, 3, 2, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"no new tracks", {0.5, 0.5}, 0, 2, {}},
  };
  for (const Case &c : cases) {
    expectTracks(resizeMobileTableTrackCount(c.fractions, c.newCount, c.oldCount), c.expected, c.name);
  }
}

TEST(MobileTableMerges, TheEarlierMergeWinsAndOnlyFittingMergesStay) {
  using Merges = std::vector<std::vector<int>>;
  // The second merge shares cell (1, 1) with the first and is dropped. The third crosses only the
  // second, and a dropped merge holds no cells, so the third stays.
  const Merges three = {{0, 0, 2, 2}, {1, 1, 2, 2}, {2, 0, 1, 3}};
  struct Case {
    const char *name;
    int cols;
    Merges merges;
    int rows;
    Merges kept;
    int dropped;
  };
  // Row 1 plus this span does not fit an int, so a bounds check that adds the two as int would
  // overflow.
  const int big = std::numeric_limits<int>::max();
  const Case cases[] = {
      {"3 x 3 overlap", 3, three, 3, {{0, 0, 2, 2}, {2, 0, 1, 3}}, 1},
      {"2 columns", 2, three, 3, {{0, 0, 2, 2}}, 2},
      {"single cell", 3, {{1, 1, 1, 1}}, 3, {}, 1},
      {"three entries", 3, {{0, 0, 2}}, 3, {}, 1},
      {"negative row", 3, {{-1, 0, 2, 1}}, 3, {}, 1},
      {"zero span", 3, {{0, 0, 0, 2}}, 3, {}, 1},
      {"span near the int limit", 3, {{1, 0, big, 2}}, 3, {}, 1},
      {"extra entries trimmed", 3, {{0, 1, 1, 2, 9}}, 3, {{0, 1, 1, 2}}, 0},
      {"no rows", 3, three, 0, {}, 3},
  };
  for (const Case &c : cases) {
    const MobileTableMergeRetentionResult r = retainMobileTableMerges(c.cols, c.merges, c.rows);
    EXPECT_EQ(r.merges, c.kept) << c.name;
    EXPECT_EQ(r.droppedCount, c.dropped) << c.name;
  }
}
