/*
 * Drives the chat client against a scripted fake cloud and checks what is sent, shown and logged,
 * from request bodies and retries to stopping, odd answers, the stored device id and the smaller
 * record calls. The chat tests wait with runUntil for a request or a log line and then move the
 * clock with advance, so back-offs of seconds pass without real waiting. An open question is known
 * by its number in inFlightSeq, which is empty again once the question is settled. Log lines are
 * matched by their text, so rewording one in the client breaks tests here.
 */
#include "assistant/doubao_client.h"
#include "assistant/dify_config.h"
#include "cloud/api_exception.h"
#include "cloud/http_exchange.h"
#include "cloud/zantor_http_client.h"
#include "i18n/app_localization.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QUuid>

namespace {

// The chat client against the fake assistant's script.
class ChatClient : public OmiFixture {
 protected:
  void SetUp() override {
    // The base fixture has to run first, since the next line already uses its controller.
    OmiFixture::SetUp();
    controller->animateChat = false;
  }

  // Hands the fake a list of rules, each with a match and a reply. A rule with "times" is used up
  // after that many requests and the next matching one takes over. If the script is refused, the
  // ASSERT leaves only this helper and the test itself runs on.
  void script(const char *json) {
    QString error;
    ASSERT_TRUE(sim.setOmiScript(QByteArray(json), &error)) << error.toStdString();
  }

  // Counts the requests that reached the fake, retries included, so a question sent without a
  // retry counts as 1.
  int chats() { return sim.countOf(QStringLiteral("POST /api/omi/chat")); }
  QList<QByteArray> bodiesTo(const char *path) {
    QList<QByteArray> bodies;
    for (const auto &request : sim.requestsTo(QString::fromLatin1(path))) {
      bodies.append(request.body);
    }
    return bodies;
  }
  // The logged message of the question (false) or of the answer (true). Both are sent at once,
  // each on its own request, so they may reach the fake in either order.
  nlohmann::ordered_json loggedMessage(bool received) {
    for (const QByteArray &body : bodiesTo("/api/omi/messages")) {
      auto message = nlohmann::ordered_json::parse(body.toStdString());
      // The fallback is the opposite of what is sought, so a message without the flag matches
      // neither the question nor the answer.
      if (message.value("is_received", !received) == received) {
        return message;
      }
    }
    // Marks the test as failed but lets it run on; a value() call on the null JSON returned below
    // then throws.
    ADD_FAILURE() << "no logged message with is_received " << received;
    return {};
  }
  // Built in the same form as DifyConfig::user(), from the id that is currently loaded.
  QString deviceUser() const { return QStringLiteral("app-") + DifyConfig::deviceId().value_or(QString()); }

  // A typed question through the controller.
  void type(const QString &text) {
    RunningTask<void> sending(controller->sendChatText(text, true));
    // Runs only what is ready now. The answer may still be on its way afterwards, so callers go on
    // with runUntil.
    drain();
  }
  // Looks for the system message by its translated text, so it works in whichever language is
  // current.
  bool shown(const QString &key) const {
    return controller->chatItems.contains(ChatItem(QStringLiteral("system"), i18n::tr(key)));
  }
};

struct LanguageCase {
  const char *code;
  const char *sent;
};

class ChatLanguage : public ChatClient, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ChatLanguage, TheBodyCarriesItsKeysInOrder) {
  ZantorHttpClient::setLanguageCodeProvider([code = QString::fromLatin1(GetParam().code)] { return code; });
  script(R"([{"match": {"any": true}, "answer": "ok"}])");
  RunningTask<void> asking(client->sendChatRequest(QStringLiteral("Hi")));
  ASSERT_TRUE(runUntil([&] { return asking.done(); }));
  // Compared as bytes and not as parsed JSON, so the order of the keys, the spacing and extra keys
  // count. A first question carries no conversation_id.
  const QByteArray expected = R"({"query":"Hi","language":")" + QByteArray(GetParam().sent) +
                              R"(","intent":"faq","device_user":")" + deviceUser().toUtf8() + "\"}";
  EXPECT_EQ(bodiesTo("/api/omi/chat"), QList<QByteArray>{expected});
}

