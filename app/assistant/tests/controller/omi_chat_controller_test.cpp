/*
 * Runs the chat controller against OmiFixture's simulated cloud, with fake scroll and focus ports
 * in place of a view. A test starts a controller coroutine inside a RunningTask, moves time on
 * with advance or runUntil, and then compares the chat items, the requests the simulator recorded
 * and the captured log. Because the tests step time themselves, they can check both sides of a
 * limit, such as 799 ms and 800 ms of the loading fade. Several tests set controller fields
 * directly to reach a state without playing through the chat that leads to it.
 */
#include "assistant/chat_history_view_model.h"
#include "assistant/long_form_view_model.h"
#include "assistant/omi_response_executor.h"
#include "assistant/omi_view_ports.h"
#include "assistant/printer_interaction_view_model.h"
#include "i18n/app_localization.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

namespace {

// A chat list that is always at its end minus what the test sets, counting scrolls.
class FakeScroll : public OmiScrollPort {
 public:
  int positions = 1;
  double at = 0;
  // Distance from the end is extent minus at, so at = 850 means the list is 150 short of its end.
  double extent = 1000;
  int animations = 0;
  // The content grows by this much on every animation (a reply still unfolding).
  double growth = 0;
  int positionCount() const override { return positions; }
  double offset() const override { return at; }
  double maxExtent() const override { return extent; }
  // Arrives at the target at once, then moves the end away by growth. With growth = 100 and a
  // target of 1000, the extent becomes 1100 and the list is 100 short again.
  QCoro::Task<> animateTo(double target, int) override {
    ++animations;
    at = target;
    extent += growth;
    co_return;
  }
  // Not counted in animations, so a jump cannot satisfy a test that expects an animated scroll.
  void jumpTo(double target) override { at = target; }
};

class FakeFocus : public OmiFocusPort {
 public:
  int unfocused = 0;
  void unfocus() override { ++unfocused; }
};

class ChatControllerTest : public OmiFixture {
 protected:
  // The default script answers any question with "ok", so a test that sets no script of its own
  // still gets a reply.
  void SetUp() override {
    OmiFixture::SetUp();
    controller->setScrollPort(&scroll);
    controller->setFocusPort(&focus);
    QString error;
    ASSERT_TRUE(sim.setOmiScript(R"([{"match": {"any": true}, "answer": "ok"}])", &error));
  }
  // The controller was given plain pointers to scroll and focus. As members of this derived class
  // they are destroyed before the fixture's own members, so they are detached first.
  void TearDown() override {
    controller->setScrollPort(nullptr);
    controller->setFocusPort(nullptr);
    OmiFixture::TearDown();
  }
  // Reads the query out of each recorded request body, in order. This is what was really sent,
  // which can differ from the text in the user's bubble. A body without a query throws and fails
  // the test.
  QList<QString> queries() {
    QList<QString> sent;
    for (const auto &request : sim.requestsTo(QStringLiteral("/api/omi/chat"))) {
      sent.append(
          QString::fromStdString(nlohmann::ordered_json::parse(request.body.toStdString()).at("query")));
    }
    return sent;
  }
  // Gives the send 200 ms and then drops the RunningTask, whether or not the reply has come.
  // Callers therefore wait on visible results such as queries(), not on the task.
  void send(const QString &text, bool typed) {
    RunningTask<void> sending(controller->sendChatText(text, typed));
    advance(200);
  }

