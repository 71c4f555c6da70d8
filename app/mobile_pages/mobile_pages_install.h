#pragma once

// The phone layout's part of the start-up, called by app_modules::install().
namespace mobile_pages {

// Hands the shell the phone start (its services, its controllers and the phone shell
// as the root), which runs when the program starts in the phone layout.
void install();

}  // namespace mobile_pages
