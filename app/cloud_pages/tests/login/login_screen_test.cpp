// The login screen against the fake cloud through the real account controller: what
// reaches the cloud, what the error and notice lines say, the prefill, and the five
// ways the screen closes with their delays.
#include "cloud/auth_controller.h"
#include "cloud/zantor_token_store.h"
#include "cloud_pages/account_login.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_windows.h"
#include "cloud_pages/forgot_password.h"
#include "core/service_locator.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers_page/about_software.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "support/account_fixture.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

using cloud_pages::AccountLogin;

// Looks the key up in the language in use, so a test need not repeat the translated text.
QString i18n_text(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Shows the login screen in the first overlay slot and works it through its fields and buttons.
// Each open makes new controllers and thereby destroys the screen of the previous call, so a test
// can open several in a row but must not keep the old pointers.
class LoginScreen : public AccountFixture {
 public:
  AccountLogin *open(std::function<void()> onClosed = {}) {
    overlays = std::make_unique<shell::OverlayControllers>();
    auto screen = std::make_unique<AccountLogin>(*overlays, auth(), std::move(onClosed));
    AccountLogin *shown = screen.get();
    overlays->showOverlay(std::move(screen));
    settle();
    return shown;
  }
  void fill(AccountLogin *screen, const QString &email, const QString &password) {
    type(screen->emailField()->field(), email);
    type(screen->passwordField()->field(), password);
  }
  // Presses the login button and waits until the login has ended.
  void pressLogin(AccountLogin *screen) {
    screen->loginButton()->press();
    ASSERT_TRUE(until([&] { return !screen->isLoggingIn(); }));
    settle();
  }
  QString lastLoginBodyPassword() {
    const auto logins = sim.requestsTo(QStringLiteral("/auth/login"));
    if (logins.isEmpty()) {
      return QStringLiteral("<none>");
    }
    return QString::fromStdString(
        nlohmann::json::parse(logins.last().body.toStdString())["password"].get<std::string>());
  }

  std::unique_ptr<shell::OverlayControllers> overlays;
};

// One refused login: what is typed, the text it must show, and how many requests of each kind it
// may cost.
struct LoginCase {
  const char *name;
  const char *email;
  const char *password;
  const char *error;  // nullptr: the server's own text, whatever it is
  int registrationChecks;
  int loginPosts;
  const char *sentPassword;  // nullptr: no login sent
};

TEST_F(LoginScreen, EachRefusalShowsItsTextAndAsksOnlyWhatItMust) {
  const LoginCase cases[] = {
      {"blank e-mail", "   ", "secret-pw1", "Please enter the user name", 0, 0, nullptr},
      {"empty password", "ann@x.org", "", "Please enter the password", 0, 0, nullptr},
      {"password of blanks", "ann@x.org", "   ", nullptr, 1, 1, ""},
      {"unknown e-mail", "nobody@x.org", "secret-pw1", "Email not registered", 1, 0, nullptr},
      {"wrong password", " ann@x.org ", "wrong-pw-1", nullptr, 1, 1, "wrong-pw-1"},
  };
  for (const LoginCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The request list grows over all cases, so each case looks only at the difference from its
    // own start.
    const int checksBefore = countOf("GET /auth/registered");
    const int loginsBefore = countOf("POST /auth/login");
    AccountLogin *screen = open();
    fill(screen, QString::fromUtf8(c.email), QString::fromUtf8(c.password));
    pressLogin(screen);
    ASSERT_TRUE(screen->errorText());
    if (c.error) {
      EXPECT_EQ(*screen->errorText(), QString::fromUtf8(c.error));
    } else {
      EXPECT_FALSE(screen->errorText()->isEmpty());
    }
    // isVisibleTo tells whether the line is shown within the screen, whatever the state of the
    // windows around it.
    EXPECT_TRUE(screen->findChild<cloud_pages::MessageLine *>()->isVisibleTo(screen));
    EXPECT_EQ(countOf("GET /auth/registered") - checksBefore, c.registrationChecks);
    EXPECT_EQ(countOf("POST /auth/login") - loginsBefore, c.loginPosts);
    if (c.sentPassword) {
      EXPECT_EQ(lastLoginBodyPassword(), QString::fromUtf8(c.sentPassword));
    }
    // The fields keep what was typed; the screen stays.
    EXPECT_EQ(screen->emailText().text(), QString::fromUtf8(c.email));
    EXPECT_EQ(overlays->entry(), screen);
    EXPECT_FALSE(auth().isLoggedIn());
  }
}

TEST_F(LoginScreen, ASuccessfulLoginSignsInAndClosesAfter280ms) {
  int closed = 0;
  AccountLogin *screen = open([&] { ++closed; });
  QPointer<AccountLogin> alive(screen);
  fill(screen, QStringLiteral("  ann@x.org "), QStringLiteral(" secret-pw1 "));
  pressLogin(screen);
  EXPECT_TRUE(auth().isLoggedIn());
  // The password loses its outer blanks on the way to the cloud, just like the e-mail.
  EXPECT_EQ(lastLoginBodyPassword(), QStringLiteral("secret-pw1"));
  EXPECT_FALSE(screen->errorText());
  // onClosed runs and the flag drops at once, while the screen itself keeps its slot for another
  // 280 ms. The two steps below look at it after 270 ms, still there, and after 290 ms, gone.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(screen->visibleFlag());
  advance(270);
  EXPECT_EQ(overlays->entry(), screen);
  advance(20);
  EXPECT_FALSE(overlays->shown());
  EXPECT_TRUE(alive.isNull());
}

TEST_F(LoginScreen, EnterInThePasswordFieldLogsInOnceAndEnterInTheEmailMovesOn) {
  AccountLogin *screen = open();
  fill(screen, QStringLiteral("ann@x.org"), QStringLiteral("secret-pw1"));
  // Enter in the e-mail field only moves the focus; a login started here would show up in the
  // count of POST requests at the end.
  QTest::keyClick(screen->emailField()->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), screen->passwordField()->field());
  QTest::keyClick(screen->passwordField()->field(), Qt::Key_Return);
  QTest::keyClick(screen->passwordField()->field(), Qt::Key_Return);  // ignored while logging in
  ASSERT_TRUE(until([&] { return auth().isLoggedIn() && !screen->isLoggingIn(); }));
  EXPECT_EQ(countOf("POST /auth/login"), 1);
}

