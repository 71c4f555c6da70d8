/*
 * Checks the small text and state decisions around an assistant's answer: which failure texts are
 * recognised, what an option shows and sends, which label counts as a permission, what gets copied
 * and how the like and dislike control moves. Most of it is tables of cases run through one
 * parameterized body. The permission test alone needs an interface language, so its fixture fills
 * the process-wide service locator and preferences and empties them again afterwards.
 */
#include "assistant/omi_action_text.h"
#include "assistant/omi_feedback_state.h"
#include "assistant/omi_option_text.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// The interface in one of the four languages, on preferences of its own.
class InLanguage : public ::testing::Test {
 protected:
  // Registers a new AppLocalization and switches it to the language at this index; in the
  // permission test 0 goes with the English labels and 2 with the Czech ones. It may be called
  // again within a test. A failed ASSERT leaves only this helper, not the calling test.
  void use(int index) {
    core::setPreferences(&prefs);
    auto &localization = static_cast<i18n::AppLocalization &>(
        core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
    RunningTask<void> switching(localization.setLanguage(index));
    // The switch is a coroutine that may need the event loop. Twenty passes bound the wait, so a
    // switch that never ends fails the test and does not hang it.
    for (int i = 0; i < 20 && !switching.done(); ++i) {
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(switching.done());
  }
  void TearDown() override {
    // The services go first, while the preferences still exist; then the global pointer is
    // dropped, because it points at a member that dies with the fixture.
    core::ServiceLocator::instance().clear();
    core::setPreferences(nullptr);
  }
  core::MemoryPreferences prefs;
};

struct ActionCase {
  const char *name;
  const char *text;
  // nullopt means that the text must not be taken for a failure text.
  std::optional<OmiActionBubbleKind> kind;
};

class ActionText : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionText, ClassifiesFailureTextsOfEveryLanguage) {
  const ActionCase &c = GetParam();
  EXPECT_EQ(classifyOmiActionText(QString::fromUtf8(c.text)), c.kind);
}

// Apart from blanks at both ends the match is exact: one more full stop or a small first letter
// gives nullopt, and so does the name of the table key. The full-width comma in the English
// no-token text therefore has to match the table too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionText,
    ::testing::Values(
        ActionCase{"English", "Request failed, please check network connection",
                   OmiActionBubbleKind::networkError},
        ActionCase{"Chinese", "请求失败，请检查网络连接", OmiActionBubbleKind::networkError},
        ActionCase{"Czech", "Požadavek se nezdařil, zkontrolujte prosím síťové připojení",
                   OmiActionBubbleKind::networkError},
        ActionCase{"Spanish", "La solicitud ha fallado; compruebe la conexión de red",
                   OmiActionBubbleKind::networkError},
        ActionCase{"NoTokenEnglish", "No remaining tokens， please recharge", OmiActionBubbleKind::noToken},
        ActionCase{"NoTokenSpanish", "No le quedan créditos; recargue su cuenta",
                   OmiActionBubbleKind::noToken},
        ActionCase{"NoTokenCzech", "Nezbývají žádné tokeny, dobijte si je prosím",
                   OmiActionBubbleKind::noToken},
        ActionCase{"Blanks", "  \n Request failed, please check network connection\t ",
                   OmiActionBubbleKind::networkError},
        ActionCase{"ExtraStop", "Request failed, please check network connection.", std::nullopt},
        ActionCase{"OtherCase", "request failed, please check network connection", std::nullopt},
        ActionCase{"Empty", "   ", std::nullopt},
        ActionCase{"TheKeyItself", "failedConnectServer", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ActionText, ChineseNoTokenTextComesFromTheTable) {
  // Whatever the Chinese table says, it is recognised: read it the way the chat does.
  for (const QString &text : _textsOf(QStringLiteral("noRestToken"))) {
    EXPECT_EQ(classifyOmiActionText(text), OmiActionBubbleKind::noToken) << text.toStdString();
  }
  // Keeps the loop above from passing on an empty or shortened list.
  EXPECT_GE(_textsOf(QStringLiteral("noRestToken")).size(), 4);
}

struct ReplyCase {
  const char *option;
  const char *label;
  const char *reply;
};

class OptionReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(OptionReply, ShowsAndSendsTheRightPart) {
  const ReplyCase &c = GetParam();
  EXPECT_EQ(omiOptionLabel(QString::fromUtf8(c.option)), QString::fromUtf8(c.label));
  EXPECT_EQ(omiOptionReply(QString::fromUtf8(c.option)), QString::fromUtf8(c.reply));
}

// The label is the text before the first #appCmd, trailing blank included. The reply starts after
// the first number marker and stops at the next one, so "2. How to load paper? 3. more" sends "How
// to load paper?". A command stays in the reply, as in "A#appCmd JumpTo:2", unless a second marker
// comes before it: "1. a 2. b#appCmd JumpTo:3" sends only "a".
INSTANTIATE_TEST_SUITE_P(
    Options, OptionReply,
    ::testing::Values(ReplyCase{"2. How to load paper? 3. more", "2. How to load paper? 3. more",
                                "How to load paper?"},
                      ReplyCase{"Paper out", "Paper out", "Paper out"},
                      ReplyCase{"12.  Check ribbon", "12.  Check ribbon", "Check ribbon"},
                      ReplyCase{"1. A#appCmd JumpTo:2", "1. A", "A#appCmd JumpTo:2"},
                      // The text before the first marker is never sent.
                      ReplyCase{"Pick: 1. Yes", "Pick: 1. Yes", "Yes"},
                      ReplyCase{"a #appCmd x #appCmd y", "a ", "a #appCmd x #appCmd y"},
                      // Numbers with full stops in the command are not markers.
                      ReplyCase{"1. Deeper #appCmd SwitchLink:http://10.0.0.5:80/g.txt", "1. Deeper ",
                                "Deeper #appCmd SwitchLink:http://10.0.0.5:80/g.txt"},
                      ReplyCase{"Update #appCmd V2.4.1", "Update ", "Update #appCmd V2.4.1"},
                      ReplyCase{"1. a 2. b#appCmd JumpTo:3", "1. a 2. b", "a"}));

using PermissionChoice = InLanguage;

// A label has to equal the current language's text exactly; one trailing blank already gives
// nullopt. After the switch the Czech label counts and the English one, accepted a moment before,
// no longer does.
TEST_F(PermissionChoice, OnlyTheCurrentLanguageCounts) {
  use(0);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Allow always")), OmiPermissionChoice::allowAlways);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Allow this time")), OmiPermissionChoice::allowThisTime);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Deny this time")), OmiPermissionChoice::denyThisTime);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Deny always")), OmiPermissionChoice::denyAlways);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Vždy povolit")), std::nullopt);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Allow always ")), std::nullopt);
  use(2);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Vždy povolit")), OmiPermissionChoice::allowAlways);
  EXPECT_EQ(omiPermissionChoice(QStringLiteral("Allow always")), std::nullopt);
}

