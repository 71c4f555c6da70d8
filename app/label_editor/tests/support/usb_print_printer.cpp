#include "support/usb_print_printer.h"

#include "testing/task_wait.h"
#include "transport/qvmessage_library_calls.h"

#include <cstdlib>

UsbPrintPrinter::UsbPrintPrinter() {
  if (!dir.isValid()) {
    error = QStringLiteral("no temporary folder");
    return;
  }
  ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).toUtf8().constData(), 1);
  try {
    finish(transport_func::initDll());
  } catch (const std::exception &e) {
    error = QStringLiteral("libQVMessage.so must be built beside the tests: ") + QString::fromUtf8(e.what());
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

UsbPrintPrinter::~UsbPrintPrinter() {
  if (sim)
    sim->stop();
  ::unsetenv("QVMESSAGE_USB_BACKEND");
}
