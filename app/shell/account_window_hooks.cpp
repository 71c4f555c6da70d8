#include "shell/account_window_hooks.h"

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

const ShowLogin &loginHook() {
  return accountHooks().login;
}

const ShowInfo &infoHook() {
  return accountHooks().info;
}

}  // namespace account_windows
