/*
 * Keeps the list behind the Bluetooth dialog. Scan batches are merged into one entry per device
 * id, and the view is then derived from that list by filtering on the name and sorting, without
 * changing it. The functions hold no state of their own; the default printer is asked from globals
 * at each comparison.
 */
#include "mobile_settings/compat_ble_devices.h"

#include "link/globals_compat.h"
#include "platform/ble/ble_client.h"

#include <algorithm>

namespace compat_ble_devices {

bool isTarget(const CompatBleDevice &device) {
  return device.name.trimmed().toUpper().startsWith(QLatin1String("ZANTORBT"));
}

// The default printer wins whatever its signal: at -80 it still goes before another at -50.
// Between two others the difference decides: a at -50 and b at -70 give -20, so a goes first.
int compareDevices(const CompatBleDevice &a, const CompatBleDevice &b) {
  const bool aDefault = globals::isMobileCompatDefaultBlePrinter(a.id);
  const bool bDefault = globals::isMobileCompatDefaultBlePrinter(b.id);
  if (aDefault != bDefault) {
    return aDefault ? -1 : 1;
  }
  return b.rssi - a.rssi;
}

QList<CompatBleDevice> shown(const QList<CompatBleDevice> &devices) {
  QList<CompatBleDevice> targets;
  std::copy_if(devices.begin(), devices.end(), std::back_inserter(targets), isTarget);
  // A stable sort keeps devices of equal rank in list order, so they do not swap places between
  // refreshes.
  std::stable_sort(targets.begin(), targets.end(), [](const CompatBleDevice &a, const CompatBleDevice &b) {
    return compareDevices(a, b) < 0;
  });
  return targets;
}

int signalBars(int rssi) {
  if (rssi >= -60) {
    return 3;
  }
  return rssi >= -75 ? 2 : 1;
}

void mergeBatch(QList<CompatBleDevice> &devices, const QList<platform_ble::BleScanResult> &batch) {
  for (const platform_ble::BleScanResult &result : batch) {
    // The id is the key of the list, so a result without one cannot be matched later.
    if (result.id.trimmed().isEmpty()) {
      continue;
    }
    const auto same = std::find_if(devices.begin(), devices.end(), [&](const CompatBleDevice &d) {
      return d.id.compare(result.id, Qt::CaseInsensitive) == 0;
    });
    if (same == devices.end()) {
      devices << CompatBleDevice{result.id, result.name, result.rssi};
      continue;
    }
    if (!result.name.isEmpty()) {
      same->name = result.name;  // an update may come without the name
    }
    same->rssi = result.rssi;
  }
}

QString initialAddress(const QString &defaultId, const QList<QMap<QString, QString>> &saved) {
  if (!defaultId.isEmpty()) {
    return defaultId;
  }
  return saved.isEmpty() ? QString() : saved.front().value(QStringLiteral("id"));
}

QString oneLine(QString text) {
  // The pair goes first; replaced one by one, "\r\n" would leave two spaces.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

}  // namespace compat_ble_devices
