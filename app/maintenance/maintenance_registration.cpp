#include "maintenance/maintenance_registration.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/view_log_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "printers/printer_page_hooks.h"

namespace maintenance_registration {

void registerMaintenanceController() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<MaintenanceController>()) {
    locator.put<MaintenanceController>(std::make_unique<MaintenanceController>());
  }
}

void registerViewLogController() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<ViewLogController>()) {
    locator.put<ViewLogController>(std::make_unique<ViewLogController>());
  }
}

void fillPrinterPageHooks(PrinterPageHooks &hooks) {
  hooks.updateMaintenanceData = []() -> QCoro::Task<bool> {
    MaintenanceController *controller = MaintenanceController::registered();
    if (!controller) {
      sdk_func::info(QStringLiteral("[printers] updateMaintenanceData: no MaintenanceController registered"));
      co_return false;
    }
    co_return co_await controller->updateMaintenanceData();
  };
}

}  // namespace maintenance_registration
