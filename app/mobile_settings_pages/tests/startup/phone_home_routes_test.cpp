// The phone home as a user meets it, through the program's own phone start-up
// (offscreen, on the test clock): every page of the phone route table that is part of
// the program opens from the home's controls by clicks, and every way back (the page's
// back button, Escape, Alt+Left, the system back key) returns one page. The printer
// pages open for the card they were tapped on, each card against its own simulated
// printer on a loopback address of its own.
#include "phone_sims_startup.h"

#include "assistant/connectivity_controller.h"
#include "assistant_pages/omi_action_bubble.h"
#include "cloud/app_user.h"
#include "cloud/auth_controller.h"
#include "cloud_pages/account_windows.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "mobile/printer_connection_state.h"
#include "mobile/printer_details_model.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_pages/phone_account_page.h"
#include "mobile_pages/phone_home_bar.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_settings_pages/notification_page.h"
#include "mobile_settings_pages/time_card.h"
#include "shell/notification_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "testing/real_display.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Json = nlohmann::ordered_json;

// How a user leaves a page.
enum class BackWay { button, escape, altLeft, systemBack };

const char *nameOf(BackWay way) {
  switch (way) {
    case BackWay::button:
      return "back button";
    case BackWay::escape:
      return "Escape";
    case BackWay::altLeft:
      return "Alt+Left";
    case BackWay::systemBack:
      return "system back key";
  }
  return "";
}

class PhoneHomeRoutes : public PhoneWithSimsStartup {
 protected:
  PhoneHomeRoutes() : PhoneWithSimsStartup(QByteArrayLiteral("home-routes-k16!")) {
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
  }
  void TearDown() override {
    ToastManager::instance().dismiss();
    PhoneWithSimsStartup::TearDown();
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
  }

  void startPhone() {
    // Every page module of the program is installed, as in the program.
    ASSERT_NE(&cloud_pages::showAccountLogin, nullptr);
    PhoneWithSimsStartup::startPhone();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    settle();
  }
  void settle(int rounds = 4) {
    runWithTime([] { return false; }, rounds);
    finishSlides();
  }
  PhoneHomeBar *bar() const { return home() ? home()->homeBar() : nullptr; }
  QString shownPage() const {
    QWidget *page = shell() ? shell()->currentPage() : nullptr;
    return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
  }

  // Leaves the top page the given way; the key goes where the keyboard focus is.
  void goBack(BackWay way, const char *backButton) {
    QWidget *page = shell()->currentPage();
    if (way == BackWay::button) {
      // The one on screen (a page may still hold the bar it has just rebuilt).
      QAbstractButton *button = nullptr;
      for (QAbstractButton *candidate :
           page->findChildren<QAbstractButton *>(QString::fromLatin1(backButton))) {
        if (candidate->isVisibleTo(page)) {
          button = candidate;
        }
      }
      ASSERT_NE(button, nullptr) << "no way back on " << shownPage().toStdString();
      button->click();
    } else {
      // As the window system delivers them: to the focused widget, else to the window.
      QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
      EXPECT_TRUE(target == window.get() || target == page || page->isAncestorOf(target))
          << "the keys go to another page";
      switch (way) {
        case BackWay::escape:
          QTest::keyClick(target, Qt::Key_Escape);
          break;
        case BackWay::altLeft:
          QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
          break;
        case BackWay::systemBack:
          QTest::keyClick(target, Qt::Key_Back);
          break;
        case BackWay::button:
          break;
      }
    }
    settle();
  }

  QTemporaryDir documents;
};

