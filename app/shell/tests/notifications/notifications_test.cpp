/*
 * Drives the pop-up cards, the notification centre and the app's start in the fixture's window
 * while the tests step time forward. A record given to showNotificationOverlay joins the
 * controller's queue, its card takes the controller's overlay slot, and after 15 s the record
 * moves from the queue into the day groups that the centre lists. The tests read the slot's entry
 * and cast it to the expected widget, so the milliseconds add up from step to step and the order
 * of steps matters. The connected check is shared between controllers, so the fixture sets it for
 * a test and sets it back afterwards.
 */
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/menu_page_controller.h"
#include "shell/my_app.h"
#include "shell/notification_center_overlays.h"
#include "shell/notification_controller.h"
#include "shell/popup_hold.h"
#include "shell/popup_keep_clear.h"
#include "shell/popup_notification_card.h"
#include "support/shell_fixture.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace {

// The defaults make a printer's notice of kind "E01". The kind is stored as "errorCode", the value
// that the ignore list works with, so a test that needs kinds told apart passes its own.
NotificationRecord record(const QString &id, const QString &kind = "E01", bool fromPrinter = true) {
  NotificationRecord r;
  r.data = {{"id", id.toStdString()},
            {"title", "Printer ZT-410 paused"},
            {"description", "Paper is out. Load media and press the feed button to go on."},
            {"buttonTitle", "Details"},
            {"errorCode", kind.toStdString()},
            {"uid", "SN-0001"},
            {"isFromPrinter", fromPrinter}};
  return r;
}

class Notifications : public ShellFixture {
 protected:
  // The assignment changes one shared function, so it also reaches the controllers that some tests
  // create for themselves.
  Notifications() {
    NotificationController::connectedCheck() = [] { return true; };
  }
  // Runs after a failed assertion too, so a later test in the same process does not inherit the
  // "connected" answer.
  ~Notifications() override {
    NotificationController::connectedCheck() = [] { return false; };
  }
  // Sums over the day groups because groups().size() counts days: two records filed on one day are
  // one group but two records.
  size_t filedCount() const {
    size_t n = 0;
    for (const auto &d : controller.groups())
      n += d.records.size();
    return n;
  }
  NotificationController controller;
};

TEST_F(Notifications, ACardIsFiledAfter15SecondsAndTheNextQueuedOneFollows) {
  controller.showNotificationOverlay(record("a"));
  controller.showNotificationOverlay(record("b", "E02"));
  controller.showNotificationOverlay(record("c", "E03"));
  auto *card = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->appearMs(), 450);  // the first of a burst
  advance(460);
  saveScreen("popup_card");
  advance(14530);  // 14 990 ms after the show
  EXPECT_EQ(filedCount(), 0u);
  // 460 + 14530 + 16 = 15006 ms. Together with the check at 14990 ms this brackets the 15 s limit
  // from both sides.
  advance(16);
  EXPECT_EQ(filedCount(), 1u);
  EXPECT_EQ(controller.groups().front().records.front().text("id"), "a");
  EXPECT_EQ(controller.overlayControllers().entry(), card);  // hidden 500 ms later
  advance(500);
  auto *next = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, card);
  EXPECT_EQ(next->appearMs(), 200);  // "c" still waits behind it
  // A record on screen stays at the head of the queue until it is filed. "a" has left, "b" is
  // shown and "c" waits, which makes two.
  EXPECT_EQ(controller.queue().size(), 2u);
}

