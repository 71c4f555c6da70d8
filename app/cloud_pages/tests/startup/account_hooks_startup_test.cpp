// The program as it starts (in-process, offscreen, on the test clock): the about
// window's account actions open the account screens through the hooks this module
// fills when the program's library is loaded, with the controller the start-up made.
#include "assistant_pages/omi_action_bubble.h"
#include "cloud/auth_controller.h"
#include "cloud_pages/account_info.h"
#include "cloud_pages/account_login.h"
#include "printers_page/about_software.h"
#include "shell/tests/support/in_process_startup.h"
#include "testing/saved_screens.h"

#include <QAbstractButton>
#include <QTest>

namespace {

class AccountHooksAtStartup : public InProcessStartupTest {
 protected:
  AccountHooksAtStartup() : InProcessStartupTest(QByteArrayLiteral("account-hooks-01")) {}
  // The assistant's no-token bubble in the window, as the chat shows it.
  QAbstractButton *goToAccount() {
    if (!bubble) {
      bubble = OmiActionBubble::forKind(OmiActionBubbleKind::noToken, window.get());
      bubble->move(40, 80);
      bubble->show();
      testing_support::processEventsFor(3);
    }
    for (QAbstractButton *button : bubble->buttons())
      if (button->text() == QStringLiteral("Go to account"))
        return button;
    return nullptr;
  }
  void press(QAbstractButton *button) {
    QTest::mouseClick(button, Qt::LeftButton);
    clock().advance(500);
    testing_support::processEventsFor(10);
  }
  template <class Screen>
  Screen *shown() const {
    for (Screen *screen : window->findChildren<Screen *>())
      if (screen->isVisible())
        return screen;
    return nullptr;
  }
  QPointer<OmiActionBubble> bubble;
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

// The bubble's account button: the login screen for someone signed out, the account
// window once someone is signed in.
TEST_F(AccountHooksAtStartup, TheAssistantsGoToAccountOpensTheLoginOrTheAccount) {
  startApplication();
  window->show();
  AuthController *auth = AuthController::registered();
  ASSERT_NE(auth, nullptr);
  auth->signOut();
  QAbstractButton *button = goToAccount();
  ASSERT_NE(button, nullptr);
  press(button);
  auto *login = shown<cloud_pages::AccountLogin>();
  ASSERT_NE(login, nullptr) << log.text().toStdString();
  EXPECT_TRUE(login->visibleFlag());
  EXPECT_EQ(shown<cloud_pages::AccountInfo>(), nullptr);
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("assistant_go_to_account_login")));
  login->pressClose();
  clock().advance(1000);
  testing_support::processEventsFor(10);

  AppUser user;
  user.name = QStringLiteral("Ada");
  user.email = QStringLiteral("ada@example.com");
  user.id = QStringLiteral("u-1");
  auth->setSignedIn(user);
  press(goToAccount());
  EXPECT_NE(shown<cloud_pages::AccountInfo>(), nullptr) << log.text().toStdString();
  EXPECT_EQ(shown<cloud_pages::AccountLogin>(), nullptr);
  EXPECT_FALSE(log.contains(QStringLiteral("账号页面尚不可用")));
}

}  // namespace
