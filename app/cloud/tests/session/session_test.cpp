// The signed-in session against the fake cloud: renewal ahead of expiry, the shared
// renewal and its outcomes, the end of a session with its listeners, the restore at
// start-up, and a renewal that the user signs out (or in again) during.
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "support/cloud_fixture.h"
#include "support/session_store_fixture.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace {

using Outcome = ZantorSession::TokenRefreshOutcome;
using Restore = ZantorSession::SessionRestoreOutcome;
// Method, space and path: the form that sim.countOf() and sim.addFault() take and that
// routesSeen() builds. sim.requestsTo() takes the path alone, so the tests that call it spell that
// out separately.
const QString kRefreshRoute = QStringLiteral("POST /auth/token/refresh");
// The token store's entry name in the keyring. Tests plant a token under it directly, without a
// login, so it has to stay equal to the key the store itself uses.
const QString kSessionTokenKey = QStringLiteral("zantor_refresh_token");

// Puts a real ZantorSession in the place of CloudFixture's scripted one. The function session()
// hides the base's data member of the same name, so in these tests session() means the object in
// live.
class Session : public CloudFixture {
 protected:
  // The base goes first because it installs its ScriptedSession in the client; the ZantorSession
  // made afterwards takes over that place. In the other order the scripted one would end up in
  // use.
  void SetUp() override {
    CloudFixture::SetUp();
    live.emplace();
  }
  // The reverse of SetUp(): the real session ends before the base clears the client's session and
  // address.
  void TearDown() override {
    live.reset();
    CloudFixture::TearDown();
  }
  ZantorSession &session() { return *live; }

  // Drives the event loop until the task is done, then hands out its value; take() throws again
  // what the task failed with. EXPECT is used because the ASSERT macros need a function returning
  // void.
  template <class T>
  T await(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 10000));
    return running.take();
  }
  // Returns the tokens as the login gave them, so that a test can later tell them from those a
  // renewal put in their place.
  AuthTokens signInAndAdopt() {
    AuthTokens tokens =
        await(ZantorAuthApi::login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
    await(session().adopt(tokens));
    return tokens;
  }
  // Waits until the fake cloud has received the route's n-th request.
  void untilReceived(const QString &route, int n) {
    // The comparison is >=, so a request that arrived earlier ends the wait at once. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return sim.countOf(route) >= n; }, 10000,
                                                    QEventLoop::AllEvents, [&] { sim.sync(); }));
  }
  std::optional<QString> stored() { return await(ZantorTokenStore::read()); }
  // A new program run: a fresh session object, the keyring flag back to usable.
  void restart() {
    // The fixture's stores and the fake cloud carry over, so the new session finds what the last
    // one persisted, while tokens held only in memory go with the old object.
    live.reset();
    ZantorTokenStore::resetForNewRun();
    live.emplace();
  }
  QStringList routesSeen() {
    QStringList routes;
    for (const auto &request : sim.requests()) {
      routes.append(request.method + QLatin1Char(' ') + request.path);
    }
    return routes;
  }

  SessionStoreFixture stores;
  // Optional, so that a test can end the session at a chosen moment and build another. Being
  // declared after stores, it is also destroyed before them.
  std::optional<ZantorSession> live;
};

// After the reset the client has no session at all: the ScriptedSession that CloudFixture::SetUp()
// installed does not come back.
TEST_F(Session, BecomesTheClientsSessionWhileItLives) {
  EXPECT_EQ(ZantorHttpClient::session(), &session());
  live.reset();
  EXPECT_EQ(ZantorHttpClient::session(), nullptr);
}

class SessionWithoutLifetime : public Session,
                               public ::testing::WithParamInterface<std::optional<QByteArray>> {};

// Neither case may yield an expiry moment: a zero taken literally would make the token due at
// once. The 3599 s stop one second short of the fake cloud's hour, so the token is still accepted
// and no refusal can set off a renewal.
TEST_P(SessionWithoutLifetime, IsNeverRenewedAhead) {
  sim.setExpiresIn(GetParam());
  signInAndAdopt();
  EXPECT_EQ(session().accessExpiresAtMs(), std::nullopt);
  log.clock().advance(3599 * 1000);
  EXPECT_FALSE(session().accessTokenNeedsRefresh());
  await(ZantorDataApi::omiToken());
  EXPECT_EQ(sim.countOf(kRefreshRoute), 0);
}

