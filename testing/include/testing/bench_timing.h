#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>

#include "testing/paired_rounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

// One figure of a benchmark, taken as every other figure of the same run is: the
// first call of the process (fresh memory, cold caches) and the median of the warm
// calls, in nanoseconds.
struct AlikeTiming {
  qint64 firstNs = 0;
  qint64 medianNs = 0;
  std::vector<qint64> roundsNs;  // the timed calls, one per round, in their order
  double firstMs() const { return double(firstNs) / 1e6; }
  double medianMs() const { return double(medianNs) / 1e6; }
};

// The warm-up and the number of timed calls every figure of the project's benchmarks
// gets, the floor's as much as the subject's.
inline constexpr int kAlikeWarmUps = 2;
inline constexpr int kAlikeRuns = 9;

// Times each run alike in one process: one first call each, warmUps more, then runs
// calls each, taken in turns (a, b, c, a, b, c, ...) so that a change of the machine's
// load falls on all of them; gives the first call's time and the median of the timed
// calls, in the order of runs.
inline std::vector<AlikeTiming> timeAlike(const std::vector<std::function<void()>> &runs,
                                          int warmUps = kAlikeWarmUps, int timed = kAlikeRuns) {
  std::vector<AlikeTiming> out(runs.size());
  std::vector<std::vector<qint64>> samples(runs.size());
  QElapsedTimer timer;
  for (size_t i = 0; i < runs.size(); ++i) {
    timer.start();
    runs[i]();
    out[i].firstNs = timer.nsecsElapsed();
  }
  for (int round = 0; round < warmUps + timed; ++round) {
    for (size_t i = 0; i < runs.size(); ++i) {
      timer.start();
      runs[i]();
      const qint64 ns = timer.nsecsElapsed();
      if (round >= warmUps) {
        samples[i].push_back(ns);
      }
    }
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    out[i].roundsNs = samples[i];
    std::vector<qint64> &s = samples[i];
    std::sort(s.begin(), s.end());
    out[i].medianNs = s.empty()      ? out[i].firstNs
                      : s.size() % 2 ? s[s.size() / 2]
                                     : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
  }
  return out;
}

// The median of a number of runs of each, in nanoseconds, measured as timeAlike
// measures (the same warm-up for both, the two taken in turns).
template <typename RunA, typename RunB>
std::pair<qint64, qint64> medianOfInTurns(int runs, RunA &&runA, RunB &&runB) {
  const std::vector<AlikeTiming> t = timeAlike({[&] { runA(); }, [&] { runB(); }}, kAlikeWarmUps, runs);
  return {t[0].medianNs, t[1].medianNs};
}

// A subject and its floor timed in pairs: the same warm-up for both, then runs rounds of
// subject, floor, subject, floor, ... Each round gives one ratio subject / floor, and a
// bound judges the median of those ratios: a change of the machine's load falls on both
// halves of a round alike, so it moves the times but hardly the ratio.
struct PairedTiming {
  qint64 subjectFirstNs = 0;
  qint64 subjectMedianNs = 0;
  qint64 floorMedianNs = 0;
  double ratioMedian = 0;               // of subject / floor, round by round
  std::vector<qint64> subjectRoundsNs;  // the timed rounds, in their order
  std::vector<qint64> floorRoundsNs;
  double subjectMs() const { return double(subjectMedianNs) / 1e6; }
  double floorMs() const { return double(floorMedianNs) / 1e6; }
  // Of a rate (bytes a second), the subject's against the floor's: floor / subject,
  // round by round.
  double rateRatioMedian() const;
};

// The same with the median of the rounds' own ratios first / second beside the medians:
// the figure a bound judges, whatever the load.
struct InTurns {
  qint64 firstNs = 0;
  qint64 secondNs = 0;
  double ratio = 0;
};

