#include "settings/applicator_controller.h"

#include "core/service_locator.h"

namespace settings {

void ApplicatorController::init_ApplicatorController() {
  changed_Applicator = false;
}

void ApplicatorController::initStatus_Applicator() {
  changed_Applicator = false;
}

ApplicatorController &applicatorController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<ApplicatorController>()) {
    return *found;
  }
  return locator.put<ApplicatorController>(std::make_unique<ApplicatorController>());
}

}  // namespace settings
