#pragma once

// The tip dialog of the printers page's windows: the tip record of the Tips catalogue
// field ("connectFail", "getFail") in the shared tip slot.
namespace printers_page {

void showTip(const char *tipField);

}  // namespace printers_page
