/*
 * Checks the shell's modal tips, confirmations, loading cover, progress panel and firmware update
 * dialog through the widgets that they place in overlay slots. A test shows a dialog, casts the
 * slot's entry to the expected class, clicks or steps time, and then reads the slot again. Tips
 * and update dialogs each use a static slot that outlives a test's local objects, while a loading
 * cover or progress panel is reached through the object that shows it. Closing usually fades
 * first, so a dialog stays in its slot for about 450 ms after the click, and the checks are placed
 * around that moment.
 */
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/dialog_loading.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/update_dialog_tips.h"
#include "shell/widgets/button_custom.h"

#include "support/shell_fixture.h"
#include "testing/task_wait.h"

#include <QScrollArea>

#include <QTest>

namespace {

class Dialogs : public ShellFixture {
 protected:
  // The slot is static and shared by the tips and the confirmations, so its entry is whichever of
  // them was shown last.
  shell::OverlayControllers &tipSlot() { return shell::ShowDialogTips::overlayControllers(); }
  // (5, 5) is in the window's corner, outside the centred card, so the click lands on the
  // backdrop.
  void clickBackdrop() { QTest::mouseClick(tipSlot().entry(), Qt::LeftButton, {}, QPoint(5, 5)); }
};

TEST_F(Dialogs, TipShowsPromptCodeForSuccessAndTheRecordsCodeForFailure) {
  shell::ShowDialogTips(shell::Tips::customTips("0x000", true, "Exported successfully"), "tips").show();
  auto *tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(tip, nullptr);
  // A success shows "0x00" whatever code its record carries, here "0x000". The failure further
  // down shows the code of its own record.
  EXPECT_EQ(tip->shownCode(), "0x00");
  EXPECT_EQ(tip->confirmButton()->params().label, "Confirmed");
  EXPECT_EQ(tip->cardRect().size(), QSizeF(350, 220));
  advance(0);
  saveScreen("tip_success");
  // The first tip is still up. Showing another one replaces it in the slot, so the pointer has to
  // be fetched again.
  shell::ShowDialogTips(shell::Tips().connectFail(), "tips").show();
  tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->shownCode(), "0x001");
  advance(0);
  saveScreen("tip_failure");
}

TEST_F(Dialogs, AFailureWithoutACodeShowsNoCodeLine) {
  // A code that is empty or made of zeros alone, with or without "0x", counts as no code. One
  // other digit is enough to bring the line back, as in "0x016".
  const struct {
    const char *code;
    bool line;
  } cases[] = {{"0x00", false}, {"0x0000", false}, {"", false}, {"0", false}, {"0x016", true}, {"404", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    shell::ShowDialogTips(shell::Tips::customTips(QString::fromLatin1(c.code), false, "The file was refused"),
                          "tips")
        .show();
    auto *tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->showsCodeLine(), c.line);
    advance(0);
    // The footer's label is drawn only with a code beside it.
    const QImage card = tip->grab().toImage().copy(tip->cardRect().toRect());
    // A strip 200 px wide and 30 px high at the card's lower left, where the label goes. Its first
    // pixel serves as the background colour, and a single pixel that differs counts as drawn. This
    // checks the painting itself, which showsCodeLine() alone would not.
    const QImage footer = card.copy(QRect(20, card.height() - 42, 200, 30));
    bool drawn = false;
    for (int y = 0; y < footer.height() && !drawn; ++y)
      for (int x = 0; x < footer.width() && !drawn; ++x)
        drawn = footer.pixel(x, y) != footer.pixel(0, 0);
    EXPECT_EQ(drawn, c.line);
    tipSlot().hideOverlay();
  }
  // A prompt keeps its "0x00".
  shell::ShowDialogTips(shell::Tips::customTips("0x00", true, "Exported successfully"), "tips").show();
  auto *prompt = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(prompt->showsCodeLine());
  tipSlot().hideOverlay();
}

