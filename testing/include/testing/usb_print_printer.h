#pragma once

// For print tests: a simulated printer plugged in as a USB device for the
// communication library's simulated backend, which the library is loaded for. Include
// only in tests that link the transport module and printer_sim.

#include "printer_sim/printer_simulator.h"
#include "testing/task_wait.h"
#include "transport/qvmessage_library_calls.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace testing_support {

// ready() is false, with the reason in error, when either could not be set up.
class UsbPrintPrinter {
 public:
  UsbPrintPrinter() {
    if (!dir.isValid()) {
      error = QStringLiteral("no temporary folder");
      return;
    }
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).toUtf8().constData(), 1);
    try {
      finish(transport_func::initDll());
    } catch (const std::exception &e) {
      error =
          QStringLiteral("libQVMessage.so must be built beside the tests: ") + QString::fromUtf8(e.what());
      return;
    }
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.usbFolder = dir.path();
    auto started = std::make_unique<printer_sim::PrinterSimulator>(options);
    if (started->start(&error))
      sim = std::move(started);
  }
  ~UsbPrintPrinter() {
    if (sim)
      sim->stop();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
  }
  UsbPrintPrinter(const UsbPrintPrinter &) = delete;
  UsbPrintPrinter &operator=(const UsbPrintPrinter &) = delete;

  bool ready() const { return sim && sim->isRunning(); }
  QString error;
  QTemporaryDir dir;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

}  // namespace testing_support
