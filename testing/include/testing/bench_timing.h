#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <thread>
#include <utility>

namespace testing_support {

// Best of a number of runs of each, in nanoseconds, the two taken in turns so that a
// change of the machine's load falls on both; measures processor work, not a wait.
template <typename RunA, typename RunB>
std::pair<qint64, qint64> bestOfInTurns(int runs, RunA &&runA, RunB &&runB) {
  runA();  // warm caches
  runB();
  std::pair<qint64, qint64> best{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    runA();
    best.first = std::min(best.first, timer.nsecsElapsed());
    timer.restart();
    runB();
    best.second = std::min(best.second, timer.nsecsElapsed());
  }
  return best;
}

// The calling thread's processor time (user and system) in nanoseconds. A run on one
// thread timed with it costs the same on a busy machine as on an idle one: the time
// the machine gives other programs meanwhile is not counted.
inline qint64 threadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + qint64(now.tv_nsec);
}

// The machine's load over the last minute where it has fewer runnable programs than
// processors, otherwise a negative value: a timing bound is only a measure of the code
// where the machine is not overloaded (elsewhere a bench reports its figures only).
inline double calmMachineLoad() {
  double load = 0;
  const bool calm = getloadavg(&load, 1) == 1 && load < double(std::thread::hardware_concurrency());
  return calm ? load : -1.0;
}

}  // namespace testing_support
