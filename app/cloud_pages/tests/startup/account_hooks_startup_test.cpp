// The program as it starts (in-process, offscreen, on the test clock): the about
// window's account actions open the account screens through the hooks this module
// fills when the program's library is loaded, with the controller the start-up made.
#include "cloud/auth_controller.h"
#include "cloud_pages/account_info.h"
#include "cloud_pages/account_login.h"
#include "printers_page/about_software.h"
#include "shell/tests/support/in_process_startup.h"

namespace {

class AccountHooksAtStartup : public InProcessStartupTest {
 protected:
  AccountHooksAtStartup() : InProcessStartupTest(QByteArrayLiteral("account-hooks-01")) {}
  AboutSoftware *openAbout() {
    AboutSoftware::open();
    clock().advance(500);
    testing_support::processEventsFor(10);
    return window->findChild<AboutSoftware *>();
  }
};

TEST_F(AccountHooksAtStartup, TheAboutWindowOpensTheLoginAndTheAccountScreens) {
  startApplication();
  ASSERT_NE(AuthController::registered(), nullptr);
  AboutSoftware *about = openAbout();
  ASSERT_NE(about, nullptr);
  about->login();
  testing_support::processEventsFor(10);
  auto *login = window->findChild<cloud_pages::AccountLogin *>();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->visibleFlag());
  EXPECT_FALSE(log.contains(QStringLiteral("the account login window is not part of this build")));
  login->pressClose();
  testing_support::processEventsFor(10);

  about = openAbout();
  ASSERT_NE(about, nullptr);
  about->showMyProfile();
  testing_support::processEventsFor(10);
  EXPECT_NE(window->findChild<cloud_pages::AccountInfo *>(), nullptr);
  EXPECT_FALSE(log.contains(QStringLiteral("the account window is not part of this build")));
}

}  // namespace
