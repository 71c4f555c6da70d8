#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

// Runs the event loop until cond holds. The bound only limits how long loopback
// datagrams may take on a loaded machine; counting rounds gave up early when many
// events were queued.
template <class Cond>
bool spinUntil(Cond cond) {
  QDeadlineTimer bound(10000);
  while (!cond() && !bound.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return cond();
}
