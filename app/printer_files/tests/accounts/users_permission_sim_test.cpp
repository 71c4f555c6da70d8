// Loading an entry's permissions from the printer, and which accounts the user login
// lets the operator choose.
#include "support/users_sim_fixture.h"

#include "printer_files/users_login_rules.h"

namespace {

using nlohmann::ordered_json;
using users_sim::UsersSimTest;

class UsersPermissionSimTest : public UsersSimTest {
 protected:
  // Gives -1 for a name that is not in usersData, and the tests pass the result straight on as an
  // entry number, so updateUsersData has to run first.
  int indexOf(const QString &name) const { return int(users->usersData.indexOf(name)); }
};

TEST_P(UsersPermissionSimTest, TheDatabaseRowsArriveByGroupWithoutHiddenRows) {
  connectAccountsPrinter();
  loadOptionDatabase();
  EXPECT_EQ(users->option_general.size(), 8);  // the "None" row is left out
  EXPECT_EQ(users->option_communication.size(), 6);
  EXPECT_EQ(users->option_RFID_UHF.size(), 5);
  EXPECT_EQ(users->option_RFID_HF.size(), 3);
  EXPECT_EQ(users->option_management.size(), 4);  // less the account page, with switch-user
  EXPECT_EQ(users->option_advanced.size(), 29);
  EXPECT_EQ(users->generalPermission, QList<bool>(8, false));
}

TEST_P(UsersPermissionSimTest, AnAccountsPermissionsComeFromThePrinterAndEntryZeroFromTheSettings) {
  connectAccountsPrinter();
  loadOptionDatabase();
  users->updateUsersData();
  ASSERT_EQ(users->usersData,
            (QStringList{QStringLiteral("Basic operator"), "op1", "op2", "old", "modified"}));
  // The basic operator group as the settings report it: ids 2 and 9 are off.
  EXPECT_FALSE(users->generalPermission[2]);
  // The two lists share one run of ids: the general options take 0 to 7, so id 9 is the second
  // communication flag, 9 - 8 = 1.
  EXPECT_FALSE(users->communicationPermission[1]);

  EXPECT_TRUE(run(users->getUsersPermission(indexOf("op1"), QStringLiteral("op1")), 6000));
  EXPECT_EQ(users->usersSelected, (QList<bool>{false, true, false, false, false}));
  EXPECT_TRUE(users->isUserSelected);
  EXPECT_EQ(users->selectedUser, QStringLiteral("op1"));
  EXPECT_FALSE(users->generalPermission[0]);  // op1 lacks ids 0, 3 and 8
  EXPECT_TRUE(users->generalPermission[2]);
  EXPECT_FALSE(users->communicationPermission[0]);
  EXPECT_EQ(users->editedAuthorityList, sim->state().users()[1].accountAuthorityList);

  // The group's permissions sit in the printer's settings, not in an account record. The count of
  // getAllProperty commands must rise by exactly one, which shows a fresh read instead of values
  // kept from before.
  const int readsBefore = commandCount(QStringLiteral("getAllProperty"));
  EXPECT_TRUE(run(users->getUsersPermission(0), 20000));
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), readsBefore + 1);
  EXPECT_FALSE(users->isUserSelected);
  EXPECT_EQ(users->selectedUser, QStringLiteral("Basic operator"));
  EXPECT_EQ(users->editedAuthorityList, sim->state().allProperty()["basicAuthorityList"]);
}

TEST_P(UsersPermissionSimTest, ARefusedPermissionRequestKeepsThePreviousEntry) {
  connectAccountsPrinter();
  loadOptionDatabase();
  users->updateUsersData();
  ASSERT_TRUE(run(users->getUsersPermission(indexOf("op1")), 6000));
  // Copies, because the members themselves would change if the refused request overwrote them.
  // Were op2's list to land there while op1 stays ticked, the two would no longer belong together.
  const QList<bool> op1General = users->generalPermission;
  const ordered_json op1List = users->editedAuthorityList;

  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["user"] = {1, 403}; });
  EXPECT_FALSE(run(users->getUsersPermission(indexOf("op2")), 6000));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x002 getFail")});
  EXPECT_EQ(users->usersSelected, (QList<bool>{false, true, false, false, false}));
  EXPECT_EQ(users->selectedUser, QStringLiteral("op1"));
  EXPECT_TRUE(users->isUserSelected);
  EXPECT_EQ(users->generalPermission, op1General);
  EXPECT_EQ(users->editedAuthorityList, op1List);

  // From the basic operator group the refusal goes back there too.
  ASSERT_TRUE(run(users->getUsersPermission(0), 20000));
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["user"] = {1, 403}; });
  EXPECT_FALSE(run(users->getUsersPermission(indexOf("op2")), 6000));
  EXPECT_EQ(users->usersSelected, (QList<bool>{true, false, false, false, false}));
  EXPECT_FALSE(users->isUserSelected);
}

TEST_P(UsersPermissionSimTest, OnlyAccountsThatMaySwitchUsersCanBeChosen) {
  connectAccountsPrinter();
  users->updateUsersData();
  struct Choice {
    const char *name;
    bool allowed;
    bool warned;
  };
  // op2 is turned down without a warning; old is let through with one. It comes last so that the
  // two rows expecting no warning are checked before its warning is in the log.
  const Choice choices[] = {{"op1", true, false}, {"op2", false, false}, {"old", true, true}};
  for (const Choice &c : choices) {
    // canSelectUser takes no name: it judges the entry whose permissions were loaded last, so each
    // request has to finish before the check.
    ASSERT_TRUE(run(users->getUsersPermission(indexOf(c.name)), 6000)) << c.name;
    EXPECT_EQ(users_login::canSelectUser(*users), c.allowed) << c.name;
    // A list of 59 flags has the indexes 0 to 58, so index 59 is past its end. That is what the
    // expected text reports, along with letting the account through.
    EXPECT_EQ(logged(QStringLiteral("WARNING"),
                     QStringLiteral(
                         "UsersLogin.onChange: 权限数组长度 59 不含权限位 59（固件无「切换用户」权限项），"
                         "本次按放行处理")),
              c.warned)
        << c.name;
  }
}

TEST_P(UsersPermissionSimTest, TheUserLoginOffersAdminAndThePrintersAccounts) {
  connectAccountsPrinter();
  EXPECT_EQ(users_login::initUserList(), (QStringList{"admin", "op1", "op2", "old", "modified"}));
  // A missing list and one that is a string instead of an array both leave admin alone; the text
  // "op1" is not taken for an account name.
  globals::allProperty.erase("userNameList");
  EXPECT_EQ(users_login::initUserList(), QStringList{"admin"});
  globals::allProperty["userNameList"] = "op1";
  EXPECT_EQ(users_login::initUserList(), QStringList{"admin"});
}

// Bool() gives false and true, so each test above runs twice, and the generator turns the value
// into the "plain" or "encrypted" at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Channels, UsersPermissionSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
