// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout at 390 x 844, used by clicks: the account tab's "Account Information" and the
// screens it opens (an edited row, the log-out question, the account deletion) stand
// on the phone's screen whole, and the back key closes the one on top, not the page
// under it.
#include "cloud/app_user.h"
#include "cloud/auth_controller.h"
#include "cloud_pages/account_confirm.h"
#include "cloud_pages/account_info.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/delete_account_window.h"
#include "mobile_pages/phone_account_page.h"
#include "mobile_pages/phone_dashboard_page.h"
#include "mobile_pages/phone_home_bar.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "testing/clock_pump.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

namespace {

class PhoneAccountOnStartup : public PhoneStartupTest {
 protected:
  PhoneAccountOnStartup() : PhoneStartupTest(QByteArrayLiteral("phone-account-16")) {}

  void settle(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      testing_support::settleBeforeClockMoves();
      clock().advance(100);
      testing_support::processEventsFor(2);
    }
    finishSlides();
  }
  // Signed in, on the account tab, with the account window opened by its button.
  cloud_pages::AccountInfo *openAccountInformation() {
    startPhone();
    window->resize(390, 844);
    window->show();
    settle(20);  // the start-up's own look for a stored session has ended
    AuthController::registered()->setSignedIn(AppUser{.name = QStringLiteral("Kim Lee"),
                                                      .email = QStringLiteral("kim@example.com"),
                                                      .address = QStringLiteral("12 Harbour Road, Unit 4")});
    auto *home = qobject_cast<PhoneDashboardPage *>(shell()->currentPage());
    EXPECT_NE(home, nullptr);
    if (!home) {
      return nullptr;
    }
    home->homeBar()->account()->click();
    settle();
    account = qobject_cast<PhoneAccountPage *>(shell()->currentPage());
    EXPECT_NE(account, nullptr);
    if (!account) {
      return nullptr;
    }
    QTest::mouseClick(account->actionButton(), Qt::LeftButton);
    settle();
    return shown<cloud_pages::AccountInfo>();
  }
  template <class Screen>
  Screen *shown() const {
    for (Screen *screen : window->findChildren<Screen *>()) {
      if (screen->isVisible() && screen->visibleFlag()) {
        return screen;
      }
    }
    return nullptr;
  }
  // Every shown part of the screen lies inside the window, none is cut by its edge.
  void expectOnTheScreen(QWidget *screen, const char *what) {
    const QRect inWindow = window->rect();
    EXPECT_TRUE(inWindow.contains(screen->mapTo(window.get(), QPoint(0, 0)))) << what;
    int parts = 0;
    for (QWidget *part : screen->findChildren<QWidget *>()) {
      if (!part->isVisibleTo(screen) || part->size().isEmpty() || part->inherits("QScrollBar")) {
        continue;
      }
      // A part inside a scrolled area is on the screen when scrolled to.
      if (QWidget *area = part->parentWidget();
          area && area->objectName() == QLatin1String("accountRowsBox")) {
        continue;
      }
      const QRect at(part->mapTo(window.get(), QPoint(0, 0)), part->size());
      EXPECT_TRUE(inWindow.contains(at))
          << what << ": " << part->metaObject()->className() << " '" << part->objectName().toStdString()
          << "' at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
      ++parts;
    }
    EXPECT_GT(parts, 3) << what;
  }
  // The back key as the window system delivers it: to the focused widget, else the window.
  void pressBack() {
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, Qt::Key_Escape);
    settle(8);
  }

  PhoneAccountPage *account = nullptr;
};

