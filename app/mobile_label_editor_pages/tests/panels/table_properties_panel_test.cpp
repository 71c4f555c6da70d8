/*
 * Drives the table panel and its merge dialog on a live editor document, then compares the stored
 * shape and the undo stack with what a tap or an entry should leave. A change of the row or column
 * count is a coroutine that may stop at a question, so a test starts it, flushes the event loop,
 * answers the dialog and flushes again before it reads the shape. Test, panel and dialog work on
 * one controller and so share its shapes, selection and undo history. The merge dialog is handed
 * its shape directly and works without a panel.
 */
#include "mobile_label_editor_pages/panels/table_properties_panel.h"
#include "chrome/dialog_screen.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "panels/panel_gallery.h"

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The callers drop the returned task, and a QCoro task starts running as soon as it is called.
// This coroutine's frame owns the inner task, so the wait for a dialog goes on after the calling
// line has returned.
QCoro::Task<> tablePanelRun(QCoro::Task<> task) {
  co_await std::move(task);
}

// A 60 x 40 mm label and the table panel; table() adds a 3 x 3 table and selects it.
class TablePanel : public PanelGallery {
 protected:
  // Index -1 means no selection, so the panel finds no table until table() or the add button makes
  // one.
  TablePanel() : controller(editor()) {
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    controller.editing().setSelectedShapeIndex(-1);
  }
  // A test that stops at a failed ASSERT can leave its question open. Cancelling and flushing here
  // lets the waiting coroutine finish before the base class is torn down.
  ~TablePanel() override {
    if (ShowMobileDialogTips::shownDialog()) {
      ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
      flush();
    }
  }
  TablePropertiesPanel *build() {
    panel = new TablePropertiesPanel;
    column->addWidget(panel, 1);
    flush();
    return panel;
  }
  // A merge is {first row, first column, rows, columns}: {1, 0, 2, 2} covers rows 1 and 2 of
  // columns 0 and 1. The returned reference belongs to a shape in the document's list, so don't
  // use it once setShapes has replaced that list.
  MobileShape &table(std::vector<std::vector<int>> merges = {}) {
    controller.editing().addTableShape();
    MobileShape &shape =
        *writableShapesOf(controller.document())[std::size_t(controller.editing().selectedShapeIndex())];
    // Written straight into the shape, past the editing calls, so that malformed lists can be
    // stored too.
    shape.tableMerges = std::move(merges);
    // Adding the table was an undo step of its own; without this the counts in the tests would
    // start at one.
    controller.document().clearUndoStack();
    flush();
    return shape;
  }
  // Joins a title split over several lines with spaces. Empty when no dialog is up or when it is
  // of another type.
  QString shownTitle() const {
    const auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
    return dialog ? dialog->titleLines().join(QLatin1Char(' ')) : QString();
  }

  MobileLabelContentEditorController &controller;
  TablePropertiesPanel *panel = nullptr;
};

}  // namespace

TEST_F(TablePanel, WithoutATableOnlyTheHintAndAddMakesASelectedThreeByThree) {
  build();
  EXPECT_NE(panel->row(QStringLiteral("hint")), nullptr);
  EXPECT_EQ(panel->row(QStringLiteral("rows")), nullptr);
  saveScreen(QStringLiteral("table_panel_empty"));
  panel->content()->findChild<QToolButton *>(QStringLiteral("tableAddButton"))->click();
  flush();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes()[0]->type, MobileShapeType::sheet);
  EXPECT_EQ(controller.document().shapes()[0]->tableRows, 3);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  for (const char *name : {"rows", "columns", "lineWidth", "merge"}) {
    EXPECT_NE(panel->row(QLatin1String(name)), nullptr) << name;
  }
  EXPECT_EQ(TablePropertiesPanel::_countItems().size(), 50);
  EXPECT_EQ(TablePropertiesPanel::_countItems().first(), QStringLiteral("1"));
  EXPECT_EQ(TablePropertiesPanel::_countItems().last(), QStringLiteral("50"));
  // "Row & Column Size" shows its "&": the button takes none of it for a shortcut.
  const auto *size =
      panel->content()->findChild<QToolButton *>(QStringLiteral("mobile-table-track-size-entry"));
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(QKeySequence::mnemonic(size->text()).isEmpty()) << size->text().toStdString();
  saveScreen(QStringLiteral("table_panel_table"));
}

