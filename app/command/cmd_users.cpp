#include "command/cmd_users.h"

#include "command/send_and_await.h"
#include "link/json_func.h"

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

// Bodies go out unmasked; json_func masks the console copy of every one.
QCoro::Task<SdkReplyValue> send(QString cmd, ordered_json data, QString cmdName, qint64 lockWaitMs) {
  QByteArray bytes = json_func::generateJsonCmd(cmd, data).toUtf8();
  SendOptions o;
  o.cmdName = cmdName;
  o.lockWaitMs = lockWaitMs;
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> sendUser(ordered_json data, const char *cmdName, qint64 lockWaitMs = 5) {
  auto pending = send(QStringLiteral("user"), std::move(data), QString::fromLatin1(cmdName), lockWaitMs);
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

ordered_json text(const QString &value) {
  return value.toStdString();
}

}  // namespace

ordered_json userCommandData(const char *fun,
                             std::initializer_list<std::pair<const char *, ordered_json>> fields) {
  ordered_json data = ordered_json::object();
  data["fun"] = fun;
  for (const auto &[key, value] : fields) {
    data[key] = value;
  }
  return data;
}

QCoro::Task<SdkReplyValue> UserLogin(QString userName, QString password, qint64 lockWaitMs) {
  ordered_json data =
      userCommandData("login", {{"userName", text(userName)}, {"userPassword", text(password)}});
  auto pending = sendUser(std::move(data), "UserLogin", lockWaitMs);
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> UserAdd(QString userName, QString password, ordered_json authority) {
  ordered_json data = userCommandData(
      "add", {{"userName", text(userName)}, {"userPassword", text(password)}, {"userAuthority", authority}});
  auto pending = sendUser(std::move(data), "UserAdd");
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> UserChangePwd(QString userName, QString oldPassword, QString newPassword) {
  ordered_json data = userCommandData("changePassword", {{"userName", text(userName)},
                                                         {"userOldPassword", text(oldPassword)},
                                                         {"userNewPassword", text(newPassword)}});
  auto pending = sendUser(std::move(data), "UserChangePwd");
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> UserResetPwd(QString userName, QString password) {
  ordered_json data =
      userCommandData("resetPassword", {{"userName", text(userName)}, {"userPassword", text(password)}});
  auto pending = sendUser(std::move(data), "UserResetPwd");
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> UserGetAccountAuthorityList(QString userName) {
  ordered_json data = userCommandData("getAccountAuthorityList", {{"userName", text(userName)}});
  auto pending = sendUser(std::move(data), "UserGetAccountAuthorityList");
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> UserSetAccountAuthorityList(QString userName, ordered_json list) {
  ordered_json data = userCommandData("setAccountAuthorityList",
                                      {{"userName", text(userName)}, {"accountAuthorityList", list}});
  auto pending = sendUser(std::move(data), "UserSetAccountAuthorityList");
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<SdkReplyValue> UserDel(QStringList userNames) {
  ordered_json names = ordered_json::array();
  for (const QString &name : userNames) {
    names.push_back(name.toStdString());
  }
  ordered_json data = userCommandData("del", {{"userNameList", names}});
  auto pending = sendUser(std::move(data), "UserDel");
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<bool> changePassWord(QString password) {
  ordered_json data = ordered_json::object();
  data["username"] = printer_accounts::kSettingsPasswordUser.toStdString();
  data["password"] = password.toStdString();
  auto pending = send(QStringLiteral("changePassword"), std::move(data), QStringLiteral("changePassword"), 5);
  const SdkReplyValue result = co_await std::move(pending);
  co_return result.isTrue();
}

QCoro::Task<bool> checkPassWord(QString password) {
  ordered_json data = ordered_json::object();
  data["username"] = printer_accounts::kCheckPasswordUser.toStdString();
  data["password"] = password.toStdString();
  auto pending = send(QStringLiteral("userLogin"), std::move(data), QStringLiteral("checkPassWord"), 5);
  const SdkReplyValue result = co_await std::move(pending);
  co_return result.isTrue();
}

}  // namespace sdk_func
