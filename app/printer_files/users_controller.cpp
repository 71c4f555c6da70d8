/*
 * Holds the account list, the selected entry and the permission flags the users page shows and
 * edits. Options arrive through the update and take methods, then an authority list is read from
 * the printer's data, and permissionSetting spreads it over the groups: an option's id is its
 * index in that list. Edits run through check, which compares a group with its values as loaded
 * and writes the outcome into editedAuthorityList, while authorityList keeps what was read.
 * Options have to be in place before an authority list is loaded, or their flags are not read.
 */
#include "printer_files/users_controller.h"

#include "command/cmd_users.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/utility_controller_interface.h"
#include "printers/printer_page_hooks.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;

// The flag an option carries in an authority list, or why it has none.
struct OptionValue {
  // Empty when the id or its entry cannot be used; error then gives the reason.
  std::optional<bool> value;
  QString error;
};

// Looks up the option's id as an index. With a list of 4 entries, id 3 reads the last one and id 4
// gives a RangeError text. Nothing is thrown, so one bad option does not stop the caller's loop.
OptionValue usersOptionValue(const Json &option, const Json &authority) {
  const auto id = option.find("id");
  if (id == option.end() || !id->is_number_integer()) {
    return {std::nullopt, QStringLiteral("the option's id is not an integer: ") +
                              QString::fromStdString(id == option.end() ? "absent" : id->dump())};
  }
  const qint64 index = id->get<qint64>();
  if (!authority.is_array() || index < 0 || index >= qint64(authority.size())) {
    return {std::nullopt, QStringLiteral("RangeError: id %1 lies outside the authority list of %2 entries")
                              .arg(index)
                              .arg(authority.is_array() ? authority.size() : 0)};
  }
  const Json &entry = authority[std::size_t(index)];
  if (!entry.is_boolean()) {
    return {std::nullopt, QStringLiteral("the entry of id %1 is not a bool: ").arg(index) +
                              QString::fromStdString(entry.dump())};
  }
  return {entry.get<bool>(), {}};
}

QStringList usersNamesOf(const Json &list) {
  QStringList names;
  for (const Json &name : list) {
    // Entries that are not strings are skipped: ["a", 5, "b"] gives a and b.
    if (name.is_string()) {
      names << QString::fromStdString(name.get<std::string>());
    }
  }
  return names;
}

// How many options a group starts with before the database has been read.
constexpr int kUsersStartFlags[UsersController::GroupCount] = {8, 6, 0, 3, 20};

}  // namespace

UsersController::UsersController(QObject *parent) : QObject(parent) {
  for (int g = 0; g < GroupCount; ++g) {
    groups[g].permission = QList<bool>(kUsersStartFlags[g], false);
  }
  basicOperatorLabel = i18n::tr(QStringLiteral("basicOperator"));
}

// The flags are reset to false to match the new number of options. The real values come with the
// next permissionSetting, which is why the page fetches the options before it calls
// updateUsersData.
void UsersController::takeOptions(Group group, const Rows &rows) {
  groups[group].options = rows;
  groups[group].permission = QList<bool>(rows.size(), false);
  refresh();
}

void UsersController::update_option_RFID_UHF(const Rows &rows) {
  option_RFID_UHF = rows;
  refresh();
}

void UsersController::update_option_RFID_HF(const Rows &rows) {
  option_RFID_HF = rows;
  refresh();
}

void UsersController::update_option_QVScript(const Rows &) {
  // The printer-script permissions have no group on these pages.
  refresh();
}

// Changes the shown flag only and sends nothing; UserLoginController calls it after the printer
// has taken the switch.
void UsersController::updateIsEnableAccount(bool value) {
  isEnableAccount = value;
  refresh();
}

// Rebuilds the list with the basic operator as entry 0 and the accounts from 1 on: two names give
// three entries and the selection {true, false, false}. A missing userNameList or
// basicAuthorityList keeps the values held before. Loading the permissions again replaces edits
// not yet sent.
void UsersController::updateUsersData() {
  usersData = QStringList{basicOperatorLabel};
  if (const auto it = globals::allProperty.find("userNameList"); it != globals::allProperty.end()) {
    userNameList = usersNamesOf(*it);
  }
  usersData << userNameList;
  usersSelected = QList<bool>(usersData.size(), false);
  usersSelected[0] = true;
  updateUserSelected(false);
  if (const auto it = globals::allProperty.find("basicAuthorityList"); it != globals::allProperty.end()) {
    authorityList = *it;
  }
  permissionSetting();
  refresh();
}

// Takes the names from the caller instead of the printer's settings. Unlike updateUsersData it
// highlights no entry and leaves the permissions on screen as they are.
void UsersController::updateUsersDataNew(const QStringList &names) {
  usersData = QStringList{basicOperatorLabel};
  userNameList = names;
  usersData << userNameList;
  usersSelected = QList<bool>(usersData.size(), false);
  updateUserSelected(false);
  refresh();
}

