// The table's property panel: rows and columns from the list or typed (kept to 1..50,
// text that is no whole number ignored), the line width in millimetres as one undo
// step, fresh count fields after every count change, and the merge button.
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/views/elements/sheet_merge_dialog_view.h"
#include "label_editor/views/elements/sheet_widget_panel_view.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "sidebar_panels_fixture.h"

// Builds a table element's panel through SidebarPanelFactory, mounts it in the fixture's window
// and works its controls as a user would, reading the outcome back from the sheet controller.
// Input goes in through the drop-downs' onChange (an index) and onTextControllerChange (text), the
// controller changes, and the panel follows once pending events have run, which is why most checks
// come after settle(). The setup keeps three pointers into one chain: the sheet, its panel, and
// the settings found inside the panel's section title. Rows and columns share the same cases, and
// the merge dialog is found through its overlay host.
class SheetPanelTest : public SidebarPanelsTest {
 protected:
  SheetWidgetController *sheet = nullptr;
  SheetSettingsPanel *settings = nullptr;
  ElementPanel *panel = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    const QPointF label = editor.settingsManager()->getLabelPosition();
    // Anchored 40 units right of and below the label's own position, so the table lies relative to
    // the label wherever the design area was laid out.
    sheet = qobject_cast<SheetWidgetController *>(
        add(LabelWidgetType::sheet, "sheet", label.x() + 40, label.y() + 40, 240, 120));
    ASSERT_NE(sheet, nullptr);
    // The mounted panel belongs to the window from here on, so the base TearDown deletes it and
    // the test must not.
    panel = mount(static_cast<ElementPanel *>(SidebarPanelFactory::build(*sheet)));
    auto *title = panel->piece<SideBarSectionTitle>(PanelPiece::sectionTitle);
    ASSERT_NE(title, nullptr);
    settings = qobject_cast<SheetSettingsPanel *>(title->content());
    ASSERT_NE(settings, nullptr);
  }

  void TearDown() override {
    // The dialog's overlay covers the fixture's window, so it is taken down while that window is
    // still the overlay root; the base TearDown clears the root and destroys the window.
    SheetMergeDialog::editorOverlays().hideOverlay();
    SidebarPanelsTest::TearDown();
  }
};