// The code sent is not simply the upper-case display language: zh goes out as CN, and cs, which
// has no code of its own here, as EN.
INSTANTIATE_TEST_SUITE_P(DisplayLanguages, ChatLanguage,
                         ::testing::Values(LanguageCase{"en", "EN"}, LanguageCase{"zh", "CN"},
                                           LanguageCase{"es", "ES"}, LanguageCase{"cs", "EN"}),
                         [](const auto &info) { return std::string(info.param.code); });

TEST_F(ChatClient, TheConversationLastsAsLongAsTheSession) {
  script(R"([{"match": {"any": true}, "answer": "ok"}])");
  for (const char *session : {"session-1", "session-1", "session-2"}) {
    controller->sessionID = QString::fromLatin1(session);
    RunningTask<void> asking(client->sendChatRequest(QStringLiteral("Hi")));
    ASSERT_TRUE(runUntil([&] { return asking.done(); }));
  }
  const QList<QByteArray> bodies = bodiesTo("/api/omi/chat");
  ASSERT_EQ(bodies.size(), 3);
  // The first question has no id yet and gets conv-1 back; the second, in the same session, sends
  // it. The new session drops it, so the third question goes out without an id and receives
  // conv-2.
  EXPECT_FALSE(bodies[0].contains("conversation_id"));
  EXPECT_TRUE(bodies[1].contains(R"("conversation_id":"conv-1")"));
  EXPECT_FALSE(bodies[2].contains("conversation_id"));
  EXPECT_EQ(client->conversationId, QStringLiteral("conv-2"));
  EXPECT_EQ(client->conversationSessionId, QStringLiteral("session-2"));
}

TEST_F(ChatClient, APlaceholderSerialIsLoggedWithTheMessageButLeftOutOfTheChat) {
  script(R"([{"match": {"any": true}, "answer": "ok"}])");
  controller->printerSeriesNumber = QStringLiteral("00000000000");
  type(QStringLiteral("Paper Out"));
  // One message logs the question and one the answer; both must have arrived before loggedMessage
  // can pick one by its flag.
  ASSERT_TRUE(runUntil([&] { return sim.countOf(QStringLiteral("POST /api/omi/messages")) == 2; }));
  const QList<QByteArray> chat = bodiesTo("/api/omi/chat");
  ASSERT_EQ(chat.size(), 1);
  EXPECT_FALSE(chat[0].contains("printer_serial_number"));
  const auto user = loggedMessage(false);
  EXPECT_EQ(user.value("printer_serial_number", ""), "00000000000");
  EXPECT_EQ(user.at("session_id"), "session-1");
}

TEST_F(ChatClient, TransientFailuresAreRetriedAfterOneTwoAndFourSeconds) {
  script(R"([{"match": {"any": true}, "status": 503, "error": "upstream_error"}])");
  type(QStringLiteral("Paper Out"));
  const char *warnings[] = {"[OmiChat] 第 1 次请求失败(upstream_error/503)，1s 后重试",
                            "[OmiChat] 第 2 次请求失败(upstream_error/503)，2s 后重试",
                            "[OmiChat] 第 3 次请求失败(upstream_error/503)，4s 后重试"};
  const qint64 waits[] = {1000, 2000, 4000};
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_TRUE(runUntil([&] { return logged(QString::fromUtf8(warnings[attempt])) == 1; }));
    // One millisecond before the back-off ends, the next request must not have gone out; the last
    // millisecond releases it.
    advance(waits[attempt] - 1);
    EXPECT_EQ(chats(), attempt + 1);
    advance(1);
  }
  // After the fourth failure there is no further back-off: the client gives up and the question is
  // settled.
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq; }));
  const QList<cloud_sim::RecordedRequest> requests = sim.requestsTo(QStringLiteral("/api/omi/chat"));
  ASSERT_EQ(requests.size(), 4);
  QList<qint64> at;
  for (const auto &request : requests) {
    at.append(request.atMs - requests[0].atMs);
  }
  // The waits add up: 1000, then 1000 + 2000 = 3000, then 3000 + 4000 = 7000 milliseconds after
  // the first request.
  EXPECT_EQ(at, (QList<qint64>{0, 1000, 3000, 7000}));
  EXPECT_EQ(logged(QStringLiteral("[OmiChat] 请求失败(upstream_error/503)，放弃")), 1);
  EXPECT_EQ(controller->chatItems.count(
                ChatItem(QStringLiteral("system"), i18n::tr(QStringLiteral("failedConnectServer")))),
            1);
  EXPECT_FALSE(controller->showLoading);
}

