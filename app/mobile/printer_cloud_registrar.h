#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

// Registers a connected printer's serial number with the cloud assistant. The
// assistant module registers the implementation in core::ServiceLocator; without one
// the dashboard registers nothing.
class PrinterCloudRegistrar {
 public:
  virtual ~PrinterCloudRegistrar() = default;
  // False when the serial was skipped or the cloud refused it.
  virtual QCoro::Task<bool> registerPrinter(QString serial) = 0;
};