  FakeScroll scroll;
  FakeFocus focus;
};

TEST_F(ChatControllerTest, ASendWhileLoadingIsRefused) {
  // Set directly, with no request behind it, so the refusal has to come from this flag and not
  // from a reply in flight.
  controller->showLoading = true;
  send(QStringLiteral("Paper Out"), true);
  EXPECT_TRUE(controller->chatItems.isEmpty());
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/omi/chat")), 0);
  EXPECT_EQ(logged(QStringLiteral(
                "[OmiChatController/sendChatText] 回复进行中，本次发送被拒绝（草稿由调用方保留）")),
            1);
}

TEST_F(ChatControllerTest, AChosenOptionShowsItsLabelAndSendsItWhole) {
  // typed = false marks the text as a chosen option. Only the part before '#' becomes the bubble
  // ("Paper"), while the query keeps the command behind it.
  send(QStringLiteral("Paper#appCmd JumpTo:2"), false);
  ASSERT_TRUE(runUntil([&] { return queries().size() == 1; }));
  EXPECT_EQ(itemsText().mid(0, 2), (QStringList{"user:Paper", "space:"}));
  EXPECT_EQ(queries(), QList<QString>{QStringLiteral("Paper#appCmd JumpTo:2")});
  EXPECT_TRUE(controller->showLoading);
}

TEST_F(ChatControllerTest, AChosenOptionInAGuideStaysInTheGuide) {
  // With the guide active the same option is handled locally: JumpTo:2 moves the index to 2,
  // nothing is posted, and so no loading appears.
  controller->longForm().longFormAnswerActive = true;
  send(QStringLiteral("Paper#appCmd JumpTo:2"), false);
  EXPECT_EQ(itemsText(), (QStringList{"user:Paper", "space:"}));
  EXPECT_EQ(controller->longForm().longFormAnswerIndex, 2);  // the guide took the jump
  EXPECT_FALSE(controller->showLoading);
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/omi/chat")), 0);
}

TEST_F(ChatControllerTest, ATypedMessageLeavesTheGuide) {
  LongFormViewModel &guide = controller->longForm();
  guide.longFormAnswerActive = true;
  guide.longFormAnswer = {QStringLiteral("s1")};
  guide.longFormAnswerIndex = 3;
  guide.keywordCache = {QStringLiteral("k")};
  guide.multiLongFormAnswerIndex = {1};
  guide.lastLongFormAnswerSuccessful = true;
  // The same text as in the option tests, but typed. It is not split at '#', and its command is
  // not carried out: the guide's index ends at 0, not 2.
  send(QStringLiteral("Paper#appCmd JumpTo:2"), true);
  ASSERT_TRUE(runUntil([&] { return queries().size() == 1; }));
  EXPECT_EQ(itemsText().first(), QStringLiteral("user:Paper#appCmd JumpTo:2"));
  EXPECT_FALSE(guide.longFormAnswerActive);
  EXPECT_TRUE(guide.longFormAnswer.isEmpty());
  EXPECT_EQ(guide.longFormAnswerIndex, 0);
  EXPECT_TRUE(guide.keywordCache.isEmpty());
  // These two outlast a typed message, unlike the guide fields checked above. The success flag is
  // cleared only by the larger resets tested further down.
  EXPECT_EQ(guide.multiLongFormAnswerIndex, QList<int>{1});
  EXPECT_TRUE(guide.lastLongFormAnswerSuccessful);
}

TEST_F(ChatControllerTest, TheReportOptionOpensTheForm) {
  // The localized label is itself the trigger. Chosen as an option, it adds the form item and
  // leaves no user bubble and no chat request.
  send(i18n::tr(QStringLiteral("reportIssues")), false);
  advance(900);
  EXPECT_EQ(itemsText().first(), QStringLiteral("getUserInfo:"));
  EXPECT_FALSE(itemsText().join(QLatin1Char(',')).contains(QLatin1String("user:")));
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/omi/chat")), 0);
}

TEST_F(ChatControllerTest, RetryNeedsAUserMessageWithText) {
  const QString warning = QStringLiteral("[OmiChatController/retryLastUserMessage] 没有可重试的用户消息");
  controller->retryLastUserMessage();
  EXPECT_EQ(logged(warning), 1);
  // Text made only of spaces counts as no text, so the warning is logged again.
  controller->chatItems.append(ChatItem(QStringLiteral("user"), QStringLiteral("   ")));
  controller->retryLastUserMessage();
  EXPECT_EQ(logged(warning), 2);
  controller->chatItems.prepend(ChatItem(QStringLiteral("user"), QStringLiteral("Paper Out")));
  controller->retryLastUserMessage();
  EXPECT_EQ(logged(warning), 3);  // the last user item is still the blank one
  controller->chatItems.append(ChatItem(QStringLiteral("user"), QStringLiteral("Paper Out")));
  // An answer after the question does not hide it: retry looks for the newest user item, not the
  // newest item.
  controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("answer")));
  controller->retryLastUserMessage();
  ASSERT_TRUE(runUntil([&] { return queries().size() == 1; }));
  EXPECT_EQ(queries(), QList<QString>{QStringLiteral("Paper Out")});
  EXPECT_EQ(logged(warning), 3);
}

