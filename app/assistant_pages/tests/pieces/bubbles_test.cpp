/*
 * Builds the chat's bubbles as real widgets under the fixture's host and checks what a click on
 * them sends, shows or stores. Clicks go in through QTest, and the outcome is read back from
 * chatQueries, the controller, the toast manager, the log and prefs. Time is simulated: advance
 * moves the clock by milliseconds, while drain lets queued work run without moving it. Tests that
 * need finished widgets at once clear animateChat before building them. The parameterized suites
 * repeat the same steps over bubble kinds, option texts, refusal codes and languages.
 */
#include "assistant/chat_item.h"
#include "assistant/omi_response_executor.h"
#include "assistant_pages/enhanced_text_reveal_effect.h"
#include "assistant_pages/omi_action_bubble.h"
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_option_list.h"
#include "assistant_pages/omi_text_entries.h"
#include "mobile_pages/toast_manager.h"
#include "support/pieces_fixture.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QTest>

namespace {

using Bubbles = PiecesFixture;

TEST_F(Bubbles, UserTextIsPlainSelectableAndEntersWithTheChat) {
  // Read as rich text, this would turn bold and refer to a local image. PlainText format together
  // with an unchanged string shows that the tags are displayed as typed.
  const QString hostile = QStringLiteral("<b>hi</b><img src=\"file:///etc/hosts\">");
  OmiUserText animated(hostile, host.get());
  EXPECT_EQ(animated.textLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(animated.textLabel()->text(), hostile);
  EXPECT_TRUE(animated.textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_DOUBLE_EQ(animated.entrance()->opacity(), 0);
  EXPECT_GT(animated.entrance()->offset(), 0);
  // Two steps tell the slide from the fade: after 1000 ms the offset has reached 0 while the
  // opacity is still below 1, and by 2000 ms the fade is complete too.
  advance(1000);
  EXPECT_EQ(animated.entrance()->offset(), 0);
  EXPECT_LT(animated.entrance()->opacity(), 1);
  advance(1000);
  EXPECT_DOUBLE_EQ(animated.entrance()->opacity(), 1);
  // A replayed session shows entries whole and in place at once.
  controller->animateChat = false;
  // The flag is cleared before these widgets are built and the clock is not moved afterwards, so
  // the 1 and 0 below are starting values and not the end of an animation.
  OmiUserText replayed(QStringLiteral("Paper out"), host.get());
  OmiOptionList option(QStringLiteral("1. Load paper"), std::nullopt, host.get());
  EXPECT_DOUBLE_EQ(replayed.entrance()->opacity(), 1);
  EXPECT_EQ(replayed.entrance()->offset(), 0);
  EXPECT_DOUBLE_EQ(option.entrance()->opacity(), 1);
  EXPECT_EQ(option.entrance()->offset(), 0);
  OmiSystemText system(QStringLiteral("Open the cover. Then close it."), host.get());
  OmiGreetingPrompt greeting(QStringLiteral("Hello"), host.get());
  EXPECT_DOUBLE_EQ(system.reveal()->progress(), 1);
  EXPECT_DOUBLE_EQ(greeting.reveal()->progress(), 1);
}

TEST_F(Bubbles, FailureTextsBecomeActionBubbles) {
  // The surrounding spaces are part of the case: the failure text is recognized in spite of them.
  // The English sentence further down means the same but stays an ordinary entry with a reveal, so
  // recognition goes by the text and not by its meaning.
  OmiSystemText network(QStringLiteral("  请求失败，请检查网络连接 "), host.get());
  ASSERT_NE(network.actionBubble(), nullptr);
  EXPECT_EQ(network.reveal(), nullptr);
  OmiSystemText plain(QStringLiteral("Request failed, please check network connection."), host.get());
  EXPECT_EQ(plain.actionBubble(), nullptr);
  EXPECT_NE(plain.reveal(), nullptr);
}

// In a chat column narrower than the bubble's design width, the failure's bubble keeps
// inside the column and its text wraps there instead of running past the right edge.
TEST_F(Bubbles, AFailureBubbleWrapsInsideANarrowColumn) {
  // The host owns the column and the column owns the entry through Qt parenting, so neither is
  // deleted here.
  auto *column = new QWidget(host.get());
  column->setFixedWidth(300);
  auto *entry = new OmiSystemText(QStringLiteral("请求失败，请检查网络连接"), column);
  ASSERT_NE(entry->actionBubble(), nullptr);
  // No layout manages the column, so the entry has to be sized by hand. The hint is capped at the
  // column's 300 pixels, while 10000 leaves the height practically free to grow with the wrapped
  // text.
  entry->resize(entry->sizeHint().boundedTo(QSize(column->width(), 10000)));
  entry->show();
  column->show();
  drain();
  QWidget *bubble = entry->actionBubble();
  EXPECT_LE(bubble->width(), column->width());
  auto *hint = bubble->findChild<QLabel *>();
  ASSERT_NE(hint, nullptr);
  // The label sits inside nested widgets, so its right edge is mapped into column coordinates
  // before the comparison; its own width would miss the margins to its left.
  EXPECT_LE(hint->mapTo(column, QPoint(hint->width(), 0)).x(), column->width());
  EXPECT_GT(hint->height(), hint->fontMetrics().height()) << "the message wraps";
  grab(entry, QStringLiteral("failure_bubble_narrow_column"));
}

// One bubble kind with what it has to show. The buttons are listed in display order because the
// test compares them by index.
struct KindCase {
  OmiActionBubbleKind kind;
  std::vector<std::pair<const char *, bool>> buttons;  // label, primary
  const char *message;
};

class ActionBubbleKinds : public PiecesFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ActionBubbleKinds, ShowTheirButtons) {
  std::unique_ptr<OmiActionBubble> bubble(OmiActionBubble::forKind(GetParam().kind, host.get()));
  EXPECT_EQ(bubble->message(), QString::fromUtf8(GetParam().message));
  const auto &expected = GetParam().buttons;
  // The size checks are assertions because the loop below indexes both lists up to
  // expected.size(); a shorter button list has to stop the test first.
  ASSERT_EQ(bubble->actions().size(), expected.size());
  const auto buttons = bubble->buttons();
  ASSERT_EQ(buttons.size(), qsizetype(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    // The cast is unchecked, so this relies on buttons() holding _OmiActionButton objects.
    auto *button = static_cast<_OmiActionButton *>(buttons[qsizetype(i)]);
    EXPECT_EQ(button->text(), QString::fromUtf8(expected[i].first));
    EXPECT_EQ(button->accessibleName(), button->text());
    EXPECT_EQ(button->isPrimary(), expected[i].second);
    EXPECT_GE(button->sizeHint().width(), 44);
    EXPECT_GE(button->sizeHint().height(), 44);
  }
  for (QLabel *label : bubble->findChildren<QLabel *>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
}

// The two kinds differ in which button is primary: Retry is primary when it stands alone, but
// gives that up to "Go to account" once the tokens are gone.
INSTANTIATE_TEST_SUITE_P(Kinds, ActionBubbleKinds,
                         ::testing::Values(KindCase{OmiActionBubbleKind::networkError,
                                                    {{"Retry", true}},
                                                    "The request failed. Check your connection and retry."},
                                           KindCase{OmiActionBubbleKind::noToken,
                                                    {{"Retry", false}, {"Go to account", true}},
                                                    "No tokens left. Check your account page."}));

TEST_F(Bubbles, RetryTwiceQuicklyRetriesOnce) {
  // Retry repeats the last user message, so one has to exist. Adding it with false sends nothing
  // by itself, otherwise the list compared below would hold two queries.
  controller->addOmiUserText(QStringLiteral("Paper out"), false);
  std::unique_ptr<OmiActionBubble> bubble(
      OmiActionBubble::forKind(OmiActionBubbleKind::networkError, host.get()));
  auto *retry = bubble->buttons().first();
  // Nothing is drained between the clicks, so the second one arrives while the first retry is
  // still pending.
  QTest::mouseClick(retry, Qt::LeftButton);
  QTest::mouseClick(retry, Qt::LeftButton);
  drain();
  EXPECT_EQ(chatQueries(1), QStringList{QStringLiteral("Paper out")});
}

TEST_F(Bubbles, RetryWhileLoadingOnlyTellsTheUser) {
  controller->addOmiUserText(QStringLiteral("Paper out"), false);
  // Loading is set by hand after a message has been added, which leaves the running reply as the
  // one reason to refuse. The user gets an info toast, not the error toast of a failed retry.
  controller->showLoading = true;
  RunningTask<void> retrying(retryLastUserMessage());
  drain();
  EXPECT_EQ(ToastManager::instance().currentType(), std::optional<ToastType>(ToastType::info));
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("OMI is still replying. Wait or tap Stop."));
  EXPECT_TRUE(chatQueries().isEmpty());
}

TEST_F(Bubbles, RetryWithoutAQuestionWarnsAndFails) {
  // No user message was added beforehand, so there is nothing to repeat. That counts as a failure,
  // hence the error toast and the log line.
  RunningTask<void> retrying(retryLastUserMessage());
  drain();
  EXPECT_EQ(ToastManager::instance().currentType(), std::optional<ToastType>(ToastType::error));
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("Action failed. Please try again."));
  EXPECT_TRUE(log.text().contains(QStringLiteral("[OmiActionBubble] 没有可重试的用户消息")));
}

// An option's raw text, the text it presents (read from its accessible name) and the query that a
// click on it sends.
struct ClickCase {
  const char *option;
  const char *shown;
  const char *sent;
};

class OptionClick : public PiecesFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(OptionClick, SendsTheReply) {
  OmiOptionList option(QString::fromUtf8(GetParam().option), std::nullopt, host.get());
  EXPECT_EQ(option.accessibleName(), QString::fromUtf8(GetParam().shown));
  QTest::mouseClick(&option, Qt::LeftButton);
  drain();
  EXPECT_EQ(chatQueries(1), QStringList{QString::fromUtf8(GetParam().sent)});
}

// The label keeps its number, but the query drops it with the spaces that follow: "12.  Check
// ribbon" sends "Check ribbon". A further number ends the query, so "2. How to load paper? 3.
// more" sends just "How to load paper?". An #appCmd suffix works the other way round: it is hidden
// from the label and kept in the query.
INSTANTIATE_TEST_SUITE_P(Options, OptionClick,
                         ::testing::Values(ClickCase{"2. How to load paper? 3. more",
                                                     "2. How to load paper? 3. more", "How to load paper?"},
                                           ClickCase{"Paper out", "Paper out", "Paper out"},
                                           ClickCase{"12.  Check ribbon", "12.  Check ribbon",
                                                     "Check ribbon"},
                                           ClickCase{"1. A#appCmd JumpTo:2", "1. A", "A#appCmd JumpTo:2"}));

TEST_F(Bubbles, QuickClicksSendOnceAndTheGuardLiftsAfterASecond) {
  // A reply that renders without the clock: the clock moves only once it is over, for
  // a reply landing after a move would still be rendering, and refuse the next click.
  controller->animateChat = false;
  OmiOptionList option(QStringLiteral("Paper out"), std::nullopt, host.get());
  QTest::mouseClick(&option, Qt::LeftButton);
  QTest::mouseClick(&option, Qt::LeftButton);
  drain();
  EXPECT_EQ(chatQueries(1).size(), 1);
  // The query has already gone out, yet the option still counts as handling: the guard follows the
  // clock and not the sending.
  EXPECT_TRUE(option.isHandling());
  ASSERT_TRUE(untilReplied());
  EXPECT_FALSE(controller->showLoading);
  EXPECT_TRUE(controller->chatItems.contains(
      ChatItem(QStringLiteral("system"), QStringLiteral("You asked: Paper out"))));
  // Even a finished reply does not lift the guard, since no simulated time has passed since the
  // click.
  EXPECT_TRUE(option.isHandling());
  // Pins the exact limit: still held at kClickGuardMs - 1, lifted one millisecond later.
  advance(OmiOptionList::kClickGuardMs - 1);
  EXPECT_TRUE(option.isHandling());
  advance(1);
  EXPECT_FALSE(option.isHandling());
  QTest::mouseClick(&option, Qt::LeftButton);
  drain();
  EXPECT_EQ(chatQueries(2).size(), 2);
}

TEST_F(Bubbles, AClickWhileAReplyRendersDoesNothing) {
  OmiOptionList option(QStringLiteral("Paper out"), std::nullopt, host.get());
  // The flag is set directly, so the refusal can be tested without a real reply in progress.
  controller->executor().isRenderingResponse = true;
  QTest::mouseClick(&option, Qt::LeftButton);
  drain();
  EXPECT_TRUE(chatQueries().isEmpty());
  // A refused click must not start the guard. If it did, the second click below would be swallowed
  // too, because the clock does not move in between.
  EXPECT_FALSE(option.isHandling());
  controller->executor().isRenderingResponse = false;
  QTest::mouseClick(&option, Qt::LeftButton);
  EXPECT_EQ(chatQueries(1).size(), 1);
}

TEST_F(Bubbles, AllowAlwaysCountsOnlyInTheCurrentLanguage) {
  // The interface is in English here, so the Czech label is ordinary text: it is sent as a query
  // and grants nothing.
  OmiOptionList czech(QStringLiteral("Vždy povolit"), std::nullopt, host.get());
  QTest::mouseClick(&czech, Qt::LeftButton);
  drain();
  EXPECT_EQ(chatQueries(1), QStringList{QStringLiteral("Vždy povolit")});
  EXPECT_FALSE(controller->isAllowOMISendCommand());
  // The reply to the Czech query is not awaited, so the loading state is reset by hand to let the
  // next click start from an idle controller.
  controller->showLoading = false;
  OmiOptionList english(QStringLiteral("Allow always"), std::nullopt, host.get());
  QTest::mouseClick(&english, Qt::LeftButton);
  drain();
  EXPECT_EQ(chatQueries().size(), 1);  // a choice, not a reply
  EXPECT_TRUE(controller->isAllowOMISendCommand());
  // The permission has to reach the preferences as well as the controller.
  EXPECT_TRUE(prefs.getBool(QStringLiteral("allowOMISendCommand")));
}

// A refusal names what was asked for and drops it; "Deny always" is stored.
struct DenyCase {
  // Becomes the test's name suffix through the generator below, so it has to be unique and free of
  // spaces.
  const char *name;
  const char *option;
  int code;
  const char *refusal;
};

class Deny : public PiecesFixture, public ::testing::WithParamInterface<DenyCase> {};

TEST_P(Deny, RefusesTheStoredRequestInTheChat) {
  const DenyCase &c = GetParam();
  // Parameter name and command are both set in every case, so the code alone decides which of them
  // the refusal mentions.
  controller->setParameterName(QStringLiteral("printSpeed"));
  controller->setSendingCommand(QStringLiteral("calibrationMediaAndRfid"));
  controller->setRequestCode(c.code);
  OmiOptionList deny(QString::fromUtf8(c.option), std::nullopt, host.get());
  QTest::mouseClick(&deny, Qt::LeftButton);
  advance(2000);
  // -1 stands for no pending request.
  EXPECT_EQ(controller->requestCode(), -1);
  EXPECT_FALSE(controller->isAllowOMISendCommand());
  // Searches the whole chat, so the test does not depend on where the refusal is placed among the
  // items.
  bool refused = false;
  for (const ChatItem &item : controller->chatItems) {
    refused |= item.kind() == QLatin1String("system") && item.content() == QString::fromUtf8(c.refusal);
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(chatQueries().isEmpty());
  // The permission reads false after either refusal, so the presence of the key is what tells a
  // lasting "Deny always" from a single denial.
  const bool always = QByteArray(c.option) == "Deny always";
  EXPECT_EQ(prefs.contains(QStringLiteral("allowOMISendCommand")), always);
}

// Code 1 gives a fixed sentence, code 2 names the command by its display title
// ("calibrationMediaAndRfid" becomes "Media & RFID calibration"), and code 0 appends the raw
// parameter name.
INSTANTIATE_TEST_SUITE_P(
    Codes, Deny,
    ::testing::Values(
        DenyCase{"Status", "Deny this time", 1, "Declined: the printer status will not be read"},
        DenyCase{"Command", "Deny this time", 2, "Declined: \"Media & RFID calibration\" will not be run"},
        DenyCase{"Parameter", "Deny always", 0,
                 "OMI cannot get printer settings, please manually input parameter\uFF1AprintSpeed"}),
    [](const auto &info) { return std::string(info.param.name); });

class BubbleScreens : public PiecesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BubbleScreens, UserOptionAndActionBubbles) {
  // The language is switched before the bubbles are built, so that they come up with its texts. 0
  // is English and 1 is Chinese.
  useLanguage(GetParam());
  const QString lang = GetParam() == 0 ? QStringLiteral("en") : QStringLiteral("zh");
  // Without animation the pictures show finished bubbles instead of a first, transparent frame.
  controller->animateChat = false;
  OmiUserText user(GetParam() == 0 ? QStringLiteral("My printer says paper out, what should I do?")
                                   : QStringLiteral("打印机提示缺纸，我该怎么办？"),
                   host.get());
  grab(&user, QStringLiteral("user_bubble_") + lang);
  OmiOptionList option(GetParam() == 0 ? QStringLiteral("1. Calibrate the media#appCmd JumpTo:2")
                                       : QStringLiteral("1. 校准介质#appCmd JumpTo:2"),
                       std::nullopt, host.get());
  grab(&option, QStringLiteral("option_appcmd_") + lang);
  std::unique_ptr<OmiActionBubble> network(
      OmiActionBubble::forKind(OmiActionBubbleKind::networkError, host.get()));
  grab(network.get(), QStringLiteral("action_network_") + lang);
  std::unique_ptr<OmiActionBubble> noToken(
      OmiActionBubble::forKind(OmiActionBubbleKind::noToken, host.get()));
  grab(noToken.get(), QStringLiteral("action_no_token_") + lang);
}

INSTANTIATE_TEST_SUITE_P(Languages, BubbleScreens, ::testing::Values(0, 1));

}  // namespace
