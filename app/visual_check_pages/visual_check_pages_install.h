#pragma once

// The visual check's pieces for the start-up: the row "VisualCheckController" of the
// controller registration.
namespace visual_check_pages_install {

// Makes the one VisualCheckController, registers it as permanent and starts it,
// unless one is registered.
void registerVisualCheckController();
void install();

}  // namespace visual_check_pages_install
