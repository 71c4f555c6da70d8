#pragma once

#include "platform/driver/printer_driver_library.h"

#include <QString>

namespace platform::driver {

// The Linux printer driver library: the kernel's USB printer driver, whose nodes
// lp0, lp1, ... in one folder stand for the ports USB001, USB002, ... Network
// printers are spoken to directly and need no driver.
class KernelPrinterDriver final : public PrinterDriverLibrary {
 public:
  // Throws DriverLibraryError when the folder does not exist.
  explicit KernelPrinterDriver(QString nodeFolder);

  bool isPrinterDriverInstalled(const char16_t *printerName, const char16_t *port) override;
  int32_t addPort(const char16_t *port, const char16_t *portAgain) override;
  int32_t InstallPrinterDriver(const char16_t *infPath, const char16_t *printerName,
                               const char16_t *driverName, const char16_t *port) override;

  // The node of a port text "USBnnn" (nnn from 1), or an empty text for another text.
  QString nodeForPort(const QString &port) const;
  static bool isNetworkAddress(const QString &port);

 private:
  bool nodeOpens(const QString &node) const;

  QString _folder;
};

}  // namespace platform::driver
