/*
 * Compares what a real X server shows of the phone window with what its widgets draw, for a
 * dialog, a toast and a page caught in mid-slide. Each test brings the window to one state on the
 * fixture's clock, then shown() lets pending events run and returns the measured difference, which
 * must stay under the shared allowed share. Without a real display the tests are skipped.
 */
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_printer_dialog.h"
#include "support/phone_window_fixture.h"
#include "testing/event_pump.h"
#include "testing/real_display.h"

#include <QLabel>
#include <QTest>

namespace {

// The phone dialog and a toast in a real window: what the X server shows is what the
// widgets draw.
class PhoneScreensOnRealDisplay : public PhoneWindowFixture {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, so the wait below is not reached and the test body does not
    // run.
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  double shown(const QString &name) {
    testing_support::processEventsFor(20);
    return testing_support::shownAgainstDrawn(*window, name);
  }
};

TEST_F(PhoneScreensOnRealDisplay, DialogWithAMiddleButtonAndAToastShowAsDrawn) {
  ShowMobileDialogTips request;
  request.title = QStringLiteral("Printer taken over");
  request.message = QStringLiteral("HOST-B connected to the printer.");
  request.confirmText = QStringLiteral("Reconnect");
  request.middleText = QStringLiteral("Later");
  request.onMiddle = [] {};
  auto dialog = start(ShowMobileDialogTips::show(request));
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_LT(shown(QStringLiteral("phone_dialog")), testing_support::kScreenAllowedShare);
  // The dialog goes first, so that the second comparison has the toast without the dialog over it.
  ShowMobileDialogTips::dismissCurrentDialog();
  ToastManager::instance().showError(QStringLiteral("Reconnect failed"));
  clock.advance(400);  // faded in
  EXPECT_LT(shown(QStringLiteral("phone_toast")), testing_support::kScreenAllowedShare);
}

// Mid-slide the server shows the pages, the shade and the edge shadow where the
// widgets draw them.
TEST_F(PhoneScreensOnRealDisplay, APageMidSlideShowsAsDrawn) {
  // Returns a builder, not a page: each call of the inner lambda makes a new label. It keeps bare
  // pointers, which is fine for the string literals passed below.
  const auto page = [](const char *text, const char *colour) {
    return [text, colour] {
      auto *label = new QLabel(QString::fromLatin1(text));
      label->setAlignment(Qt::AlignCenter);
      label->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 28px;").arg(colour));
      return label;
    };
  };
  phone_shell_parts::setTabPage(MobileTab::dashboard, page("Below", "#2F80ED"));
  phone_shell_parts::setRoute(QStringLiteral("/details"), page("Pushed", "#27AE60"));
  MobileController controller;
  auto *shell = new PhoneShell(&controller);
  window->setCentralWidget(shell);
  testing_support::processEventsFor(20);
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  // Stops the clock partway; the assertion after it makes sure that a moving page is compared, not
  // a settled one.
  clock.advance(160);
  ASSERT_TRUE(shell->isSliding());
  EXPECT_LT(shown(QStringLiteral("phone_page_slide")), testing_support::kScreenAllowedShare);
}

}  // namespace
