#pragma once

#include <nlohmann/json.hpp>

namespace dashboard {

// Registers SensorProfileController in the service locator unless one is.
void registerSensorProfileController();
// The printer detail overlay of an entry, in a slot of its own.
void openPrinterDetails(const nlohmann::ordered_json &entry);
// Provides the controller row and the notices' detail opener (called by app_modules::install).
void install();

}  // namespace dashboard
