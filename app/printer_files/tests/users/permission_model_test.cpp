// The users controller's permission model: loading the groups from an authority list,
// editing them, the account list and its search, and the label language.
#include "printer_files/users_controller.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "testing/console_capture.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Rows = SigDbOptionSink::Rows;

// Builds option rows with one label column per language. An id may be any JSON value, so wrong
// types can be tested too; id 5 gets the Chinese label "zh 5".
Rows permissionRows(const std::vector<Json> &ids) {
  Rows rows;
  for (const Json &id : ids) {
    const std::string text = id.dump();
    rows.append(
        Json{{"id", id}, {"lang_en", "en " + text}, {"lang_zh", "zh " + text}, {"lang_es", "es " + text}});
  }
  return rows;
}

// Starting from an explicit array keeps an empty list an array; a default JSON value would be
// null.
Json bools(std::initializer_list<bool> values) {
  Json list = Json::array();
  for (bool v : values) {
    list.push_back(v);
  }
  return list;
}

// Gives each test a new controller on reset global settings. Tests call its methods directly and
// write its flag lists as the check boxes would.
class PermissionModel : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    globals::allProperty = Json::object();
  }
  void TearDown() override {
    // One test registers a Spanish localization; left in place, it would decide the labels of the
    // tests that follow.
    core::ServiceLocator::instance().remove<Localization>(QString(), true);
    testing_support::resetPrinterGlobals();
    globals::allProperty = Json::object();
  }
  QString console() { return consoleCapture.text(); }
  // Puts the list in place and spreads it over the groups, without going through the account list.
  // Option rows must be set before this, as their ids decide which entry each flag reads.
  void load(const Json &authority) {
    users.authorityList = authority;
    users.permissionSetting();
  }

  // Members are destroyed in reverse order, so the controller goes first while both captures are
  // still there.
  LogCapture log;  // before the console capture: it silences the console itself
  ConsoleCapture consoleCapture;
  UsersController users;
};

// An option's id is its index in the authority list. With {true, false, true, true}, ids 0 and 3
// read true, while advanced ids 1 and 2 read false and true.
TEST_F(PermissionModel, GroupsTakeTheirFlagsByOptionIdAndKeepThemWhereTheListHasNone) {
  users.update_option_general(permissionRows({0, 3, 9, "x"}));
  users.update_option_advanced(permissionRows({1, 2}));
  // These flags are set after the rows, because new rows reset the group's flags to false.
  users.generalPermission[2] = true;  // id 9 lies beyond the list: this flag stays
  users.generalPermission[3] = true;  // an id that is no integer: this one too
  load(bools({true, false, true, true}));
  EXPECT_EQ(users.generalPermission, (QList<bool>{true, true, true, true}));
  // The flags kept for want of an entry also enter the stored starting state, so the group does
  // not count as changed straight after loading.
  EXPECT_EQ(users.generalPermissionOrigin, users.generalPermission);
  EXPECT_EQ(users.advancedPermission, (QList<bool>{false, true}));
  EXPECT_FALSE(users.selectedAllAdvanced);
  EXPECT_TRUE(users.selectedAllGeneral);
  EXPECT_EQ(users.editedAuthorityList, users.authorityList);
  EXPECT_TRUE(console().contains(QStringLiteral("id 9 lies outside the authority list of 4 entries")));

  // Toggling the option whose id has no entry changes nothing that is sent.
  users.generalPermission[2] = false;
  // The flag now differs from its starting state, which marks the group as changed, but there is
  // no entry for id 9 to write to.
  users.onChanged_General(false);
  EXPECT_EQ(users.editedAuthorityList, bools({true, false, true, true}));
  EXPECT_TRUE(users.isGeneralChanged);
}

