/*
 * Keeps the process's single port record and routes reads and writes to the USB or network code by
 * its PortType. IsPortOpen() looks at PortType alone, while portWrite() and portRead() also
 * require the matching handle and otherwise answer QVM_NO_PORT_OPEN.
 */
#include "qvmessage/port_record.h"

#include "qvmessage/net_port.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/timeouts.h"
#include "qvmessage/usb_port.h"

namespace qvmessage {

PortRecord &portRecord() {
  static PortRecord record;
  return record;
}

bool IsPortOpen() {
  return portRecord().PortType != kNoPort;
}

void ClosePort() {
  PortRecord &port = portRecord();
  port.usb.reset();
  // Sockets need no library clean-up here: closing the socket ends its use.
  port.socket.reset();
  // Until this is cleared, IsPortOpen() stays true and the exported open calls refuse a new port.
  port.PortType = kNoPort;
}

int32_t portWrite(const char *data, std::size_t length) {
  PortRecord &port = portRecord();
  if (port.PortType == kUsbPort && port.usb)
    return usb_port::write(*port.usb, data, length);
  if (port.PortType == kNetPort && port.socket.valid())
    return net_port::write(port.socket.get(), data, length);
  return QVM_NO_PORT_OPEN;
}

PortRead portRead(char *buffer, std::size_t size) {
  PortRecord &port = portRecord();
  if (port.PortType == kUsbPort && port.usb) {
    return usb_port::read(port.usb->fd(), buffer, size, timeouts().usbReadMs);
  }
  if (port.PortType == kNetPort && port.socket.valid())
    return net_port::read(port.socket.get(), buffer, size);
  return {QVM_NO_PORT_OPEN, 0};
}

}  // namespace qvmessage
