/*
 * Checks how the HTTP client turns replies into values or ApiExceptions, chooses its language
 * header and shapes the feedback body. The first tests call static functions directly and need no
 * server. Those on the loopback fixture send real requests to a simulator, and three of them point
 * the client at a small QTcpServer of their own that stays silent, sends too much or redirects.
 * Such a request runs as a task: the event loop is pumped until it is done, and take() then gives
 * its value or throws its exception. The base address is shared by the whole process, so it is set
 * before each request and taken back in TearDown.
 */
#include "cloud/zantor_http_client.h"
#include "cloud/api_exception.h"
#include "cloud/http_exchange.h"
#include "cloud/zantor_data_api.h"
#include "cloud_sim/cloud_simulator.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QTcpServer>
#include <QTcpSocket>

namespace {

struct DecodeCase {
  const char *name;
  int status;
  QByteArray body;
  // Expected: a JSON text when the reply decodes, else the error code and message.
  const char *json;
  // Both are read only when json is null, so rows that decode leave them null.
  const char *error;
  const char *message;
};

// GoogleTest finds this overload by argument type and prints the row's name in place of its raw
// bytes.
void PrintTo(const DecodeCase &c, std::ostream *os) {
  *os << c.name;
}

class ReplyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ReplyDecoding, GivesTheValueOrTheErrorOfTheReply) {
  LogCapture log;
  const DecodeCase &c = GetParam();
  if (c.json) {
    // ordered_json keeps its keys in sequence and compares them so; an object with the same keys
    // in another order would not be equal.
    EXPECT_EQ(ZantorHttpClient::decodeReply("POST", "/api/x", c.status, c.body),
              nlohmann::ordered_json::parse(c.json));
    return;
  }
  try {
    ZantorHttpClient::decodeReply("POST", "/api/x", c.status, c.body);
    FAIL() << "no exception";
  } catch (const ApiException &e) {
    EXPECT_EQ(e.error(), QString::fromUtf8(c.error));
    EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
  }
}

// Status 204 gives null whatever the body holds, and so does a blank body at 200, while an empty
// body at 502 is a bad response. An error status with a JSON list has no error code to read, so it
// becomes unknown_error with only the status as its message; an object supplies its own code and
// message.
INSTANTIATE_TEST_SUITE_P(
    Cloud, ReplyDecoding,
    ::testing::Values(DecodeCase{"Object", 200, R"({"a":1})", R"({"a":1})", nullptr, nullptr},
                      DecodeCase{"NoContent", 204, "{\"a\":1}", "null", nullptr, nullptr},
                      DecodeCase{"BlankBody", 200, "  \n", "null", nullptr, nullptr},
                      DecodeCase{"HtmlPage", 200, "<html>proxy</html>", nullptr, "bad_response",
                                 "HTTP 200: non-JSON response"},
                      DecodeCase{"EmptyError", 502, "", nullptr, "bad_response", "HTTP 502 with empty body"},
                      DecodeCase{"ListError", 400, "[1,2]", nullptr, "unknown_error", "HTTP 400"},
                      DecodeCase{"ServerError", 409,
                                 R"({"error":"taken","message":"in use","request_id":"r7"})", nullptr,
                                 "taken", "in use"}),
    [](const auto &info) { return std::string(info.param.name); });

// The app language wins, and an empty one counts as none, so the platform locale decides. "de_DE"
// becomes "de-DE" with English behind it at 0.8, "en_GB" shrinks to plain "en", and "zh" is sent
// as "zh-CN" without a fallback.
TEST(CloudAcceptLanguage, FollowsTheAppLanguageThenThePlatformLocale) {
  EXPECT_EQ(ZantorHttpClient::acceptLanguageFor(QStringLiteral("zh"), QStringLiteral("en_US")), "zh-CN");
  EXPECT_EQ(ZantorHttpClient::acceptLanguageFor(std::nullopt, QStringLiteral("de_DE")), "de-DE, en;q=0.8");
  EXPECT_EQ(ZantorHttpClient::acceptLanguageFor(QString(), QStringLiteral("en_GB")), "en");
  EXPECT_EQ(ZantorHttpClient::acceptLanguageFor(QStringLiteral("cs"), std::nullopt), "cs, en;q=0.8");
  EXPECT_EQ(ZantorHttpClient::acceptLanguageFor(std::nullopt, std::nullopt), "en");
}