// An empty list is not read as a refusal of everything: the flag edited to false and the changed
// mark both survive, and only the list to be sent becomes empty.
TEST_F(PermissionModel, AnEmptyAuthorityListLeavesEveryGroupAsItWas) {
  users.update_option_general(permissionRows({0}));
  load(bools({true}));
  users.onChangedAll_General(false);
  load(Json::array());
  EXPECT_EQ(users.generalPermission, QList<bool>{false});
  EXPECT_TRUE(users.isGeneralChanged);
  EXPECT_TRUE(users.editedAuthorityList.empty());
}

// The RFID group by the printer's module type.
struct RfidCase {
  // Also used as the test's name, so it must be unique and made of letters and digits only.
  const char *name;
  Json moduleType;  // null: the series information has no "rfidModuleType"
  std::vector<Json> uhfIds;
  std::vector<Json> hfIds;
  std::vector<bool> flags;
  int uhfLogLines;  // "option_RFID_UHF error:" entries in the application log
  bool hfConsole;   // "option_RFID_HF error:" on the console
  // When false, the options are simply not compared; it does not claim that they differ.
  bool optionsFromUhf;
};

// GoogleTest finds this overload by the argument's type and prints the case name in messages
// instead of raw bytes.
void PrintTo(const RfidCase &c, std::ostream *os) {
  *os << c.name;
}

// The flags compared as a vector: Qt 6.4's QList<bool> == hands memcmp a null pointer
// for an empty list that never held storage (undefined behaviour, where the sanitized
// build stops), and an emptied group is such a list on one side.
std::vector<bool> flagsOf(const QList<bool> &flags) {
  return std::vector<bool>(flags.begin(), flags.end());
}

class RfidGroup : public PermissionModel, public ::testing::WithParamInterface<RfidCase> {};

TEST_P(RfidGroup, FollowsTheModuleType) {
  const RfidCase &c = GetParam();
  // The group starts with one ticked option, so a group that is kept, giving {true}, can be told
  // from one that is emptied.
  users.option_RFID = permissionRows({42});  // what an earlier load left
  users.rfidPermission = {true};
  users.rfidPermissionOrigin = {true};
  users.selectedAllRFID = true;
  users.update_option_RFID_UHF(permissionRows(c.uhfIds));
  users.update_option_RFID_HF(permissionRows(c.hfIds));
  if (!c.moduleType.is_null()) {
    globals::printerSeries["rfidModuleType"] = c.moduleType;
  }
  load(bools({true, false, true}));
  EXPECT_EQ(flagsOf(users.rfidPermission), c.flags);
  EXPECT_EQ(flagsOf(users.rfidPermissionOrigin), c.flags);
  // An empty group counts as fully selected, because all_of is true on an empty range; the unknown
  // module relies on that.
  EXPECT_EQ(users.selectedAllRFID, std::all_of(c.flags.begin(), c.flags.end(), [](bool f) { return f; }));
  EXPECT_EQ(log.text().count(QStringLiteral("option_RFID_UHF error:")), c.uhfLogLines);
  EXPECT_FALSE(log.contains(QStringLiteral("option_RFID_HF")));
  EXPECT_EQ(console().contains(QStringLiteral("option_RFID_HF error:")), c.hfConsole);
  if (c.optionsFromUhf) {
    EXPECT_EQ(users.option_RFID, users.option_RFID_UHF);
  }
}

