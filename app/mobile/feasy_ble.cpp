/*
 * Receives calls from the native BLE module as a method name and a map, and turns them into Qt
 * signals. _handleNativeCall picks the type by method name, its fromMap reads the map through the
 * file's helpers, and the finished value is emitted. A number of the wrong kind makes the helper
 * throw, and the exception ends as the returned error text.
 */
#include "mobile/feasy_ble.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Goes by the stored type, not by what could be converted: the text "12" is no number here, though
// QVariant would convert it.
bool isNumber(const QVariant &value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

// The number under key; fallback when absent (or null); an error when present but
// not a number.
double numberAt(const QVariantMap &map, const char *key, double fallback) {
  const QVariant value = map.value(QLatin1String(key));
  if (!value.isValid() || value.isNull()) {
    return fallback;
  }
  if (!isNumber(value)) {
    throw std::invalid_argument(std::string("not a number: ") + key);
  }
  return value.toDouble();
}

// Truncated toward zero, as the native side's reals are.
int truncated(double value) {
  // For example 3.9 gives 3 and -70.6 gives -70; rounding down would give -71.
  return static_cast<int>(std::trunc(value));
}

QString textAt(const QVariantMap &map, const char *key, const char *fallbackKey = nullptr) {
  QVariant value = map.value(QLatin1String(key));
  // The second key is tried only when the first is absent or null; an empty string under the first
  // is kept.
  if ((!value.isValid() || value.isNull()) && fallbackKey) {
    value = map.value(QLatin1String(fallbackKey));
  }
  return value.isValid() && !value.isNull() ? value.toString() : QString();
}

}  // namespace

double FeasyBleProgress::fraction() const {
  if (totalBytes < 1) {
    return 0.0;
  }
  // The cast keeps the division from being an integer one: 512 of 2048 gives 0.25, not 0. More
  // bytes sent than the total still gives 1.0.
  return std::clamp(static_cast<double>(sentBytes) / totalBytes, 0.0, 1.0);
}

FeasyBleProgress FeasyBleProgress::fromMap(const QVariantMap &map) {
  FeasyBleProgress p;
  p.address = textAt(map, "address");
  p.sentBytes = truncated(numberAt(map, "sentBytes", 0));
  p.totalBytes = truncated(numberAt(map, "totalBytes", 0));
  p.percent = numberAt(map, "percent", 0.0);
  const QVariant done = map.value(QStringLiteral("done"));
  // The type is tested first because toBool would also accept a number such as 1.
  p.done = done.metaType().id() == QMetaType::Bool && done.toBool();
  return p;
}

FeasyBleDevice FeasyBleDevice::fromMap(const QVariantMap &map) {
  FeasyBleDevice d;
  d.id = textAt(map, "id", "address");
  d.name = textAt(map, "name", "completeLocalName");
  d.rssi = truncated(numberAt(map, "rssi", -127));
  return d;
}

std::optional<FeasyBleConnectionEvent> FeasyBleConnectionEvent::fromMap(const QVariantMap &map) {
  FeasyBleConnectionEvent e{textAt(map, "id").trimmed(), textAt(map, "state")};
  if (e.id.isEmpty() || e.state != QLatin1String("disconnected")) {
    return std::nullopt;
  }
  return e;
}

FeasyBle &FeasyBle::instance() {
  static FeasyBle *single = new FeasyBle;  // lives as long as the process
  return *single;
}

std::optional<QString> FeasyBle::_handleNativeCall(const QString &method, const QVariant &arguments) {
  if (arguments.metaType().id() != QMetaType::QVariantMap) {
    return std::nullopt;
  }
  const QVariantMap map = arguments.toMap();  // a copy: the caller's map is not read again
  try {
    // fromMap runs before the emit, so a map that throws sends out no signal. An unknown method
    // falls through and is answered like a handled one.
    if (method == QLatin1String("sendProgress")) {
      emit progressEvents(FeasyBleProgress::fromMap(map));
    } else if (method == QLatin1String("scanDevice")) {
      emit scanResults(FeasyBleDevice::fromMap(map));
    } else if (method == QLatin1String("connectionState")) {
      if (auto event = FeasyBleConnectionEvent::fromMap(map)) {
        emit connectionEvents(*event);
      }
    }
  } catch (const std::invalid_argument &e) {
    return QString::fromUtf8(e.what());
  }
  return std::nullopt;
}
