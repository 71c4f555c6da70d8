// The settings-password check against a simulated printer on both channels: the
// printer answers "userLogin" as "checkPassword", and the wrapper's bool follows
// its code.
#include "../files_sim/command_sim_fixture.h"

#include "command/cmd_users.h"

namespace {

using command_sim::CommandSimTest;

struct PasswordCase {
  const char *name;
  const char *password;
  bool accepted;
  const char *level;
  const char *logLine;
};

class PasswordCheckSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    connectPrinter();
    sim->state().setSettingsPassword(QStringLiteral("135790"));
  }
};

// clang-format off
const PasswordCase kPasswords[] = {
  {"right", "135790", true, "INFO", "password correct!"},
  {"wrong", "135791", false, "INFO", "password incorrect!"},
  {"empty", "", false, "INFO", "password incorrect!"},
  {"right_with_a_blank", "135790 ", false, "INFO", "password incorrect!"},
};
// clang-format on

TEST_P(PasswordCheckSimTest, TheWrapperTellsARightPasswordFromAWrongOne) {
  for (const PasswordCase &c : kPasswords) {
    SCOPED_TRACE(c.name);
    const QString entry = QStringLiteral("][") + c.level + QStringLiteral("] ") + c.logLine;
    const qsizetype before = logText().count(entry);
    EXPECT_EQ(run(sdk_func::checkPassWord(QString::fromUtf8(c.password))), c.accepted);
    EXPECT_EQ(logText().count(entry), before + 1) << logText().toStdString();
    EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  }
}

TEST_P(PasswordCheckSimTest, AChangedPasswordIsTheOneThatCounts) {
  ASSERT_TRUE(run(sdk_func::changePassWord(QStringLiteral("246800"))));
  EXPECT_FALSE(run(sdk_func::checkPassWord(QStringLiteral("135790"))));
  EXPECT_TRUE(run(sdk_func::checkPassWord(QStringLiteral("246800"))));
}

INSTANTIATE_TEST_SUITE_P(Channels, PasswordCheckSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
