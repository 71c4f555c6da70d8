// The fake cloud's accounts as the client meets them: codes by mail, rotating refresh
// tokens, logout, the legacy exchange, and the loopback-only rule.
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "support/cloud_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Adds two helpers to the shared fixture that turn an awaitable call into a plain value or a plain
// error code. Each helper runs its call to the end before it returns, so the order of the lines in
// a test is the order in which the fake cloud sees the requests.
class FakeCloudAccounts : public CloudFixture {
 protected:
  // finish() has to come before take(), because the value can be read only once the coroutine has
  // ended. The task is moved in, since QCoro tasks cannot be copied.
  template <class T>
  T result(QCoro::Task<T> call) {
    RunningTask<T> task(std::move(call));
    finish(task);
    return task.take();
  }
  // An empty string means that the call did not fail, so comparing with an expected code also
  // catches a call that succeeds by mistake. The status and message are dropped here; a test that
  // needs them keeps the task and calls failureOf() itself.
  template <class T>
  QString errorOf(QCoro::Task<T> call) {
    RunningTask<T> task(std::move(call));
    const auto failure = failureOf(task);
    return failure ? failure->error() : QString();
  }
};

// The steps build on each other: a signup before any code was mailed, one with a weak password,
// then the real one. The weak password must not use up the code, because the same code is expected
// to work right after it.
TEST_F(FakeCloudAccounts, SignUpWithTheMailedCodeThenSignIn) {
  EXPECT_EQ(errorOf(ZantorAuthApi::signup(QStringLiteral("000000"), QStringLiteral("bo@x.org"),
                                          QStringLiteral("long-enough"))),
            "otp_invalid");
  RunningTask<void> sending(ZantorAuthApi::sendOtp(QStringLiteral("bo@x.org"), QStringLiteral("signup")));
  finish(sending);
  sending.take();
  const QString code = sim.lastCode(QStringLiteral("bo@x.org"), QStringLiteral("signup"));
  // An ASSERT, because the signups below depend on a real code having been mailed.
  ASSERT_EQ(code.size(), 6);
  EXPECT_EQ(errorOf(ZantorAuthApi::signup(code, QStringLiteral("bo@x.org"), QStringLiteral("short"))),
            "weak_password");
  const AppUser user =
      result(ZantorAuthApi::signup(code, QStringLiteral("bo@x.org"), QStringLiteral("long-enough"),
                                   Json{{"name", "Bo"}, {"region", "EU"}}));
  EXPECT_EQ(user.email, "bo@x.org");
  EXPECT_EQ(user.name, "Bo");
  EXPECT_EQ(user.region, "EU");
  // The same code and password again: the answer now names the taken address, not the code.
  EXPECT_EQ(errorOf(ZantorAuthApi::signup(code, QStringLiteral("bo@x.org"), QStringLiteral("long-enough"))),
            "email_taken");
  EXPECT_TRUE(result(ZantorAuthApi::registered(QStringLiteral("bo@x.org"))));
  // An unknown address is a normal false answer here, not an error.
  EXPECT_FALSE(result(ZantorAuthApi::registered(QStringLiteral("nobody@x.org"))));
  EXPECT_EQ(errorOf(ZantorAuthApi::login(QStringLiteral("bo@x.org"), QStringLiteral("wrong-one"))),
            "invalid_credentials");
  const AuthTokens tokens =
      result(ZantorAuthApi::login(QStringLiteral("bo@x.org"), QStringLiteral("long-enough")));
  EXPECT_FALSE(tokens.accessToken.isEmpty());
  // The user is optional in a token reply, so this must stop the test before the next line
  // dereferences it.
  ASSERT_TRUE(tokens.user);
  EXPECT_EQ(tokens.user->name, "Bo");
}

// Follows one session through two refresh tokens. Using the first yields the second and spends the
// first; logging out with the second leaves neither usable.
TEST_F(FakeCloudAccounts, ARefreshRotatesTheTokenAndLogoutRevokesIt) {
  const AuthTokens first =
      result(ZantorAuthApi::login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
  const AuthTokens second = result(ZantorAuthApi::refresh(first.refreshToken));
  EXPECT_NE(second.refreshToken, first.refreshToken);
  EXPECT_EQ(errorOf(ZantorAuthApi::refresh(first.refreshToken)), "unauthorized");
  RunningTask<void> out(ZantorAuthApi::logout(second.refreshToken));
  finish(out);
  out.take();
  // Revocation is checked twice, in the simulator's own state and through the answer the client
  // gets.
  EXPECT_FALSE(sim.isRefreshTokenValid(second.refreshToken));
  EXPECT_EQ(errorOf(ZantorAuthApi::refresh(second.refreshToken)), "unauthorized");
}

struct ExpiresCase {
  // Also becomes the last part of the test name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char *name;
  // Raw JSON text of the field, not its value: "3600" stands for a number, and the same digits
  // inside escaped quotes stand for a JSON string. nullopt is the case of the missing field.
  std::optional<QByteArray> expiresIn;
  qint64 expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const ExpiresCase &c, std::ostream *os) {
  *os << c.name;
}

class FakeCloudExpiry : public FakeCloudAccounts, public ::testing::WithParamInterface<ExpiresCase> {};

TEST_P(FakeCloudExpiry, TokenRepliesCarryTheirLifetimeInEveryForm) {
  // Has to be set before the login, whose reply carries the value.
  sim.setExpiresIn(GetParam().expiresIn);
  EXPECT_EQ(
      result(ZantorAuthApi::login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword))).expiresIn,
      GetParam().expected);
}

