#pragma once

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// The account names the printer's firmware expects; they are part of its protocol,
// so they live here and nowhere else, and never reach a log.
namespace printer_accounts {
// The administrator the users page and the administrator gate log in as.
inline const QString kAdminUser = QStringLiteral("admin");
// The account whose password guards the network settings ("changePassword").
inline const QString kSettingsPasswordUser = QStringLiteral("8jima");
// The account the settings password is checked against ("userLogin").
inline const QString kCheckPasswordUser = QStringLiteral("user");
}  // namespace printer_accounts

// The printer's user-account commands (command word "user", the operation in "fun")
// and the two settings-password commands. Values go to the printer as given.
namespace sdk_func {

// The reply's data, true when it has none, false on refusal or failure.
QCoro::Task<SdkReplyValue> UserLogin(QString userName, QString password, qint64 lockWaitMs = 5);
QCoro::Task<SdkReplyValue> UserAdd(QString userName, QString password, nlohmann::ordered_json authority);
QCoro::Task<SdkReplyValue> UserChangePwd(QString userName, QString oldPassword, QString newPassword);
QCoro::Task<SdkReplyValue> UserResetPwd(QString userName, QString password);
QCoro::Task<SdkReplyValue> UserGetAccountAuthorityList(QString userName);
QCoro::Task<SdkReplyValue> UserSetAccountAuthorityList(QString userName, nlohmann::ordered_json list);
QCoro::Task<SdkReplyValue> UserDel(QStringList userNames);

// "changePassword" for the settings account: true when the printer accepted it.
QCoro::Task<bool> changePassWord(QString password);
// "userLogin" for the settings account: true when the printer accepted it.
QCoro::Task<bool> checkPassWord(QString password);

// The "data" of an account command: "fun" first, then the fields in order.
nlohmann::ordered_json userCommandData(
    const char *fun, std::initializer_list<std::pair<const char *, nlohmann::ordered_json>> fields);

}  // namespace sdk_func
