// The password reset screen above the login screen, against the fake cloud: the checks
// of each step, the code refused by the cloud, and a reset that ends a held session.
#include "cloud_pages/forgot_password.h"
#include "cloud/auth_controller.h"
#include "cloud/auth_services.h"
#include "cloud_pages/account_login.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_register_otp.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "support/account_fixture.h"
#include "testing/task_wait.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace {

using cloud_pages::AccountLogin;
using cloud_pages::ForgotPassword;

// The reset screen sits in the second overlay slot, above the login screen in the first. One
// action button drives steps 0 (address), 1 (code) and 2 (new password), so the same helper
// presses it in each of them.
class ResetScreen : public AccountFixture {
 public:
  // Makes new overlay controllers on each call, which ends the screens of an earlier call. The
  // result is null if the link did not put a reset screen into the second slot.
  ForgotPassword *open() {
    overlays = std::make_unique<shell::OverlayControllers>();
    overlays->showOverlay(std::make_unique<AccountLogin>(*overlays, auth()));
    settle();
    static_cast<AccountLogin *>(overlays->entry())->forgotLink()->press();
    settle();
    return qobject_cast<ForgotPassword *>(overlays->entry1());
  }
  // Fits presses refused on the spot as well as those that wait for the cloud. A failed assert
  // ends only this helper.
  void press(ForgotPassword *screen) {
    screen->pressAction();
    ASSERT_TRUE(until([&] { return !screen->isSubmitting(); }));
    settle();
  }
  // Steps 0 and 1 done with the code the cloud mailed.
  void reachStepTwo(ForgotPassword *screen) {
    screen->emailText().setText(QString::fromLatin1(kEmail));
    press(screen);
    ASSERT_EQ(screen->step(), 1);
    screen->codeText().setText(sim.lastCode(QString::fromLatin1(kEmail), QStringLiteral("reset")));
    press(screen);
    ASSERT_EQ(screen->step(), 2);
  }
  std::unique_ptr<shell::OverlayControllers> overlays;
};

struct StepZeroCase {
  const char *email;
  const char *error;
};

TEST_F(ResetScreen, TheEmailIsCheckedBeforeAnyRequest) {
  // A text of blanks counts as no address and has its own message. The others fail the pattern: a
  // plus sign, a last part of five letters, and no dot after the @.
  const StepZeroCase cases[] = {
      {"   ", "Please input your email"},
      {"a+b@c.de", "Invalid email format"},
      {"ann@x.abcde", "Invalid email format"},
      {"ann@x", "Invalid email format"},
  };
  ForgotPassword *screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->height(), window->height());
  for (const StepZeroCase &c : cases) {
    SCOPED_TRACE(c.email);
    screen->emailText().setText(QString::fromUtf8(c.email));
    press(screen);
    EXPECT_EQ(screen->errorText(), std::optional<QString>(QString::fromUtf8(c.error)));
    EXPECT_EQ(screen->step(), 0);
  }
  // Checked once after the loop: the counts cover the whole test, so 0 means that none of the
  // addresses led to a request.
  EXPECT_EQ(countOf("POST /auth/password/forgot"), 0);
  EXPECT_EQ(countOf("POST /auth/otp/send"), 0);
}

TEST_F(ResetScreen, ACodeOfBlanksStaysInTheCodeStep) {
  ForgotPassword *screen = open();
  // Blanks around a valid address do no harm; the screen still moves on to step 1.
  screen->emailText().setText(QStringLiteral("  ann@x.org "));
  press(screen);
  ASSERT_EQ(screen->step(), 1);
  EXPECT_FALSE(screen->errorText());
  screen->codeText().setText(QStringLiteral("   "));
  press(screen);
  EXPECT_EQ(screen->step(), 1);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("Please input verification code")));
}

TEST_F(ResetScreen, TheNewPasswordIsCheckedBeforeItIsSent) {
  ForgotPassword *screen = open();
  reachStepTwo(screen);
  // Taken after the first two steps, whose requests are expected; from here on the number must not
  // change.
  const int before = sim.requests().size();
  // Both fields hold the same 5 characters, so only the length can be at fault, not the
  // comparison.
  screen->newPasswordText().setText(QStringLiteral("short"));
  screen->confirmPasswordText().setText(QStringLiteral("short"));
  press(screen);
  EXPECT_EQ(screen->errorText(),
            std::optional<QString>(QStringLiteral("Password length must be 8-72 characters")));
  // Trimmed both give the same text, but they are compared as typed.
  screen->newPasswordText().setText(QStringLiteral("new-secret-1 "));
  // 13 characters against 12: both lengths lie within 8-72, so the mismatch is the only reason
  // left for a refusal.
  screen->confirmPasswordText().setText(QStringLiteral("new-secret-1"));
  press(screen);
  EXPECT_EQ(screen->errorText(), std::optional<QString>(QStringLiteral("The passwords doesn't match")));
  EXPECT_EQ(sim.requests().size(), before);
  EXPECT_EQ(screen->step(), 2);
}