// A dialog over the whole window with its buttons at the bottom right, where a card
// rises: the cards wait in the queue, none is filed or lost, and the first shows
// once the dialog is gone.
TEST_F(Notifications, CardsWaitWhileAHoldingDialogIsOpenAndFollowWhenItCloses) {
  struct Case {
    const char *name;
    bool deleteDialog;  // closed by deletion rather than hidden
  };
  for (const Case &c : {Case{"hidden", false}, Case{"deleted", true}}) {
    SCOPED_TRACE(c.name);
    // A new controller for each pass: the first pass files "a" and leaves "b" queued, and the
    // second has to start with neither.
    NotificationController centre;
    auto *dialog = new QWidget(window.get());
    dialog->setGeometry(window->rect());
    dialog->show();
    shell::PopupHold::instance().holdWhileOpen(dialog);
    EXPECT_TRUE(shell::PopupHold::instance().held());
    centre.showNotificationOverlay(record("a"));
    centre.showNotificationOverlay(record("b", "E02"));
    // Longer than a card's 15 s, so a filing timer that ran during the hold would show up as a
    // group below.
    advance(20000);
    EXPECT_EQ(centre.overlayControllers().entry(), nullptr);
    EXPECT_FALSE(centre.popupShown());
    EXPECT_EQ(centre.queue().size(), 2u);
    EXPECT_TRUE(centre.groups().empty());
    if (c.deleteDialog)
      delete dialog;
    else
      dialog->hide();
    // A step of 0 ms lets work that is already due run, so the release of the hold need not happen
    // inside the hide or the delete itself.
    advance(0);
    EXPECT_FALSE(shell::PopupHold::instance().held());
    auto *card = qobject_cast<PopupNotificationCard *>(centre.overlayControllers().entry());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(centre.queue().front().text("id"), "a");
    // The shown card is filed after its 15 s as any other.
    advance(15000);
    ASSERT_EQ(centre.groups().size(), 1u);
    EXPECT_EQ(centre.groups().front().records.front().text("id"), "a");
    // Takes the card off the window before the local controller goes out of scope at the end of
    // the pass.
    centre.overlayControllers().hideOverlay();
    // In the "deleted" case the dialog is already gone and a second delete would be undefined
    // behaviour. The hidden one is still a child of the window and would stay there until the
    // window goes.
    if (!c.deleteDialog)
      delete dialog;
    advance(0);
  }
}

// A card already up when the dialog opens stays under it; the next one waits for the
// dialog instead of rising over its buttons.
TEST_F(Notifications, TheNextCardDoesNotRiseOverAnOpenDialog) {
  controller.showNotificationOverlay(record("a"));
  controller.showNotificationOverlay(record("b", "E02"));
  auto *first = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  ASSERT_NE(first, nullptr);
  // The window is the parent and the unique_ptr deletes the dialog early. That is no double
  // delete, because a QWidget takes itself off its parent's child list when it is destroyed.
  auto dialog = std::make_unique<QWidget>(window.get());
  dialog->setGeometry(window->rect());
  dialog->show();
  shell::PopupHold::instance().holdWhileOpen(dialog.get());
  // Filing comes at 15 s and the removal of the card 500 ms later. By then the slot is free for
  // "b", so an empty slot below is the work of the hold.
  advance(15000 + 500);
  EXPECT_EQ(controller.groups().size(), 1u);
  EXPECT_EQ(controller.overlayControllers().entry(), nullptr);
  ASSERT_EQ(controller.queue().size(), 1u);
  dialog.reset();
  advance(0);
  auto *next = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(controller.queue().front().text("id"), "b");
}

TEST_F(Notifications, ClosingTheCardKeepsItOutOfTheList) {
  controller.showNotificationOverlay(record("a"));
  auto *card = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  auto closing = card->pressClose();
  advance(1000);
  EXPECT_FALSE(controller.overlayControllers().shown());
  // 1000 + 20000 ms go well past the 15 s at which an untouched card is filed, so closing has to
  // stop that filing as well as hide the card.
  advance(20000);
  EXPECT_EQ(filedCount(), 0u);
}

TEST_F(Notifications, CardWidthFollowsTheWindow) {
  controller.showNotificationOverlay(record("a"));
  auto *card = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  advance(460);
  EXPECT_DOUBLE_EQ(card->cardRect().width(), 370);
  // The resize has to reach a card that is already up. 370 px do not fit into 300, so the width
  // becomes 300 - 2 * 10 = 280.
  window->resize(300, 600);
  flushEvents();
  EXPECT_DOUBLE_EQ(card->cardRect().width(), 280);
}

