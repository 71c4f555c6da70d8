#pragma once

#include <QList>
#include <QString>

#include "core/json_fwd.h"

// The status port (TCP 9000) is reached by IP address only: which address of a phone
// printer entry is its target. A display address can be a placeholder ("Bluetooth",
// "Unknown"), so only text shaped like an IP address counts.
class StatusPortTargetPolicy {
 public:
  // The entry's display address, else its "IP", whichever looks like an address
  // (trimmed); empty when neither does.
  static QString resolveIp(const nlohmann::ordered_json &entry);
  // A dotted quad (the range of the groups is not checked), or a text with a ":" made
  // only of hex digits, colons and dots. Not trimmed.
  static bool looksLikeIp(const QString &text);
};

// Which network entry of a list a status report (known by the sender's address)
// belongs to. Bluetooth LE entries never match: they have no status port.
class PrinterStatusReportPolicy {
 public:
  // -1 for an empty address, for "0" (no particular printer) and when none matches.
  static int indexOfReportingPrinter(const QList<nlohmann::ordered_json> &list, const QString &address);
  // Writes the status into the entry (status texts, code 3003, error 0); false, and
  // nothing changed, when no entry matches or the status is empty.
  static bool applyStatusReport(QList<nlohmann::ordered_json> &list, const QString &address,
                                const QString &status);
};