template <typename RunA, typename RunB>
InTurns timedInTurns(int runs, RunA &&runA, RunB &&runB) {
  const std::vector<AlikeTiming> t = timeAlike({[&] { runA(); }, [&] { runB(); }}, kAlikeWarmUps, runs);
  return {t[0].medianNs, t[1].medianNs, medianRatioOf(t[0].roundsNs, t[1].roundsNs)};
}

// The median of the round-by-round ratios of two runs that timeAlike took in turns.
inline double pairedRatio(const AlikeTiming &subject, const AlikeTiming &floor) {
  return medianRatioOf(subject.roundsNs, floor.roundsNs);
}

// The same against a floor of two parts timed in the same rounds (F + Z, say).
inline double pairedRatio(const AlikeTiming &subject, const AlikeTiming &floor,
                          const AlikeTiming &floorPart) {
  std::vector<qint64> sum(std::min(floor.roundsNs.size(), floorPart.roundsNs.size()));
  for (size_t i = 0; i < sum.size(); ++i) {
    sum[i] = floor.roundsNs[i] + floorPart.roundsNs[i];
  }
  return medianRatioOf(subject.roundsNs, sum);
}

// The round-by-round ratios of two series of times taken in turns, their median, and
// each series' median.
inline PairedTiming pairedTimingOf(const std::vector<qint64> &subject, const std::vector<qint64> &floor) {
  PairedTiming out;
  out.subjectMedianNs = medianOf(subject);
  out.floorMedianNs = medianOf(floor);
  out.ratioMedian = medianRatioOf(subject, floor);
  out.subjectFirstNs = subject.empty() ? 0 : subject.front();
  out.subjectRoundsNs = subject;
  out.floorRoundsNs = floor;
  return out;
}

inline double PairedTiming::rateRatioMedian() const {
  return medianRatioOf(floorRoundsNs, subjectRoundsNs);
}

// Of two series of short steps taken in turns, cut into rounds of perRound steps each:
// each round's longest subject step against its longest floor step. The longest of many
// steps is what a user feels; taken round by round it is a paired ratio (an incomplete
// last round is left out).
inline PairedTiming pairedLongestOf(const std::vector<qint64> &subject, const std::vector<qint64> &floor,
                                    size_t perRound) {
  std::vector<qint64> subjects, floors;
  const size_t n = std::min(subject.size(), floor.size());
  for (size_t at = 0; perRound > 0 && at + perRound <= n; at += perRound) {
    subjects.push_back(*std::max_element(subject.begin() + at, subject.begin() + at + perRound));
    floors.push_back(*std::max_element(floor.begin() + at, floor.begin() + at + perRound));
  }
  return pairedTimingOf(subjects, floors);
}

// The calling thread's processor time (user and system) in nanoseconds. A run on one
// thread timed with it costs the same on a busy machine as on an idle one: the time
// the machine gives other programs meanwhile is not counted.
inline qint64 threadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + qint64(now.tv_nsec);
}

// What a pair is timed by: the wall clock, or the calling thread's processor time (for
// work done on that thread alone, which then costs the same on a busy machine).
enum class PairClock { Wall, ThreadCpu };

inline PairedTiming timePaired(const std::function<void()> &subject, const std::function<void()> &floor,
                               int warmUps = kAlikeWarmUps, int rounds = kAlikeRuns,
                               PairClock clock = PairClock::Wall) {
  QElapsedTimer wall;
  wall.start();
  const PairedRounds timed = timeRoundsInTurns(subject, floor, warmUps, rounds, [&] {
    return clock == PairClock::ThreadCpu ? threadCpuNs() : wall.nsecsElapsed();
  });
  PairedTiming out = pairedTimingOf(timed.subjectNs, timed.floorNs);
  out.subjectFirstNs = timed.subjectFirstNs;
  return out;
}

// Which side of its bound a figure must stay on.
enum class BoundSense { AtMost, AtLeast };

// What a bound line's unit says of its figure: a time or a rate (judged only as a ratio
// paired with its floor), a count (judged on its figure, which load does not change), or
// a unit nobody listed (refused, by this printer as by scripts/bench-judge).
enum class BoundUnitKind { time, count, unlisted };

