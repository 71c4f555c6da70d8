#pragma once

#include "shell/completion.h"

#include <functional>

namespace cloud_pages {

// Shows the login screen in an overlay instance of its own (the about window's account
// hook does this). onClosed runs as the screen starts its closing animation.
shell::Completion showAccountLogin(std::function<void()> onClosed = {});
// Shows the signed-in account's window in an overlay instance of its own.
shell::Completion showAccountInfo();

}  // namespace cloud_pages
