#pragma once

// The printer files, scripts and users pages' part of the start-up, called by
// app_modules::install().
namespace printer_files_ui {

// The rows of the files, script, login and users controllers in the start-up's
// controller table, and the home page's main pages 1 (files), 2 (scripts) and 4 (users).
void install();

}  // namespace printer_files_ui
