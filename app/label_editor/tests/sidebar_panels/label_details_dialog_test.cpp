// The label setup dialog: commits through the validating setters with one label undo
// entry each, the automatic paper width, the size drag, shape, columns, closing, the
// stored column count the list does not offer, and the printer header that follows.
#include "label_editor/views/sidebar/label_details_dialog.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/label_paper_preview.h"
#include "label_editor/views/sidebar/side_bar_label_details.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "shell/widgets/buttons_close.h"
#include "sidebar_panels_fixture.h"
#include "support/print_support.h"

#include <QLabel>
#include <QLineEdit>

// Drives the label setup dialog with simulated input and checks the stored settings, the undo
// count and the preview against each other. A test calls open(), which puts the dialog in the
// overlay slot, and then goes through commit(), choose() or drag(), each of which settles before
// it returns so that the checks see the finished state. The settings belong to the editor and
// outlive a dialog, so a value changed through one dialog is still there when the next one opens.
class LabelDetailsDialogTest : public SidebarPanelsTest {
 protected:
  LabelSettingsManager &settings() { return *editor.settingsManager(); }

  // Opens the dialog in the editor's first overlay slot over a window of size.
  LabelDetailsDialog *open(QSize size = {1400, 900}) {
    // The size is set and settled before the dialog is shown, because the panel's place is worked
    // out from the window's size.
    window->resize(size);
    settle();
    label_details_dialog::show(editor);
    settle();
    // The cast gives null when the slot holds nothing or another kind of widget. The check is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value, so a null
    // dialog does reach the caller.
    auto *dialog = qobject_cast<LabelDetailsDialog *>(editor_overlays::of(editor).entry());
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  // Types into a box and leaves it, which commits.
  static void commit(UIEditBox *box, const QString &text) {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(box, nullptr);
    box->field()->setFocus();
    settle();
    // Selecting everything and pressing Backspace empties the field first, so the typed text
    // replaces the old value instead of being added to it.
    box->field()->selectAll();
    QTest::keyClick(box->field(), Qt::Key_Backspace);
    QTest::keyClicks(box->field(), text);
    box->field()->clearFocus();
    settle();
  }

  // Calls the list's change handler directly, without opening the list. The index counts from
  // zero, so in the column list index 2 means three columns.
  static void choose(LabelEditorDropDown *list, int index) {
    list->state().onChange(index);
    settle();
  }

  // Drags a box's caption handle by dx pixels in steps.
  static void drag(UIEditBox *box, int dx, int steps = 3) {
    // The handle is the caption, not the text field, so a drag works without the box having the
    // focus.
    QWidget *handle = box->dragHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Multiplying before dividing makes the last move land exactly on dx: 30 pixels in 3 steps
    // stop at 10, 20 and 30. Several moves in one press also show whether a drag is recorded once
    // or once per move.
    for (int i = 1; i <= steps; ++i) {
      // Built by hand so that the left button counts as held during the move. A move event names
      // no button of its own, hence NoButton followed by LeftButton, and the local and global
      // positions describe the same point.
      QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx * i / steps, 0)),
                       QPointF(handle->mapToGlobal(start + QPoint(dx * i / steps, 0))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(handle, &move);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
    settle();
  }

  // Asks for both the geometry's flag and the warning label. isHidden() looks at the label's own
  // hide state, so the answer does not depend on whether the windows around it are on screen.
  bool overflowShown(LabelDetailsDialog *dialog) {
    return dialog->preview()->canvas()->drawn().overflow && !dialog->preview()->overflowLabel()->isHidden();
  }
};

TEST_F(LabelDetailsDialogTest, TheSameValueAgainChangesNothing) {
  LabelDetailsDialog *dialog = open();
  const qsizetype start = undoCount();
  commit(dialog->labelWidthBox(), QStringLiteral("104"));
  EXPECT_EQ(undoCount(), start);
  EXPECT_DOUBLE_EQ(settings().labelWidth, 104);
}

TEST_F(LabelDetailsDialogTest, ThreeColumnsWidenThePaperInOneStepThatUndoTakesBack) {
  LabelDetailsDialog *dialog = open();
  const qsizetype start = undoCount();
  // The column count and the paper width change together here, yet a single undo entry has to
  // cover both.
  choose(dialog->columnList(), 2);
  EXPECT_EQ(undoCount(), start + 1);
  EXPECT_EQ(settings().numCols, 3);
  // Two margins of 2, three labels of 104 and the two gaps of 3 between them: 4 + 312 + 6 = 322.
  EXPECT_DOUBLE_EQ(settings().paperWidth, 2 * 2 + 3 * 104 + 2 * 3);
  EXPECT_TRUE(dialog->columnGapBox()->isVisibleTo(dialog));
  EXPECT_EQ(dialog->columnList()->shownText(), QStringLiteral("Col   3x"));
  editor.undoRedoController()->undo();
  settle();
  EXPECT_EQ(settings().numCols, 1);
  // Undo brings back the width along with the count: 2 * 2 + 104 = 108, with no gap for a single
  // column.
  EXPECT_DOUBLE_EQ(settings().paperWidth, 108);
  EXPECT_FALSE(dialog->columnGapBox()->isVisibleTo(dialog));
  // Choosing the entry already chosen still records a step.
  choose(dialog->columnList(), 0);
  EXPECT_EQ(undoCount(), start + 1);
}

TEST_F(LabelDetailsDialogTest, APaperTooWideForTheSetterKeepsTheLabelAndShowsTheOverflow) {
  LabelDetailsDialog *dialog = open();
  choose(dialog->columnList(), 2);
  // Read after the columns are chosen, so that only the width edit is counted.
  const qsizetype start = undoCount();
  commit(dialog->labelWidthBox(), QStringLiteral("200"));
  EXPECT_DOUBLE_EQ(settings().labelWidth, 200);
  // Three labels of 200 would need 4 + 600 + 6 = 610. The width setter refuses that and the paper
  // stays at the 322 of the three 104 wide labels, while the label width itself is kept.
  EXPECT_DOUBLE_EQ(settings().paperWidth, 322);  // 610 is refused
  EXPECT_EQ(undoCount(), start + 1);
  EXPECT_TRUE(overflowShown(dialog));
}

TEST_F(LabelDetailsDialogTest, RefusedValuesMakeNoEntryAndShowThePresentValue) {
  LabelDetailsDialog *dialog = open();
  // Each row pairs a box with the setting it writes. The refused text is the first value at the
  // limit and the accepted one lies 0.01 below it, so the limit itself is shown to be excluded.
  struct Case {
    const char *what;
    UIEditBox *(LabelDetailsDialog::*box)() const;
    const char *refused;
    const char *accepted;
    double LabelSettingsManager::*setting;
    double expected;
  };
  choose(dialog->columnList(), 1);  // the column gap box shows from two columns on
  const Case cases[] = {
      {"top margin", &LabelDetailsDialog::topMarginBox, "37.5", "37.49", &LabelSettingsManager::rowsGaps,
       37.49},
      {"column gap", &LabelDetailsDialog::columnGapBox, "52", "51.99", &LabelSettingsManager::colsGaps,
       51.99},
      {"corner radius", &LabelDetailsDialog::cornerRadiusBox, "50", "49.99",
       &LabelSettingsManager::paperCornerRadius, 49.99},
  };
  // The refused text goes first, while the setting still holds its earlier value; the count taken
  // before both commits then shows that only the accepted one made an entry.
  for (const Case &c : cases) {
    UIEditBox *box = (dialog->*c.box)();
    const double before = settings().*c.setting;
    const qsizetype start = undoCount();
    commit(box, QString::fromLatin1(c.refused));
    EXPECT_DOUBLE_EQ(settings().*c.setting, before) << c.what;
    EXPECT_EQ(undoCount(), start) << c.what;
    // After a refusal the field must not keep the typed text. It goes back to the stored value,
    // written by the same formatter the settings use.
    EXPECT_EQ(box->field()->text(), LabelSettingsManager::_formatValue(before)) << c.what;
    commit(box, QString::fromLatin1(c.accepted));
    EXPECT_DOUBLE_EQ(settings().*c.setting, c.expected) << c.what;
    EXPECT_EQ(undoCount(), start + 1) << c.what;
  }
}

TEST_F(LabelDetailsDialogTest, ManualPaperWidthIsTypedAndMayOverflow) {
  LabelDetailsDialog *dialog = open();
  EXPECT_FALSE(dialog->paperWidthBox()->editable());
  const qsizetype start = undoCount();
  QTest::mouseClick(dialog->manualRow(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(settings().manualPaperSize);
  EXPECT_EQ(undoCount(), start + 1);
  EXPECT_TRUE(dialog->paperWidthBox()->editable());
  // In manual mode the typed width stands even though the label no longer fits: 2 + 104 = 106 is
  // more than 80. The label width is not cut down to match.
  commit(dialog->paperWidthBox(), QStringLiteral("80"));
  EXPECT_DOUBLE_EQ(settings().paperWidth, 80);
  EXPECT_DOUBLE_EQ(settings().labelWidth, 104);
  EXPECT_EQ(undoCount(), start + 2);
  EXPECT_TRUE(overflowShown(dialog));
  // Unticked, the width follows the labels again at once.
  QTest::mouseClick(dialog->manualRow(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(settings().manualPaperSize);
  EXPECT_DOUBLE_EQ(settings().paperWidth, 108);
  EXPECT_FALSE(dialog->paperWidthBox()->editable());
}

TEST_F(LabelDetailsDialogTest, DraggingTheWidthCaptionIsOneStepAndWidensThePaperPerColumn) {
  LabelDetailsDialog *dialog = open();
  choose(dialog->columnList(), 1);
  const qsizetype start = undoCount();
  // One pixel counts as one unit, so 30 pixels turn 104 into 134. The paper then needs 4 + 2 * 134
  // + 3 = 275, and the three moves still make one undo entry.
  drag(dialog->labelWidthBox(), 30);
  EXPECT_DOUBLE_EQ(settings().labelWidth, 134);
  EXPECT_DOUBLE_EQ(settings().paperWidth, 2 * 2 + 2 * 134 + 3);
  EXPECT_EQ(undoCount(), start + 1);
  editor.undoRedoController()->undo();
  settle();
  EXPECT_DOUBLE_EQ(settings().labelWidth, 104);

  // Beyond 5000 the size is not taken; the drag's step is still there.
  settings().updateLabelHeight(4990);
  // Taken after the height was set directly, so that whatever the setter did is not counted with
  // the drag.
  const qsizetype before = undoCount();
  // A single move goes straight from 4990 to 5020. With the usual three steps the first stop would
  // be 5000, right on the limit, and the height could end there instead.
  drag(dialog->labelHeightBox(), 30, 1);
  EXPECT_DOUBLE_EQ(settings().labelHeight, 4990);
  EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(LabelDetailsDialogTest, ShapesStoreWithoutAnEntryAndOnlyTheRoundedOneShowsTheRadius) {
  LabelDetailsDialog *dialog = open();
  settings().updatePaperCornerRadius(4);
  settle();
  // The radius is set before the count is read, so the comparison at the end covers the shape
  // clicks alone.
  const qsizetype start = undoCount();
  QTest::mouseClick(dialog->shapeRadio(2), Qt::LeftButton);
  settle();
  EXPECT_EQ(settings().paperShape, 2);
  EXPECT_FALSE(dialog->cornerRadiusBox()->isVisibleTo(dialog));
  EXPECT_TRUE(dialog->shapeRadio(2)->chosen());
  QTest::mouseClick(dialog->shapeRadio(0), Qt::LeftButton);
  settle();
  EXPECT_EQ(settings().paperShape, 0);
  EXPECT_TRUE(dialog->cornerRadiusBox()->isVisibleTo(dialog));
  // The radius survives the time its box was hidden: choosing another shape does not reset it.
  EXPECT_EQ(dialog->cornerRadiusBox()->field()->text(), QStringLiteral("4"));
  EXPECT_EQ(undoCount(), start);
}

TEST_F(LabelDetailsDialogTest, EveryWayOutClosesAfterTheFadeAndKeepsTheChanges) {
  enum class Way { escape, backdrop, closeButton };
  for (Way way : {Way::escape, Way::backdrop, Way::closeButton}) {
    LabelDetailsDialog *dialog = open();
    commit(dialog->leftMarginBox(), QStringLiteral("5"));
    switch (way) {
      case Way::escape:
        // Escape is sent to a focused text field, so this also shows that a box does not keep the
        // key from closing the dialog.
        dialog->labelWidthBox()->field()->setFocus();
        settle();
        QTest::keyClick(dialog->labelWidthBox()->field(), Qt::Key_Escape);
        break;
      case Way::backdrop:
        // The dialog widget covers the area around its panel as well. In this window the panel
        // starts at (465, 180), so (5, 5) hits the backdrop.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        break;
      case Way::closeButton:
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        break;
    }
    settle();
    EXPECT_TRUE(dialog->closing()) << int(way);
    // Closing begins at once but the overlay stays until the fade is over: it is still shown 10 ms
    // before the end and gone 10 ms after it.
    step(LabelDetailsDialog::FadeMs - 10);
    EXPECT_TRUE(editor_overlays::of(editor).shown()) << int(way);
    step(20);
    settle();
    EXPECT_FALSE(editor_overlays::of(editor).shown()) << int(way);
    EXPECT_DOUBLE_EQ(settings().paperLeftMargin, 5);
    EXPECT_DOUBLE_EQ(settings().paperWidth, 2 * 5 + 104);
    // Puts the margin and paper width back for the next way out. With 5 still stored, typing 5
    // again would be no change and the next round would prove nothing about keeping edits.
    settings().updatePaperLeftMargin(2);
    settings().updatePaperWidth(108);
  }
}

TEST_F(LabelDetailsDialogTest, StandsCentredAndShiftedAndFollowsTheFocusedBox) {
  LabelDetailsDialog *dialog = open({1400, 900});
  // Centred would be (400, 155); the shift of 65 to the right and 25 down gives (465, 180).
  EXPECT_EQ(dialog->panelGeometry(), QRect((1400 - 600) / 2 + 65, (900 - 590) / 2 + 25, 600, 590));
  EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Page Setting:"));
  EXPECT_EQ(dialog->labelWidthBox()->label()->text(), QStringLiteral("LW"));
  dialog->labelWidthBox()->field()->setFocus();
  settle();
  // This name is what links a box to its arrow in the preview, and it must be empty again once the
  // focus is gone.
  EXPECT_EQ(dialog->focusedField(), QStringLiteral("labelWidth"));
  ASSERT_TRUE(dialog->preview()->canvas()->drawn().arrow.has_value());
  dialog->labelWidthBox()->field()->clearFocus();
  settle();
  EXPECT_TRUE(dialog->focusedField().isEmpty());
  EXPECT_FALSE(dialog->preview()->canvas()->drawn().arrow.has_value());
}

TEST_F(LabelDetailsDialogTest, AStoredCountBeyondTheListOpensAndShowsTheCount) {
  // Stored before the dialog opens, so the list has to cope with a count that none of its entries
  // stands for. Its text comes from the stored count, and an ordinary choice still works
  // afterwards.
  ASSERT_TRUE(settings().updateColNum(40));
  LabelDetailsDialog *dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->columnList()->shownText(), QStringLiteral("Col   40x"));
  choose(dialog->columnList(), 3);
  EXPECT_EQ(settings().numCols, 4);
  EXPECT_EQ(dialog->columnList()->shownText(), QStringLiteral("Col   4x"));
}

TEST_F(LabelDetailsDialogTest, ThePageSettingButtonAndTheCanvasDoubleClickOpenIt) {
  label_details_dialog::install();
  auto *details = mount(new SideBarLabelDetails(&editor));
  click(details->pageSettingButton());
  EXPECT_NE(qobject_cast<LabelDetailsDialog *>(editor_overlays::of(editor).entry()), nullptr);
  // The first dialog has to go before the second part, or its presence in the slot could pass for
  // the one opened from the canvas.
  editor_overlays::of(editor).hideOverlay();
  // The opener is shared by all side bars, so it is emptied here and not left set for other tests.
  // The canvas check below therefore shows a way in that does not depend on it.
  SideBarLabelDetails::openLabelSetupDialog() = {};

  EditableArea area(&editor);
  area.openLabelDetails();
  EXPECT_NE(qobject_cast<LabelDetailsDialog *>(editor_overlays::of(editor).entry()), nullptr);
  editor_overlays::of(editor).hideOverlay();
}

TEST_F(LabelDetailsDialogTest, ThePrinterHeaderFollowsTheColumns) {
  FixedPrinterProfile profile{0};
  editor.setPrinterProfile(&profile);
  // The preview's own media type (labels with gaps): the row gap reaches the header.
  LabelDetailsDialog *dialog = open();
  choose(dialog->columnList(), 2);
  const QByteArray header = finishOnClock(clock, editor.generateGlobalCommand(1));
  // The profile lives on this test's stack while the editor holds a pointer to it, so it is taken
  // out before the test ends.
  editor.setPrinterProfile(nullptr);
  // The paper is 322 mm wide. At 203 dots per inch that is 2573.5 dots, and the 75 mm label is
  // 599.4, so the expected 2574 and 600 are the next whole dots up; the 2 mm row gap comes to 16.
  EXPECT_TRUE(header.contains("q2574\r\n")) << header.toStdString();
  EXPECT_TRUE(header.contains("Q600,16\r\n")) << header.toStdString();
}

TEST_F(LabelDetailsDialogTest, Screens) {
  LabelDetailsDialog *dialog = open({1400, 900});
  // Lets the fade run out, so the pictures show the dialog at its full level.
  step(LabelDetailsDialog::FadeMs);
  dialog->labelWidthBox()->field()->setFocus();
  settle();
  saveScreen(QStringLiteral("label_details_defaults_label_width"));
  choose(dialog->columnList(), 2);
  commit(dialog->labelWidthBox(), QStringLiteral("200"));
  saveScreen(QStringLiteral("label_details_three_columns_overflow"));
  // Back to 104 so that three labels fit the paper again and the shape pictures carry no overflow.
  // The three columns stay, which keeps the column gap box on show for the last picture.
  commit(dialog->labelWidthBox(), QStringLiteral("104"));
  QTest::mouseClick(dialog->shapeRadio(2), Qt::LeftButton);
  settle();
  saveScreen(QStringLiteral("label_details_ellipse"));
  QTest::mouseClick(dialog->shapeRadio(1), Qt::LeftButton);
  dialog->columnGapBox()->field()->setFocus();
  settle();
  saveScreen(QStringLiteral("label_details_rectangle_column_gap"));
}
