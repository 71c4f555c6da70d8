// The editor's own message and confirmation dialogs: their looks by record, buttons,
// keyboard, the launcher's own slot beside the application's, and the desktop
// confirmation of the file operations.
#include "label_editor/views/desktop_file_operations.h"
#include "label_editor/views/help_widget.h"
#include "shell/lower_dialog_tips.h"

#include "core/manual_clock.h"
#include "i18n/app_localization.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <memory>

namespace {

// Gives each test a shown window as the overlay root and a clock that moves only when the test
// steps it, so fades and timeouts are exact.
class EditorDialogs : public ::testing::Test {
 protected:
  EditorDialogs() {
    window = std::make_unique<QMainWindow>();
    window->resize(1280, 720);
    window->show();
    shell::overlay_host::setRoot(window.get());
  }
  // Both slots are static and outlive the test, so they are emptied while the window still exists.
  // The root is cleared last, before the window member is destroyed, so that no pointer to a dead
  // window stays behind.
  ~EditorDialogs() override {
    slot().hideOverlay();
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    testing_support::stepClock(clock, 0);
    shell::overlay_host::setRoot(nullptr);
  }

  // The editor's own slot. The application's dialogs use the one of shell::ShowDialogTips, and the
  // tests must ask the right one.
  static shell::OverlayControllers &slot() { return help_widget::ShowDialogTips::overlayControllers(); }
  static shell::TipRecord record(bool iconType, const char *code, const char *message = "Message") {
    return shell::Tips::customTips(QString::fromLatin1(code), iconType, QString::fromLatin1(message));
  }
  // Null when the slot is empty or holds another kind of dialog, so the tests assert on the result
  // before using it.
  template <class T>
  T *shownAs() const {
    return qobject_cast<T *>(slot().entry());
  }
  static QList<ui_widgets::Button *> buttons(QWidget *dialog) {
    return dialog->findChildren<ui_widgets::Button *>();
  }
  void advance(qint64 ms) { testing_support::stepClock(clock, ms); }
  // The window as a PNG under /tmp/label_editor_dialogs (looked at by hand).
  void grab(const char *name) {
    advance(0);
    QDir().mkpath(QStringLiteral("/tmp/label_editor_dialogs"));
    window->grab().save(QStringLiteral("/tmp/label_editor_dialogs/%1.png").arg(QString::fromLatin1(name)));
  }

  // The clock is declared before the scope that installs it and therefore outlives it. Both exist
  // before the constructor body creates the window.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  std::unique_ptr<QMainWindow> window;
};

// The code passed in and the code displayed are separate fields because a success does not show
// its own: "0x123" goes in and "0x00" is shown, while a failure shows "0x001" as given.
struct TipLookCase {
  const char *name;
  bool iconType;
  const char *code;
  const char *shownCode;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case prints its name instead
// of the bytes of the struct.
void PrintTo(const TipLookCase &c, std::ostream *os) {
  *os << c.name;
}

class TipLooks : public EditorDialogs, public ::testing::WithParamInterface<TipLookCase> {};

TEST_P(TipLooks, TheCodeLineFollowsTheIcon) {
  const TipLookCase &c = GetParam();
  help_widget::ShowDialogTips(record(c.iconType, c.code, "The label was saved."), "tips").show();
  auto *tip = shownAs<help_widget::DialogTips>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->iconType(), c.iconType);
  EXPECT_EQ(tip->shownCode(), c.shownCode);
  ASSERT_EQ(buttons(tip).size(), 1);
  EXPECT_EQ(buttons(tip)[0]->params().label, "Confirmed");
  grab(c.iconType ? "editor_tip_success" : "editor_tip_failure");
  // The backdrop closes a message.
  QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(5, 5));
  // Closing fades out on the test clock, so the slot empties only after this step.
  advance(450);
  EXPECT_FALSE(slot().shown());
}

