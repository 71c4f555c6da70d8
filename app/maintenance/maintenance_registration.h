#pragma once

struct PrinterPageHooks;

// Start-up of the maintenance center: the controllers in the service locator and
// the printers page's reload hook.
namespace maintenance_registration {

// Registers MaintenanceController (once).
void registerMaintenanceController();
// Registers ViewLogController (once).
void registerViewLogController();
// Fills PrinterPageHooks::updateMaintenanceData with the registered controller's reload.
void fillPrinterPageHooks(PrinterPageHooks &hooks);

}  // namespace maintenance_registration