TEST_F(PhoneAccountOnStartup, TheAccountInformationIsAPhoneScreenThatTheBackKeyCloses) {
  cloud_pages::AccountInfo *info = openAccountInformation();
  ASSERT_NE(info, nullptr) << "no account window";
  EXPECT_EQ(info->cardRect().toAlignedRect(), info->rect()) << "the screen takes the whole window";
  EXPECT_EQ(info->geometry(), window->rect());
  expectOnTheScreen(info, "account information");
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("phone_account_information"));

  // An edited row: its field and its two icons stay on the screen.
  QWidget *addressRow = info->findChild<QWidget *>(QStringLiteral("row_address"));
  ASSERT_NE(addressRow, nullptr);
  auto *edit = addressRow->findChild<cloud_pages::TextLink *>();
  ASSERT_NE(edit, nullptr);
  edit->press();
  settle();
  ASSERT_TRUE(info->isEditing(QStringLiteral("address")));
  addressRow = info->findChild<QWidget *>(QStringLiteral("row_address"));
  ASSERT_NE(addressRow, nullptr);
  const QRect inWindow = window->rect();
  int icons = 0;
  for (QWidget *part : addressRow->findChildren<QWidget *>()) {
    if (part->isVisibleTo(info)) {
      const QRect at(part->mapTo(window.get(), QPoint(0, 0)), part->size());
      EXPECT_TRUE(inWindow.contains(at))
          << part->metaObject()->className() << " at " << at.x() << "+" << at.width();
      icons += qobject_cast<cloud_pages::TextLink *>(part) ? 1 : 0;
    }
  }
  EXPECT_EQ(icons, 2) << "save and cancel";
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("phone_account_edit"));

  pressBack();
  EXPECT_EQ(shown<cloud_pages::AccountInfo>(), nullptr) << "the back key closed the account window";
  EXPECT_EQ(shell()->currentPage(), account) << "and left the account tab where it was";
  pressBack();
  EXPECT_EQ(shell()->shownTab(), MobileTab::dashboard) << "the next one goes on to the home";
}

TEST_F(PhoneAccountOnStartup, TheDeletionAndTheLogOutQuestionFitAndTheBackKeyClosesOnlyTheTopOne) {
  cloud_pages::AccountInfo *info = openAccountInformation();
  ASSERT_NE(info, nullptr) << "no account window";

  auto *deleteLink = info->findChild<cloud_pages::TextLink *>(QStringLiteral("deleteAccount"));
  ASSERT_NE(deleteLink, nullptr);
  QTest::mouseClick(deleteLink, Qt::LeftButton);
  settle();
  cloud_pages::DeleteAccountWindow *deletion = shown<cloud_pages::DeleteAccountWindow>();
  ASSERT_NE(deletion, nullptr);
  EXPECT_TRUE(window->rect().contains(deletion->cardRect().toAlignedRect().translated(deletion->pos())));
  expectOnTheScreen(deletion, "account deletion");
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("phone_account_delete"));
  pressBack();
  EXPECT_EQ(shown<cloud_pages::DeleteAccountWindow>(), nullptr) << "the back key closed the deletion";
  EXPECT_EQ(shown<cloud_pages::AccountInfo>(), info) << "the account window stays under it";

  auto *logout = info->findChild<cloud_pages::TextLink *>(QStringLiteral("logout"));
  ASSERT_NE(logout, nullptr);
  QTest::mouseClick(logout, Qt::LeftButton);
  settle();
  cloud_pages::AccountConfirm *question = shown<cloud_pages::AccountConfirm>();
  ASSERT_NE(question, nullptr);
  expectOnTheScreen(question, "log-out question");
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("phone_account_logout"));
  pressBack();
  EXPECT_EQ(shown<cloud_pages::AccountConfirm>(), nullptr) << "the back key closed the question";
  EXPECT_TRUE(AuthController::registered()->isLoggedIn()) << "closing it is no answer";
  EXPECT_EQ(shell()->currentPage(), account);
}

// The deletion closed by the back key hands the keys back to the account window under
// it: the next back key closes that, not the page under both.
TEST_F(PhoneAccountOnStartup, AfterTheDeletionClosesTheNextBackKeyClosesTheAccountWindow) {
  cloud_pages::AccountInfo *info = openAccountInformation();
  ASSERT_NE(info, nullptr) << "no account window";
  auto *deleteLink = info->findChild<cloud_pages::TextLink *>(QStringLiteral("deleteAccount"));
  ASSERT_NE(deleteLink, nullptr);
  QTest::mouseClick(deleteLink, Qt::LeftButton);
  settle();
  ASSERT_NE(shown<cloud_pages::DeleteAccountWindow>(), nullptr);
  pressBack();
  ASSERT_EQ(shown<cloud_pages::DeleteAccountWindow>(), nullptr) << "the back key closed the deletion";
  ASSERT_EQ(shown<cloud_pages::AccountInfo>(), info);
  pressBack();
  EXPECT_EQ(shown<cloud_pages::AccountInfo>(), nullptr) << "the next one closed the account window";
  EXPECT_EQ(shell()->currentPage(), account) << "and left the account tab where it was";
  pressBack();
  EXPECT_EQ(shell()->shownTab(), MobileTab::dashboard) << "the one after goes on to the home";
}

}  // namespace
