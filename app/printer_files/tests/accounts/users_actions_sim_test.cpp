// The users page's account actions against a printer with accounts: the bodies they
// send, what the list shows afterwards, and the replies they must not misread.
#include "support/users_sim_fixture.h"

#include "printer_files/users_page_actions.h"

#include "command/cmd_users.h"

namespace {

using nlohmann::ordered_json;
using users_sim::UsersSimTest;

// The panel's story: "loading", then "done" or "failed".
class RecordingActionPanel : public users_actions::ActionPanel {
 public:
  // Events are appended in call order, so comparing the whole list checks the order and the number
  // of calls at once.
  void showLoading() override { events << QStringLiteral("loading"); }
  void finish(bool success) override {
    events << (success ? QStringLiteral("done") : QStringLiteral("failed"));
  }
  QStringList events;
};

// Adds a recording panel and helpers that look at both sides of an action: the controller's list
// and the accounts the simulated printer holds.
class UsersActionsSimTest : public UsersSimTest {
 protected:
  void SetUp() override {
    UsersSimTest::SetUp();
    panel = std::make_shared<RecordingActionPanel>();
  }
  // These globals outlive the fixture object; a connection flag or pending setting left here would
  // leak into the next test.
  void TearDown() override {
    globals::isConnected = false;
    globals::setProperty = ordered_json::object();
    UsersSimTest::TearDown();
  }
  // A printer with accounts, its option rows in the controller and the list built.
  void openUsersPage() {
    connectAccountsPrinter();
    // The actions check this flag first and refuse with a connectFail tip while it is false.
    globals::isConnected = true;
    loadOptionDatabase();
    users->updateUsersData();
  }
  // Gives the row in the page's list, where row 0 is the basic operator group and not an account;
  // -1 when the name is not listed.
  int indexOf(const QString &name) const { return int(users->usersData.indexOf(name)); }
  // A failed assertion ends this helper alone; the calling test runs on.
  void select(const QString &name) { ASSERT_TRUE(run(users->getUsersPermission(indexOf(name)), 6000)); }
  // Picks the user commands with the given "fun" in the order the printer got them. A body without
  // "fun" reads as an empty string and is skipped.
  std::vector<ordered_json> userBodies(const char *fun) const {
    std::vector<ordered_json> bodies;
    for (const ordered_json &body : sim->state().userCommands()) {
      if (body.value("fun", std::string()) == fun) {
        bodies.push_back(body);
      }
    }
    return bodies;
  }
  void setPassword(const QString &name, const QString &password) {
    // This is a copy, so the change takes effect with setUsers below. An unknown name changes
    // nothing.
    auto accounts = sim->state().users();
    for (auto &account : accounts) {
      if (account.userName == name) {
        account.userPassword = password;
      }
    }
    sim->state().setUsers(accounts);
  }
  QStringList accountsOnPrinter() const {
    QStringList names;
    for (const auto &account : sim->state().users()) {
      names << account.userName;
    }
    return names;
  }
  // closed counts how often the action asks for its dialog to be closed: once after a success, not
  // at all after a refusal.
  bool addUser(const QString &name, const QString &password) {
    return run(users_actions::addUser(*users, name, password, panel, [this] { ++closed; }), 6000);
  }
  // Waits for the settings read-back started behind an action, then joins it (a
  // second read-back waits for the running one).
  void joinReadBack(int readsBefore) {
    // readsBefore has to be counted before the action starts. Counted later, it could already
    // include the read-back, and this would wait for one that never comes.
    pumpUntil([&] { return commandCount(QStringLiteral("getAllProperty")) > readsBefore; }, 20000);
    ASSERT_TRUE(run(settingsFixture->controller->retrieveFromPrinter(), 20000));
  }