// Modules 1 and 3 read the UHF options and 6 the HF ones, while none or 0 leaves the group alone.
// With UHF ids 0, 7, 2 on three entries, id 0 gives true and id 7 has no entry, so the flags end
// as {true}.
INSTANTIATE_TEST_SUITE_P(
    ModuleTypes, RfidGroup,
    ::testing::Values(RfidCase{"NoModuleKeepsTheGroup", nullptr, {0}, {1}, {true}, 0, false, false},
                      RfidCase{"ModuleZeroKeepsTheGroup", 0, {0}, {1}, {true}, 0, false, false},
                      RfidCase{"UhfReadsEveryOption", 3, {0, 1, 2}, {}, {true, false, true}, 0, false, true},
                      // The second option fails: the list ends there, the third cannot follow it.
                      RfidCase{"UhfFailureEndsTheListThere", 1, {0, 7, 2}, {}, {true}, 2, false, true},
                      RfidCase{"HfFailureOnlyOnTheConsole", 6, {0}, {1, "bad"}, {false}, 0, true, false},
                      RfidCase{"UnknownModuleHasNoFlags", 7, {0}, {1}, {}, 0, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Flags and options part ways here: one option row remains while the flags are empty, so the two
// lists need not have the same length.
TEST_F(PermissionModel, AnUnknownModuleKeepsTheOptionsOfTheLastLoad) {
  const Rows before = permissionRows({42});
  users.option_RFID = before;
  globals::printerSeries["rfidModuleType"] = 7;
  load(bools({true}));
  EXPECT_EQ(users.option_RFID, before);
  EXPECT_TRUE(users.rfidPermission.isEmpty());
}

TEST_F(PermissionModel, EditsMarkTheGroupAndGoIntoTheListThatIsSent) {
  users.update_option_general(permissionRows({0, 2}));
  users.update_option_communication(permissionRows({1}));
  load(bools({true, false, false}));
  ASSERT_FALSE(users.isChanged);

  // Position 1 holds the option with id 2, so the edit reaches the third entry of the list to be
  // sent and turns {true, false, false} into {true, false, true}.
  users.generalPermission[1] = true;  // the check box writes the controller's own list
  users.onChanged_General(true);
  EXPECT_TRUE(users.isGeneralChanged);
  EXPECT_TRUE(users.isChanged);
  EXPECT_TRUE(users.selectedAllGeneral);
  EXPECT_EQ(users.editedAuthorityList, bools({true, false, true}));
  // The list as read stays untouched by edits.
  EXPECT_EQ(users.authorityList, bools({true, false, false}));

  users.onChangedAll_Communication(true);
  EXPECT_EQ(users.editedAuthorityList, bools({true, true, true}));

  // Back to what was read: each group and then the whole controller is unchanged again.
  users.generalPermission[1] = false;
  users.onChanged_General(false);
  EXPECT_FALSE(users.isGeneralChanged);
  // Communication is still edited, so the controller as a whole stays changed until that group is
  // back as well.
  EXPECT_TRUE(users.isChanged);
  users.onChangedAll_Communication(false);
  EXPECT_FALSE(users.isCommunicationChanged);
  EXPECT_FALSE(users.isChanged);
  EXPECT_EQ(users.editedAuthorityList, bools({true, false, false}));
}

TEST_F(PermissionModel, SelectAllOnAGroupWithoutOptionsShowsTicked) {
  // The controller starts with flags for this group, so it has to be emptied explicitly.
  users.update_option_management({});
  load(bools({false}));
  users.onChangedAll_Management(true);
  EXPECT_TRUE(users.selectedAllManagement);
  EXPECT_TRUE(users.managementPermission.isEmpty());
  // Ticking everything in an empty group alters no flag, so nothing counts as changed.
  EXPECT_FALSE(users.isManagementChanged);
  EXPECT_TRUE(UsersController::_allSelected({}));
}

TEST_F(PermissionModel, OptionRowsReplaceTheFlagsButNotTheFlagsAsRead) {
  // These are the sizes before any option rows arrive; from then on the number of rows decides.
  EXPECT_EQ(users.generalPermission.size(), 8);
  EXPECT_EQ(users.communicationPermission.size(), 6);
  EXPECT_EQ(users.managementPermission.size(), 3);
  EXPECT_EQ(users.advancedPermission.size(), 20);
  EXPECT_TRUE(users.rfidPermission.isEmpty());
  users.update_option_general(permissionRows({0}));
  load(bools({true}));
  users.update_option_general(permissionRows({0, 1}));
  // Two rows give two flags, both false. The stored starting state still has the one flag of the
  // last load and only follows with the next load.
  EXPECT_EQ(users.generalPermission, (QList<bool>{false, false}));
  EXPECT_EQ(users.generalPermissionOrigin, QList<bool>{true});
}

TEST_F(PermissionModel, TheAccountListFollowsTheSettings) {
  globals::allProperty = Json{{"userNameList", {"op1", "Packer"}}, {"basicAuthorityList", bools({true})}};
  users.update_option_general(permissionRows({0}));
  users.selectedUser = QStringLiteral("op1");
  users.updateUsersData();
  // The basic operator is put in front of the names from the settings, so two names make three
  // entries.
  EXPECT_EQ(users.usersData, (QStringList{QStringLiteral("Basic operator"), "op1", "Packer"}));
  // The first entry is ticked although selectedUser says op1; the name is kept, but it does not
  // choose the row.
  EXPECT_EQ(users.usersSelected, (QList<bool>{true, false, false}));
  EXPECT_FALSE(users.isUserSelected);
  EXPECT_EQ(users.generalPermission, QList<bool>{true});
  EXPECT_EQ(users.selectedUser, QStringLiteral("op1"));

  // Settings without the lists keep what the controller had.
  globals::allProperty = Json::object();
  users.updateUsersData();
  EXPECT_EQ(users.userNameList, (QStringList{"op1", "Packer"}));
  EXPECT_EQ(users.authorityList, bools({true}));

  users.updateUsersDataNew({QStringLiteral("op1")});
  // One name plus the basic operator gives two entries, and this way of updating ticks neither.
  // The permissions are left as they were.
  EXPECT_EQ(users.usersSelected, (QList<bool>{false, false}));
  EXPECT_FALSE(users.isUserSelected);
  EXPECT_EQ(users.generalPermission, QList<bool>{true});
}

TEST_F(PermissionModel, SearchIgnoresCaseAndFindsTheBasicOperatorToo) {
  users.updateUsersDataNew({QStringLiteral("op1"), QStringLiteral("packer")});
  struct Search {
    QString text;
    QStringList found;
  };
  // "OP" matches inside "operator" as well as op1. An empty text finds nobody instead of listing
  // everyone.
  const Search searches[] = {
      {QStringLiteral("OP"), {QStringLiteral("Basic operator"), QStringLiteral("op1")}},
      {QStringLiteral("ack"), {QStringLiteral("packer")}},
      {QStringLiteral("zz"), {}},
      {QString(), {}},
  };
  // All searches run on the same controller, so the empty results also show that earlier matches
  // are replaced.
  for (const Search &s : searches) {
    users.searchUser(s.text);
    EXPECT_EQ(users.searchResults, s.found) << s.text.toStdString();
  }
}

TEST_F(PermissionModel, OptionLabelsComeFromTheColumnOfTheInterfaceLanguage) {
  const Json option = permissionRows({5}).first();
  EXPECT_EQ(users.languageKey, QStringLiteral("lang_zh"));  // before the first look
  EXPECT_EQ(users.optionLabel(option), QStringLiteral("zh 5"));
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("es"))));
  // The label column is stored and changes only when this is called, so registering a new
  // localization alone is not enough.
  users.languageType();
  EXPECT_EQ(users.languageKey, QStringLiteral("lang_es"));
  EXPECT_EQ(users.optionLabel(option), QStringLiteral("es 5"));
}

TEST_F(PermissionModel, RefreshesAfterTheFrameComeOnceForManyChanges) {
  int refreshes = 0;
  QObject::connect(&users, &UsersController::changed, [&] { ++refreshes; });
  users.updatePW(QStringLiteral("a"));
  users.updatePW(QStringLiteral("ab"));
  // The change is only queued so far. Both edits share one signal, which is sent when the event
  // loop runs, and listeners then see the latest value.
  EXPECT_EQ(refreshes, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(users.pw, QStringLiteral("ab"));
}

}  // namespace
