#pragma once

#include "core/manual_clock.h"
#include "testing/event_pump.h"
#include "testing/threads_asleep.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace testing_support {

// Handles events until the process has been at rest for a few rounds: no other thread
// awake (a thread handed a socket's bytes or a posted call is runnable until it has
// taken them up), no bytes between two of its sockets. A harness calls it before it
// moves a test clock, so that a reply on its way (from a simulator's or a worker's
// thread that a loaded machine has not run yet) lands before a time-out falls due.
// guardMs of real time bounds the wait, since a test may keep a thread busy on
// purpose; false when it ran out.
inline bool settleBeforeClockMoves(int guardMs = 500) {
  QElapsedTimer guard;
  guard.start();
  RestRounds rest;
  while (!rest.atRest()) {
    if (guard.elapsed() > guardMs) {
      return false;
    }
    rest.beginRound();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    rest.endRound();
    if (!rest.atRest() && !rest.counting()) {
      pollBriefly();  // lets the other threads and the sockets get on
    }
  }
  return true;
}

// Handles events and the clock's due calls until done() holds, calling eachRound()
// first in every round (a simulator's sync, say) and moving the clock by stepMs
// whenever a round left done() false. guardMs of real time only stops a test that
// would otherwise hang; false when it did.
inline bool runUntilOnClock(const std::function<bool()> &done, core::ManualClock &clock, qint64 stepMs,
                            int guardMs, const std::function<void()> &eachRound = {}) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > guardMs) {
      return false;
    }
    if (eachRound) {
      eachRound();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.runDue();
    if (stepMs > 0 && !done()) {
      settleBeforeClockMoves();
      if (!done()) {
        clock.advance(stepMs);
      }
    }
  }
  return true;
}

}  // namespace testing_support
