// The account screens as they look, grabbed to PNG in English and Chinese, and the
// about window's sign-in action, which reaches the login screen through the hook this
// module fills when the program's library is loaded.
#include "cloud/auth_controller.h"
#include "cloud_pages/account_login.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_register_otp.h"
#include "cloud_pages/cloud_pages_install.h"
#include "cloud_pages/forgot_password.h"
#include "cloud_pages/labeled_field.h"
#include "cloud_pages/login_editor_text.h"
#include "core/service_locator.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers_page/about_software.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "support/account_fixture.h"
#include "testing/real_display.h"

#include <QMouseEvent>

namespace {

using cloud_pages::AccountLogin;
using cloud_pages::ForgotPassword;

// The cases cover a single line break, blanks at both ends, which vanish instead of shrinking to
// one, a mixed run of five characters that becomes one blank, and the empty label, which stays
// empty.
TEST(LabeledFieldLabel, RunsOfWhiteSpaceBecomeOneBlank) {
  const std::pair<const char *, const char *> cases[] = {
      {"Confirm\nPassword", "Confirm Password"},
      {"  Email  ", "Email"},
      {"New \t\r\n password", "New password"},
      {"", ""},
  };
  for (const auto &[in, out] : cases) {
    EXPECT_EQ(cloud_pages::LabeledField::normalizeLabel(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  }
}

// The parameter is a locale name. It selects the language of the screens and ends up in the
// picture names.
class AccountScreens : public AccountFixture, public ::testing::WithParamInterface<const char *> {
 public:
  // The localization is put in place before a test body builds its first screen, so the texts come
  // out in the parameter's language from the start.
  void SetUp() override {
    AccountFixture::SetUp();
    core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QString::fromLatin1(GetParam()))));
  }
  // For example "login_empty" becomes "login_empty_en", so the pictures of one language do not
  // overwrite those of the other.
  QString named(const char *screen) {
    return QString::fromLatin1(screen) + QLatin1Char('_') + QString::fromLatin1(GetParam());
  }
  std::unique_ptr<shell::OverlayControllers> overlays = std::make_unique<shell::OverlayControllers>();
};

TEST_P(AccountScreens, LoginWithAndWithoutItsLines) {
  auto owned = std::make_unique<AccountLogin>(*overlays, auth());
  // Taken before the move below, after which owned is empty and the screen belongs to the
  // overlays.
  AccountLogin *screen = owned.get();
  overlays->showOverlay(std::move(owned));
  settle();
  EXPECT_EQ(screen->cardRect().size(), QSizeF(400, AccountLogin::kPanelHeight));
  grab(named("login_empty"));
  if (testing_support::onRealDisplay()) {
    // Under a real X server: what it shows is what the widgets draw.
    window->raise();
    settle(20);
    // Compares the window as displayed with the window as drawn by its widgets; a small share of
    // differing pixels is allowed.
    EXPECT_LT(testing_support::shownAgainstDrawn(*window, named("login_window")),
              testing_support::kScreenAllowedShare);
  }
  screen->emailText().setText(QStringLiteral("nobody@x.org"));
  screen->passwordText().setText(QStringLiteral("whatever-1"));
  screen->loginButton()->press();
  // Waits for the message and for the end of the attempt, so the picture does not catch a sign-in
  // still under way.
  ASSERT_TRUE(until([&] { return screen->errorText().has_value() && !screen->isLoggingIn(); }));
  // A saved address without a session makes the start-up check put a notice on the login screen.
  // The earlier error stays, so one picture shows both lines.
  prefs.setString(QStringLiteral("saved_email"), QStringLiteral("nobody@x.org"));
  RunningTask<void> starting(auth().checkLoginStatusAndStartListening());
  ASSERT_TRUE(until([&] { return starting.done(); }));
  EXPECT_TRUE(screen->noticeText());
  grab(named("login_error_notice"));
}

