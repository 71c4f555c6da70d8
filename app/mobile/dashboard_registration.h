#pragma once

class MobileDashboardController;

namespace mobile_registration {

// Registers MobileDashboardController by type (after the phone PrintersController,
// UtilityFunctionController and the phone settings), runs its onInit, and registers
// it as the status listener's PhoneDashboard. Nothing is registered twice.
MobileDashboardController &registerDashboard();

}  // namespace mobile_registration
