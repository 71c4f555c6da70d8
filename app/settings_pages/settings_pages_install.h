#pragma once

// The printer-settings page's part of the start-up, called by app_modules::install().
namespace settings_pages {

// The settings page as main-menu entry 0 with the shell's settings hooks, the status
// bar, and the console's reply view.
void install();

}  // namespace settings_pages
