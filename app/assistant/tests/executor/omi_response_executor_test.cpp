/*
 * Renders marked-up replies through the chat controller's addMsgToController and compares the chat
 * items that come out with expected lists. A table of replies covers what each kind of markup
 * shows and whether a feedback item follows. The remaining tests follow state that outlives a
 * single reply: an open option block, the outcome of the last printer command, the one-shot
 * document flag and the feedback timer. Delays are checked by moving time with advance(), so the
 * order of drain() and advance() calls is part of what is tested.
 */
#include "assistant/omi_response_executor.h"
#include "assistant/long_form_view_model.h"
#include "assistant/printer_interaction_view_model.h"
#include "link/globals.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

namespace {

using Setup = void (*)(OmiChatController &);

void noSetup(OmiChatController &) {}
void lastGuideSucceeded(OmiChatController &c) {
  c.longForm().lastLongFormAnswerSuccessful = true;
}
// Changes what {model} turns into: the image row with this setup expects Torvin.png, while the one
// without it gets Dorrin.png for the same address.
void printerSeriesTwo(OmiChatController &) {
  globals::isConnected = true;
  globals::printerSeries = nlohmann::ordered_json{{"printerSeries", 2}};
}

// One reply and what it must leave in the chat. The setup comes last and has a default, so most
// rows can leave it out and the test can still call it unconditionally.
struct ExecutorCase {
  const char *name;
  const char *reply;
  QStringList items;  // after every pause, feedback items shown as "feedback"
  bool feedback;      // a feedback item follows at +350 ms
  Setup setup = noSetup;
};

// Replays are rendered without pauses, so each row is whole right away; only the
// contact form keeps its 850 ms.
class ExecutorTable : public OmiFixture, public ::testing::WithParamInterface<ExecutorCase> {};

// The reply must be complete after drain() alone, before any time passes. The feedback item is
// then checked on both sides of its due time, and the full list once every delay has run out.
TEST_P(ExecutorTable, RendersTheReplyAndClosesItAsMarkedUp) {
  const ExecutorCase &c = GetParam();
  controller->animateChat = false;
  // Runs before the reply is rendered, because the globals and guide state it sets decide what the
  // reply turns into.
  c.setup(*controller);
  RunningTask<void> rendering(
      controller->addMsgToController(QString::fromUtf8(c.reply), std::nullopt, false));
  drain();
  ASSERT_TRUE(rendering.done());
  // One millisecond short of the 350 ms delay; the advance(1) further down lands exactly on it.
  advance(349);
  EXPECT_FALSE(itemsText().contains(QStringLiteral("feedback")));
  advance(1);
  EXPECT_EQ(itemsText().contains(QStringLiteral("feedback")), c.feedback);
  // Brings the total to 349 + 1 + 1000 = 1350 ms, past the contact form's 850 ms, so late items
  // are in the list too.
  advance(1000);
  EXPECT_EQ(itemsText(), c.items);
  EXPECT_FALSE(controller->isRenderingResponse());
}

// Holds no feedback item, which is why the row using it has feedback set to false.
const QStringList kFormItems = {
    "getUserInfo:", "space:", "space:", "space:", "space:", "space:", "space:", "space:", "space:"};

// Shared by the parameter, status and command rows: without access the question is the same
// whatever was asked for. The first two literals join into one item, and the texts are compared
// word for word.
const QStringList kPermissionItems = {
    "system:In order to better help you solve the printer problem, you need to allow OMI to get the printer "
    "settings",
    "space:",
    "option:Allow this time",
    "option:Allow always",
    "option:Deny this time",
    "option:Deny always"};

// What the reply ends in decides the feedback: text and options get it, while images, videos,
// forms and printer requests do not. Several rows leave out the closing tag on purpose, as the
// block must count even when the reply stops inside it. In addresses {language} becomes EN, and
// {model} becomes a name with the ending that suits the block, such as Dorrin.png or Dorrin.mp4. A
// video time counts only ahead of its address: 01:30 before it gives @01:30, after it @00:00.
INSTANTIATE_TEST_SUITE_P(
    Replies, ExecutorTable,
    ::testing::Values(
        ExecutorCase{"PlainLines",
                     "Hello\nWorld",
                     {"system:Hello", "space:", "system:World", "space:", "feedback", "space:"},
                     true},
        ExecutorCase{"OptionBlock",
                     "Pick one\n<option>\nA\nB\n</option>",
                     {"system:Pick one", "space:", "option:A", "option:B", "feedback", "space:"},
                     true},
        ExecutorCase{"EndsInImage",
                     "<image>\nhttps://m.example/{language}/{model}",
                     {"image:https://m.example/EN/Dorrin.png", "space:"},
                     false},
        ExecutorCase{"ImageForSeriesTwo",
                     "<image>\nhttps://m.example/{language}/{model}\n</image>",
                     {"image:https://m.example/EN/Torvin.png", "space:"},
                     false,
                     printerSeriesTwo},
        ExecutorCase{"VideoTimeBeforeAddress",
                     "<video>\n01:30\nhttps://m.example/{model}\n</video>",
                     {"video:https://m.example/Dorrin.mp4@01:30"},
                     false},
        ExecutorCase{"VideoTimeAfterAddress",
                     "<video>\nhttps://m.example/v.mp4\n01:30\n</video>",
                     {"video:https://m.example/v.mp4@00:00"},
                     false},
        ExecutorCase{"EndsInContactForm", "<getUserInfo>\nform\n</getUserInfo>", kFormItems, false},
        // Without printer access the user is asked first.
        ExecutorCase{"EndsInParameter", "<param>\nprintSpeed\n</param>", kPermissionItems, false},
        ExecutorCase{"EndsInStatus", "<status>\nnow\n</status>", kPermissionItems, false},
        ExecutorCase{"EndsInCommand", "<command>\ncalibrationMediaAndRfid\n</command>", kPermissionItems,
                     false},
        ExecutorCase{"EndsInResult", "Done\n<result>\ntrue\n</result>", {"system:Done", "space:"}, false},
        ExecutorCase{"EndsInOpenLink", "Read on\n<link>", {"system:Read on", "space:"}, false},
        ExecutorCase{"EndsInJumpResults", "<linkJumpResults>\nAnswerStatus:successful#appCmd x", {}, false},
        // A matching jump result ends the reply and hands over to the guide, which ends it
        // well (no outer guide): the plain line after it is not shown.
        ExecutorCase{
            "MatchingJumpResultStops",
            "<linkJumpResults>\nAnswerStatus:successful#appCmd AnswerStatus\n</linkJumpResults>\nlater",
            {"system:Glad I could help! Is there anything else I can do for you?", "space:", "feedback",
             "space:"},
            true,
            lastGuideSucceeded},
        ExecutorCase{
            "NotesShowNothing", "> a note\nShown", {"system:Shown", "space:", "feedback", "space:"}, true},
        ExecutorCase{"MultiSelectKeepsTheTimer",
                     "<multiSelect>\nx",
                     {"system:x", "space:", "feedback", "space:"},
                     true}),
    [](const auto &info) { return std::string(info.param.name); });

class Executor : public OmiFixture {
 protected:
  // Waits for the rendering to end before returning, since the task lives only in this call, then
  // lets queued work run. The feedback delay is left to the caller, who has to advance the time
  // for it.
  void render(const QString &reply, bool save = false) {
    RunningTask<void> rendering(controller->addMsgToController(reply, std::nullopt, save));
    ASSERT_TRUE(runUntil([&] { return rendering.done(); }));
    drain();
  }
};

// The block's state belongs to the executor, not to one reply: B is still an option because the
// first reply never closed the block, and C is plain text because the second one did.
TEST_F(Executor, AnUnclosedOptionCarriesIntoTheNextReply) {
  controller->animateChat = false;
  render(QStringLiteral("<option>\nA"));
  render(QStringLiteral("B\n</option>\nC"));
  advance(400);
  EXPECT_EQ(itemsText(), (QStringList{"option:A", "option:B", "system:C", "space:", "feedback", "space:"}));
}

TEST_F(Executor, ResultLinesWaitForAPrinterActionAndMatchItsOutcome) {
  controller->animateChat = false;
  // The counter is shared with the callback by value, so the static hook never refers to a local
  // variable that has gone.
  auto dialogs = std::make_shared<int>(0);
  LongFormViewModel::selectionErrorDialog = [dialogs](QString, QString, QString) { ++*dialogs; };
  LongFormViewModel &guide = controller->longForm();
  guide.longFormAnswer = {QStringLiteral("Zero"), QStringLiteral("One"), QStringLiteral("Two"),
                          QStringLiteral("Three")};
  // The result lines can only move the index if a guide is active; JumpTo:2 then means the section
  // "Two", counted from zero.
  guide.longFormAnswerActive = true;
  render(QStringLiteral("<result>\ntrue#appCmd JumpTo:2\nfalse#appCmd JumpTo:3\n</result>"));
  advance(1000);
  // No printer action has been recorded yet, so neither the true nor the false line may jump.
  EXPECT_EQ(guide.longFormAnswerIndex, 0);
  // From here on only lines starting with "true" apply: JumpTo:2 is taken and JumpTo:3 is passed
  // over.
  controller->printer().lastCommandSucceeded = true;
  render(QStringLiteral("<result>\ntrue#appCmd JumpTo:2\nfalse#appCmd JumpTo:3\ntrue again\n</result>"));
  advance(1000);
  EXPECT_EQ(guide.longFormAnswerIndex, 2);
  EXPECT_TRUE(itemsText().contains(QStringLiteral("system:Two")));
  EXPECT_FALSE(itemsText().contains(QStringLiteral("system:Three")));
  EXPECT_EQ(*dialogs, 1);  // "true again" carries no command
  // The hook is static and would otherwise stay in place for later tests in the same process.
  LongFormViewModel::selectionErrorDialog = nullptr;
}

TEST_F(Executor, AReplyMentioningLinkIsNeitherLoggedNorStored) {
  controller->animateChat = false;
  render(QStringLiteral("Plain answer"), true);
  // The upload may still be under way when the rendering is done, so it is awaited; it gives the
  // count of 1 that must not grow below.
  ASSERT_TRUE(runUntil([&] { return sim.countOf(QStringLiteral("POST /api/omi/messages")) == 1; }));
  ASSERT_EQ(storedSession().at("chat_content").size(), 1u);
  // "hyperlink" merely contains the word, without any tag, and that is enough to keep the reply
  // out of the log and the session file. It is still shown.
  render(QStringLiteral("Tap the hyperlink below"), true);
  advance(400);
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/omi/messages")), 1);
  EXPECT_EQ(storedSession().at("chat_content").size(), 1u);
  EXPECT_TRUE(itemsText().contains(QStringLiteral("system:Tap the hyperlink below")));
}

TEST_F(Executor, TheGuideTestPhraseTakesTheNextReplyWholeAsADocument) {
  controller->animateChat = false;
  // Good for one reply: the flag is expected to be off again after the next render.
  controller->executor().internalTesting = true;
  // The split line separates sections and is not one itself, so the guide gets two. Nothing
  // reaches the chat or the cloud, although saving is asked for.
  render(QStringLiteral("Section one\n-----split-----\nSection two"), true);
  advance(400);
  EXPECT_TRUE(controller->chatItems.isEmpty());
  EXPECT_FALSE(controller->executor().internalTesting);
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/omi/messages")), 0);
  EXPECT_TRUE(controller->longForm().longFormAnswerActive);
  EXPECT_EQ(controller->longForm().longFormAnswer.size(), 2);
}

TEST_F(Executor, AnimatedLinesFollowEachOtherAndTheFeedbackComesAfterTheLast) {
  RunningTask<void> rendering(
      controller->addMsgToController(QStringLiteral("one\ntwo"), std::nullopt, false));
  // The first line needs no waiting; each line is followed by a 150 ms pause, the last one
  // included.
  drain();
  EXPECT_EQ(itemsText(), (QStringList{"system:one", "space:"}));
  advance(150);
  EXPECT_EQ(itemsText(), (QStringList{"system:one", "space:", "system:two", "space:"}));
  advance(150);
  EXPECT_TRUE(rendering.done());
  // The timer was restarted by the second line, 150 ms in: it falls due at 500 ms.
  advance(199);
  // 150 + 150 + 199 = 499 ms since the start. Counted from the first line alone, the feedback
  // would have been due at 350 ms.
  EXPECT_FALSE(itemsText().contains(QStringLiteral("feedback")));
  advance(1);
  EXPECT_TRUE(itemsText().contains(QStringLiteral("feedback")));
}

TEST_F(Executor, AReplyRenderedAgainKeepsOneFeedbackBarAtTheEnd) {
  controller->animateChat = false;
  RunningTask<void> first(
      controller->addMsgToController(QStringLiteral("same"), QStringLiteral("m-1"), false));
  // Long enough for the first feedback bar to appear, so the second rendering has one to take
  // away.
  advance(400);
  RunningTask<void> second(
      controller->addMsgToController(QStringLiteral("same"), QStringLiteral("m-1"), false));
  advance(400);
  // The text stands there twice, but the earlier bar is gone together with its space.
  EXPECT_EQ(itemsText(),
            (QStringList{"system:same", "space:", "system:same", "space:", "feedback", "space:"}));
}

}  // namespace
