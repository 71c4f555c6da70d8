/*
 * Follows the phone's dialogs from request to result. A request shows at once when the screen is
 * free, or 300 ms after it has pushed out another dialog, and it completes through a button, a
 * dismissal, a replacement or a refusal. Tests start requests without waiting for them, move time
 * on with advance, and then look at both the dialog on screen and the awaited result. The current
 * dialog is reached through static functions rather than through an object of the test, so loops
 * dismiss it before their next round begins.
 */
#include "mobile_pages/assistant_window_overlays.h"
#include "mobile_pages/show_printer_dialog.h"
#include "support/phone_window_fixture.h"
#include "testing/console_capture.h"

#include <QPushButton>
#include <QTest>

namespace {

class PhoneDialog : public PhoneWindowFixture {
 public:
  // Gives a request that is ready to show; tests change single fields of the returned value before
  // starting it. It is static and public because the end cases further down are plain lambdas
  // outside the class and call it too.
  static ShowMobileDialogTips request(const QString &title, ShowMobileDialogTips::Action onConfirm = {}) {
    ShowMobileDialogTips r;
    r.title = title;
    r.message = QStringLiteral("The printer at 10.0.0.5 was connected by another computer.");
    r.confirmText = QStringLiteral("Reconnect");
    r.onConfirm = std::move(onConfirm);
    return r;
  }
  // Null when no dialog is on screen, which includes the 300 ms between a replaced dialog and its
  // successor.
  static ShowPrinterDialog *shown() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  // Joins the wrapped lines with a space, so a title compares as one text however it was broken.
  // With no dialog on screen the result is an empty string, not a crash.
  static QString shownTitle() {
    auto *dialog = shown();
    return dialog ? dialog->titleLines().join(QLatin1Char(' ')) : QString();
  }
  // A null button fails the test, but the assertion returns only from this helper; the calling
  // test goes on with its next line.
  static void click(QPushButton *button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

// How a confirmation ends, and what confirm and confirmOrNull make of it.
struct EndCase {
  // Serves as the suffix of the test's name and is also compared in the test body, where
  // "Abandoned" switches shouldShow to false. Renaming that case here alone would change what it
  // tests.
  const char *name;
  // Runs after the request was started and has to bring it to its end, unless the request has
  // ended already.
  std::function<void(PhoneDialog &)> end;
  // What confirmOrNull shall return. The expectation for confirm is derived from it, with nullopt
  // becoming false.
  std::optional<bool> orNull;
};

// GoogleTest finds this by its name and prints the case with it; without it, messages would show
// the bytes of the struct.
void PrintTo(const EndCase &c, std::ostream *os) {
  *os << c.name;
}

// The fixture already brings the test base class, so only the parameter interface is added here.
class ConfirmEnds : public PhoneDialog, public ::testing::WithParamInterface<EndCase> {};

// Each case runs twice, first through confirm and then through confirmOrNull. Cancelled gives
// false both times; Abandoned gives false and then nullopt, the only case in which the two differ.
TEST_P(ConfirmEnds, ConfirmIsTrueOnlyOnConfirmAndConfirmOrNullIsNoneOnlyWhenAbandoned) {
  for (const bool orNull : {false, true}) {
    SCOPED_TRACE(orNull ? "confirmOrNull" : "confirm");
    bool wanted = true;
    ShowMobileDialogTips::ConfirmOptions options;
    options.shouldShow = [&wanted] { return wanted; };
    // The name is wrapped in a std::string because comparing two char pointers would compare
    // addresses. The flag must be set before the request starts, since shouldShow is asked right
    // then.
    if (GetParam().name == std::string("Abandoned")) {
      wanted = false;
    }
    // Only one of the two is started in a round and the other stays empty. Started together, the
    // second would replace the first and end it with cancel.
    auto plain =
        orNull ? Awaited<bool>() : start(ShowMobileDialogTips::confirm(QStringLiteral("Go on?"), options));
    auto nullable = orNull ? start(ShowMobileDialogTips::confirmOrNull(QStringLiteral("Go on?"), options))
                           : Awaited<std::optional<bool>>();
    GetParam().end(*this);
    if (orNull) {
      ASSERT_TRUE(nullable.done());
      EXPECT_EQ(nullable.get(), GetParam().orNull);
    } else {
      ASSERT_TRUE(plain.done());
      EXPECT_EQ(plain.get(), GetParam().orNull.value_or(false));
    }
    advance(300);  // a replacement shows, and is closed for the next round
    ShowMobileDialogTips::dismissCurrentDialog();
    flush();
  }
}

// The last argument builds the test names from the case names, so these must be unique and hold
// only characters allowed in a test name, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Dialog, ConfirmEnds,
    ::testing::Values(
        EndCase{"Confirmed",
                [](PhoneDialog &) {
                  QTest::mouseClick(
                      qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog())->confirmButton(),
                      Qt::LeftButton);
                },
                true},
        EndCase{"Cancelled",
                [](PhoneDialog &) {
                  QTest::mouseClick(
                      qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog())->cancelButton(),
                      Qt::LeftButton);
                },
                false},
        EndCase{"Replaced",
                [](PhoneDialog &) {
                  // The new request ends the one under test as soon as it starts. Its own result
                  // is of no interest here.
                  auto next = start(ShowMobileDialogTips::show(PhoneDialog::request("next")));
                  Q_UNUSED(next);
                },
                false},
        EndCase{"Abandoned", [](PhoneDialog &) {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PhoneDialog, ASecondRequestClosesTheFirstWithCancelAndShowsItself300msLater) {
  auto first = start(ShowMobileDialogTips::show(request("first")));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shownTitle(), "first");
  // Starting the second request completes the first within the same call: the result is there
  // before any time has passed.
  auto second = start(ShowMobileDialogTips::show(request("second")));
  ASSERT_TRUE(first.done());
  EXPECT_EQ(first.get(), MobileDialogResult::cancel);
  EXPECT_EQ(shown(), nullptr);  // the screen is clear in between
  // Stops one millisecond short of the 300, so the next step proves the exact moment and not just
  // that the dialog comes at some time.
  advance(299);
  EXPECT_EQ(shown(), nullptr);
  advance(1);
  EXPECT_EQ(shownTitle(), "second");
  EXPECT_FALSE(second.done());
}

// A request replaced while it waits its 300 ms is never shown; the newest one is.
TEST_F(PhoneDialog, ARequestReplacedBeforeItWasShownEndsWithCancelAndNeverAppears) {
  auto first = start(ShowMobileDialogTips::show(request("first")));
  auto second = start(ShowMobileDialogTips::show(request("second")));
  // Counted from the second request, the third comes at 100 ms. The second ends at 300 ms, and
  // only then do the 300 ms of the third begin: it is still missing at 599 and shows at 600.
  advance(100);
  // The third waits for the second's preparation, then replaces it before it shows.
  auto third = start(ShowMobileDialogTips::show(request("third")));
  EXPECT_FALSE(second.done());
  advance(200);
  ASSERT_TRUE(second.done());
  EXPECT_EQ(second.get(), MobileDialogResult::cancel);
  EXPECT_EQ(shown(), nullptr);
  advance(299);
  EXPECT_EQ(shown(), nullptr);
  advance(1);
  EXPECT_EQ(shownTitle(), "third");
  // Nothing may come up late and push the third one out, neither the first nor the second request.
  advance(1000);
  EXPECT_EQ(shownTitle(), "third");
  EXPECT_FALSE(third.done());
}

TEST_F(PhoneDialog, ShouldShowFalseLeavesTheDialogOnScreenAloneAndIsAbandoned) {
  auto onScreen = start(ShowMobileDialogTips::show(request("on screen")));
  QWidget *before = shown();
  ASSERT_NE(before, nullptr);
  int asked = 0;
  ShowMobileDialogTips unwanted = request("unwanted");
  unwanted.shouldShow = [&asked] {
    ++asked;
    return false;
  };
  // The question comes before anything is closed, so a no costs the dialog on screen nothing. One
  // call is enough, as there is no second question after a refusal.
  auto refused = start(ShowMobileDialogTips::show(unwanted));
  ASSERT_TRUE(refused.done());
  EXPECT_EQ(refused.get(), MobileDialogResult::abandoned);
  EXPECT_EQ(asked, 1);
  advance(1000);
  EXPECT_EQ(shown(), before);
  EXPECT_FALSE(onScreen.done());

  // Asked a second time just before it is shown: a no then abandons it too.
  bool wanted = true;
  ShowMobileDialogTips late = request("late");
  late.shouldShow = [&wanted] { return wanted; };
  auto changedItsMind = start(ShowMobileDialogTips::show(late));
  // The first yes has already closed the old dialog. When the answer turns to no 300 ms later, the
  // old one does not come back and the screen stays empty.
  ASSERT_TRUE(onScreen.done());
  EXPECT_EQ(onScreen.get(), MobileDialogResult::cancel);
  wanted = false;
  advance(300);
  ASSERT_TRUE(changedItsMind.done());
  EXPECT_EQ(changedItsMind.get(), MobileDialogResult::abandoned);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(ShowMobileDialogTips::hasCurrentDialog());
}

// A failing preparation reaches its caller and does not hold up the requests after it.
TEST_F(PhoneDialog, AThrowingShouldShowFailsItsRequestAndTheNextOneStillShows) {
  ShowMobileDialogTips failing = request("failing");
  // The return type has to be written out: a body that only throws would be deduced as void and
  // would not fit a callback that returns bool.
  failing.shouldShow = []() -> bool { throw std::runtime_error("screen state unreadable"); };
  auto error = std::make_shared<QString>();
  // The lambda object is gone at the end of this statement, while its coroutine may live on. It
  // therefore captures nothing and takes all it needs as parameters, which are kept in the
  // coroutine's frame.
  [](ShowMobileDialogTips r, std::shared_ptr<QString> error) -> QCoro::Task<> {
    try {
      co_await ShowMobileDialogTips::show(std::move(r));
    } catch (const std::exception &e) {
      *error = QString::fromUtf8(e.what());
    }
  }(failing, error);
  EXPECT_EQ(*error, "screen state unreadable");
  // The title is there without any advance: the failed request left no dialog that would have to
  // be replaced first.
  auto next = start(ShowMobileDialogTips::show(request("next")));
  EXPECT_EQ(shownTitle(), "next");
}

TEST_F(PhoneDialog, DismissFromOutsideCompletesWithItsResultWithoutRunningTheAction) {
  ShowMobileDialogTips::dismissCurrentDialog();  // none: nothing happens
  EXPECT_FALSE(ShowMobileDialogTips::hasCurrentDialog());
  int confirmed = 0;
  auto dialog = start(ShowMobileDialogTips::show(request("outside", [&confirmed] { ++confirmed; })));
  // Turns null when the widget is destroyed, which shows that the dialog is really deleted and not
  // just hidden. That is checked after flush, not straight after the dismissal.
  QPointer<QWidget> view = shown();
  // Even with confirm as the result, the confirm action does not run. Actions belong to the
  // buttons; a dismissal only hands its result to whoever waits.
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  ASSERT_TRUE(dialog.done());
  EXPECT_EQ(dialog.get(), MobileDialogResult::confirm);
  EXPECT_EQ(confirmed, 0);
  flush();
  EXPECT_TRUE(view.isNull());
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);  // completed once only
  EXPECT_EQ(dialog.get(), MobileDialogResult::confirm);
}

// Each button closes the dialog before its action, so the action can open the next
// dialog at once, without the 300 ms of a replacement.
TEST_F(PhoneDialog, ButtonsCloseFirstThenRunTheirActionOnce) {
  struct ButtonCase {
    const char *name;
    // A pointer to the getter instead of a button, because each round builds a new dialog with new
    // buttons.
    QPushButton *(ShowPrinterDialog::*button)() const;
    MobileDialogResult result;
  };
  const ButtonCase cases[] = {
      {"confirm", &ShowPrinterDialog::confirmButton, MobileDialogResult::confirm},
      {"middle", &ShowPrinterDialog::middleButton, MobileDialogResult::middle},
      {"cancel", &ShowPrinterDialog::cancelButton, MobileDialogResult::cancel},
  };
  for (const ButtonCase &c : cases) {
    SCOPED_TRACE(c.name);
    int runs = 0;
    bool closedBeforeAction = false;
    std::optional<Awaited<MobileDialogResult>> next;
    // One action serves all three buttons. It notes whether the old dialog is gone and opens the
    // next from within the click. It holds references to locals of this round, so it must have run
    // before the round ends, which the click sees to.
    ShowMobileDialogTips::Action action = [&] {
      ++runs;
      closedBeforeAction = !ShowMobileDialogTips::hasCurrentDialog();
      next = start(ShowMobileDialogTips::show(request("next")));
    };
    ShowMobileDialogTips r = request("buttons");
    r.onConfirm = action;
    // The middle button exists only if both its text and its action are set; without this line the
    // round for it would have no button to click.
    r.middleText = QStringLiteral("Later");
    r.onMiddle = action;
    r.onCancel = action;
    auto dialog = start(ShowMobileDialogTips::show(r));
    ASSERT_NE(shown(), nullptr);
    click((shown()->*c.button)());
    ASSERT_TRUE(dialog.done());
    EXPECT_EQ(dialog.get(), c.result);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(closedBeforeAction);
    EXPECT_EQ(shownTitle(), "next");
    ShowMobileDialogTips::dismissCurrentDialog();
    // Checks first that the action has filled next at all. The dismissal was called without a
    // result, and cancel is what arrives.
    ASSERT_TRUE(next && next->done());
    EXPECT_EQ(next->get(), MobileDialogResult::cancel);
    flush();
  }
}

TEST_F(PhoneDialog, MiddleButtonOnlyWithBothTextAndAction) {
  ShowMobileDialogTips textOnly = request("text only");
  textOnly.middleText = QStringLiteral("Later");
  auto a = start(ShowMobileDialogTips::show(textOnly));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->middleButton(), nullptr);
  EXPECT_EQ(shown()->cancelButton()->text(), "Cancel");  // DEF_LANG_CANCEL_2

