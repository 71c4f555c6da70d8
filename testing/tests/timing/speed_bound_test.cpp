// The benchmarks' own arithmetic: the medians, the round-by-round ratio of two series
// taken in turns, and the "[ bound ]" line that scripts/bench reads.
#include "testing/bench_timing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::BoundSense;
using testing_support::SpeedBound;

std::string boundLine(const SpeedBound &bound, bool *met) {
  ::testing::internal::CaptureStdout();
  *met = testing_support::reportSpeedBound(bound);
  return ::testing::internal::GetCapturedStdout();
}

TEST(SpeedBoundArithmetic, TheMedianOfAnEvenCountIsTheMeanOfTheMiddleTwo) {
  EXPECT_EQ(testing_support::medianOf(std::vector<double>{5, 1, 3}), 3);
  EXPECT_EQ(testing_support::medianOf(std::vector<double>{4, 1, 3, 2}), 2.5);
  EXPECT_EQ(testing_support::medianOf(std::vector<double>{}), 0);
}

TEST(SpeedBoundArithmetic, APairedRatioIsTheMedianOfTheRoundsNotTheRatioOfTheMedians) {
  // Load that slows both halves of round 2 alike leaves its ratio at 2; the medians of
  // the two series alone would give 20 / 10 = 2 here too, but 30 / 10 = 3 below.
  const auto even = testing_support::pairedTimingOf({20, 200, 22}, {10, 100, 11});
  EXPECT_DOUBLE_EQ(even.ratioMedian, 2.0);
  const auto skewed = testing_support::pairedTimingOf({30, 100, 20}, {15, 10, 10});
  EXPECT_EQ(skewed.subjectMedianNs, 30);
  EXPECT_EQ(skewed.floorMedianNs, 10);
  EXPECT_DOUBLE_EQ(skewed.ratioMedian, 2.0);
}

// The longest step of each round against the longest floor step of the same round:
// a round slowed throughout (the second) keeps its ratio; a lone long floor step (the
// third round's) is that round's floor; the short last round is left out.
TEST(SpeedBoundArithmetic, TheLongestStepIsPairedRoundByRound) {
  const auto t = testing_support::pairedLongestOf({1, 4, 2, /**/ 40, 10, 20, /**/ 3, 3, 9, /**/ 99},
                                                  {2, 1, 1, /**/ 10, 20, 10, /**/ 1, 6, 2, /**/ 1}, 3);
  EXPECT_EQ(t.subjectRoundsNs, (std::vector<qint64>{4, 40, 9}));
  EXPECT_EQ(t.floorRoundsNs, (std::vector<qint64>{2, 20, 6}));
  EXPECT_DOUBLE_EQ(t.ratioMedian, 2.0);  // of 2, 2 and 1.5
  EXPECT_EQ(t.subjectMedianNs, 9);
  EXPECT_EQ(t.floorMedianNs, 6);
  EXPECT_TRUE(testing_support::pairedLongestOf({1, 2}, {1, 2}, 3).subjectRoundsNs.empty());
}

// A rate is the inverse of a time: the subject's rate against the floor's is the floor's
// time over the subject's, round by round, and judged from below.
TEST(SpeedBoundArithmetic, ARateIsPairedAsTheFloorsTimeOverTheSubjects) {
  // 64 MiB: the subject takes 2, 4 and 1 s against a floor of 1, 1 and 1 s.
  const auto t = testing_support::pairedTimingOf({2'000'000'000, 4'000'000'000, 1'000'000'000},
                                                 {1'000'000'000, 1'000'000'000, 1'000'000'000});
  EXPECT_DOUBLE_EQ(t.rateRatioMedian(), 0.5);  // of 0.5, 0.25 and 1
  const SpeedBound bound = testing_support::pairedRateBound("R: rate", 64, t, 0.5);
  EXPECT_DOUBLE_EQ(bound.figure, 32);  // MiB/s at the median time
  EXPECT_DOUBLE_EQ(bound.floor, 64);
  bool met = false;
  EXPECT_EQ(boundLine(bound, &met),
            "[ bound ] R: rate | figure 32 MiB/s | floor 64 MiB/s | ratio 0.5 paired | bound >= 0.5 | met\n");
  EXPECT_TRUE(met);
  boundLine(testing_support::pairedRateBound("R: rate", 64, t, 0.51), &met);
  EXPECT_FALSE(met);
}

// A wait's goal in milliseconds is judged against the reference work's median, as the
// goal stands to the reference work's time on the developers' machine.
TEST(SpeedBoundArithmetic, AWaitIsJudgedAgainstTheReferenceWorkTimedBesideIt) {
  testing_support::ReferenceWorkTurns turns;
  turns.ms = {40, 100, 80};
  const double goalMs = 50;
  const double scale = 80 / testing_support::kReferenceWorkDevMs;  // this machine against the developers'
  bool met = false;
  boundLine(testing_support::waitBound("W: wait", goalMs * scale, turns, goalMs), &met);
  EXPECT_TRUE(met);
  boundLine(testing_support::waitBound("W: wait", goalMs * scale * 1.01, turns, goalMs), &met);
  EXPECT_FALSE(met);
  turns.ms.clear();
  turns.take();
  ASSERT_EQ(turns.ms.size(), 1u);
  EXPECT_GT(turns.medianMs(), 0);
}

TEST(SpeedBoundArithmetic, TheBoundLineSaysWhetherItWasMet) {
  struct Case {
    SpeedBound bound;
    bool met;
    const char *text;
  } cases[] = {
      {{.name = "X: a against b", .figure = 30, .floor = 10, .bound = 3},
       true,
       "[ bound ] X: a against b | figure 30 ms | floor 10 ms | ratio 3 | bound <= 3 | met\n"},
      {{.name = "X: a against b", .figure = 31, .floor = 10, .bound = 3},
       false,
       "[ bound ] X: a against b | figure 31 ms | floor 10 ms | ratio 3.1 | bound <= 3 | NOT met\n"},
      {{.name = "Y: rate",
        .figure = 40,
        .floor = 100,
        .unit = "MiB/s",
        .bound = 0.5,
        .sense = BoundSense::AtLeast},
       false,
       "[ bound ] Y: rate | figure 40 MiB/s | floor 100 MiB/s | ratio 0.4 | bound >= 0.5 | NOT met\n"},
      // A paired ratio is judged, not the ratio of the two medians, and says it is paired
      // (scripts/bench then judges it whatever the load).
      {{.name = "Z: paired", .figure = 50, .floor = 10, .bound = 3, .ratio = 2.5},
       true,
       "[ bound ] Z: paired | figure 50 ms | floor 10 ms | ratio 2.5 paired | bound <= 3 | met\n"},
      {{.name = "W: paints", .figure = 5, .unit = "paints", .bound = 4},
       false,
       "[ bound ] W: paints | figure 5 paints | floor - | ratio - | bound <= 4 paints | NOT met\n"},
  };
  for (const Case &c : cases) {
    bool met = !c.met;
    EXPECT_EQ(boundLine(c.bound, &met), c.text);
    EXPECT_EQ(met, c.met) << c.text;
  }
}

}  // namespace
