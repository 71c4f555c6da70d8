/*
 * Checks how chat items are built and how a media address is filled in for the connected printer.
 * The parameterized suite sets the connection, language and series globals and compares the
 * finished address. The other tests start a controller or chat call as a RunningTask, move the
 * test clock where the call pauses, and read chatItems, the list these calls append to. The last
 * test follows a user message on to the log request and the stored session.
 */
#include "assistant/chat_message_view_model.h"
#include "assistant/long_form_view_model.h"
#include "link/globals.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

namespace {

// One row of the address table; an empty series means that no series is written to the globals
// before the call.
struct ModelCase {
  const char *name;
  bool connected;
  std::optional<int> series;
  bool video;
  bool nonChinese;
  const char *address;
};

class MediaAddress : public OmiFixture, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(MediaAddress, NamesTheFileForTheConnectedModel) {
  const ModelCase &c = GetParam();
  globals::isConnected = c.connected;
  globals::isNonChineseLanguage = c.nonChinese;
  // Without a series the global keeps what the fixture left there, which is how the NoSeries row
  // reaches the fallback name.
  if (c.series) {
    globals::printerSeries = nlohmann::ordered_json{{"printerSeries", *c.series}};
  }
  EXPECT_EQ(ChatMessageViewModel::generateMediaSuffix(QStringLiteral("https://m.example/{language}/{model}"),
                                                      c.video),
            QString::fromLatin1(c.address));
}

// A series outside 0 to 5, a missing one and a missing connection all give Dorrin. NoPrinter
// carries series 2 to show that the connection counts: connected, the same number gives Torvin.
INSTANTIATE_TEST_SUITE_P(
    Models, MediaAddress,
    ::testing::Values(ModelCase{"Series0", true, 0, false, true, "https://m.example/EN/QV.png"},
                      ModelCase{"Series1", true, 1, false, true, "https://m.example/EN/Dorrin.png"},
                      ModelCase{"Series2", true, 2, false, true, "https://m.example/EN/Torvin.png"},
                      ModelCase{"Series3", true, 3, true, true, "https://m.example/EN/Pimora_Exp.mp4"},
                      ModelCase{"Series4", true, 4, true, false, "https://m.example/CN/Pimoraexp_Max.mp4"},
                      ModelCase{"Series5", true, 5, false, false, "https://m.example/CN/Rookel.png"},
                      ModelCase{"OtherSeries", true, 9, false, true, "https://m.example/EN/Dorrin.png"},
                      ModelCase{"NoSeries", true, std::nullopt, false, true,
                                "https://m.example/EN/Dorrin.png"},
                      ModelCase{"NoPrinter", false, 2, false, true, "https://m.example/EN/Dorrin.png"}),
    [](const auto &info) { return std::string(info.param.name); });

class ChatItemsTest : public OmiFixture {};

// The pause is 850 ms even with animateChat off: one item stands at 849 ms and the other eight
// arrive with the next millisecond.
TEST_F(ChatItemsTest, TheContactFormWaitsEvenWhileReplaying) {
  controller->animateChat = false;
  RunningTask<void> asking(controller->requestUserInfo());
  EXPECT_EQ(controller->chatItems.size(), 1);
  advance(849);
  EXPECT_EQ(controller->chatItems.size(), 1);
  advance(1);
  EXPECT_EQ(controller->chatItems.size(), 9);
  EXPECT_TRUE(asking.done());
}

TEST_F(ChatItemsTest, AnOptionLandsAfterItsPauseAndJoinsTheGuideOptions) {
  RunningTask<void> adding(controller->addOption(QStringLiteral("A")));
  EXPECT_TRUE(controller->chatItems.isEmpty());
  advance(250);
  EXPECT_EQ(itemsText(), QStringList{QStringLiteral("option:A")});
  EXPECT_EQ(controller->longForm().currentAnswerOptions, QStringList{QStringLiteral("A")});
}

TEST_F(ChatItemsTest, AVideoWithoutAStartTimeStartsAtZero) {
  RunningTask<void> adding(controller->chat().addVideo(QStringLiteral("https://v"), {}));
  EXPECT_EQ(itemsText(), QStringList{QStringLiteral("video:https://v@00:00")});
}

// Trace: the first two bars and the line between make five items. Adding m-1 again takes out its
// old bar and the space after it, leaving three, then appends a new pair at the end. The bar of
// m-2 stays, so the message id decides what is replaced.
TEST_F(ChatItemsTest, AFeedbackBarAddedAgainReplacesTheEarlierOneWithItsSpace) {
  controller->animateChat = false;
  RunningTask<void> first(controller->chat().addGetFeedback(QStringLiteral("text"), QStringLiteral("m-1")));
  controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("between")));
  RunningTask<void> other(controller->chat().addGetFeedback(QStringLiteral("text"), QStringLiteral("m-2")));
  RunningTask<void> again(controller->chat().addGetFeedback(QStringLiteral("text"), QStringLiteral("m-1")));
  QStringList kinds;
  for (const ChatItem &item : controller->chatItems) {
    kinds.append(item.kind() + QLatin1Char(':') + item.content());
  }
  EXPECT_EQ(kinds, (QStringList{"system:between", "getFeedBack:m-2", "space:", "getFeedBack:m-1", "space:"}));
  EXPECT_EQ(controller->chatItems.last(), ChatItem(QStringLiteral("space"), {}));
  EXPECT_EQ(controller->chatItems[3].value(QStringLiteral("message")), QStringLiteral("text"));
}

TEST_F(ChatItemsTest, TheConversationIsWrittenAsAListOfMaps) {
  controller->addOmiUserText(QStringLiteral("Paper Out"), false);
  RunningTask<void> adding(controller->chat().addVideo(QStringLiteral("https://v"), QStringLiteral("01:30")));
  EXPECT_EQ(chatItemsText(controller->chatItems),
            QStringLiteral("[{user: Paper Out}, {space: }, {video: https://v, time: 01:30}]"));
}

// The second argument asks for saving. The log request arrives later than the call returns, so the
// test waits for it before reading the body.
TEST_F(ChatItemsTest, ASavedUserMessageIsLoggedWithANewId) {
  controller->addOmiUserText(QStringLiteral("Paper Out"), true);
  ASSERT_TRUE(runUntil([&] { return sim.countOf(QStringLiteral("POST /api/omi/messages")) == 1; }));
  const auto body = nlohmann::ordered_json::parse(
      sim.requestsTo(QStringLiteral("/api/omi/messages"))[0].body.toStdString());
  EXPECT_EQ(QUuid::fromString(QString::fromStdString(body.at("message_id"))).version(), QUuid::Random);
  EXPECT_EQ(storedSession().at("chat_content"),
            nlohmann::ordered_json::parse(R"([{"question":"Paper Out"}])"));
}

}  // namespace
