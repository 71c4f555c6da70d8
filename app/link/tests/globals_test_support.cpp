/*
 * Supports tests with a preference store whose opening waits on the current clock and whose writes
 * can be made to fail, and with a reset that keeps one test's globals from reaching the next.
 */
#include "globals_test_support.h"

#include "core/clock.h"
#include "link/globals.h"

namespace globals_test {

QCoro::Task<> SlowOpenPreferences::whenOpen() {
  qint64 delay = 0;
  // Each open uses up one queued delay; with an empty queue the delay is 0.
  if (!openDelaysMs.empty()) {
    delay = openDelaysMs.front();
    openDelaysMs.pop_front();
  }
  co_await core::clock().delay(delay);
}

void SlowOpenPreferences::write(const QString &key, const nlohmann::ordered_json &value) {
  // A failing write throws before it is recorded or stored, so it leaves no trace in writes.
  if (failNextWrites > 0) {
    --failNextWrites;
    throw core::PreferencesError("disk full");
  }
  writes.emplace_back(key, value);
  MemoryPreferences::write(key, value);
}

void resetGlobals() {
  globals::mobileDefaultPrinter = nlohmann::ordered_json::object();
  globals::printerSeries = nlohmann::ordered_json::object();
  globals::compatibilityMode = false;
  globals::compatPrinterIp.clear();
  globals::compatPrinterPort = 9100;
  globals::compatPrinterDpiIndex = 1;
  globals::mobileCompatPrinterIps.clear();
  globals::mobileCompatBlePrinters.clear();
  globals::mobileCompatDefaultBleId.clear();
  globals::mobileAutoConnectDefaultPrinter = true;
  globals::_intentionalDisconnectAtMs.clear();
}

}  // namespace globals_test