inline BoundUnitKind boundUnitKind(const char *unit) {
  struct Listed {
    const char *unit;
    BoundUnitKind kind;
  };
  static constexpr Listed kUnits[] = {
#define BENCH_TIME_UNIT(u) {u, BoundUnitKind::time},
#define BENCH_COUNT_UNIT(u) {u, BoundUnitKind::count},
#include "testing/bench_units.def"
#undef BENCH_TIME_UNIT
#undef BENCH_COUNT_UNIT
  };
  for (const Listed &listed : kUnits) {
    if (unit && std::strcmp(unit, listed.unit) == 0) {
      return listed.kind;
    }
  }
  return BoundUnitKind::unlisted;
}

// One speed bound of a benchmark: the subject's figure, the floor it is timed against in
// the same run and unit (0 where the bound is on the figure itself), and the bound on
// figure / floor (or on the figure).
struct SpeedBound {
  const char *name = "";
  double figure = 0;
  double floor = 0;
  const char *unit = "ms";
  double bound = 0;
  BoundSense sense = BoundSense::AtMost;
  // The median of the round-by-round ratios where the two were timed in pairs
  // (PairedTiming); none: the two were timed apart and the ratio is figure / floor.
  // Whether a bound is paired is this value's presence, never its size: a wait of 0 ms
  // paired with its reference work is a paired ratio of 0.
  std::optional<double> ratio;
};

// The word a bound line ends in, as scripts/bench-judge judges the line: only a paired
// ratio or a count is judged ("met", "NOT met"); a time whose floor was timed apart is
// "NOT paired", and a unit not in testing/bench_units.def "NOT a listed unit".
inline const char *boundVerdict(const SpeedBound &b, bool met) {
  const BoundUnitKind kind = boundUnitKind(b.unit);
  if (kind == BoundUnitKind::unlisted) {
    return "NOT a listed unit";
  }
  const bool judged = b.ratio.has_value() || (kind == BoundUnitKind::count && b.floor <= 0);
  return !judged ? "NOT paired" : met ? "met" : "NOT met";
}

// Prints the bound as one "[ bound ]" line and says whether it was met and could be
// judged. A speed bound never fails the test suite by a near miss: the machine's load is
// no fault of the code. scripts/bench runs the benchmarks alone, reads these lines and
// judges them (a paired ratio at any load; a floor timed apart is refused); scripts/test
// fails only on a paired ratio more than three times past its bound.
inline bool reportSpeedBound(const SpeedBound &b) {
  const bool paired = b.ratio.has_value();
  const bool hasFloor = b.floor > 0 || paired;
  const double value = paired ? *b.ratio : hasFloor ? b.figure / b.floor : b.figure;
  const bool met = b.sense == BoundSense::AtMost ? value <= b.bound : value >= b.bound;
  const char *verdict = boundVerdict(b, met);
  const char *op = b.sense == BoundSense::AtMost ? "<=" : ">=";
  if (hasFloor) {
    // "paired": the median of the rounds' own ratios, which the machine's load hardly moves.
    std::printf("[ bound ] %s | figure %.6g %s | floor %.6g %s | ratio %.4g%s | bound %s %g | %s\n", b.name,
                b.figure, b.unit, b.floor, b.unit, value, paired ? " paired" : "", op, b.bound, verdict);
  } else {
    std::printf("[ bound ] %s | figure %.6g %s | floor - | ratio - | bound %s %g %s | %s\n", b.name, b.figure,
                b.unit, op, b.bound, b.unit, verdict);
  }
  std::fflush(stdout);
  return std::strcmp(verdict, "met") == 0;
}

// The bound of a subject's time against its floor's, paired round by round.
inline SpeedBound pairedBound(const char *name, const PairedTiming &t, double bound) {
  return {.name = name,
          .figure = t.subjectMs(),
          .floor = t.floorMs(),
          .unit = "ms",
          .bound = bound,
          .ratio = t.ratioMedian};
}

