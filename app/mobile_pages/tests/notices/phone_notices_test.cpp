/*
 * Checks what the phone's notices put on the screen and hand back to their callers: warning
 * dialogs, firmware offers, toasts and confirmations. Each test calls PhoneLinkNotices or
 * PhoneNoticesView directly, then clicks a button, dismisses the notice or moves the test clock,
 * and reads the result from the shown dialog, ToastManager or the notification queue and list.
 * Services put into the locator and values written to globals outlive a test's locals, so the
 * tests that use them clean up before they return.
 */
#include "mobile_pages/phone_link_notices.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/show_printer_dialog.h"
#include "shell/notification_controller.h"
#include "support/phone_window_fixture.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace {

class PhoneNoticeScreens : public PhoneWindowFixture {
 protected:
  static ShowPrinterDialog *dialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  // The callbacks' names in the order they ran; a member, so that the callbacks reach it through
  // this.
  QStringList calls;
};

// The status listener's phone prompt: its buttons' actions, then its close, however
// it closes.
TEST_F(PhoneNoticeScreens, TheListenersWarningDialogRunsItsActionAndThenItsClose) {
  PhoneLinkNotices notices;
  struct Case {
    const char *name;
    // The way this case ends the dialog, run while it is shown.
    std::function<void()> end;
    QStringList calls;
  };
  // A button gives two entries, its own action and then close; dismissing from code gives close
  // alone.
  const Case cases[] = {
      {"confirm", [] { QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton); }, {"confirm", "close"}},
      {"cancel", [] { QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton); }, {"cancel", "close"}},
      {"dismissed", [&notices] { notices.dismissMobileDialog(); }, {"close"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second round would compare against the first round's entries as well, four
    // instead of two.
    calls.clear();
    notices.showMobileWarningDialog(
        QStringLiteral("Reconnect"), QStringLiteral("HOST-B connected to the printer."),
        [this] { calls << "confirm"; }, [this] { calls << "cancel"; }, [this] { calls << "close"; });
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->titleLines(), QStringList{"Warning"});  // DEF_LANG_WARNING_2
    EXPECT_EQ(dialog()->confirmButton()->text(), "Reconnect");
    c.end();
    // Compared before flush(), so the callbacks must have run within the click or the dismissal
    // itself, not from a later event.
    EXPECT_EQ(calls, c.calls);
    // Lets work still pending from the closed dialog run before the next round shows its own.
    flush();
  }
}

// The firmware card's "Firmware Update" opens the phone's firmware update: the system
// settings page (the desktop's update window is not part of the phone layout).
TEST_F(PhoneNoticeScreens, TheFirmwareUpdateButtonOpensTheSystemPage) {
  auto &locator = core::ServiceLocator::instance();
  auto &shell = locator.put<MobileController>(std::make_unique<MobileController>());
  QStringList opened;
  // The opener holds a reference to the local list, so the controller has to leave the locator
  // before this test returns.
  shell.setRouteOpener([&](const QString &route) {
    opened << route;
    return true;
  });
  PhoneLinkNotices notices;
  notices.showFirmwareUpdateWindow();
  EXPECT_EQ(opened, QStringList{QStringLiteral("/system")});
  locator.remove<MobileController>(QString(), true);
}

// Each connect to a printer that is offered newer firmware brings the same offer: it is
// one notice, in the queue or the list, until it is gone; another printer's is its own.
TEST_F(PhoneNoticeScreens, AnOfferTheUserWasToldOfFilesNoSecondNotice) {
  auto &centre = core::ServiceLocator::instance().put<NotificationController>(
      std::make_unique<NotificationController>());
  // The flag is global to the process; its old value is kept to be put back at the end.
  const bool wasConnected = globals::isConnected;
  globals::isConnected = true;
  PhoneLinkNotices notices;
  // Offers differ in their id alone, so the expected single notice shows that a new id does not
  // make a new offer.
  auto offer = [](const char *id) {
    return nlohmann::ordered_json{{"title", "Firmware Update"},
                                  {"description", "New version available: 1.7.3.5 -> 1.8.0.0"},
                                  {"buttonTitle", "Firmware Update"},
                                  {"id", id},
                                  {"errorCode", "0x00"}};
  };
  // Adds the waiting cards to the records of each day in the list, so a card that moves from one
  // to the other still counts: 1 + 0 before the move, 0 + 1 after.
  auto filed = [&centre] {
    std::size_t n = centre.queue().size();
    for (const NotificationDay &day : centre.groups()) {
      n += day.records.size();
    }
    return n;
  };
  // The serial number set here is what tells one printer's offer from another's; it has to stand
  // before the offers come.
  globals::currentMobilePrinter = {{"deviceSN", "QV42000A1B2C"}};
  for (const char *id : {"a", "b", "c", "d", "e"}) {
    notices.showNotificationOverlay(offer(id), {});
    advance(200);
  }
  EXPECT_EQ(filed(), 1u) << "five connects, one notice";
  advance(NotificationController::FileAfterMs + 1000);  // the card goes into the list
  // Here the earlier notice is in the list and no longer in the queue, so this repeat has to be
  // matched against the list.
  notices.showNotificationOverlay(offer("f"), {});
  EXPECT_EQ(filed(), 1u) << "the filed one still stands";
  // With the same title and description, the changed serial number alone takes the count from 1 to
  // 2.
  globals::currentMobilePrinter = {{"deviceSN", "QV42000MA001"}};
  notices.showNotificationOverlay(offer("g"), {});
  EXPECT_EQ(filed(), 2u) << "another printer's offer";
  // The counts above use EXPECT, which carries on after a failure, so a wrong count still reaches
  // this cleanup.
  globals::currentMobilePrinter = nlohmann::ordered_json::object();
  globals::isConnected = wasConnected;
  core::ServiceLocator::instance().remove<NotificationController>(QString(), true);
}

TEST_F(PhoneNoticeScreens, TheListenersToastsAreThePhoneToasts) {
  PhoneLinkNotices notices;
  notices.showErrorToast(QStringLiteral("Reconnect failed"));
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::error);
  // Shown over the error toast with no dismissal between; the type and text must then be those of
  // the newer one.
  notices.showSuccessToast(QStringLiteral("Reconnected"));
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::success);
  EXPECT_EQ(ToastManager::instance().text(), "Reconnected");
  notices.dismissToast();
  EXPECT_FALSE(ToastManager::instance().isShown());
}

TEST_F(PhoneNoticeScreens, ControllersConfirmationGivesTheDialogsResult) {
  PhoneNoticesView notices;
  // The task runs as far as its wait inside start(), so the dialog is up without a flush().
  auto confirmed = start(notices.confirm({QStringLiteral("Forget this printer?")}));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->titleLines(), QStringList{"Warning"});
  EXPECT_EQ(dialog()->confirmButton()->text(), "Confirm");
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(confirmed.done());
  EXPECT_EQ(confirmed.get(), MobileDialogResult::confirm);

  PhoneNotices::ConfirmRequest unwanted{QStringLiteral("Later?")};
  // A false answer ends the task at once as abandoned, a result distinct from a button's, with no
  // click needed.
  unwanted.shouldShow = [] { return false; };
  auto abandoned = start(notices.confirm(unwanted));
  ASSERT_TRUE(abandoned.done());
  EXPECT_EQ(abandoned.get(), MobileDialogResult::abandoned);
}

}  // namespace
