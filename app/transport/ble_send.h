#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

namespace transport_func {

// Sends one frame over Bluetooth LE to the device bleId, connecting first when the
// link is down or open to another device. False, with its log line, when it cannot.
QCoro::Task<bool> sendDataToBle(QByteArray bytes, QString bleId);

// Puts the transports' Bluetooth LE tool into globals::bleHandle (start-up).
void installBleLink();

}  // namespace transport_func
