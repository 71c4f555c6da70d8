#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

// The phone's administrator login before a privileged write: the password field with
// its eye toggle, cancel and login. Modal; a tap beside it does nothing. Gives the
// password the printer accepted, or none when the user cancelled or the dialog went.
QCoro::Task<std::optional<QString>> showMobileAdminLoginDialog(QWidget *context);

namespace admin_login_dialog {
// Points the administrator gate at this dialog over the phone shell's current page.
void install();
}  // namespace admin_login_dialog
