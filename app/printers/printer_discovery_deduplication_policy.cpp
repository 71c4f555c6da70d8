/*
 * Decides whether a printer found by a search is already listed, by its uid where that is a real
 * one and by its usable name otherwise. findKnown walks both lists for one printer, while
 * DiscoveredRowsIndex gives the same yes or no from sets filled row by row. The index is only as
 * current as its last follow(), so follow() has to run before knows() once the discovered list has
 * changed. The connected list is not indexed: knows() walks it for a real uid that has no exact
 * match in the sets.
 */
#include "printers/printer_discovery_deduplication_policy.h"

#include "link/printer.h"
#include "printers/printer_display_fields.h"

// A uid held as a number goes through its JSON text, so 123 and "123" normalise alike.
QString PrinterDiscoveryDeduplicationPolicy::_normalizeUid(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  return _normalizeUid(jsonText(value));
}

QString PrinterDiscoveryDeduplicationPolicy::_normalizeUid(const QString &value) {
  const QString normal = value.trimmed().toUpper();
  if (normal == QStringLiteral("NOTHING") || normal == QStringLiteral("NULL")) {
    return {};
  }
  return normal;
}

// IP is tested before USB within a text, so "IP : a ; USB : 002" counts as a network link.
bool PrinterDiscoveryDeduplicationPolicy::_isNetworkConnection(const PrinterEntry &entry) {
  bool nonNetworkSeen = false;
  for (const char *key : {"message", "connection"}) {
    const QString line = entry.text(key).trimmed().toUpper();
    if (line.isEmpty()) {
      continue;
    }
    if (line.contains(QStringLiteral("IP"))) {
      return true;
    }
    // Only remembered, not returned: the "connection" text may still name IP after "message" named
    // USB.
    if (line.contains(QStringLiteral("USB")) || line.contains(QStringLiteral("BLE")) ||
        line.contains(QStringLiteral("BLUETOOTH"))) {
      nonNetworkSeen = true;
    }
  }
  if (nonNetworkSeen) {
    return false;
  }
  // Reached only when neither text names a link. The number 1 and the text "1" both read as "1"
  // here.
  return entry.text("connectType").trimmed() == QStringLiteral("1");
}

int PrinterDiscoveryDeduplicationPolicy::findKnown(const QList<PrinterEntry> &connected,
                                                   const QList<PrinterEntry> &discovered,
                                                   const Printer &printer) {
  const QString uid = _normalizeUid(printer.uid);
  if (!uid.isEmpty()) {
    for (qsizetype i = 0; i < connected.size(); ++i) {
      if (_normalizeUid(connected[i].value("uid")) == uid && _isNetworkConnection(connected[i])) {
        return static_cast<int>(i);
      }
    }
    // Case does not matter, blanks do: a discovered uid is compared as sent.
    const QString raw = printer.uid.toUpper();
    for (qsizetype i = 0; i < discovered.size(); ++i) {
      if (discovered[i].text("uid").toUpper() == raw) {
        return static_cast<int>(i);
      }
    }
    // A real uid that matches nothing ends the search; falling through to the names would merge
    // different printers that share one.
    return -1;
  }
  // No real uid: the name is all there is to tell printers apart.
  const std::optional<QString> name =
      printer_display_fields::_usablePrinterField(std::optional(printer.name));
  if (!name) {
    return -1;
  }
  for (qsizetype i = 0; i < discovered.size(); ++i) {
    if (!_normalizeUid(discovered[i].value("uid")).isEmpty()) {
      continue;
    }
    // Both names are trimmed but keep their case, so "Lab" and "lab" stay two printers.
    if (printer_display_fields::_usablePrinterField(discovered[i].value("name")) == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void DiscoveredRowsIndex::follow(const QList<PrinterEntry> &discovered) {
  // The list counts as grown when the old first and last positions still hold the same handles;
  // the rows between them are taken as unchanged. With _size 3 and a list of 5, only rows 3 and 4
  // are read. The test of _size comes first because first() needs a list that is not empty.
  const bool grown = _size > 0 && discovered.size() >= _size && discovered.first().sameAs(_first) &&
                     discovered[_size - 1].sameAs(_last);
  if (!grown) {
    // The sets do not count how many rows share a value, so a single row cannot be taken out of
    // them; they are filled again from row 0.
    _size = 0;
    _uids.clear();
    _exactUids.clear();
    _namesWithoutUid.clear();
  }
  for (qsizetype i = _size; i < discovered.size(); ++i) {
    read(discovered[i]);
  }
  _size = discovered.size();
  if (_size > 0) {
    // Holding the handles keeps both entries alive, so a later entry cannot take over their
    // address in memory and pass for them in sameAs().
    _first = discovered.first();
    _last = discovered.last();
  }
}

void DiscoveredRowsIndex::read(const PrinterEntry &row) {
  const QString uid = row.text("uid");
  _uids.insert(uid.toUpper());
  if (!PrinterDiscoveryDeduplicationPolicy::_normalizeUid(uid).isEmpty()) {
    _exactUids.insert(uid);
  } else {
    if (const auto name = printer_display_fields::_usablePrinterField(row.value("name"))) {
      _namesWithoutUid.insert(*name);
    }
  }
}

bool DiscoveredRowsIndex::knows(const QList<PrinterEntry> &connected, const Printer &printer) const {
  using Policy = PrinterDiscoveryDeduplicationPolicy;
  // The common case first, without a copy of the text: the row made from this answer.
  if (_exactUids.contains(printer.uid)) {
    return true;
  }
  const QString uid = Policy::_normalizeUid(printer.uid);
  if (!uid.isEmpty()) {
    for (const PrinterEntry &entry : connected) {
      if (Policy::_normalizeUid(entry.value("uid")) == uid && Policy::_isNetworkConnection(entry)) {
        return true;
      }
    }
    // Upper-cased but not trimmed, as in findKnown; the two must compare alike to give the same
    // answer.
    return _uids.contains(printer.uid.toUpper());
  }
  const std::optional<QString> name =
      printer_display_fields::_usablePrinterField(std::optional(printer.name));
  return name && _namesWithoutUid.contains(*name);
}