  ShowMobileDialogTips both = request("both");
  both.middleText = QStringLiteral("Later");
  both.onMiddle = [] {};
  both.cancelText = QStringLiteral("Not now");
  auto b = start(ShowMobileDialogTips::show(both));
  // The dialog with only a text is still on screen, so this request replaces it and needs the 300
  // ms.
  advance(300);
  ASSERT_NE(shown(), nullptr);
  ASSERT_NE(shown()->middleButton(), nullptr);
  EXPECT_EQ(shown()->middleButton()->text(), "Later");
  EXPECT_EQ(shown()->cancelButton()->text(), "Not now");
  // Confirm, middle, cancel, one under the other.
  EXPECT_LT(shown()->confirmButton()->y(), shown()->middleButton()->y());
  EXPECT_LT(shown()->middleButton()->y(), shown()->cancelButton()->y());
}

// A notice that only tells: an empty cancel text leaves one button over the whole box.
TEST_F(PhoneDialog, AnEmptyCancelTextLeavesConfirmAlone) {
  ShowMobileDialogTips told = request("told");
  told.cancelText = QString();
  auto a = start(ShowMobileDialogTips::show(told));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->cancelButton(), nullptr);
  // The button starts at the left edge of the box and is as wide as the box, so no gap stays where
  // cancel would have been.
  EXPECT_EQ(shown()->confirmButton()->geometry().left(), shown()->boxRect().left());
  EXPECT_EQ(shown()->confirmButton()->width(), shown()->boxRect().width());
  QTest::mouseClick(shown()->confirmButton(), Qt::LeftButton);
  flush();
  ASSERT_TRUE(a.done());
  EXPECT_EQ(a.get(), MobileDialogResult::confirm);
}