// Pins the stacking and the fixed texts of a new table with 2 rows, then saves a picture of the
// window.
TEST_F(SheetPanelTest, ThePanelShowsPositionWithEveryOptionTheCountsTheLineWidthAndTheMergeButton) {
  const std::vector<PanelPiece> expected{
      PanelPiece::space, PanelPiece::header,       PanelPiece::rule, PanelPiece::position,
      PanelPiece::rule,  PanelPiece::sectionTitle, PanelPiece::rule, PanelPiece::labelSettings};
  EXPECT_EQ(panel->pieces(), expected);
  auto *header = panel->piece<SideBarHeader>(PanelPiece::header);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->icon(), QStringLiteral("assets/pages/lab_editor/icon_table.svg"));
  auto *position = panel->piece<SideBarPositionWidget>(PanelPiece::position);
  ASSERT_NE(position, nullptr);
  EXPECT_TRUE(position->typedRotation());

  EXPECT_EQ(settings->rowsList()->items(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(settings->rowsList()->options().leadingText, QStringLiteral("Rows:   "));
  EXPECT_EQ(settings->rowsList()->options().textControllerHintText, QStringLiteral("Rows"));
  // Indexes count from 0 and the items from 1, so 2 rows are index 1.
  EXPECT_EQ(settings->rowsList()->options().initialSelectedIndex, 1);
  EXPECT_EQ(settings->rowsText()->text(), QStringLiteral("2"));
  EXPECT_EQ(settings->colsList()->options().leadingText, QStringLiteral("Columns:   "));
  EXPECT_EQ(settings->colsList()->options().textControllerHintText, QStringLiteral("Columns"));

  const LabelEditorDropDownOptions &width = settings->lineWidthList()->options();
  // Each item ends in a blank, which is part of the string and must match exactly.
  EXPECT_EQ(settings->lineWidthList()->items(),
            (QStringList{"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 "}));
  EXPECT_EQ(width.leadingText, QStringLiteral("Line Width:  "));
  EXPECT_EQ(width.trailingText, QStringLiteral(" mm"));
  EXPECT_EQ(width.svgPath, QStringLiteral("assets/pages/lab_editor/icon_borderThickness.svg"));
  EXPECT_EQ(width.textControllerHintText, QStringLiteral("Line Width (mm)"));
  // Compares pointers: the width field edits through the sheet's own text controller, not through
  // a copy with the same text.
  EXPECT_EQ(width.textController, sheet->borderTextController());
  ASSERT_NE(settings->mergeButton(), nullptr);
  saveScreen(QStringLiteral("sheet_panel"));
}

// The cases run in order on one sheet, so a refused input expects the count the case before it
// left behind.
TEST_F(SheetPanelTest, CountsComeFromTheListOrATypedWholeNumber) {
  struct Case {
    const char *what;
    std::function<void(SheetSettingsPanel &, bool rows)> act;
    int count;
  };
  // Makes an action that types the text into the rows or the columns list. The list is looked up
  // when the action runs, so a control replaced by an earlier count change is not reused.
  const auto typed = [](const char *text) {
    return [text](SheetSettingsPanel &s, bool rows) {
      (rows ? s.rowsList() : s.colsList())->options().onTextControllerChange(QString::fromLatin1(text));
    };
  };
  // "99" is cut to 50, then "abc" and "2.5" are ignored and leave that 50. "0" is a whole number
  // and is raised to 1. The 23-digit number fits no built-in integer type, yet it counts as too
  // large and gives 50, not as unreadable, which would leave the 1. "-4" then has to come down
  // from 50 to 1, and blanks around "7" are dropped.
  const Case cases[] = {
      {"item \"10\"",
       [](SheetSettingsPanel &s, bool rows) { (rows ? s.rowsList() : s.colsList())->state().onChange(9); },
       10},
      {"typed 25", typed("25"), 25},
      {"typed 99", typed("99"), 50},
      {"letters", typed("abc"), 50},
      {"a fraction", typed("2.5"), 50},
      {"typed 0", typed("0"), 1},
      {"an endless number", typed("99999999999999999999999"), 50},
      {"typed -4", typed("-4"), 1},
      {"item \"3\"",
       [](SheetSettingsPanel &s, bool rows) { (rows ? s.rowsList() : s.colsList())->state().onChange(2); },
       3},
      {"typed with blanks", typed(" 7 "), 7},
  };
  for (const bool rows : {true, false}) {
    for (const Case &c : cases) {
      c.act(*settings, rows);
      // The new count field appears only after pending events have run, so both reads below have
      // to wait for this.
      settle();
      EXPECT_EQ(rows ? sheet->rows() : sheet->cols(), c.count) << c.what << (rows ? " (rows)" : " (columns)");
      // The panel's fresh field shows the count now held.
      EXPECT_EQ((rows ? settings->rowsText() : settings->colsText())->text(), QString::number(c.count))
          << c.what;
    }
  }
}

// Ties millimetres to canvas units: index 2 is the item for 3 mm, and 3 × 7.1154 units per
// millimetre gives the 21.346 expected.
TEST_F(SheetPanelTest, TheLineWidthIsMillimetresOneUndoStepEach) {
  qsizetype before = undoCount();
  settings->lineWidthList()->state().onChange(2);
  settle();
  EXPECT_DOUBLE_EQ(sheet->border(), 21.346153846153847);
  EXPECT_EQ(undoCount(), before + 1);
  struct Case {
    const char *typed;
    double mm;
    bool applied;
  };
  // "abc" and "nan" must leave the 1.5 mm of the first row in place. "nan" has its own row because
  // number parsers commonly accept it as a value. "12" shows that typing may go past the list,
  // which ends at 9.
  const Case cases[] = {{"1.5", 1.5, true}, {"abc", 1.5, false}, {"nan", 1.5, false}, {"12", 12, true}};
  for (const Case &c : cases) {
    // Taken anew in each turn, so every row is judged on its own step: one more entry if applied,
    // none if refused.
    before = undoCount();
    settings->lineWidthList()->options().onTextControllerChange(QString::fromLatin1(c.typed));
    EXPECT_NEAR(sheet->border(), c.mm * canvas_units::perMm, 1e-9) << c.typed;
    EXPECT_EQ(undoCount(), before + (c.applied ? 1 : 0)) << c.typed;
  }
}

// Index 3 takes the sheet from 2 rows to 4. The merge made before must be gone from the
// controller, and the dialog opened afterwards has to start from the new row count as well.
TEST_F(SheetPanelTest, ARowChangeClearsEveryMergeAndTheDialogOpensWithNone) {
  sheet->applyMerges({{0, 0, 1, 2}});
  ASSERT_EQ(sheet->merges().size(), 1u);
  settings->rowsList()->state().onChange(3);
  settle();
  EXPECT_EQ(sheet->rows(), 4);
  EXPECT_TRUE(sheet->merges().empty());
  settings->mergeButton()->openDialog();
  settle();
  // The dialog is not handed back by openDialog(), so it is fetched as the overlay's current
  // entry; the cast gives null if something else is showing.
  auto *dialog = qobject_cast<SheetMergeDialog *>(SheetMergeDialog::editorOverlays().entry());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->state().merges().empty());
  EXPECT_EQ(dialog->state().rows(), 4);
}

TEST_F(SheetPanelTest, TheMergeButtonLightensUnderThePointerAndATapOpensTheDialog) {
  _MergeCellsButton *button = settings->mergeButton();
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  // The same point, 4 pixels in from the left edge at half height, is read before and during the
  // hover, so only the hover state can change its colour.
  const QColor plain = button->grab().toImage().pixelColor(4, button->height() / 2);
  // Enter and leave are sent straight to the button, so the result does not depend on where the
  // real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->hovered());
  const QColor hovered = button->grab().toImage().pixelColor(4, button->height() / 2);
  EXPECT_GT(hovered.lightness(), plain.lightness());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(button->hovered());
  click(button);
  EXPECT_NE(qobject_cast<SheetMergeDialog *>(SheetMergeDialog::editorOverlays().entry()), nullptr);
}

// The counts are changed on the controller, past the panel's own controls, so the panel has to
// pick them up by itself.
TEST_F(SheetPanelTest, CountsChangedElsewhereShowAtOnceAndTheHostShowsThisPanel) {
  sheet->updateCols(6);
  settle();
  EXPECT_EQ(settings->colsText()->text(), QStringLiteral("6"));
  EXPECT_EQ(settings->colsList()->options().initialSelectedIndex, 5);
  sheet->updateRows(30);
  settle();
  // The list ends at 10, so 30 rows select its last index, 9.
  EXPECT_EQ(settings->rowsList()->options().initialSelectedIndex, 9);
  // The host builds a panel of its own for the sheet, beside the one mounted in SetUp, so the
  // search below runs inside the host's content only.
  auto *host = mount(new WidgetDetailTree(&editor));
  sheet->onFocusChange();
  settle();
  ASSERT_EQ(host->shownElement(), sheet);
  EXPECT_NE(host->content()->findChild<SheetSettingsPanel *>(), nullptr);
}