// The app-wide pages from the home's bar, each left every way there is.
TEST_F(PhoneHomeRoutes, EveryAppWidePageOpensFromTheBarAndEveryWayBackReturnsHome) {
  startPhone();
  // The assistant opens for a signed-in user with the internet at hand.
  AuthController::registered()->setSignedIn(
      AppUser{.name = QStringLiteral("Kim"), .email = QStringLiteral("kim@example.com")});
  ASSERT_NE(bar(), nullptr);
  struct Entry {
    PhoneHomeBarButton *(PhoneHomeBar::*button)() const;
    const char *page;
    const char *backButton;
  };
  const Entry entries[] = {
      {&PhoneHomeBar::labels, "MobileLabelDraftListPage", "draftListLeading"},
      {&PhoneHomeBar::notifications, "NotificationPage", "notificationPageBack"},
      {&PhoneHomeBar::assistant, "OmiChatPage", "omiChatBack"},
      {&PhoneHomeBar::system, "SystemSettings", "systemSettingsBack"},
  };
  for (const Entry &entry : entries) {
    for (BackWay way : {BackWay::button, BackWay::escape, BackWay::altLeft, BackWay::systemBack}) {
      SCOPED_TRACE(std::string(entry.page) + ", left by " + nameOf(way));
      ASSERT_EQ(shell()->depth(), 1);
      // This machine has no internet; the assistant's door asks for it at the tap.
      core::ServiceLocator::instance().find<ConnectivityController>().hasInternet = true;
      (bar()->*entry.button)()->click();
      settle();
      ASSERT_EQ(shownPage(), QString::fromLatin1(entry.page)) << log.text().toStdString();
      EXPECT_EQ(shell()->depth(), 2);
      if (way == BackWay::button) {
        testing_support::saveScreenImage(window->grab().toImage(),
                                         QStringLiteral("home_route_") + QString::fromLatin1(entry.page));
      }
      goBack(way, entry.backButton);
      EXPECT_EQ(shell()->depth(), 1);
      ASSERT_NE(home(), nullptr) << "on " << shownPage().toStdString();
    }
  }
  // The keys on the home itself leave it where it is.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : home(), Qt::Key_Escape);
  settle();
  EXPECT_NE(home(), nullptr);
}

// A page whose focused widget went away (a page that rebuilds its content hides the
// widget that had the focus) leaves the window itself with the keys: they still go back.
TEST_F(PhoneHomeRoutes, WithNothingFocusedTheBackKeysStillGoBack) {
  startPhone();
  for (BackWay way : {BackWay::escape, BackWay::altLeft, BackWay::systemBack}) {
    SCOPED_TRACE(nameOf(way));
    bar()->system()->click();
    settle();
    ASSERT_EQ(shownPage(), QStringLiteral("SystemSettings"));
    if (QWidget *focused = QApplication::focusWidget()) {
      focused->clearFocus();
    }
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    goBack(way, nullptr);
    ASSERT_NE(home(), nullptr) << "on " << shownPage().toStdString();
  }
  // On the home itself the keys go nowhere (and never round in a circle).
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
  QTest::keyClick(window.get(), Qt::Key_Escape);
  settle();
  EXPECT_NE(home(), nullptr);
}

// The account tab: sign in when nobody is, the account's own window when someone is;
// every way back returns to the home tab.
TEST_F(PhoneHomeRoutes, TheAccountEntrySignsInOrShowsTheAccountAndLeadsBackHome) {
  startPhone();
  AuthController &auth = *AuthController::registered();
  auth.signOut();
  settle();
  EXPECT_EQ(bar()->account()->text(), i18n::tr(QStringLiteral("login")));
  for (BackWay way : {BackWay::button, BackWay::escape, BackWay::altLeft, BackWay::systemBack}) {
    SCOPED_TRACE(nameOf(way));
    bar()->account()->click();
    settle();
    auto *account = qobject_cast<PhoneAccountPage *>(shell()->currentPage());
    ASSERT_NE(account, nullptr) << shownPage().toStdString();
    EXPECT_EQ(shell()->shownTab(), MobileTab::account);
    EXPECT_EQ(account->actionButton()->text(), i18n::tr(QStringLiteral("login")));
    goBack(way, "accountBack");
    EXPECT_EQ(shell()->shownTab(), MobileTab::dashboard);
    ASSERT_NE(home(), nullptr);
  }

  // Signed out: the login window opens over the phone window.
  bar()->account()->click();
  settle();
  auto *account = qobject_cast<PhoneAccountPage *>(shell()->currentPage());
  ASSERT_NE(account, nullptr);
  account->actionButton()->click();
  settle(10);
  QWidget *login = nullptr;
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->inherits("cloud_pages::AccountLogin") && w->isVisible()) {
      login = w;
    }
  }
  EXPECT_NE(login, nullptr) << "no login window";
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_account_login"));
  delete login;
  settle();

  // Signed in: the page names the account and offers its window.
  auth.setSignedIn(AppUser{.name = QStringLiteral("Kim"), .email = QStringLiteral("kim@example.com")});
  settle();
  EXPECT_EQ(account->actionButton()->text(), i18n::tr(QStringLiteral("accountInfo")));
  EXPECT_TRUE(account->whoText()->text().contains(QStringLiteral("kim@example.com")));
  goBack(BackWay::button, "accountBack");
  ASSERT_NE(home(), nullptr);
  EXPECT_EQ(bar()->account()->text(), i18n::tr(QStringLiteral("account")));
}