TEST_F(Dialogs, AnOpenTipShowsItsButtonsInTheLanguageSwitchedTo) {
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en"))));
  // Ends the registration from a destructor because a failed ASSERT returns from the test early,
  // and the locator would then carry the localization into later tests.
  struct Unregister {
    ~Unregister() { core::ServiceLocator::instance().remove<Localization>({}, true); }
  } unregister;
  i18n::AppLocalization *localization = i18n::registeredLocalization();
  ASSERT_NE(localization, nullptr);
  shell::ShowDialogTips(shell::Tips().getFail(), "tips").show();
  auto *tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(tip->confirmButton()->params().label, "Confirmed");
  // Index 1 switches away and index 0 comes back to the starting language, so the label has to
  // follow twice while the same tip stays open.
  for (const int language : {1, 0}) {
    RunningTask<void> switching(localization->setLanguage(language));
    // The switch runs as a task that needs the event loop. The loop gives it up to 50 turns, so a
    // switch that never ends fails the test rather than hanging it.
    for (int i = 0; i < 50 && !switching.done(); ++i) {
      advance(0);
    }
    ASSERT_TRUE(switching.done());
    switching.take();
    // Compared with the translation of the moment rather than a fixed word, so the check holds in
    // both languages.
    EXPECT_EQ(tip->confirmButton()->params().label, i18n::tr(QStringLiteral("DEF_LANG_YES"))) << language;
  }
  EXPECT_EQ(tip->confirmButton()->params().label, "Confirmed");
}

TEST_F(Dialogs, BackdropClosesATipAfterItsFade) {
  shell::ShowDialogTips(shell::Tips().getFail(), "tips").show();
  auto *tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  EXPECT_NEAR(tip->opacity(), 0.99, 1e-9);  // full opacity from the first frame
  clickBackdrop();
  // The removal lies between 440 and 460 ms after the click. At 440 ms the tip is almost
  // transparent but still in the slot, so it can still be read; after the next step the pointer
  // must not be used.
  advance(440);
  EXPECT_TRUE(tipSlot().shown());
  EXPECT_LT(tip->opacity(), 0.1);
  advance(20);
  EXPECT_FALSE(tipSlot().shown());
}

TEST_F(Dialogs, ConfirmationIgnoresTheBackdropAndCallsOnlyItsButtonsCallback) {
  int confirmed = 0;
  int cancelled = 0;
  shell::ShowDialogTips(
      shell::Tips().disConnectTips(), "dlgWithDisconnect", [&] { ++confirmed; }, [&] { ++cancelled; })
      .show();
  auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(tipSlot().entry());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->cardRect().size(), QSizeF(460, 275));
  advance(0);
  saveScreen("confirmation_dialog");
  clickBackdrop();
  // Longer than a fade, so a dialog that had started to close on the backdrop click would be gone
  // by now.
  advance(500);
  EXPECT_TRUE(tipSlot().shown());
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  EXPECT_EQ(confirmed, 1);  // at once, while the dialog fades
  EXPECT_TRUE(tipSlot().shown());
  advance(460);
  EXPECT_FALSE(tipSlot().shown());
  // Read again after the fade: the end of the closing must not run the callback a second time.
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
}

struct ConfirmLabelCase {
  const char *code;
  const char *label;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. It would
// otherwise fall back on dumping the struct's bytes.
void PrintTo(const ConfirmLabelCase &c, std::ostream *os) {
  *os << c.code;
}
// WithParamInterface adds GetParam() to the existing fixture, which TEST_P needs.
class ConfirmLabel : public Dialogs, public ::testing::WithParamInterface<ConfirmLabelCase> {};

TEST_P(ConfirmLabel, DependsOnTheTakeoverCode) {
  shell::ShowDialogTips(shell::Tips::customTips(GetParam().code, false, "m"), "cancel").show();
  auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(tipSlot().entry());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->confirmButton()->params().label, GetParam().label);
  EXPECT_EQ(dialog->cancelButton()->params().label, "Cancel");
}
// The code is compared exactly: "3003" gives "Reconnect", while "3003 " with a trailing space is
// another code and gets the ordinary label.
INSTANTIATE_TEST_SUITE_P(Codes, ConfirmLabel,
                         ::testing::Values(ConfirmLabelCase{"3003", "Reconnect"},
                                           ConfirmLabelCase{"0x000", "Confirmed"},
                                           ConfirmLabelCase{"3003 ", "Confirmed"}));

