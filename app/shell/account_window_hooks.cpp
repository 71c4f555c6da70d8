#include "shell/account_window_hooks.h"

#include <utility>

namespace account_windows {

namespace {

struct AccountHooks {
  ShowLogin login;
  ShowInfo info;
};

AccountHooks &accountHooks() {
  static AccountHooks hooks;
  return hooks;
}

}  // namespace

void setHooks(ShowLogin login, ShowInfo info) {
  accountHooks() = {std::move(login), std::move(info)};
}

bool showLogin(std::function<void()> onClosed) {
  // A copy: the window may replace the hooks while it opens.
  const ShowLogin hook = accountHooks().login;
  if (!hook)
    return false;
  hook(std::move(onClosed));
  return true;
}

bool showInfo() {
  const ShowInfo hook = accountHooks().info;
  if (!hook)
    return false;
  hook();
  return true;
}

}  // namespace account_windows