// Neither signed in nor connected: the assistant's door leads to the account tab and
// says why, instead of opening a chat that cannot answer.
TEST_F(PhoneHomeRoutes, TheAssistantAsksASignedOutUserToSignInFirst) {
  startPhone();
  AuthController::registered()->signOut();
  core::ServiceLocator::instance().find<ConnectivityController>().hasInternet = true;
  bar()->assistant()->click();
  settle();
  EXPECT_NE(qobject_cast<PhoneAccountPage *>(shell()->currentPage()), nullptr) << shownPage().toStdString();
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("omiGoToLoginTips")));
}

// The assistant's "Go to account" on the phone leads to the phone's account page above
// the chat, not to the desktop's account windows, and its back returns to the chat.
TEST_F(PhoneHomeRoutes, TheAssistantsGoToAccountOpensTheAccountAboveTheChat) {
  startPhone();
  AuthController::registered()->setSignedIn(
      AppUser{.name = QStringLiteral("Kim"), .email = QStringLiteral("kim@example.com")});
  core::ServiceLocator::instance().find<ConnectivityController>().hasInternet = true;
  bar()->assistant()->click();
  settle();
  ASSERT_EQ(shownPage(), QStringLiteral("OmiChatPage"));
  // The bubble stands in the chat page, which stays below the account page.
  QWidget *chatPage = shell()->currentPage();
  QPointer<OmiActionBubble> bubble = OmiActionBubble::forKind(OmiActionBubbleKind::noToken, chatPage);
  ASSERT_NE(bubble, nullptr);
  ASSERT_EQ(bubble->buttons().size(), 2);
  bubble->buttons().at(1)->click();
  settle();
  EXPECT_EQ(shell()->shownTab(), MobileTab::dashboard);
  auto *account = qobject_cast<PhoneAccountPage *>(shell()->currentPage());
  ASSERT_NE(account, nullptr) << shownPage().toStdString();
  EXPECT_EQ(account->actionButton()->text(), i18n::tr(QStringLiteral("accountInfo")));
  for (QWidget *w : window->findChildren<QWidget *>()) {
    EXPECT_FALSE(w->inherits("cloud_pages::AccountInfo") && w->isVisible())
        << "a desktop account window opened";
  }
  account->backButton()->click();
  settle();
  EXPECT_EQ(shell()->currentPage(), chatPage) << shownPage().toStdString();
}

