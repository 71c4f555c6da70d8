#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qvmessage/port_record.h"
#include "qvmessage/usb_backend.h"

// The USB side of the port: the printer list, opening by port number, and reads and
// writes on the opened printer.
namespace qvmessage::usb_port {

inline constexpr std::size_t kWriteChunk = 524288;
inline constexpr std::size_t kMaxRead = 1024;

// Writes the list entries of every listable printer into buffer, NUL-terminated: 0, or
// 1005 when they do not all fit (the entries that fit stay, terminated). Without any
// entry written the buffer is untouched.
int32_t listPrinters(UsbBackend &backend, char *buffer, int32_t size);

// Opens the first accepted printer that the selector picks: 0 with the device, or 3003.
int32_t openPrinter(UsbBackend &backend, uint32_t selector, std::unique_ptr<UsbDevice> &device);

// Writes in chunks and returns once the printer has taken the last of them; a write
// that makes no progress for the write-stall time, or that fails (the printer unplugged
// before it took the last transfer), gives 3005.
int32_t write(UsbDevice &device, const char *data, std::size_t length);

// One read of at most 1024 bytes and never more than size: 0, 3022 when nothing came
// within timeoutMs, 3023 when the device gave no data, 3021 when the read failed.
PortRead read(int fd, char *buffer, std::size_t size, int timeoutMs);

// One read of at most 1024 bytes and never more than size, waiting timeoutMs
// (negative: without limit): the bytes read, 0 on time-out or failure.
int32_t readCount(int fd, char *buffer, std::size_t size, int timeoutMs);

}  // namespace qvmessage::usb_port
