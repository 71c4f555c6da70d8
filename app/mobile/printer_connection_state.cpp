/*
 * Decides whether two printer records mean the same printer, and keeps the available and connected
 * lists in step by that answer. Loose JSON fields are first read as trimmed text, then turned into
 * a connection key whose prefix names the kind of link and the field used. The list operations
 * find their record by that key or by a shared physical identity, and change the caller's lists in
 * place. Nothing is stored here between calls.
 */
#include "mobile/printer_connection_state.h"

#include "link/globals_printer_records.h"
#include "transport/report_listener_links.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

using Entry = PrinterConnectionState::Entry;

// The same text as entryText, found with one lookup: the identity keys are built on
// every dashboard update.
QString trimmedText(const Entry &entry, const char *key) {
  // A non-object, a missing key and a null all read as empty text, so callers test only for
  // emptiness.
  if (!entry.is_object()) {
    return {};
  }
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  // A string is taken directly because dump() would put quotes around it; a number such as 42
  // becomes "42".
  const QString text = it->is_string() ? QString::fromStdString(it->get_ref<const std::string &>())
                                       : QString::fromStdString(it->dump());
  return text.trimmed();
}

QString valueText(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}

// Matches upper case only, so the text must be upper-cased first. It is not anchored and also
// finds an address inside a longer caption.
const QRegularExpression &macPairsPattern() {
  static const QRegularExpression pattern(QStringLiteral("(?:[0-9A-F]{2}[:-]){5}[0-9A-F]{2}"));
  return pattern;
}

const QRegularExpression &macRunPattern() {
  static const QRegularExpression pattern(QStringLiteral("[0-9A-F]{12}"));
  return pattern;
}

// Captures the part before the last six hex digits and those digits: "AB-12-a1b2c3-LE" gives
// "AB-12" and "a1b2c3".
const QRegularExpression &bleNamePattern() {
  static const QRegularExpression pattern(QStringLiteral("^(.+)-([0-9A-F]{6})-LE$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

nlohmann::ordered_json valueOf(const Entry &entry, const char *key) {
  // The check must come first: operator[] on a const JSON object has undefined behaviour for a
  // missing key.
  if (!entry.is_object() || !entry.contains(key)) {
    return nullptr;
  }
  return entry[key];
}

// Index of the first entry of the list that matches; -1 when none.
qsizetype firstMatch(const PrinterConnectionState::EntryList &list, const Entry &entry) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (PrinterConnectionState::matches(list[i], entry)) {
      return i;
    }
  }
  return -1;
}

// Removes every match, not just the first, so duplicates go as well.
void removeMatching(PrinterConnectionState::EntryList &list, const Entry &entry) {
  list.removeIf([&](const Entry &e) { return PrinterConnectionState::matches(e, entry); });
}

}  // namespace

int PrinterConnectionState::connectTypeOf(const Entry &entry) {
  return globals::connectTypeOf(entry);
}

QString PrinterConnectionState::getPrinterIP(const Entry &entry) {
  return phonePrinterAddress(entry);
}

// Tells how the printer is reached, not which printer it is; types other than 1 and 2 have no such
// address and give empty text.
QString PrinterConnectionState::linkAddress(const Entry &entry) {
  const int type = connectTypeOf(entry);
  if (type == 2) {
    for (const char *key : {"bleTransportId", "IP"}) {
      if (const QString id = trimmedText(entry, key).toUpper(); !id.isEmpty()) {
        return QStringLiteral("ble:") + id;
      }
    }
    return {};
  }
  if (type != 1) {
    return {};
  }
  const QString address = getPrinterIP(entry);
  if (address.isEmpty() || address == QLatin1String("Unknown") || address == QLatin1String("Bluetooth")) {
    return {};
  }
  return QStringLiteral("net:") + address;
}

