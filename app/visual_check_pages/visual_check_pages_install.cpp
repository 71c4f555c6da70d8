// Hands the visual check's controller and PLC link rows to the shell when the
// program's library is loaded.
#include "visual_check_pages/visual_check_pages_install.h"

#include "core/service_locator.h"
#include "shell/controller_registration.h"
#include "visual_check/plc_service.h"
#include "visual_check/visual_check_controller.h"

namespace visual_check_pages_install {

void registerVisualCheckController() {
  auto &locator = core::ServiceLocator::instance();
  if (locator.isRegistered<VisualCheckController>())
    return;
  auto &controller = locator.put<VisualCheckController>(std::make_unique<VisualCheckController>(), {}, true);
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
}

namespace {
const bool kVisualCheckPagesInstalled = (install(), true);
}  // namespace

}  // namespace visual_check_pages_install
