/*
 * Tests the bar with which a user likes, dislikes or copies a reply, first on its own and then
 * inside a scrolling chat. Clicks change the bar's state, which is compared with what feedbackSent
 * reports and with the success notices. The Feedback fixture collects those notices in a list by
 * replacing a static hook, while FeedbackNotice leaves the hook alone to see the real notice.
 * Opening, closing and scrolling take simulated time, so the clock has to be advanced before their
 * results are read.
 */
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_get_feedback.h"
#include "mobile_pages/mobile_toast.h"
#include "shell/lower_dialog_tips.h"
#include "support/pieces_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

class Feedback : public PiecesFixture {
 protected:
  void SetUp() override {
    PiecesFixture::SetUp();
    // The hook is static and outlives the fixture, while the lambda writes into this object.
    // TearDown therefore has to replace it, or a later notice would reach a destroyed fixture.
    OmiGetFeedBack::successNotice = [this](const QString &text) { notices << text; };
  }
  void TearDown() override {
    // Restores the forwarding to OmiNotify, which the FeedbackNotice test depends on.
    OmiGetFeedBack::successNotice = [](const QString &text) { OmiNotify::success(text); };
    PiecesFixture::TearDown();
  }
  QStringList notices;
  void like(OmiGetFeedBack &bar) { QTest::mouseClick(bar.likeButton(), Qt::LeftButton); }
  // Waits out the panel's opening time, so the checks that follow see it settled. like() moves no
  // time, which lets a test see its effect at once.
  void dislike(OmiGetFeedBack &bar) {
    QTest::mouseClick(bar.dislikeButton(), Qt::LeftButton);
    advance(OmiGetFeedBack::kPanelMs);
  }
  void submit(OmiGetFeedBack &bar) {
    QTest::mouseClick(bar.submitButton(), Qt::LeftButton);
    advance(OmiGetFeedBack::kPanelCloseMs);
  }
};

TEST_F(Feedback, LikeLikeLikeSendsGoodTwice) {
  OmiGetFeedBack bar(QStringLiteral("msg-1"), QStringLiteral("Answer"), host.get());
  bar.show();
  // The clicks toggle: on sends "good", off sends nothing, on sends "good" again. Three clicks
  // thus give two messages and end in the liked state.
  like(bar);
  like(bar);
  like(bar);
  EXPECT_EQ(feedbackSent(2), (QStringList{QStringLiteral("good"), QStringLiteral("good")}));
  EXPECT_TRUE(bar.state().liked);
  const auto requests = sim.requests();
  // The message id given to the bar has to turn up in the request path.
  bool toMessage = false;
  for (const auto &r : requests) {
    toMessage |= r.path == QStringLiteral("/api/omi/messages/msg-1/feedback");
  }
  EXPECT_TRUE(toMessage);
}

TEST_F(Feedback, DislikeDislikeSendsNothingAndEndsNeutral) {
  OmiGetFeedBack bar(QStringLiteral("msg-1"), QStringLiteral("Answer"), host.get());
  bar.show();
  dislike(bar);
  EXPECT_TRUE(bar.state().panelOpen);
  EXPECT_TRUE(bar.panel()->isVisibleTo(&bar));
  // The second click takes the dislike back and closes the panel. Nothing was sent, because a
  // dislike goes out with the submit and not with the click.
  dislike(bar);
  EXPECT_EQ(bar.state(), OmiFeedbackState{});
  EXPECT_FALSE(bar.panel()->isVisibleTo(&bar));
  EXPECT_TRUE(feedbackSent().isEmpty());
}

TEST_F(Feedback, ChipThenSubmitSendsTheChipLabel) {
  OmiGetFeedBack bar(QStringLiteral("msg-2"), QStringLiteral("Answer"), host.get());
  bar.show();
  dislike(bar);
  // A chip fills the opinion box with its label, and submitting sends the box's text.
  QTest::mouseClick(bar.chips().at(1), Qt::LeftButton);
  EXPECT_EQ(bar.opinionBox()->toPlainText(), QStringLiteral("Answer incomplete"));
  submit(bar);
  EXPECT_EQ(feedbackSent(1), QStringList{QStringLiteral("Answer incomplete")});
  // Submitting closes the panel and empties the box, but the dislike itself remains.
  EXPECT_TRUE(bar.state().disliked);
  EXPECT_FALSE(bar.state().panelOpen);
  EXPECT_TRUE(bar.opinionBox()->toPlainText().isEmpty());
  EXPECT_EQ(notices, QStringList{QStringLiteral("Thank you for your feedback!")});
}

