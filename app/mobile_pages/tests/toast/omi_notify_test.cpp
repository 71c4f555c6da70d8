/*
 * Checks the notices that OmiNotify and OmiTaskNotify show: how title and message are joined, and
 * whether the text lands in the bottom panel or the tip dialog. The joining is tested as a plain
 * function, without a window; the other cases run on the phone window fixture and its manual
 * clock.
 */
#include "mobile_pages/mobile_toast.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "support/phone_window_fixture.h"

namespace {

class OmiNotices : public PhoneWindowFixture {
 protected:
  // The overlay controllers are reached through a static call and can outlast the case. A derived
  // destructor runs before its base, so the dialog is hidden while the window and the overlay root
  // still exist.
  ~OmiNotices() override { shell::ShowDialogTips::overlayControllers().hideOverlay(); }
};

struct ComposeCase {
  const char *name;
  QString title;
  QString message;
  QString result;  // success and info
  QString error;
};

// GoogleTest finds this by overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const ComposeCase &c, std::ostream *os) {
  *os << c.name;
}

class OmiCompose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(OmiCompose, JoinsTrimmedTitleAndMessage) {
  EXPECT_EQ(mobile_toast::composeResultText(GetParam().title, GetParam().message), GetParam().result);
  EXPECT_EQ(mobile_toast::composeErrorText(GetParam().title, GetParam().message), GetParam().error);
}

// Both parts are trimmed first and the separator appears only when both have text: " Saved " and "
// to the album " join with a full-width colon for a result and with a line break for an error,
// while a message of blanks counts as none.
INSTANTIATE_TEST_SUITE_P(OmiNotify, OmiCompose,
                         ::testing::Values(ComposeCase{"Both", " Saved ", " to the album ",
                                                       "Saved：to the album", "Saved\nto the album"},
                                           ComposeCase{"TitleAlone", "  T  ", "", "T", "T"},
                                           ComposeCase{"MessageAlone", "", "m", "m", "m"},
                                           ComposeCase{"Neither", "", "  ", "", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OmiNotices, InfoShowsTheTrimmedTitleInTheBottomPanel) {
  auto panel = mobile_toast::_showLowerResult(mobile_toast::composeResultText("  T  ", ""));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->message, "T");
  OmiNotify::info(QStringLiteral("  T  "), QString());
  advance(10);
  EXPECT_FALSE(ToastManager::instance().isShown());  // not a toast
}

TEST_F(OmiNotices, ErrorWithNothingOpensTheTipDialogWithAnEmptyText) {
  OmiNotify::error(QString(), QString());
  flush();
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->showMessage(), "");
  EXPECT_EQ(tip->shownCode(), "0x001");
  EXPECT_FALSE(tip->iconType());
  OmiNotify::error(QStringLiteral("Save failed"), QStringLiteral("No space"));
  flush();
  tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->showMessage(), "Save failed\nNo space");
}

// The first end wins: after fail(), neither success() nor a late progress() changes the text.
// Progress text is put after the title with a space, and an empty one leaves the title alone.
TEST_F(OmiNotices, TaskNoticeTakesOneEndAndShowsProgressWithItsTitle) {
  auto task = OmiTaskNotify::start(QStringLiteral("Saving video"));
  ASSERT_NE(task->tips(), nullptr);
  task->progress(QString(), 0.5);
  EXPECT_EQ(task->tips()->message, "Saving video");
  EXPECT_EQ(task->tips()->progress, std::optional<qreal>(0.5));
  task->progress(QStringLiteral("3/4"), 0.75);
  EXPECT_EQ(task->tips()->message, "Saving video 3/4");
  task->fail(QStringLiteral("Failed"));
  task->success(QStringLiteral("Saved"));
  task->progress(QStringLiteral("late"), 1.0);
  EXPECT_EQ(task->tips()->message, "Failed");
  // The outcome is read only after ResultDelayMs has passed on the clock, with 10 ms to spare.
  advance(shell::LowerDialogTips::ResultDelayMs + 10);
  EXPECT_FALSE(task->tips()->success);
  advance(3000);
}

// With neither an overlay root nor a visible window a task gets no panel, yet it must still accept
// progress and reach its end.
TEST_F(OmiNotices, WithoutAWindowNothingIsShown) {
  shell::overlay_host::setRoot(nullptr);
  window->hide();
  auto task = OmiTaskNotify::start(QStringLiteral("Saving"));
  EXPECT_EQ(task->tips(), nullptr);
  task->progress(QStringLiteral("x"), 0.1);
  task->success(QStringLiteral("done"));
  EXPECT_TRUE(task->finished());
  EXPECT_EQ(mobile_toast::_showLowerResult(QStringLiteral("t")), nullptr);
}

}  // namespace