// By its status alone a 503 would be retried; the error code insufficient_tokens takes precedence.
TEST_F(ChatClient, NoTokensLeftIsNeverRetried) {
  script(R"([{"match": {"any": true}, "status": 503, "error": "insufficient_tokens"}])");
  type(QStringLiteral("Paper Out"));
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq; }));
  // Longer than the 1 + 2 + 4 seconds of all back-offs together, so a retry still waiting would
  // show up in the count below.
  advance(10000);
  EXPECT_EQ(chats(), 1);
  EXPECT_TRUE(shown(QStringLiteral("noRestToken")));
  EXPECT_EQ(logged(QStringLiteral("[OmiChat] 服务端判定无额度: insufficient_tokens")), 1);
  EXPECT_FALSE(controller->showLoading);
}

// The page is not the JSON the client expects, which gives the code bad_response. That code leaves
// the decision to the status: 404 ends the question, while 502 would be retried.
TEST_F(ChatClient, AnHtmlErrorPageIsABadResponseAndNotRetried) {
  script(R"([{"match": {"any": true}, "status": 404, "body": "html"}])");
  type(QStringLiteral("Paper Out"));
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq; }));
  advance(10000);
  EXPECT_EQ(chats(), 1);
  EXPECT_EQ(logged(QStringLiteral("[OmiChat] 请求失败(bad_response/404)，放弃")), 1);
  EXPECT_TRUE(shown(QStringLiteral("failedConnectServer")));
}

// An answer far larger than any the cloud sends is said as too large, not as a
// connection to check.
TEST_F(ChatClient, AnAnswerPastTheCapIsSaidTooLarge) {
  // The answer text alone is 1024 bytes over the limit, whatever the JSON around it adds.
  const QByteArray answer(cloud::kMaxReplyBytes + 1024, 'a');
  script(QByteArray(R"([{"match": {"any": true}, "answer": ")" + answer + R"("}])").constData());
  type(QStringLiteral("Paper Out"));
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq; }));
  EXPECT_EQ(chats(), 1);
  // The status is 200, so the exchange itself succeeded; it is the size of the reply that turns it
  // into a failure. It is not retried either, as the single request shows.
  EXPECT_EQ(logged(QStringLiteral("[OmiChat] 请求失败(bad_response/200)，放弃")), 1);
  EXPECT_TRUE(shown(QStringLiteral("answerTooLarge")));
  EXPECT_FALSE(shown(QStringLiteral("failedConnectServer")));
}

TEST_F(ChatClient, FailingThreeTimesThenAnsweringShowsTheAnswer) {
  // The first rule serves three requests and is then used up, so the answer comes on the fourth,
  // which is also the last one the client makes.
  script(R"([{"match": {"any": true}, "status": 429, "error": "rate_limited", "times": 3},
             {"match": {"any": true}, "answer": "Here you are"}])");
  type(QStringLiteral("Paper Out"));
  // The clock moves only during the back-offs: moved while a request is on its way, it
  // would run out that request's time limit on a busy machine.
  const qint64 waits[] = {1000, 2000, 4000};
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QString warning = QStringLiteral("第 %1 次请求失败(rate_limited/429)").arg(attempt + 1);
    ASSERT_TRUE(runUntil([&] { return logged(warning) == 1; })) << warning.toStdString();
    advance(waits[attempt]);
  }
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq; }));
  EXPECT_EQ(chats(), 4);
  EXPECT_TRUE(
      controller->chatItems.contains(ChatItem(QStringLiteral("system"), QStringLiteral("Here you are"))));
  EXPECT_FALSE(shown(QStringLiteral("failedConnectServer")));
}

