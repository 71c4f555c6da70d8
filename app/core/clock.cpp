#include "core/clock.h"

#include "core/clock_lifetime.h"
#include "core/system_clock.h"

#include <QMutex>

#include <atomic>
#include <unordered_set>

namespace core {

namespace {
std::atomic<Clock *> installedClock{nullptr};

// Never destroyed: services held by the process-wide locator cancel their timers as the
// process ends, after any function-local static made later than the locator is gone.
Clock &systemClock() {
  static auto *instance = new SystemClock;
  return *instance;
}

QMutex deadClocksMutex;
std::unordered_set<const Clock *> deadClocks;
}  // namespace

void noteClockCreated(const Clock *c) {
  QMutexLocker lock(&deadClocksMutex);
  deadClocks.erase(c);
}

void noteClockDestroyed(const Clock *c) {
  QMutexLocker lock(&deadClocksMutex);
  deadClocks.insert(c);
}

bool clockIsLive(const Clock *c) {
  QMutexLocker lock(&deadClocksMutex);
  return deadClocks.count(c) == 0;
}

Clock &clock() {
  Clock *c = installedClock.load(std::memory_order_acquire);
  return c ? *c : systemClock();
}

void setClock(Clock *c) {
  installedClock.store(c, std::memory_order_release);
}

}  // namespace core
