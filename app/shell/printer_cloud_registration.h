#pragma once

// Registers how the phone dashboard registers a connected printer with the cloud:
// through the assistant's client, looked up when a printer needs it.
namespace printer_cloud_registration {

void registerPrinterCloudRegistrar();

}  // namespace printer_cloud_registration
