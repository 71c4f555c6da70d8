#include "mobile_pages/phone_link_notices.h"

#include "core/service_locator.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/show_printer_dialog.h"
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
  QStringList calls;
};

// The status listener's phone prompt: its buttons' actions, then its close, however
// it closes.
TEST_F(PhoneNoticeScreens, TheListenersWarningDialogRunsItsActionAndThenItsClose) {
  PhoneLinkNotices notices;
  struct Case {
    const char *name;
    std::function<void()> end;
    QStringList calls;
  };
  const Case cases[] = {
      {"confirm", [] { QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton); }, {"confirm", "close"}},
      {"cancel", [] { QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton); }, {"cancel", "close"}},
      {"dismissed", [&notices] { notices.dismissMobileDialog(); }, {"close"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    notices.showMobileWarningDialog(
        QStringLiteral("Reconnect"), QStringLiteral("HOST-B connected to the printer."),
        [this] { calls << "confirm"; }, [this] { calls << "cancel"; }, [this] { calls << "close"; });
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->titleLines(), QStringList{"Warning"});  // DEF_LANG_WARNING_2
    EXPECT_EQ(dialog()->confirmButton()->text(), "Reconnect");
    c.end();
    EXPECT_EQ(calls, c.calls);
    flush();
  }
}

// The firmware card's "Firmware Update" opens the phone's firmware update: the system
// settings page (the desktop's update window is not part of the phone layout).
TEST_F(PhoneNoticeScreens, TheFirmwareUpdateButtonOpensTheSystemPage) {
  auto &locator = core::ServiceLocator::instance();
  auto &shell = locator.put<MobileController>(std::make_unique<MobileController>());
  QStringList opened;
  shell.setRouteOpener([&](const QString &route) {
    opened << route;
    return true;
  });
  PhoneLinkNotices notices;
  notices.showFirmwareUpdateWindow();
  EXPECT_EQ(opened, QStringList{QStringLiteral("/system")});
  locator.remove<MobileController>(QString(), true);
}

TEST_F(PhoneNoticeScreens, TheListenersToastsAreThePhoneToasts) {
  PhoneLinkNotices notices;
  notices.showErrorToast(QStringLiteral("Reconnect failed"));
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::error);
  notices.showSuccessToast(QStringLiteral("Reconnected"));
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::success);
  EXPECT_EQ(ToastManager::instance().text(), "Reconnected");
  notices.dismissToast();
  EXPECT_FALSE(ToastManager::instance().isShown());
}

TEST_F(PhoneNoticeScreens, ControllersConfirmationGivesTheDialogsResult) {
  PhoneNoticesView notices;
  auto confirmed = start(notices.confirm({QStringLiteral("Forget this printer?")}));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->titleLines(), QStringList{"Warning"});
  EXPECT_EQ(dialog()->confirmButton()->text(), "Confirm");
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(confirmed.done());
  EXPECT_EQ(confirmed.get(), MobileDialogResult::confirm);

  PhoneNotices::ConfirmRequest unwanted{QStringLiteral("Later?")};
  unwanted.shouldShow = [] { return false; };
  auto abandoned = start(notices.confirm(unwanted));
  ASSERT_TRUE(abandoned.done());
  EXPECT_EQ(abandoned.get(), MobileDialogResult::abandoned);
}

}  // namespace