struct CopyCase {
  const char *name;
  const char *message;
  const char *copied;
};

class FeedbackCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(FeedbackCopy, CopiesPlainText) {
  EXPECT_EQ(omiFeedbackCopyText(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().copied));
}

// In "Mixed" the quoted line and the option block go with their content, the text ends at #appCmd
// and runs of blanks shrink to one space, which leaves "Line one Line two". An opening tag pairs
// with the nearest closing one: a match reaching from <a> to </b> would swallow the y and give
// "xz".
INSTANTIATE_TEST_SUITE_P(
    Copy, FeedbackCopy,
    ::testing::Values(
        CopyCase{"Mixed", "> note\nLine one\n\n<option>\nA\n</option>\nLine  two #appCmd JumpTo:3",
                 "Line one Line two"},
        CopyCase{"OnlyTagsAndQuotes", "> a\n<image>https://x.example/a.png</image>\n> b\n<br/>", ""},
        CopyCase{"Paragraphs", "First para.\n\nSecond\tpara.\r\n  Third.", "First para. Second para. Third."},
        CopyCase{"QuoteMidLineStays", "a > b", "a > b"},
        CopyCase{"ShortestEnclosure", "x<a>1</a>y<b>2</b>z", "xyz"}),
    [](const auto &info) { return std::string(info.param.name); });

