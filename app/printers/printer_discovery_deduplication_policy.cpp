#include "printers/printer_discovery_deduplication_policy.h"

#include "link/printer.h"
#include "printers/printer_display_fields.h"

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
    if (line.contains(QStringLiteral("USB")) || line.contains(QStringLiteral("BLE")) ||
        line.contains(QStringLiteral("BLUETOOTH"))) {
      nonNetworkSeen = true;
    }
  }
  if (nonNetworkSeen) {
    return false;
  }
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
    if (printer_display_fields::_usablePrinterField(discovered[i].value("name")) == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
