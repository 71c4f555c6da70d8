// The login screen against the fake cloud through the real account controller: what
// reaches the cloud, what the error and notice lines say, the prefill, and the five
// ways the screen closes with their delays.
#include "cloud/auth_controller.h"
#include "cloud/zantor_token_store.h"
#include "cloud_pages/account_login.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_windows.h"
#include "cloud_pages/forgot_password.h"
#include "printers_page/about_software.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "core/text_model.h"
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
  EXPECT_EQ(lastLoginBodyPassword(), QStringLiteral("secret-pw1"));
  EXPECT_FALSE(screen->errorText());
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
  std::function<void(LoginScreen &, AccountLogin *)> trigger;
  qint64 hiddenAfterMs;
  bool onClosedRuns;
};

TEST_F(LoginScreen, EachWayToCloseHasItsDelay) {
  const ClosingCase cases[] = {
      {"close button", [](LoginScreen &, AccountLogin *s) { s->pressClose(); }, 0, false},
      {"backdrop",
       [](LoginScreen &, AccountLogin *s) {
         QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, 5));
       },
       450, true},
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
    if (c.hiddenAfterMs > 0) {
      advance(c.hiddenAfterMs - 10);
      EXPECT_TRUE(overlays->shown());
      advance(20);
    } else {
      settle();
    }
    EXPECT_FALSE(overlays->shown());
    EXPECT_EQ(closed, c.onClosedRuns ? 1 : 0);
    RunningTask<AuthResult> out(auth().logout());
    ASSERT_TRUE(until([&] { return out.done(); }));
  }
}

}  // namespace
