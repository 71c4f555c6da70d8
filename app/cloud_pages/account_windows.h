#pragma once

#include "shell/completion.h"

#include <functional>

namespace cloud_pages {

// Shows the login screen in an overlay instance of its own (the about window's account
// hook does this). onClosed runs as the screen starts its closing animation.
shell::Completion showAccountLogin(std::function<void()> onClosed = {});

}  // namespace cloud_pages
