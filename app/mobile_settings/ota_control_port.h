#pragma once

#include <qcoro/qcorotask.h>

// The printer's own over-the-air update, as the assistant's printer commands send it;
// registered in core::ServiceLocator by the module that owns those commands. Without
// one the phone takes no over-the-air step.
class OtaControlPort {
 public:
  virtual ~OtaControlPort() = default;
  // True when the printer says it can update itself now.
  virtual QCoro::Task<bool> checkOtaUpdates() = 0;
  // The check once more, then the update command; true when the printer took it.
  virtual QCoro::Task<bool> otaUpdatePrinter() = 0;
};