TEST_F(Dialogs, ANewTipShownDuringAFadeStaysOnScreen) {
  shell::ShowDialogTips(shell::Tips().saveFail(), "tips").show();
  clickBackdrop();
  advance(200);
  // Shown 200 ms into the first tip's fade, whose removal is still to come. That removal must take
  // away its own dialog and not whatever the slot holds by then.
  shell::ShowDialogTips(shell::Tips().deleteFail(), "tips").show();
  QWidget *second = tipSlot().entry();
  advance(600);  // the first dialog's delayed removal has passed
  EXPECT_TRUE(tipSlot().shown());
  EXPECT_EQ(tipSlot().entry(), second);
  EXPECT_EQ(visibleCount<shell::DialogTips>(), 1);
}

TEST_F(Dialogs, ARecordWithoutItsKeysIsRefusedBeforeAnythingShows) {
  // Three ways to be refused: "showMessage" is missing, "code" is a number, "iconType" is a
  // string. The types are checked as well as the presence of the keys.
  for (const shell::TipRecord &bad :
       {shell::TipRecord{{"code", "1"}, {"iconType", true}},
        shell::TipRecord{{"code", 1}, {"iconType", true}, {"showMessage", "m"}},
        shell::TipRecord{{"code", "1"}, {"iconType", "yes"}, {"showMessage", "m"}}}) {
    EXPECT_THROW(shell::ShowDialogTips(bad, "tips").show(), std::invalid_argument);
  }
  EXPECT_FALSE(tipSlot().shown());
}

TEST_F(Dialogs, LowerPanelShowsTheResultAndGoesAwayOnTime) {
  shell::LowerDialogTips panel("Uploading file...");
  panel.showLoading();
  auto *helper = qobject_cast<shell::LowerDialogTipsHelper *>(panel.overlayControllers().entry());
  ASSERT_NE(helper, nullptr);
  // The panel is in its slot at once but not yet flagged as shown. The flag comes on within the
  // next 100 ms, and the rise to its 50 px gap has ended by 580 ms.
  EXPECT_FALSE(helper->isShownFlag());
  advance(100);
  EXPECT_TRUE(helper->isShownFlag());
  EXPECT_TRUE(helper->isRaised());
  panel.updateProgress(0.42, "Uploading 42%");
  advance(480);
  EXPECT_NEAR(helper->bottomGap(), 50, 1e-3);
  EXPECT_DOUBLE_EQ(helper->panelRect().height(), 35);
  saveScreen("lower_progress_panel");

  // The result appears 201 ms after this call, so the checks stand at 192 and 208 ms. The fade
  // starts 2 s after that, at about 2201 ms, and the removal follows at about 2401 ms, between the
  // checks at 2208 and 2408 ms.
  auto done = panel.operationDone(false);
  advance(192);
  EXPECT_TRUE(panel.loading);
  advance(16);  // 208 ms: past the 1 + 200 ms
  EXPECT_FALSE(panel.loading);
  EXPECT_FALSE(panel.success);
  advance(2000);  // 2.2 s after the call: the fade has started
  EXPECT_FALSE(helper->isShownFlag());
  EXPECT_TRUE(panel.overlayControllers().shown());
  advance(200);  // removed 200 ms later, before its 450 ms fade ends
  EXPECT_FALSE(panel.overlayControllers().shown());
}

