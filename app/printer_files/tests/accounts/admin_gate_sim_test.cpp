// The administrator gate and the login steps of both dialogs against a printer.
#include "support/users_sim_fixture.h"

#include "printer_files/users_login_rules.h"

#include <QRegularExpression>

namespace {

using nlohmann::ordered_json;
using Outcome = UserLoginController::AdminLoginOutcome;
using users_sim::kAdminPassword;
using users_sim::UsersSimTest;

// The cases below run once for each value of the bool parameter, "plain" for false and "encrypted"
// for true. None of them reads the parameter itself, so the gate has to behave alike on both.
class AdminGateSimTest : public UsersSimTest {};

TEST_P(AdminGateSimTest, WithoutAccountsTheGatePassesAtOnce) {
  connectAccountsPrinter(false);
  // The first pass has the setting reported as off, the second has no such key at all; the gate
  // must read both as "no accounts".
  for (const bool present : {true, false}) {
    if (!present) {
      globals::allProperty.erase("isEnableAccount");
    }
    // Shut the gate again, or the second pass would succeed on the status left by the first.
    login->setLoginStatus(false);
    run(login->showAdminLogin());
    EXPECT_TRUE(login->loginStatus()) << present;
  }
  EXPECT_EQ(dialogsShown, 0);
  // The gate decides from the stored setting; not even a login command goes out.
  EXPECT_EQ(commandCount(QStringLiteral("user")), 0);
}

TEST_P(AdminGateSimTest, ARememberedPasswordLogsInAgainSilentlyUntilItIsForgotten) {
  connectAccountsPrinter();
  // No password yet: the dialog; a wrong one refused by the printer keeps the gate shut.
  dialogAction = [this]() -> QCoro::Task<> {
    const Outcome outcome = co_await login->adminDialogLogin(QStringLiteral("wrong"), false);
    EXPECT_EQ(outcome, Outcome::Refused);
  };
  run(login->showAdminLogin(), 6000);
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_FALSE(login->loginStatus());
  // A password is remembered once the printer has accepted it, so the refused one leaves nothing
  // behind for a silent login.
  EXPECT_TRUE(login->password().isEmpty());

  dialogAction = [this]() -> QCoro::Task<> {
    const Outcome outcome = co_await login->adminDialogLogin(kAdminPassword, false);
    EXPECT_EQ(outcome, Outcome::LoggedIn);
  };
  run(login->showAdminLogin(), 6000);
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_TRUE(login->loginStatus());
  EXPECT_EQ(login->password(), kAdminPassword);

  // Within 180 s: the printer checks the remembered password, no dialog.
  clock.advance(179000);
  // The dialog logins above sent user commands of their own, so the silent check is counted from
  // here: exactly one more.
  const int loginsBefore = commandCount(QStringLiteral("user"));
  run(login->showAdminLogin());
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_TRUE(login->loginStatus());
  EXPECT_EQ(commandCount(QStringLiteral("user")), loginsBefore + 1);

  // 180 s after the dialog's login the password is gone: the dialog again.
  dialogAction = {};
  // 179000 + 1000 ms reach the 180 s counted from the dialog's login. Had the silent login in
  // between restarted the period, the password would still be there.
  clock.advance(1000);
  EXPECT_TRUE(login->password().isEmpty());
  run(login->showAdminLogin());
  EXPECT_EQ(dialogsShown, 3);
  // The status was true before this call. A dialog that ends without a login must take it back.
  EXPECT_FALSE(login->loginStatus());
}

TEST_P(AdminGateSimTest, TheSilentLoginWaitsForTheCommandLockAsLongAsTheCallerSays) {
  connectAccountsPrinter();
  login->setPassword(kAdminPassword);
  // Another command holds the lock for a second.
  for (const int lockWaitMs : {5, 3000}) {
    // Taken by hand to stand for the other command; the release below ends it after about a
    // second.
    sdk_func::isSdkCommandRunning = true;
    const qint64 start = clock.nowMs();
    // Started without being awaited, so that the lock can be released while the gate is still
    // waiting for it.
    RunningTask<void> gate(login->showAdminLogin(lockWaitMs));
    pumpUntil([&] { return gate.done() || clock.nowMs() - start >= 1000; }, 200);
    sdk_func::_releaseSdkCommandLock(false);
    pumpUntil([&] { return gate.done(); }, 6000);
    gate.take();
    // With 5 ms the gate gives up and shows the dialog, which logs nobody in: status false, count
    // 1. With 3000 ms it outlasts the second, logs in silently, and the count stays 1.
    EXPECT_EQ(login->loginStatus(), lockWaitMs == 3000) << lockWaitMs;
    EXPECT_EQ(dialogsShown, 1) << lockWaitMs;  // only the short wait gave up and asked
  }
}

TEST_P(AdminGateSimTest, ThePrinterRefusingTheRememberedPasswordOpensTheDialog) {
  connectAccountsPrinter();
  login->setPassword(QStringLiteral("changed-on-the-printer"));
  run(login->showAdminLogin(), 6000);
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_FALSE(login->loginStatus());
}

TEST_P(AdminGateSimTest, AccountSwitchSendsTheInverseOfWhatThePrinterReported) {
  connectAccountsPrinter(false);
  // The page now says true while the printer reported false. An inverse taken from the page would
  // send false and fail the next checks.
  users->updateIsEnableAccount(true);  // whatever the page shows
  EXPECT_EQ(run(login->adminDialogLogin(kAdminPassword, true), 20000), Outcome::Switched);
  ASSERT_FALSE(sim->state().setPropertyLog().empty());
  EXPECT_EQ(sim->state().setPropertyLog().back(), (ordered_json{{"isEnableAccount", true}}));
  EXPECT_EQ(sim->state().allProperty()["isEnableAccount"], true);
  EXPECT_TRUE(users->isEnableAccount);
  EXPECT_TRUE(login->loginStatus());
  EXPECT_TRUE(globals::setProperty.empty());

  // The printer reports true by now, so the very same call switches accounts off.
  EXPECT_EQ(run(login->adminDialogLogin(kAdminPassword, true), 20000), Outcome::Switched);
  EXPECT_EQ(sim->state().allProperty()["isEnableAccount"], false);
  EXPECT_FALSE(users->isEnableAccount);
}

TEST_P(AdminGateSimTest, AFailedSwitchSendKeepsTheLoginAndThePendingSetting) {
  connectAccountsPrinter(false);
  // The fault is tied to setProperty, so the login before it, a user command, still succeeds.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["setProperty"] = {1, 500}; });
  EXPECT_EQ(run(login->adminDialogLogin(kAdminPassword, true), 20000), Outcome::SwitchNotSent);
  EXPECT_TRUE(login->loginStatus());
  EXPECT_EQ(login->password(), kAdminPassword);
  // The unsent value stays pending, while the page and the printer both keep false.
  EXPECT_EQ(globals::setProperty["isEnableAccount"], true);
  EXPECT_FALSE(users->isEnableAccount);
  EXPECT_EQ(sim->state().allProperty()["isEnableAccount"], false);
}

TEST_P(AdminGateSimTest, WithoutTheSettingTheSwitchIsNotOffered) {
  connectAccountsPrinter();
  EXPECT_TRUE(UserLoginController::accountSwitchSupported());
  // Having the key is not enough: a value that is not a bool counts as unsupported too.
  globals::allProperty["isEnableAccount"] = "yes";
  EXPECT_FALSE(UserLoginController::accountSwitchSupported());
  globals::allProperty.erase("isEnableAccount");
  EXPECT_FALSE(UserLoginController::accountSwitchSupported());
}

TEST_P(AdminGateSimTest, AUserLoginAsAdminSetsOnlyTheUserLoginState) {
  connectAccountsPrinter();
  EXPECT_FALSE(run(login->userDialogLogin(QStringLiteral("op1"), QStringLiteral("nope")), 6000));
  EXPECT_FALSE(login->passStatus());
  EXPECT_TRUE(run(login->userDialogLogin(QStringLiteral("admin"), kAdminPassword), 6000));
  EXPECT_TRUE(login->passStatus());
  EXPECT_EQ(login->userName(), QStringLiteral("admin"));
  // Even the admin account, when it comes through the user dialog, neither opens the administrator
  // gate nor leaves a remembered password or a running timer.
  EXPECT_FALSE(login->loginStatus());
  EXPECT_TRUE(login->password().isEmpty());
  EXPECT_FALSE(login->passwordTimerActive());
}

TEST_P(AdminGateSimTest, NoLogLineCarriesAPassword) {
  connectAccountsPrinter();
  // Passwords travel by every route used here: refused and accepted dialog logins, the silent
  // login, a user login and the page's own field.
  run(login->adminDialogLogin(QStringLiteral("Typed-Wrong-77"), false), 6000);
  run(login->adminDialogLogin(kAdminPassword, false), 6000);
  run(login->showAdminLogin(), 6000);
  run(login->userDialogLogin(QStringLiteral("op1"), QStringLiteral("op1-pw")), 6000);
  users->updatePW(QStringLiteral("Typed-Wrong-77"));
  for (const QString &text : {logText(), console()}) {
    for (const QString &secret :
         {kAdminPassword, QStringLiteral("Typed-Wrong-77"), QStringLiteral("op1-pw")}) {
      EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }
    // Where a password key shows at all, its value is masked.
    static const QRegularExpression unmasked(QStringLiteral(R"("user(Old|New)?Password":"(?!<redacted>))"));
    // The lookahead matches a key whose value does not begin with the mask: "userPassword":"abc"
    // is a hit, "userPassword":"<redacted>" is not.
    EXPECT_FALSE(text.contains(unmasked));
  }
  // Proves that a password body was logged at all; otherwise the checks above could pass on
  // silence.
  EXPECT_TRUE(console().contains(QStringLiteral(R"("userPassword":"<redacted>")")));
}

INSTANTIATE_TEST_SUITE_P(Channels, AdminGateSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
