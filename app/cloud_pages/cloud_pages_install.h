#pragma once

// The account windows' part of the start-up, called by app_modules::install().
namespace cloud_pages {

// Fills the account windows' hooks that the about window and the assistant call.
void install();

}  // namespace cloud_pages
