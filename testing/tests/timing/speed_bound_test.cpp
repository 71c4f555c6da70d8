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
