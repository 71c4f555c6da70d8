#pragma once

#include "testing/event_pump.h"

// Runs the event loop until cond holds. The bound only limits how long loopback
// datagrams may take on a loaded machine; counting rounds gave up early when many
// events were queued.
template <class Cond>
bool spinUntil(Cond cond) {
  return testing_support::processEventsUntil(cond, 10000);
}
