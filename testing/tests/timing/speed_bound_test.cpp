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

// A wait's goal in milliseconds is judged round by round against the reference work timed
// right after the round's wait, as the goal stands to the reference work's time on the
// developers' machine: a round slowed with its reference work keeps its ratio.
TEST(SpeedBoundArithmetic, AWaitIsJudgedAgainstTheReferenceWorkTimedBesideIt) {
  testing_support::ReferenceWorkTurns turns;
  turns.ms = {40, 100, 80};
  const double goalMs = 50;
  const double perDevMs = goalMs / testing_support::kReferenceWorkDevMs;  // the goal per ms of reference work
  bool met = false;
  const auto line = [&](std::vector<double> waits) {
    return boundLine(testing_support::pairedWaitBound("W: wait", waits, turns, goalMs), &met);
  };
  EXPECT_EQ(line({40 * perDevMs, 100 * perDevMs, 80 * perDevMs}),
            "[ bound ] W: wait | figure 80 ms | floor 80 ms | ratio 1 paired | bound <= 1 | met\n");
  EXPECT_TRUE(met);
  line({40 * perDevMs * 1.01, 100 * perDevMs * 1.01, 80 * perDevMs * 1.01});
  EXPECT_FALSE(met);
  line({40 * perDevMs, 300 * perDevMs, 80 * perDevMs});  // one slow round of three
  EXPECT_TRUE(met);
  turns.ms.clear();
  turns.take();
  ASSERT_EQ(turns.ms.size(), 1u);
  EXPECT_GT(turns.medianMs(), 0);
}

// The line's last word is the judge's verdict (scripts/bench-judge judges the same way):
// only a paired ratio or a count is judged; a floor timed apart is refused, met or not,
// and so is a unit that testing/bench_units.def does not list.
TEST(SpeedBoundArithmetic, TheBoundLineSaysWhetherItWasMet) {
  struct Case {
    SpeedBound bound;
    bool met;
    const char *text;
  } cases[] = {
      {{.name = "X: a against b", .figure = 30, .floor = 10, .bound = 3},
       false,
       "[ bound ] X: a against b | figure 30 ms | floor 10 ms | ratio 3 | bound <= 3 | NOT paired\n"},
      {{.name = "X: a against b", .figure = 31, .floor = 10, .bound = 3},
       false,
       "[ bound ] X: a against b | figure 31 ms | floor 10 ms | ratio 3.1 | bound <= 3 | NOT paired\n"},
      {{.name = "Y: rate",
        .figure = 40,
        .floor = 100,
        .unit = "MiB/s",
        .bound = 0.5,
        .sense = BoundSense::AtLeast,
        .ratio = 0.4},
       false,
       "[ bound ] Y: rate | figure 40 MiB/s | floor 100 MiB/s | ratio 0.4 paired | bound >= 0.5 | NOT met\n"},
      // A paired ratio is judged, not the ratio of the two medians, and says it is paired
      // (scripts/bench then judges it whatever the load).
      {{.name = "Z: paired", .figure = 50, .floor = 10, .bound = 3, .ratio = 2.5},
       true,
       "[ bound ] Z: paired | figure 50 ms | floor 10 ms | ratio 2.5 paired | bound <= 3 | met\n"},
      // A perfect wait: paired, ratio 0, met (it read "NOT paired" when pairing was taken
      // from the ratio's size).
      {testing_support::pairedWaitBound("P: wait", std::vector<double>{0, 0, 0},
                                        testing_support::ReferenceWorkTurns{{50, 52, 48}}, 50),
       true, "[ bound ] P: wait | figure 0 ms | floor 50 ms | ratio 0 paired | bound <= 1 | met\n"},
      {{.name = "W: paints", .figure = 5, .unit = "paints", .bound = 4},
       false,
       "[ bound ] W: paints | figure 5 paints | floor - | ratio - | bound <= 4 paints | NOT met\n"},
      {{.name = "W: paints", .figure = 3, .unit = "paints", .bound = 4},
       true,
       "[ bound ] W: paints | figure 3 paints | floor - | ratio - | bound <= 4 paints | met\n"},
      // A time in a unit nobody listed is no count: refused, however small.
      {{.name = "U: wait", .figure = 3, .unit = "\u00b5s", .bound = 4},
       false,
       "[ bound ] U: wait | figure 3 \u00b5s | floor - | ratio - | bound <= 4 \u00b5s | NOT a listed unit\n"},
      // A time without a floor is not judged on its figure.
      {{.name = "T: wait", .figure = 3, .unit = "ms", .bound = 4},
       false,
       "[ bound ] T: wait | figure 3 ms | floor - | ratio - | bound <= 4 ms | NOT paired\n"},
  };
  for (const Case &c : cases) {
    bool met = !c.met;
    EXPECT_EQ(boundLine(c.bound, &met), c.text);
    EXPECT_EQ(met, c.met) << c.text;
  }
}

}  // namespace