// Selects an entry and loads its permissions. The highlight moves before the printer answers, so
// the old selection is saved first and put back if an account's permissions cannot be read.
QCoro::Task<bool> UsersController::getUsersPermission(int index, QString, QString) {
  if (index < 0 || index >= usersData.size()) {
    sdk_func::printConsole(QStringLiteral("getUsersPermission: no entry %1 in the account list").arg(index));
    co_return false;
  }
  QPointer<UsersController> self(this);
  const QList<bool> previousSelection = usersSelected;
  const bool previousUserSelected = isUserSelected;
  const QString previousUser = selectedUser;
  // Copied before the awaits, because usersData can be rebuilt while the printer is being asked.
  const QString entry = usersData[index];
  for (int i = 0; i < usersSelected.size(); ++i) {
    usersSelected[i] = i == index;
  }
  if (index != 0) {
    updateUserSelected(true);
    const SdkReplyValue reply = co_await sdk_func::UserGetAccountAuthorityList(entry);
    if (!self) {
      co_return false;
    }
    const Json *data = reply.get<Json>();
    if (!data || !data->is_object() || !data->contains("accountAuthorityList") ||
        !(*data)["accountAuthorityList"].is_array()) {
      // Keep showing the previous entry: its permissions are still the ones on screen,
      // and a later send must not write them to the account just pressed.
      sdk_func::info(QStringLiteral("getUsersPermission: the printer gave no permissions for an account"));
      printer_hooks::showTip(QStringLiteral("0x002"), QStringLiteral("getFail"));
      usersSelected = previousSelection;
      isUserSelected = previousUserSelected;
      selectedUser = previousUser;
      refresh();
      co_return false;
    }
    authorityList = (*data)["accountAuthorityList"];
    permissionSetting();
  } else {
    // Entry 0 is no account: its permissions are part of the printer's settings, so those are read
    // again and basicAuthorityList is taken from them. isUserSelected then goes false, which
    // disables the bar's account buttons.
    if (auto *utility = core::ServiceLocator::instance().tryFind<UtilityFunctionController>()) {
      co_await utility->retrieveFromPrinter();
    } else {
      sdk_func::info(QStringLiteral("getUsersPermission: no settings controller to read the settings"));
    }
    if (!self) {
      co_return false;
    }
    if (const auto it = globals::allProperty.find("basicAuthorityList"); it != globals::allProperty.end()) {
      authorityList = *it;
      permissionSetting();
    }
    updateUserSelected(false);
  }
  setSelectUser(entry);
  refresh();
  co_return true;
}

// Starts editedAuthorityList as a copy of the list read, so entries that belong to no option keep
// the printer's values. With an empty list, or something that is no array, it stops there: the
// groups and their change marks stay as they were.
void UsersController::permissionSetting() {
  editedAuthorityList = authorityList.is_array() ? authorityList : Json::array();
  if (editedAuthorityList.empty()) {
    return;
  }
  for (Group group : {General, Communication}) {
    loadGroup(group);
  }
  loadRfidGroup();
  for (Group group : {Management, Advanced}) {
    loadGroup(group);
  }
  init_UI();
  refreshAfterFrame();
}

// An option that cannot be read is logged and keeps its earlier flag; the rest still load.
// permissionOrigin then becomes the baseline check compares with. selectedAll needs one true flag
// per option: with 3 options, {true, true} gives false.
void UsersController::loadGroup(Group group) {
  PermissionGroup &g = groups[group];
  for (int i = 0; i < g.options.size(); ++i) {
    const OptionValue read = usersOptionValue(g.options[i], authorityList);
    if (!read.value) {
      sdk_func::printConsole(QStringLiteral("permissionSetting: ") + read.error);
    } else if (i >= g.permission.size()) {
      sdk_func::printConsole(QStringLiteral("permissionSetting: RangeError: no flag %1").arg(i));
    } else {
      g.permission[i] = *read.value;
    }
  }
  g.permissionOrigin = g.permission;
  g.selectedAll = g.permission == QList<bool>(g.options.size(), true);
}

void UsersController::loadRfidGroup() {
  const auto it = globals::printerSeries.find("rfidModuleType");
  if (it == globals::printerSeries.end() || it->is_null() || (it->is_number_integer() && *it == 0)) {
    return;
  }
  PermissionGroup &g = groups[RFID];
  g.permission.clear();
  const qint64 type = it->is_number_integer() ? it->get<qint64>() : -1;
  if (isUhfModule(type) || type == HfModule) {
    const bool uhf = isUhfModule(type);
    g.options = uhf ? option_RFID_UHF : option_RFID_HF;
    // The flags must line up with the options, so they end at the first option that cannot be
    // read. If option 1 of 3 fails, one flag is stored; option 2 then finds 2 > 1 and is refused
    // too, since inserting past the end of a QList is not allowed.
    for (int i = 0; i < g.options.size(); ++i) {
      OptionValue read = usersOptionValue(g.options[i], authorityList);
      if (read.value && i > g.permission.size()) {
        // Each flag goes in at its own option's place: past the end there is none.
        read = {
            std::nullopt,
            QStringLiteral("RangeError: position %1 lies past the %2 flags").arg(i).arg(g.permission.size())};
      }
      if (!read.value) {
        if (uhf) {
          sdk_func::info(QStringLiteral("option_RFID_UHF error:") + read.error);
        } else {
          sdk_func::printConsole(QStringLiteral("option_RFID_HF error:") + read.error);
        }
        continue;
      }
      g.permission.insert(i, *read.value);
    }
  }
  g.permissionOrigin = g.permission;
  g.selectedAll = _allSelected(g.permission);
}

