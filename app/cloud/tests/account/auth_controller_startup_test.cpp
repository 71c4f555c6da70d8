// The account controller on a stopped clock against the fake cloud: the start-up
// restore with its background retries, automatic login switched off, the legacy
// exchange retried, login of an unknown e-mail, and a sign-out while a retry renews.
#include "cloud/auth_controller.h"
#include "cloud/auth_services.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "support/cloud_fixture.h"
#include "support/session_store_fixture.h"
#include "testing/task_wait.h"

#include <memory>

namespace {

// Method and path joined by a blank are the form that both the fault table and the request counter
// of the fake cloud take, so one constant serves both.
const QString kControllerRefresh = QStringLiteral("POST /auth/token/refresh");
const QString kControllerTokenKey = QStringLiteral("zantor_refresh_token");

// The session is a process-wide instance that outlives each test, so it is cleared at both ends.
// Each test seeds the stores first and calls startUp() afterwards, because the controller made in
// SetUp() has not yet looked for a login.
class AccountStartup : public CloudFixture {
 protected:
  // The test's preferences are put in place before the controller is built, so that nothing it
  // reads from onInit() onwards comes from other preferences.
  void SetUp() override {
    CloudFixture::SetUp();
    ZantorHttpClient::setSession(&ZantorSession::instance());
    SessionStoreFixture::await(ZantorSession::instance().clear());
    prefsScope.emplace(stores.prefs);
    auth.emplace();
    auth->onInit();
  }
  // The controller goes first, so that clearing the session afterwards has no controller left to
  // act on it. The preferences stay in place until the session has been cleared.
  void TearDown() override {
    auth.reset();
    SessionStoreFixture::await(ZantorSession::instance().clear());
    prefsScope.reset();
    CloudFixture::TearDown();
  }
  // The token is issued directly by the fake cloud and not through a login request, so the renewal
  // count still stands at 0 when a test begins.
  void storeValidToken() {
    stores.secure.entries.insert(kControllerTokenKey,
                                 sim.issueTokens(QString::fromLatin1(kEmail)).refreshToken);
  }
  // Returns when the start-up check has ended; a retry it has planned is still waiting for the
  // clock then.
  void startUp() { SessionStoreFixture::await(auth->checkLoginStatusAndStartListening()); }
  // Moves the clock on and lets what it started reach its end.
  void advanceAndSettle(qint64 ms) {
    // The condition never comes true, so each of the 20 turns runs for its full wait of 5. This
    // gives unwanted requests time to show up, which a wait for a condition could not do.
    log.clock().advance(ms);
    for (int i = 0; i < 20; ++i) {
      testing_support::processEventsUntil([] { return false; }, 5, QEventLoop::AllEvents,
                                          [&] { sim.sync(); });
    }
  }
  // A failed ASSERT leaves only this helper. The calling test goes on, so its later expectations
  // may fail as a consequence of the wait.
  void settleUntil(const std::function<bool()> &done) {
    ASSERT_TRUE(testing_support::processEventsUntil(done, 10000, QEventLoop::AllEvents, [&] { sim.sync(); }));
  }

