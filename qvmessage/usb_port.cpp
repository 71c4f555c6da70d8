#include "qvmessage/usb_port.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "qvmessage/fd_io.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/timeouts.h"
#include "qvmessage/usb_path.h"

namespace qvmessage::usb_port {
namespace {

// A present interface with the facts the rules look at.
struct PrinterInterface {
  const UsbDeviceFacts *facts;
  std::string lowerPath;
  uint16_t portNumber;
  std::string description;
};

std::vector<PrinterInterface> describe(const std::vector<UsbDeviceFacts> &devices) {
  std::vector<PrinterInterface> interfaces;
  for (const auto &device : devices) {
    auto description = usb_path::portDescription(device);
    if (!description)
      continue;  // neither listed nor opened, as without a port description
    interfaces.push_back({&device, usb_path::lowerCase(usb_path::devicePath(device)),
                          usb_path::portNumberOf(device.portNumber), std::move(*description)});
  }
  return interfaces;
}

// The library's only user-facing report: a failed USB write goes to the error stream.
void reportWriteError(int error) {
  std::fprintf(stderr, "QVMessage: USB write failed, errCode = %d (%s)\n", error, std::strerror(error));
}

}  // namespace

int32_t listPrinters(UsbBackend &backend, char *buffer, int32_t size) {
  const std::vector<UsbDeviceFacts> devices = backend.enumerate();
  int64_t used = 0;
  int32_t result = QVM_OK;
  for (const auto &printer : describe(devices)) {
    if (!usb_path::acceptedForListing(printer.lowerPath))
      continue;
    const std::string entry =
        usb_path::listingEntry(usb_path::modelOf(printer.description), printer.portNumber,
                               usb_path::serialSegment(printer.lowerPath));
    if (used + static_cast<int64_t>(entry.size()) + 1 > size) {
      result = QVM_BUFFER_TOO_SMALL;
      break;
    }
    std::memcpy(buffer + used, entry.data(), entry.size());
    used += static_cast<int64_t>(entry.size());
  }
  if (used > 0)
    buffer[used] = '\0';
  return result;
}

int32_t openPrinter(UsbBackend &backend, uint32_t selector, std::unique_ptr<UsbDevice> &device) {
  const std::vector<UsbDeviceFacts> devices = backend.enumerate();
  for (const auto &printer : describe(devices)) {
    if (!usb_path::acceptedForOpening(printer.lowerPath))
      continue;
    if (!usb_path::selectorMatches(selector, printer.portNumber))
      continue;
    // A printer that cannot be opened (in use, no access) counts as no match.
    if (auto opened = backend.open(*printer.facts)) {
      device = std::move(opened);
      return QVM_OK;
    }
  }
  return QVM_USB_OPEN_FAILED;
}

int32_t write(UsbDevice &device, const char *data, std::size_t length) {
  const int fd = device.fd();
  const int stallMs = timeouts().usbWriteStallMs;
  for (std::size_t offset = 0; offset < length;) {
    const std::size_t chunkEnd = std::min(length, offset + kWriteChunk);
    while (offset < chunkEnd) {
      const ssize_t n = fd_io::writeSome(fd, data + offset, chunkEnd - offset);
      if (n > 0) {
        offset += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // The printer has not taken the bytes yet: wait while it keeps taking them.
        const fd_io::Wait wait = fd_io::waitFor(fd, POLLOUT, stallMs);
        if (wait == fd_io::Wait::TimedOut)
          return QVM_USB_WRITE_FAILED;
        if (wait == fd_io::Wait::Failed) {
          reportWriteError(errno);
          return QVM_USB_WRITE_FAILED;
        }
        continue;
      }
      reportWriteError(n < 0 ? errno : EIO);
      return QVM_USB_WRITE_FAILED;
    }
  }
  // The driver hands a transfer on and returns: the bytes count as written only once
  // the printer has taken them, or a printer unplugged now loses what was counted.
  if (!device.awaitTransfersDone(stallMs)) {
    reportWriteError(EIO);
    return QVM_USB_WRITE_FAILED;
  }
  return QVM_OK;
}

PortRead read(int fd, char *buffer, std::size_t size, int timeoutMs) {
  const std::size_t want = std::min(size, kMaxRead);
  if (want == 0)
    return {QVM_OK, 0};
  const auto outcome = fd_io::readWithin(fd, buffer, want, timeoutMs);
  switch (outcome.status) {
    case fd_io::ReadStatus::Data:
      return {QVM_OK, outcome.count};
    case fd_io::ReadStatus::TimedOut:
      return {QVM_USB_READ_TIMEOUT, 0};
    case fd_io::ReadStatus::Closed:
      return {QVM_READ_EMPTY, 0};
    case fd_io::ReadStatus::WaitFailed:
    case fd_io::ReadStatus::ReadFailed:
      break;
  }
  return {QVM_USB_READ_FAILED, 0};
}

int32_t readCount(int fd, char *buffer, std::size_t size, int timeoutMs) {
  const std::size_t want = std::min(size, kMaxRead);
  if (want == 0)
    return 0;
  const auto outcome = fd_io::readWithin(fd, buffer, want, timeoutMs < 0 ? -1 : timeoutMs);
  return outcome.status == fd_io::ReadStatus::Data ? static_cast<int32_t>(outcome.count) : 0;
}

}  // namespace qvmessage::usb_port
