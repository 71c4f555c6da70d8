#pragma once

// What the users page and its account dialogs do with the printer: delete an
// account, send the edited permissions of the selected entry, add an account and
// change or reset a password. Input is checked before anything is sent; refusals
// and failures that need explaining are tips (printer_hooks::showTip), outcomes go
// to the bottom panel the screen hands in. No widgets.

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class UsersController;

namespace users_actions {

// The bottom panel of one action: its loading state, then its outcome.
class ActionPanel {
 public:
  virtual ~ActionPanel() = default;
  virtual void showLoading() = 0;
  virtual void finish(bool success) = 0;
};

// A tip of the users page: its code and the message key of the tip record.
struct Refusal {
  QString code;
  QString key;
  bool operator==(const Refusal &) const = default;
};

// Why an input is refused before anything is sent, checked in this order; none when
// it may be sent. Names and passwords go to the printer exactly as typed.
std::optional<Refusal> addUserRefusal(const UsersController &users, const QString &name,
                                      const QString &password);
std::optional<Refusal> changePasswordRefusal(const QString &oldPassword, const QString &newPassword);
std::optional<Refusal> resetPasswordRefusal(const QString &newPassword);

// An account command's outcome: anything but false (the reply's data, or true when it
// carries none) means the printer carried it out.
bool accountCommandSucceeded(const SdkReplyValue &reply);

// The entry the permission send writes to: the first selected entry, -1 when none is.
int selectedEntry(const UsersController &users);
// Whether "changePermissions" may be pressed: an edit is pending, the printer is
// connected and an entry is selected (with none, the edits would land on whichever
// account was chosen before).
bool canSendPermissions(const UsersController &users);

using CloseDialog = std::function<void()>;

// Deletes the selected account at once; false when nothing was deleted.
QCoro::Task<bool> deleteUser(UsersController &users, std::shared_ptr<ActionPanel> panel);
// Sends the edited permissions of the selected entry: entry 0 as the setting
// "basicAuthorityList" through the settings send, an account by its own command;
// after success the entry's permissions are read back a second later.
QCoro::Task<bool> permissionConfig(UsersController &users, std::shared_ptr<ActionPanel> panel);
// The account dialogs' actions; close runs once the printer has carried them out.
QCoro::Task<bool> addUser(UsersController &users, QString name, QString password,
                          std::shared_ptr<ActionPanel> panel, CloseDialog close);
QCoro::Task<bool> changePassword(QString name, QString oldPassword, QString newPassword,
                                 std::shared_ptr<ActionPanel> panel, CloseDialog close);
QCoro::Task<bool> resetPassword(QString name, QString newPassword, std::shared_ptr<ActionPanel> panel,
                                CloseDialog close);

// The account names of a settings or reply map's "userNameList"; none when it has no
// such list.
std::optional<QStringList> userNameListOf(const nlohmann::ordered_json &map);

}  // namespace users_actions
