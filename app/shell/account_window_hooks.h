#pragma once

#include <functional>

// The cloud account's windows as other screens open them (the about window, the
// assistant's "Go to account"); filled by the account screens when the program's
// modules are installed (app_modules::install). Without them nothing opens and the caller says so.
namespace account_windows {

// Shows the login window in a slot of its own; it calls onClosed as it starts closing.
using ShowLogin = std::function<void(std::function<void()> onClosed)>;
// Shows the account window in a slot of its own.
using ShowInfo = std::function<void()>;
void setHooks(ShowLogin login, ShowInfo info);

// Opens the login window; false when no login window is part of the program.
bool showLogin(std::function<void()> onClosed = {});
// Opens the signed-in account's window; false when it is not part of the program.
bool showInfo();

}  // namespace account_windows