TEST_F(Dialogs, LowerPanelProgressIsClampedOrIndeterminate) {
  shell::LowerDialogTips panel("m");
  int notices = 0;
  QObject::connect(&panel, &shell::LowerDialogTips::changed, [&] { ++notices; });
  // Values outside 0 to 1 are pulled to the nearer end, so 1.7 becomes 1.0 and -3 becomes 0.0. No
  // value at all means indeterminate progress and is not the same as 0.
  panel.updateProgress(1.7, "a");
  EXPECT_EQ(panel.progress, 1.0);
  EXPECT_TRUE(panel.progressShown);
  panel.updateProgress(-3, "b");
  EXPECT_EQ(panel.progress, 0.0);
  panel.updateProgress(std::nullopt, "c");
  EXPECT_FALSE(panel.progress.has_value());
  EXPECT_EQ(panel.message, "c");
  // One notice for each of the three calls, also where the value was clamped.
  EXPECT_EQ(notices, 3);
  panel.dismiss();  // never shown: nothing happens
  EXPECT_FALSE(panel.overlayControllers().shown());
}

TEST_F(Dialogs, LoadingCoverHidesAtOnceAndStaysHidden) {
  shell::ShowLoadingOverlay loading("Loading...", /*clickClose=*/false);
  // The constructor has already put the cover in its slot; no call to show() is needed.
  auto *cover = qobject_cast<shell::DialogLoading *>(loading.overlayControllers().entry());
  ASSERT_NE(cover, nullptr);
  EXPECT_DOUBLE_EQ(cover->cardRect().width(), 475);
  EXPECT_LT(cover->cardRect().center().y(), window->rect().center().y() - 90);  // above the centre
  advance(100);
  saveScreen("loading_cover");
  QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(5, 5));
  advance(500);
  EXPECT_TRUE(loading.overlayControllers().shown());  // clickClose false: the backdrop does nothing
  // Unlike the dialogs above, the cover leaves without a fade, so the slot is read with no step in
  // between.
  loading.hide();
  EXPECT_FALSE(loading.overlayControllers().shown());
  // hide() is final for this object: a later show() does not bring the cover back.
  loading.show();
  EXPECT_FALSE(loading.overlayControllers().shown());
}

TEST_F(Dialogs, LoadingCoverWithClickCloseClosesOnTheBackdrop) {
  // The second argument is left out, and its default lets a click on the backdrop close the cover.
  shell::ShowLoadingOverlay loading("Loading...");
  QTest::mouseClick(loading.overlayControllers().entry(), Qt::LeftButton, {}, QPoint(5, 5));
  advance(460);
  EXPECT_FALSE(loading.overlayControllers().shown());
}