// One row of the control's state table: the state before, the press, the state after,
// whether "good" goes out.
enum class Press { like, dislike };
struct FeedbackRow {
  const char *name;
  OmiFeedbackState before;
  Press press;
  // The state once the press has fully settled, which for an animated close means after the panel
  // is gone.
  OmiFeedbackState after;
  bool sendsGood;
  // Compared for dislike presses only; the like rows leave it empty.
  std::optional<OmiFeedbackState::DislikeEffect> effect;
};

class FeedbackTable : public ::testing::TestWithParam<FeedbackRow> {};

TEST_P(FeedbackTable, MovesAsTheTableSays) {
  const FeedbackRow &row = GetParam();
  OmiFeedbackState state = row.before;
  if (row.press == Press::like) {
    EXPECT_EQ(state.pressLike(), row.sendsGood);
  } else {
    const auto effect = state.pressDislike();
    EXPECT_EQ(effect, row.effect);
    if (effect == OmiFeedbackState::DislikeEffect::closePanelAnimated) {
      // The state holds while the panel closes.
      EXPECT_EQ(state, row.before);
      // Closing takes two steps: the press only asks for the animation, and this call clears the
      // dislike. Without it the OpenDislike row would end in its starting state.
      state.finishDislikeClose();
    }
  }
  EXPECT_EQ(state, row.after);
  // Two rules for the state after each row: like and dislike exclude each other, and the panel is
  // open only under a dislike.
  EXPECT_FALSE(state.liked && state.disliked);
  EXPECT_TRUE(!state.panelOpen || state.disliked);
}

using E = OmiFeedbackState::DislikeEffect;
// The values stand for liked, disliked and panelOpen, in that order. "closed" is a dislike whose
// panel has been shut, as after a submit.
constexpr OmiFeedbackState neutral{false, false, false};
constexpr OmiFeedbackState liked{true, false, false};
constexpr OmiFeedbackState open{false, true, true};
constexpr OmiFeedbackState closed{false, true, false};

// "good" goes out only when a press turns the like on, not when it takes the like back. A dislike
// taken back with its panel shut has nothing to animate and clears at once.
INSTANTIATE_TEST_SUITE_P(
    States, FeedbackTable,
    ::testing::Values(FeedbackRow{"NeutralLike", neutral, Press::like, liked, true, {}},
                      FeedbackRow{"NeutralDislike", neutral, Press::dislike, open, false, E::openPanel},
                      FeedbackRow{"LikedLike", liked, Press::like, neutral, false, {}},
                      FeedbackRow{"LikedDislike", liked, Press::dislike, open, false, E::openPanel},
                      FeedbackRow{"OpenDislike", open, Press::dislike, neutral, false, E::closePanelAnimated},
                      FeedbackRow{"OpenLike", open, Press::like, liked, true, {}},
                      FeedbackRow{"ClosedDislike", closed, Press::dislike, neutral, false, E::clearAtOnce},
                      FeedbackRow{"ClosedLike", closed, Press::like, liked, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FeedbackSubmit, BlankSendsNothingAndDislikeStays) {
  EXPECT_EQ(OmiFeedbackState::submitText(QStringLiteral(" \n\t ")), std::nullopt);
  EXPECT_EQ(OmiFeedbackState::submitText(QStringLiteral("  Answer incomplete \n")),
            QStringLiteral("Answer incomplete"));
  OmiFeedbackState state = open;
  // Submitting shuts the panel but keeps the dislike, so the state ends as "closed" and not as
  // "neutral".
  state.finishSubmit();
  EXPECT_EQ(state, closed);
}

TEST(FeedbackLikes, LikeLikeLikeSendsGoodTwice) {
  OmiFeedbackState state;
  int sent = 0;
  for (int i = 0; i < 3; ++i) {
    // The presses switch the like on, off and on again, so the sum is 1 + 0 + 1 = 2.
    sent += state.pressLike() ? 1 : 0;
  }
  EXPECT_EQ(sent, 2);
  EXPECT_TRUE(state.liked);
}

}  // namespace