TEST_F(TablePanel, ACountThatDropsMergesAsksFirstAndCancelKeepsEverything) {
  MobileShape &shape = table({{1, 0, 2, 2}});
  build();
  tablePanelRun(panel->_updateTableRows(3));  // the current count: nothing asked
  flush();
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_TRUE(controller.document().undoStack().empty());

  // The merge ends at row 1 + 2 = 3, which two rows cannot hold, so this call stops at the
  // question.
  tablePanelRun(panel->_updateTableRows(2));
  flush();
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_EQ(shownTitle(), QStringLiteral("Merged areas will be removed"));
  const auto *asking = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  EXPECT_EQ(
      asking->message(),
      QStringLiteral("1 merged area(s) extend beyond the new table size and will be removed. Continue?"));
  saveScreen(QStringLiteral("table_panel_merge_removal"));
  EXPECT_TRUE(panel->isChangingStructure());
  tablePanelRun(panel->_updateTableColumns(5));  // ignored while the first one waits
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  flush();
  EXPECT_EQ(shape.tableRows, 3);
  EXPECT_EQ(shape.tableCols, 3);
  EXPECT_EQ(shape.tableMerges.size(), 1u);
  EXPECT_FALSE(panel->isChangingStructure());

  // The cancel must have released the guard, or this request would be ignored like the column
  // change above.
  tablePanelRun(panel->_updateTableRows(2));
  flush();
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  flush();
  EXPECT_EQ(shape.tableRows, 2);
  EXPECT_TRUE(shape.tableMerges.empty());
  // The smaller row count and the removed merge share one step, so a single undo covers both.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(TablePanel, BadStoredMergesCountAsDroppedAlsoWhenTheTableGrows) {
  const std::vector<std::vector<int>> bad[] = {
      {{0, 0, 1}},                   // malformed
      {{0, 0, 1, 1}},                // one cell
      {{0, 0, 2, 2}, {1, 1, 2, 2}},  // the second overlaps the first
  };
  for (const auto &merges : bad) {
    controller.document().setShapes({});
    MobileShape &shape = table(merges);
    build();
    // Four columns hold whatever three did, so the question can come only from the invalid
    // entries.
    tablePanelRun(panel->_updateTableColumns(4));
    flush();
    EXPECT_NE(ShowMobileDialogTips::shownDialog(), nullptr) << merges.size();
    ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
    flush();
    EXPECT_EQ(shape.tableCols, 4);
    // Of the overlapping pair the first merge is kept; a list with one bad entry ends up empty.
    EXPECT_EQ(shape.tableMerges.size(), merges.size() == 2 ? 1u : 0u);
    delete panel;
  }
}

TEST_F(TablePanel, LineWidthAcceptsZeroAndRaisesNegativesToIt) {
  MobileShape &shape = table();
  build();
  for (const auto &[typed, stored] : {std::pair{0.0, 0.0}, std::pair{-1.0, 0.0}, std::pair{0.6, 0.6}}) {
    panel->enterLineWidth(typed);
    EXPECT_DOUBLE_EQ(shape.thickness, stored) << typed;
  }
}

TEST_F(TablePanel, TheMergeDialogWidensItsSelectionAndAppliesEachTapAsOneUndoStep) {
  MobileShape &shape = table({{0, 1, 2, 2}});
  build();
  TableMergeDialog dialog(controller, shape, window.get());
  EXPECT_EQ(dialog.cellColour(0, 0), TableMergeDialog::kPlainColour);
  EXPECT_EQ(dialog.cellColour(1, 2), TableMergeDialog::kMergedColour);

  dialog._apply(true);  // nothing selected: nothing happens
  EXPECT_TRUE(controller.document().undoStack().empty());
  dialog._tapCell(2, 0);
  dialog._apply(true);  // one plain cell: merges unchanged, but one undo step
  EXPECT_EQ(shape.tableMerges, (std::vector<std::vector<int>>{{0, 1, 2, 2}}));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  // (2, 0) to (1, 1) touches the merge at (0, 1): widened to rows 0..2, columns 0..2.
  dialog._tapCell(2, 0);
  // The taps are opposite corners in either order: rows 1..2 and columns 0..1. This relies on the
  // last _apply having cleared the selection, or this would be a third tap and start a new one.
  dialog._tapCell(1, 1);
  EXPECT_TRUE(dialog._inSelection(1, 0));
  EXPECT_FALSE(dialog._inSelection(0, 1)) << "the shown selection is the raw one";
  EXPECT_EQ(dialog.cellColour(2, 1), TableMergeDialog::kSelectedColour);
  dialog.resize(360, 420);
  dialog.show();
  flush();
  saveDialogScreen(*window, dialog, QStringLiteral("table_merge_dialog"));
  dialog._apply(true);
  // The old merge is absorbed: the union of rows 1..2 with 0..1 and of columns 0..1 with 1..2 is
  // the whole 3 x 3 table.
  EXPECT_EQ(shape.tableMerges, (std::vector<std::vector<int>>{{0, 0, 3, 3}}));
  EXPECT_EQ(controller.document().undoStack().size(), 2u);

  // A third tap starts a new selection; one cell inside the merge + Unmerge removes it.
  dialog._tapCell(1, 1);
  dialog._apply(false);
  EXPECT_TRUE(shape.tableMerges.empty());
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  EXPECT_EQ(dialog.cellColour(1, 1), TableMergeDialog::kPlainColour);
}

TEST_F(TablePanel, TheMergeGridOfAFiftyByFiftyTableScrolls) {
  MobileShape &shape = table();
  shape.tableRows = 50;
  shape.tableCols = 50;
  TableMergeDialog dialog(controller, shape, window.get());
  dialog.resize(360, 420);
  dialog.show();
  flush();
  // More than 1000 px for 50 columns is over 20 px a cell, so cells are not squeezed to fit the
  // 360 px dialog.
  EXPECT_GT(dialog.grid()->width(), 1000);
  const auto *scroll = dialog.findChild<QAbstractScrollArea *>(QStringLiteral("tableMergeScroll"));
  ASSERT_NE(scroll, nullptr);
  // A scroll bar's maximum stays 0 while the content fits, so a positive one proves there is
  // something to scroll to.
  EXPECT_TRUE(scroll->horizontalScrollBar()->maximum() > 0);
  EXPECT_TRUE(scroll->verticalScrollBar()->maximum() > 0);
}