// The name depends on whether the optional is set, not on its value. A third row with another
// number would also be called "Zero", and GoogleTest demands unique names.
INSTANTIATE_TEST_SUITE_P(Lifetimes, SessionWithoutLifetime,
                         ::testing::Values(std::optional<QByteArray>(), std::optional<QByteArray>("0")),
                         [](const auto &info) { return info.param ? "Zero" : "Missing"; });

// A lifetime beyond the clock's range (clamped to the largest number when read) is a
// session that does not expire: no wrap into the past, so no renewal before each request.
class SessionWithHugeLifetime : public Session, public ::testing::WithParamInterface<const char *> {};

// The lifetime is in seconds and the expiry in milliseconds, so both the multiplication and the
// addition of the current time can overflow. 9223372036854775 s times 1000 still fits, with 807 ms
// to spare, so there it is the addition that must be held at the maximum; the two larger values
// already pass it when multiplied.
TEST_P(SessionWithHugeLifetime, EndsAtTheLatestMomentAndIsNotRenewedAhead) {
  sim.setExpiresIn(QByteArray(GetParam()));
  signInAndAdopt();
  ASSERT_TRUE(session().accessExpiresAtMs().has_value());
  EXPECT_EQ(*session().accessExpiresAtMs(), std::numeric_limits<qint64>::max());
  EXPECT_FALSE(session().accessTokenNeedsRefresh());
  log.clock().advance(1800 * 1000);  // well inside the fake cloud's own hour
  await(ZantorDataApi::omiToken());
  await(ZantorDataApi::omiToken());
  EXPECT_EQ(sim.countOf(kRefreshRoute), 0);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, SessionWithHugeLifetime,
                         ::testing::Values("1e30", "9223372036854775807", "9223372036854775"),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// Of the 3600 s, 60 are left after 3540 s, which is not yet due. One more second leaves 59, and
// the next request has to wait for a renewal.
TEST_F(Session, RenewsBeforeTheFirstRequestInItsLastMinute) {
  sim.setExpiresIn(QByteArray("3600"));
  const AuthTokens first = signInAndAdopt();
  log.clock().advance(3540 * 1000);
  await(ZantorDataApi::omiToken());
  EXPECT_EQ(sim.countOf(kRefreshRoute), 0) << "exactly 60 s before expiry is not yet due";
  log.clock().advance(1000);
  await(ZantorDataApi::omiToken());
  // The order is the point: the renewal stands directly before the second GET. Had it been set off
  // by a refused request, there would be another GET in front of it.
  EXPECT_EQ(routesSeen(), (QStringList{"POST /auth/login", "GET /api/profile/omi-token",
                                       "POST /auth/token/refresh", "GET /api/profile/omi-token"}));
  const QByteArray sentToken = sim.requestsTo(QStringLiteral("/auth/token/refresh")).value(0).body;
  EXPECT_EQ(nlohmann::json::parse(sentToken.toStdString())["refresh_token"],
            first.refreshToken.toStdString());
  // The rotated refresh token is the one kept.
  EXPECT_NE(session().tokens()->refreshToken, first.refreshToken);
  EXPECT_EQ(stored(), std::optional<QString>(session().tokens()->refreshToken));
}

TEST_F(Session, CallersMeanwhileShareOneRenewal) {
  signInAndAdopt();
  // The delay keeps the first renewal open while the second call is made. The clock is stepped by
  // the same 500 ms only after the request has arrived, so both callers are still waiting on it.
  // The later call gets no such step and relies on the fault being used up.
  sim.addFault(kRefreshRoute, {cloud_sim::RouteFault::Kind::Delay, 200, {}, 500});
  RunningTask<ZantorSession::TokenRefreshResult> a(session().refreshAccessToken());
  RunningTask<ZantorSession::TokenRefreshResult> b(session().refreshAccessToken());
  untilReceived(kRefreshRoute, 1);
  log.clock().advance(500);
  finish(a);
  finish(b);
  EXPECT_EQ(a.take().outcome, Outcome::Refreshed);
  EXPECT_EQ(b.take().outcome, Outcome::Refreshed);
  EXPECT_EQ(sim.countOf(kRefreshRoute), 1);
  // One that comes after starts a new renewal.
  EXPECT_EQ(await(session().refreshAccessToken()).outcome, Outcome::Refreshed);
  EXPECT_EQ(sim.countOf(kRefreshRoute), 2);
}

// Status 200 alone does not make a renewal succeed. The reply carries a refresh token but no
// access token, so nothing of it may be taken over: "rt-x" must reach neither the session nor the
// store, and the old pair stays usable for the next try.
TEST_F(Session, AReplyWithoutAnAccessTokenIsTransientAndTheSessionStays) {
  const AuthTokens tokens = signInAndAdopt();
  sim.addFault(kRefreshRoute, {cloud_sim::RouteFault::Kind::Status, 200, R"({"refresh_token":"rt-x"})"});
  const auto result = await(session().refreshAccessToken());
  EXPECT_EQ(result.outcome, Outcome::Transient);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->error(), "bad_response");
  ASSERT_TRUE(session().tokens());
  EXPECT_EQ(session().tokens()->accessToken, tokens.accessToken);
  EXPECT_EQ(stored(), std::optional<QString>(tokens.refreshToken));
  EXPECT_TRUE(log.has(QStringLiteral("WARNING"),
                      QStringLiteral("[ZantorSession/_doRefresh] 续期暂时失败(bad_response)，保留凭据")));
}