  std::shared_ptr<RecordingActionPanel> panel;
  int closed = 0;
};

TEST_P(UsersActionsSimTest, AddSendsTheBasicGroupAndShowsTheNewListWithNothingSelected) {
  openUsersPage();
  // op1 is taken off the printer first, so its return to the list can come from nothing but the
  // add below.
  sim->state().setUsers([&] {
    auto accounts = sim->state().users();
    std::erase_if(accounts, [](const auto &a) { return a.userName == QLatin1String("op1"); });
    return accounts;
  }());
  // The page must forget op1 as well; a name still in its list would be refused as existing before
  // anything is sent.
  ASSERT_TRUE(run(settingsFixture->controller->retrieveFromPrinter()));
  users->updateUsersData();
  ASSERT_FALSE(users->usersData.contains(QStringLiteral("op1")));
  const int readsBefore = commandCount(QStringLiteral("getAllProperty"));

  EXPECT_TRUE(addUser(QStringLiteral("op1"), QStringLiteral("pw")));

  const auto bodies = userBodies("add");
  ASSERT_EQ(bodies.size(), 1u);
  ordered_json expected = {{"fun", "add"}, {"userName", "op1"}, {"userPassword", "pw"}};
  // A new account starts with the permissions of the basic group, taken from the printer's
  // settings. Comparing the dumps makes the key order count too.
  expected["userAuthority"] = globals::allProperty["basicAuthorityList"];
  EXPECT_EQ(bodies[0].dump(), expected.dump());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(panel->events, (QStringList{"loading", "done"}));
  EXPECT_TRUE(users->usersData.contains(QStringLiteral("op1")));
  // One flag per row of the new list, all false: the rebuild must resize the flags along with the
  // names.
  EXPECT_EQ(users->usersSelected, QList<bool>(users->usersData.size(), false));
  EXPECT_FALSE(users->isUserSelected);
  pumpUntil([&] { return commandCount(QStringLiteral("getAllProperty")) > readsBefore; }, 20000);
  // One add causes exactly one read of the settings.
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), readsBefore + 1);
  // Joined so that the read-back does not run on into the teardown.
  joinReadBack(readsBefore);
}

TEST_P(UsersActionsSimTest, AnAddThePrinterAnswersWithoutDataStillCountsAndTheListComesFromTheSettings) {
  openUsersPage();
  // The reply then carries no account list, so op3 can reach the page through the settings
  // read-back alone.
  sim->faults().update([](printer_sim::Faults &f) { f.userRepliesWithoutData = 1; });
  EXPECT_TRUE(addUser(QStringLiteral("op3"), QStringLiteral("pw3")));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(panel->events, (QStringList{"loading", "done"}));
  EXPECT_TRUE(tips.isEmpty()) << tips.join(QLatin1Char(';')).toStdString();
  // addUser has already returned by now; the list catches up later, hence the wait.
  pumpUntil([&] { return users->usersData.contains(QStringLiteral("op3")); }, 20000);
  EXPECT_EQ(users->usersData,
            (QStringList{QStringLiteral("Basic operator"), "op1", "op2", "old", "modified", "op3"}));
  EXPECT_EQ(users->usersSelected, QList<bool>(6, false));
}

TEST_P(UsersActionsSimTest, AddRefusedByThePrinterKeepsTheDialogAndSaysSo) {
  openUsersPage();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["user"] = {1, 409}; });
  EXPECT_FALSE(addUser(QStringLiteral("op3"), QStringLiteral("pw3")));
  // The dialog stays open, so what was typed is not lost.
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(panel->events, (QStringList{"loading", "failed"}));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x026 addUserError")});
}

TEST_P(UsersActionsSimTest, RefusedInputSendsNothing) {
  openUsersPage();
  struct Case {
    const char *name;
    const char *password;
    const char *tip;
  };
  // With both fields empty the name is reported, so it is checked before the password. "admin" is
  // refused although the page's list does not show it, and the name of the basic group is taken as
  // well.
  const Case cases[] = {
      {"", "", "0x015 DEF_LANG_ACCOUNT_EMPTY"},
      {"admin", "pw", "0x025 DEF_LANG_USER_EXIST"},
      {"Basic operator", "pw", "0x025 DEF_LANG_USER_EXIST"},
      {"op2", "pw", "0x025 DEF_LANG_USER_EXIST"},
      {"op3", "", "0x015 DEF_LANG_NEW_PASSWORD_EMPTY"},
  };
  for (const Case &c : cases) {
    // Cleared for each case, so that the comparison sees the tip of this case alone.
    tips.clear();
    EXPECT_FALSE(addUser(QString::fromUtf8(c.name), QString::fromUtf8(c.password))) << c.name;
    EXPECT_EQ(tips, QStringList{QString::fromLatin1(c.tip)}) << c.name;
  }
  EXPECT_TRUE(userBodies("add").empty());
  // Input is checked before the panel is touched: a refusal shows no loading state.
  EXPECT_TRUE(panel->events.isEmpty());
  // Only letter case differs: it is a name of its own and goes to the printer.
  const int readsBefore = commandCount(QStringLiteral("getAllProperty"));
  EXPECT_TRUE(addUser(QStringLiteral("OP2"), QStringLiteral("pw")));
  EXPECT_EQ(userBodies("add").size(), 1u);
  joinReadBack(readsBefore);
}

