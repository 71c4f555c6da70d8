/*
 * Drives the administrator login dialog through its real widgets against a simulated printer that
 * has accounts. Each test starts the dialog as a running task, finds its parts by object name,
 * types and clicks, and pumps events until the task or the printer has caught up. The outcome is
 * read from three places: the task's optional password, the toast on screen and the number of
 * "user" commands the simulator received. The fixture's window is the overlay root, so it has to
 * exist before a dialog opens and must be detached before it is destroyed.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "i18n/app_localization.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_settings_pages/admin_login_dialog.h"
#include "printer_sim/sim_accounts.h"
#include "shell/overlay_controllers.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

using command_sim::CommandSimTest;

// The simulated printer is set up with this same value, so typing it is what makes a login
// succeed. The log check searches for it too.
const QString kDialogAdminPassword = QStringLiteral("dialog-admin-pw");

QString tr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The administrator dialog in a phone-sized window, in front of a printer with accounts.
class AdminLoginDialogTest : public CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    // The registered language is replaced by US English, so the literal English text checked below
    // does not depend on what was registered before.
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    window = std::make_unique<QMainWindow>();
    window->setStyleSheet(QStringLiteral("QMainWindow { background: #1E1E1E; }"));
    window->resize(390, 844);
    window->show();
    shell::overlay_host::setRoot(window.get());
    connectPrinter(
        printer_sim::withPrinterAccounts(command_sim::persona(GetParam()), true, kDialogAdminPassword));
  }
  void TearDown() override {
    // The order matters: the dialog and the toast go while their window still exists, and the
    // overlay host lets go of the window before it is destroyed, so it is not left with a dangling
    // root.
    MobileFunctionalDialog::closeTopmost();
    ToastManager::instance().dismiss();
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    // Widgets released with deleteLater() are destroyed here and do not linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::ServiceLocator::instance().remove<Localization>(QString(), true);
    CommandSimTest::TearDown();
    testing_support::resetPrinterGlobals();
  }
  template <class T>
  T *part(const char *name) {
    // Looked up anew on each call, so no pointer to a closed dialog is kept. It gives null when no
    // dialog is shown or no child has that name and type.
    auto *dialog = MobileFunctionalDialog::shown();
    return dialog ? dialog->findChild<T *>(QString::fromLatin1(name)) : nullptr;
  }
  void type(const QString &text) {
    auto *editor = part<QLineEdit>("adminPasswordEditor");
    ASSERT_NE(editor, nullptr);
    // Selecting everything first makes the new text replace the old one, so the right password is
    // not appended to the wrong one typed before it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  void press(const char *name) {
    auto *button = part<QPushButton>(name);
    ASSERT_NE(button, nullptr);
    button->click();
  }
  // Counts what reached the printer, not the button presses, so 0 proves that a press was handled
  // without asking it.
  int logins() const { return int(sim->state().commands().count(QStringLiteral("user"))); }
  void save(const char *name) {
    QCoreApplication::processEvents();
    testing_support::saveScreenImage(window->grab().toImage(), QString::fromLatin1(name));
  }

  std::unique_ptr<QMainWindow> window;
};

TEST_P(AdminLoginDialogTest, TextsAndTheHiddenPasswordWithItsEye) {
  RunningTask<std::optional<QString>> shown(showMobileAdminLoginDialog(window.get()));
  pumpUntil([&] { return MobileFunctionalDialog::shown() != nullptr; });
  EXPECT_EQ(part<QLabel>("adminLoginTitle")->text(), tr("adminLogin"));
  // Two sentences joined with a space: "... this printer. Please reach out ...".
  EXPECT_EQ(part<QLabel>("adminLoginTips")->text(),
            QStringLiteral("        ") + tr("loginTips") + QStringLiteral(" ") + tr("forgetPwdTips"));
  EXPECT_TRUE(part<QLabel>("adminLoginTips")->text().contains(QStringLiteral("printer. Please")));
  EXPECT_EQ(part<QPushButton>("adminLoginCancel")->text(), tr("DEF_LANG_CANCEL_2"));
  EXPECT_EQ(part<QPushButton>("adminLoginButton")->text(), tr("login"));
  auto *editor = part<QLineEdit>("adminPasswordEditor");
  EXPECT_EQ(editor->placeholderText(), tr("enterPwd"));
  EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
  // 0x2022 is the Unicode bullet, the character drawn in place of each hidden letter.
  EXPECT_EQ(editor->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, editor), 0x2022);
  type(QStringLiteral("secret-typed"));
  save("admin_login_hidden");
  auto *eye = part<QAction>("adminPasswordEye");
  ASSERT_NE(eye, nullptr);
  eye->trigger();
  EXPECT_EQ(editor->echoMode(), QLineEdit::Normal);
  save("admin_login_shown");
  eye->trigger();
  EXPECT_EQ(editor->echoMode(), QLineEdit::Password);

  press("adminLoginCancel");
  pumpUntil([&] { return shown.done(); });
  // Cancelling gives an empty optional, even with text in the editor, and the typed text is not
  // sent to the printer.
  EXPECT_EQ(shown.take(), std::nullopt);
  EXPECT_EQ(logins(), 0);
}

TEST_P(AdminLoginDialogTest, EmptyThenWrongThenRightPassword) {
  RunningTask<std::optional<QString>> shown(showMobileAdminLoginDialog(window.get()));
  pumpUntil([&] { return MobileFunctionalDialog::shown() != nullptr; });

  press("adminLoginButton");
  // The toast is read straight after the click with no events pumped between, so the empty
  // password must be refused at once.
  EXPECT_EQ(ToastManager::instance().text(), tr("DEF_LANG_PASSWORD_EMPTY"));
  EXPECT_EQ(logins(), 0);

  type(QStringLiteral("not-it"));
  press("adminLoginButton");
  // Both conditions are needed: the command is counted when the printer receives it, while the
  // toast appears only after its refusal has come back.
  pumpUntil([&] { return logins() == 1 && ToastManager::instance().text() == tr("DEF_LANG_PASSWORD_WRONG"); },
            6000);
  EXPECT_NE(MobileFunctionalDialog::shown(), nullptr);  // stays for another try
  EXPECT_FALSE(shown.done());
  stepClockSettled(400);  // the toast's fade-in
  save("admin_login_wrong_password");

  type(kDialogAdminPassword);
  press("adminLoginButton");
  pumpUntil([&] { return shown.done(); }, 6000);
  // The task ends with the password itself, so the caller gets the accepted text and not merely a
  // yes.
  EXPECT_EQ(shown.take(), std::optional<QString>(kDialogAdminPassword));
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
  EXPECT_FALSE(logText().contains(kDialogAdminPassword));
}

// Closed while the printer is still asked: the late answer changes nothing.
TEST_P(AdminLoginDialogTest, ClosedWhileTheLoginRunsEndsAsCancelled) {
  RunningTask<std::optional<QString>> shown(showMobileAdminLoginDialog(window.get()));
  pumpUntil([&] { return MobileFunctionalDialog::shown() != nullptr; });
  type(kDialogAdminPassword);
  press("adminLoginButton");
  // No events are pumped between the click and the close, so the dialog disappears before the
  // printer's answer can be handled.
  MobileFunctionalDialog::closeTopmost();
  pumpUntil([&] { return shown.done(); });
  EXPECT_EQ(shown.take(), std::nullopt);
  // The command still reaches the printer after the task has ended as cancelled. Waiting for it
  // ensures that the login really was under way.
  pumpUntil([&] { return logins() == 1; }, 6000);
  pumpUntil([] { return true; });
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
}

// One parameter value, so each test runs once, with the persona that false selects in SetUp.
INSTANTIATE_TEST_SUITE_P(Channels, AdminLoginDialogTest, ::testing::Values(false));

}  // namespace
