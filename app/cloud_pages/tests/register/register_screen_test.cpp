// The registration dialog against the fake cloud, opened from the login screen: the
// address check, the code suffix and its countdown on the clock, the address the
// account is made for, the password checks, and the exact requests of a registration.
#include "cloud/auth_controller.h"
#include "cloud_pages/account_login.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_register_otp.h"
#include "cloud_pages/login_editor_text.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "support/account_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

using cloud_pages::AccountLogin;
using cloud_pages::AccountRegisterOTP;

// An address without an account in the fake cloud, so registering it can succeed. The fixture's
// kEmail already has one and serves the refusals.
const QString kBob = QStringLiteral("bob@x.org");

// The login screen sits in the first overlay slot and the registration dialog in the second, read
// with entry() and entry1(). The asserts inside the helpers end only the helper on failure, not
// the test that called it.
class RegisterScreen : public AccountFixture {
 public:
  // Each call makes new overlay controllers and drops the previous ones, so a screen pointer from
  // an earlier call must not be used afterwards. The dialog is reached through the login screen's
  // link, as a user reaches it. The result is null when the second slot does not hold a
  // registration dialog.
  AccountRegisterOTP *open() {
    overlays = std::make_unique<shell::OverlayControllers>();
    overlays->showOverlay(std::make_unique<AccountLogin>(*overlays, auth(), [this] { ++loginClosed; }));
    settle();
    login = static_cast<AccountLogin *>(overlays->entry());
    login->registerLink()->press();
    settle();
    return qobject_cast<AccountRegisterOTP *>(overlays->entry1());
  }
  // Also serves addresses the dialog refuses by itself: then no request goes out and isSending()
  // is simply false.
  void requestCode(AccountRegisterOTP *screen) {
    screen->codeField()->tapSuffix();
    ASSERT_TRUE(until([&] { return !screen->isSending(); }));
    settle();
  }
  // For submissions that leave the dialog open. The successful registration waits for the
  // signed-in state instead.
  void submit(AccountRegisterOTP *screen) {
    screen->registerButton()->press();
    ASSERT_TRUE(until([&] { return !screen->isSubmitting(); }));
    settle();
  }
  // The blanks around the name are deliberate: the request must carry "Bob", while a refused
  // registration must leave " Bob " in the field.
  void fillAccount(AccountRegisterOTP *screen, const QString &code) {
    screen->codeText().setText(code);
    screen->nameText().setText(QStringLiteral(" Bob "));
    screen->passwordText().setText(QStringLiteral("bob-secret-1"));
    screen->confirmPasswordText().setText(QStringLiteral("bob-secret-1"));
  }
  QString suffix(AccountRegisterOTP *screen) { return screen->codeField()->suffix(); }

  std::unique_ptr<shell::OverlayControllers> overlays;
  // Turns null by itself when the login screen is deleted, which is how a test sees that the
  // screen is really gone.
  QPointer<AccountLogin> login;
  // Raised by the callback given to the login screen. It counts instead of setting a flag, so a
  // callback run twice would show up as 2.
  int loginClosed = 0;
};

// The address is given as typed, blanks included; accepted tells whether a code request must go
// out for it.
struct AddressCase {
  const char *email;
  bool accepted;
};

