#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest gap beyond its interval of a 16 ms timer on the main loop while it runs:
// how long the loop was kept from its other work.
class MainLoopBeat {
 public:
  MainLoopBeat() {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(16);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
      const qint64 now = _clock.nsecsElapsed();
      _worstLateNs = std::max(_worstLateNs, now - _lastNs - 16'000'000);
      _lastNs = now;
    });
  }
  // A new measure: the worst of an earlier one does not carry over.
  void start() {
    _clock.start();
    _lastNs = 0;
    _worstLateNs = 0;
    _timer.start();
  }
  // Also counts the wait from the last beat to the end.
  double stopWorstLateMs() {
    _timer.stop();
    _worstLateNs = std::max(_worstLateNs, _clock.nsecsElapsed() - _lastNs - 16'000'000);
    return double(_worstLateNs) / 1e6;
  }

 private:
  QTimer _timer;
  QElapsedTimer _clock;
  qint64 _lastNs = 0;
  qint64 _worstLateNs = 0;
};
