// How every kind of failure of one exchange reaches the caller, against the fake cloud.
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "support/cloud_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using Kind = cloud_sim::RouteFault::Kind;

// One row pairs a fault injected into the fake cloud with what the caller should see. When error
// is null, message and status are not looked at.
struct FailureCase {
  const char *name;
  cloud_sim::RouteFault fault;
  // Expected: nothing returned (null) when error is null.
  const char *error;
  // An empty string skips the comparison, as in the CutBody row. It may be null only together with
  // error, because the test reads its first character.
  const char *message;
  // 0 stands for a failure without a usable HTTP status, such as a broken transfer.
  int status;
};

void PrintTo(const FailureCase &c, std::ostream *os) {
  *os << c.name;
}

class CloudFailureTable : public CloudFixture, public ::testing::WithParamInterface<FailureCase> {};

// Uses version() because it needs no session, so no renewal can get between the fault and the
// result.
TEST_P(CloudFailureTable, ReachesTheCallerAsOneApiException) {
  const FailureCase &c = GetParam();
  // Added before the call is made, since a QCoro coroutine starts running as soon as it is called.
  sim.addFault(QStringLiteral("GET /api/version"), c.fault);
  RunningTask<nlohmann::ordered_json> task(ZantorDataApi::version());
  // Rows without an error end here, which keeps the null error and message pointers away from the
  // comparisons below.
  if (!c.error) {
    finish(task);
    EXPECT_TRUE(task.take().is_null());
    return;
  }
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error(), c.error);
  if (*c.message) {  // the transport's own wording is not pinned
    EXPECT_EQ(failure->message(), c.message);
  }
  EXPECT_EQ(failure->statusCode(), c.status);
}

// A body of blanks counts as no body, so " \n " with status 200 gives null just as a 204 does. An
// error body that is a JSON list has no fields to read, so the code falls back to "unknown_error"
// while the status 400 is kept. A 404 with a proper error object passes its code and message
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cloud, CloudFailureTable,
    ::testing::Values(
        FailureCase{
            "HtmlWith200", {.kind = Kind::HtmlOk}, "bad_response", "HTTP 200: non-JSON response", 200},
        FailureCase{"EmptyWith500",
                    {.kind = Kind::EmptyBody, .status = 500},
                    "bad_response",
                    "HTTP 500 with empty body",
                    500},
        FailureCase{"NoContent", {.kind = Kind::NoContent}, nullptr, nullptr, 0},
        FailureCase{"Blank200", {.kind = Kind::Status, .status = 200, .body = " \n "}, nullptr, nullptr, 0},
        FailureCase{
            "ListAsError", {.kind = Kind::JsonListError, .status = 400}, "unknown_error", "HTTP 400", 400},
        FailureCase{
            "NotFoundIsAReply",
            {.kind = Kind::Status, .status = 404, .body = R"({"error":"not_found","message":"gone"})"},
            "not_found",
            "gone",
            404},
        FailureCase{"CutBody", {.kind = Kind::CutBody, .cutAfterBytes = 5}, "network_error", "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

class CloudErrorReplies : public CloudFixture {};

// The body has a code and a request id but no message, so the text form goes from the status
// straight to the id. The log line is expected at INFO, while a timeout is expected at ERROR.
TEST_F(CloudErrorReplies, ServerErrorWithRequestIdReadsAsItsTextForm) {
  sim.addFault(QStringLiteral("GET /api/version"),
               {.kind = Kind::Status, .status = 429, .body = R"({"error":"x","request_id":"r9"})"});
  RunningTask<nlohmann::ordered_json> task(ZantorDataApi::version());
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->toString(), "ApiException(x, HTTP 429, req=r9)");
  EXPECT_TRUE(log.has("INFO", "[ZantorHttpClient] GET /api/version HTTP 429 x req=r9"));
}

TEST_F(CloudErrorReplies, ARefusedConnectionIsANetworkFailureWithTheSocketMessage) {
  // Asserted because a simulator that still accepted connections would make the checks below
  // meaningless.
  ASSERT_TRUE(sim.setRefusing(true));
  RunningTask<nlohmann::ordered_json> task(ZantorDataApi::version());
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->isNetworkFailure());
  EXPECT_EQ(failure->message(), "Connection refused");
  EXPECT_EQ(failure->statusCode(), 0);
  // The Chinese words say that the network is unreachable. They are part of the expected log text,
  // so a change of wording in the client must be made here too.
  EXPECT_TRUE(log.contains(QStringLiteral("[ZantorHttpClient] GET /api/version 网络不可达 base=") +
                           sim.baseUrl() + QStringLiteral(": Connection refused")));
  // The same client must work again once connections are accepted, without being set up anew.
  ASSERT_TRUE(sim.setRefusing(false));
  RunningTask<nlohmann::ordered_json> again(ZantorDataApi::version());
  finish(again);
  EXPECT_EQ(again.take()["version"], "1.0.0");
}

