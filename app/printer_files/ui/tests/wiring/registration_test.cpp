// What the start-up's controller rows register for the printer accounts, and how the
// layers below reach the users controller through it.
#include "printer_files/files_controller.h"
#include "printer_files/ui/printer_files_ui_install.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_files/user_login_controller.h"
#include "printer_files/users_controller.h"

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "settings/settings_ui_hooks.h"
#include "shell/controller_registration.h"
#include "shell/menu_page_controller.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "transport/printer_error_db.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class AccountsRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    testing_support::resetPrinterGlobals();
    globals::allProperty = nlohmann::ordered_json::object();
  }
  void TearDown() override {
    core::ServiceLocator::instance().clear();
    globals::allProperty = nlohmann::ordered_json::object();
  }
  static void registerRow(const char *name) {
    for (const controller_registration::Row &row : controller_registration::rows()) {
      if (QLatin1String(row.name) == QLatin1String(name)) {
        ASSERT_TRUE(row.registerIt) << name;
        row.registerIt();
        return;
      }
    }
    FAIL() << "no row " << name;
  }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

TEST_F(AccountsRegistration, TheRowsRegisterOneOfEachAndTheLowerLayersReachIt) {
  printer_files_ui::install();
  registerRow("UserLoginController");
  registerRow("UsersController");
  auto &locator = core::ServiceLocator::instance();
  UsersController *users = locator.tryFind<UsersController>();
  ASSERT_TRUE(users);
  ASSERT_TRUE(locator.tryFind<UserLoginController>());
  ASSERT_TRUE(locator.tryFind<AdminLoginGate>());
  EXPECT_EQ(users->usersData, QStringList{QStringLiteral("Basic operator")});  // onInit ran

  // Registering again keeps the first instances.
  registerRow("UsersController");
  registerRow("UserLoginController");
  EXPECT_EQ(locator.tryFind<UsersController>(), users);

  // The settings read-back and the option database reach the registered controller.
  locator.find<UsersAccountSink>().updateIsEnableAccount(true);
  EXPECT_TRUE(users->isEnableAccount);
  locator.find<SigDbOptionSink>().update_option_general({nlohmann::ordered_json{{"id", 0}}});
  EXPECT_EQ(users->option_general.size(), 1);

  // Without accounts on the printer the gate lets the menu through at once.
  RunningTask<bool> asking(locator.find<AdminLoginGate>().showAdminLogin());
  QCoreApplication::processEvents();
  ASSERT_TRUE(asking.done());
  EXPECT_TRUE(asking.take());
}

TEST_F(AccountsRegistration, TheFilesRowRegistersOneFilesControllerInTheFontCategory) {
  printer_files_ui::install();
  registerRow("file_management::FilesController");
  auto &locator = core::ServiceLocator::instance();
  auto *files = locator.tryFind<file_management::FilesController>();
  ASSERT_TRUE(files);
  EXPECT_EQ(files->fileTypeName, QStringLiteral("Fonts"));
  registerRow("file_management::FilesController");
  EXPECT_EQ(locator.tryFind<file_management::FilesController>(), files);
}

TEST_F(AccountsRegistration, UsersAndFileCategoriesFollowASwitchOfLanguage) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  auto &locator = core::ServiceLocator::instance();
  auto &localization = static_cast<i18n::AppLocalization &>(
      locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  printer_files_ui::install();
  registerRow("UserLoginController");
  registerRow("UsersController");
  registerRow("file_management::FilesController");
  UsersController *users = locator.tryFind<UsersController>();
  auto *files = locator.tryFind<file_management::FilesController>();
  ASSERT_TRUE(users && files);
  EXPECT_EQ(users->basicOperatorLabel, QStringLiteral("Basic operator"));
  EXPECT_EQ(files->fileTypeName, QStringLiteral("Fonts"));

  finish(localization.setLanguage(1));
  EXPECT_EQ(users->basicOperatorLabel, localization.translate(QStringLiteral("basicOperator")));
  EXPECT_NE(users->basicOperatorLabel, QStringLiteral("Basic operator"));
  EXPECT_EQ(users->languageKey, QStringLiteral("lang_zh"));
  EXPECT_NE(files->fileTypeName, QStringLiteral("Fonts"));

  finish(localization.setLanguage(3));
  EXPECT_EQ(users->languageKey, QStringLiteral("lang_es"));
  finish(localization.setLanguage(0));
  EXPECT_EQ(users->basicOperatorLabel, QStringLiteral("Basic operator"));
  EXPECT_EQ(users->languageKey, QStringLiteral("lang_en"));
  EXPECT_EQ(files->fileTypeName, QStringLiteral("Fonts"));
}

}  // namespace
