#pragma once

// The phone settings screens' part of the start-up, called by app_modules::install().
namespace mobile_settings_pages {

// The settings and system pages on their routes "/utility" and "/system", the
// notification and maintenance routes, the file dialog under the settings' save, the
// app update offer and the administrator login dialog.
void install();

}  // namespace mobile_settings_pages