TEST(CloudFeedbackBody, KeepsTheSourceAndOnlyTheFilledKeys) {
  ZantorDataApi::FeedbackRecord record;
  record.questionSource = QStringLiteral("app");
  record.phone = QStringLiteral("555");
  record.userInput = QStringLiteral("broken");
  EXPECT_EQ(
      ZantorDataApi::feedbackBody(record),
      nlohmann::ordered_json::parse(R"({"question_resource":"app","phone":"555","user_input":"broken"})"));
  // The source key stays even when it is empty; the other keys vanish.
  ZantorDataApi::FeedbackRecord empty;
  EXPECT_EQ(ZantorDataApi::feedbackBody(empty), nlohmann::ordered_json::parse(R"({"question_resource":""})"));
}

// The history is 5 units over the limit, so the five "a" go and the marker counts them. The marker
// with a one-digit count is 26 units long, line feed included, which is where the kept text
// starts.
TEST(CloudFeedbackBody, ALongChatHistoryKeepsItsEnd) {
  const QString history =
      QString(5, QLatin1Char('a')) + QString(ZantorDataApi::kChatHistoryKeep, QLatin1Char('b'));
  const QString sent = ZantorDataApi::truncateChatHistory(history);
  EXPECT_TRUE(sent.startsWith(QStringLiteral("...[truncated 5 chars]...\n")));
  EXPECT_EQ(sent.size(), 26 + ZantorDataApi::kChatHistoryKeep);
  EXPECT_FALSE(sent.mid(26).contains(QLatin1Char('a')));
  EXPECT_EQ(ZantorDataApi::truncateChatHistory(QStringLiteral("short")), "short");
}

// The client against the fake cloud on a loopback address of its own.
class CloudClientOnLoopback : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test sends to a simulator that
  // did not start.
  void SetUp() override {
    QString error;
    ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
    ZantorHttpClient::setBase(sim.baseUrl());
  }
  void TearDown() override { ZantorHttpClient::setBase(std::nullopt); }

  // The request advances only while this thread handles events, so a test calls this before
  // take().
  template <class T>
  void finish(RunningTask<T> &task) {
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 10000));
  }

  // Declared before the simulator, the log capture is built first and destroyed last, so it spans
  // the simulator's whole life.
  LogCapture log;
  cloud_sim::CloudSimulator sim;
};

TEST_F(CloudClientOnLoopback, FeedbackPostsJsonWithItsHeaders) {
  ZantorDataApi::FeedbackRecord record;
  record.questionSource = QStringLiteral("app");
  // Text outside ASCII shows that the body arrives as the UTF-8 its Content-Type declares.
  record.userInput = QStringLiteral("说明");
  RunningTask<void> task(ZantorDataApi::feedback(record));
  finish(task);
  EXPECT_NO_THROW(task.take());
  const auto posts = sim.requestsTo(QStringLiteral("/api/feedback"));
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts[0].method, "POST");
  EXPECT_EQ(posts[0].header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(posts[0].header("Accept"), "application/json");
  EXPECT_EQ(nlohmann::ordered_json::parse(posts[0].body.toStdString()),
            nlohmann::ordered_json::parse(R"({"question_resource":"app","user_input":"说明"})"));
}

TEST_F(CloudClientOnLoopback, AServerErrorArrivesAsApiException) {
  sim.setFeedbackStatus(500);
  RunningTask<void> task(ZantorDataApi::feedback({}));
  finish(task);
  try {
    task.take();
    FAIL() << "no exception";
  } catch (const ApiException &e) {
    EXPECT_EQ(e.statusCode(), 500);
    EXPECT_EQ(e.error(), "internal_error");
    EXPECT_EQ(e.requestId(), QStringLiteral("sim-1"));
  }
  // The log line repeats the status, the error code and the request id that the exception carries.
  EXPECT_TRUE(log.has("ERROR", "[ZantorHttpClient] POST /api/feedback HTTP 500 internal_error req=sim-1"));
}

