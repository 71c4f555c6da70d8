#include "mobile_pages/phone_shell.h"
#include "shell/my_app.h"
#include "support/phone_window_fixture.h"
#include "testing/log_capture.h"

#include <QLabel>

namespace {

class PhoneShellPages : public PhoneWindowFixture {
 protected:
  PhoneShellPages() { phone_shell_parts::clear(); }
  LogCapture log;
};

TEST_F(PhoneShellPages, TabPagesFollowTheControllerAndAMissingOneIsEmptyAndLogged) {
  MobileController controller;
  phone_shell_parts::setTabPage(MobileTab::dashboard, [] { return new QLabel(QStringLiteral("dashboard")); });
  auto *shell = new PhoneShell(&controller);
  window->setCentralWidget(shell);
  auto *page = qobject_cast<QLabel *>(shell->currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->text(), "dashboard");
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")) == false);

  controller.showAccountTab();
  EXPECT_EQ(shell->shownTab(), MobileTab::account);
  EXPECT_EQ(shell->currentPage()->objectName(), "emptyPhonePage");
  EXPECT_TRUE(log.contains(QStringLiteral("[PhoneShell] no page for the account tab in this build")));
}

TEST_F(PhoneShellPages, RoutesPushAndPopAboveTheTabPage) {
  phone_shell_parts::setRoute(QStringLiteral("/details"),
                              [] { return new QLabel(QStringLiteral("details")); });
  PhoneShell shell(nullptr);
  EXPECT_EQ(shell.depth(), 1);
  EXPECT_FALSE(shell.pushNamed(QStringLiteral("/maintenance")));
  EXPECT_TRUE(log.contains(QStringLiteral("[PhoneShell] no page for the route /maintenance")));
  EXPECT_EQ(shell.depth(), 1);
  ASSERT_TRUE(shell.pushNamed(QStringLiteral("/details")));
  EXPECT_EQ(shell.depth(), 2);
  EXPECT_EQ(shell.currentPage()->property("phoneRoute").toString(), "/details");
  EXPECT_TRUE(shell.pop());
  EXPECT_FALSE(shell.pop());  // the tab's page stays
  EXPECT_EQ(shell.depth(), 1);
}

TEST_F(PhoneShellPages, TheEmptyPhoneShellAsShown) {
  const QPalette previous = QApplication::palette();
  MyApp::applyDarkTheme();  // as the start-up does
  MobileController controller;
  window->setCentralWidget(new PhoneShell(&controller));
  flush();
  saveScreen("phone_shell_empty");
  QApplication::setPalette(previous);
}

}  // namespace
