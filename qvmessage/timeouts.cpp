#include "qvmessage/timeouts.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace qvmessage {
namespace {

Timeouts g_timeouts;
std::once_flag g_once;

void readDivisorOnce() {
  std::call_once(g_once, [] {
    const char *text = std::getenv("QVMESSAGE_TEST_TIMEOUT_DIVISOR");
    if (text == nullptr)
      return;
    char *end = nullptr;
    const long divisor = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || divisor <= 1)
      return;
    for (int *value : {&g_timeouts.usbWriteStallMs, &g_timeouts.usbReadMs, &g_timeouts.usbStatusMs,
                       &g_timeouts.netWriteMs, &g_timeouts.netReadMs}) {
      *value = static_cast<int>(std::max(1L, *value / divisor));
    }
  });
}

}  // namespace

const Timeouts &timeouts() {
  readDivisorOnce();
  return g_timeouts;
}

void setTimeoutsForTests(const Timeouts &values) {
  readDivisorOnce();
  g_timeouts = values;
}

}  // namespace qvmessage
