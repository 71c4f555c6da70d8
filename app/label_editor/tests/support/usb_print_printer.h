#pragma once

#include "testing/usb_print_printer.h"

#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "transport/usb_send_data.h"

using UsbPrintPrinter = testing_support::UsbPrintPrinter;

// The printer on USB port 1 is the job's target, reached through worker.
inline void printThroughUsbWorker(PrintTransportService &transport, UsbIsolateWorker &worker) {
  globals::connectType = 0;
  globals::currentUsbPort = 1;
  transport.setUsbSend(
      [&worker](QByteArray data, int port) { return worker.sendData(std::move(data), port); });
}
