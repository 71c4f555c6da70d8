#pragma once

// The visual check's pieces for the start-up: the rows "VisualCheckController" and
// "PlcService" of the controller registration.
namespace visual_check_pages {

// Makes the one VisualCheckController, registers it as permanent and starts it,
// unless one is registered.
void registerVisualCheckController();
// Makes the one PlcService, registers it as permanent and starts it (settings, the
// controller's callbacks, the heartbeat), unless one is registered.
void registerPlcService();
void install();

}  // namespace visual_check_pages
