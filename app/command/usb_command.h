#pragma once

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>

// The USB twins of the protocol functions: they name the USB port and talk to the
// USB worker directly, so the home page's scan can connect to a USB printer, read
// its information and tell an older printer from a newer one before that printer
// becomes the current one. They share the one command lock and the one handshake
// slot with the general path. Main thread only.
namespace sdk_func {

// Identity check and frame handshake with the USB printer at port.
QCoro::Task<bool> connectPrinter_USB(int port);
// The identity check "#QVScript;check;..." over USB.
QCoro::Task<bool> QvscriptCheck_USB(int port);
// One command: false on every failure, else what CheckMessage_usb made of the
// reply. rstAttempt is set by the resend only.
QCoro::Task<SdkReplyValue> sendSdkDataPack_usb(QByteArray bytes, int port, int rstAttempt = 0);
// The reply check of the USB path.
QCoro::Task<SdkReplyValue> CheckMessage_usb(QByteArray reply, int port, int isQvscript = 0);
// "getAllInfo" into globals::allInfo_usb: false only when the command failed.
QCoro::Task<bool> getAllInfo_usb(int port);
// False only when the printer answers the printer-language probe as an older
// printer (a two-part version in the eighth field).
QCoro::Task<bool> checkQvPrinterByUsbProbe(int port);

// The reply wait of a USB command frame: min(length / 12, 900000), at least 5000 ms.
qint64 usbReplyBudgetMs(qint64 frameLength);
// Whether a probe answer names an older printer.
bool isOldPrinterProbeAnswer(const QString &answer);

}  // namespace sdk_func