TEST_F(Feedback, BlankSubmitKeepsThePanel) {
  OmiGetFeedBack bar(QStringLiteral("msg-3"), QStringLiteral("Answer"), host.get());
  bar.show();
  dislike(bar);
  // Spaces and line breaks alone count as no opinion: nothing is sent, no thanks appear, and the
  // panel stays open for another try.
  bar.opinionBox()->setPlainText(QStringLiteral("  \n  "));
  submit(bar);
  EXPECT_TRUE(bar.state().panelOpen);
  EXPECT_TRUE(feedbackSent().isEmpty());
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Feedback, LikeWhileThePanelIsOpenRemovesItAndSendsGood) {
  OmiGetFeedBack bar(QStringLiteral("msg-4"), QStringLiteral("Answer"), host.get());
  bar.show();
  dislike(bar);
  like(bar);
  // Comparing the whole state shows that the like also clears what the dislike click had set.
  EXPECT_EQ(bar.state(), (OmiFeedbackState{true, false, false}));
  EXPECT_FALSE(bar.panel()->isVisibleTo(&bar));
  EXPECT_EQ(feedbackSent(1), QStringList{QStringLiteral("good")});
}

struct CopyCase {
  const char *message;
  const char *copied;
};

class FeedbackCopyBar : public Feedback, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(FeedbackCopyBar, CopiesPlainTextAndSaysSo) {
  // A known earlier text makes the empty case meaningful: the clipboard can end up empty only if
  // the copy really wrote to it.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  OmiGetFeedBack bar(QStringLiteral("msg-5"), QString::fromUtf8(GetParam().message), host.get());
  bar.show();
  QTest::mouseClick(bar.copyButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(GetParam().copied));
  EXPECT_EQ(notices, QStringList{QStringLiteral("Copied to clipboard")});
}

// In the first case the quoted line, the option block and the #appCmd suffix are dropped, and line
// breaks and double spaces shrink to one space, giving "Line one Line two". In the second nothing
// remains, yet the empty text is still copied and announced.
INSTANTIATE_TEST_SUITE_P(
    Copies, FeedbackCopyBar,
    ::testing::Values(CopyCase{"> note\nLine one\n\n<option>\nA\n</option>\nLine  two #appCmd JumpTo:3",
                               "Line one Line two"},
                      CopyCase{"> only a note\n<image>https://x.example/a.png</image>", ""}));

TEST_F(Feedback, ReplayedBarsStartNeutralWithoutAnimation) {
  controller->animateChat = false;
  OmiGetFeedBack bar(QStringLiteral("msg-6"), QStringLiteral("Answer"), host.get());
  bar.show();
  EXPECT_EQ(bar.state(), OmiFeedbackState{});
  EXPECT_DOUBLE_EQ(bar.entrance()->opacity(), 1);
  EXPECT_EQ(bar.entrance()->offset(), 0);
}

using FeedbackNotice = PiecesFixture;

TEST_F(FeedbackNotice, CopyShowsTheAssistantsSuccessNotice) {
  OmiGetFeedBack bar(QStringLiteral("msg-8"), QStringLiteral("Answer"), host.get());
  bar.show();
  QTest::mouseClick(bar.copyButton(), Qt::LeftButton);
  // The notice appears after a delay of its own, so the helper is looked for once that has passed.
  advance(shell::LowerDialogTipsHelper::AppearDelayMs);
  EXPECT_FALSE(host->findChildren<shell::LowerDialogTipsHelper *>().isEmpty());
  advance(5000);
}

class FeedbackScreens : public Feedback, public ::testing::WithParamInterface<int> {};