TEST_P(AccountScreens, ResetStepsHaveTheirHeights) {
  overlays->showOverlay(std::make_unique<AccountLogin>(*overlays, auth()));
  settle();
  static_cast<AccountLogin *>(overlays->entry())->forgotLink()->press();
  settle();
  auto *screen = qobject_cast<ForgotPassword *>(overlays->entry1());
  ASSERT_NE(screen, nullptr);
  // Indexed by step: the card grows as the later steps add fields.
  const int heights[] = {307, 372, 494};
  EXPECT_EQ(screen->cardRect().height(), heights[0]);
  grab(named("reset_step0"));
  screen->emailText().setText(QString::fromLatin1(kEmail));
  screen->pressAction();
  ASSERT_TRUE(until([&] { return screen->step() == 1 && !screen->isSubmitting(); }));
  EXPECT_EQ(screen->cardRect().height(), heights[1]);
  grab(named("reset_step1"));
  // An invented code is enough here, because step 1 only asks for a text that is not blank. No
  // request goes out, so the height of step 2 can be checked right after the press.
  screen->codeText().setText(QStringLiteral("123456"));
  screen->pressAction();
  EXPECT_EQ(screen->cardRect().height(), heights[2]);
  // Too short on purpose: the refusal keeps the screen at step 2 and puts its message into the
  // picture.
  screen->newPasswordText().setText(QStringLiteral("short"));
  screen->confirmPasswordText().setText(QStringLiteral("short"));
  screen->pressAction();
  settle();
  grab(named("reset_step2"));
}

TEST_P(AccountScreens, RegistrationDuringTheCountdown) {
  overlays->showOverlay(std::make_unique<AccountLogin>(*overlays, auth()));
  settle();
  static_cast<AccountLogin *>(overlays->entry())->registerLink()->press();
  settle();
  auto *screen = qobject_cast<cloud_pages::AccountRegisterOTP *>(overlays->entry1());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->cardRect().size(), QSizeF(400, 620));
  screen->emailText().setText(QStringLiteral("bob@x.org"));
  screen->codeField()->tapSuffix();
  // The countdown starts with the cloud's answer, so time may be advanced only once it stands at
  // 60; 23 s later the suffix shows 37.
  ASSERT_TRUE(until([&] { return screen->countdown() == 60; }));
  advance(23000);
  screen->nameText().setText(QStringLiteral("Bob"));
  screen->passwordText().setText(QStringLiteral("bob-secret-1"));
  grab(named("register_countdown"));
  EXPECT_TRUE(screen->codeField()->suffix().startsWith(QStringLiteral("37s ")));
}

// Runs each of the three parameterized tests once per language, six runs in all.
INSTANTIATE_TEST_SUITE_P(Languages, AccountScreens, ::testing::Values("en", "zh"));

// Keeps no overlay controllers of its own: the about window opens the login screen itself, so the
// test has to find the screens by type among the window's children.
class AboutSignIn : public AccountFixture {};

TEST_F(AboutSignIn, OpensTheLoginScreenThatSignsIn) {
  cloud_pages::install();  // the about window's account hooks, as at start
  AboutSoftware::open();
  advance(500);
  AboutSoftware *about = window->findChild<AboutSoftware *>();
  ASSERT_NE(about, nullptr);
  // Goes through the hook that install() filled; without that call there would be no login screen
  // to find below.
  about->login();
  advance(500);
  AccountLogin *login = window->findChild<AccountLogin *>();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->visibleFlag());
  // A successful sign-in from there closes the login screen after its delay.
  login->emailText().setText(QString::fromLatin1(kEmail));
  login->passwordText().setText(QString::fromLatin1(kPassword));
  login->loginButton()->press();
  ASSERT_TRUE(until([&] { return auth().isLoggedIn(); }));
  // Longer than the closing delay, after which the screen must be deleted and not merely hidden:
  // findChild() would still find a hidden one.
  advance(300);
  EXPECT_EQ(window->findChild<AccountLogin *>(), nullptr);
}

}  // namespace
