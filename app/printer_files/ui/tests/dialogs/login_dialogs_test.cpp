// The login dialogs on screen against a printer with accounts: the administrator
// dialog in both modes, the user login, and the menu's protected pages.
#include "../support/users_window_fixture.h"

#include "printer_files/ui/admin_login.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_files/ui/users_list_rows.h"
#include "printer_files/ui/users_login.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/widget_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace {

using printer_files_ui::AdminLogin;
using printer_files_ui::UsersLogin;
using users_sim::kAdminPassword;

// Drives the dialogs through real key and mouse events. dialogsShown goes up in the gate's opener
// below, so a dialog that a test opens itself with showAdminLoginDialog or showUsersLoginDialog
// does not add to it.
class LoginDialogs : public users_ui_test::UsersWindowTest {
 protected:
  void SetUp() override {
    UsersWindowTest::SetUp();
    // The opener awaits the dialog, so the task of showAdminLogin stays pending for as long as the
    // dialog is up. The argument false selects gate mode, which has no close button.
    login->setGateDialogOpener([this]() -> QCoro::Task<> {
      ++dialogsShown;
      co_await printer_files_ui::showAdminLoginDialog(false);
    });
  }
  void grab(const QString &name) { grabAs(QStringLiteral("/tmp/u1_") + name + QStringLiteral(".png")); }
  // The dialog widget reaches beyond its card, so a point near its top left corner lands beside
  // the card. Call this only while an administrator dialog is on screen, as the widget is used at
  // once.
  void clickBackdrop() {
    QWidget *dialog = shown<AdminLogin>();
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(20, 20));
  }
};

TEST_P(LoginDialogs, TheGateDialogAsksUntilThePrinterTakesThePassword) {
  connectAccountsPrinter();
  // The gate runs as a task of its own while the test pumps events; awaiting it here would never
  // reach the typing that ends it.
  RunningTask<void> gate(login->showAdminLogin());
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  settle(500);
  AdminLogin *dialog = shown<AdminLogin>();
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->isSwitchAccount());
  EXPECT_EQ(dialog->closeButton(), nullptr);
  EXPECT_EQ(dialog->cardRect().size(), QSizeF(366, 500));
  EXPECT_TRUE(dialog->passwordField()->hasFocus());
  grab(QStringLiteral("admin_login_gate"));

  // A click beside the card does nothing in gate mode.
  clickBackdrop();
  // A backdrop click takes about 450 ms to close the dialog in switch mode, so after 600 ms a
  // dismissal would have shown.
  settle(600);
  EXPECT_EQ(shown<AdminLogin>(), dialog);

  // Nothing typed: the tip, and no command.
  const int usersBefore = commandCount(QStringLiteral("user"));
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  EXPECT_EQ(tipCode(), QStringLiteral("0x015"));
  EXPECT_EQ(commandCount(QStringLiteral("user")), usersBefore);
  // The tip is an overlay apart from the dialog and is taken down before the typing goes on.
  shell::ShowDialogTips::overlayControllers().hideOverlay();

  type(dialog->passwordField(), QStringLiteral("wrong-one"));
  // The controller's pw follows the field while it is typed, before anything is confirmed.
  EXPECT_EQ(users->pw, QStringLiteral("wrong-one"));
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  // The printer has answered once there is a panel and it no longer loads. The null check covers
  // the time before a panel exists.
  pumpUntil([&] { return dialog->panel() && !dialog->panel()->loading; }, 6000);
  EXPECT_FALSE(dialog->panel()->success);
  EXPECT_FALSE(login->loginStatus());
  EXPECT_EQ(shown<AdminLogin>(), dialog);
  // A refusal does not end the gate: whoever awaits it keeps waiting until a right password or a
  // cancel.
  EXPECT_FALSE(gate.done());
  EXPECT_EQ(dialog->passwordField()->text(), QStringLiteral("wrong-one"));
  // The dialog says why, under the field, until the password is edited.
  EXPECT_EQ(dialog->refusalText(), QStringLiteral("Wrong password, or no answer from the printer"));
  settle(500);
  grab(QStringLiteral("admin_login_refused"));

  // type has to replace the rejected text rather than add to it, since the login below succeeds
  // with exactly this password.
  type(dialog->passwordField(), kAdminPassword);
  EXPECT_TRUE(dialog->refusalText().isEmpty());
  // Confirmed with the button this time; the refused attempt used the Return key, so both ways are
  // covered.
  QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
  pumpUntil([&] { return gate.done(); }, 6000);
  gate.take();
  EXPECT_TRUE(login->loginStatus());
  EXPECT_EQ(login->password(), kAdminPassword);
  EXPECT_EQ(shown<AdminLogin>(), nullptr);
}