TEST_F(ChatClient, StoppingDuringABackOffEndsTheQuestionQuietly) {
  script(R"([{"match": {"any": true}, "status": 503, "error": "upstream_error"}])");
  type(QStringLiteral("Paper Out"));
  // The log line shows that the first request has failed and that the client now sits in its
  // one-second wait.
  ASSERT_TRUE(runUntil([&] { return logged(QStringLiteral("1s 后重试")) == 1; }));
  ASSERT_TRUE(controller->canStopGenerating());
  RunningTask<bool> stopping(controller->stopGenerating());
  drain();
  ASSERT_TRUE(stopping.done());
  EXPECT_TRUE(stopping.take());
  // Moves the clock past the back-off. The waiting question then finds itself expired and ends
  // with a log line, without a second request and without a failure message in the chat.
  advance(10000);
  EXPECT_EQ(chats(), 1);
  EXPECT_EQ(logged(QStringLiteral("[OmiChat] 退避等待期间请求已过期，停止重试")), 1);
  EXPECT_EQ(itemsText(), (QStringList{"user:Paper Out", "space:",
                                      "system:" + i18n::tr(QStringLiteral("omiStopped")), "space:"}));
  EXPECT_FALSE(client->inFlightSeq);
}

TEST_F(ChatClient, ALateAnswerAfterStopIsDroppedAndLeavesTheNewQuestionAlone) {
  // The first reply is late enough to arrive after the stop. The second never comes, which keeps
  // the new question open so that its state can be checked.
  script(R"([{"match": {"query": "slow"}, "answer": "late", "delay_ms": 5000},
             {"match": {"query": "next"}, "answer": "held", "never": true}])");
  type(QStringLiteral("slow"));
  ASSERT_TRUE(runUntil([&] { return chats() == 1; }));
  RunningTask<bool> stopping(controller->stopGenerating());
  drain();
  ASSERT_TRUE(stopping.take());
  type(QStringLiteral("next"));
  ASSERT_TRUE(runUntil([&] { return chats() == 2; }));
  // Stopping does not take back a request already sent. When its reply arrives, its number is no
  // longer the current one, and this is what the client goes by when it drops the result.
  const qint64 current = client->requestSeq;
  ASSERT_EQ(client->inFlightSeq, current);
  advance(5000);
  ASSERT_TRUE(
      runUntil([&] { return logged(QStringLiteral("[OmiChat] 响应到达时请求已过期，丢弃本次结果")) == 1; }));
  // The late reply must not settle the newer question: its number, the loading sign and the stop
  // button all stay.
  EXPECT_EQ(client->inFlightSeq, current);
  EXPECT_FALSE(controller->chatItems.contains(ChatItem(QStringLiteral("system"), QStringLiteral("late"))));
  EXPECT_TRUE(controller->showLoading);
  EXPECT_TRUE(controller->canStopGenerating());
}

TEST_F(ChatClient, OnlyTheLastLinkElementIsPassedOnAndTheLoadingStays) {
  // The guide file is never delivered, which holds the chat in the state right after the link was
  // passed on. The path is fetched with its language folder in upper case, so the fault is set on
  // ZH although the answer says zh.
  sim.setOmiFileFault(QStringLiteral("ZH/g.txt"),
                      cloud_sim::OmiFileFault{cloud_sim::OmiFileFault::Kind::NeverAnswer});
  QTemporaryDir files;
  sim.setOmiFiles(files.path());
  script(R"([{"match": {"any": true},
              "answer": "See <link>\n${BASE}/omi-files/en/g.txt\n</link> or <link>\n${BASE}/omi-files/zh/g.txt\n</link> end"}])");
  type(QStringLiteral("guide"));
  ASSERT_TRUE(runUntil([&] { return sim.requestsTo(QStringLiteral("/omi-files/ZH/g.txt")).size() == 1; }));
  EXPECT_TRUE(controller->showLoading);
  EXPECT_TRUE(sim.requestsTo(QStringLiteral("/omi-files/en/g.txt")).isEmpty());
  EXPECT_TRUE(sim.requestsTo(QStringLiteral("/omi-files/EN/g.txt")).isEmpty());
  // The text around the links is not shown as an answer either.
  EXPECT_FALSE(controller->chatItems.contains(ChatItem(QStringLiteral("system"), QStringLiteral("See"))));
}

TEST_F(ChatClient, AChunkedAnswerIsReadWhole) {
  script(
      R"([{"match": {"any": true}, "answer": "first line\nsecond line of a longer answer", "chunked": true}])");
  type(QStringLiteral("Paper Out"));
  // Waits for the rendering as well as for the request, because the lines are compared as a
  // complete list.
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq && !controller->isRenderingResponse(); }));
  // Skips the question and its space. Each line of the answer becomes an item of its own, followed
  // by a space.
  EXPECT_EQ(itemsText().mid(2),
            (QStringList{"system:first line", "space:", "system:second line of a longer answer", "space:"}));
}