struct TimeoutCase {
  const char *name;
  // Written as method, space and path, because it serves as the fault key, the request counter's
  // key and a part of the expected log line.
  const char *route;
  qint64 limitMs;
  // Returns a task without a value, so calls with different result types fit into one table.
  std::function<QCoro::Task<>()> call;
};

void PrintTo(const TimeoutCase &c, std::ostream *os) {
  *os << c.name;
}

class CloudTimeouts : public CloudFixture, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(CloudTimeouts, EndOnTheTestClockAtTheirLimit) {
  const TimeoutCase &c = GetParam();
  sim.addFault(QString::fromLatin1(c.route), {.kind = Kind::NeverAnswer});
  RunningTask<void> task(c.call());
  // Waits in real time until the request has arrived, so that the clock is moved while the call is
  // truly waiting for its answer.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return sim.countOf(c.route) == 1; }, 10000));
  // Stops one millisecond short of the limit, at 14999 for the default of 15000. The short event
  // loop run gives a timeout that fires too early the chance to show before done() is checked; the
  // last millisecond must then end the call.
  log.clock().advance(c.limitMs - 1);
  testing_support::processEventsFor(5);
  EXPECT_FALSE(task.done());
  log.clock().advance(1);
  const auto failure = failureOf(task);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error(), "network_error");
  EXPECT_EQ(failure->message(), "request timed out");
  EXPECT_EQ(failure->statusCode(), 0);
  const QString route = QString::fromLatin1(c.route);
  // The log gives the limit in whole seconds, so 35000 appears as 35s. The Chinese words mean that
  // the request timed out.
  EXPECT_TRUE(log.has("ERROR", QStringLiteral("[ZantorHttpClient] ") + route + QStringLiteral(" 请求超时(") +
                                   QString::number(c.limitMs / 1000) + QStringLiteral("s) base=") +
                                   sim.baseUrl()));
}

// Pins three separate limits: 15 s by default, 35 s for the legacy exchange and 80 s for the chat.
// The lambdas capture nothing, which matters for coroutines: captures live in the lambda object,
// not in the coroutine frame.
INSTANTIATE_TEST_SUITE_P(
    Cloud, CloudTimeouts,
    ::testing::Values(TimeoutCase{"Default", "GET /api/version", 15000,
                                  []() -> QCoro::Task<> { co_await ZantorDataApi::version(); }},
                      TimeoutCase{"LegacyExchange", "POST /auth/legacy/exchange", 35000,
                                  []() -> QCoro::Task<> {
                                    co_await ZantorAuthApi::exchangeLegacySession(QStringLiteral("old"));
                                  }},
                      TimeoutCase{"OmiChat", "POST /api/omi/chat", 80000,
                                  []() -> QCoro::Task<> {
                                    // A local of the coroutine, so it stays alive in the frame
                                    // until the awaited call has ended.
                                    ZantorDataApi::OmiChatRequest request;
                                    request.query = QStringLiteral("hi");
                                    co_await ZantorDataApi::omiChat(request);
                                  }}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
