// The exports that open, use and close the port, list USB printers and look up
// error texts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "qvmessage/error_table.h"
#include "qvmessage/net_port.h"
#include "qvmessage/port_record.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/qv_message.h"
#include "qvmessage/usb_port.h"

using namespace qvmessage;

namespace {

// Buffers the caller passes with a size: a negative size, or no buffer for a
// positive one, is refused.
bool validBuffer(const void *buffer, int64_t size) {
  return size >= 0 && (buffer != nullptr || size == 0);
}

}  // namespace

extern "C" {

int32_t QV_CloseUSBPort(void) {
  ClosePort();
  return 0;
}

int32_t QV_GetErrorInfo(int32_t code, char *text) {
  const int row = errorRowIndex(code);
  if (row < 0 || text == nullptr)
    return -1;
  const char *message = errorTable()[static_cast<std::size_t>(row)].message;
  std::memcpy(text, message, std::strlen(message));
  return 0;
}

int32_t QV_GetAllPrinterUSBInfo(char *buffer, int32_t size) {
  if (buffer == nullptr)
    return QVM_BAD_ARGUMENT;
  const auto backend = makeUsbBackend();
  return usb_port::listPrinters(*backend, buffer, size);
}

int32_t QV_OpenUSBPort(uint32_t port) {
  if (IsPortOpen())
    return QVM_PORT_ALREADY_OPEN;
  const auto backend = makeUsbBackend();
  std::unique_ptr<UsbDevice> device;
  const int32_t result = usb_port::openPrinter(*backend, port, device);
  if (result != QVM_OK)
    return result;
  PortRecord &record = portRecord();
  record.usb = std::move(device);
  record.PortType = kUsbPort;
  return QVM_OK;
}

int32_t QV_OpenNetPort(const char *ip, uint16_t port) {
  if (IsPortOpen())
    return QVM_PORT_ALREADY_OPEN;
  UniqueFd socket;
  const int32_t result = net_port::connectTo(ip, port, socket);
  if (result != QVM_OK)
    return result;
  PortRecord &record = portRecord();
  record.socket = std::move(socket);
  record.PortType = kNetPort;
  return QVM_OK;
}

int32_t QV_SendCmd(const char *data, int32_t length) {
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  if (!validBuffer(data, length))
    return QVM_BAD_ARGUMENT;
  return portWrite(data, static_cast<std::size_t>(length));
}

int32_t QV_ReadData(char *buffer, int32_t size) {
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  if (!validBuffer(buffer, size))
    return QVM_BAD_ARGUMENT;
  return portRead(buffer, static_cast<std::size_t>(size)).code;
}

int32_t QV_ReadDataLens(char *buffer, int32_t size, int32_t timeoutMs) {
  // The USB caller takes the result as a byte count: without a port or a usable
  // buffer nothing was read.
  if (!IsPortOpen() || !validBuffer(buffer, size))
    return 0;
  PortRecord &record = portRecord();
  if (record.PortType == kUsbPort && record.usb) {
    return usb_port::readCount(record.usb->fd(), buffer, static_cast<std::size_t>(size), timeoutMs);
  }
  return portRead(buffer, static_cast<std::size_t>(size)).code;
}

int32_t ZNT_ErrorReport_USBInterrupt(int32_t *status) {
  PortRecord &record = portRecord();
  if (record.PortType != kUsbPort || !record.usb)
    return QVM_NOT_SUPPORTED_ON_PORT;
  if (status == nullptr)
    return QVM_BAD_ARGUMENT;
  const auto byte = record.usb->readStatus();
  if (!byte)
    return QVM_STATUS_FAILED;
  *status = static_cast<int8_t>(*byte);
  return QVM_OK;
}

int32_t QV_TestMain(void) {
  // Written beside and renamed over, so that test.txt is never left half written.
  char temporary[] = "test.txt.XXXXXX";
  const int fd = ::mkstemp(temporary);
  if (fd < 0)
    return 0;
  static constexpr char kText[] = "hello!";
  const bool written = ::fchmod(fd, 0644) == 0 && ::write(fd, kText, 6) == 6;
  ::close(fd);
  if (!written || ::rename(temporary, "test.txt") != 0)
    ::unlink(temporary);
  return 0;
}

}  // extern "C"
