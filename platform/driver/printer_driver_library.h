#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::driver {

// The library cannot be opened (missing, not usable); the text says why.
class DriverLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Result codes of installPrinterDriver besides 0 (installed, or nothing to install).
inline constexpr int32_t kDevicePresentNoDriverNeeded = 0;
inline constexpr int32_t kDeviceNotPresent = 2;

// The printer driver library the application asks whether a printer's driver is
// installed, to add a port and to install a driver. Texts are UTF-16 and
// null-terminated, owned by the caller for the duration of a call.
class PrinterDriverLibrary {
 public:
  virtual ~PrinterDriverLibrary() = default;

  virtual bool isPrinterDriverInstalled(const char16_t *printerName, const char16_t *port) = 0;
  // 0 when the port exists afterwards.
  virtual int32_t addPort(const char16_t *port, const char16_t *portAgain) = 0;
  virtual int32_t InstallPrinterDriver(const char16_t *infPath, const char16_t *printerName,
                                       const char16_t *driverName, const char16_t *port) = 0;
};

// Opens the library at path; throws DriverLibraryError. On Linux the path is the
// folder of the kernel's USB printer nodes: the kernel's printer driver serves every
// attached printer, so "installed" means the printer's node exists and opens, and an
// installation has nothing to do.
std::unique_ptr<PrinterDriverLibrary> openPrinterDriverLibrary(const QString &path);

// The path the application uses unless a setting names another ("/dev/usb" on Linux).
QString defaultDriverLibraryPath();

}  // namespace platform::driver
