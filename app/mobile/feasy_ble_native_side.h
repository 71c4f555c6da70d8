#pragma once

#include <qcoro/qcorotask.h>
#include <QtGlobal>

// This machine's side of the native BLE module: the platform's Bluetooth LE client
// scans, and every device it sees reaches the app as the module's "scanDevice" call
// (FeasyBle::_handleNativeCall), as a phone's module reports its scan.
namespace feasy_ble_native {

// Connects the module's channel to the client of this process (again after the client
// was replaced); the phone layout's start-up does it.
void attach();
bool isAttached();
// A scan of durationMs through the attached client, which ends by itself; a scan already
// running is joined instead. False when nothing is attached, the machine has no Bluetooth
// LE, or the platform refuses the scan.
QCoro::Task<bool> scan(qint64 durationMs);

}  // namespace feasy_ble_native
