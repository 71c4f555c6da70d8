// A settings file imported on a printer with user accounts on and sent from the
// settings top bar: whether the send needs the administrator is the printer's to say,
// whatever the file holds.
#include "../support/users_window_fixture.h"

#include "printer_files/ui/admin_login.h"
#include "printer_files/ui/user_login_gate.h"

#include "settings/settings_file.h"
#include "settings_pages/settings_pages_ui.h"
#include "settings_pages/utility_top_bar.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/function_icon.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace import_send_login_test {

using nlohmann::ordered_json;
using printer_files_ui::AdminLogin;
using users_sim::kAdminPassword;

// The program's settings hooks, with the open dialog answered by the test and the
// tips recorded.
class ImportUi : public settings_pages::ShellSettingsUi {
 public:
  void showTip(const QString &code, bool, const QString &) override { tips << code; }
  QCoro::Task<std::optional<QString>> openFile(QStringList) override { co_return openAnswer; }
  std::optional<QString> openAnswer;
  QStringList tips;
};

class ImportSendLogin : public users_ui_test::UsersWindowTest {
 protected:
  void SetUp() override {
    UsersWindowTest::SetUp();
    ASSERT_TRUE(files.isValid());
    auto &locator = core::ServiceLocator::instance();
    locator.remove<SettingsUiHooks>(QString(), true);
    ui = &static_cast<ImportUi &>(locator.put<SettingsUiHooks>(std::make_unique<ImportUi>()));
    // The gate as the program registers it, over the fixture's login controller.
    printer_files_ui::registerUserLoginController();
    login->setGateDialogOpener([this]() -> QCoro::Task<> {
      ++dialogsShown;
      co_await printer_files_ui::showAdminLoginDialog(false);
    });
  }
  void TearDown() override {
    if (bar) {
      delete bar;
    }
    core::ServiceLocator::instance().remove<AdminLoginGate>(QString(), true);
    UsersWindowTest::TearDown();
  }

  // A file made from what the printer reported, with the file's own values over it.
  QString writeFile(const ordered_json &changes) {
    ordered_json all = globals::allProperty;
    for (const auto &[key, value] : changes.items()) {
      all[key] = value;
    }
    const QString path = files.filePath(QStringLiteral("other.zntu"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings_file::encode(settings_file::document(all, globals::allInfo, globals::printerSeries)));
    return path;
  }
  void showBar() {
    bar = new settings_pages::Topbar(window.get());
    bar->setGeometry(0, 0, window->width(), 56);
    bar->show();
  }
  settings::UtilityFunctionController *controller() const { return settingsFixture->controller; }
  void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  // Types into the administrator dialog on screen and confirms.
  void answerDialog(const QString &password) {
    pumpUntil([&] { return shown<AdminLogin>() != nullptr; }, 2000);
    QPointer<AdminLogin> dialog = shown<AdminLogin>();
    ASSERT_NE(dialog, nullptr);
    type(dialog->passwordField(), password);
    QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
    // The printer's answer: the dialog goes, or its panel shows the refusal.
    pumpUntil(
        [&] { return !dialog || !dialog->isVisible() || (dialog->panel() && !dialog->panel()->loading); },
        6000);
  }

  QTemporaryDir files;
  ImportUi *ui = nullptr;
  settings_pages::Topbar *bar = nullptr;
};

TEST_P(ImportSendLogin, AFileWithAccountsOffStillNeedsThePrintersAdministrator) {
  connectAccountsPrinter();
  showBar();
  settle(100);

  // The import itself asks for the administrator: the printer has accounts on.
  ui->openAnswer = writeFile({{"printDarkness", 21.0}, {"isEnableAccount", false}});
  click(bar->icons()->icon(1));
  answerDialog(kAdminPassword);
  pumpUntil([&] { return controller()->isImportPending(); }, 2000);
  ASSERT_TRUE(controller()->isImportPending());
  EXPECT_EQ(dialogsShown, 1);
  // Long enough for the remembered password to be forgotten.
  settle(UserLoginController::PasswordForgetMs);
  ASSERT_TRUE(login->password().isEmpty());
  settle(100);

  // The send asks again; a wrong password sends nothing.
  ASSERT_TRUE(bar->sendButton()->isUsable());
  click(bar->sendButton());
  answerDialog(QStringLiteral("not-the-password"));
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_FALSE(login->loginStatus());
  EXPECT_NE(shown<AdminLogin>(), nullptr);
  EXPECT_TRUE(sim->state().setPropertyLog().empty());

  // The right one sends the file, and the printer keeps its accounts on.
  answerDialog(kAdminPassword);
  pumpUntil([&] { return !sim->state().setPropertyLog().empty(); }, 20000);
  ASSERT_EQ(sim->state().setPropertyLog().size(), 1u);
  EXPECT_EQ(sim->state().setPropertyLog()[0]["printDarkness"], 21.0);
  pumpUntil([&] { return !controller()->isSendingToPrinter; }, 20000);
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 21.0);
  EXPECT_EQ(sim->state().allProperty()["isEnableAccount"], true);
}

// Without accounts on the printer, a file that would switch them on does not do so
// behind the administrator's back.
TEST_P(ImportSendLogin, AFileCannotSwitchThePrintersAccountsOn) {
  connectAccountsPrinter(false);
  showBar();
  settle(100);
  ui->openAnswer = writeFile({{"printDarkness", 22.0}, {"isEnableAccount", true}});
  click(bar->icons()->icon(1));
  pumpUntil([&] { return controller()->isImportPending(); }, 2000);
  ASSERT_TRUE(controller()->isImportPending());
  settle(100);
  click(bar->sendButton());
  pumpUntil([&] { return !sim->state().setPropertyLog().empty(); }, 20000);
  pumpUntil([&] { return !controller()->isSendingToPrinter; }, 20000);
  EXPECT_EQ(dialogsShown, 0);
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 22.0);
  EXPECT_EQ(sim->state().allProperty()["isEnableAccount"], false);
}

INSTANTIATE_TEST_SUITE_P(Channels, ImportSendLogin, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace import_send_login_test