// The same of two runs that timeAlike took in turns.
inline SpeedBound pairedBound(const char *name, const AlikeTiming &subject, const AlikeTiming &floor,
                              double bound) {
  return {.name = name,
          .figure = subject.medianMs(),
          .floor = floor.medianMs(),
          .unit = "ms",
          .bound = bound,
          .ratio = pairedRatio(subject, floor)};
}

// The bound of a rate, mib mebibytes moved by each run of subject and floor: the
// subject's rate at least bound times the floor's, paired round by round.
inline SpeedBound pairedRateBound(const char *name, double mib, const PairedTiming &t, double bound) {
  return {.name = name,
          .figure = mib / (double(t.subjectMedianNs) / 1e9),
          .floor = mib / (double(t.floorMedianNs) / 1e9),
          .unit = "MiB/s",
          .bound = bound,
          .sense = BoundSense::AtLeast,
          .ratio = t.rateRatioMedian()};
}

// The floor of a bound on a wait in time units (how late the main loop runs, how long a
// start takes), which has no lesser form of the same work to stand beside it: a fixed
// piece of the work a main thread does, an MD5 pass over 28 MiB of memory, timed on the
// calling thread once after each run of the subject, so that it meets the machine's
// speed and load as the subject does. kReferenceWorkDevMs is its time on the developers'
// machine: a bound of goal / kReferenceWorkDevMs stands for the goal there.
inline constexpr double kReferenceWorkDevMs = 50;

inline double referenceWorkMs() {
  static const QByteArray block = [] {
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
      bytes[i] = char(i * 131 + 7);
    return bytes;
  }();
  QElapsedTimer timer;
  timer.start();
  QCryptographicHash md5(QCryptographicHash::Md5);
  for (int pass = 0; pass < 28; ++pass)
    md5.addData(block);
  const QByteArray digest = md5.result();
  keepResult(digest.constData());
  return timer.nsecsElapsed() / 1e6;
}

// The reference work's times, one taken after each run of the subject.
struct ReferenceWorkTurns {
  std::vector<double> ms;
  void take() { ms.push_back(referenceWorkMs()); }
  double medianMs() const { return medianOf(ms); }
};

// The bound of a wait of waitMs whose goal is goalMs: judged against the reference work
// timed in turns with the subject.
inline SpeedBound waitBound(const char *name, double waitMs, const ReferenceWorkTurns &turns, double goalMs) {
  return {.name = name,
          .figure = waitMs,
          .floor = turns.medianMs(),
          .unit = "ms",
          .bound = goalMs / kReferenceWorkDevMs};
}

// The same judged round by round: waitsMs[i] is the longest wait of round i and
// turns.ms[i] the reference work timed right after it. The bound judges the median of
// the rounds' ratios (a load that slows a round slows its reference work too); the
// figure is the median wait.
inline SpeedBound pairedWaitBound(const char *name, const std::vector<double> &waitsMs,
                                  const ReferenceWorkTurns &turns, double goalMs) {
  SpeedBound b = waitBound(name, medianOf(waitsMs), turns, goalMs);
  b.ratio = medianRatioOf(waitsMs, turns.ms);
  return b;
}

// A wait taken rounds times, the reference work timed right after each: what
// pairedWaitBound judges. waitMs runs the subject once and gives its wait.
struct WaitRounds {
  std::vector<double> waitsMs;
  ReferenceWorkTurns reference;
};

inline WaitRounds waitRounds(int rounds, const std::function<double()> &waitMs) {
  WaitRounds out;
  for (int i = 0; i < rounds; ++i) {
    out.waitsMs.push_back(waitMs());
    out.reference.take();
  }
  return out;
}

inline SpeedBound pairedWaitBound(const char *name, const WaitRounds &rounds, double goalMs) {
  return pairedWaitBound(name, rounds.waitsMs, rounds.reference, goalMs);
}

}  // namespace testing_support