TEST_F(ChatControllerTest, StoppingNeedsARequestInFlightAndRunsOnce) {
  // With nothing in flight the call finishes without waiting, returns false and adds no notice to
  // the chat.
  RunningTask<bool> idle(controller->stopGenerating());
  ASSERT_TRUE(idle.done());
  EXPECT_FALSE(idle.take());
  EXPECT_TRUE(controller->chatItems.isEmpty());

  // The reply is held back, so the request stays in flight until it is stopped.
  ASSERT_TRUE(sim.setOmiScript(R"([{"match": {"any": true}, "never": true, "answer": "x"}])"));
  send(QStringLiteral("Paper Out"), true);
  ASSERT_TRUE(controller->canStopGenerating());
  RunningTask<bool> first(controller->stopGenerating());  // waits in the loading fade-out
  // Arrives while the first call is still suspended. It has to return false at once, or the
  // stopped notice counted below could appear twice.
  RunningTask<bool> second(controller->stopGenerating());
  ASSERT_TRUE(second.done());
  EXPECT_FALSE(second.take());
  advance(1000);
  ASSERT_TRUE(first.done());
  EXPECT_TRUE(first.take());
  EXPECT_EQ(
      controller->chatItems.count(ChatItem(QStringLiteral("system"), i18n::tr(QStringLiteral("omiStopped")))),
      1);
  EXPECT_FALSE(controller->stopping);
  EXPECT_FALSE(controller->canStopGenerating());
}

// A long reply is shown line by line; while it is shown Stop is offered, and Stop, a
// new chat and continuing a stored chat each end it at once: no further line of it
// and no feedback bar appear, in that chat or the next.
TEST_F(ChatControllerTest, EndingALongReplyWhileItIsShownStopsItsLines) {
  QStringList lines;
  for (int i = 0; i < 400; ++i) {
    lines << QStringLiteral("Line %1").arg(i);
  }
  // Built with the JSON library instead of a raw string so that the line breaks in the answer are
  // escaped correctly.
  const nlohmann::ordered_json script = nlohmann::ordered_json::array(
      {{{"match", {{"any", true}}}, {"answer", lines.join('\n').toStdString()}}});
  ASSERT_TRUE(sim.setOmiScript(QByteArray::fromStdString(script.dump())));
  // Counts by the "Line " prefix, which leaves out the stopped notice and other system items.
  const auto shownLines = [this] {
    int n = 0;
    for (const ChatItem &item : controller->chatItems) {
      n +=
          item.kind() == QLatin1String("system") && item.content().startsWith(QLatin1String("Line ")) ? 1 : 0;
    }
    return n;
  };
  const auto feedbackBars = [this] {
    int n = 0;
    for (const ChatItem &item : controller->chatItems) {
      n += item.kind() == QLatin1String("getFeedBack") ? 1 : 0;
    }
    return n;
  };
  struct Case {
    const char *name;
    // ASSERT_TRUE can only be used where the return type is void. When it fails in here it leaves
    // the lambda, not the test.
    std::function<void()> end;
    // Whether lines already shown remain in the list: they do after a stop, but not once another
    // chat has taken their place.
    bool chatKept;
  };
  const std::vector<Case> cases = {
      {"stop",
       [this] {
         RunningTask<bool> stopping(controller->stopGenerating());
         advance(1000);
         ASSERT_TRUE(stopping.done());
         EXPECT_TRUE(stopping.take());
       },
       true},
      {"a new chat",
       [this] {
         RunningTask<void> starting(controller->startNewSession());
         advance(1000);
       },
       false},
      {"another stored chat",
       [this] {
         // The restored chat holds only the question "Earlier", which has no "Line " prefix, so
         // the count must drop to 0.
         controller->clearOmiSystemText();
         RunningTask<void> restoring(controller->restoreOmiChatHistory(ChatSessionEntry{
             QStringLiteral("other"), std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{
                                          {"chat_content", {{{"question", "Earlier"}}}}})}));
         advance(1000);
       },
       false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // Lines kept by the "stop" case would otherwise meet the wait for five lines before the new
    // reply had shown any.
    controller->clearOmiSystemText();
    advance(0);
    send(QStringLiteral("Tell me everything"), true);
    ASSERT_TRUE(runUntil([&] { return shownLines() >= 5; }, 50));
    EXPECT_TRUE(controller->isRenderingResponse());
    EXPECT_TRUE(controller->canStopGenerating());
    k.end();
    const int kept = shownLines();
    EXPECT_EQ(kept > 0, k.chatKept);
    // The wait ends at five lines and a few more may appear while the case runs, so this is a
    // loose bound. It is still far below the 400 lines of the full reply.
    EXPECT_LT(kept, 20);
    // At 150 ms a line, 400 lines need 60 s. Waiting 120 s would bring out the whole reply and its
    // feedback bar if rendering were still going on.
    advance(120000);
    EXPECT_EQ(shownLines(), kept);
    EXPECT_EQ(feedbackBars(), 0);
    EXPECT_FALSE(controller->isRenderingResponse());
    EXPECT_FALSE(controller->canStopGenerating());
  }
}

