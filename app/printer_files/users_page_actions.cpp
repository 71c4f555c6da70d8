#include "printer_files/users_page_actions.h"

#include "printer_files/users_controller.h"

#include "command/cmd_users.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "settings/utility_function_controller.h"

#include <QPointer>

namespace users_actions {

namespace {

using Json = nlohmann::ordered_json;

const Refusal kConnectFail{QStringLiteral("0x001"), QStringLiteral("connectFail")};
const Refusal kAccountEmpty{QStringLiteral("0x015"), QStringLiteral("DEF_LANG_ACCOUNT_EMPTY")};
const Refusal kUserExists{QStringLiteral("0x025"), QStringLiteral("DEF_LANG_USER_EXIST")};
const Refusal kNewPasswordEmpty{QStringLiteral("0x015"), QStringLiteral("DEF_LANG_NEW_PASSWORD_EMPTY")};
const Refusal kOldPasswordEmpty{QStringLiteral("0x015"), QStringLiteral("DEF_LANG_OLD_PASSWORD_EMPTY")};
const Refusal kAddUserError{QStringLiteral("0x026"), QStringLiteral("addUserError")};

// The wait between a successful permission send and reading the entry back.
constexpr qint64 kPermissionReadBackDelayMs = 1000;

void showRefusal(const Refusal &refusal) {
  printer_hooks::showTip(refusal.code, refusal.key);
}

settings::UtilityFunctionController *settingsController() {
  return dynamic_cast<settings::UtilityFunctionController *>(
      core::ServiceLocator::instance().tryFind<::UtilityFunctionController>());
}

// The account names in a command's reply data, none when it carries no list.
std::optional<QStringList> replyNames(const SdkReplyValue &reply) {
  const Json *data = reply.get<Json>();
  return data ? userNameListOf(*data) : std::nullopt;
}

// Reads the settings again; when told to, rebuilds the list from the names they carry
// (with no entry selected), or from the fallback when they carry none.
QCoro::Task<> readBackAccounts(QPointer<UsersController> users, bool rebuild, QStringList fallback) {
  bool read = false;
  if (auto *utility = core::ServiceLocator::instance().tryFind<::UtilityFunctionController>()) {
    read = co_await utility->retrieveFromPrinter();
  } else {
    sdk_func::info(QStringLiteral("[users] no settings controller to read the accounts back"));
  }
  if (!users || !rebuild) {
    co_return;
  }
  const std::optional<QStringList> names = read ? userNameListOf(globals::allProperty) : std::nullopt;
  users->updateUsersDataNew(names ? *names : fallback);
}

}  // namespace

std::optional<QStringList> userNameListOf(const Json &map) {
  if (!map.is_object()) {
    return std::nullopt;
  }
  const auto it = map.find("userNameList");
  if (it == map.end() || !it->is_array()) {
    return std::nullopt;
  }
  QStringList names;
  for (const Json &name : *it) {
    if (name.is_string()) {
      names << QString::fromStdString(name.get<std::string>());
    }
  }
  return names;
}

std::optional<Refusal> addUserRefusal(const UsersController &users, const QString &name,
                                      const QString &password) {
  if (name.isEmpty()) {
    return kAccountEmpty;
  }
  if (users.usersData.contains(name) || name == printer_accounts::kAdminUser) {
    return kUserExists;
  }
  if (password.isEmpty()) {
    return kNewPasswordEmpty;
  }
  return std::nullopt;
}

std::optional<Refusal> changePasswordRefusal(const QString &oldPassword, const QString &newPassword) {
  if (oldPassword.isEmpty()) {
    return kOldPasswordEmpty;
  }
  return resetPasswordRefusal(newPassword);
}

std::optional<Refusal> resetPasswordRefusal(const QString &newPassword) {
  if (newPassword.isEmpty()) {
    return kNewPasswordEmpty;
  }
  return std::nullopt;
}

bool accountCommandSucceeded(const SdkReplyValue &reply) {
  return !reply.isFalse() && !reply.isNull();
}

int selectedEntry(const UsersController &users) {
  return int(users.usersSelected.indexOf(true));
}

bool canSendPermissions(const UsersController &users) {
  const int index = selectedEntry(users);
  return users.isChanged && globals::isConnected && index >= 0 && index < users.usersData.size();
}

QCoro::Task<bool> deleteUser(UsersController &users, std::shared_ptr<ActionPanel> panel) {
  if (!globals::isConnected) {
    showRefusal(kConnectFail);
    co_return false;
  }
  const int index = selectedEntry(users);
  if (!users.isUserSelected || index <= 0 || index >= users.usersData.size()) {
    sdk_func::printConsole(QStringLiteral("deleteUser: no account is selected"));
    co_return false;
  }
  // The highlighted row is the one deleted, also while its permissions are loading.
  const QString name = users.usersData[index];
  QPointer<UsersController> guarded(&users);
  panel->showLoading();
  auto deleting = sdk_func::UserDel(QStringList{name});
  const SdkReplyValue result = co_await std::move(deleting);
  sdk_func::printConsole(QStringLiteral("delete------") + result.describe());
  if (!accountCommandSucceeded(result)) {
    panel->finish(false);
    co_return false;
  }
  panel->finish(true);
  if (!guarded) {
    co_return true;
  }
  if (const std::optional<QStringList> names = replyNames(result)) {
    guarded->updateUsersDataNew(*names);
    co_return true;
  }
  // The printer did not say which accounts remain: ask its settings, and without them
  // drop the deleted name from the list shown.
  QStringList remaining = guarded->userNameList;
  remaining.removeAll(name);
  auto reading = readBackAccounts(guarded, true, remaining);
  co_await std::move(reading);
  co_return true;
}

QCoro::Task<bool> permissionConfig(UsersController &users, std::shared_ptr<ActionPanel> panel) {
  if (!globals::isConnected) {
    showRefusal(kConnectFail);
    co_return false;
  }
  const int index = selectedEntry(users);
  if (index < 0 || index >= users.usersData.size()) {
    sdk_func::printConsole(QStringLiteral("permissionConfig: no entry is selected, nothing is sent"));
    co_return false;
  }
  settings::UtilityFunctionController *utility = index == 0 ? settingsController() : nullptr;
  if (index == 0) {
    if (!utility) {
      sdk_func::info(QStringLiteral("[users] no settings controller to send the basic permissions"));
      co_return false;
    }
    if (!utility->passHotspotPasswordGate()) {
      co_return false;
    }
  }
  const QString name = users.usersData[index];
  const Json edited = users.editedAuthorityList;
  QPointer<UsersController> guarded(&users);
  panel->showLoading();
  bool sent = false;
  if (index == 0) {
    globals::setProperty["basicAuthorityList"] = edited;
    auto sending = utility->sendToPrinter();
    sent = co_await std::move(sending);
  } else {
    auto sending = sdk_func::UserSetAccountAuthorityList(name, edited);
    const SdkReplyValue reply = co_await std::move(sending);
    sent = accountCommandSucceeded(reply);
  }
  if (!sent) {
    panel->finish(false);
    co_return false;
  }
  globals::setProperty = Json::object();
  co_await core::clock().delay(kPermissionReadBackDelayMs);
  if (guarded) {
    auto reading = guarded->getUsersPermission(index, name);
    co_await std::move(reading);
  }
  panel->finish(true);
  co_return true;
}

QCoro::Task<bool> addUser(UsersController &users, QString name, QString password,
                          std::shared_ptr<ActionPanel> panel, CloseDialog close) {
  if (const std::optional<Refusal> refusal = addUserRefusal(users, name, password)) {
    showRefusal(*refusal);
    co_return false;
  }
  QPointer<UsersController> guarded(&users);
  panel->showLoading();
  const auto basic = globals::allProperty.find("basicAuthorityList");
  Json authority = basic != globals::allProperty.end() ? *basic : Json::array();
  auto adding = sdk_func::UserAdd(name, password, std::move(authority));
  const SdkReplyValue reply = co_await std::move(adding);
  if (!accountCommandSucceeded(reply)) {
    panel->finish(false);
    showRefusal(kAddUserError);
    co_return false;
  }
  if (close) {
    close();
  }
  panel->finish(true);
  if (!guarded) {
    co_return true;
  }
  const std::optional<QStringList> names = replyNames(reply);
  if (names) {
    guarded->updateUsersDataNew(*names);
  }
  // Without a list in the reply the read-back rebuilds it (the new name added when the
  // settings cannot be read either).
  QStringList fallback = guarded->userNameList;
  fallback << name;
  printer_hooks::runDetached(readBackAccounts(guarded, !names, fallback), QStringLiteral("addUser"));
  co_return true;
}

namespace {

QCoro::Task<bool> finishPasswordCommand(QCoro::Task<SdkReplyValue> command,
                                        std::shared_ptr<ActionPanel> panel, CloseDialog close) {
  panel->showLoading();
  const SdkReplyValue reply = co_await std::move(command);
  const bool done = accountCommandSucceeded(reply);
  if (done && close) {
    close();
  }
  panel->finish(done);
  co_return done;
}

}  // namespace

QCoro::Task<bool> changePassword(QString name, QString oldPassword, QString newPassword,
                                 std::shared_ptr<ActionPanel> panel, CloseDialog close) {
  if (const std::optional<Refusal> refusal = changePasswordRefusal(oldPassword, newPassword)) {
    showRefusal(*refusal);
    co_return false;
  }
  auto command = sdk_func::UserChangePwd(name, oldPassword, newPassword);
  auto finishing = finishPasswordCommand(std::move(command), std::move(panel), std::move(close));
  co_return co_await std::move(finishing);
}

QCoro::Task<bool> resetPassword(QString name, QString newPassword, std::shared_ptr<ActionPanel> panel,
                                CloseDialog close) {
  if (const std::optional<Refusal> refusal = resetPasswordRefusal(newPassword)) {
    showRefusal(*refusal);
    co_return false;
  }
  auto command = sdk_func::UserResetPwd(name, newPassword);
  auto finishing = finishPasswordCommand(std::move(command), std::move(panel), std::move(close));
  co_return co_await std::move(finishing);
}

}  // namespace users_actions
