#pragma once

#include <qcoro/qcorotask.h>

#include "core/json_fwd.h"

// The phone printer settings as the dashboard uses them; the phone settings module
// registers the implementation in core::ServiceLocator. Without one the dashboard
// leaves the settings alone.
class PhoneSettingsPort {
 public:
  virtual ~PhoneSettingsPort() = default;
  // The settings are about to follow another printer.
  virtual void prepareForConnectionTarget(const nlohmann::ordered_json &entry) = 0;
  // Reads the settings of the connected printer.
  virtual QCoro::Task<bool> retrieveFromPrinter() = 0;
  virtual QCoro::Task<bool> ensureCurrentPrinterData() = 0;
  virtual void clearAdminCredentials() = 0;
  virtual bool isFirmwareWriteActive() const = 0;
};
