#pragma once

#include <string>

#include "qvmessage/usb_backend.h"

namespace qvmessage {

// The printer simulator's USB printers in one folder: each printer <id> is described
// by <id>.json and opened through the Unix stream socket <id>.sock; one connection to
// <id>.status.sock yields its status byte. A printer is present while both its .json
// and its .sock exist. Port numbers follow the order of the ids, from 1.
class SimUsbBackend final : public UsbBackend {
 public:
  explicit SimUsbBackend(std::string dir);

  std::vector<UsbDeviceFacts> enumerate() override;
  std::unique_ptr<UsbDevice> open(const UsbDeviceFacts &device) override;

 private:
  std::string _dir;
};

}  // namespace qvmessage
