#pragma once

#include "printers/printer_entry.h"

#include <QList>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

class Printer;

// Which discovered printers are already known: connected over the network, or
// listed earlier in the same discovery pass.
class PrinterDiscoveryDeduplicationPolicy {
 public:
  // The empty text for no value; else trimmed and upper-cased, and the empty text
  // when that is "NOTHING" or "NULL".
  static QString _normalizeUid(const nlohmann::ordered_json &value);
  static QString _normalizeUid(const QString &value);

  // Whether the entry's link is a network one: its "message" or "connection" names
  // "IP"; else, when neither names USB or Bluetooth, its "connectType" is 1.
  static bool _isNetworkConnection(const PrinterEntry &entry);

  // Index of the connected entry (checked first) or the discovered entry that
  // stands for the printer; -1 when none. A connected entry counts only when it is
  // linked over the network, so a printer connected over USB is offered again.
  // Printers are matched by uid; only a printer without a real uid (empty,
  // "nothing", "null") is matched by its name, against discovered entries that have
  // no real uid either, so printers that share a name but not a uid are all listed.
  static int findKnown(const QList<PrinterEntry> &connected, const QList<PrinterEntry> &discovered,
                       const Printer &printer);
};

// findKnown's answer (known or not) for many printers against one discovered list,
// with each row read once rather than once per printer: every answer of a search
// merges the whole search list again. The index follows a list that only grows at its
// end; a list changed otherwise is read anew.
class DiscoveredRowsIndex {
 public:
  void follow(const QList<PrinterEntry> &discovered);
  // Whether findKnown(connected, the followed list, printer) finds the printer.
  bool knows(const QList<PrinterEntry> &connected, const Printer &printer) const;

 private:
  void read(const PrinterEntry &row);

  qsizetype _size = 0;
  PrinterEntry _first;
  PrinterEntry _last;
  QSet<QString> _uids;             // as a row holds it, upper-cased
  QSet<QString> _exactUids;        // as a row holds it, of the rows with a real uid
  QSet<QString> _namesWithoutUid;  // usable names of the rows without a real uid
};
