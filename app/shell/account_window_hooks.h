#pragma once

#include <functional>

// The cloud account's windows as the about window and the phone's account page open
// them; filled by the account screens when the program loads. While a hook is unset a
// press is only logged by its caller.
namespace account_windows {
// Shows the login window in a slot of its own; it calls onClosed as it starts closing.
using ShowLogin = std::function<void(std::function<void()> onClosed)>;
// Shows the account window in a slot of its own.
using ShowInfo = std::function<void()>;
void setHooks(ShowLogin login, ShowInfo info);
const ShowLogin &loginHook();
const ShowInfo &infoHook();
}  // namespace account_windows