TEST_F(Dialogs, UpdateDialogSizeFollowsTheLanguageAndOnlyConfirmRunsTheCallback) {
  int ran = 0;
  shell::UpdateDialogTips(true, QString("Printer A: 1.2.3\n").repeated(20), "0x000",
                          "Confirm firmware upgrade", [&] { ++ran; })
      .show();
  auto *dialog =
      qobject_cast<shell::UpdateDialogWidget *>(shell::UpdateDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  // A long text grows the card to its limit, then scrolls inside.
  const qreal grown =
      shell::UpdateDialogWidget::MessageMaxHeight - shell::UpdateDialogWidget::MessageMinHeight;
  // The flag picks the base size: 400 x 240 for other languages and 330 x 200 for Chinese. Only
  // the height grows.
  EXPECT_EQ(dialog->cardRect().size(),
            globals::isNonChineseLanguage ? QSizeF(400, 240 + grown) : QSizeF(330, 200 + grown));
  EXPECT_EQ(dialog->messageArea()->size(), QSize(245, shell::UpdateDialogWidget::MessageMaxHeight));
  advance(0);
  // ... and a scroll bar says so: the last line is not hidden without a sign.
  EXPECT_TRUE(dialog->messageArea()->verticalScrollBar()->isVisible());
  saveScreen("update_dialog");
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  advance(460);
  // The callback must not have run, neither at the click on Cancel nor during the fade after it.
  EXPECT_EQ(ran, 0);
  shell::UpdateDialogTips(true, "m", "0x000", "t", [&] { ++ran; }).show();
  dialog = qobject_cast<shell::UpdateDialogWidget *>(shell::UpdateDialogTips::overlayControllers().entry());
  advance(0);
  EXPECT_FALSE(dialog->messageArea()->verticalScrollBar()->isVisible());  // a short text: no bar
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  // Read before any time passes: the callback runs at the click and does not wait for the fade.
  EXPECT_EQ(ran, 1);
  advance(460);
  EXPECT_FALSE(shell::UpdateDialogTips::overlayControllers().shown());
}

// The firmware confirmation: its printer lines, after four lines of warning, are seen
// without scrolling; a short text keeps the card at its size.
TEST_F(Dialogs, UpdateDialogShowsTheWholeConfirmationOfAFewPrinters) {
  const QString message = QStringLiteral(
      "Firmware will be upgraded on the following printers:\nPlease do not disconnect the power "
      "supply\nduring firmware upgrade.\n\nQV420-A (10.0.0.7): Bsp 1.2.3→2.0\n"
      "QV420-B (10.0.0.8): Bsp 1.2.3→2.0");
  shell::UpdateDialogTips(true, message, "0x000", "Confirm firmware upgrade", [] {}).show();
  auto *dialog =
      qobject_cast<shell::UpdateDialogWidget *>(shell::UpdateDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  advance(0);
  // A maximum of 0 means that the content fits into the area and there is nothing to scroll to.
  // The area must have grown past its minimum to get there.
  EXPECT_EQ(dialog->messageArea()->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(dialog->messageArea()->verticalScrollBar()->isVisible());
  EXPECT_GT(dialog->messageArea()->height(), shell::UpdateDialogWidget::MessageMinHeight);
  saveScreen("update_dialog_confirmation");
  shell::UpdateDialogTips::overlayControllers().hideOverlay();

  shell::UpdateDialogTips(true, "m", "0x000", "t", [] {}).show();
  dialog = qobject_cast<shell::UpdateDialogWidget *>(shell::UpdateDialogTips::overlayControllers().entry());
  // "m" follows a taller dialog, so this also shows that the earlier growth does not carry over.
  EXPECT_EQ(dialog->cardRect().size(), globals::isNonChineseLanguage ? QSizeF(400, 240) : QSizeF(330, 200));
  shell::UpdateDialogTips::overlayControllers().hideOverlay();
}

// The Chinese card is the smaller one: it grows with the upgrade text, which is then
// seen whole; a text past the card's limit still shows its scroll bar.
// The Chinese texts and card size for one test, restored however the test ends.
struct ChineseUpdateDialog {
  ChineseUpdateDialog() {
    // Registered before a dialog is built, so that its texts are already Chinese when it is shown.
    core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("zh"))));
    globals::isNonChineseLanguage = false;
  }
  ~ChineseUpdateDialog() {
    // The dialog goes first, while the localization it was shown with is still registered.
    shell::UpdateDialogTips::overlayControllers().hideOverlay();
    globals::isNonChineseLanguage = nonChinese;
    core::ServiceLocator::instance().remove<Localization>({}, true);
  }
  // The initializer runs before the constructor's body, so this holds the flag's value from before
  // it is set to false there. Assigning it in the body after that line would save false and
  // restore the wrong card size.
  const bool nonChinese = globals::isNonChineseLanguage;
};