// The card leaves the page's controls that are kept clear uncovered: a short card at
// the bottom sends it up, a full-height panel at the right sends it to its left, and
// then a tool bar under it sends it up again; without them it sits bottom right.
TEST_F(Notifications, TheCardCoversNoControlThePageKeepsClear) {
  window->resize(1280, 720);
  flushEvents();
  struct Case {
    const char *name;
    std::vector<QRect> kept;
    QPointF topLeft;
  };
  // The card is 370 x 130 and rests 10 px from the right edge and 37 px above the bottom, at (900,
  // 553). From a kept control it stays 10 px away: above the short card its top is 560 - 10 - 130
  // = 420, and left of the panel its x is 1000 - 10 - 370 = 620. There it would reach down to 683
  // over the tool bar at 620, so it rises to 480.
  const std::vector<Case> cases = {
      {"nothing kept clear", {}, {1280 - 10 - 370, 720 - 37 - 130}},
      {"a card at the bottom", {QRect(700, 560, 560, 140)}, {1280 - 10 - 370, 560 - 10 - 130}},
      {"a panel at the right", {QRect(1000, 60, 280, 660)}, {1000 - 10 - 370, 720 - 37 - 130}},
      {"a panel and a tool bar",
       {QRect(1000, 60, 280, 660), QRect(600, 620, 390, 40)},
       {1000 - 10 - 370, 620 - 10 - 130}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The views live for one pass, and their deletion has to end their claim on the space. The
    // short card of the second case would otherwise still push the card up in the third, where y =
    // 553 is expected.
    std::vector<std::unique_ptr<QWidget>> views;
    for (const QRect &r : c.kept) {
      views.push_back(std::make_unique<QWidget>(window.get()));
      views.back()->setGeometry(r);
      views.back()->show();
      PopupKeepClear::instance().keep(views.back().get());
    }
    controller.showNotificationOverlay(record(QString::fromLatin1(c.name)));
    auto *card = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
    ASSERT_NE(card, nullptr);
    advance(460);
    // cardRect() is in the card widget's own coordinates while the kept rectangles are in the
    // window's, so it is mapped before the two are compared.
    const QRectF placed = card->cardRect().translated(card->mapTo(window.get(), QPoint(0, 0)));
    EXPECT_EQ(placed.topLeft(), c.topLeft);
    for (const QRect &r : c.kept)
      EXPECT_FALSE(placed.intersects(r)) << r.x() << "," << r.y();
    // The slot has to be empty before the next pass. With a card still up the new record would
    // wait in the queue and entry() would return the old card.
    auto closing = card->pressClose();
    advance(1000);
    ASSERT_FALSE(controller.overlayControllers().shown());
  }
}

TEST_F(Notifications, CardMenuOffersItemsByOriginAndIgnoreSingleNeedsAKind) {
  NotificationRecord noKind = record("a");
  noKind.data.erase("errorCode");
  controller.showNotificationOverlay(noKind);
  auto *card = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  card->pressMenu();
  EXPECT_EQ(card->menuItems(), (QStringList{"ignoreSingle", "ignoreKind"}));
  card->pressMenuItem(0);
  EXPECT_TRUE(card->menuOpen());  // without "errorCode" the item does nothing
  EXPECT_TRUE(controller.ignoredPrinters().isEmpty());

  NotificationController other;
  // A notice that is not from a printer gets the single item "ignoreAll" in place of the two
  // above.
  other.showNotificationOverlay(record("b", "E09", false));
  auto *appCard = qobject_cast<PopupNotificationCard *>(other.overlayControllers().entry());
  appCard->pressMenu();
  EXPECT_EQ(appCard->menuItems(), QStringList{"ignoreAll"});
  appCard->pressMenuItem(0);
  EXPECT_EQ(other.ignoreList(), QStringList{"E09"});
  // The ignored kind must reach the stored preferences as well as the controller's own list.
  EXPECT_EQ(prefs.getStringList("ignoreList"), QStringList{"E09"});
  EXPECT_TRUE(other.queue().empty());                 // the queued one of that kind went too
  // This record is marked as coming from a printer, unlike "b", so the kind alone decides that it
  // is dropped.
  other.showNotificationOverlay(record("c", "E09"));  // an ignored kind is dropped
  EXPECT_TRUE(other.queue().empty());
}

TEST_F(Notifications, ListGroupsByDayNewestFirst) {
  const QDateTime day1 = QDateTime::fromString("2026-01-01T09:00:00", Qt::ISODate);
  const QDateTime day2 = day1.addDays(1);
  // The inserts are not in date order: "older" comes last and still ends up in the last group, so
  // a day's place follows its date. "new1" and "new2" carry the same time, and there the later
  // insert goes first.
  controller.insertNewNotification(record("old"), day1);
  controller.insertNewNotification(record("new1"), day2);
  controller.insertNewNotification(record("new2"), day2);
  controller.insertNewNotification(record("older"), day1.addDays(-3));
  ASSERT_EQ(controller.groups().size(), 3u);
  EXPECT_EQ(controller.groups()[0].dayKey, "2026-01-02");
  EXPECT_EQ(controller.groups()[0].records[0].text("id"), "new2");
  EXPECT_EQ(controller.groups()[1].dayKey, "2026-01-01");
  EXPECT_EQ(controller.groups()[2].dayKey, "2025-12-29");
}

TEST_F(Notifications, CentreListsThreeNotificationsOnTwoDays) {
  const QDateTime now = clock.now();
  controller.insertNewNotification(record("y1", "E03"), now.addDays(-1));
  controller.insertNewNotification(record("t1"), now);
  controller.insertNewNotification(record("t2", "E02"), now);
  controller.showNotificationCenter();
  auto *centre = qobject_cast<NotificationCenterOverlays *>(controller.overlayControllers().entry());
  ASSERT_NE(centre, nullptr);
  EXPECT_TRUE(controller.centreOpen());
  EXPECT_DOUBLE_EQ(centre->panelWidth(), 390);
  // Long enough for the panel to finish sliding in; a slide of 0 is its resting place.
  advance(900);
  EXPECT_DOUBLE_EQ(centre->slide(), 0);
  EXPECT_EQ(visibleCount<SingleNotification>(), 3);
  saveScreen("notification_centre");
  auto closing = centre->builtOutDelay();
  advance(600);
  EXPECT_FALSE(controller.overlayControllers().shown());
  EXPECT_FALSE(controller.centreOpen());
}

// A notice handed in with its translation keys, as the firmware notice is, reads in the
// language of the moment on the centre's row and the pop-up card, also after a change.
TEST_F(Notifications, AKeyedNoticeReadsInTheLanguageOfTheMomentOnTheCardAndInTheCentre) {
  auto owned = std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")));
  // Taken before the move, which hands over the ownership but leaves the object where it is. The
  // reference holds until the locator drops the object at the end of the test.
  i18n::AppLocalization &localization = *owned;
  core::ServiceLocator::instance().put<Localization>(std::move(owned));
  NotificationRecord notice;
  // Plain texts stand beside the keys, and the key has to win: "made in English" must not appear.
  // The shown description is built from descriptionKey and descriptionParams, with printer and
  // address in front and the two versions around the arrow.
  notice.data = {{"id", "fw"},
                 {"title", "Firmware Update"},
                 {"titleKey", "DEF_LANG_FIRMWARE_UPDATE_TITLE"},
                 {"description", "made in English"},
                 {"descriptionKey", "notificationFirmwareUpdateForPrinter"},
                 {"descriptionParams",
                  {{"printer", "QV420"}, {"ip", "10.0.0.5"}, {"current", "1.7.2"}, {"server", "1.8.0"}}},
                 {"buttonTitle", "Firmware Update"},
                 {"buttonTitleKey", "DEF_LANG_FIRMWARE_UPDATE_TITLE"},
                 {"errorCode", "0x00"}};
  controller.showNotificationOverlay(notice);
  auto *card = qobject_cast<PopupNotificationCard *>(controller.overlayControllers().entry());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->shownText(QStringLiteral("description")),
            QStringLiteral("QV420-10.0.0.5-New firmware version available: 1.7.2 -> 1.8.0"));
  // waitFor runs an event loop until the switch has finished. The card read next is the same
  // widget as before, so it has to take up the new language while it is open.
  QCoro::waitFor(localization.setLanguage(3));
  EXPECT_EQ(card->shownText(QStringLiteral("title")), QStringLiteral("Actualización de microprograma"));
  // 15 s until the notice is filed and 500 ms until its card has left the slot, which the centre
  // then takes.
  advance(15500);

  controller.showNotificationCenter();
  advance(900);
  const QList<SingleNotification *> rows = window->findChildren<SingleNotification *>();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(
      rows[0]->shownText(QStringLiteral("description")),
      QStringLiteral("QV420-10.0.0.5-Hay una versión nueva del microprograma disponible: 1.7.2 -> 1.8.0"));
  QCoro::waitFor(localization.setLanguage(2));
  EXPECT_EQ(rows[0]->shownText(QStringLiteral("title")), QStringLiteral("Aktualizace firmwaru"));
  EXPECT_EQ(rows[0]->shownText(QStringLiteral("buttonTitle")), QStringLiteral("Aktualizace firmwaru"));
  saveScreen("notification_centre_keyed_cs");
  QCoro::waitFor(localization.setLanguage(0));
  // The locator outlives the test, so the registration has to end here. `localization` must not be
  // used after this line.
  core::ServiceLocator::instance().remove<Localization>({}, true);
}

