#pragma once

// The firmware window's part of the start-up, called by app_modules::install().
namespace firmware_ui {

// Hands the shell's notices the window's opener, so the update notice's action opens it.
void install();

}  // namespace firmware_ui
