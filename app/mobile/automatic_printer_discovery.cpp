/*
 * Derives comparable identity strings from loosely typed printer entries and keeps the known ones
 * in the preferences store. Fields are read as trimmed text, then gathered under transport and
 * kind with blanks and repeats dropped. The store side reads and writes straight through to the
 * preferences, which load() first waits to have open.
 */
#include "mobile/automatic_printer_discovery.h"

#include "core/preferences.h"

#include <QRegularExpression>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Missing and null fields become empty text. Values that are not strings use their JSON form, so
// the number 42 yields "42".
QString fieldText(const nlohmann::ordered_json &entry, const char *key) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  if (it->is_string()) {
    return QString::fromStdString(it->get<std::string>()).trimmed();
  }
  return QString::fromStdString(it->dump()).trimmed();
}

class IdentitySet {
 public:
  explicit IdentitySet(int transport) : _transport(transport) {}
  // Blank values add nothing, so callers can pass absent fields unchecked. With transport 2, kind
  // "mac" and upper set, " ab:cd " becomes "2:mac:AB:CD".
  void add(const char *kind, QString value, bool upper = false) {
    value = value.trimmed();
    if (value.isEmpty()) {
      return;
    }
    const QString key = QString::number(_transport) + QLatin1Char(':') + QLatin1String(kind) +
                        QLatin1Char(':') + (upper ? value.toUpper() : value);
    if (!_keys.contains(key)) {
      _keys.append(key);
    }
  }
  QStringList keys() const { return _keys; }

 private:
  int _transport;
  QStringList _keys;
};

}  // namespace

namespace AutomaticPrinterDiscoveryPolicy {

QStringList identityKeys(const nlohmann::ordered_json &entry) {
  if (!entry.is_object()) {
    return {};
  }
  // Transport 1 is assumed when connectType is absent or not an integer.
  int type = 1;
  const auto ct = entry.find("connectType");
  if (ct != entry.end() && ct->is_number_integer()) {
    type = ct->get<int>();
  }
  const bool ble = type == 2;
  IdentitySet set(type);
  QString sn = fieldText(entry, "deviceSN");
  // Without a serial number, a Bluetooth LE entry can supply one through its name:
  // "Printer-1a2b3c-LE" gives "1A2B3C". The names are tried in the listed order and the first
  // match wins.
  if (ble && sn.isEmpty()) {
    static const QRegularExpression bleName(QStringLiteral("^.+-([0-9A-F]{6})-LE$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const char *key : {"advertisedName", "localName", "name"}) {
      const QRegularExpressionMatch match = bleName.match(fieldText(entry, key));
      if (match.hasMatch()) {
        sn = match.captured(1).toUpper();
        break;
      }
    }
  }
  set.add("sn", sn);
  // Upper-cased for Bluetooth LE alone; on other transports, uids differing in case remain
  // distinct keys.
  set.add("uid", fieldText(entry, "uid"), ble);
  if (!ble) {
    set.add("id", fieldText(entry, "IP"));
    set.add("id", fieldText(entry, "wifiIP"));
    return set.keys();
  }
  set.add("physical", fieldText(entry, "blePhysicalId"), true);
  const auto transportId = entry.find("bleTransportId");
  // Presence decides here, not content: a blank bleTransportId still rules out IP and then adds no
  // "id" key.
  const bool hasTransportId = transportId != entry.end() && !transportId->is_null();
  set.add("id", fieldText(entry, hasTransportId ? "bleTransportId" : "IP"), true);
  // Three fields feed one kind, so the same address found in several of them results in a single
  // key.
  set.add("mac", fieldText(entry, "advertisedMac"), true);
  set.add("mac", fieldText(entry, "bleMac"), true);
  set.add("mac", fieldText(entry, "MACAddress"), true);
  return set.keys();
}

}  // namespace AutomaticPrinterDiscoveryPolicy

// Waits for the preferences to open before handing out a store, whose reads and writes are
// synchronous.
QCoro::Task<AutomaticPrinterDiscoveryStore> AutomaticPrinterDiscoveryStore::load() {
  core::Preferences &prefs = core::preferences();
  co_await prefs.whenOpen();
  co_return AutomaticPrinterDiscoveryStore(prefs);
}

bool AutomaticPrinterDiscoveryStore::enabled() const {
  return _prefs->getBool(kEnabledKey, false);
}

void AutomaticPrinterDiscoveryStore::setEnabled(bool on) {
  _prefs->setBool(kEnabledKey, on);
}

void AutomaticPrinterDiscoveryStore::markOnboardingDecided() {
  _prefs->setBool(kOnboardingKey, true);
}

// Duplicates in the stored list are dropped from the returned copy; the stored list itself changes
// on the next markKnown.
QStringList AutomaticPrinterDiscoveryStore::knownKeys() const {
  QStringList keys = _prefs->getStringList(kKnownKey);
  keys.removeDuplicates();
  return keys;
}

void AutomaticPrinterDiscoveryStore::markKnown(const QStringList &keys) {
  QStringList known = knownKeys();
  for (const QString &key : keys) {
    // Checking against the growing list also filters repeats within the keys passed in.
    if (!key.isEmpty() && !known.contains(key)) {
      known.append(key);
    }
  }
  std::sort(known.begin(), known.end());  // QString compares UTF-16 code units
  _prefs->setStringList(kKnownKey, known);
}