// The notifications' mark counts what came while nobody looked, and opening the list
// clears it.
TEST_F(PhoneHomeRoutes, TheNotificationsMarkCountsTheUnreadUntilTheListIsOpened) {
  startPhone();
  auto &notices = core::ServiceLocator::instance().find<NotificationController>();
  EXPECT_EQ(bar()->notifications()->count(), 0);
  for (const char *id : {"n1", "n2"}) {
    NotificationRecord record;
    record.data = Json{{"id", id}, {"title", "Printer"}, {"description", "Paper out"}, {"uid", "U1"}};
    notices.insertNewNotification(record, clock().now());
  }
  settle();
  EXPECT_EQ(bar()->notifications()->count(), 2);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_unread_mark"));
  bar()->notifications()->click();
  settle();
  ASSERT_EQ(shownPage(), QStringLiteral("NotificationPage"));
  settle(20);  // the rows have grown in
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_notifications_listed"));
  // The rows are sized for the phone window they stand in (not for the page before the
  // shell placed it): 85 units of the design height each.
  auto *list = qobject_cast<NotificationPage *>(shell()->currentPage());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->cards().size(), 1);
  ASSERT_EQ(list->cards().front()->rows().size(), 2);
  for (NotificationRow *row : list->cards().front()->rows()) {
    EXPECT_EQ(row->height(), int(ui_widgets::DesignUnits(window->size()).h(85)));
  }
  goBack(BackWay::button, "notificationPageBack");
  ASSERT_NE(home(), nullptr);
  EXPECT_EQ(bar()->notifications()->count(), 0);
  EXPECT_EQ(notices.unreadCount(), 0);
}

// A connected printer's card: its details, maintenance centre, settings and label
// editor, each left every way there is.
TEST_F(PhoneHomeRoutes, EachPrinterPageOpensFromTheCardAndEveryWayBackReturnsHome) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.name = QStringLiteral("QV420 Front desk");
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  startPhone();
  ASSERT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  struct Entry {
    const char *button;
    const char *page;
    const char *backButton;
  };
  const Entry entries[] = {
      {"printerDetailsButton", "PrinterDetailsPage", "detailsBack"},
      {"maintenanceCenterButton", "MobileMaintenancePage", "maintenanceBack"},
      {"printerSettingsButton", "UtilityTabPage", "utilityBack"},
      {"labelEditorButton", "MobileLabelDraftListPage", "draftListLeading"},
  };
  for (const Entry &entry : entries) {
    for (BackWay way : {BackWay::button, BackWay::escape, BackWay::altLeft, BackWay::systemBack}) {
      SCOPED_TRACE(std::string(entry.page) + ", left by " + nameOf(way));
      ASSERT_EQ(shell()->depth(), 1);
      QAbstractButton *button = cardButton(QStringLiteral("QV420 Front desk"), entry.button);
      ASSERT_NE(button, nullptr);
      button->click();
      ASSERT_TRUE(runWithTime([&] {
        finishSlides();
        return shownPage() == QString::fromLatin1(entry.page);
      })) << shownPage().toStdString()
          << "\n"
          << log.text().toStdString();
      // The page's first read ends before it is left.
      runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400);
      if (way == BackWay::button) {
        testing_support::saveScreenImage(window->grab().toImage(),
                                         QStringLiteral("home_card_") + QString::fromLatin1(entry.page));
      }
      goBack(way, entry.backButton);
      runWithTime([this] { return home() != nullptr; }, 40);
      ASSERT_NE(home(), nullptr) << "on " << shownPage().toStdString();
      EXPECT_EQ(shell()->depth(), 1);
    }
  }
}

