// The account services against the fake cloud: what each operation asks, what it
// leaves in the session and the store, and its result when the cloud says no.
#include "cloud/auth_services.h"
#include "cloud/auth_controller.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_models.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "link/globals.h"
#include "support/cloud_fixture.h"
#include "support/session_store_fixture.h"

#include <nlohmann/json.hpp>

namespace {

// The services and the session are process-wide instances, so what one test signs in would still
// be there for the next. The fixture therefore clears the session before and after each test.
class AccountServices : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    ZantorHttpClient::setSession(&ZantorSession::instance());
    SessionStoreFixture::await(ZantorSession::instance().clear());
    prefsScope.emplace(stores.prefs);
  }
  void TearDown() override {
    SessionStoreFixture::await(ZantorSession::instance().clear());
    prefsScope.reset();
    // The printer test writes a serial number into this global. Left there, it would make logins
    // in later tests register a printer and add requests of their own.
    globals::allInfo = nlohmann::ordered_json::object();
    CloudFixture::TearDown();
  }
  // Drives the task to its end before returning, so tests can read like plain sequential code. The
  // task is moved in and its result taken out once.
  template <class T>
  T run(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    finish(running);
    return running.take();
  }
  AuthServices &services() { return AuthServices::instance(); }
  // The login leaves its own requests in the cloud's record, so a test that expects no further
  // traffic has to compare with the count taken after this call.
  void signInAnn() {
    ASSERT_TRUE(run(services().login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword))).success);
  }

  SessionStoreFixture stores;
  std::optional<core::ScopedPreferences> prefsScope;
};

// The blanks are removed both from the request body and from the remembered address. A successful
// login also sets the migration flag, so that an older session is not carried over later on.
TEST_F(AccountServices, ALoginTrimsTheEmailForTheRequestAndTheMemory) {
  EXPECT_TRUE(run(services().login(QStringLiteral("  ann@x.org  "), QString::fromLatin1(kPassword))).success);
  const auto logins = sim.requestsTo(QStringLiteral("/auth/login"));
  ASSERT_EQ(logins.size(), 1);
  EXPECT_EQ(nlohmann::json::parse(logins[0].body.toStdString())["email"], "ann@x.org");
  EXPECT_EQ(ZantorTokenStore::readLastLoginEmail(), std::optional<QString>(QStringLiteral("ann@x.org")));
  EXPECT_TRUE(services().isLoggedIn());
  EXPECT_EQ(stores.prefs.getString(QStringLiteral("zantor_legacy_migrated")), "true");
}

// This code has no display text, so the message is the one the login operation supplies, while the
// error code is passed on unchanged.
TEST_F(AccountServices, ACodeWithoutItsOwnTextGivesTheOperationsFallback) {
  sim.addFault(QStringLiteral("POST /auth/login"),
               {cloud_sim::RouteFault::Kind::Status, 402, R"({"error":"insufficient_tokens"})"});
  const AuthResult result =
      run(services().login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
  EXPECT_EQ(result.message, std::optional<QString>(QStringLiteral("Login Failed")));
  EXPECT_EQ(result.errorCode, std::optional<QString>(QStringLiteral("insufficient_tokens")));
}

// The status is 200, so only the types of the fields can give the answer away. It must be refused
// as a whole: neither the session in memory nor the token store may keep a part of it.
TEST_F(AccountServices, ALoginAnswerWithAListForATokenSignsNobodyIn) {
  sim.addFault(QStringLiteral("POST /auth/login"),
               {cloud_sim::RouteFault::Kind::Status, 200,
                R"({"access_token":12345,"refresh_token":["x"],"token_type":{"a":1},"expires_in":"soon",)"
                R"("user":["not","an","object"]})"});
  const AuthResult result =
      run(services().login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.errorCode, std::optional<QString>(QStringLiteral("bad_response")));
  EXPECT_EQ(result.message, std::optional<QString>(QStringLiteral("Server error. Please try again later.")));
  EXPECT_FALSE(services().isLoggedIn());
  EXPECT_FALSE(ZantorSession::instance().tokens().has_value());
  EXPECT_FALSE(SessionStoreFixture::await(ZantorTokenStore::read()).has_value());
}

TEST_F(AccountServices, ARegistrationWhoseLoginFailsStillSucceeds) {
  ASSERT_TRUE(run(services().sendSignupOtp(QStringLiteral("bob@x.org"))).success);
  const QString code = sim.lastCode(QStringLiteral("bob@x.org"), QStringLiteral("signup"));
  // Only the login that follows the signup fails. The account exists by then, so the registration
  // reports success although nobody is signed in.
  sim.addFault(QStringLiteral("POST /auth/login"),
               {cloud_sim::RouteFault::Kind::Status, 403, R"({"error":"email_not_verified"})"});
  AuthServices::Registration r;
  // The blanks around the address and before the code stand for careless typing, and must not stop
  // the signup.
  r.email = QStringLiteral(" bob@x.org ");
  r.code = QStringLiteral(" ") + code;
  r.password = QStringLiteral("bob-secret-1");
  r.name = QStringLiteral("Bob");
  EXPECT_TRUE(run(services().completeRegistration(r)).success);
  EXPECT_FALSE(services().isLoggedIn());
  const auto signups = sim.requestsTo(QStringLiteral("/auth/signup"));
  ASSERT_EQ(signups.size(), 1);
  // The ordered JSON type keeps the keys as they were sent, so the comparison covers their order
  // too. Only the name was filled in, yet the profile carries all five keys.
  const auto body = nlohmann::ordered_json::parse(signups[0].body.toStdString());
  std::vector<std::string> keys;
  for (const auto &[key, value] : body["profile"].items()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "phone_number", "region", "address", "organization"}));
}

