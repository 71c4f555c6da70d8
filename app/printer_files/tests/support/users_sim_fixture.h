/*
 * Registers the users and login controllers with recording hooks in the service locator, and
 * removes them again after each test. A test first connects with connectAccountsPrinter, which
 * also reads the settings, and may then load the option database from the simulator's persona.
 * Tips, opened login dialogs and console output are collected for the checks.
 */
#pragma once

// The users and login controllers against a simulated printer with user accounts, on
// both channels, with the settings controller registered as the program registers it.

#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "../../../settings/tests/support/settings_fixture.h"

#include "printer_files/user_login_controller.h"
#include "printer_files/users_controller.h"

#include "command/send_and_await.h"
#include "printer_sim/sig_db.h"
#include "printer_sim/sim_accounts.h"
#include "printers/printer_page_hooks.h"
#include "testing/console_capture.h"
#include "transport/printer_error_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <QStringList>

namespace users_sim {

// Given to the simulated printer's accounts on connecting, so tests that log in should use this
// constant and not a copy of the text.
inline const QString kAdminPassword = QStringLiteral("Adm1n-Secret-42");

class UsersSimTest : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    settingsFixture = std::make_unique<settings_test::SettingsControllerFixture>();
    auto &locator = core::ServiceLocator::instance();
    PrinterPageHooks hooks;
    hooks.showTip = [this](const QString &code, const QString &key) {
      tips << code + QLatin1Char(' ') + key;
    };
    locator.put<PrinterPageHooks>(std::make_unique<PrinterPageHooks>(std::move(hooks)));
    users = &locator.put<UsersController>(std::make_unique<UsersController>());
    login = &locator.put<UserLoginController>(std::make_unique<UserLoginController>());
    // Stands in for the login dialog: it counts the opening, then waits for the test's action.
    // With no action set, the dialog closes at once with nothing done.
    login->setGateDialogOpener([this]() -> QCoro::Task<> {
      ++dialogsShown;
      if (dialogAction) {
        co_await dialogAction();
      }
    });
    consoleCapture = std::make_unique<ConsoleCapture>();
  }
  void TearDown() override {
    // Ends the capture first, so output from the teardown is not collected.
    consoleCapture.reset();
    // The base is taken down while the controllers and hooks are still registered, so whatever it
    // triggers can still find them.
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UserLoginController>({}, true);
    locator.remove<UsersController>({}, true);
    locator.remove<PrinterPageHooks>({}, true);
    settingsFixture.reset();
    // The lock is global, so a test that ended in the middle of a command would otherwise leave it
    // held for the next one.
    sdk_func::_releaseSdkCommandLock(false);
  }

  // Connects to a printer with accounts and reads its settings as the program does.
  void connectAccountsPrinter(bool accountsEnabled = true) {
    connectPrinter(
        printer_sim::withPrinterAccounts(command_sim::persona(GetParam()), accountsEnabled, kAdminPassword));
    // A failed ASSERT leaves just this helper, not the calling test, which goes on without
    // settings.
    ASSERT_TRUE(run(settingsFixture->controller->retrieveFromPrinter()));
  }

  int commandCount(const QString &word) const { return int(sim->state().commands().count(word)); }

  QString console() { return consoleCapture->text(); }

  // The option database as the printer keeps it, decoded into the controller.
  void loadOptionDatabase() {
    const QString path = _dbDir.filePath(QStringLiteral("sig.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(printer_sim::buildSigDb(sim->state().persona().sigDb));
    // Closed before decoding, so that the buffered bytes are in the file when the database is
    // opened by path.
    file.close();
    DatabaseController database(path, users);
    database.decodeDatabase();
  }

  std::unique_ptr<settings_test::SettingsControllerFixture> settingsFixture;
  // Both controller pointers are borrowed from the locator and dangle once TearDown has removed
  // them.
  UsersController *users = nullptr;
  UserLoginController *login = nullptr;
  int dialogsShown = 0;
  // Must not be replaced while a dialog is waiting on it, as a coroutine lambda uses the captures
  // stored in this object.
  std::function<QCoro::Task<>()> dialogAction;
  QStringList tips;
  std::unique_ptr<ConsoleCapture> consoleCapture;
  QTemporaryDir _dbDir;
};

}  // namespace users_sim