// In the phone window, the registration panel's fields scroll in the room the panel
// has: the scroll area reaches down to the panel's margin (no empty band below it), the
// "Already have an account? Login" line shows whole once scrolled to the end, and the
// scroll bar is a thin one without arrow buttons.
TEST_F(RegisterScreen, ThePanelsFieldsScrollInTheWholeRoomAndTheLastLineShowsWhole) {
  for (const QSize size : {QSize(390, 844), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    AccountRegisterOTP *screen = open();
    ASSERT_NE(screen, nullptr);
    settle();
    auto *scroll = screen->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QWidget *panel = scroll->parentWidget();
    const QRect inPanel(scroll->mapTo(panel, QPoint(0, 0)), scroll->size());
    // QRect::bottom() is top + height - 1, so the difference is one more than the real gap. A
    // panel 600 high whose scroll area covers rows up to 579 gives 21 for a gap of 20 pixels; the
    // limit therefore allows a gap of 23.
    EXPECT_LE(panel->height() - inPanel.bottom(), 24) << "an empty band under the fields";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    QLabel *already = nullptr;
    // The label is looked up by its translated text, so the search does not depend on the language
    // in use.
    for (QLabel *label : scroll->widget()->findChildren<QLabel *>()) {
      if (label->text() == i18n::tr(QStringLiteral("alreadyOwnAccount"))) {
        already = label;
      }
    }
    ASSERT_NE(already, nullptr);
    // Measured in viewport coordinates, which depend on the scroll position, so the scrolling to
    // the end has to come first.
    const QRect line(already->mapTo(scroll->viewport(), QPoint(0, 0)), already->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(line))
        << "the line at " << line.y() << "+" << line.height() << " in a view "
        << scroll->viewport()->height();
    QScrollBar *bar = scroll->verticalScrollBar();
    // QScrollBar's own initStyleOption() is protected, so the option is filled by hand with what
    // the style needs to lay out the bar's parts.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.rect = bar->rect();
    // A rectangle of height 0 for the add-line part means that the style gives the bar no arrow
    // button there.
    EXPECT_EQ(bar->style()
                  ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar)
                  .height(),
              0);
    EXPECT_LE(bar->sizeHint().width(), 8);
    grab(QStringLiteral("register_window_") + QString::number(size.width()));
    // Nothing of the login window under it shows through the panel.
    // (inside the rounded corners, where the backdrop shows)
    const QRect card =
        QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size()).adjusted(16, 16, -16, -16);
    // RGB32 carries no transparency, so the comparison of the two pictures rests on the visible
    // colours alone.
    const QImage over = window->grab(card).toImage().convertToFormat(QImage::Format_RGB32);
    // The second picture takes the same rectangle with only the login screen hidden, so a pixel
    // that differs shows something of that screen.
    login->hide();
    settle();
    const QImage alone = window->grab(card).toImage().convertToFormat(QImage::Format_RGB32);
    // The loop below uses the first picture's bounds to read both, so the sizes must agree before
    // it starts.
    ASSERT_EQ(over.size(), alone.size());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < over.height(); ++y) {
      for (int x = 0; x < over.width(); ++x) {
        // The increment runs only for a differing pixel, because && stops earlier for equal ones.
        // Every difference is counted, but only the first one found has its place stored for the
        // message.
        if (over.pixel(x, y) != alone.pixel(x, y) && differing++ == 0) {
          first = QPoint(x, y);
        }
      }
    }
    EXPECT_EQ(differing, 0) << "the login window shows through the registration panel, first at " << first.x()
                            << ", " << first.y();
    // Takes this pass's screens away before the window gets its next size.
    overlays.reset();
    settle();
  }
}

TEST_F(RegisterScreen, TheAddressPatternDecidesWhetherACodeIsAsked) {
  // The refused ones have a last part of one letter, a last part of five letters, and a plus sign.
  // The accepted ones cover underscore, hyphen and dot, and blanks at both ends that are trimmed
  // off. An accepted address has to come last, because it leaves a new dialog without a countdown
  // for the checks after the loop.
  const AddressCase cases[] = {
      {"a@b.c", false},         {"a@b.abcde", false},   {"a+b@c.de", false},
      {"a_b-c.d@x-y.co", true}, {"  c@d.info  ", true},
  };
  AccountRegisterOTP *screen = open();
  ASSERT_NE(screen, nullptr);
  for (const AddressCase &c : cases) {
    SCOPED_TRACE(c.email);
    // The fake cloud's count runs on through the whole test, so each case compares with the count
    // taken just before it.
    const int sends = countOf("POST /auth/otp/send");
    screen->emailText().setText(QString::fromUtf8(c.email));
    // A new dialog for each accepted address: its countdown blocks the next request.
    requestCode(screen);
    EXPECT_EQ(countOf("POST /auth/otp/send") - sends, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_FALSE(screen->errorText());
      EXPECT_EQ(screen->codeEmail(), std::optional<QString>(QString::fromUtf8(c.email).trimmed()));
      // Only the second slot is closed. The login screen stays, and its link opens the next
      // dialog; screen must then be set anew, as it still points to the closed one.
      overlays->hideOverlay1();
      login->registerLink()->press();
      settle();
      screen = qobject_cast<AccountRegisterOTP *>(overlays->entry1());
    } else {
      EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Invalid email format")));
    }
  }
  screen->emailText().setText(QStringLiteral("  "));
  requestCode(screen);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Please input your email")));
  screen->emailText().setText(QString::fromLatin1(kEmail));
  requestCode(screen);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Email already registered")));
  // An address that already has an account is turned down before any signup code is made for it.
  EXPECT_EQ(sim.lastCode(QString::fromLatin1(kEmail), QStringLiteral("signup")), QString());
}