void UsersController::init_UI() {
  isChanged = false;
  for (PermissionGroup &g : groups) {
    g.isChanged = false;
  }
}

void UsersController::setSelectUser(const QString &name) {
  selectedUser = name;
  refresh();
}

void UsersController::updateUserSelected(bool value) {
  isUserSelected = value;
  refresh();
}

void UsersController::onChangedAll(Group group, bool value) {
  PermissionGroup &g = groups[group];
  g.permission = QList<bool>(g.permission.size(), value);
  // value is passed on so that selectedAll follows the press itself. Working it out from the flags
  // would give true for a group that has none.
  check(group, value);
  updatePermission(group, QList<bool>(g.permission.size(), value));
}

// Call it after the group's flags are changed. With loaded flags {true, false}, setting the second
// marks the group changed, and clearing it again removes the mark. The group's mark has to be set
// before checkChanged, which combines the marks of all groups.
void UsersController::check(Group group, std::optional<bool> selectedAll) {
  PermissionGroup &g = groups[group];
  g.isChanged = g.permission != g.permissionOrigin;
  config(group, g.isChanged);
  checkChanged();
  updateSelectedAll(group, selectedAll ? *selectedAll : _allSelected(g.permission));
}

void UsersController::config(Group group, bool changed) {
  const PermissionGroup &g = groups[group];
  // The RFID group always writes its current flags, by the module's option ids.
  _applyPermissionConfig(g.options, changed || group == RFID ? g.permission : g.permissionOrigin);
}

void UsersController::updatePermission(Group group, QList<bool> flags) {
  groups[group].permission = std::move(flags);
  refresh();
}

void UsersController::updateSelectedAll(Group group, bool value) {
  groups[group].selectedAll = value;
  refresh();
}

void UsersController::_applyPermissionConfig(const Rows &options, const QList<bool> &flags) {
  // Options and flags can differ in number, so only the pairs present on both sides are written.
  // An option with id 12 and a true flag sets entry 12; ids outside the list are skipped, so it
  // never grows here.
  const qsizetype count = std::min(options.size(), flags.size());
  for (qsizetype i = 0; i < count; ++i) {
    const auto id = options[i].find("id");
    if (id == options[i].end() || !id->is_number_integer()) {
      continue;
    }
    const qint64 index = id->get<qint64>();
    if (index >= 0 && index < qint64(editedAuthorityList.size())) {
      editedAuthorityList[std::size_t(index)] = flags[i];
    }
  }
}

// An empty list counts as all selected.
bool UsersController::_allSelected(const QList<bool> &flags) {
  return std::all_of(flags.begin(), flags.end(), [](bool flag) { return flag; });
}

void UsersController::checkChanged() {
  isChanged = std::any_of(groups.begin(), groups.end(), [](const PermissionGroup &g) { return g.isChanged; });
}

// Matches part of a name in any letter case, so "ADM" finds "admin2"; the basic operator's label
// is searched too. Empty text clears the results instead of listing every entry.
void UsersController::searchUser(const QString &text) {
  searchResults.clear();
  if (!text.isEmpty()) {
    const QString needle = text.toLower();
    for (const QString &entry : usersData) {
      if (entry.toLower().contains(needle)) {
        searchResults << entry;
      }
    }
  }
  refresh();
}

void UsersController::updatePW(const QString &text) {
  pw = text;
  refreshAfterFrame();
}

void UsersController::onInit() {
  // The label is translated before updateUsersData, which puts it in the list as entry 0.
  basicOperatorLabel = i18n::tr(QStringLiteral("basicOperator"));
  languageType();
  updateUsersData();
  refresh();
}

void UsersController::languageType() {
  static const char *const keys[] = {"lang_en", "lang_zh", "lang_cz", "lang_es"};
  auto *localization =
      dynamic_cast<i18n::AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>());
  // Without an AppLocalization the index is 0, which gives lang_en. An index outside 0 to 3 leaves
  // the key as it was.
  const int index = localization ? localization->languageIndex() : 0;
  if (index >= 0 && index < 4) {
    languageKey = QString::fromLatin1(keys[index]);
  }
}

// Gives an empty string when the option has no text under the current language key.
QString UsersController::optionLabel(const Json &option) const {
  const auto it = option.find(languageKey.toStdString());
  return it != option.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

void UsersController::refreshAfterFrame() {
  _frameRefresh.request(this, [this] { refresh(); });
}
