// Hands the dashboard's pieces to the shell at start (app_modules::install):
// the sensor profile's controller row of the start-up registration and the printer
// detail overlay of the status notices.
#include "dashboard/dashboard_install.h"

#include "core/service_locator.h"
#include "dashboard/dashboard_page.h"
#include "dashboard/show_printer_details.h"
#include "printers/printers_controller.h"
#include "shell/controller_registration.h"
#include "shell/my_home_page.h"
#include "shell/shell_link_notices.h"
#include "sidebar_model/sensor_profile_controller.h"

namespace dashboard {

void registerSensorProfileController() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<SensorProfileController>()) {
    locator.put<SensorProfileController>(std::make_unique<SensorProfileController>());
  }
}

void openPrinterDetails(const nlohmann::ordered_json &entry) {
  ShowPrinterDetails::open(PrinterEntry(entry));
}

void install() {
  controller_registration::provide(QStringLiteral("SensorProfileController"),
                                   registerSensorProfileController);
  ShellLinkNotices::setPrinterDetailsOpener(openPrinterDetails);
  home_page_parts::setPage(3, [] { return new DashboardPage; });
}

}  // namespace dashboard
