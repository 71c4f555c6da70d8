#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testing_support {

// Handles events until done() holds, calling eachRound() after every round (a
// simulator's sync, say). The test clock stands still meanwhile: only socket, thread
// and posted events move things on. guardMs of real time only stops a test that
// would otherwise hang; false when it did.
inline bool processEventsUntil(const std::function<bool()> &done, int guardMs,
                               QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents,
                               const std::function<void()> &eachRound = {}) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > guardMs) {
      return false;
    }
    QCoreApplication::processEvents(flags, 20);
    if (eachRound) {
      eachRound();
    }
  }
  return true;
}

// Handles what is pending for a few short rounds (late socket events of a teardown).
inline void processEventsFor(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// A short poll of a harness (a millisecond of the event loop), so that another thread
// or a socket can get on; not a wait that any result depends on.
inline void pollBriefly() {
  QEventLoop idle;
  QTimer::singleShot(1, &idle, &QEventLoop::quit);
  idle.exec();
}

}  // namespace testing_support