TEST_P(FeedbackScreens, NeutralLikedAndDislikedWithThePanel) {
  useLanguage(GetParam());
  const QString lang = GetParam() == 0 ? QStringLiteral("en") : QStringLiteral("zh");
  controller->animateChat = false;
  OmiGetFeedBack bar(QStringLiteral("msg-7"), QStringLiteral("Answer"), host.get());
  bar.show();
  grab(&bar, QStringLiteral("feedback_neutral_") + lang);
  like(bar);
  grab(&bar, QStringLiteral("feedback_liked_") + lang);
  // The same bar goes through its three looks in turn; the wait inside dislike() puts the opened
  // panel into the last picture.
  dislike(bar);
  grab(&bar, QStringLiteral("feedback_disliked_") + lang);
}

INSTANTIATE_TEST_SUITE_P(Languages, FeedbackScreens, ::testing::Values(0, 1));

}  // namespace

namespace {

// The bar inside a scrolling chat: tall fillers above it and, when asked, below it.
class FeedbackScroll : public Feedback {
 protected:
  // The 600 pixel filler exceeds the 300 pixel area, so the bar starts out of sight. Adding the
  // bar to the layout moves it from the host to the column, which the scroll area then owns, so
  // callers must not delete the result.
  OmiGetFeedBack *place(bool fillerBelow) {
    area = new QScrollArea(host.get());
    area->setGeometry(0, 0, 360, 300);
    area->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    auto *above = new QWidget;
    above->setFixedHeight(600);
    layout->addWidget(above);
    auto *bar = new OmiGetFeedBack(QStringLiteral("msg-9"), QStringLiteral("Answer"), host.get());
    layout->addWidget(bar);
    if (fillerBelow) {
      auto *below = new QWidget;
      below->setFixedHeight(600);
      layout->addWidget(below);
    }
    area->setWidget(column);
    area->show();
    // Lets the layout settle, so the scroll bar has its range before a test reads it.
    drain();
    return bar;
  }
  int value() const { return area->verticalScrollBar()->value(); }
  int maximum() const { return area->verticalScrollBar()->maximum(); }
  // Null until place() has run; value() and maximum() need it set.
  QScrollArea *area = nullptr;
};

TEST_F(FeedbackScroll, OpeningThePanelBringsItsBottomIntoView) {
  OmiGetFeedBack *bar = place(false);
  area->verticalScrollBar()->setValue(0);
  QTest::mouseClick(bar->dislikeButton(), Qt::LeftButton);
  drain();
  EXPECT_EQ(value(), maximum());  // jumped to the end once the panel appeared
  advance(OmiGetFeedBack::kPanelMs);
  drain();
  // The range grows while the panel opens, so the first jump is not enough. This end is read after
  // the opening, and the later scroll has to reach it.
  const int grown = maximum();
  advance(OmiGetFeedBack::kScrollBottomMs);
  drain();
  EXPECT_EQ(value(), grown);
  EXPECT_GT(grown, 300);
}

TEST_F(FeedbackScroll, TheFocusedBoxBringsThePanelNearTheTop) {
  OmiGetFeedBack *bar = place(true);
  QTest::mouseClick(bar->dislikeButton(), Qt::LeftButton);
  advance(OmiGetFeedBack::kPanelMs);
  // Lets the scroll that belongs to the opening finish first, so it cannot disturb the one caused
  // by the focus.
  advance(OmiGetFeedBack::kScrollBottomMs);
  area->verticalScrollBar()->setValue(0);
  // A widget gets keyboard focus only in an active window, so this comes before setFocus, and the
  // assertion below stops the test if the focus was not granted.
  host->activateWindow();
  bar->opinionBox()->setFocus();
  drain();
  ASSERT_TRUE(bar->opinionBox()->hasFocus());
  advance(OmiGetFeedBack::kScrollPanelMs);
  drain();
  // Scrolled down from the top to put the panel's top near a tenth of the viewport.
  const int top = bar->panel()->mapTo(area->viewport(), QPoint(0, 0)).y();
  // In a viewport about 300 pixels high, a tenth is about 30 and the upper limit about 45, which
  // leaves some room for rounding and margins.
  EXPECT_GE(top, 0);
  EXPECT_LE(top, int(area->viewport()->height() * 0.15));
  // A tap on the bar outside its controls gives the focus up again.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, 5));
  EXPECT_FALSE(bar->opinionBox()->hasFocus());
}

}  // namespace
