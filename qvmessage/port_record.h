#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qvmessage/unique_fd.h"
#include "qvmessage/usb_backend.h"

namespace qvmessage {

inline constexpr int32_t kNoPort = -1;
inline constexpr int32_t kUsbPort = 1;
inline constexpr int32_t kNetPort = 2;

// The library's one port, shared by the whole process and unguarded: callers use it
// one at a time.
struct PortRecord {
  int32_t PortType = kNoPort;
  std::unique_ptr<UsbDevice> usb;  // while PortType is kUsbPort
  UniqueFd socket;                 // while PortType is kNetPort
};

PortRecord &portRecord();

bool IsPortOpen();
// Closes the USB device or the socket, whichever is open, and leaves no port open.
void ClosePort();

// The outcome of one read: a code, and the bytes read when it is 0.
struct PortRead {
  int32_t code;
  std::size_t count;
};

// Writes to the open port under that port's rules; 3002 without one.
int32_t portWrite(const char *data, std::size_t length);
// One read from the open port under that port's rules (USB: at most 1024 bytes,
// the USB read wait); 3002 without one.
PortRead portRead(char *buffer, std::size_t size);

}  // namespace qvmessage