TEST_F(Session, ARefusedRenewalAheadEndsTheSessionAndTellsTheListenersOnce) {
  sim.setExpiresIn(QByteArray("3600"));
  signInAndAdopt();
  int told = 0;
  session().addExpiredListener({this, "count"}, [&] { ++told; });
  // Listeners are known by owner and name together, so this second registration adds nothing. If
  // it did, told would end at 2.
  session().addExpiredListener({this, "count"}, [&] { ++told; });  // the same one again
  sim.addFault(kRefreshRoute, {cloud_sim::RouteFault::Kind::Status, 403, R"({"error":"forbidden"})"});
  // Leaves 59 s of the 3600, so the renewal is tried ahead of the request and meets the 403.
  log.clock().advance(3541 * 1000);
  RunningTask<qint64> call(ZantorDataApi::omiToken());
  // Only waits for the end. The result is not taken, so the test says nothing about how the call
  // itself turns out.
  finish(call);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(session().tokens());
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(log.has(QStringLiteral("WARNING"),
                      QStringLiteral("[ZantorSession/ensureFreshToken] refresh 已被服务端吊销，立即登出")));
}

struct TransientCase {
  const char *name;
  QString code;
  int status;
  bool transient;
};

// Derives from the plain GoogleTest base, not from Session: _isTransient() is called on the class,
// so the table needs neither the fake cloud nor a session.
class SessionTransientTable : public ::testing::TestWithParam<TransientCase> {};

TEST_P(SessionTransientTable, ClassifiesARenewalFailure) {
  const TransientCase &c = GetParam();
  EXPECT_EQ(ZantorSession::_isTransient(ApiException(c.code, QStringLiteral("m"), std::nullopt, c.status)),
            c.transient);
}

