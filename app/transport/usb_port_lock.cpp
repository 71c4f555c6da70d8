/*
 * Creates the process-wide port lock on first use, thread-safely.
 */
#include "transport/usb_port_lock.h"

namespace transport_func {

QMutex &usbPortMutex() {
  static QMutex mutex;
  return mutex;
}

}  // namespace transport_func