// The Chinese texts for one test, gone again however the test ends.
struct ChineseTextsForLogin {
  // Registering in the constructor and removing in the destructor ties the texts to a scope, so a
  // failed ASSERT, which returns from the test early, still takes them out of the shared locator.
  ChineseTextsForLogin() {
    core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("zh"))));
  }
  ~ChineseTextsForLogin() { core::ServiceLocator::instance().remove<Localization>({}, true); }
};

TEST_P(LoginDialogs, TheRefusalLineShowsInChinese) {
  // Declared first so that the texts are there when the dialog is built and, as locals go in
  // reverse order, are removed only after the gate task is gone.
  const ChineseTextsForLogin chinese;
  connectAccountsPrinter();
  RunningTask<void> gate(login->showAdminLogin());
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  AdminLogin *dialog = shown<AdminLogin>();
  ASSERT_TRUE(dialog);
  type(dialog->passwordField(), QStringLiteral("wrong-one"));
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  pumpUntil([&] { return dialog->panel() && !dialog->panel()->loading; }, 6000);
  EXPECT_EQ(dialog->refusalText(), QStringLiteral("密码错误，或打印机未响应"));
  settle(500);
  grab(QStringLiteral("admin_login_refused_zh"));
  // The refused dialog would keep the gate pending, so the test cancels it to let the task finish
  // before the fixture is torn down.
  QTest::mouseClick(dialog->secondButton(), Qt::LeftButton);
  pumpUntil([&] { return gate.done(); });
  gate.take();
}

TEST_P(LoginDialogs, CancelRefusesTheOperation) {
  connectAccountsPrinter();
  RunningTask<void> gate(login->showAdminLogin());
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  QTest::mouseClick(shown<AdminLogin>()->secondButton(), Qt::LeftButton);
  // A cancel completes the gate's task just as a login does. A caller therefore has to read
  // loginStatus afterwards to learn whether it may go on.
  pumpUntil([&] { return gate.done(); });
  gate.take();
  EXPECT_FALSE(login->loginStatus());
  EXPECT_EQ(commandCount(QStringLiteral("user")), 0);
}

TEST_P(LoginDialogs, TheSwitchDialogTurnsAccountsOnAndClosesOnABackdropClick) {
  connectAccountsPrinter(false);
  // Opened directly with true for switch mode, without the gate: accounts are off on this printer,
  // and a right password is to turn them on.
  RunningTask<void> first(printer_files_ui::showAdminLoginDialog(true));
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  settle(500);
  AdminLogin *dialog = shown<AdminLogin>();
  ASSERT_TRUE(dialog->closeButton());
  EXPECT_TRUE(dialog->closeButton()->isVisible());
  grab(QStringLiteral("admin_login_switch"));
  clickBackdrop();
  // These waits bracket the closing time: at 449 ms the task must still be pending, and it may end
  // only after that. The pump that follows takes up any small delay.
  settle(449);
  EXPECT_FALSE(first.done());
  settle(10);
  pumpUntil([&] { return first.done(); });
  EXPECT_FALSE(login->loginStatus());

  // The first dialog ended without a login, so the switch starts over with a new one and the old
  // pointer must not be used again.
  RunningTask<void> second(printer_files_ui::showAdminLoginDialog(true));
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  dialog = shown<AdminLogin>();
  type(dialog->passwordField(), kAdminPassword);
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  // The limit is longer than for a plain login because the dialog also has the account setting
  // changed on the printer before it closes.
  pumpUntil([&] { return second.done(); }, 20000);
  // Checked on both sides: the simulated printer's own property and the controller's copy of it.
  EXPECT_EQ(sim->state().allProperty()["isEnableAccount"], true);
  EXPECT_TRUE(users->isEnableAccount);
  EXPECT_TRUE(login->loginStatus());
}