// Which closing way, how long until the slot is empty, and whether onClosed runs.
struct ClosingCase {
  const char *name;
  // The fixture is passed in because closing by a login needs its fill and pressLogin.
  std::function<void(LoginScreen &, AccountLogin *)> trigger;
  // Counted from the trigger; 0 means that the slot is emptied without a delay.
  qint64 hiddenAfterMs;
  bool onClosedRuns;
};

TEST_F(LoginScreen, EachWayToCloseHasItsDelay) {
  const ClosingCase cases[] = {
      {"close button", [](LoginScreen &, AccountLogin *s) { s->pressClose(); }, 0, false},
      {"backdrop",
       [](LoginScreen &, AccountLogin *s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, 5)); }, 450,
       true},
      {"login",
       [](LoginScreen &t, AccountLogin *s) {
         t.fill(s, QString::fromLatin1(kEmail), QString::fromLatin1(kPassword));
         t.pressLogin(s);
       },
       280, true},
  };
  for (const ClosingCase &c : cases) {
    SCOPED_TRACE(c.name);
    int closed = 0;
    AccountLogin *screen = open([&] { ++closed; });
    c.trigger(*this, screen);
    // The slot is checked 10 ms before and 10 ms after the delay: for the backdrop's 450 ms that
    // is full at 440 and empty at 460.
    if (c.hiddenAfterMs > 0) {
      advance(c.hiddenAfterMs - 10);
      EXPECT_TRUE(overlays->shown());
      advance(20);
    } else {
      settle();
    }
    EXPECT_FALSE(overlays->shown());
    // The close button is the one way in this table that leaves without calling onClosed.
    EXPECT_EQ(closed, c.onClosedRuns ? 1 : 0);
    // Ends the session which the login case leaves behind. After the other cases nobody is signed
    // in, and the logout has to come to an end all the same.
    RunningTask<AuthResult> out(auth().logout());
    ASSERT_TRUE(until([&] { return out.done(); }));
  }
}

// The stored and carried-over data an opening finds, and a restore in the background.
class LoginPrefill : public LoginScreen {
 public:
  // Runs the controller's start-up check, which picks up the remembered data and publishes the
  // prefill. Whether a test calls it before or after open decides if the screen finds the prefill
  // ready or receives it later.
  void startUp() {
    RunningTask<void> starting(auth().checkLoginStatusAndStartListening());
    ASSERT_TRUE(until([&] { return starting.done(); }));
    settle();
  }
  // Stores the e-mail and password as plain preferences. It has to come before startUp, which
  // reads them.
  void earlierVersionRemembered() {
    prefs.setString(QStringLiteral("saved_email"), QString::fromLatin1(kEmail));
    prefs.setString(QStringLiteral("saved_password"), QStringLiteral("pw-old"));
  }
  QWidget *focused() { return QApplication::focusWidget(); }
};

TEST_F(LoginPrefill, TheLastLoginEmailIsFilledInAndThePasswordHasTheFocus) {
  ZantorTokenStore::saveLastLoginEmail(QStringLiteral("bob@x.org"));
  AccountLogin *screen = open();
  EXPECT_EQ(screen->emailText().text(), QStringLiteral("bob@x.org"));
  EXPECT_EQ(focused(), screen->passwordField()->field());
  // Filling in a stored e-mail does not count as an edit, so the screen is still treated as
  // untouched.
  EXPECT_FALSE(screen->userEdited());
}

