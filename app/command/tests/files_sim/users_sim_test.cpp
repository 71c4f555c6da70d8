/*
 * Checks the account commands and the settings password on both channels, each from two sides: the
 * simulator's account list shows what the printer received, and the captured console text shows
 * how the sent body was printed. Together they prove that passwords reach the printer intact while
 * the printed copy masks them. Replies come as SdkReplyValue, which holds either JSON or a plain
 * true or false, so a test asks for the form that its command gives.
 */
#include "command_sim_fixture.h"

#include "command/cmd_users.h"
#include "testing/console_capture.h"

#include <cstdio>

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

class UsersSimTest : public CommandSimTest {
 protected:
  // The capture starts after connecting, so the console text holds the commands of the test and
  // not the handshake.
  void SetUp() override {
    CommandSimTest::SetUp();
    connectPrinter();
    // The console copy of every body, to see what was sent and how it was masked.
    _console = std::make_unique<ConsoleCapture>();
    ASSERT_TRUE(_console->valid());
  }
  void TearDown() override {
    _console.reset();
    CommandSimTest::TearDown();
  }
  QString console() { return _console->text(); }
  // Looks the account up afresh at each call and returns a copy, so a result does not follow later
  // changes; an unknown name gives nullopt. Assert that there is a value before using ->.
  std::optional<printer_sim::UserAccount> account(const QString &name) {
    for (const auto &u : sim->state().users()) {
      if (u.userName == name) {
        return u;
      }
    }
    return std::nullopt;
  }
  std::unique_ptr<ConsoleCapture> _console;
};

// The steps build on each other: the account added first has its password changed, logs in with
// the new one and is then deleted, so their order matters.
TEST_P(UsersSimTest, AddChangePasswordAndDelete) {
  // Both real passwords contain the word "Secret", so a single search for it at the end covers the
  // add, the change and the login.
  const SdkReplyValue added = run(sdk_func::UserAdd(QStringLiteral("packer"), QStringLiteral("first-Secret"),
                                                    ordered_json::array({"print"})));
  // The printer answers an add and a delete with the account names it now holds.
  ASSERT_TRUE(added.get<ordered_json>()) << added.describe().toStdString();
  EXPECT_EQ(added.get<ordered_json>()->at("userNameList"), ordered_json::array({"operator", "packer"}));
  ASSERT_TRUE(account(QStringLiteral("packer")));
  EXPECT_EQ(account(QStringLiteral("packer"))->userPassword, QStringLiteral("first-Secret"));
  EXPECT_EQ(account(QStringLiteral("packer"))->userAuthority, ordered_json::array({"print"}));

  EXPECT_TRUE(run(sdk_func::UserChangePwd(QStringLiteral("packer"), QStringLiteral("first-Secret"),
                                          QStringLiteral("second-Secret")))
                  .isTrue());
  EXPECT_EQ(account(QStringLiteral("packer"))->userPassword, QStringLiteral("second-Secret"));
  // The wrong old password is refused.
  EXPECT_TRUE(run(sdk_func::UserChangePwd(QStringLiteral("packer"), QStringLiteral("first-Secret"),
                                          QStringLiteral("third")))
                  .isFalse());

  // Logging in with the second password also shows that the refused change just before left the
  // password as it was.
  const SdkReplyValue login =
      run(sdk_func::UserLogin(QStringLiteral("packer"), QStringLiteral("second-Secret"), 5000));
  ASSERT_TRUE(login.get<ordered_json>()) << login.describe().toStdString();
  EXPECT_EQ(login.get<ordered_json>()->at("userName"), "packer");

  const SdkReplyValue deleted = run(sdk_func::UserDel({QStringLiteral("packer")}));
  ASSERT_TRUE(deleted.get<ordered_json>()) << deleted.describe().toStdString();
  EXPECT_EQ(deleted.get<ordered_json>()->at("userNameList"), ordered_json::array({"operator"}));
  EXPECT_FALSE(account(QStringLiteral("packer")));

  // Taken once after all the commands, so the searches below cover the whole exchange.
  const QString sent = console();
  // The body is compared as literal text, so the order of its keys counts as well: adding or
  // moving a field in the command means changing this string.
  EXPECT_TRUE(sent.contains(QStringLiteral(
      R"("data":{"fun":"add","userName":"packer","userPassword":"<redacted>","userAuthority":["print"]})")))
      << sent.toStdString();
  EXPECT_TRUE(sent.contains(QStringLiteral(
      R"("data":{"fun":"changePassword","userName":"packer","userOldPassword":"<redacted>","userNewPassword":"<redacted>"})")));
  EXPECT_TRUE(sent.contains(QStringLiteral(R"("data":{"fun":"del","userNameList":["packer"]})")));
  EXPECT_FALSE(sent.contains(QStringLiteral("Secret")));
  // The log is a second place where a password could show up, apart from the console.
  EXPECT_FALSE(logText().contains(QStringLiteral("Secret")));
}

TEST_P(UsersSimTest, AuthorityListAndReset) {
  EXPECT_TRUE(run(sdk_func::UserSetAccountAuthorityList(QStringLiteral("operator"),
                                                        ordered_json::array({"print", "files"})))
                  .isTrue());
  // Setting the list answers with a plain true, while reading it gives JSON, hence the two kinds
  // of check.
  const SdkReplyValue list = run(sdk_func::UserGetAccountAuthorityList(QStringLiteral("operator")));
  ASSERT_TRUE(list.get<ordered_json>());
  EXPECT_EQ(list.get<ordered_json>()->at("accountAuthorityList"), ordered_json::array({"print", "files"}));
  EXPECT_TRUE(run(sdk_func::UserResetPwd(QStringLiteral("operator"), QStringLiteral("reset-pw"))).isTrue());
  EXPECT_EQ(account(QStringLiteral("operator"))->userPassword, QStringLiteral("reset-pw"));
  // An account that does not exist gives false rather than JSON, and the log line below records
  // the printer's code.
  EXPECT_TRUE(run(sdk_func::UserResetPwd(QStringLiteral("nobody"), QStringLiteral("x"))).isFalse());
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("user function error 404!")));
}

TEST_P(UsersSimTest, SettingsPasswordChange) {
  // This password is kept apart from the accounts, in the simulator's settingsPassword(). The
  // printed body masks it too but leaves the user name readable.
  EXPECT_TRUE(run(sdk_func::changePassWord(QStringLiteral("654321"))));
  EXPECT_EQ(sim->state().settingsPassword(), QStringLiteral("654321"));
  EXPECT_TRUE(console().contains(QStringLiteral(R"("data":{"username":"8jima","password":"<redacted>"})")));
}

TEST_P(UsersSimTest, EmptyDeleteListIsAnEmptyArray) {
  EXPECT_TRUE(run(sdk_func::UserDel({})).get<ordered_json>());
  // The key must be there with an empty array, neither left out nor null.
  EXPECT_TRUE(console().contains(QStringLiteral(R"("data":{"fun":"del","userNameList":[]})")));
  // An empty list deletes nobody: the printer still holds two accounts.
  EXPECT_EQ(sim->state().users().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Channels, UsersSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