// Two printers, the second connected after the first: each card's details and
// maintenance show that card's printer, and only the linked printer's card says it is
// connected.
TEST_F(PhoneHomeRoutes, EachCardsDetailsAndMaintenanceShowThatCardsPrinter) {
  printer_sim::Persona front = printer_sim::Persona::current(false);
  front.name = QStringLiteral("QV420 Front desk");
  front.uid = QStringLiteral("QV4200000011");
  printer_sim::Persona back = printer_sim::Persona::current(false);
  back.name = QStringLiteral("QV630 Warehouse");
  back.uid = QStringLiteral("QV6300000022");
  printer_sim::PrinterSimulator &first = addSimulator(front);
  printer_sim::PrinterSimulator &second = addSimulator(back);
  startPhone();
  ASSERT_TRUE(connectFromHome(first, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_TRUE(connectFromHome(second, "QV630 Warehouse")) << log.text().toStdString();
  settleAfterConnect();

  const auto linkedCards = [this] {
    QStringList linked;
    for (const QString &name : {QStringLiteral("QV420 Front desk"), QStringLiteral("QV630 Warehouse")}) {
      QWidget *card = cardOf(name, true);
      if (card && card->property("linked").toBool()) {
        linked << name;
      }
    }
    return linked;
  };
  EXPECT_EQ(linkedCards(), QStringList{QStringLiteral("QV630 Warehouse")});
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_two_printers"));

  struct Visit {
    printer_sim::PrinterSimulator *sim;
    const char *name;
  };
  // The second card first (the first printer sits first in the list), then back to
  // the first one, then the second once more.
  for (const Visit &visit : {Visit{&second, "QV630 Warehouse"}, Visit{&first, "QV420 Front desk"},
                             Visit{&second, "QV630 Warehouse"}}) {
    SCOPED_TRACE(visit.name);
    const QString name = QString::fromUtf8(visit.name);
    const QString address = visit.sim->address().toString();

    cardButton(name, "printerDetailsButton")->click();
    ASSERT_TRUE(runWithTime([&] {
      finishSlides();
      auto *page = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
      return page && page->shownState() != QStringLiteral("loading");
    })) << log.text().toStdString();
    auto *details = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
    EXPECT_EQ(details->shownState(), QStringLiteral("details")) << log.text().toStdString();
    EXPECT_EQ(PrinterConnectionState::getPrinterIP(details->model()->targetPrinter()), address);
    EXPECT_EQ(PrinterConnectionState::getPrinterIP(details->model()->details), address);
    EXPECT_EQ(globals::currentIp, address);
    runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400);
    shell()->pop();
    settle();
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(linkedCards(), QStringList{name}) << "the card of the printer just shown is the linked one";

    cardButton(name, "maintenanceCenterButton")->click();
    ASSERT_TRUE(runWithTime([&] {
      finishSlides();
      return shownPage() == QStringLiteral("MobileMaintenancePage");
    })) << log.text().toStdString();
    EXPECT_EQ(globals::currentIp, address);
    EXPECT_EQ(PrinterConnectionState::getPrinterIP(globals::currentMobilePrinter), address);
    runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400);
    shell()->pop();
    settle();
    ASSERT_NE(home(), nullptr);
  }
}

}  // namespace

namespace {

// The home in a real window of the phone start-up (scripts/test runs this under Xvfb):
// with no printer, one and two connected, the X server shows what the home draws.
class PhoneHomeOnRealDisplay : public PhoneWithSimsStartup {
 protected:
  PhoneHomeOnRealDisplay() : PhoneWithSimsStartup(QByteArrayLiteral("home-display-k16")) {}
  void SetUp() override {
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
    }
  }
  void TearDown() override {
    ToastManager::instance().dismiss();
    PhoneWithSimsStartup::TearDown();
  }
  double shown(const QString &name) {
    ToastManager::instance().dismiss();
    runWithTime([] { return false; }, 20);
    testing_support::processEventsFor(20);
    return testing_support::shownAgainstDrawn(*window, name);
  }
};

TEST_F(PhoneHomeOnRealDisplay, TheHomeWithNoneOneAndTwoPrintersShowsAsDrawn) {
  printer_sim::Persona front = printer_sim::Persona::current(false);
  front.name = QStringLiteral("QV420 Front desk");
  front.uid = QStringLiteral("QV4200000011");
  printer_sim::Persona back = printer_sim::Persona::current(false);
  back.name = QStringLiteral("QV630 Warehouse");
  back.uid = QStringLiteral("QV6300000022");
  printer_sim::PrinterSimulator &first = addSimulator(front);
  printer_sim::PrinterSimulator &second = addSimulator(back);
  startPhone();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_LT(shown(QStringLiteral("phone_home_no_printer")), testing_support::kScreenAllowedShare);
  ASSERT_TRUE(connectFromHome(first, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  EXPECT_LT(shown(QStringLiteral("phone_home_one_printer")), testing_support::kScreenAllowedShare);
  ASSERT_TRUE(connectFromHome(second, "QV630 Warehouse")) << log.text().toStdString();
  settleAfterConnect();
  EXPECT_LT(shown(QStringLiteral("phone_home_two_printers")), testing_support::kScreenAllowedShare);
}

}  // namespace
