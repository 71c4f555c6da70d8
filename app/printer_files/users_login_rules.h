#pragma once

// The rules of the user login dialog that need no screen: the names it offers and
// whether an account may be chosen.

#include <QString>
#include <QStringList>

class UsersController;

namespace users_login {

// The option id of the switch-user permission.
inline constexpr int kSwitchUserPermissionId = 59;

// "admin" followed by the printer's account names ("userNameList" of the settings
// read back); "admin" alone when the settings carry no such list.
QStringList initUserList();

// Whether the account whose permissions the users controller loaded last may be
// chosen: its switch-user entry, or true (with a warning in the log) when firmware
// without that permission sent a list that does not reach it.
bool canSelectUser(const UsersController &users);

}  // namespace users_login
