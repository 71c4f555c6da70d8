#pragma once

#include "qvmessage/usb_backend.h"

namespace qvmessage {

// The kernel's USB printer nodes (/dev/usb/lpN of the usbmisc class), found with
// libudev. The vendor and product ids, serial and product text come from the USB
// device, the IEEE 1284 device id from the printer interface's ieee1284_id; lpN is
// printer port N + 1. The status byte is the LPGETSTATUS ioctl.
class UdevUsbBackend final : public UsbBackend {
 public:
  std::vector<UsbDeviceFacts> enumerate() override;
  std::unique_ptr<UsbDevice> open(const UsbDeviceFacts &device) override;
};

}  // namespace qvmessage