  // Members are destroyed in reverse order: the controller, then the preferences scope, then the
  // stores that both depend on. Keep this order when adding members.
  SessionStoreFixture stores;
  std::optional<core::ScopedPreferences> prefsScope;
  std::optional<AuthController> auth;
};

// Without a stored token the restore counts as done and plans no retry. The login page still gets
// its prefill, but with no e-mail in it.
TEST_F(AccountStartup, ACleanInstallStaysSignedOutWithoutRetries) {
  startUp();
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_TRUE(auth->startupRestoreDone());
  EXPECT_FALSE(auth->startupRetryArmed());
  ASSERT_TRUE(auth->loginPrefill());
  EXPECT_EQ(auth->loginPrefill()->email, std::nullopt);
  EXPECT_EQ(sim.countOf(kControllerRefresh), 0);
}

TEST_F(AccountStartup, AStoredTokenSignsInWithOneRenewal) {
  storeValidToken();
  startUp();
  EXPECT_TRUE(auth->isLoggedIn());
  ASSERT_TRUE(auth->currentUser());
  EXPECT_EQ(auth->currentUser()->email, QString::fromLatin1(kEmail));
  EXPECT_EQ(sim.countOf(kControllerRefresh), 1);
}

// The program ends while the cloud has not yet answered the start-up renewal: the
// answer that comes afterwards finds no controller to act for (under the address
// sanitizer, a use of the freed controller before).
TEST_F(AccountStartup, AControllerEndedWhileTheRenewalRunsIsNotUsedWhenTheAnswerComes) {
  storeValidToken();
  // The fixture's controller is removed so that the one ended below is the only one that could
  // take the answer.
  auth.reset();
  // On the heap, as the program holds it, so that the sanitizer sees its memory freed.
  auto ending = std::make_unique<AuthController>();
  ending->onInit();
  RunningTask<void> starting(ending->checkLoginStatusAndStartListening());
  // The test proves something only while the renewal is still open, so an early answer stops it
  // here.
  ASSERT_FALSE(starting.done()) << "the renewal answered before the controller could end";
  ending.reset();
  // The start-up task must still reach its end after its controller is gone; a task left hanging
  // would fail this wait.
  settleUntil([&] { return starting.done(); });
  starting.take();
  EXPECT_EQ(sim.countOf(kControllerRefresh), 1);
}

TEST_F(AccountStartup, AnUnavailableCloudIsRetriedThreeTimesAndTheTokenKept) {
  storeValidToken();
  const QString stored = stores.secure.entries.value(kControllerTokenKey);
  // The last value, -1, keeps the fault in force for the first renewal and the three retries. The
  // faults without it, in the tests below, hit a single request.
  sim.addFault(kControllerRefresh,
               {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"internal_error"})", 0, 0, -1});
  startUp();
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[AuthController/startupRetry] 5s 后第 1 次重试（续期）")));
  // One millisecond before the 5 s are over the count must still be 1; the next millisecond starts
  // the retry.
  advanceAndSettle(4999);
  EXPECT_EQ(sim.countOf(kControllerRefresh), 1);
  advanceAndSettle(1);
  // The cloud counts a request before the controller has dealt with its answer. Waiting for the
  // attempt number as well makes sure that the 15 s wait is already planned; otherwise the next
  // clock step could pass before there is a timer to fire.
  settleUntil([&] { return sim.countOf(kControllerRefresh) == 2 && auth->startupRetryAttempts() == 2; });
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[AuthController/startupRetry] 15s 后第 2 次重试（续期）")));
  advanceAndSettle(15000);
  settleUntil([&] { return auth->startupRetryAttempts() == 3; });
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[AuthController/startupRetry] 60s 后第 3 次重试（续期）")));
  advanceAndSettle(60000);
  // The start-up renewal and the retries after 5, 15 and 60 s make four requests. After the last
  // one no timer is left, and the stored token must be unchanged, so that another start can use
  // it.
  settleUntil([&] { return log.contains(QStringLiteral("重试次数用尽")); });
  EXPECT_TRUE(log.has(QStringLiteral("WARNING"),
                      QStringLiteral("[AuthController/startupRetry] 重试次数用尽，保留凭据等下次启动")));
  EXPECT_EQ(sim.countOf(kControllerRefresh), 4);
  EXPECT_FALSE(auth->startupRetryArmed());
  EXPECT_EQ(stores.secure.entries.value(kControllerTokenKey), stored);
}

TEST_F(AccountStartup, ADeferredExchangeIsRetriedFirstAndTheRecoveredListenersRun) {
  sim.seedLegacyRefreshToken(QStringLiteral("legacy-rt"), QString::fromLatin1(kEmail));
  stores.prefs.setString(QStringLiteral("sb-backend-auth-token"),
                         QStringLiteral(R"({"refresh_token":"legacy-rt","user":{"email":"ann@x.org"}})"));
  // This outage hits one exchange only, so the start-up attempt is deferred and the retry after 5
  // s gets through.
  sim.addFault(QStringLiteral("POST /auth/legacy/exchange"),
               {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"maintenance"})"});
  int recovered = 0;
  // The same owner and name are registered twice on purpose: the second registration must not add
  // a second call, so the counter ends at 1.
  auth->addSessionRecoveredListener(this, "count", [&] { ++recovered; });
  auth->addSessionRecoveredListener(this, "count", [&] { ++recovered; });
  startUp();
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[AuthController/startupRetry] 5s 后第 1 次重试（先兑换旧会话）")));
  advanceAndSettle(5000);
  settleUntil([&] { return auth->isLoggedIn(); });
  EXPECT_EQ(recovered, 1);
  EXPECT_TRUE(log.contains(QStringLiteral("[AuthController/startupRetry] 后台重试已恢复登录态")));
}

TEST_F(AccountStartup, AutomaticLoginOffClearsTheSessionAndRevokesTheToken) {
  storeValidToken();
  // The switch is kept in the secure store as text. With it off, the valid token is revoked by a
  // logout request and deleted, without being renewed first.
  stores.secure.entries.insert(QStringLiteral("account.auto_login"), QStringLiteral("false"));
  startUp();
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_FALSE(stores.secure.entries.contains(kControllerTokenKey));
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /auth/logout")), 1);
  EXPECT_EQ(sim.countOf(kControllerRefresh), 0);
}

// The check for a registered address comes before the login, so the password of an unknown address
// is not sent at all.
TEST_F(AccountStartup, LoginOfAnUnknownEmailAsksOnlyWhetherItIsRegistered) {
  RunningTask<AuthResult> login(auth->login(QStringLiteral("nobody@x.org"), QStringLiteral("whatever-1")));
  finish(login);
  const AuthResult result = login.take();
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.errorCode, std::optional<QString>(QStringLiteral("not_registered")));
  EXPECT_EQ(result.message, std::optional<QString>(QStringLiteral("Email not registered")));
  EXPECT_EQ(sim.countOf(QStringLiteral("GET /auth/registered")), 1);
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /auth/login")), 0);
}

