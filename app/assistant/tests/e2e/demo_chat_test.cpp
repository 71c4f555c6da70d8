// The assistant's whole road without screens: the controller, the chat client, the
// executor and the parser against the fake cloud running the demo script.
#include "i18n/app_localization.h"
#include "support/omi_fixture.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QFile>

namespace {

// Uses the demo script and files from the source tree, not a script written in the test. Editing
// an answer or a prompt there can therefore break the expectations here.
class DemoChat : public OmiFixture {
 protected:
  void SetUp() override {
    OmiFixture::SetUp();
    const QString root = testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi");
    QFile script(root + QStringLiteral("/demo.json"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(sim.setOmiScript(script.readAll(), &error)) << error.toStdString();
    sim.setOmiFiles(root + QStringLiteral("/files"));
  }

  // Returns the logged messages in order of arrival. The first test relies on this: the question
  // is at index 0 and the answer at index 1.
  QList<nlohmann::ordered_json> messages() {
    QList<nlohmann::ordered_json> logged;
    for (const auto &request : sim.requestsTo(QStringLiteral("/api/omi/messages"))) {
      logged.append(nlohmann::ordered_json::parse(request.body.toStdString()));
    }
    return logged;
  }
};

TEST_F(DemoChat, ATypedQuestionUnfoldsLineByLineAndIsLogged) {
  bool fading = false;
  controller->loadingFadeOut = [&] { fading = true; };
  RunningTask<void> sending(controller->sendChatText(QStringLiteral("Paper Out"), true));
  drain();
  EXPECT_EQ(itemsText(), (QStringList{"user:Paper Out", "space:"}));
  EXPECT_TRUE(controller->showLoading);

  // The answer is in when the loading starts to fade out (800 ms); then each line takes 150 ms.
  ASSERT_TRUE(runUntil([&] { return fading; }));
  EXPECT_TRUE(controller->chatItems.size() == 2);
  advance(800);
  EXPECT_FALSE(controller->showLoading);
  EXPECT_TRUE(controller->isRenderingResponse());
  // Three lines at 150 ms each: the last one is out and rendering has just ended.
  advance(450);
  const QStringList lines = {"The printer reports that it has no labels.",
                             "Open the cover and load a new roll.", "Close the cover until it clicks."};
  QStringList expected = {"user:Paper Out", "space:"};
  for (const QString &line : lines) {
    // Each line is followed by its own spacer, so three lines add six items.
    expected << QStringLiteral("system:") + line << QStringLiteral("space:");
  }
  EXPECT_EQ(itemsText(), expected);
  EXPECT_FALSE(controller->isRenderingResponse());
  // The feedback bar is due 200 ms after the point just reached: at 199 ms it must be absent, and
  // one millisecond later it must be there.
  advance(349 - 150);
  EXPECT_FALSE(itemsText().contains(QStringLiteral("feedback")));
  advance(1);
  EXPECT_EQ(itemsText().mid(expected.size()), (QStringList{"feedback", "space:"}));

  // The messages are posted separately from the display, so their arrival is waited for and not
  // assumed.
  ASSERT_TRUE(runUntil([&] { return messages().size() == 2; }));
  const QList<nlohmann::ordered_json> log = messages();
  EXPECT_EQ(log[0].at("is_received"), false);
  EXPECT_EQ(log[0].at("payload"), "Paper Out");
  EXPECT_EQ(log[1].at("is_received"), true);
  EXPECT_EQ(log[1].at("payload"), lines.join(QLatin1Char('\n')).toStdString());
  // expected holds 2 + 3 * 2 = 8 items, so index 8 is the first item after the reply. Its content
  // is the message id, which ties the feedback bar to the logged answer.
  const ChatItem &feedback = controller->chatItems[expected.size()];
  EXPECT_EQ(log[1].at("message_id"), feedback.content().toStdString());
  EXPECT_EQ(log[1].at("session_id"), "session-1");
}

TEST_F(DemoChat, EveryGreetingPromptHasAnAnswer) {
  const QStringList prompts = {"Poor Printout Quality",
                               "Printer Not Found",
                               "Print Misalignment",
                               "Paper Out",
                               "Printer Misalignment",
                               "Printing, but no paper",
                               "Printer Skipping labels",
                               "Printing with noise",
                               "Printer Head Raised",
                               "打印不清晰",
                               "打印机跳纸",
                               "打印机卡纸",
                               "打印机缺纸",
                               "打印机内容偏移",
                               "打印机显示正在打印，但不出纸",
                               "打印位置不对",
                               "打印有异响",
                               "打印头抬起"};
  // Turns off the line-by-line display, whose waits would add up over eighteen prompts.
  controller->animateChat = false;
  for (const QString &prompt : prompts) {
    // Goes straight to the client, so the controller's refusal to send while loading plays no
    // part. Each request finishes before the next one starts.
    RunningTask<void> asking(client->sendChatRequest(prompt));
    ASSERT_TRUE(runUntil([&] { return asking.done(); }));
  }
  const auto requests = sim.requestsTo(QStringLiteral("/api/omi/chat"));
  // One request for each prompt shows that none was dropped or repeated, which the check for the
  // apology alone would not reveal.
  ASSERT_EQ(requests.size(), prompts.size());
  // None of them falls through to the apology.
  EXPECT_FALSE(itemsText().contains(QStringLiteral("option:") + i18n::tr(QStringLiteral("reportIssues"))));
}

TEST_F(DemoChat, AnUnknownQuestionOffersAReport) {
  RunningTask<void> sending(controller->sendChatText(QStringLiteral("What is the meaning of labels?"), true));
  // Both conditions are needed, since a request can be over while its lines are still being shown.
  ASSERT_TRUE(runUntil([&] { return !client->inFlightSeq && !controller->isRenderingResponse(); }, 50));
  advance(1000);
  EXPECT_TRUE(itemsText().contains(QStringLiteral("option:") + i18n::tr(QStringLiteral("reportIssues"))));
}

}  // namespace
