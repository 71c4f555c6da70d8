#pragma once

// The printers page's part of the start-up, called by app_modules::install().
namespace printers_page {

// The release-notes controller's row, the firmware page's folder menu and release
// notes, and the batch send's printer picker.
void install();

}  // namespace printers_page