// A fraction is cut, not rounded, so 3600.9 gives 3600, and digits in a string count as a number.
// A missing field and a word both give 0 without an error, so a caller cannot tell them from a
// real zero.
INSTANTIATE_TEST_SUITE_P(Cloud, FakeCloudExpiry,
                         ::testing::Values(ExpiresCase{"Integer", "3600", 3600}, ExpiresCase{"Zero", "0", 0},
                                           ExpiresCase{"Missing", std::nullopt, 0},
                                           ExpiresCase{"Text", "\"3600\"", 3600},
                                           ExpiresCase{"Real", "3600.9", 3600},
                                           ExpiresCase{"Word", "\"soon\"", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The seeded token works for one exchange and is then refused like an unknown one.
TEST_F(FakeCloudAccounts, TheLegacyExchangeTakesASeededSessionOnceAndCanBeClosed) {
  sim.seedLegacyRefreshToken(QStringLiteral("legacy-1"), QString::fromLatin1(kEmail));
  EXPECT_FALSE(
      result(ZantorAuthApi::exchangeLegacySession(QStringLiteral("legacy-1"))).accessToken.isEmpty());
  EXPECT_EQ(errorOf(ZantorAuthApi::exchangeLegacySession(QStringLiteral("legacy-1"))), "unauthorized");
  sim.setLegacyExchangeClosed(true);
  // "legacy-2" was not seeded, yet the expected answer is the closed error and not "unauthorized",
  // so closing takes precedence over the token check. The task is held here because errorOf()
  // would lose the 410.
  RunningTask<AuthTokens> closed(ZantorAuthApi::exchangeLegacySession(QStringLiteral("legacy-2")));
  const auto failure = failureOf(closed);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error(), "legacy_exchange_closed");
  EXPECT_EQ(failure->statusCode(), 410);
}

TEST_F(FakeCloudAccounts, DeletingTheAccountNeedsTheActionTokenOfAVerifiedCode) {
  signIn();
  EXPECT_EQ(errorOf(ZantorAuthApi::deleteAccount(QStringLiteral("made-up"))), "otp_invalid");
  // The purpose must be "critical": verifyOtp() takes no purpose argument and sends "critical" in
  // its body.
  RunningTask<void> sending(ZantorAuthApi::sendOtp(QString::fromLatin1(kEmail), QStringLiteral("critical")));
  finish(sending);
  sending.take();
  const QString code = sim.lastCode(QString::fromLatin1(kEmail), QStringLiteral("critical"));
  const auto verified = result(ZantorAuthApi::verifyOtp(code, QString::fromLatin1(kEmail)));
  ASSERT_TRUE(verified);
  // The mailed code itself does not delete anything; it is traded for this action token, which
  // deleteAccount() then sends.
  const QString action = QString::fromStdString((*verified)["action_token"].get<std::string>());
  RunningTask<void> deleting(ZantorAuthApi::deleteAccount(action));
  finish(deleting);
  deleting.take();
  EXPECT_FALSE(sim.user(QString::fromLatin1(kEmail)).has_value());
}

TEST_F(FakeCloudAccounts, PrintersAndTheProfileAnswerWithTheirRecords) {
  signIn();
  // Registering and asking for the token give the same number for one serial, so the second call
  // depends on the first having stored the printer.
  EXPECT_EQ(result(ZantorDataApi::registerPrinter(QStringLiteral("ZT123456"))), 100);
  EXPECT_EQ(result(ZantorDataApi::printerToken(QStringLiteral("ZT123456"))), 100);
  EXPECT_EQ(errorOf(ZantorDataApi::printerToken(QStringLiteral("ZT999999"))), "printer_not_found");
  EXPECT_EQ(errorOf(ZantorDataApi::registerPrinter(QStringLiteral("A/B"))), "invalid_serial_number");
  const Json profile = result(ZantorDataApi::profile());
  EXPECT_EQ(UserProfile::fromJson(profile).email, kEmail);
  // With no token in the session the same profile call that just succeeded must end as
  // "unauthorized".
  session.token.reset();
  EXPECT_EQ(errorOf(ZantorDataApi::profile()), "unauthorized");
}

TEST(FakeCloudAddress, ListensOnLoopbackOnly) {
  cloud_sim::CloudSimulator sim;
  QString error;
  EXPECT_FALSE(sim.start(QHostAddress(QStringLiteral("192.0.2.1")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("loopback only"))) << error.toStdString();
}

}  // namespace
