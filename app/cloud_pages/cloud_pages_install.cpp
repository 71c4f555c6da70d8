/*
 * Registers two callbacks with the shell hooks, one opening the login screen and one the account
 * info, and drops the completions they return.
 */
#include "cloud_pages/cloud_pages_install.h"

#include "cloud_pages/account_windows.h"
#include "shell/account_window_hooks.h"

namespace cloud_pages {

void install() {
  account_windows::setHooks([](std::function<void()> onClosed) { showAccountLogin(std::move(onClosed)); },
                            [] { showAccountInfo(); });
}

}  // namespace cloud_pages