TEST_F(ChatControllerTest, ANewSessionKeepsThePrinterAndRenewsTheId) {
  controller->printerSeriesNumber = QStringLiteral("SN123456789");
  controller->chatItems.append(ChatItem(QStringLiteral("user"), QStringLiteral("x")));
  const QString before = controller->sessionID;
  RunningTask<void> starting(controller->startNewSession());
  advance(1000);
  ASSERT_TRUE(starting.done());
  EXPECT_EQ(controller->printerSeriesNumber, QStringLiteral("SN123456789"));
  EXPECT_NE(controller->sessionID, before);
  // Checks the form as well as the change: a text that is no UUID, such as "session-1", parses to
  // a null QUuid, whose version is not Random.
  EXPECT_EQ(QUuid::fromString(controller->sessionID).version(), QUuid::Random);
  EXPECT_TRUE(controller->chatItems.isEmpty());
  // Goes further than a new session: the id is emptied instead of renewed, and the printer is
  // forgotten too.
  controller->cleanUp();
  EXPECT_TRUE(controller->sessionID.isEmpty());
  EXPECT_TRUE(controller->printerSeriesNumber.isEmpty());
}

TEST_F(ChatControllerTest, TheTwoResetsDifferAsTheirTableSays) {
  // Gives the checked state non-default values, so that no field passes merely because it was
  // empty already. sessionID is left alone, since the first reset must keep the fixture's value.
  auto fill = [&] {
    controller->chatItems = {ChatItem(QStringLiteral("user"), QStringLiteral("x"))};
    OmiResponseExecutor &executor = controller->executor();
    executor.optionDisplayActive = executor.imageDisplayActive = executor.linkActive = true;
    executor.internalTesting = executor.commandActive = true;
    executor.resultActive = executor.linkJumpResultsActive = true;
    executor.videoStartStr = QStringLiteral("01:30");
    controller->setParameterName(QStringLiteral("speed"));
    controller->setSendingCommand(QStringLiteral("rfidReadNext"));
    controller->setRequestCode(2);
    controller->setUserName(QStringLiteral("ann"));
    controller->history().sessions = {ChatSessionEntry{QStringLiteral("id"), nullptr}};
    controller->longForm().longFormAnswerActive = true;
    controller->longForm().lastLongFormAnswerSuccessful = true;
    controller->printerSeriesNumber = QStringLiteral("SN123456789");
    controller->animationText = QStringLiteral("loading");
  };
  auto commonCleared = [&] {
    const OmiResponseExecutor &executor = controller->executor();
    EXPECT_TRUE(controller->chatItems.isEmpty());
    EXPECT_FALSE(executor.optionDisplayActive || executor.imageDisplayActive || executor.linkActive ||
                 executor.internalTesting || executor.commandActive);
    // Unlike the five flags above, these two must still be true after either reset.
    EXPECT_TRUE(executor.resultActive && executor.linkJumpResultsActive);
    EXPECT_TRUE(executor.videoStartStr.isEmpty());
    EXPECT_TRUE(controller->parameterName().isEmpty() && controller->sendingCommand().isEmpty());
    // A cleared request code is -1, not 0.
    EXPECT_EQ(controller->requestCode(), -1);
    EXPECT_FALSE(controller->longFormAnswerActive());
    EXPECT_FALSE(controller->longForm().lastLongFormAnswerSuccessful);
    EXPECT_TRUE(controller->animationText.isEmpty());
  };
  // The narrower reset: user name, stored sessions, session id and printer survive it, while
  // cleanUp below drops all four.
  fill();
  controller->clearOmiSystemText();
  commonCleared();
  EXPECT_EQ(controller->history().userName, QStringLiteral("ann"));
  EXPECT_EQ(controller->omiChatHistory().size(), 1);
  EXPECT_EQ(controller->sessionID, QStringLiteral("session-1"));
  EXPECT_EQ(controller->printerSeriesNumber, QStringLiteral("SN123456789"));
  // Filled again so that cleanUp is tested on full state and not on what the first reset left
  // behind.
  fill();
  controller->cleanUp();
  commonCleared();
  EXPECT_TRUE(controller->history().userName.isEmpty());
  EXPECT_TRUE(controller->omiChatHistory().isEmpty());
  EXPECT_TRUE(controller->sessionID.isEmpty());
  EXPECT_TRUE(controller->printerSeriesNumber.isEmpty());
}