TEST_F(ResetScreen, ARefusedCodeLeadsBackToTheCodeStepWithTheFieldsKept) {
  ForgotPassword *screen = open();
  reachStepTwo(screen);
  const QString code = screen->codeText().text();
  // The code is replaced after step 1 has let it pass, because the cloud judges it only when the
  // reset is sent. The replacement differs from the mailed code in either case.
  screen->codeText().setText(QStringLiteral("000000") == code ? QStringLiteral("111111")
                                                              : QStringLiteral("000000"));
  const QString wrongCode = screen->codeText().text();
  screen->newPasswordText().setText(QStringLiteral("new-secret-1"));
  screen->confirmPasswordText().setText(QStringLiteral("new-secret-1"));
  press(screen);
  // Back from step 2 to step 1, where the code can be corrected. The texts stay, so nothing else
  // has to be typed again.
  EXPECT_EQ(screen->step(), 1);
  ASSERT_TRUE(screen->errorText());
  EXPECT_FALSE(screen->errorText()->isEmpty());
  EXPECT_EQ(screen->emailText().text(), QString::fromLatin1(kEmail));
  EXPECT_EQ(screen->codeText().text(), wrongCode);
  EXPECT_EQ(screen->newPasswordText().text(), QStringLiteral("new-secret-1"));
}

TEST_F(ResetScreen, AFailureWithoutItsOwnTextSaysTheResetFailed) {
  ForgotPassword *screen = open();
  reachStepTwo(screen);
  // The cloud's answer is replaced by a 400 with an error name for which the screen has no
  // message, so the general text must appear.
  sim.addFault(QStringLiteral("POST /auth/password/reset"),
               {cloud_sim::RouteFault::Kind::Status, 400, R"({"error":"unheard_of"})"});
  screen->newPasswordText().setText(QStringLiteral("new-secret-1"));
  screen->confirmPasswordText().setText(QStringLiteral("new-secret-1"));
  press(screen);
  ASSERT_TRUE(screen->errorText());
  EXPECT_EQ(*screen->errorText(), QStringLiteral("Failed to reset password"))
      << screen->errorText()->toStdString();
  // Unlike a refused code, an unknown failure does not lead back to the code step.
  EXPECT_EQ(screen->step(), 2);
}

TEST_F(ResetScreen, AResetEndsAHeldSessionAndClosesOnlyItsOwnSlot) {
  // A session is opened first, so that the signed-out state after the reset means something. The
  // task is kept in a local variable until it is done.
  RunningTask<AuthResult> in(auth().login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
  ASSERT_TRUE(until([&] { return in.done(); }));
  ASSERT_TRUE(AuthServices::instance().isLoggedIn());
  ForgotPassword *screen = open();
  // The screen hides at once but is deleted later; this pointer tells the two apart without
  // touching a deleted widget.
  QPointer<ForgotPassword> alive(screen);
  reachStepTwo(screen);
  screen->newPasswordText().setText(QStringLiteral("new-secret-1"));
  screen->confirmPasswordText().setText(QStringLiteral("new-secret-1"));
  press(screen);
  EXPECT_FALSE(screen->errorText());
  EXPECT_FALSE(AuthServices::instance().isLoggedIn());
  EXPECT_FALSE(screen->visibleFlag());
  // 270 ms is just short of the closing delay and 290 ms just past it, so the screen must live
  // through the first and be gone after the second.
  advance(270);
  EXPECT_TRUE(alive);
  advance(20);
  EXPECT_FALSE(overlays->shown1());
  EXPECT_TRUE(overlays->shown());  // the login screen beneath stays
  // The account must exist before its stored password can be read below.
  ASSERT_TRUE(sim.user(QString::fromLatin1(kEmail)));
  EXPECT_EQ(sim.user(QString::fromLatin1(kEmail))->password, QStringLiteral("new-secret-1"));
}

TEST_F(ResetScreen, TheRegisterLinkReplacesThisScreen) {
  ForgotPassword *screen = open();
  screen->emailText().setText(QString::fromLatin1(kEmail));
  press(screen);
  // Pressed in the middle of a reset, at step 1. The registration dialog takes over the second
  // slot, so screen is not used after this.
  screen->registerLink()->press();
  settle();
  EXPECT_NE(qobject_cast<cloud_pages::AccountRegisterOTP *>(overlays->entry1()), nullptr);
  EXPECT_TRUE(overlays->shown());
}

}  // namespace

namespace {

// Each step's action button shows its label whole in the four languages: the Czech
// "Odeslat odkaz pro obnovení" is wider than the button's designed 132 px.
TEST_F(ResetScreen, EachStepsActionLabelStandsWholeInEveryLanguage) {
  // Installed as the program's Localization, while the reference keeps the concrete type, which
  // the test needs for setLanguage().
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  for (int language = 0; language < 4; ++language) {
    RunningTask<void> switching(localization.setLanguage(language));
    settle();
    ASSERT_TRUE(switching.done());
    // Opened after the language has changed, so the labels are built and measured in the new one.
    ForgotPassword *screen = open();
    ASSERT_NE(screen, nullptr);
    // The button may be wider than its label needs, but not narrower, and not wider than the
    // screen. The lambda holds screen by reference and reads the label afresh on each call, so it
    // can be used again after a step. An assert inside it leaves only the lambda.
    const auto standsWhole = [&](const char *step) {
      cloud_pages::AccountActionButton *action = screen->actionButton();
      const QString label = action->button()->params().label;
      ASSERT_FALSE(label.isEmpty());
      EXPECT_GE(action->width(), ui_widgets::Button::widthFor(label, 0))
          << label.toStdString() << " at step " << step << " in language " << language;
      EXPECT_EQ(action->button()->width(), action->width());
      EXPECT_LE(action->width(), screen->width());
    };
    standsWhole("email");
    // Stops short of sending the reset, so the account keeps its password and serves again for the
    // next language.
    reachStepTwo(screen);
    standsWhole("new password");
    overlays.reset();
    settle();
  }
}

}  // namespace