// The client knows this Chinese answer as an apology and puts a report option right after it,
// labelled in the interface language.
TEST_F(ChatClient, TheApologyOffersAReport) {
  script(R"([{"match": {"any": true}, "answer": "抱歉，这个问题我还不会"}])");
  type(QStringLiteral("Something odd"));
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq; }));
  drain();
  EXPECT_EQ(itemsText().mid(2, 3), (QStringList{"system:抱歉，这个问题我还不会", "space:",
                                                "option:" + i18n::tr(QStringLiteral("reportIssues"))}));
}

TEST_F(ChatClient, AnAnswerThatIsNoTextIsHandedOnAsEmpty) {
  // The fake's error body route stands in for a service that answers a number.
  sim.addFault(QStringLiteral("POST /api/omi/chat"),
               cloud_sim::RouteFault{.kind = cloud_sim::RouteFault::Kind::Status,
                                     .status = 200,
                                     .body = R"({"conversation_id":"c-9","answer":5})"});
  type(QStringLiteral("number"));
  ASSERT_TRUE(runUntil([&] { return sim.countOf(QStringLiteral("POST /api/omi/messages")) == 2; }));
  // The number is not turned into the text "5": the payload is empty, and the "?" fallback would
  // show a missing key. The conversation id from the same reply is still kept.
  const auto answer = loggedMessage(true);
  EXPECT_EQ(answer.value("payload", "?"), "");
  EXPECT_EQ(client->conversationId, QStringLiteral("c-9"));
}

TEST(DifyConfigLoad, LegacyKeysGoAndAnEmptyDeviceIdIsReplacedOnce) {
  LogCapture log;
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  prefs.setString(QStringLiteral("dify_base_url"), QStringLiteral("https://old.example"));
  prefs.setString(QStringLiteral("dify_api_key"), QStringLiteral("app-old"));
  prefs.setString(QStringLiteral("dify_device_id"), QString());
  // The configuration is static, so what an earlier test loaded has to go before the anonymous
  // user can be seen.
  DifyConfig::resetForTests();
  EXPECT_EQ(DifyConfig::user(), QStringLiteral("app-anonymous"));
  // Two loads in a row must do the work once: the clean-up is logged a single time, for the two
  // old keys together.
  RunningTask<void> first(DifyConfig::ensureLoaded());
  RunningTask<void> second(DifyConfig::ensureLoaded());
  ASSERT_TRUE(first.done() && second.done());
  EXPECT_EQ(int(log.text().count(QStringLiteral("[DifyConfig] 已清除 2 项旧版 Dify 直连覆盖配置"))), 1);
  EXPECT_FALSE(prefs.contains(QStringLiteral("dify_base_url")));
  EXPECT_FALSE(prefs.contains(QStringLiteral("dify_api_key")));
  const QString id = prefs.getString(QStringLiteral("dify_device_id"));
  EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Random);
  EXPECT_EQ(DifyConfig::user(), QStringLiteral("app-") + id);
  // The next start reuses it.
  DifyConfig::resetForTests();
  RunningTask<void> again(DifyConfig::ensureLoaded());
  // After the reset the id can only come from the preferences, so an equal id shows that it was
  // stored and not made anew.
  EXPECT_EQ(DifyConfig::deviceId(), id);
  EXPECT_EQ(int(log.text().count(QStringLiteral("已清除"))), 1);
  // Leaves no loaded id behind for the tests that follow.
  DifyConfig::resetForTests();
}

TEST(ChatFailureClass, RetryableCodesAndStatuses) {
  struct Row {
    const char *code;
    int status;
    bool retryable;
  };
  // The code is looked at first: rate_limited, upstream_error and network_error are retried even
  // with status 400, 200 or 0, and insufficient_tokens is not, even with 503. For the other codes
  // the status decides: 429 and 500 to 599 are retried, while 499 and 600 mark the limits.
  for (const Row &row :
       {Row{"rate_limited", 400, true}, Row{"upstream_error", 200, true}, Row{"network_error", 0, true},
        Row{"insufficient_tokens", 503, false}, Row{"bad_response", 404, false},
        Row{"bad_response", 502, true}, Row{"other", 429, true}, Row{"other", 500, true},
        Row{"other", 599, true}, Row{"other", 600, false}, Row{"other", 499, false}}) {
    EXPECT_EQ(DoubaoClient::isRetryableFailure(
                  ApiException(QString::fromLatin1(row.code), {}, std::nullopt, row.status)),
              row.retryable)
        << row.code << " " << row.status;
  }
}

}  // namespace

