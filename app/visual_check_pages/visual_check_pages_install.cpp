// Hands the visual check's controller and PLC link rows to the shell at start
// (app_modules::install).
#include "visual_check_pages/visual_check_pages_install.h"

#include "core/service_locator.h"
#include "shell/controller_registration.h"
#include "shell/my_home_page.h"
#include "visual_check/plc_service.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check/visual_check_hooks_adapter.h"
#include "visual_check_pages/region_notices.h"
#include "visual_check_pages/visual_verification_page.h"

namespace visual_check_pages {

void registerVisualCheckController() {
  auto &locator = core::ServiceLocator::instance();
  if (locator.isRegistered<VisualCheckController>())
    return;
  auto &controller = locator.put<VisualCheckController>(std::make_unique<VisualCheckController>(), {}, true);
  region_notices::install(controller);
  // The printer's status dispatch reaches the controller through its hooks.
  if (!locator.isRegistered<VisualCheckHooks>())
    locator.put<VisualCheckHooks>(std::make_unique<VisualCheckHooksAdapter>(controller), {}, true);
  controller.onInit();
}

void registerPlcService() {
  auto &locator = core::ServiceLocator::instance();
  if (locator.isRegistered<PlcService>())
    return;
  auto &service = locator.put<PlcService>(std::make_unique<PlcService>(), {}, true);
  service.onInit();
}

void install() {
  controller_registration::provide(QStringLiteral("VisualCheckController"), registerVisualCheckController);
  controller_registration::provide(QStringLiteral("PlcService"), registerPlcService);
  // Entry 7 of the home page: the visual check.
  home_page_parts::setPage(7, [] { return new visual_check::visualcheckPage; });
}

}  // namespace visual_check_pages