// The address is known here, so the login request is made, and its refusal arrives with both the
// cloud's code and the display text.
TEST_F(AccountStartup, LoginWithAWrongPasswordGivesItsText) {
  RunningTask<AuthResult> login(auth->login(QString::fromLatin1(kEmail), QStringLiteral("wrong-pw-1")));
  finish(login);
  const AuthResult result = login.take();
  EXPECT_EQ(result.errorCode, std::optional<QString>(QStringLiteral("invalid_credentials")));
  EXPECT_EQ(result.message, std::optional<QString>(QStringLiteral("Email or password error")));
  EXPECT_FALSE(auth->isLoggedIn());
}

TEST_F(AccountStartup, LoginThenExpiryThenLogout) {
  // The blanks around the address must not reach the remembered e-mail, which is compared with the
  // bare one below.
  RunningTask<AuthResult> login(auth->login(QStringLiteral("  ann@x.org "), QString::fromLatin1(kPassword)));
  finish(login);
  EXPECT_TRUE(login.take().success);
  EXPECT_TRUE(auth->isLoggedIn());
  EXPECT_EQ(ZantorTokenStore::readLastLoginEmail(), std::optional<QString>(QString::fromLatin1(kEmail)));
  // The expiry is reported to the session, not to the controller, and must still empty the
  // controller's user. The logout that follows finds nobody signed in and succeeds all the same.
  SessionStoreFixture::await(ZantorSession::instance().handleSessionExpired());
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_FALSE(auth->currentUser());
  RunningTask<AuthResult> out(auth->logout());
  finish(out);
  EXPECT_TRUE(out.take().success);
}

// A retry that is renewing when the user signs out must not sign them back in.
TEST_F(AccountStartup, ASignOutWhileARetryRenewsStaysSignedOut) {
  storeValidToken();
  // One failed renewal at start-up is enough to arm the retry that the sign-out has to meet.
  sim.addFault(kControllerRefresh,
               {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"internal_error"})"});
  startUp();
  ASSERT_TRUE(auth->startupRetryArmed());
  // The retry's renewal would succeed, but its answer is held back for 1000, which leaves room for
  // the logout while it is under way.
  sim.addFault(kControllerRefresh, {cloud_sim::RouteFault::Kind::Delay, 200, {}, 1000});
  log.clock().advance(5000);
  // A count of 2 shows that the retry's request has reached the cloud; from here to the clock step
  // below its answer is pending.
  settleUntil([&] { return sim.countOf(kControllerRefresh) == 2; });
  RunningTask<AuthResult> out(auth->logout());
  finish(out);
  // The late answer, with its new tokens, is let through only now. Neither the session nor the
  // store may take them, or the user would be signed in again.
  advanceAndSettle(1000);
  advanceAndSettle(0);
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_FALSE(ZantorSession::instance().tokens());
  EXPECT_FALSE(stores.secure.entries.contains(kControllerTokenKey));
}

}  // namespace
