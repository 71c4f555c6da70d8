#pragma once

namespace core {

class Clock;

// Test clocks come and go while timers made under them may live on (a process-wide
// keep-alive timer outlives the test that started it). A clock that may be destroyed
// reports its birth and death here, so a timer never calls into a clock that is gone.
void noteClockCreated(const Clock *clock);
void noteClockDestroyed(const Clock *clock);
// False only for a clock that reported its death and whose place no new one took.
bool clockIsLive(const Clock *clock);

}  // namespace core