TEST_P(LoginDialogs, TheSwitchIsRefusedWhenThePrinterNeverReportedTheSetting) {
  connectAccountsPrinter(false);
  // Erased after the connect, because connecting is what fills allProperty with the printer's
  // report. The program now has no value to switch.
  globals::allProperty.erase("isEnableAccount");
  RunningTask<void> dialogTask(printer_files_ui::showAdminLoginDialog(true));
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  AdminLogin *dialog = shown<AdminLogin>();
  type(dialog->passwordField(), kAdminPassword);
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  settle(100);
  EXPECT_EQ(tipCode(), QStringLiteral("0x0036"));
  // The missing setting is noticed before the password is used: even with the right one, no user
  // command goes out, no property reaches the printer and none is left waiting in setProperty.
  EXPECT_EQ(commandCount(QStringLiteral("user")), 0);
  EXPECT_TRUE(sim->state().setPropertyLog().empty());
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(shown<AdminLogin>(), dialog);
  // The refusal leaves the dialog open, so it is closed by hand to end the task.
  QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
  pumpUntil([&] { return dialogTask.done(); });
}

TEST_P(LoginDialogs, TheUserLoginOffersOnlyAccountsThatMaySwitchUsers) {
  connectAccountsPrinter();
  RunningTask<void> dialogTask(printer_files_ui::showUsersLoginDialog());
  pumpUntil([&] { return shown<UsersLogin>() != nullptr; });
  settle(500);
  UsersLogin *dialog = shown<UsersLogin>();
  // op2 is listed although it may not switch users; it is turned down in onChange when picked, not
  // left out of the list.
  EXPECT_EQ(dialog->userList(), (QStringList{"admin", "op1", "op2", "old", "modified"}));
  dialog->nameList()->open();
  settle(300);
  ASSERT_TRUE(dialog->nameList()->openList());
  grab(QStringLiteral("users_login_list_open"));
  dialog->nameList()->openList()->dismiss();
  settle(300);

  // One pick from the list: its index and text, the index selected afterwards, and the tip code
  // expected, empty for none.
  struct Pick {
    int index;
    const char *text;
    int selectedAfter;
    const char *tip;
  };
  // The order matters, since a pick that is not taken leaves the selection of the row before.
  // Index 1 is chosen first, op2 and modified both leave it at 1, then old moves it to 3 and admin
  // to 0.
  const Pick picks[] = {
      {1, "op1", 1, ""},      {2, "op2", 1, "0x0000"},  // no switch-user permission: op1 stays chosen
      {4, "modified", 1, ""},                           // reads as the list's own opening report
      {3, "old", 3, ""},                                // firmware without the permission: allowed
      {0, "admin", 0, ""},
  };
  for (const Pick &p : picks) {
    run(dialog->onChange(p.index, QString::fromLatin1(p.text)), 6000);
    EXPECT_EQ(dialog->selectedIndex(), p.selectedAfter) << p.text;
    EXPECT_EQ(tipCode(), QString::fromLatin1(p.tip)) << p.text;
    // Hidden after each pick, or the code of op2's tip would still be found by the next row, which
    // expects none.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
  }
  // The last pick, admin, sets the dialog's index to 0 while selectedUser still names the account
  // picked before it.
  EXPECT_EQ(users->selectedUser, QStringLiteral("old"));  // the controller follows the picks

  // A refused password: the line under the field, the field kept as typed.
  type(dialog->passwordField(), QStringLiteral("not-this-one"));
  QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
  pumpUntil([&] { return dialog->panel() && !dialog->panel()->loading; }, 6000);
  // The user login reports through passStatus, the administrator login through loginStatus.
  EXPECT_FALSE(login->passStatus());
  EXPECT_EQ(dialog->refusalText(), QStringLiteral("Wrong password, or no answer from the printer"));
  EXPECT_EQ(dialog->passwordField()->text(), QStringLiteral("not-this-one"));
  settle(500);
  grab(QStringLiteral("users_login_refused"));

  type(dialog->passwordField(), kAdminPassword);
  QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
  pumpUntil([&] { return dialogTask.done(); }, 6000);
  EXPECT_TRUE(login->passStatus());
  EXPECT_EQ(login->userName(), QStringLiteral("admin"));
  // Logging in as a user, even as admin, does not count as the administrator login, so protected
  // operations would still ask.
  EXPECT_FALSE(login->loginStatus());
}

