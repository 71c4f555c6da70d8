#pragma once

// The tip dialog of the printers page's windows: the tip record of the Tips catalogue
// field ("connectFail", "getFail") in the shared tip slot.
#include <QString>

namespace printers_page {

void showTip(const char *tipField);
// The tip dialog with Tips::customTips("0x00", success, text).
void showCustomTip(bool success, const QString &text);

}  // namespace printers_page
