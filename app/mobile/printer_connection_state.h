#pragma once

#include <QList>
#include <QString>

#include "core/json_fwd.h"

#include <optional>

// The rules over phone printer entries (maps with text keys such as "connectType",
// "uid", "deviceSN", "blePhysicalId", "connection", "IP", "isPrimary",
// "connectionState"): which entries denote one printer, an entry's identity key and
// address, and the moves between the dashboard's connected and available lists.
// Pure: only the lists and entries passed in change.
class PrinterConnectionState {
 public:
  using Entry = nlohmann::ordered_json;
  using EntryList = QList<nlohmann::ordered_json>;

  // The key that names one printer across lists and runs ("ble_sn_…", "usb_uid_…",
  // "net_ip_…"); empty when the entry carries no identity.
  static QString _connectionKey(const Entry &entry);
  // The address for display and matching ("Bluetooth" for a BLE entry with a
  // caption, "Unknown" when nothing is known).
  static QString getPrinterIP(const Entry &entry);
  // Where the printer answers: "net:<address>" for a network entry, "ble:<device id>"
  // for a Bluetooth LE one; empty for others and when unknown. One address holds one
  // printer at a time, whatever identity each entry carries.
  static QString linkAddress(const Entry &entry);
  // AA:BB:CC:DD:EE:FF from any of the usual MAC spellings; none when there is none.
  static std::optional<QString> _normalizeMac(const nlohmann::ordered_json &value);
  static std::optional<QString> _bluetoothAdvertisedMac(const Entry &entry);
  // "PRINTER-00A1B2" for a BLE entry advertised as printer-00a1b2-LE; else empty.
  static QString _canonicalBleNameKey(const Entry &entry);
  // Only the first entry's values need to be present, so the rule is not symmetric.
  static bool _samePhysicalPrinter(const Entry &first, const Entry &second);
  // Equal identity keys (two empty ones too), or the same physical printer.
  static bool matches(const Entry &listEntry, const Entry &entry);

  // The first matching entry gets the state; "needs_reconnect" also takes away its
  // primary mark. False when no entry matches.
  static bool markDisconnected(EntryList &list, const Entry &entry,
                               const QString &state = QStringLiteral("needs_reconnect"));
  // Moves the printer from the connected list to the front of the available list as
  // "last_used". False (nothing changed) when it is not connected.
  static bool releaseToAvailable(EntryList &available, EntryList &connected, const Entry &entry);
  // The printer becomes connected: an entry already there takes the new values and
  // keeps its primary mark; a new one is appended as the primary and the others are
  // demoted to "last_used". Always true.
  static bool addConnected(EntryList &available, EntryList &connected, const Entry &entry);
  static bool isActiveConnection(const QString &activeKey, const Entry &entry, bool linkUp);

  // The entry's "connectType", 1 when absent or not a number.
  static int connectTypeOf(const Entry &entry);
};