// Brings the spellings of an address to one form: "aa-bb-cc-dd-ee-ff" and "aabbccddeeff" both
// become "AA:BB:CC:DD:EE:FF". Text without an address gives nullopt.
std::optional<QString> PrinterConnectionState::_normalizeMac(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return std::nullopt;
  }
  const QString text = valueText(value).trimmed().toUpper();
  const QRegularExpressionMatch pairs = macPairsPattern().match(text);
  if (pairs.hasMatch()) {
    return pairs.captured(0).replace(QLatin1Char('-'), QLatin1Char(':'));
  }
  const QRegularExpressionMatch run = macRunPattern().match(text);
  if (run.hasMatch()) {
    const QString digits = run.captured(0);
    QStringList parts;
    for (int i = 0; i < 12; i += 2) {
      parts << digits.mid(i, 2);
    }
    return parts.join(QLatin1Char(':'));
  }
  return std::nullopt;
}

std::optional<QString> PrinterConnectionState::_bluetoothAdvertisedMac(const Entry &entry) {
  for (const char *key : {"advertisedMac", "bleMac"}) {
    if (auto mac = _normalizeMac(valueOf(entry, key))) {
      return mac;
    }
  }
  const QString caption = trimmedText(entry, "connection").toUpper();
  // The caption is searched only when it starts with this word, so an address in another kind of
  // caption is not taken for a Bluetooth one.
  if (caption.startsWith(QLatin1String("BLUETOOTH"))) {
    return _normalizeMac(caption.toStdString());
  }
  return std::nullopt;
}

// Upper-cases both captures and drops the "-LE" ending, so names differing only in case give the
// same key. Other connect types give empty text, which never counts as a match in
// _samePhysicalPrinter.
QString PrinterConnectionState::_canonicalBleNameKey(const Entry &entry) {
  if (connectTypeOf(entry) != 2) {
    return {};
  }
  for (const char *key : {"advertisedName", "localName", "name"}) {
    const QRegularExpressionMatch m = bleNamePattern().match(trimmedText(entry, key));
    if (m.hasMatch()) {
      return m.captured(1).toUpper() + QLatin1Char('-') + m.captured(2).toUpper();
    }
  }
  return {};
}

// The first filled field wins, so the order of the tests is part of the key's meaning. Two records
// of one printer can get different keys when one lacks a field, for example "ble_sn_7" and
// "ble_uid_9"; matches() therefore also asks _samePhysicalPrinter.
QString PrinterConnectionState::_connectionKey(const Entry &entry) {
  const int type = connectTypeOf(entry);
  if (type == 2) {
    if (const QString id = trimmedText(entry, "blePhysicalId").toUpper(); !id.isEmpty()) {
      return QStringLiteral("ble_physical_") + id;
    }
    if (const QString sn = trimmedText(entry, "deviceSN"); !sn.isEmpty()) {
      return QStringLiteral("ble_sn_") + sn;
    }
    if (const QString uid = trimmedText(entry, "uid"); !uid.isEmpty()) {
      return QStringLiteral("ble_uid_") + uid;
    }
    if (auto mac = _bluetoothAdvertisedMac(entry)) {
      return QStringLiteral("ble_mac_") + *mac;
    }
    for (const char *key : {"bleTransportId", "IP"}) {
      if (const QString id = trimmedText(entry, key).toUpper(); !id.isEmpty()) {
        return QStringLiteral("ble_id_") + id;
      }
    }
    return {};
  }
  if (type == 0) {
    if (const QString uid = trimmedText(entry, "uid"); !uid.isEmpty()) {
      return QStringLiteral("usb_uid_") + uid;
    }
    const nlohmann::ordered_json name = valueOf(entry, "name");
    // A USB key is never empty: a record with neither uid, name nor port gives "usb_null_".
    const QString nameText = name.is_null() ? QStringLiteral("null") : valueText(name).trimmed();
    return QStringLiteral("usb_") + nameText + QLatin1Char('_') + trimmedText(entry, "usbport");
  }
  // Every type other than 0 and 2 ends up here.
  if (const QString uid = trimmedText(entry, "uid"); !uid.isEmpty()) {
    return QStringLiteral("net_uid_") + uid;
  }
  const QString address = getPrinterIP(entry);
  if (!address.isEmpty() && address != QLatin1String("Unknown")) {
    return QStringLiteral("net_ip_") + address;
  }
  return {};
}