TEST_F(Dialogs, UpdateDialogInChineseShowsThatItsTextScrolls) {
  // Needs a name: an unnamed temporary would be destroyed at the end of this statement and undo
  // the setup at once.
  const ChineseUpdateDialog chinese;
  // arg() replaces all occurrences of %1, so the three repeated lines get the same 7. repeated()
  // and arg() apply to the second literal alone, as the call binds tighter than the plus.
  shell::UpdateDialogTips(true,
                          QStringLiteral("以下打印机将升级固件：\n固件升级期间请勿断开电源。\n\n") +
                              QStringLiteral("QV420-A (10.0.0.%1)：Bsp 1.2.3→2.0\n").repeated(3).arg(7),
                          "0x000", i18n::tr(QStringLiteral("fwConfirmTitle")), [] {})
      .show();
  auto *dialog =
      qobject_cast<shell::UpdateDialogWidget *>(shell::UpdateDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  // The width stays at the Chinese card's 330 px; the longer text adds to the height of 200 px.
  EXPECT_EQ(dialog->cardRect().width(), 330);
  EXPECT_GT(dialog->cardRect().height(), 200);
  advance(0);
  EXPECT_EQ(dialog->messageArea()->verticalScrollBar()->maximum(), 0);
  saveScreen("update_dialog_zh");
  shell::UpdateDialogTips::overlayControllers().hideOverlay();

  // Thirty lines go past the card's limit, so here the scroll bar has to appear.
  shell::UpdateDialogTips(true, QStringLiteral("QV420-A (10.0.0.7)：Bsp 1.2.3→2.0\n").repeated(30), "0x000",
                          i18n::tr(QStringLiteral("fwConfirmTitle")), [] {})
      .show();
  dialog = qobject_cast<shell::UpdateDialogWidget *>(shell::UpdateDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  advance(0);
  EXPECT_TRUE(dialog->messageArea()->verticalScrollBar()->isVisible());
}

}  // namespace

namespace {

// How many pixels of the heading row (the card's top 60 px) are near that colour.
int headingPixels(QWidget *dialog, const QRectF &card, QRgb colour) {
  const QImage shown = dialog->grab().toImage();
  // Moves the bottom edge up by all but 60 px: a card 220 px high loses 160. QRect's bottom() and
  // right() are the last row and column inside it, hence the <= in the loops.
  const QRect heading = card.toRect().adjusted(0, 0, 0, -(card.toRect().height() - 60));
  int count = 0;
  for (int y = heading.top(); y <= heading.bottom(); ++y) {
    for (int x = heading.left(); x <= heading.right(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (std::abs(c.red() - qRed(colour)) < 12 && std::abs(c.green() - qGreen(colour)) < 12 &&
          std::abs(c.blue() - qBlue(colour)) < 12) {
        ++count;
      }
    }
  }
  return count;
}

// A question asked of the user carries a question mark, not the green tick of a
// success ("Informace" with a tick before "Do you want to save?"); a success keeps its
// tick and a warning with a choice its cross.
TEST_F(Dialogs, AQuestionShowsAQuestionMarkNotTheTickOfASuccess) {
  constexpr QRgb tickGreen = 0x3BB273;
  constexpr QRgb questionBlue = 0x5B9BFF;
  struct Case {
    const char *name;
    shell::TipRecord record;
    bool withChoice;
    bool tick;
    bool question;
  };
  // The first two records have the same code and success flag; they differ in their text and in
  // whether the dialog offers a choice. The third is a failure, so neither of the two colours may
  // appear.
  const Case cases[] = {
      {"a success told", shell::Tips::customTips("0x000", true, "Exported successfully"), false, true, false},
      {"a question asked", shell::Tips::customTips("0x000", true, "Save the changes?"), true, false, true},
      {"a warning with a choice", shell::Tips().disConnectTips(), true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.withChoice) {
      shell::ShowDialogTips(
          c.record, "dlgWithDisconnect", [] {}, [] {})
          .show();
    } else {
      shell::ShowDialogTips(c.record, "tips").show();
    }
    // Cast to OverlayDialog because the cases show two different dialog classes, and cardRect() is
    // all that is needed from them.
    auto *dialog = qobject_cast<shell::OverlayDialog *>(tipSlot().entry());
    ASSERT_NE(dialog, nullptr);
    advance(400);
    // More than 20 pixels are asked for, so a few stray pixels of a similar colour do not pass for
    // an icon.
    EXPECT_EQ(headingPixels(dialog, dialog->cardRect(), tickGreen) > 20, c.tick);
    EXPECT_EQ(headingPixels(dialog, dialog->cardRect(), questionBlue) > 20, c.question);
    tipSlot().hideOverlay();
    // Lets work left over from the closed dialog run out before the next case is shown in the same
    // slot.
    advance(500);
  }
}

}  // namespace