TEST_F(RegisterScreen, TheSuffixCountsDownFromSixtyOnTheClock) {
  AccountRegisterOTP *screen = open();
  EXPECT_EQ(suffix(screen), QStringLiteral("Get Code"));
  EXPECT_TRUE(screen->codeField()->suffixTappable());
  screen->emailText().setText(kBob);
  // While the request is on its way and no countdown runs: "0s Retry", not tappable.
  sim.addFault(QStringLiteral("POST /auth/otp/send"), {cloud_sim::RouteFault::Kind::Delay, 200, {}, 1000});
  screen->codeField()->tapSuffix();
  ASSERT_TRUE(until([&] { return sim.countOf(QStringLiteral("POST /auth/otp/send")) == 1; }));
  EXPECT_TRUE(screen->isSending());
  EXPECT_EQ(suffix(screen), QStringLiteral("0s Retry"));
  EXPECT_FALSE(screen->codeField()->suffixTappable());
  // A tap while the request is pending must do nothing; the count of 1 further down proves it.
  screen->codeField()->tapSuffix();
  // The countdown starts when the answer is handled, not when the suffix is tapped, so it still
  // stands at 60 after this second.
  clock().advance(1000);
  ASSERT_TRUE(until([&] { return !screen->isSending(); }));
  EXPECT_EQ(countOf("POST /auth/otp/send"), 1);
  EXPECT_EQ(suffix(screen), QStringLiteral("60s Retry"));
  advance(1000);
  EXPECT_EQ(suffix(screen), QStringLiteral("59s Retry"));
  // Together with the second before it this makes 59 s, leaving 1 of the 60. One more second
  // brings the suffix back to "Get Code".
  advance(58000);
  EXPECT_EQ(suffix(screen), QStringLiteral("1s Retry"));
  EXPECT_FALSE(screen->codeField()->suffixTappable());
  advance(1000);
  EXPECT_EQ(suffix(screen), QStringLiteral("Get Code"));
  EXPECT_TRUE(screen->codeField()->suffixTappable());
  // Time beyond the end must not push the countdown below 0.
  advance(3000);
  EXPECT_EQ(screen->countdown(), 0);
}

// Several inputs are wrong at each submission, and the message shows which check comes first: the
// code, then the name, then the passwords.
TEST_F(RegisterScreen, TheChecksBeforeRegisteringComeInTheirOrder) {
  AccountRegisterOTP *screen = open();
  submit(screen);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Please input verification code")));
  screen->codeText().setText(QStringLiteral("123456"));
  submit(screen);  // no code was sent from this dialog
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Please input verification code")));
  screen->emailText().setText(kBob);
  // The typed code stays in its field, so with a code now sent the next check to fail is the one
  // for the name.
  requestCode(screen);
  screen->nameText().setText(QStringLiteral("  "));
  submit(screen);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Please input Name")));
  screen->nameText().setText(QStringLiteral("Bob"));
  // The trailing blank is the only difference: passwords are compared as typed, not trimmed.
  screen->passwordText().setText(QStringLiteral("bob-secret-1 "));
  screen->confirmPasswordText().setText(QStringLiteral("bob-secret-1"));
  submit(screen);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("The passwords do not match")));
  EXPECT_EQ(countOf("POST /auth/signup"), 0);
  // Enter submits nothing.
  QTest::keyClick(screen->codeField()->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(countOf("POST /auth/signup"), 0);
}