TEST_F(LoginPrefill, WithNothingStoredTheEmailFieldHasTheFocus) {
  AccountLogin *screen = open();
  EXPECT_TRUE(screen->emailText().text().isEmpty());
  EXPECT_EQ(focused(), screen->emailField()->field());
}

TEST_F(LoginPrefill, TheCarriedOverPasswordIsUsedOnceWithItsNotice) {
  earlierVersionRemembered();
  startUp();
  AccountLogin *first = open();
  EXPECT_EQ(first->emailText().text(), QString::fromLatin1(kEmail));
  EXPECT_EQ(first->passwordText().text(), QStringLiteral("pw-old"));
  ASSERT_TRUE(first->noticeText());
  EXPECT_EQ(*first->noticeText(), i18n_text("legacySessionUpgradedPleaseLogin"));
  EXPECT_EQ(focused(), first->passwordField()->field());
  grab(QStringLiteral("login_prefilled_notice"));
  first->pressClose();
  settle();

  // The first opening has used up the password and its notice, so only the e-mail is left for the
  // second one.
  AccountLogin *second = open();
  EXPECT_EQ(second->emailText().text(), QString::fromLatin1(kEmail));
  EXPECT_TRUE(second->passwordText().text().isEmpty());
  EXPECT_FALSE(second->noticeText());
  // The carried-over password must not turn up in the log either.
  EXPECT_FALSE(log.contains(QStringLiteral("pw-old")));
}

TEST_F(LoginPrefill, APrefillPublishedAfterOpeningFillsOnlyAnUntouchedScreen) {
  earlierVersionRemembered();
  AccountLogin *screen = open();
  // The remembered data is in the preferences already, but the screen shows nothing of it until
  // start-up has published it.
  EXPECT_TRUE(screen->emailText().text().isEmpty());
  startUp();
  EXPECT_EQ(screen->emailText().text(), QString::fromLatin1(kEmail));
  EXPECT_EQ(screen->passwordText().text(), QStringLiteral("pw-old"));
  EXPECT_EQ(focused(), screen->passwordField()->field());
}

TEST_F(LoginPrefill, APrefillAfterTypingLeavesTheFieldsButStillTakesThePassword) {
  earlierVersionRemembered();
  AccountLogin *screen = open();
  // Typing into one field marks the whole screen as edited, so the e-mail, though still empty, is
  // not filled in either.
  type(screen->passwordField()->field(), QStringLiteral("typed"));
  startUp();
  EXPECT_TRUE(screen->emailText().text().isEmpty());
  EXPECT_EQ(screen->passwordText().text(), QStringLiteral("typed"));
  // The screen has taken the password from the controller without using it, so a later opening
  // cannot fill it in. The notice is shown in spite of the typing.
  EXPECT_EQ(auth().takeLegacyPrefillPassword(), std::nullopt);
  EXPECT_TRUE(screen->noticeText());
}

// A carried-over session whose exchange fails once at start-up, then succeeds on the
// first background retry 5 s later.
TEST_F(LoginPrefill, ABackgroundRestoreClosesAnUntouchedScreenButNotATypedOne) {
  // Both rounds run in one test and need the same starting point, so the session is seeded anew at
  // the top and everything is put back at the bottom.
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed into" : "untouched");
    sim.seedLegacyRefreshToken(QStringLiteral("legacy-rt"), QString::fromLatin1(kEmail));
    prefs.setString(QStringLiteral("sb-backend-auth-token"),
                    QStringLiteral(R"({"refresh_token":"legacy-rt","user":{"email":"ann@x.org"}})"));
    // Without this the mark of the first round's migration could keep the second round from
    // exchanging its session.
    prefs.remove(QStringLiteral("zantor_legacy_migrated"));
    sim.addFault(QStringLiteral("POST /auth/legacy/exchange"),
                 {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"maintenance"})"});
    int closed = 0;
    AccountLogin *screen = open([&] { ++closed; });
    startUp();
    // The first exchange has met the 503, so the screen is open with nobody signed in when the
    // retry comes.
    ASSERT_FALSE(auth().isLoggedIn());
    if (typed) {
      type(screen->emailField()->field(), QStringLiteral("x"));
    }
    clock().advance(5000);
    ASSERT_TRUE(until([&] {
      sim.sync();
      return auth().isLoggedIn();
    }));
    settle();
    // Longer than the 280 ms a screen needs to close after a sign-in. The untouched screen is gone
    // by then and has called onClosed; the typed one stays, although the user is now signed in.
    advance(300);
    EXPECT_EQ(overlays->shown(), typed);
    EXPECT_EQ(closed, typed ? 0 : 1);
    RunningTask<AuthResult> out(auth().logout());
    ASSERT_TRUE(until([&] { return out.done(); }));
    // The typed screen still fills the slot and is removed by hand. The old controller is shut
    // down before the locator is emptied, and a new one is registered for the next round.
    overlays->hideOverlay();
    auth().onClose();
    core::ServiceLocator::instance().clear();
    AuthController::registerOnce();
  }
}

}  // namespace
