#pragma once

// The core of the benchmarks' timing without Qt, for the installer's benchmarks as much
// as for testing/bench_timing.h, which builds on it: a subject and its floor taken in
// turns, round by round, and the medians a bound judges.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace testing_support {

// The median of the values (the mean of the middle two of an even count); 0 of none.
template <typename T>
T medianOf(std::vector<T> values) {
  if (values.empty()) {
    return T{};
  }
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of the round-by-round ratios top[i] / bottom[i] of two series taken in
// turns (rounds with a zero bottom left out).
template <typename T>
double medianRatioOf(const std::vector<T> &top, const std::vector<T> &bottom) {
  std::vector<double> ratios;
  for (size_t i = 0; i < top.size() && i < bottom.size(); ++i) {
    if (bottom[i] > 0) {
      ratios.push_back(double(top[i]) / double(bottom[i]));
    }
  }
  return medianOf(ratios);
}

// Makes the bytes at p count as read, so that the compiler keeps the work that made
// them (a floor whose result nobody reads could otherwise be dropped).
inline void keepResult(const void *p) {
  asm volatile("" : : "g"(p) : "memory");
}

// The steady clock, in nanoseconds.
inline long long steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The times of a subject and its floor taken in pairs, in nanoseconds: one first call of
// each (the subject's timed), warmUps untimed pairs, then rounds pairs of subject, floor,
// subject, floor, ... timed by now (a clock in nanoseconds). A change of the machine's
// load falls on both halves of a round alike.
struct PairedRounds {
  long long subjectFirstNs = 0;
  std::vector<long long> subjectNs;
  std::vector<long long> floorNs;
};

template <typename Subject, typename Floor, typename Now>
PairedRounds timeRoundsInTurns(Subject &&subject, Floor &&floor, int warmUps, int rounds, Now &&now) {
  PairedRounds out;
  long long start = now();
  subject();
  out.subjectFirstNs = now() - start;
  floor();
  for (int i = 0; i < warmUps; ++i) {
    subject();
    floor();
  }
  for (int i = 0; i < rounds; ++i) {
    start = now();
    subject();
    out.subjectNs.push_back(now() - start);
    start = now();
    floor();
    out.floorNs.push_back(now() - start);
  }
  return out;
}

}  // namespace testing_support