INSTANTIATE_TEST_SUITE_P(Records, TipLooks,
                         ::testing::Values(TipLookCase{"Failure", false, "0x001", "0x001"},
                                           TipLookCase{"Success", true, "0x123", "0x00"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorDialogs, AQuestionHasTwoOrThreeButtonsAndReadsReconnectFor3003) {
  help_widget::ShowDialogTips(
      record(false, "3003", "The printer is gone."), "cancel", [] {}, [] {})
      .show();
  // The mode string picks the class: "cancel" and "withCancel" give a DialogTipsWithCancel, "tips"
  // a DialogTips.
  auto *question = shownAs<help_widget::DialogTipsWithCancel>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(buttons(question).size(), 2);
  // The label depends on the record's code: "3003" turns the usual "Confirmed" into "Reconnect",
  // as the second question with "0x000" shows.
  EXPECT_EQ(question->confirmButton()->params().label, "Reconnect");
  grab("editor_question_reconnect");

  help_widget::ShowDialogTips(
      record(true, "0x000", "Content not saved. Do you want to create a new file?"), "withCancel", [] {},
      [] {}, [] {}, "No")
      .show();
  // Fetched again because the second show() replaced the first question, and the old pointer must
  // not be used any more.
  question = shownAs<help_widget::DialogTipsWithCancel>();
  ASSERT_NE(question, nullptr);
  ASSERT_EQ(buttons(question).size(), 3);
  ASSERT_NE(question->thirdButton(), nullptr);
  EXPECT_EQ(question->confirmButton()->params().label, "Confirmed");
  EXPECT_EQ(question->thirdButton()->params().label, "No");
  // Button positions mean something only once the dialog has been laid out. Left to right the
  // order is confirm, third button, cancel.
  advance(0);
  EXPECT_LT(question->confirmButton()->x(), question->thirdButton()->x());
  EXPECT_LT(question->thirdButton()->x(), question->cancelButton()->x());
  grab("editor_question_three_buttons");
}

struct KeyCase {
  const char *name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int confirms;
  int cancels;
};

void PrintTo(const KeyCase &c, std::ostream *os) {
  *os << c.name;
}

class QuestionKeys : public EditorDialogs, public ::testing::WithParamInterface<KeyCase> {};

// Each key is sent twice, yet the counters must end at one answer in total: Return gives 1 confirm
// and 0 cancels, Escape 0 and 1.
TEST_P(QuestionKeys, EscapeCancelsAndEnterConfirmsOnce) {
  const KeyCase &c = GetParam();
  int confirms = 0;
  int cancels = 0;
  help_widget::ShowDialogTips(
      record(true, "0x000"), "cancel", [&] { ++confirms; }, [&] { ++cancels; })
      .show();
  auto *question = shownAs<help_widget::DialogTipsWithCancel>();
  ASSERT_NE(question, nullptr);
  advance(0);  // the keyboard comes after the first frame
  QTest::keyClick(question, c.key, c.modifiers);
  QTest::keyClick(question, c.key, c.modifiers);  // closing: a second key answers nothing
  EXPECT_EQ(confirms, c.confirms);
  EXPECT_EQ(cancels, c.cancels);
  EXPECT_TRUE(slot().shown());  // still fading
  advance(450);
  EXPECT_FALSE(slot().shown());
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter with a modifier, so
// both need a case.
INSTANTIATE_TEST_SUITE_P(Keys, QuestionKeys,
                         ::testing::Values(KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 0, 1},
                                           KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 1, 0},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorDialogs, TheBackdropOfAQuestionDoesNothing) {
  int cancels = 0;
  help_widget::ShowDialogTips(record(true, "0x000"), "cancel", {}, [&] { ++cancels; }).show();
  QTest::mouseClick(slot().entry(), Qt::LeftButton, {}, QPoint(5, 5));
  // Longer than the 450 ms after which a closing dialog is gone, so a question that had begun to
  // close would be noticed here.
  advance(500);
  EXPECT_TRUE(slot().shown());
  EXPECT_EQ(cancels, 0);
}

TEST_F(EditorDialogs, ASecondDialogReplacesTheFirstAndOneShownByACallbackStays) {
  help_widget::ShowDialogTips(record(true, "0x000", "first"), "tips").show();
  help_widget::ShowDialogTips(record(true, "0x000", "second"), "tips").show();
  advance(0);
  ASSERT_NE(shownAs<help_widget::DialogTips>(), nullptr);
  EXPECT_EQ(shownAs<help_widget::DialogTips>()->showMessage(), "second");
  // A widget released with deleteLater() stays a child of the window until its deferred delete is
  // delivered. Without this the replaced dialog could still be counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->findChildren<shell::DialogTips *>().size(), 1);

  // The confirm callback opens the next dialog while the question is still closing. The end of
  // that close must not take the newcomer out of the slot they share.
  help_widget::ShowDialogTips(record(true, "0x000", "question"), "cancel", [] {
    help_widget::ShowDialogTips(record(true, "0x000", "next"), "tips").show();
  }).show();
  auto *question = shownAs<help_widget::DialogTipsWithCancel>();
  ASSERT_NE(question, nullptr);
  QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
  // Well past the 450 ms fade of the question, so a late hide would have happened by now.
  advance(1000);
  ASSERT_TRUE(slot().shown());
  ASSERT_NE(shownAs<help_widget::DialogTips>(), nullptr);
  EXPECT_EQ(shownAs<help_widget::DialogTips>()->showMessage(), "next");
}

TEST_F(EditorDialogs, OneOfTheEditorsAndOneOfTheApplicationsShowTogether) {
  shell::ShowDialogTips(record(false, "0x001", "application"), "tips").show();
  help_widget::ShowDialogTips(record(true, "0x000", "editor"), "tips").show();
  advance(0);
  EXPECT_TRUE(shell::ShowDialogTips::overlayControllers().shown());
  EXPECT_TRUE(slot().shown());
  EXPECT_NE(shell::ShowDialogTips::overlayControllers().entry(), slot().entry());
}

// Three malformed records: an object without "code", one whose "iconType" is a string instead of a
// boolean, and an array. Each must make show() return null and leave the slot empty.
TEST_F(EditorDialogs, ARecordLackingAKeyOrOfTheWrongKindShowsNothing) {
  shell::TipRecord missing = record(true, "0x000");
  missing.erase("code");
  shell::TipRecord wrongKind = record(true, "0x000");
  wrongKind["iconType"] = "yes";
  for (const shell::TipRecord &bad : {missing, wrongKind, shell::TipRecord::array()}) {
    EXPECT_EQ(help_widget::ShowDialogTips(bad, "tips").show(), nullptr) << bad.dump();
    EXPECT_FALSE(slot().shown());
  }
}

TEST_F(EditorDialogs, TheDesktopConfirmationAnswersByItsButtonsAndAReplacementCancels) {
  label_editor::DesktopFileOperationDialogs dialogs;
  for (const bool confirm : {true, false}) {
    // The task runs up to the point where it waits for an answer, so the question is already on
    // screen when the next line looks for it.
    RunningTask<bool> asking(dialogs.confirm(QStringLiteral("File Already Exists, Overwrite?")));
    // This confirmation sits in the application's slot and is a shell dialog, so slot() and
    // shownAs() would not find it.
    auto *question =
        qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
    ASSERT_NE(question, nullptr);
    if (confirm)
      grab("editor_overwrite_question");
    EXPECT_FALSE(asking.done());
    QTest::mouseClick(confirm ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
    // The answer arrives with the click, not at the end of the fade.
    ASSERT_TRUE(asking.done());
    EXPECT_EQ(asking.take(), confirm);
    // Lets the fade finish, so the next round starts with an empty slot.
    advance(450);
  }
  RunningTask<bool> replaced(dialogs.confirm(QStringLiteral("question")));
  shell::ShowDialogTips(record(true, "0x000", "another"), "tips").show();
  // Delivers pending deferred deletes before the check, so an answer that comes only with the
  // destruction of the replaced question has arrived too.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(replaced.done());
  EXPECT_FALSE(replaced.take());
}

// Follows one panel through its states on the clock: loading is visible after 600 ms, the result
// has replaced it 300 ms after operationDone(), and 3000 ms later the panel is gone by itself.
TEST_F(EditorDialogs, TheBottomPanelOfASaveShowsItsTextThenItsResult) {
  auto tips = label_editor::fileCommandTips(QStringLiteral("saveFile"));
  EXPECT_EQ(tips->panel().message, "Save File");
  EXPECT_EQ(tips->panel().bottomPadding, 35);
  tips->showLoading();
  advance(600);
  EXPECT_TRUE(tips->panel().overlayControllers().shown());
  grab("editor_save_notice");
  tips->operationDone(true);
  advance(300);
  EXPECT_FALSE(tips->panel().loading);
  EXPECT_TRUE(tips->panel().success);
  advance(3000);
  EXPECT_FALSE(tips->panel().overlayControllers().shown());
}

}  // namespace
