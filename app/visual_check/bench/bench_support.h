#pragma once

// What the visual check's benchmarks share: their run count, stand-in image bytes and a
// probe of the main thread's event loop.
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vc_bench {

// "--runs N" (at least 1), 3 unless told.
inline int runsFrom(int argc, char **argv, int unless = 3) {
  int runs = unless;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0)
      runs = std::max(1, std::atoi(argv[i + 1]));
  return runs;
}

// size bytes of a fixed pattern, different per seed.
inline QByteArray patternBytes(qsizetype size, int seed) {
  QByteArray bytes(size, '\0');
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = char((i * 131 + seed * 17 + 7) & 0xff);
  return bytes;
}

// While it lives, a 2 ms timer on the main thread records the longest gap between its ticks.
class LoopGapProbe {
 public:
  explicit LoopGapProbe(qint64 &longestMs) : _longestMs(longestMs) {
    _sinceTick.start();
    _probe.setInterval(2);
    QObject::connect(&_probe, &QTimer::timeout,
                     [this] { _longestMs = std::max(_longestMs, _sinceTick.restart()); });
    _probe.start();
  }

 private:
  qint64 &_longestMs;
  QElapsedTimer _sinceTick;
  QTimer _probe;
};

}  // namespace vc_bench