TEST_F(ChatControllerTest, HidingTheLoadingFadesOutOnlyWhenItShows) {
  int fades = 0;
  controller->loadingFadeOut = [&] { ++fades; };
  // Nothing is showing yet, so hiding finishes at once and never calls the fade callback.
  RunningTask<void> hidden(controller->setShowLoading(false));
  EXPECT_TRUE(hidden.done());
  EXPECT_EQ(fades, 0);
  RunningTask<void> shown(controller->setShowLoading(true, QStringLiteral("label")));
  EXPECT_TRUE(shown.done());
  EXPECT_EQ(controller->animationText, QStringLiteral("label"));
  // The callback runs as soon as the fade starts, but showLoading stays true until the 800 ms are
  // over. Code that reads the flag during the fade still sees a loading state.
  RunningTask<void> hiding(controller->setShowLoading(false));
  EXPECT_EQ(fades, 1);
  advance(799);
  EXPECT_FALSE(hiding.done());
  EXPECT_TRUE(controller->showLoading);
  advance(1);
  EXPECT_TRUE(hiding.done());
  EXPECT_FALSE(controller->showLoading);
}

TEST_F(ChatControllerTest, PrinterAccessComesFromThisRunOrTheStore) {
  EXPECT_FALSE(controller->isAllowOMISendCommand());
  prefs.setBool(QStringLiteral("allowOMISendCommand"), true);
  EXPECT_TRUE(controller->isAllowOMISendCommand());
  // The second argument makes the choice permanent, so the stored true becomes false. The later
  // call without it grants access for this run only and leaves the stored false in place.
  RunningTask<void> deny(controller->setAllowOMISendCommand(false, true));
  drain();
  // The fallback is true, so a false here can only come from a value that was really stored.
  EXPECT_FALSE(prefs.getBool(QStringLiteral("allowOMISendCommand"), true));
  RunningTask<void> once(controller->setAllowOMISendCommand(true));
  drain();
  EXPECT_TRUE(controller->isAllowOMISendCommand());
  EXPECT_FALSE(prefs.getBool(QStringLiteral("allowOMISendCommand"), true));
}

// Builds its own controller instead of using the fixture, because the state before onInit is what
// matters. The store already says true, yet the answer stays false until onInit has run. prefs is
// declared before the controller and so outlives it.
TEST(ChatControllerStore, NoAccessBeforeTheStoreHasOpened) {
  LogCapture log;
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  prefs.setBool(QStringLiteral("allowOMISendCommand"), true);
  OmiChatController controller;
  EXPECT_FALSE(controller.isAllowOMISendCommand());
  controller.onInit();
  EXPECT_TRUE(controller.isAllowOMISendCommand());
}

TEST_F(ChatControllerTest, TheKeyboardScrollsWhenTheListIsNearItsEnd) {
  // 150 short of the end counts as near, while the 700 used below, 300 short, does not.
  scroll.at = 850;
  RunningTask<void> showing(controller->setShowKeyboard(true));
  advance(20);
  EXPECT_EQ(scroll.animations, 1);
  scroll.at = 900;  // the keyboard pushed the list up
  // The same call must scroll a second time, because the list is 100 short again after the first
  // animation.
  advance(400);
  EXPECT_TRUE(showing.done());
  EXPECT_EQ(scroll.animations, 2);

  scroll.animations = 0;
  scroll.at = 700;
  RunningTask<void> far(controller->setShowKeyboard(true));
  advance(500);
  EXPECT_EQ(scroll.animations, 0);
  // Checked without advancing time, so the focus has to be dropped before the call first waits.
  RunningTask<void> hiding(controller->setShowKeyboard(false));
  EXPECT_EQ(focus.unfocused, 1);
}

TEST_F(ChatControllerTest, ScrollingToTheEndFollowsGrowingContentThreeRoundsAtMost) {
  scroll.at = 0;
  // The extent grows from 1000 to 1100, 1200 and 1300, so the list never catches up with its end.
  // Only the limit of three rounds stops the loop.
  scroll.growth = 100;
  RunningTask<void> scrolling(controller->scrollToEnd());
  advance(20);
  EXPECT_TRUE(scrolling.done());
  EXPECT_EQ(scroll.animations, 3);
  scroll.animations = 0;
  // The user's own scrolling comes first: no animation starts, even though the list is not at its
  // end.
  controller->userScrolling = true;
  RunningTask<void> held(controller->scrollToEnd());
  advance(20);
  EXPECT_EQ(scroll.animations, 0);
}

}  // namespace
