#pragma once

#include "printer_sim/printer_simulator.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A simulated printer plugged in as a USB device for the communication library's
// simulated backend, which the library is loaded for. ready() is false, with the
// reason in error, when either could not be set up.
class UsbPrintPrinter {
 public:
  UsbPrintPrinter();
  ~UsbPrintPrinter();
  UsbPrintPrinter(const UsbPrintPrinter &) = delete;
  UsbPrintPrinter &operator=(const UsbPrintPrinter &) = delete;

  bool ready() const { return sim && sim->isRunning(); }
  QString error;
  QTemporaryDir dir;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};