// One shared identifier is enough. Each is compared only when filled in, otherwise two records
// that both lack it would count as the same printer. Serial number and uid are compared whatever
// the connect types are.
bool PrinterConnectionState::_samePhysicalPrinter(const Entry &first, const Entry &second) {
  const QString physical = trimmedText(first, "blePhysicalId").toUpper();
  if (!physical.isEmpty() && physical == trimmedText(second, "blePhysicalId").toUpper()) {
    return true;
  }
  const QString sn = trimmedText(first, "deviceSN");
  if (!sn.isEmpty() && sn == trimmedText(second, "deviceSN")) {
    return true;
  }
  const QString name = _canonicalBleNameKey(first);
  if (!name.isEmpty() && name == _canonicalBleNameKey(second)) {
    return true;
  }
  const QString uid = trimmedText(first, "uid");
  return !uid.isEmpty() && uid == trimmedText(second, "uid");
}

bool PrinterConnectionState::matches(const Entry &listEntry, const Entry &entry) {
  return _connectionKey(listEntry) == _connectionKey(entry) || _samePhysicalPrinter(listEntry, entry);
}

// Changes the first match and leaves it in the list; false means nothing matched. The flags are
// stored as the texts "true" and "false", not as JSON booleans.
bool PrinterConnectionState::markDisconnected(EntryList &list, const Entry &entry, const QString &state) {
  const qsizetype index = firstMatch(list, entry);
  if (index < 0) {
    return false;
  }
  Entry &found = list[index];
  found["connectionState"] = state.toStdString();
  if (state == QLatin1String("needs_reconnect")) {
    found["isPrimary"] = "false";
  }
  return true;
}

// Moves the connected list's own record, so fields it holds beyond those in entry are kept. Entry
// must not refer to an element of either list, because it is read again after takeAt has shifted
// the elements.
bool PrinterConnectionState::releaseToAvailable(EntryList &available, EntryList &connected,
                                                const Entry &entry) {
  const qsizetype index = firstMatch(connected, entry);
  if (index < 0) {
    return false;
  }
  Entry released = connected.takeAt(index);
  released["isPrimary"] = "false";
  released["connectionState"] = "last_used";
  // Older copies go before the prepend; afterwards the released record would match too and be
  // removed with them.
  removeMatching(available, entry);
  available.prepend(std::move(released));
  return true;
}

bool PrinterConnectionState::addConnected(EntryList &available, EntryList &connected, const Entry &entry) {
  removeMatching(available, entry);
  const qsizetype index = firstMatch(connected, entry);
  if (index >= 0) {
    Entry &found = connected[index];
    // Read before the merge, which may overwrite isPrimary with the value entry carries.
    const bool wasPrimary = trimmedText(found, "isPrimary") == QLatin1String("true");
    if (entry.is_object()) {
      // Fields in entry replace the stored ones; fields only the stored record has stay.
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        found[it.key()] = it.value();
      }
    }
    if (wasPrimary) {
      found["isPrimary"] = "true";
    }
    found["connectionState"] = "connected";
    return true;
  }
  // A newly added printer becomes the only primary one; the others stay in the connected list,
  // marked as last used.
  for (Entry &other : connected) {
    other["isPrimary"] = "false";
    other["connectionState"] = "last_used";
  }
  // Anything but an object is replaced by an empty one, so the two flags can be set by key.
  Entry added = entry.is_object() ? entry : Entry::object();
  added["isPrimary"] = "true";
  added["connectionState"] = "connected";
  connected.append(std::move(added));
  return true;
}

// The key must have the form _connectionKey builds, as the two are compared exactly. A record
// without a key is never the active one.
bool PrinterConnectionState::isActiveConnection(const QString &activeKey, const Entry &entry, bool linkUp) {
  if (!linkUp || activeKey.isEmpty()) {
    return false;
  }
  const QString key = _connectionKey(entry);
  return !key.isEmpty() && key == activeKey;
}
