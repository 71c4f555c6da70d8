#include "printer_files/users_login_rules.h"

#include "printer_files/users_controller.h"

#include "command/cmd_users.h"
#include "core/sdk_log.h"
#include "link/globals.h"

namespace users_login {

QStringList initUserList() {
  QStringList names{printer_accounts::kAdminUser};
  const auto it = globals::allProperty.find("userNameList");
  if (it == globals::allProperty.end() || !it->is_array()) {
    sdk_func::printConsole(
        QStringLiteral("UsersLogin: the settings hold no account list; offering admin alone"));
    return names;
  }
  for (const auto &name : *it) {
    if (name.is_string()) {
      names << QString::fromStdString(name.get<std::string>());
    }
  }
  return names;
}

bool canSelectUser(const UsersController &users) {
  const auto &list = users.editedAuthorityList;
  const qsizetype length = list.is_array() ? qsizetype(list.size()) : 0;
  if (length <= kSwitchUserPermissionId) {
    sdk_func::warning(QStringLiteral("UsersLogin.onChange: 权限数组长度 ") + QString::number(length) +
                      QStringLiteral(" 不含权限位 ") + QString::number(kSwitchUserPermissionId) +
                      QStringLiteral("（固件无「切换用户」权限项），本次按放行处理"));
    return true;
  }
  const auto &entry = list[std::size_t(kSwitchUserPermissionId)];
  return entry.is_boolean() ? entry.get<bool>() : true;
}

}  // namespace users_login
