#pragma once

// The one list that wires the modules above the shell into the program: each module's
// install() adds its rows of the controller table, its home-page entries, its phone
// routes and the hooks the layers below it call. The shell's own rows are added by
// shell/app_main.cpp.
namespace app_modules {

// Runs every module's install(), in the order of the list, once per process. The
// program's start (app_entry::startApplication) calls it before the start-up, and so
// do the tests that run the real start-up in-process.
void install();

}  // namespace app_modules