namespace {

class ClientRecords : public OmiFixture {};

TEST_F(ClientRecords, APlaceholderSerialIsNotRegistered) {
  for (const QString &serial : {QString(), QStringLiteral("00000000000")}) {
    RunningTask<bool> registering(client->register_printer(serial));
    ASSERT_TRUE(runUntil([&] { return registering.done(); }));
    EXPECT_FALSE(registering.take());
    EXPECT_EQ(logged(QStringLiteral("[DoubaoClient/register_printer] 跳过占位 SN: ") + serial), 1);
  }
  // The refusal comes before anything is sent, so the fake has recorded no request at all.
  EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(ClientRecords, RegistrationIsGivenUpAfterTenSeconds) {
  // A normal registration first, to show that the false further down comes from the held reply and
  // not from the call itself.
  RunningTask<bool> registering(client->register_printer(QStringLiteral("SN123456789")));
  ASSERT_TRUE(runUntil([&] { return registering.done(); }));
  EXPECT_TRUE(registering.take());
  sim.addFault(QStringLiteral("POST /api/printers/SN987654321/register"),
               cloud_sim::RouteFault{.kind = cloud_sim::RouteFault::Kind::NeverAnswer});
  RunningTask<bool> held(client->register_printer(QStringLiteral("SN987654321")));
  // The request must have reached the fake before the clock moves, so that the time limit is
  // already running.
  ASSERT_TRUE(
      runUntil([&] { return sim.countOf(QStringLiteral("POST /api/printers/SN987654321/register")) == 1; }));
  advance(DoubaoClient::kShortWaitMs - 1);
  EXPECT_FALSE(held.done());
  advance(1);
  ASSERT_TRUE(held.done());
  // The timeout is caught inside the client: the caller gets false and a log line, not an
  // exception.
  EXPECT_FALSE(held.take());
  EXPECT_EQ(logged(QStringLiteral("on register_printer error ")), 1);
}

TEST_F(ClientRecords, AFailedVersionCheckCountsAsNoUpdate) {
  RunningTask<nlohmann::ordered_json> checking(client->checkVersion());
  ASSERT_TRUE(runUntil([&] { return checking.done(); }));
  EXPECT_TRUE(checking.take().is_object());
  sim.addFault(QStringLiteral("GET /api/version"),
               cloud_sim::RouteFault{
                   .kind = cloud_sim::RouteFault::Kind::Status, .status = 500, .body = R"({"error":"x"})"});
  RunningTask<nlohmann::ordered_json> failing(client->checkVersion());
  ASSERT_TRUE(runUntil([&] { return failing.done(); }));
  // An empty object stands for "no update", so callers need no error path for a failed check.
  EXPECT_EQ(failing.take(), nlohmann::ordered_json::object());
  EXPECT_EQ(logged(QStringLiteral("[DoubaoClient/checkVersion] 版本检查失败(按无更新处理): ")), 1);
}

TEST_F(ClientRecords, ThumbsFeedbackGivesTheQualityBack) {
  RunningTask<QString> good(client->addFeedback(QStringLiteral("good"), QStringLiteral("m/1")));
  ASSERT_TRUE(runUntil([&] { return good.done(); }));
  EXPECT_EQ(good.take(), QStringLiteral("good"));
  // The message id is percent-encoded into the path: unencoded, the slash in "m/1" would split it
  // into two path segments and address another route.
  EXPECT_EQ(sim.requests().last().path, QStringLiteral("/api/omi/messages/m%2F1/feedback"));
  RunningTask<QString> empty(client->addFeedback(QString(), QStringLiteral("m-2")));
  ASSERT_TRUE(runUntil([&] { return empty.done(); }));
  EXPECT_EQ(empty.take(), QString());
  EXPECT_EQ(logged(QStringLiteral("on addFeedback error ")), 1);
}

}  // namespace