TEST_F(PhoneDialog, AContextWhoseScreenWasClosedIsAbandoned) {
  auto *screen = new QWidget(window.get());
  // A dialog has to be up first: it makes the next request wait, and only during that wait can its
  // screen be deleted before it shows.
  auto onScreen = start(ShowMobileDialogTips::show(request("on screen")));
  auto fromScreen =
      start(ShowMobileDialogTips::showInfoDialog(QStringLiteral("OK"), QStringLiteral("Info"), screen, {}));
  delete screen;  // closed during the 300 ms
  advance(300);
  ASSERT_TRUE(fromScreen.done());
  EXPECT_EQ(fromScreen.get(), MobileDialogResult::abandoned);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(ShowMobileDialogTips::hasCurrentDialog());
}

TEST_F(PhoneDialog, WithContextPrefersTheAssistantWindowsOverlayWhileItIsThere) {
  QWidget assistant;
  assistant.resize(400, 600);
  assistant.show();
  // Registered for this test, the object tells dialogs which assistant overlays there are. The
  // test changes its two pointers step by step and checks in which window the dialog lands.
  auto &overlays = core::ServiceLocator::instance().put<AssistantWindowOverlays>(
      std::make_unique<AssistantWindowOverlays>());
  auto chat = std::make_unique<QWidget>();
  chat->resize(300, 500);
  overlays.chatWindowOverlay = chat.get();
  auto *screen = new QWidget(window.get());

  auto inAssistant =
      start(ShowMobileDialogTips::showInfoDialog(QStringLiteral("OK"), QStringLiteral("Info"), screen, {}));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->window(), chat.get());  // the chat overlay stands in for the window overlay
  // Showing the dialog has also written the chat overlay into windowOverlay, so the choice is
  // remembered there and not only used once.
  EXPECT_EQ(overlays.windowOverlay, chat.get());
  EXPECT_EQ(shownTitle(), "Info");  // DEF_LANG_DEVICES_INFO

  // With both overlays set, the window overlay wins over the chat overlay.
  overlays.windowOverlay = &assistant;
  auto second = start(
      ShowMobileDialogTips::showErrorDialog(QStringLiteral("OK"), QStringLiteral("Failed"), screen, {}));
  advance(300);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->window(), &assistant);
  EXPECT_EQ(shownTitle(), "Error");

  // Both gone: the screen's own window.
  ShowMobileDialogTips::dismissCurrentDialog();
  flush();
  // This one must be cleared by hand because its widget still lives. The chat pointer becomes null
  // by itself when the chat widget is deleted, as the last check shows.
  overlays.windowOverlay = nullptr;
  chat.reset();
  auto third =
      start(ShowMobileDialogTips::showInfoDialog(QStringLiteral("OK"), QStringLiteral("Info"), screen, {}));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->window(), window.get());
  EXPECT_TRUE(overlays.chatWindowOverlay.isNull());
}