TEST_F(AccountServices, AnEmptyProfileUpdateAsksNothing) {
  signInAnn();
  // The login has already made requests, so the empty update is measured against this count and
  // not against zero.
  const int before = sim.requests().size();
  EXPECT_TRUE(run(services().updateUserMetadata({})).success);
  EXPECT_EQ(sim.requests().size(), before);
  AuthServices::Profile p;
  // The organization is set before the name, but the body must list the name first: its order does
  // not follow the assignments. Unset fields are left out, unlike in the signup's profile.
  p.organization = QStringLiteral("Org");
  p.name = QStringLiteral("Ann B");
  EXPECT_TRUE(run(services().updateUserMetadata(p)).success);
  const auto patches = sim.requestsTo(QStringLiteral("/auth/user"));
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(patches[0].body.toStdString(), R"({"name":"Ann B","organization":"Org"})");
  EXPECT_EQ(services().currentUser()->name, "Ann B");
}

TEST_F(AccountServices, ASignOutWhileOfflineStillSignsOut) {
  signInAnn();
  // With the cloud stopped, the logout request cannot be answered. The user and the stored token
  // must go regardless, or an offline user could not sign out.
  sim.stop();
  EXPECT_TRUE(run(services().signOut()).success);
  EXPECT_FALSE(services().isLoggedIn());
  EXPECT_EQ(SessionStoreFixture::await(ZantorTokenStore::read()), std::nullopt);
}

// The check for a user comes before any request, so the cloud's record stays empty.
TEST_F(AccountServices, ACriticalCodeNeedsASignedInUser) {
  const AuthResult result = run(services().sendCriticalActionOTP());
  EXPECT_EQ(result.message, std::optional<QString>(QStringLiteral("Not Logged In, Please Login First")));
  EXPECT_TRUE(sim.requests().isEmpty());
}

// An answer of 200 is not enough: without an action token the verification has nothing to hand to
// the next step, and so it counts as failed.
TEST_F(AccountServices, AVerificationWithoutActionTokenFails) {
  signInAnn();
  sim.addFault(QStringLiteral("POST /auth/otp/verify"),
               {cloud_sim::RouteFault::Kind::Status, 200, R"({"ok":true})"});
  const AuthResult result =
      run(services().verifyCriticalActionOTP(QString::fromLatin1(kEmail), QStringLiteral("1")));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, std::optional<QString>(QStringLiteral("Verification failed")));
}

// An outage gets a code of its own that tells it apart from a refused token. There is no message
// with it, so a caller has no text to show for it.
TEST_F(AccountServices, ARestoreWhileTheCloudIsDownIsTransient) {
  stores.secure.entries.insert(QStringLiteral("zantor_refresh_token"),
                               sim.issueTokens(QString::fromLatin1(kEmail)).refreshToken);
  sim.addFault(QStringLiteral("POST /auth/token/refresh"),
               {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"internal_error"})"});
  const AuthResult result = run(services().restoreSession());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.errorCode, std::optional<QString>(QStringLiteral("restore_transient")));
  EXPECT_EQ(result.message, std::nullopt);
}

TEST_F(AccountServices, TheDeletionRunsCodeVerifyAndDelete) {
  signInAnn();
  AuthController auth;
  auth.onInit();
  ASSERT_TRUE(run(auth.reauthenticate()).success);
  // The code is filed under the purpose "critical", apart from signup codes for the same address.
  const QString code = sim.lastCode(QString::fromLatin1(kEmail), QStringLiteral("critical"));
  ASSERT_FALSE(code.isEmpty());
  // The fault is used up by the first deletion attempt. The second one, with the real code, then
  // reaches the cloud's own check and goes on to delete the account.
  sim.addFault(QStringLiteral("POST /auth/otp/verify"),
               {cloud_sim::RouteFault::Kind::Status, 400, R"({"error":"x"})"});
  EXPECT_FALSE(run(auth.deleteUser(QStringLiteral("000000"))).success);
  // A code without a text of its own: the verification's fallback.
  EXPECT_EQ(auth.message(), QStringLiteral("Verification failed"));
  EXPECT_TRUE(run(auth.deleteUser(code)).success);
  EXPECT_FALSE(auth.isLoggedIn());
  EXPECT_FALSE(sim.user(QString::fromLatin1(kEmail)));
}

// Both calls end with an empty result before anything is sent, so a signed-out page causes no
// traffic.
TEST_F(AccountServices, WithoutAUserTheProfileAndBalanceAskNothing) {
  AuthController auth;
  EXPECT_EQ(run(auth.getUserProfile()), std::nullopt);
  EXPECT_EQ(run(auth.fetchOmiToken()), std::nullopt);
  EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(AccountServices, ALoginRegistersTheConnectedPrinter) {
  // The blanks around the serial number are there to be trimmed; the log line awaited below has
  // the bare number.
  globals::allInfo["deviceSN"] = " ZT20240001 ";
  AuthController auth;
  const AuthResult result = run(auth.login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
  ASSERT_TRUE(result.success);
  // The registration may end after the login has given its result, so the log is polled with a
  // limit instead of being checked at once.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] {
        return log.contains(
            QStringLiteral("[AuthController/registerConnectedPrinter] 已补注册打印机 ZT20240001"));
      },
      10000, QEventLoop::AllEvents, [&] { sim.sync(); }));
}

}  // namespace
