/*
 * Records when the user disconnected a printer and answers whether that is recent enough; expired
 * marks are dropped when they are queried, not by a timer. Every function trims the IP first, so
 * all of them reach the same map key.
 */
#include "link/globals_disconnect_marks.h"

#include "core/clock.h"

namespace globals {

void noteIntentionalDisconnect(const QString &ip) {
  const QString key = ip.trimmed();
  if (key.isEmpty() || key == QStringLiteral("nothing")) {
    return;
  }
  _intentionalDisconnectAtMs.insert(key, core::clock().nowMs());
}

bool hasIntentionalDisconnect(const QString &ip) {
  const QString key = ip.trimmed();
  auto it = _intentionalDisconnectAtMs.find(key);
  if (it == _intentionalDisconnectAtMs.end()) {
    return false;
  }
  // A mark set at 1000 counts through 31000 and is erased by a query at 31001.
  if (core::clock().nowMs() - it.value() <= kIntentionalDisconnectWindowMs) {
    return true;
  }
  _intentionalDisconnectAtMs.erase(it);
  return false;
}

bool takeIntentionalDisconnect(const QString &ip) {
  const bool marked = hasIntentionalDisconnect(ip);
  if (marked) {
    _intentionalDisconnectAtMs.remove(ip.trimmed());
  }
  return marked;
}

void clearIntentionalDisconnect(const QString &ip) {
  _intentionalDisconnectAtMs.remove(ip.trimmed());
}

}  // namespace globals