TEST_F(CloudClientOnLoopback, ASilentServerTimesOutOnTheTestClock) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(sim.address(), 0));
  QList<QTcpSocket *> accepted;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] { accepted << silent.nextPendingConnection(); });
  ZantorHttpClient::setBase(
      QStringLiteral("http://%1:%2").arg(sim.address().toString()).arg(silent.serverPort()));
  RunningTask<void> task(ZantorDataApi::feedback({}));
  // The clock moves only after the server has accepted the connection, so the request is under way
  // and its timeout is what the steps measure.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return !accepted.isEmpty(); }, 10000));
  testing_support::processEventsFor(5);
  // One millisecond short of the limit the task must still be open, and the next one ends it: for
  // the 15 s named in the log line, 14999 and then 1.
  log.clock().advance(ZantorHttpClient::kDefaultTimeoutMs - 1);
  testing_support::processEventsFor(5);
  EXPECT_FALSE(task.done());
  log.clock().advance(1);
  finish(task);
  try {
    task.take();
    FAIL() << "no exception";
  } catch (const ApiException &e) {
    EXPECT_TRUE(e.isNetworkFailure());
    EXPECT_EQ(e.message(), "request timed out");
  }
  EXPECT_TRUE(
      log.contains(QStringLiteral("[ZantorHttpClient] POST /api/feedback 请求超时(15s) base=http://")));
}

TEST_F(CloudClientOnLoopback, AnOversizedReplyIsRefusedAsABadResponse) {
  // A server that streams far more than any cloud reply needs.
  QTcpServer flood;
  ASSERT_TRUE(flood.listen(sim.address(), 0));
  // The announced length is true and 1 MiB over the cap. The body is all spaces, which within the
  // cap would decode to null, so the exception can only come from the size.
  const qint64 size = cloud::kMaxReplyBytes + 1024 * 1024;
  QObject::connect(&flood, &QTcpServer::newConnection, [&] {
    QTcpSocket *socket = flood.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
      socket->readAll();
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(size) + "\r\n\r\n");
      socket->write(QByteArray(size, ' '));
    });
  });
  ZantorHttpClient::setBase(
      QStringLiteral("http://%1:%2").arg(sim.address().toString()).arg(flood.serverPort()));
  RunningTask<void> task(ZantorDataApi::feedback({}));
  finish(task);
  try {
    task.take();
    FAIL() << "no exception";
  } catch (const ApiException &e) {
    EXPECT_EQ(e.toString(), "ApiException(bad_response, HTTP 200: response too large)");
    EXPECT_EQ(e.statusCode(), 200);
  }
}

TEST_F(CloudClientOnLoopback, ARedirectIsNotFollowedSoTheBearerStaysHome) {
  // The other host would see the bearer token if the client followed the redirect.
  cloud_sim::CloudSimulator other;
  ASSERT_TRUE(other.start());
  QTcpServer redirecting;
  ASSERT_TRUE(redirecting.listen(sim.address(), 0));
  QObject::connect(&redirecting, &QTcpServer::newConnection, [&] {
    QTcpSocket *socket = redirecting.nextPendingConnection();
    // The target is a running server with a real path, so a client that followed the redirect
    // would leave a request in its list.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &other] {
      socket->readAll();
      socket->write("HTTP/1.1 302 Found\r\nLocation: " + other.baseUrl().toUtf8() +
                    "/api/version\r\nContent-Length: 0\r\n\r\n");
    });
  });
  ZantorHttpClient::setBase(
      QStringLiteral("http://%1:%2").arg(sim.address().toString()).arg(redirecting.serverPort()));
  RunningTask<nlohmann::ordered_json> task(ZantorHttpClient::get(QStringLiteral("/api/version")));
  finish(task);
  // The unfollowed 302 with its empty body is no error to the client; it gives null.
  EXPECT_TRUE(task.take().is_null());
  // The fake cloud answers on a thread of its own, so the test synchronises with it before reading
  // its list.
  other.sync();
  EXPECT_TRUE(other.requests().isEmpty());
}

}  // namespace
