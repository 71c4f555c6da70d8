#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "core/completion.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "printer_files/user_login_controller.h"
#include "printer_sim/sim_accounts.h"
#include "testing/printer_globals_reset.h"

#include <QObject>

#include <optional>

namespace {

using command_sim::CommandSimTest;

const QString kGateAdminPassword = QStringLiteral("gate-admin-pw");

// The decision alone: accounts, the grace after a verification, the remembered password.
TEST(AdminLoginGatePolicyTest, DecidesByAccountsGraceAndCachedPassword) {
  using A = AdminLoginGateAction;
  struct Row {
    bool accounts;
    bool cached;
    std::optional<qint64> verifiedAt;
    qint64 now;
    A expected;
  } rows[] = {
      {false, false, std::nullopt, 1000, A::allow},   {false, true, 0, 100000, A::allow},
      {true, false, 100000, 100000, A::allow},        {true, false, 100000, 129999, A::allow},
      {true, true, 100000, 130000, A::verifyCached},  {true, false, 100000, 130000, A::prompt},
      {true, false, 100001, 100000, A::prompt},  // a clock turned back gives no grace
      {true, true, std::nullopt, 5, A::verifyCached}, {true, false, std::nullopt, 5, A::prompt},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(AdminLoginGatePolicy::decide(row.accounts, row.cached, row.verifiedAt, row.now), row.expected)
        << row.accounts << row.cached << row.verifiedAt.value_or(-1) << " " << row.now;
  }
}

// The gate in front of a simulated printer with accounts, the dialog played by the test.
class AdminGateSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    MobileAdminGate::resetForTest();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UserLoginController>(QString(), true);
    locator.put<UserLoginController>(std::make_unique<UserLoginController>());
    login = locator.tryFind<UserLoginController>();
    MobileAdminGate::setDialogHooks([this]() -> QObject * { return screenShown ? &screen : nullptr; },
                                    [this](QObject *) { return playDialog(); });
  }
  void TearDown() override {
    MobileAdminGate::setDialogHooks({}, {});
    MobileAdminGate::resetForTest();
    core::ServiceLocator::instance().remove<UserLoginController>(QString(), true);
    CommandSimTest::TearDown();
    testing_support::resetPrinterGlobals();
  }

  QCoro::Task<std::optional<QString>> playDialog() {
    ++dialogs;
    if (holdDialog) {
      co_await dialogRelease;
    }
    co_return dialogAnswer;
  }

  void connectWithAccounts(bool enabled) {
    connectPrinter(
        printer_sim::withPrinterAccounts(command_sim::persona(GetParam()), enabled, kGateAdminPassword));
    globals::allProperty = sim->state().allProperty();
  }
  int logins() const { return int(sim->state().commands().count(QStringLiteral("user"))); }
  bool ensure() { return run(MobileAdminGate::ensure(QStringLiteral("firmware.upgrade")), 6000); }

  QObject screen;
  bool screenShown = true;
  bool holdDialog = false;
  core::Completion dialogRelease;
  std::optional<QString> dialogAnswer = kGateAdminPassword;
  int dialogs = 0;
  UserLoginController *login = nullptr;
};

TEST_P(AdminGateSimTest, AccountsOffAllowWithoutAnyCommand) {
  connectWithAccounts(false);
  EXPECT_TRUE(ensure());
  EXPECT_EQ(logins(), 0);
  EXPECT_EQ(dialogs, 0);
}

// Asked once; 29 999 ms later no command; at 30 000 ms one silent login with the
// remembered password.
TEST_P(AdminGateSimTest, GraceThenSilentRecheckThenDialog) {
  connectWithAccounts(true);
  EXPECT_TRUE(ensure());
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(logText().contains(QStringLiteral("[MobileAdminGate/firmware.upgrade] 管理员登录成功")));
  EXPECT_EQ(login->password(), kGateAdminPassword);
  EXPECT_TRUE(login->loginStatus());
  EXPECT_TRUE(login->passwordTimerActive());

  clock.advance(29999);
  EXPECT_TRUE(ensure());
  EXPECT_EQ(logins(), 0);
  clock.advance(1);
  EXPECT_TRUE(ensure());
  EXPECT_EQ(logins(), 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(logText().contains(kGateAdminPassword));
}

TEST_P(AdminGateSimTest, RefusedRememberedPasswordFallsBackToTheDialogAndIsForgotten) {
  connectWithAccounts(true);
  login->setUserName(QStringLiteral("admin"));
  login->setPassword(QStringLiteral("stale-password"));
  dialogAnswer.reset();  // the user cancels
  EXPECT_FALSE(ensure());
  EXPECT_EQ(logins(), 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(login->password().isEmpty());
  EXPECT_TRUE(login->userName().isEmpty());
  EXPECT_FALSE(login->loginStatus());
  const QString log = logText();
  EXPECT_TRUE(
      log.contains(QStringLiteral("[MobileAdminGate/firmware.upgrade] 缓存密码复验未通过，转为弹窗")));
  EXPECT_TRUE(
      log.contains(QStringLiteral("[MobileAdminGate/firmware.upgrade] 用户取消管理员登录，放弃本次写入")));
  EXPECT_FALSE(log.contains(QStringLiteral("stale-password")));
}

TEST_P(AdminGateSimTest, VerificationInTheFutureGivesNoGrace) {
  connectWithAccounts(true);
  MobileAdminGate::_verifiedAtMs = clock.nowMs() + 1;
  EXPECT_TRUE(ensure());
  EXPECT_EQ(dialogs, 1);
}

TEST_P(AdminGateSimTest, TwoChecksAtOnceShareOneDialog) {
  connectWithAccounts(true);
  holdDialog = true;
  RunningTask<bool> first(MobileAdminGate::ensure(QStringLiteral("a")));
  RunningTask<bool> second(MobileAdminGate::ensure(QStringLiteral("b")));
  pumpUntil([&] { return dialogs == 1; });
  EXPECT_FALSE(first.done());
  EXPECT_FALSE(second.done());
  dialogRelease.complete();
  pumpUntil([&] { return first.done() && second.done(); });
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  EXPECT_EQ(dialogs, 1);
}

TEST_P(AdminGateSimTest, WithoutAScreenTheWriteIsRefused) {
  connectWithAccounts(true);
  screenShown = false;
  EXPECT_FALSE(ensure());
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(
      logText().contains(QStringLiteral("[MobileAdminGate/firmware.upgrade] 当前没有可用的页面上下文")));
}

// A connected printer whose settings were never read: without a reader the write is
// refused, never let through as if accounts were off.
TEST_P(AdminGateSimTest, UnreadSettingsOfAConnectedPrinterRefuseWithoutAReader) {
  connectWithAccounts(true);
  globals::allProperty = nlohmann::ordered_json::object();
  EXPECT_FALSE(ensure());
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(logText().contains(QStringLiteral("[MobileAdminGate/firmware.upgrade] 打印机设置未能读取")));
}

TEST_P(AdminGateSimTest, ClearCredentialsLogsOnlyWhenSomethingWasHeld) {
  connectWithAccounts(true);
  const QString line = QStringLiteral("[MobileAdminGate] 已清除管理员凭据: connection-cleanup");
  MobileAdminGate::clearCredentials();
  EXPECT_FALSE(logText().contains(line));
  EXPECT_TRUE(ensure());
  MobileAdminGate::clearCredentials();
  EXPECT_TRUE(logText().contains(line));
  EXPECT_FALSE(MobileAdminGate::_verifiedAtMs.has_value());
  EXPECT_TRUE(login->password().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Channels, AdminGateSimTest, ::testing::Bool());

}  // namespace
