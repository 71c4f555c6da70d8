#pragma once

#include "shell/menu_page_controller.h"

#include <qcoro/qcorotask.h>

namespace printer_files_ui {

// Shows AdminLogin in a new overlay holder; completes once the dialog has removed
// itself. Fails with std::runtime_error when there is no window to show it over.
QCoro::Task<> showAdminLoginDialog(bool isSwitchAccount);
// Shows UsersLogin the same way.
QCoro::Task<> showUsersLoginDialog();

// The shell's administrator gate over the registered UserLoginController.
class UserLoginGate final : public AdminLoginGate {
  Q_OBJECT

 public:
  using AdminLoginGate::AdminLoginGate;
  QCoro::Task<bool> showAdminLogin(int lockWaitMs = 5) override;
};

// Registers the users controller (also as the option and account-switch sinks of the
// layers below) and runs its start-up; nothing when one is registered.
void registerUsersController();
// Registers the login controller with the dialog it opens, and the shell's gate.
void registerUserLoginController();

}  // namespace printer_files_ui
