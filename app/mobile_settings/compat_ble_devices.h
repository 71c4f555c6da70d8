#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace platform_ble {
struct BleScanResult;
}

// The devices of the compatibility Bluetooth dialog: which of the scanned devices are
// the maker's printers, their order, their signal bars and the address the manual
// entry starts with.
namespace compat_ble_devices {

// One device seen by the scan: its remote id (the address connected to), its
// advertised name (may be empty) and its latest signal strength in dBm.
struct CompatBleDevice {
  QString id;
  QString name;
  int rssi = -127;
};

// The advertised name, trimmed and upper-cased, begins with "ZANTORBT".
bool isTarget(const CompatBleDevice &device);
// Negative when a goes first: the default printer, then the stronger signal.
int compareDevices(const CompatBleDevice &a, const CompatBleDevice &b);
// The maker's printers among the devices, in that order.
QList<CompatBleDevice> shown(const QList<CompatBleDevice> &devices);
// Signal bars: 3 at -60 dBm or more, 2 from -75 to -61, 1 below -75.
int signalBars(int rssi);
// A batch of scan results folded into the list: one entry per device id, updated in
// place with its latest name and signal, new ones appended.
void mergeBatch(QList<CompatBleDevice> &devices, const QList<platform_ble::BleScanResult> &batch);
// The manual address field's first text: the default id, else the first saved
// printer's id, else empty.
QString initialAddress(const QString &defaultId, const QList<QMap<QString, QString>> &saved);
// The text with each line break replaced by one space (a toast shows one line).
QString oneLine(QString text);

}  // namespace compat_ble_devices
