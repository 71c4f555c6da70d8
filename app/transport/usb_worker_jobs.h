#pragma once

#include "transport/usb_messages.h"

#include <QVariant>

// The work the USB worker does for each request, on the worker's thread: open the
// library named in the request, open the port, write or read, close the port.
// Each holds the process's USB port lock while the port is open. Console lines only.
namespace usb_worker {

// true when the whole write was accepted; false on any failure; the text "shutdown"
// for the data "exit".
QVariant _handleSendMessage(const UsbSendData &request);

// One whole reply (UsbReceiveResult), or the bytes "buffer overflow" (QByteArray)
// when the frame is longer than the capacity. Throws on library failures.
QVariant _executeUsbReceive(const UsbReceiveParams &params);
// As _executeUsbReceive, with failures answered as the bytes "nothing".
QVariant _handleReceiveMessage(const UsbReceiveParams &params);

// What one library read delivered (possibly empty); never throws.
QByteArray _executeUsbRead(const UsbReadParams &params);

// A successful send leaves its port open (holding the process's port lock) for the
// request after it, which reads the printer's answer; this closes it (the worker
// calls it when nothing followed within a short time, and when its thread ends).
void closeHeldPort();

// The bytes still to come of a frame of data length L, counting the first 1024.
qint64 totalFrameBytes(qint64 dataLength, bool aes);

}  // namespace usb_worker