TEST_P(LoginDialogs, TheMenuOpensProtectedPagesOnlyAfterTheLogin) {
  connectAccountsPrinter();
  auto &locator = core::ServiceLocator::instance();
  // The menu asks for the login through the gate found in the locator, so it is registered before
  // the first page is chosen.
  locator.put<AdminLoginGate>(std::make_unique<printer_files_ui::UserLoginGate>());
  MenuPageController menu;

  RunningTask<void> toUsers(menu.update_mainMenuSelect(4));
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  AdminLogin *dialog = shown<AdminLogin>();
  type(dialog->passwordField(), QStringLiteral("not-it"));
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  pumpUntil([&] { return dialog->panel() && !dialog->panel()->loading; }, 6000);
  EXPECT_FALSE(dialog->panel()->success);
  EXPECT_EQ(shown<AdminLogin>(), dialog);
  // The selection moves only after the login succeeds; a refused password leaves both the dialog
  // and the old page in place.
  EXPECT_EQ(menu.selectedMainMenu, 0);

  type(dialog->passwordField(), kAdminPassword);
  QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
  pumpUntil([&] { return toUsers.done(); }, 6000);
  EXPECT_EQ(menu.selectedMainMenu, 4);

  // Within 180 s the files page opens without a dialog.
  settle(60000);
  // Some 60 s after the login the password is still remembered, so the count of dialogs stays at
  // 1.
  RunningTask<void> toFiles(menu.update_mainMenuSelect(1));
  pumpUntil([&] { return toFiles.done(); }, 6000);
  EXPECT_EQ(menu.selectedMainMenu, 1);
  EXPECT_EQ(dialogsShown, 1);

  // Once the password is forgotten, "Cancel" keeps the menu where it is.
  settle(120000);
  // 60 s and 120 s add up to the full 180 s since the login. Opening the files page in between did
  // not start the period again.
  RunningTask<void> toScripts(menu.update_mainMenuSelect(2));
  pumpUntil([&] { return shown<AdminLogin>() != nullptr; });
  QTest::mouseClick(shown<AdminLogin>()->secondButton(), Qt::LeftButton);
  pumpUntil([&] { return toScripts.done(); });
  EXPECT_EQ(menu.selectedMainMenu, 1);
  EXPECT_EQ(dialogsShown, 2);
  // The locator outlives the test, so a gate left in it would reach the tests that follow.
  locator.remove<AdminLoginGate>({}, true);
}

// The parameter selects the channel to the printer; these tests run on the plain one only.
INSTANTIATE_TEST_SUITE_P(Channels, LoginDialogs, ::testing::Values(false));

}  // namespace

namespace {

TEST(UsersListRows, OneRowPerEntryHighlightedByItsFlag) {
  UsersController users;
  users.updateUsersDataNew({QStringLiteral("op1"), QStringLiteral("op2")});
  // One flag for each row, heading included: two names give three entries, the first being the
  // "Basic operator" group. The flag at index 1 therefore highlights op1, not op2.
  users.usersSelected = {false, true, false};
  auto list = printer_files_ui::generateWidgetsFromUsersData(users);
  const auto rows = list->findChildren<ui_widgets::FileItemWidgets *>();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(users.rowCounter, 3);
  EXPECT_EQ(rows[0]->shownName(), QStringLiteral("Basic operator"));
  EXPECT_FALSE(rows[0]->isSelected());
  EXPECT_TRUE(rows[1]->isSelected());
  EXPECT_EQ(rows[1]->indentWidth(), 24);

  // The three flags stay behind on purpose of the check: rows come from usersData, so without
  // entries none are built whatever usersSelected holds.
  users.usersData.clear();
  EXPECT_TRUE(printer_files_ui::generateWidgetsFromUsersData(users)->findChildren<QWidget *>().isEmpty());
}

}  // namespace
