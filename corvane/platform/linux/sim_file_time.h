#pragma once

// Windows file times (100 ns units since 1601-01-01) and the host's timespec, for
// the simulated system's files and clock.
#include <ctime>

#include "platform/win_types.h"

namespace win::sim {

inline ULONGLONG ToFileTime(const struct timespec &ts) {
  return (static_cast<ULONGLONG>(ts.tv_sec) + 11644473600ULL) * 10000000ULL +
         static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}

inline struct timespec FromFileTime(ULONGLONG ft) {
  struct timespec ts {};
  long long units = static_cast<long long>(ft) - 116444736000000000LL;
  ts.tv_sec = units / 10000000;
  ts.tv_nsec = (units % 10000000) * 100;
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000;
    ts.tv_sec -= 1;
  }
  return ts;
}

}  // namespace win::sim