// The rows pin down the precedence. The code network_error wins over a status of 401; after that
// 401 and 403 are final even with a code that is otherwise transient, such as rate_limited; then
// 429, 503 or one of the listed codes makes the failure transient. What matches none of these,
// such as a 404 with an unknown code, is final.
INSTANTIATE_TEST_SUITE_P(Rows, SessionTransientTable,
                         ::testing::Values(TransientCase{"Network", "network_error", 0, true},
                                           TransientCase{"NetworkBeforeStatus", "network_error", 401, true},
                                           TransientCase{"Unauthorized", "rate_limited", 401, false},
                                           TransientCase{"Forbidden", "internal_error", 403, false},
                                           TransientCase{"TooMany", "x", 429, true},
                                           TransientCase{"ServerError", "x", 503, true},
                                           TransientCase{"RateLimitedCode", "rate_limited", 400, true},
                                           TransientCase{"TooManyAttempts", "too_many_attempts", 0, true},
                                           TransientCase{"InternalError", "internal_error", 0, true},
                                           TransientCase{"BadResponse", "bad_response", 200, true},
                                           TransientCase{"OtherClientError", "invalid_token", 400, false},
                                           TransientCase{"NotFound", "x", 404, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Listeners hear of the end in the order they were added, and an exception from one is logged and
// goes no further, neither to the next listener nor to the caller of handleSessionExpired().
TEST_F(Session, AThrowingListenerDoesNotKeepTheOthersFromHearing) {
  signInAndAdopt();
  QStringList heard;
  session().addExpiredListener({this, "first"}, [&] {
    heard.append(QStringLiteral("first"));
    throw std::runtime_error("listener broke");
  });
  session().addExpiredListener({this, "second"}, [&] { heard.append(QStringLiteral("second")); });
  await(session().handleSessionExpired());
  EXPECT_EQ(heard, (QStringList{"first", "second"}));
  EXPECT_TRUE(log.has(QStringLiteral("WARNING"),
                      QStringLiteral("[ZantorSession/handleSessionExpired] 监听者异常: listener broke")));
  session().removeExpiredListener({this, "first"});
  // A new login is needed before the second expiry, since without an adopted session nobody is
  // told. It also shows that "second" stays registered beyond the end of the session it first
  // heard about.
  signInAndAdopt();
  heard.clear();
  await(session().handleSessionExpired());
  EXPECT_EQ(heard, (QStringList{"second"}));
}

// The token is planted in the keyring without adopt(), so there is no session whose end could be
// announced, yet the left-over entry still has to go.
TEST_F(Session, AnExpiryWithoutAnAdoptedSessionClearsTheStoreAndTellsNobody) {
  stores.secure.entries.insert(kSessionTokenKey, QStringLiteral("rt-left-over"));
  int told = 0;
  session().addExpiredListener({this, "count"}, [&] { ++told; });
  await(session().handleSessionExpired());
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(stores.secure.entries.contains(kSessionTokenKey));
}

// clear() empties the session and the store as an expiry does, but leaves the listeners out: the
// user asked for this end.
TEST_F(Session, ASignOutIsSilent) {
  signInAndAdopt();
  int told = 0;
  session().addExpiredListener({this, "count"}, [&] { ++told; });
  await(session().clear());
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(session().hadSession());
  EXPECT_EQ(stored(), std::nullopt);
}

// Only the refresh token outlives the restart. The access token and the user have to come from the
// reply to the renewal, hence the check of the email at the end.
TEST_F(Session, TheNextRunRestoresWithOneRenewalOfTheStoredToken) {
  const AuthTokens tokens = signInAndAdopt();
  restart();
  EXPECT_EQ(await(session().restoreDetailed()), Restore::restored);
  const auto renewals = sim.requestsTo(QStringLiteral("/auth/token/refresh"));
  ASSERT_EQ(renewals.size(), 1);
  EXPECT_EQ(nlohmann::json::parse(renewals[0].body.toStdString())["refresh_token"],
            tokens.refreshToken.toStdString());
  ASSERT_TRUE(session().tokens());
  ASSERT_TRUE(session().tokens()->user);
  EXPECT_EQ(session().tokens()->user->email, QString::fromLatin1(kEmail));
}

TEST_F(Session, ARestoreWithoutStoredTokenAsksNothing) {
  EXPECT_EQ(await(session().restoreDetailed()), Restore::noCredentials);
  EXPECT_EQ(sim.countOf(kRefreshRoute), 0);
}

TEST_F(Session, ARestoreTheServerRefusesClearsEverything) {
  // A token the fake cloud never issued, so the refusal is its own answer and no fault is needed.
  stores.secure.entries.insert(kSessionTokenKey, QStringLiteral("rt-unknown-to-the-cloud"));
  EXPECT_EQ(await(session().restoreDetailed()), Restore::rejected);
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[ZantorSession/restore] 服务端拒绝续期，清除本地会话")));
}

TEST_F(Session, ARestoreWhileOfflineKeepsTheStoredToken) {
  stores.secure.throwOnWrite = true;  // the token lives in the fallback file
  const AuthTokens tokens = signInAndAdopt();
  restart();
  stores.secure.throwOnWrite = false;
  // Stopped only now, because the login above needs the cloud. The restore then fails with
  // network_error, which says nothing about the token, so the file must stay for the next start
  // while no tokens are held in memory.
  sim.stop();
  EXPECT_EQ(await(session().restoreDetailed()), Restore::transient);
  EXPECT_FALSE(session().tokens());
  EXPECT_TRUE(SessionStoreFixture::supportFileExists(ZantorTokenStore::kFallbackFileName));
  EXPECT_EQ(stored(), std::optional<QString>(tokens.refreshToken));
  EXPECT_TRUE(
      log.has(QStringLiteral("WARNING"),
              QStringLiteral("[ZantorSession/restore] 续期暂时失败(network_error)，保留本地凭据待下次重试")));
}

TEST_F(Session, AStoreThatKeepsNothingStillLetsTheLoginWorkThisRun) {
  // Every way to keep the token is blocked before the login: the keyring refuses writes, the salt
  // file is empty and read-only, and a folder occupies the path of the fallback file. adopt() then
  // has to warn and still hold the tokens in memory.
  stores.secure.throwOnWrite = true;
  SessionStoreFixture::writeSupportFile(ZantorTokenStore::kSaltFileName, "");
  QFile::setPermissions(SessionStoreFixture::supportFile(ZantorTokenStore::kSaltFileName),
                        QFileDevice::ReadOwner);
  // A support folder that cannot take the file: the path is a folder.
  QDir().mkpath(SessionStoreFixture::supportFile(ZantorTokenStore::kFallbackFileName));
  signInAndAdopt();
  EXPECT_TRUE(session().tokens());
  EXPECT_TRUE(log.contains(QStringLiteral("[ZantorSession/adopt] refresh token 未能写入安全存储")));
  QDir(SessionStoreFixture::supportFile(ZantorTokenStore::kFallbackFileName)).removeRecursively();
}

// A renewal in flight when the user signs out must not sign them back in.
TEST_F(Session, ASignOutDuringARenewalStaysSignedOut) {
  signInAndAdopt();
  sim.addFault(kRefreshRoute, {cloud_sim::RouteFault::Kind::Delay, 200, {}, 1000});
  RunningTask<ZantorSession::TokenRefreshResult> renewal(session().refreshAccessToken());
  untilReceived(kRefreshRoute, 1);
  // The sign-out falls between the request and its reply. When the clock moves on, a successful
  // reply with new tokens arrives, and it has to be dropped instead of being adopted or stored.
  await(session().clear());
  log.clock().advance(1000);
  finish(renewal);
  // Rejected tells the waiting caller that there is no session to go on with, although the server
  // did grant the renewal.
  EXPECT_EQ(renewal.take().outcome, Outcome::Rejected);
  EXPECT_FALSE(session().tokens());
  EXPECT_FALSE(session().hadSession());
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(stores.secure.entries.isEmpty());
}

// Nor may one of the account before overwrite a login made meanwhile.
TEST_F(Session, ALoginDuringARenewalKeepsTheNewerTokens) {
  signInAndAdopt();
  sim.addFault(kRefreshRoute, {cloud_sim::RouteFault::Kind::Delay, 200, {}, 1000});
  RunningTask<ZantorSession::TokenRefreshResult> renewal(session().refreshAccessToken());
  untilReceived(kRefreshRoute, 1);
  // The fault is set on the refresh route alone, so this login completes while the older renewal
  // is still held back. The late reply must then replace the login's tokens neither in memory nor
  // in the store.
  const AuthTokens newer = signInAndAdopt();
  log.clock().advance(1000);
  finish(renewal);
  // The session holds fresh tokens, the login's: callers go on with them.
  EXPECT_EQ(renewal.take().outcome, Outcome::Refreshed);
  ASSERT_TRUE(session().tokens());
  EXPECT_EQ(session().tokens()->accessToken, newer.accessToken);
  EXPECT_EQ(stored(), std::optional<QString>(newer.refreshToken));
}

}  // namespace
