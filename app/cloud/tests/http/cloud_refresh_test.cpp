// The authenticated flow: one shared renewal after a 401, and what each renewal
// outcome does to the call and the session.
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "support/cloud_fixture.h"

#include <nlohmann/json.hpp>

namespace {

// Starts each test with a token the server refuses and keeps a valid one aside, so that the first
// authenticated call meets a 401 and the test decides how the renewal ends.
class CloudRenewal : public CloudFixture {
 protected:
  void SetUp() override {
    // Must run first, because the lines below already use the fixture's session and simulator.
    CloudFixture::SetUp();
    session.token = QStringLiteral("stale");  // the fake cloud answers 401 to it
    // Issued but not put into the session; a test hands it over through tokenAfterRefresh or by
    // setting the token itself.
    fresh = sim.issueTokens(QString::fromLatin1(kEmail)).accessToken;
  }
  // Keeps the order in which the simulator lists the requests, so a test can tell first attempts
  // from retries by their tokens.
  QList<QByteArray> bearersTo(const QString &path) {
    QList<QByteArray> bearers;
    for (const auto &request : sim.requestsTo(path)) {
      bearers.append(request.header("Authorization"));
    }
    return bearers;
  }
  QString fresh;
};

TEST_F(CloudRenewal, TwoCallsMeetingA401ShareOneRenewalAndRetryOnceEach) {
  session.tokenAfterRefresh = fresh;
  // Holds the renewal open on the test clock until advance(1000) below, so the second call can
  // meet its 401 while the first one's renewal is still running.
  session.refreshDelayMs = 1000;
  RunningTask<qint64> first(ZantorDataApi::omiToken());
  RunningTask<qint64> second(ZantorDataApi::omiToken());
  // Both 401s are in once each call has read the token again after its reply.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return session.tokenReads >= 4; }, 10000));
  // Checked while the renewal is still pending: both calls wait for it, and the second has not
  // started its own.
  EXPECT_EQ(session.refreshes, 1);
  log.clock().advance(1000);
  finish(first);
  finish(second);
  EXPECT_EQ(first.take(), 0);
  EXPECT_EQ(second.take(), 0);
  EXPECT_EQ(session.refreshes, 1);
  EXPECT_EQ(session.expiries, 0);
  const QByteArray stale = "Bearer stale";
  const QByteArray renewed = "Bearer " + fresh.toUtf8();
  // Both stale requests come before both renewed ones, and there are four in all, so neither call
  // retried early or twice.
  EXPECT_EQ(bearersTo(QStringLiteral("/api/profile/omi-token")),
            (QList<QByteArray>{stale, stale, renewed, renewed}));
}

TEST_F(CloudRenewal, AnOptionalSessionCallIsNotRenewed) {
  // The printer exists, so the failure cannot be blamed on an unknown serial. The call does send
  // the session's token, but a 401 goes straight to the caller.
  sim.addPrinter(QStringLiteral("ZT123456"), 5);
  RunningTask<qint64> task(ZantorDataApi::printerToken(QStringLiteral("ZT123456")));
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error(), "unauthorized");
  EXPECT_EQ(failure->statusCode(), 401);
  EXPECT_EQ(session.refreshes, 0);
  EXPECT_EQ(sim.countOf(QStringLiteral("GET /api/printers/ZT123456/token")), 1);
}

// A renewal that fails for a passing reason must not log the user out: no expiry is counted and
// the old token stays. The caller gets the renewal's own error, not the 401.
TEST_F(CloudRenewal, ATransientRenewalFailureKeepsTheSession) {
  session.next = {CloudSessionPort::RefreshOutcome::Transient,
                  ApiException(QStringLiteral("network_error"), QStringLiteral("no route"))};
  RunningTask<qint64> task(ZantorDataApi::omiToken());
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(), "no route");
  EXPECT_EQ(session.expiries, 0);
  EXPECT_EQ(session.token, QStringLiteral("stale"));
  EXPECT_TRUE(log.has("WARNING",
                      "[ZantorHttpClient] GET /api/profile/omi-token 刷新暂时失败(network_error)，保留凭据"));

  // Without an error from the session the client supplies its own text, again as a network error
  // with no HTTP status.
  session.next = {CloudSessionPort::RefreshOutcome::Transient, std::nullopt};
  RunningTask<qint64> bare(ZantorDataApi::omiToken());
  const auto bareFailure = failureOf(bare);
  ASSERT_TRUE(bareFailure);
  EXPECT_EQ(bareFailure->toString(), "ApiException(network_error, token refresh temporarily failed)");
}

TEST_F(CloudRenewal, ARejectedRenewalEndsTheSessionWithTheServersError) {
  // No error comes with the rejection, so the caller is given the one from the original 401. The
  // request count of 1 below shows that nothing was retried.
  session.next = {CloudSessionPort::RefreshOutcome::Rejected, std::nullopt};
  RunningTask<qint64> task(ZantorDataApi::omiToken());
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error(), "unauthorized");
  EXPECT_EQ(session.expiries, 1);
  EXPECT_EQ(sim.countOf(QStringLiteral("GET /api/profile/omi-token")), 1);
  EXPECT_TRUE(log.has("WARNING", "[ZantorHttpClient] GET /api/profile/omi-token 刷新被服务端拒绝，会话失效"));
}

TEST_F(CloudRenewal, A401AfterTheRenewalEndsTheSessionOnce) {
  // The renewal succeeds but its token is refused as well. The expected counts are two requests,
  // one renewal and one expiry, so a second 401 ends the session instead of starting a loop.
  session.tokenAfterRefresh = QStringLiteral("still-stale");
  RunningTask<qint64> task(ZantorDataApi::omiToken());
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->statusCode(), 401);
  EXPECT_EQ(session.refreshes, 1);
  EXPECT_EQ(session.expiries, 1);
  EXPECT_EQ(sim.countOf(QStringLiteral("GET /api/profile/omi-token")), 2);
  EXPECT_TRUE(log.has("WARNING", "[ZantorHttpClient] GET /api/profile/omi-token 刷新后仍 401，会话失效"));
}

TEST_F(CloudRenewal, ATokenRenewedMeanwhileIsUsedWithoutAnotherRenewal) {
  // The token changes between the call's send and its 401 (another call renewed it).
  sim.addFault(QStringLiteral("GET /api/profile/omi-token"),
               {.kind = cloud_sim::RouteFault::Kind::Delay, .delayMs = 500});
  RunningTask<qint64> task(ZantorDataApi::omiToken());
  // The request must have arrived with the stale token before the session's token is replaced;
  // otherwise the call would send the fresh one at once and meet no 401.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return sim.countOf(QStringLiteral("GET /api/profile/omi-token")) == 1; }, 10000));
  session.token = fresh;
  sim.sync();
  // Releases the delayed 401. The call then finds a token in the session that differs from the one
  // it sent, and retries with it instead of renewing.
  log.clock().advance(500);
  finish(task);
  EXPECT_EQ(task.take(), 0);
  EXPECT_EQ(session.refreshes, 0);
  EXPECT_EQ(bearersTo(QStringLiteral("/api/profile/omi-token")),
            (QList<QByteArray>{"Bearer stale", "Bearer " + fresh.toUtf8()}));
}

}  // namespace
