#pragma once

// The assistant's screens for the start-up (app_modules::install): the desktop
// launcher behind the maintenance page's hook and the phone route "/omi".
namespace assistant_pages {

// The controller rows of the chat, the entry gate's hooks, the floating button and
// the phone route.
void install();

}  // namespace assistant_pages
