#pragma once

// The state behind the users page: the printer's accounts, the selected entry, the
// permissions of the selected entry split into five groups with the user's unsent
// edits, the accounts-enabled flag and the password typed into a login dialog.
// Screens read its fields and rebuild on changed(); it never writes to the printer.

#include "settings/settings_ui_hooks.h"
#include "transport/printer_error_db.h"

#include "printer_files/frame_refresh.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

class UsersController : public QObject, public SigDbOptionSink, public UsersAccountSink {
  Q_OBJECT

 public:
  using Json = nlohmann::ordered_json;

  enum Group { General, Communication, RFID, Management, Advanced, GroupCount };

  // One permission group: its options (option rows), one flag per option, the flags
  // as read at the last load, whether they differ from those, and "Select All".
  struct PermissionGroup {
    Rows options;
    QList<bool> permission;
    QList<bool> permissionOrigin;
    bool isChanged = false;
    bool selectedAll = false;
  };

  explicit UsersController(QObject *parent = nullptr);

  std::array<PermissionGroup, GroupCount> groups;
  // The groups' fields under the names the pages use.
  Rows &option_general = groups[General].options;
  QList<bool> &generalPermission = groups[General].permission;
  QList<bool> &generalPermissionOrigin = groups[General].permissionOrigin;
  bool &isGeneralChanged = groups[General].isChanged;
  bool &selectedAllGeneral = groups[General].selectedAll;
  Rows &option_communication = groups[Communication].options;
  QList<bool> &communicationPermission = groups[Communication].permission;
  QList<bool> &communicationPermissionOrigin = groups[Communication].permissionOrigin;
  bool &isCommunicationChanged = groups[Communication].isChanged;
  bool &selectedAllCommunication = groups[Communication].selectedAll;
  Rows &option_RFID = groups[RFID].options;
  QList<bool> &rfidPermission = groups[RFID].permission;
  QList<bool> &rfidPermissionOrigin = groups[RFID].permissionOrigin;
  bool &isRFIDChanged = groups[RFID].isChanged;
  bool &selectedAllRFID = groups[RFID].selectedAll;
  Rows &option_management = groups[Management].options;
  QList<bool> &managementPermission = groups[Management].permission;
  QList<bool> &managementPermissionOrigin = groups[Management].permissionOrigin;
  bool &isManagementChanged = groups[Management].isChanged;
  bool &selectedAllManagement = groups[Management].selectedAll;
  Rows &option_advanced = groups[Advanced].options;
  QList<bool> &advancedPermission = groups[Advanced].permission;
  QList<bool> &advancedPermissionOrigin = groups[Advanced].permissionOrigin;
  bool &isAdvancedChanged = groups[Advanced].isChanged;
  bool &selectedAllAdvanced = groups[Advanced].selectedAll;

  Rows option_RFID_UHF;
  Rows option_RFID_HF;

  QStringList usersData;
  QList<bool> usersSelected = QList<bool>(7, false);
  QStringList userNameList;
  QStringList searchResults;
  QString basicOperatorLabel;
  QString languageKey = QStringLiteral("lang_zh");
  // Authority lists: JSON arrays indexed by option id (entries should be bools).
  Json authorityList = Json::array();
  Json editedAuthorityList = Json::array();
  bool isUserSelected = false;
  QString selectedUser;
  bool isEnableAccount = false;
  bool isChanged = false;
  QString pw;
  int rowCounter = 0;

  // Option rows from the printer's database.
  void update_option_general(const Rows &rows) override { takeOptions(General, rows); }
  void update_option_communication(const Rows &rows) override { takeOptions(Communication, rows); }
  void update_option_RFID_UHF(const Rows &rows) override;
  void update_option_RFID_HF(const Rows &rows) override;
  void update_option_QVScript(const Rows &rows) override;
  void update_option_management(const Rows &rows) override { takeOptions(Management, rows); }
  void update_option_advanced(const Rows &rows) override { takeOptions(Advanced, rows); }

  // Printer settings.
  void updateIsEnableAccount(bool value) override;
  void updateUsersData();
  void updateUsersDataNew(const QStringList &names);

  // Selects entry index and loads its permissions; false when the printer refused
  // or did not answer an account's request (the previous entry then stays selected).
  QCoro::Task<bool> getUsersPermission(int index, QString name = {}, QString unused = {});
  void permissionSetting();
  void init_UI();
  void setSelectUser(const QString &name);
  void updateUserSelected(bool value);

  // Editing a group; the named operations below are these for one group.
  void onChangedAll(Group group, bool value);
  void onChanged(Group group) { check(group); }
  void check(Group group, std::optional<bool> selectedAll = std::nullopt);
  void config(Group group, bool changed);
  void updatePermission(Group group, QList<bool> flags);
  void updateSelectedAll(Group group, bool value);
  void _applyPermissionConfig(const Rows &options, const QList<bool> &flags);
  static bool _allSelected(const QList<bool> &flags);
  void checkChanged();

  void onChangedAll_General(bool v) { onChangedAll(General, v); }
  void onChanged_General(bool) { onChanged(General); }
  void check_General(std::optional<bool> selectedAll = {}) { check(General, selectedAll); }
  void config_General(bool changed) { config(General, changed); }
  void onChangedAll_Communication(bool v) { onChangedAll(Communication, v); }
  void onChanged_Communication(bool) { onChanged(Communication); }
  void check_Communication(std::optional<bool> selectedAll = {}) { check(Communication, selectedAll); }
  void config_Communication(bool changed) { config(Communication, changed); }
  void onChangedAll_RFID(bool v) { onChangedAll(RFID, v); }
  void onChanged_RFID(bool) { onChanged(RFID); }
  void check_RFID(std::optional<bool> selectedAll = {}) { check(RFID, selectedAll); }
  void config_RFID() { config(RFID, true); }
  void onChangedAll_Management(bool v) { onChangedAll(Management, v); }
  void onChanged_Management(bool) { onChanged(Management); }
  void check_Management(std::optional<bool> selectedAll = {}) { check(Management, selectedAll); }
  void config_Management(bool changed) { config(Management, changed); }
  void onChangedAll_Advanced(bool v) { onChangedAll(Advanced, v); }
  void onChanged_Advanced(bool) { onChanged(Advanced); }
  void check_Advanced(std::optional<bool> selectedAll = {}) { check(Advanced, selectedAll); }
  void config_Advanced(bool changed) { config(Advanced, changed); }

  void searchUser(const QString &text);
  void updatePW(const QString &text);

  void onInit();
  void languageType();

  // The option's label in the column of the UI language, line feeds kept.
  QString optionLabel(const Json &option) const;

  // The module types of the printer's RFID reader ("rfidModuleType").
  static bool isUhfModule(qint64 type) { return type >= 1 && type <= 5; }
  static constexpr qint64 HfModule = 6;

 signals:
  void changed();

 private:
  void takeOptions(Group group, const Rows &rows);
  void loadGroup(Group group);
  void loadRfidGroup();
  void refresh() { emit changed(); }
  void refreshAfterFrame();
  FrameRefresh _frameRefresh;
};