TEST_P(UsersActionsSimTest, PasswordChangesReadEverySuccessReplyAsSuccess) {
  openUsersPage();
  // repliesWithData sets how many user replies carry data. Such a reply to a password command must
  // still be read as success.
  struct Case {
    const char *what;
    bool reset;
    int repliesWithData;
    const char *oldPassword;
    bool expected;
  };
  const Case cases[] = {
      {"change", false, 0, "op1-pw", true},
      {"change answered with data", false, 1, "op1-pw", true},
      {"change with a wrong previous password", false, 0, "not-it", false},
      {"reset", true, 0, "", true},
      {"reset answered with data", true, 1, "", true},
  };
  int n = 0;
  for (const Case &c : cases) {
    // Earlier cases change the password. After the first it is new-1, and the second would fail
    // with op1-pw as its previous password.
    setPassword(QStringLiteral("op1"), QStringLiteral("op1-pw"));
    sim->faults().update([&](printer_sim::Faults &f) { f.userRepliesWithData = c.repliesWithData; });
    panel->events.clear();
    int closes = 0;
    // n also counts the failing case, so the first reset, fourth in the table, gets new-4, the
    // password expected in its body below.
    const QString next = QStringLiteral("new-%1").arg(++n);
    auto closeDialog = [&] { ++closes; };
    const bool result =
        c.reset ? run(users_actions::resetPassword(QStringLiteral("op1"), next, panel, closeDialog), 6000)
                : run(users_actions::changePassword(QStringLiteral("op1"), QString::fromLatin1(c.oldPassword),
                                                    next, panel, closeDialog),
                      6000);
    EXPECT_EQ(result, c.expected) << c.what;
    EXPECT_EQ(closes, c.expected ? 1 : 0) << c.what;
    EXPECT_EQ(panel->events, (QStringList{"loading", c.expected ? "done" : "failed"})) << c.what;
    // The result is checked by logging in: the new password must work after a success, the
    // previous one after a refusal.
    const QString now = c.expected ? next : QStringLiteral("op1-pw");
    EXPECT_FALSE(run(sdk_func::UserLogin(QStringLiteral("op1"), now), 6000).isFalse()) << c.what;
  }
  const auto resets = userBodies("resetPassword");
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[0].dump(),
            ordered_json({{"fun", "resetPassword"}, {"userName", "op1"}, {"userPassword", "new-4"}}).dump());
  const auto changes = userBodies("changePassword");
  // Three, not two: a wrong previous password is not recognised on this side. It goes out and the
  // printer refuses it.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].dump(), ordered_json({{"fun", "changePassword"},
                                             {"userName", "op1"},
                                             {"userOldPassword", "op1-pw"},
                                             {"userNewPassword", "new-1"}})
                                   .dump());
}

TEST_P(UsersActionsSimTest, PasswordInputIsCheckedBeforeAnythingIsSent) {
  openUsersPage();
  struct Case {
    const char *oldPassword;
    const char *newPassword;
    const char *tip;
  };
  // When both are empty the previous password is reported, so it is checked first.
  const Case cases[] = {
      {"", "", "0x015 DEF_LANG_OLD_PASSWORD_EMPTY"},
      {"", "new", "0x015 DEF_LANG_OLD_PASSWORD_EMPTY"},
      {"old", "", "0x015 DEF_LANG_NEW_PASSWORD_EMPTY"},
  };
  for (const Case &c : cases) {
    tips.clear();
    EXPECT_FALSE(run(users_actions::changePassword(QStringLiteral("op1"), QString::fromLatin1(c.oldPassword),
                                                   QString::fromLatin1(c.newPassword), panel, {})));
    EXPECT_EQ(tips, QStringList{QString::fromLatin1(c.tip)}) << c.oldPassword << "/" << c.newPassword;
  }
  tips.clear();
  // A reset asks for no previous password, so the new one is all there is to check.
  EXPECT_FALSE(run(users_actions::resetPassword(QStringLiteral("op1"), QString(), panel, {})));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x015 DEF_LANG_NEW_PASSWORD_EMPTY")});
  EXPECT_TRUE(userBodies("changePassword").empty());
  EXPECT_TRUE(userBodies("resetPassword").empty());
  EXPECT_TRUE(panel->events.isEmpty());
}

