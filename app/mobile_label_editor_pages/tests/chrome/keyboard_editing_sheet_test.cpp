/*
 * Exercises the text sheet that sits on top of the on-screen keyboard, from opening through typing
 * and dragging to the ways it closes. The text, the sheet's height and the undo history live in
 * the editor controller, while the keyboard's height comes from one process-wide inset, so tests
 * act on either and then look at the sheet. A panel's options go in through openTextSheet(), and
 * each accepted change comes back through onChanged. Confirming or losing the keyboard keeps the
 * text; discarding restores the state from the opening. Animations move only as far as a test
 * advances the clock.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/design_units.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// The editing screen's body with the sheet on top, an editor controller and a keyboard
// inset the test sets (300 px: the keyboard is up).
class KeyboardSheet : public PanelGallery {
 protected:
  // The inset is set before the sheet is built, so the keyboard counts as up from the start. The
  // panel is the sheet's Qt parent and deletes it.
  KeyboardSheet() : controller(editor()) {
    MobileKeyboardInset::instance().setBottom(300);
    sheet = new MobileKeyboardEditingSheet(panel);
    flush();
  }
  // The inset is a singleton, so it goes back to "no keyboard" for the next test.
  ~KeyboardSheet() override { MobileKeyboardInset::instance().setBottom(0); }

  // Opens the sheet for the label name, as a panel does.
  void openForName(MobileKeyboardType keyboard = MobileKeyboardType::text,
                   std::optional<int> maxLength = {}) {
    controller.document().setLabelName(QStringLiteral("Start"));
    // Cleared after the name is set, so the label starts clean and a test can tell whether a
    // discard brings that state back.
    controller.document().setHasUnsavedChanges(false);
    MobileTextSheetOptions options;
    options.hint = QStringLiteral("Label name");
    options.initialText = controller.document().labelName();
    options.maxLength = maxLength;
    // Stores the undo state before the name changes, so that undo leads to the old text. It does
    // so on each change, yet the tests expect a single undo entry for one opening of the sheet,
    // however many keys were typed.
    options.onChanged = [this](const QString &text) {
      controller.document().pushUndoState();
      controller.document().setLabelName(text);
    };
    controller.editing().openTextSheet(keyboard, options);
    flush();
  }
  // The height the sheet opens at, 108 design units scaled to the window. It is worked out on each
  // call, so it follows a resized window.
  double rest() const { return ui_widgets::DesignUnits::of(window.get()).h(108); }
  // Runs the whole snap animation plus two frames, so that its last step has been delivered before
  // the height is checked.
  void settle() { advance(MobileKeyboardEditingSheet::kSnapMs + 2 * ui_widgets::ClockAnimation::FrameMs); }

  // A reference to the gallery's editor, so changes made here are what the sheet shows.
  MobileLabelContentEditorController &controller;
  MobileKeyboardEditingSheet *sheet = nullptr;
};

}  // namespace

TEST_F(KeyboardSheet, OpensAtTheRestHeightWithTheTextAndTheFocus) {
  EXPECT_FALSE(sheet->isVisible());
  openForName();
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_NEAR(sheet->inputHeight(), rest(), 1e-9);
  EXPECT_EQ(sheet->field()->toPlainText(), QStringLiteral("Start"));
  EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Label name"));
  // Position 5 is the end of "Start", so typing continues the text.
  EXPECT_EQ(sheet->field()->textCursor().position(), 5);
  EXPECT_TRUE(sheet->field()->hasFocus());
  // Its bottom edge rides on the keyboard.
  EXPECT_EQ(sheet->geometry().bottom() + 1, panel->height() - 300);
}

TEST_F(KeyboardSheet, ADragSettlesCollapsedOrAtRest) {
  openForName();
  // 34 % collapses and 36 % springs back, so the two cases pin the threshold between them. The
  // heights in between are never kept: a drag ends at 0 or at the rest height.
  const struct {
    const char *name;
    double share;  // of the rest height, where the drag ends
    bool collapsed;
  } cases[] = {{"dragged up", 1.8, false},
               {"down to 30 %", 0.3, true},
               {"down to 50 %", 0.5, false},
               {"down to 34 %", 0.34, true},
               {"down to 36 %", 0.36, false}};
  for (const auto &c : cases) {
    // Each case starts from rest, since the one before may have left the sheet collapsed.
    controller.editing().setTextSheetHeight(rest());
    sheet->dragStart();
    // The distance is positive downwards. For a share of 0.3 it is 0.7 of the rest height down;
    // for 1.8 it is negative, a drag up, and the height may then stop at the maximum.
    sheet->dragUpdate(rest() - c.share * rest());
    EXPECT_NEAR(controller.editing().textSheetHeight(), std::min(c.share * rest(), sheet->maxInputHeight()),
                1e-6)
        << c.name;
    sheet->dragEnd();
    settle();
    EXPECT_NEAR(controller.editing().textSheetHeight(), c.collapsed ? 0 : rest(), 1e-6) << c.name;
    EXPECT_EQ(sheet->isCollapsed(), c.collapsed) << c.name;
  }
}

TEST_F(KeyboardSheet, CollapsedOnlyTheHandleIsThereAndItStillDrags) {
  openForName();
  controller.editing().setTextSheetHeight(0);
  flush();
  ASSERT_TRUE(sheet->isCollapsed());
  EXPECT_FALSE(sheet->field()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->confirmButton()->isVisibleTo(sheet));
  // With the height at 0 the handle is all that is left, and it must stay, because it is the only
  // way to drag the sheet open again.
  EXPECT_EQ(sheet->height(), sheet->handle()->height());

  // A real drag on the handle: up by 60 % of the rest height springs to rest.
  const QPoint start(sheet->handle()->width() / 2, sheet->handle()->height() / 2);
  QTest::mousePress(sheet->handle(), Qt::LeftButton, {}, start);
  // The move is built by hand so that it carries the left button as held down, with a global
  // position that matches the local one. 60 % is above the collapse threshold, so the release
  // brings the sheet to rest.
  QMouseEvent move(QEvent::MouseMove, QPointF(start) - QPointF(0, 0.6 * rest()),
                   sheet->handle()->mapToGlobal(QPointF(start) - QPointF(0, 0.6 * rest())), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(sheet->handle(), &move);
  QTest::mouseRelease(sheet->handle(), Qt::LeftButton, {}, start - QPoint(0, qRound(0.6 * rest())));
  settle();
  EXPECT_FALSE(sheet->isCollapsed());
  EXPECT_NEAR(controller.editing().textSheetHeight(), rest(), 1e-6);
  EXPECT_TRUE(sheet->field()->isVisibleTo(sheet));
}

TEST_F(KeyboardSheet, AShortScreenWithATallKeyboardKeepsTheLeastMaximum) {
  // The window is resized before the sheet opens and before the units are read, because both
  // depend on its size.
  window->resize(390, 600);
  MobileKeyboardInset::instance().setBottom(400);
  openForName();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(window.get());
  // 600 px less a 400 px keyboard leaves little room, and the maximum does not drop below 80
  // units. The rest height of 108 is more than that, so the sheet opens at 80.
  EXPECT_NEAR(sheet->maxInputHeight(), units.h(80), 1e-9);
  EXPECT_NEAR(sheet->inputHeight(), units.h(80), 1e-9);  // the rest height does not fit
  sheet->dragStart();
  // Dragging up by 500 px changes nothing, since the sheet is already at its maximum.
  sheet->dragUpdate(-500);
  EXPECT_NEAR(controller.editing().textSheetHeight(), units.h(80), 1e-9);
}

TEST_F(KeyboardSheet, TheKeyboardGoingAwayFadesAndClosesKeepingTheText) {
  openForName();
  QTest::keyClicks(sheet->field(), QStringLiteral("!"));
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Start!"));
  // The keyboard going away starts the fade and does not close the sheet at once.
  MobileKeyboardInset::instance().setBottom(0);
  ASSERT_TRUE(sheet->isFading());
  EXPECT_EQ(sheet->geometry().bottom() + 1, panel->height() - 300);  // it fades where it was
  // No touch reaches it while it fades.
  EXPECT_TRUE(sheet->testAttribute(Qt::WA_TransparentForMouseEvents));
  // childAt() passes over widgets that are transparent for mouse events, together with their
  // children, so the button must not be found at its own centre.
  const QPoint onConfirm =
      sheet->confirmButton()->mapTo(window.get(), sheet->confirmButton()->rect().center());
  EXPECT_NE(window->childAt(onConfirm), sheet->confirmButton());
  // One millisecond before the end the sheet is still open, though nearly invisible; the last one
  // closes it.
  advance(MobileKeyboardEditingSheet::kFadeMs - 1);
  EXPECT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_LT(sheet->opacity(), 0.2);
  advance(1);
  EXPECT_FALSE(controller.editing().isTextSheetOpen());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Start!"));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(KeyboardSheet, TheKeyboardComingBackWhileFadingKeepsTheSheetOpen) {
  openForName();
  MobileKeyboardInset::instance().setBottom(0);
  // The keyboard has to return while the fade is still running.
  advance(120);
  MobileKeyboardInset::instance().setBottom(300);
  EXPECT_FALSE(sheet->isFading());
  // Waits on after the return, so that an end of the fade left pending would show by closing the
  // sheet.
  advance(400);
  EXPECT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_DOUBLE_EQ(sheet->opacity(), 1.0);
  EXPECT_FALSE(sheet->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(KeyboardSheet, DiscardPutsBackTheTextAndTheUndoHistory) {
  openForName();
  QTest::keyClicks(sheet->field(), QStringLiteral("xyz"));
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Startxyz"));
  // Three keys, one entry: the typing of one opening is undone as a whole.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  QTest::mouseClick(sheet->discardButton(), Qt::LeftButton);
  EXPECT_FALSE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Start"));
  // Discard also takes away the undo entry made by the typing, so undo cannot bring the dropped
  // text back, and the label counts as unchanged again.
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());

  // The same start with the other button: confirm keeps the text and its one undo entry.
  openForName();
  QTest::keyClicks(sheet->field(), QStringLiteral("1"));
  QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
  EXPECT_FALSE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Start1"));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(KeyboardSheet, EnterBreaksALineOnlyOnTheMultiLineKeyboard) {
  openForName(MobileKeyboardType::multiline);
  QTest::keyClick(sheet->field(), Qt::Key_Return);
  QTest::keyClicks(sheet->field(), QStringLiteral("2"));
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Start\n2"));
  EXPECT_TRUE(controller.editing().isTextSheetOpen());
  // Closes the first opening so that the next one starts with a new keyboard type and options.
  controller.editing().commitTextSheet();
  flush();

  // Elsewhere it is "done": the field lets go of the focus and the sheet closes. This
  // desktop has no keyboard to go away (inset 0), so the loss of focus alone closes it.
  MobileKeyboardInset::instance().setBottom(0);
  openForName(MobileKeyboardType::number);
  EXPECT_TRUE(sheet->field()->inputMethodHints() & Qt::ImhDigitsOnly);
  QTest::keyClick(sheet->field(), Qt::Key_Return);
  EXPECT_FALSE(sheet->field()->hasFocus());
  EXPECT_TRUE(sheet->isFading());
  advance(MobileKeyboardEditingSheet::kFadeMs);
  EXPECT_FALSE(controller.editing().isTextSheetOpen());
  // openForName() has set the name back to "Start", and Return has added nothing to it.
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Start"));
}

TEST_F(KeyboardSheet, TheLengthLimitAndTheFiltersApplyToWhatIsTyped) {
  openForName(MobileKeyboardType::text, 8);
  // "Start" has 5 characters and the limit is 8, so "abc" fits and "def" is dropped, in the field
  // and in the label alike.
  QTest::keyClicks(sheet->field(), QStringLiteral("abcdef"));
  EXPECT_EQ(sheet->field()->toPlainText(), QStringLiteral("Startabc"));
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Startabc"));
  controller.editing().commitTextSheet();

  MobileTextSheetOptions options;
  options.initialText = QStringLiteral("1");
  // A formatter gets the text before and after a key and returns the one to keep. Returning the
  // old text refuses the key.
  options.inputFormatters = {[](const QString &oldText, const QString &nextText) {
    return nextText.contains(QLatin1Char('x')) ? oldText : nextText;
  }};
  QStringList received;
  options.onChanged = [&](const QString &text) { received << text; };
  controller.editing().openTextSheet(MobileKeyboardType::text, options);
  flush();
  EXPECT_EQ(sheet->field()->toPlainText(), QStringLiteral("1"));  // a new opening, a new text
  QTest::keyClicks(sheet->field(), QStringLiteral("2x3"));
  EXPECT_EQ(sheet->field()->toPlainText(), QStringLiteral("123"));
  // "2" gives "12", "x" is refused, and "3" gives "123". A refused key is not reported, so there
  // are two changes for three keys.
  EXPECT_EQ(received, (QStringList{QStringLiteral("12"), QStringLiteral("123")}));
}

TEST_F(KeyboardSheet, Screens) {
  // A plain coloured widget fills the space the inset leaves free, because changing the inset
  // alone draws no keyboard.
  auto *keyboard = new QWidget(window.get());  // where the keyboard would be
  keyboard->setStyleSheet(QStringLiteral("background: #3C3C3C;"));
  keyboard->setGeometry(0, window->height() - 300, window->width(), 300);
  keyboard->show();
  auto *caption = new QLabel(QStringLiteral("The keyboard (300 px)"), keyboard);
  caption->move(16, 16);
  caption->show();
  openForName(MobileKeyboardType::multiline);
  QTest::keyClicks(sheet->field(), QStringLiteral(" of the day"));
  saveScreen(QStringLiteral("keyboard_sheet_open"));
  controller.editing().setTextSheetHeight(0);
  flush();
  saveScreen(QStringLiteral("keyboard_sheet_collapsed"));
  controller.editing().setTextSheetHeight(rest());
  flush();
  MobileKeyboardInset::instance().setBottom(0);
  // Stops 60 ms into the fade, so the picture shows the sheet half gone, with the drawn keyboard
  // already hidden.
  advance(60);
  keyboard->hide();
  saveScreen(QStringLiteral("keyboard_sheet_fading"));
}
