#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvmessage {

// What the library learns of one USB printer interface from the system.
struct UsbDeviceFacts {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string serial;    // the device's serial number text; empty when it has none
  std::string deviceId;  // the IEEE 1284 device id text ("MFG:...;MDL:...;")
  std::string product;   // the USB product text; may be empty
  int busNumber = 0;
  int deviceAddress = 0;
  uint32_t portNumber = 0;  // the printer port, 1 for the first (USB001)
  std::string handle;       // what the backend opens: a device node or a simulated id
};

// An opened USB printer: reads and writes go to fd(), which is non-blocking.
class UsbDevice {
 public:
  virtual ~UsbDevice() = default;
  virtual int fd() const = 0;
  // The printer-status byte (parallel status register bits), or none when the request fails.
  virtual std::optional<uint8_t> readStatus() = 0;
  // Waits until the printer has taken every transfer written to fd(): a write returns
  // once its last transfer is handed on, not done. false when the last one failed (the
  // printer went away) or made no progress for stallMs.
  virtual bool awaitTransfersDone(int stallMs) = 0;
};

// The system's USB printers: the kernel's printer nodes, or the printer simulator.
class UsbBackend {
 public:
  virtual ~UsbBackend() = default;
  // Every present printer interface, in port number order.
  virtual std::vector<UsbDeviceFacts> enumerate() = 0;
  // Opens one of them exclusively; none when it is in use or gone.
  virtual std::unique_ptr<UsbDevice> open(const UsbDeviceFacts &device) = 0;
};

// The backend the environment selects with QVMESSAGE_USB_BACKEND: unset or "real"
// for the kernel's USB printer nodes (what a user gets), "sim:<dir>" for the
// simulated printers in <dir>. Any other value lists no printer.
std::unique_ptr<UsbBackend> makeUsbBackend();

}  // namespace qvmessage