TEST_F(Notifications, CentreCascadeTimings) {
  const QDateTime now = clock.now();
  for (int day = 2; day >= 0; --day) {
    const int count = day == 2 ? 4 : day == 1 ? 1 : 2;  // newest day: 2, then 1, then 4
    for (int i = 0; i < count; ++i) {
      controller.insertNewNotification(record(QString("d%1-%2").arg(day).arg(i)), now.addDays(-day));
    }
  }
  controller.showNotificationCenter();
  auto *centre = qobject_cast<NotificationCenterOverlays *>(controller.overlayControllers().entry());
  const auto &t = centre->groupTimings();
  ASSERT_EQ(t.size(), 3u);
  // A group takes 100 ms per entry, so 2, 1 and 4 entries give 200, 100 and 400 ms.
  EXPECT_EQ(t[0].durationMs, 200);
  EXPECT_EQ(t[1].durationMs, 100);
  EXPECT_EQ(t[2].durationMs, 400);
  // The groups overlap: the next one starts after three quarters of the one before. That gives 0 +
  // 150 = 150 and then 150 + 75 = 225.
  EXPECT_EQ(t[0].startMs, 0);
  EXPECT_EQ(t[1].startMs, 150);
  EXPECT_EQ(t[2].startMs, 225);
  // Entries of the last group start 100 ms after the group's own 225 ms and then follow 50 ms
  // apart.
  EXPECT_EQ(centre->entryStarts()[2], (std::vector<qint64>{325, 375, 425, 475}));
}

TEST_F(Notifications, EmptyCentreInANarrowWindow) {
  window->resize(350, 600);
  controller.showNotificationCenter();
  auto *centre = qobject_cast<NotificationCenterOverlays *>(controller.overlayControllers().entry());
  flushEvents();
  // The usual 390 px do not fit, so the panel takes the window's whole width. No time is advanced
  // here: the width does not wait for the slide.
  EXPECT_DOUBLE_EQ(centre->panelWidth(), 350);
  EXPECT_EQ(visibleCount<SingleNotification>(), 0);
}

// Gives the start-up test a suite of its own, which leaves the connected check alone.
class MainWindow : public ShellFixture {};

TEST_F(MainWindow, SplashThenTheHomePageFrame) {
  MenuPageController menu;
  MyApp::applyDarkTheme();
  auto *root = new MyApp(menu);
  // The window takes ownership of its central widget, so the test must not delete root.
  window->setCentralWidget(root);
  advance(100);
  EXPECT_FALSE(root->showsHomePage());
  // 100 + 1900 ms: the splash is still up after 0.1 s and has given way to the home page by 2 s.
  advance(1900);
  EXPECT_TRUE(root->showsHomePage());
  saveScreen("main_window");
}

}  // namespace