TEST_F(RegisterScreen, ARegistrationSendsExactlyTheseRequestsAndClosesBothScreens) {
  AccountRegisterOTP *screen = open();
  QPointer<AccountRegisterOTP> alive(screen);
  // Marks where this registration starts in the cloud's list, so requests made while the screens
  // opened are left out below.
  const int before = sim.requests().size();
  screen->emailText().setText(QStringLiteral("  bob@x.org "));
  requestCode(screen);
  // The account is made for the address the code went to.
  screen->emailText().setText(QStringLiteral("other@x.org"));
  const QString code = sim.lastCode(kBob, QStringLiteral("signup"));
  ASSERT_FALSE(code.isEmpty());
  fillAccount(screen, QStringLiteral(" ") + code + QStringLiteral(" "));
  screen->registerButton()->press();
  // The sign-in follows the registration by itself, so the signed-in state marks the end of the
  // whole chain.
  ASSERT_TRUE(until([&] { return auth().isLoggedIn(); }));
  settle();
  EXPECT_FALSE(screen->errorText());
  EXPECT_EQ(auth().currentUser()->email, kBob);
  // The login screen goes at once, with its closing animation; the dialog 280 ms later.
  EXPECT_FALSE(overlays->shown());
  EXPECT_TRUE(login.isNull());
  EXPECT_EQ(loginClosed, 1);
  EXPECT_TRUE(alive);
  // 270 ms and then 290 ms lie on either side of the 280 ms delay, so closing too early fails as
  // well as closing too late.
  advance(270);
  EXPECT_TRUE(overlays->shown1());
  advance(20);
  EXPECT_FALSE(overlays->shown1());

  QStringList seen;
  for (const auto &r : sim.requests().mid(before)) {
    // Method, target and body are joined by blanks, so a request without a body ends in a blank,
    // as the expected GET below does.
    seen << r.method + QLatin1Char(' ') + r.target() + QLatin1Char(' ') + QString::fromUtf8(r.body);
  }
  // Compared as text, so the order of the keys counts too. The address is the one the code went
  // to, not the one typed later; code and name arrive trimmed, and the empty profile fields are
  // sent as empty strings.
  const QString signup =
      QStringLiteral(
          R"(POST /auth/signup {"email":"bob@x.org","code":"%1","password":"bob-secret-1",)"
          R"("profile":{"name":"Bob","phone_number":"","region":"","address":"","organization":""}})")
          .arg(code);
  // Stops the test before the indexing below could run past the end. Further requests after the
  // sign-in are allowed.
  ASSERT_GE(seen.size(), 4) << seen.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(seen[0], QStringLiteral("GET /auth/registered?email=bob%40x.org "));
  EXPECT_EQ(seen[1], QStringLiteral(R"(POST /auth/otp/send {"email":"bob@x.org","purpose":"signup"})"));
  EXPECT_EQ(seen[2], signup);
  EXPECT_TRUE(seen[3].startsWith(QStringLiteral("POST /auth/login "))) << seen[3].toStdString();
}

TEST_F(RegisterScreen, ARefusedCodeKeepsTheDialogAndItsTexts) {
  AccountRegisterOTP *screen = open();
  screen->emailText().setText(kBob);
  requestCode(screen);
  // Picks a code that is wrong for certain: "999999", or "111111" if the cloud happened to mail
  // "999999".
  fillAccount(screen, QStringLiteral("999999") == sim.lastCode(kBob, QStringLiteral("signup"))
                          ? QStringLiteral("111111")
                          : QStringLiteral("999999"));
  submit(screen);
  ASSERT_TRUE(screen->errorText());
  EXPECT_FALSE(screen->errorText()->isEmpty());
  EXPECT_EQ(overlays->entry1(), screen);
  EXPECT_TRUE(overlays->shown());
  // Trimming applies to what is sent; the field keeps the text as it was typed.
  EXPECT_EQ(screen->nameText().text(), QStringLiteral(" Bob "));
  EXPECT_FALSE(auth().isLoggedIn());
}

}  // namespace