TEST_F(PhoneDialog, NoRootWindowAbandonsAndAGoneOverlayStillCompletes) {
  // Without a root there is no place for a dialog. The request ends as abandoned at once instead
  // of waiting for a window.
  shell::overlay_host::setRoot(nullptr);
  auto nowhere =
      start(ShowMobileDialogTips::showWarningDialog(QStringLiteral("OK"), QStringLiteral("m"), {}));
  ASSERT_TRUE(nowhere.done());
  EXPECT_EQ(nowhere.get(), MobileDialogResult::abandoned);

  auto other = std::make_unique<QWidget>();
  other->resize(390, 844);
  shell::overlay_host::setRoot(other.get());
  auto onGone = start(ShowMobileDialogTips::showWarningDialog(QStringLiteral("OK"), QStringLiteral("m"), {}));
  ASSERT_NE(shown(), nullptr);
  other.reset();  // the overlay goes while the dialog shows
  // Capturing starts after the overlay was deleted, so the text can only come from the dismissal.
  // The message is logged, yet the caller still gets its cancel.
  ConsoleCapture console;
  ShowMobileDialogTips::dismissCurrentDialog();
  ASSERT_TRUE(onGone.done());
  EXPECT_EQ(onGone.get(), MobileDialogResult::cancel);
  EXPECT_TRUE(
      console.text().contains(QStringLiteral("[ShowMobileDialog] 移除 overlay 失败(Overlay 可能已销毁): ")))
      << console.text().toStdString();
  // The root was moved to a widget that no longer exists, so it is set back to the fixture's
  // window.
  shell::overlay_host::setRoot(window.get());
}