TEST_P(UsersActionsSimTest, DeleteRemovesTheSelectedAccountAndLeavesNothingSelected) {
  openUsersPage();
  // deleteUser gets no name; it takes the account from the selected row.
  select(QStringLiteral("op2"));
  EXPECT_TRUE(run(users_actions::deleteUser(*users, panel), 6000));
  const auto bodies = userBodies("del");
  ASSERT_EQ(bodies.size(), 1u);
  // The command takes a list of names, even for a single account.
  EXPECT_EQ(bodies[0].dump(), ordered_json({{"fun", "del"}, {"userNameList", {"op2"}}}).dump());
  EXPECT_FALSE(accountsOnPrinter().contains(QStringLiteral("op2")));
  EXPECT_EQ(users->usersData, (QStringList{QStringLiteral("Basic operator"), "op1", "old", "modified"}));
  // Four rows are left. The row that moved up into the place of op2 must not inherit its
  // selection.
  EXPECT_EQ(users->usersSelected, QList<bool>(4, false));
  EXPECT_FALSE(users->isUserSelected);
  EXPECT_EQ(panel->events, (QStringList{"loading", "done"}));
  EXPECT_TRUE(console().contains(QStringLiteral("delete------")));
}

TEST_P(UsersActionsSimTest, ADeleteAnsweredWithoutAListRebuildsItFromTheSettings) {
  openUsersPage();
  select(QStringLiteral("op1"));
  // Set after select(), which talks to the printer as well and could use up the single faulty
  // reply.
  sim->faults().update([](printer_sim::Faults &f) { f.userRepliesWithoutData = 1; });
  const int readsBefore = commandCount(QStringLiteral("getAllProperty"));
  EXPECT_TRUE(run(users_actions::deleteUser(*users, panel), 30000));
  // Unlike the add, the delete waits for this read-back before it returns, so the list can be
  // checked without pumping; hence also the longer time limit.
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), readsBefore + 1);
  EXPECT_EQ(users->usersData, (QStringList{QStringLiteral("Basic operator"), "op2", "old", "modified"}));
  EXPECT_FALSE(users->isUserSelected);
}

TEST_P(UsersActionsSimTest, DeleteNeedsAPrinterAndAnAccount) {
  openUsersPage();
  // Entry 0 is selected after opening: the basic operator group cannot be deleted.
  EXPECT_FALSE(run(users_actions::deleteUser(*users, panel)));
  select(QStringLiteral("op1"));
  // Disconnected after the selection, because select() needs the printer to answer.
  globals::isConnected = false;
  EXPECT_FALSE(run(users_actions::deleteUser(*users, panel)));
  // A single tip from two refusals: the one for the basic group is silent, the one for the missing
  // connection is reported.
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x001 connectFail")});
  EXPECT_TRUE(userBodies("del").empty());
  EXPECT_TRUE(panel->events.isEmpty());
}

TEST_P(UsersActionsSimTest, AnAccountsPermissionsGoByTheAccountCommandAndAreReadBackASecondLater) {
  openUsersPage();
  select(QStringLiteral("op1"));
  users->generalPermission[0] = true;  // op1 lacks id 0
  // Called as the page would after a tick: it carries the changed flag into the edited list and
  // marks the page as changed.
  users->onChanged_General(true);
  ASSERT_TRUE(users->isChanged);
  ASSERT_TRUE(users_actions::canSendPermissions(*users));
  // Kept from before the send, so that the body and the printer's state are both compared with the
  // edit itself and not with what was read back.
  const ordered_json edited = users->editedAuthorityList;
  // A baseline, so that permission reads made while opening the page and selecting op1 do not
  // count.
  const int readsBefore = int(userBodies("getAccountAuthorityList").size());

  // Not awaited, since the test has to look at the moment between the send and the read-back.
  RunningTask<bool> sending(users_actions::permissionConfig(*users, panel));
  pumpUntil([&] { return userBodies("setAccountAuthorityList").size() == 1; }, 6000);
  const auto bodies = userBodies("setAccountAuthorityList");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].dump(),
            ordered_json(
                {{"fun", "setAccountAuthorityList"}, {"userName", "op1"}, {"accountAuthorityList", edited}})
                .dump());
  // Taken once the printer has the command, so the difference below measures the pause and not the
  // sending.
  const qint64 sentAt = clock.nowMs();
  // Read back only once a second has passed.
  pumpUntil([&] { return int(userBodies("getAccountAuthorityList").size()) > readsBefore; }, 6000);
  EXPECT_GE(clock.nowMs() - sentAt, 1000);
  pumpUntil([&] { return sending.done(); }, 6000);
  EXPECT_TRUE(sending.take());
  EXPECT_EQ(int(userBodies("getAccountAuthorityList").size()), readsBefore + 1);
  // op1 is the second account the simulator holds, which is a position in its own list and not a
  // row of the page.
  EXPECT_EQ(sim->state().users()[1].accountAuthorityList, edited);
  EXPECT_TRUE(users->generalPermission[0]);
  // Reading the permissions back ends the edit; what the page shows is the printer's state again.
  EXPECT_FALSE(users->isChanged);
  EXPECT_EQ(panel->events, (QStringList{"loading", "done"}));
}

