#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include "core/json_fwd.h"

#include <functional>

// Rebuilds the available list after a scan: the fresh answers first, then the
// earlier entries the scan cannot see (Bluetooth LE, USB), then the earlier network
// entries that still answer a probe. Each non-empty key once, and each non-empty
// address once: an earlier entry at an address the scan found answering is what was
// there before (another printer, or the same one known by another key), not listed.
class AvailablePrinterOnlineFilter {
 public:
  using Entry = nlohmann::ordered_json;
  using EntryList = QList<nlohmann::ordered_json>;

  // The probes run at the same time; one that throws counts as offline.
  static QCoro::Task<EntryList> reconcile(EntryList candidates,
                                          std::function<bool(const Entry &)> shouldProbe,
                                          std::function<QString(const Entry &)> keyOf,
                                          std::function<QString(const Entry &)> addressOf, EntryList previous,
                                          std::function<QCoro::Task<bool>(Entry)> probe);
  // reconcile by the rules of the phone's entries: the network ones are probed, keys
  // and addresses are PrinterConnectionState's.
  static QCoro::Task<EntryList> reconcilePhoneEntries(EntryList candidates, EntryList previous,
                                                      std::function<QCoro::Task<bool>(Entry)> probe);
};

// Whether a TCP port accepts a connection within 1200 ms. Nothing is sent: the
// socket is dropped as soon as it connects.
class AvailablePrinterPortProbe {
 public:
  static constexpr qint64 kTimeoutMs = 1200;
  static QCoro::Task<bool> isReachable(QString host, int port);
};