// The icon table, and the looks the screenshots show.
TEST_F(PhoneDialog, IconTypesChooseIconTitleAndConfirmColours) {
  struct IconCase {
    // Each row holds an icon type with its asset, its title and confirm colours as 0xAARRGGBB, and
    // the name of its screenshot. Only the warning has two colours, an orange title over a blue
    // confirm button; info and error use one for both.
    DialogIconType type;
    const char *asset;
    QRgb title;
    QRgb confirm;
    const char *screen;
  };
  const IconCase cases[] = {
      {DialogIconType::warning, "assets/notification_center/warning.svg", 0xFFE77D1F, 0xFF0A84FF,
       "dialog_warning"},
      {DialogIconType::info, "assets/notification_center/info.svg", 0xFF0A84FF, 0xFF0A84FF, "dialog_info"},
      {DialogIconType::error, "assets/notification_center/error.svg", 0xFFFF453A, 0xFFFF453A, "dialog_error"},
  };
  for (const IconCase &c : cases) {
    EXPECT_EQ(ShowPrinterDialog::iconAsset(c.type), c.asset);
    // The prefix looks into the compiled-in Qt resources, so this fails when an icon is named in
    // the table but not built into the program.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + c.asset)) << c.asset;
    EXPECT_EQ(ShowPrinterDialog::titleColor(c.type).rgba(), c.title);
    EXPECT_EQ(ShowPrinterDialog::confirmColor(c.type).rgba(), c.confirm);
    ShowMobileDialogTips r = request(QStringLiteral("Printer taken over"));
    r.iconType = c.type;
    auto dialog = start(ShowMobileDialogTips::show(r));
    advance(300);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->geometry(), window->rect());  // the whole window is covered
    saveScreen(c.screen);
    ShowMobileDialogTips::dismissCurrentDialog();
  }
  ShowMobileDialogTips r =
      request(QStringLiteral("A title long enough that it has to be cut after its second line of text"));
  r.middleText = QStringLiteral("Later");
  r.onMiddle = [] {};
  auto dialog = start(ShowMobileDialogTips::show(r));
  advance(300);
  ASSERT_NE(shown(), nullptr);
  const QStringList lines = shown()->titleLines();
  ASSERT_EQ(lines.size(), 2);
  // U+2026 is the single ellipsis character; three separate dots would not pass.
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
  saveScreen("dialog_middle_button");
}

}  // namespace
