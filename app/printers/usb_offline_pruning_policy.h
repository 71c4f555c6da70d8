#pragma once

#include "printers/printer_entry.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// One connected entry to remove: its index when the plan was made, and its name.
struct UsbOfflineRemoval {
  int index = 0;
  std::optional<QString> name;
  bool operator==(const UsbOfflineRemoval &) const = default;
};

// What to do after a USB rescan: removals in descending index order, so removing
// them one after another never shifts an index still to come; and new message lines.
struct UsbOfflinePruningPlan {
  QList<UsbOfflineRemoval> removals;
  QMap<int, QString> messages;
  bool isEmpty() const { return removals.isEmpty() && messages.isEmpty(); }
};

// Which connected printers have gone from USB. Changes nothing itself.
class UsbOfflinePruningPolicy {
 public:
  // isPresent(uid): a printer with that uid is still found on USB. A USB-only entry
  // that is gone is removed; a network entry that also had USB keeps the text of
  // its message before the first " &" (its network part).
  static UsbOfflinePruningPlan plan(const QList<PrinterEntry> &entries,
                                    const std::function<bool(const QString &)> &isPresent);
};
