#include "core/clock.h"

#include "core/system_clock.h"

#include <atomic>

namespace core {

namespace {
std::atomic<Clock *> installedClock{nullptr};

Clock &systemClock() {
  static SystemClock instance;
  return instance;
}
}  // namespace

Clock &clock() {
  Clock *c = installedClock.load(std::memory_order_acquire);
  return c ? *c : systemClock();
}

void setClock(Clock *c) { installedClock.store(c, std::memory_order_release); }

}  // namespace core