TEST_P(UsersActionsSimTest, AnAccountSendAnsweredWithDataCountsAsDone) {
  openUsersPage();
  select(QStringLiteral("op2"));
  users->onChangedAll_Communication(true);
  // Data in the reply to a permission command must not be taken for an error. Set after the
  // selection, so that it meets the send.
  sim->faults().update([](printer_sim::Faults &f) { f.userRepliesWithData = 1; });
  EXPECT_TRUE(run(users_actions::permissionConfig(*users, panel), 6000));
  EXPECT_EQ(panel->events, (QStringList{"loading", "done"}));
}

TEST_P(UsersActionsSimTest, TheBasicGroupGoesAsASettingThroughTheSettingsSend) {
  openUsersPage();
  // Opening the page selects row 0, so no select() is needed to edit the basic group.
  ASSERT_EQ(users->usersSelected.value(0), true);
  users->onChangedAll_General(true);
  const ordered_json edited = users->editedAuthorityList;
  EXPECT_TRUE(run(users_actions::permissionConfig(*users, panel), 20000));
  const auto log = sim->state().setPropertyLog();
  ASSERT_FALSE(log.empty());
  // The list travels as an ordinary setting, alone in its body; the account command checked next
  // stays unused.
  EXPECT_EQ(log.back().dump(), ordered_json({{"basicAuthorityList", edited}}).dump());
  EXPECT_TRUE(userBodies("setAccountAuthorityList").empty());
  EXPECT_EQ(sim->state().allProperty()["basicAuthorityList"], edited);
  // A successful send empties the pending settings, so the list is not sent again with the next
  // change.
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(panel->events, (QStringList{"loading", "done"}));
}

TEST_P(UsersActionsSimTest, NothingIsSentWithoutASelectedEntryOrPastTheHotspotRule) {
  openUsersPage();
  select(QStringLiteral("op1"));
  users->onChangedAll_General(true);
  // After an add or a delete no entry is selected: the edits belong to nobody.
  users->updateUsersDataNew(users->userNameList);
  // The rebuilt list drops the selection but not the changed flag, so the flag alone cannot decide
  // whether sending is allowed.
  EXPECT_TRUE(users->isChanged);
  EXPECT_FALSE(users_actions::canSendPermissions(*users));
  EXPECT_FALSE(run(users_actions::permissionConfig(*users, panel)));
  EXPECT_TRUE(userBodies("setAccountAuthorityList").empty());

  // Entry 0 with a pending hotspot password the rule refuses.
  ASSERT_TRUE(run(users->getUsersPermission(0), 20000));
  // A fresh edit on a selected row, which leaves the hotspot rule as the reason for the refusal.
  users->onChangedAll_General(true);
  // The rule combines settings the printer reported with a password that is still pending.
  globals::allProperty["APSwitch"] = true;
  globals::allProperty["APSecurity"] = 2;
  globals::setProperty["APPassword"] = "short";
  const std::size_t setsBefore = sim->state().setPropertyLog().size();
  EXPECT_FALSE(run(users_actions::permissionConfig(*users, panel)));
  EXPECT_EQ(sim->state().setPropertyLog().size(), setsBefore);
  // The refusal comes before the list joins the pending settings; otherwise a later send of
  // something else would carry it along.
  EXPECT_FALSE(globals::setProperty.contains("basicAuthorityList"));
  EXPECT_TRUE(panel->events.isEmpty());

  // The refused hotspot password is still pending here, yet the missing connection is what gets
  // reported.
  globals::isConnected = false;
  tips.clear();
  EXPECT_FALSE(run(users_actions::permissionConfig(*users, panel)));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x001 connectFail")});
}

TEST_P(UsersActionsSimTest, ARefusedSendKeepsTheEditsAndThePendingSettings) {
  openUsersPage();
  select(QStringLiteral("op1"));
  users->onChangedAll_General(true);
  const ordered_json edited = users->editedAuthorityList;
  // Armed after select(), whose own user command would otherwise run into the fault.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["user"] = {1, 500}; });
  EXPECT_FALSE(run(users_actions::permissionConfig(*users, panel), 6000));
  EXPECT_EQ(panel->events, (QStringList{"loading", "failed"}));
  // No read-back replaces the edits after a failed send, so the user can send the same list again.
  EXPECT_TRUE(users->isChanged);
  EXPECT_EQ(users->editedAuthorityList, edited);
}

// Runs every case of the suite on both channels; the generator turns the bool into a readable
// suffix, "plain" or "encrypted".
INSTANTIATE_TEST_SUITE_P(Channels, UsersActionsSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
