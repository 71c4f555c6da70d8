#pragma once

struct PrinterPageHooks;

namespace settings {

class UtilityFunctionController;

// Registers the settings controller under the link-side type (so that
// globals::utilityController() finds it) unless one is registered; gives it.
UtilityFunctionController &registerController();

// Fills the printer hooks that reach the settings controller: the read-back, the
// batch read-back and the reset of every settings page.
void fillPrinterPageHooks(PrinterPageHooks &hooks);

}  // namespace settings
