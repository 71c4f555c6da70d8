// The table's merge dialog on screen: drags on its grid select, merge and unmerge on
// a working copy; "confirm" and a tap beside the panel hand it to the table (one undo
// step, also unchanged), "cancel" and the close icon leave the table; the panel fades
// and scales in and out on the clock, and the grid keeps the table's proportions.
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/views/elements/sheet_merge_dialog_view.h"
#include "sidebar_panels_fixture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using sheet_widget::SelectionBox;
using sheet_widget::SheetMerges;

class SheetMergeDialogTest : public SidebarPanelsTest {
 protected:
  shell::OverlayControllers overlays;
  SheetWidgetController *sheet = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    // Leaves space around the centred panel, so that a point near the window's corner, such as (5,
    // 5), is on the backdrop.
    window->resize(900, 700);
    settle();
  }

  // Takes down a dialog that a test left open before the base class tears down the editor, because
  // the dialog works on a table that lives there. Tests that closed theirs pass through here as
  // well.
  void TearDown() override {
    overlays.hideOverlay();
    SidebarPanelsTest::TearDown();
  }

  // A table of a size (canvas units) with counts and merges, and its dialog open.
  SheetMergeDialog *openFor(int rows, int cols, const SheetMerges &merges = {}, double w = 240,
                            double h = 240) {
    const QPointF label = editor.settingsManager()->getLabelPosition();
    // The counter gives each table its own id, because one test opens several in the same editor.
    sheet = qobject_cast<SheetWidgetController *>(add(
        LabelWidgetType::sheet, QStringLiteral("sheet%1").arg(++made), label.x() + 10, label.y() + 10, w, h));
    if (!sheet)
      return nullptr;
    sheet->updateRows(rows);
    sheet->updateCols(cols);
    // Comes after the row and column counts, since merges refer to cells that must exist first.
    if (!merges.empty())
      sheet->applyMerges(merges);
    SheetMergeDialog::open(*sheet, overlays);
    settle();
    // Goes just past the end of the fade, so the panel is at full size before tests compute
    // positions on it.
    step(SheetMergeDialog::FadeMs + 20);
    return qobject_cast<SheetMergeDialog *>(overlays.entry());
  }

  // Centre of a cell in the grid area's coordinates, for rows and columns of equal size. In a grid
  // 240 wide with three columns, column 1 is at left + 1.5 * 240 / 3 = left + 120.
  static QPointF cellCentre(SheetMergeDialog *dialog, int row, int col) {
    const QRectF grid = dialog->gridArea()->gridRect();
    return {grid.left() + (col + 0.5) * grid.width() / dialog->state().cols(),
            grid.top() + (row + 0.5) * grid.height() / dialog->state().rows()};
  }

  // Sends the event straight to the widget, so a position outside its bounds still reaches it, as
  // with a real drag that holds the mouse. The buttons argument is what is held after the event,
  // hence none on release.
  static void mouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }

  static void drag(SheetMergeDialog *dialog, QPointF from, QPointF to) {
    QWidget *grid = dialog->gridArea();
    mouse(grid, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A stop half way, so that the selection has to grow over more than one move.
    mouse(grid, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(grid, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(grid, QEvent::MouseButtonRelease, to, Qt::NoButton);
    settle();
  }

  // Equal start and end cells make a tap, because the pointer never leaves the point of the press.
  static void dragCells(SheetMergeDialog *dialog, int r1, int c1, int r2, int c2) {
    drag(dialog, cellCentre(dialog, r1, c1), cellCentre(dialog, r2, c2));
  }

  int made = 0;
};

TEST_F(SheetMergeDialogTest, DraggingOverAMergeSelectsItWholeAndMergingSelectsTheWholeTable) {
  // A merge is first row, first column, row count, column count. A selection is first row, first
  // column, last row, last column, both ends included. So the merge {0, 0, 2, 2} covers the cells
  // that the selection {0, 0, 1, 1} names.
  SheetMergeDialog *dialog = openFor(3, 3, {{0, 0, 2, 2}});
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->mergeButton()->isEnabled());
  EXPECT_FALSE(dialog->unmergeButton()->isEnabled());
  EXPECT_TRUE(dialog->confirmButton()->isEnabled());
  EXPECT_TRUE(dialog->cancelButton()->isEnabled());
  // Dragged backwards, from the last cell to the middle one. The middle cell belongs to the merge
  // over rows and columns 0 to 1, so the box grows from {1, 1, 2, 2} to {0, 0, 2, 2}.
  dragCells(dialog, 2, 2, 1, 1);
  EXPECT_EQ(dialog->state()._displayBox(), (SelectionBox{0, 0, 2, 2}));
  EXPECT_EQ(dialog->gridArea()->painter().selection, (SelectionBox{0, 0, 2, 2}));
  saveScreen(QStringLiteral("sheet_merge_dialog_selection"));
  click(dialog->mergeButton());
  // The earlier merge lies inside the new one and is replaced, so the list holds no overlapping
  // entries.
  EXPECT_EQ(dialog->state().merges(), (SheetMerges{{0, 0, 3, 3}}));
  EXPECT_EQ(dialog->gridArea()->painter().merges, (SheetMerges{{0, 0, 3, 3}}));
  // The table changes only on confirmation.
  EXPECT_EQ(sheet->merges(), (SheetMerges{{0, 0, 2, 2}}));
}

TEST_F(SheetMergeDialogTest, ATapOnAMergeEnablesBothButtonsAndUnmergeRemovesItAFreeCellEnablesNeither) {
  SheetMergeDialog *dialog = openFor(3, 3, {{0, 0, 2, 2}});
  ASSERT_NE(dialog, nullptr);
  dragCells(dialog, 0, 0, 0, 0);
  // A tap on one cell of a merge selects the whole merge. That box spans several cells, so merging
  // is offered along with unmerging.
  EXPECT_EQ(dialog->state()._displayBox(), (SelectionBox{0, 0, 1, 1}));
  EXPECT_TRUE(dialog->mergeButton()->isEnabled());
  EXPECT_TRUE(dialog->unmergeButton()->isEnabled());
  EXPECT_EQ(dialog->unmergeButton()->cursor().shape(), Qt::PointingHandCursor);
  click(dialog->unmergeButton());
  EXPECT_TRUE(dialog->state().merges().empty());
  dragCells(dialog, 2, 1, 2, 1);
  EXPECT_EQ(dialog->state()._displayBox(), (SelectionBox{2, 1, 2, 1}));
  // A single free cell has nothing to join and nothing to split.
  EXPECT_FALSE(dialog->mergeButton()->isEnabled());
  EXPECT_FALSE(dialog->unmergeButton()->isEnabled());
  EXPECT_EQ(dialog->mergeButton()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SheetMergeDialogTest, ADragLeavingTheGridSelectsToItsEdgeAndTwoColumnMergesJoin) {
  SheetMergeDialog *dialog = openFor(2, 2);
  ASSERT_NE(dialog, nullptr);
  const QRectF grid = dialog->gridArea()->gridRect();
  // Ends 500 pixels beyond the far corner; the selection stops at the last row and column.
  drag(dialog, cellCentre(dialog, 0, 0), grid.bottomRight() + QPointF(500, 500));
  EXPECT_EQ(dialog->state()._displayBox(), (SelectionBox{0, 0, 1, 1}));
  dragCells(dialog, 0, 0, 1, 0);
  click(dialog->mergeButton());
  dragCells(dialog, 0, 1, 1, 1);
  click(dialog->mergeButton());
  // Each drag covered one column over both rows, which gives a row count of 2 and a column count
  // of 1. The two merges touch but stay separate.
  EXPECT_EQ(dialog->state().merges(), (SheetMerges{{0, 0, 2, 1}, {0, 1, 2, 1}}));
  saveScreen(QStringLiteral("sheet_merge_dialog_merges"));
  // The drag runs along the top row, but both merges reach down to row 1, so the box takes in that
  // row too and the merge below covers the whole table.
  dragCells(dialog, 0, 0, 0, 1);
  EXPECT_EQ(dialog->state()._displayBox(), (SelectionBox{0, 0, 1, 1}));
  click(dialog->mergeButton());
  EXPECT_EQ(dialog->state().merges(), (SheetMerges{{0, 0, 2, 2}}));
}

TEST_F(SheetMergeDialogTest, EachWayOutEitherAppliesTheWorkingListOnceOrLeavesTheTable) {
  struct Case {
    const char *way;
    std::function<void(SheetMergeDialog *)> leave;
    // Whether two merges are made in the dialog before leaving.
    bool merge;
    // Whether leaving hands the working list to the table, which also decides if one undo entry is
    // expected.
    bool applies;
  };
  const Case cases[] = {
      {"confirm", [](SheetMergeDialog *d) { click(d->confirmButton()); }, true, true},
      {"confirm unchanged", [](SheetMergeDialog *d) { click(d->confirmButton()); }, false, true},
      {"backdrop", [](SheetMergeDialog *d) { click(d, QPoint(5, 5)); }, true, true},
      {"cancel", [](SheetMergeDialog *d) { click(d->cancelButton()); }, true, false},
      {"close icon", [](SheetMergeDialog *d) { click(d->closeButton()); }, true, false},
  };
  for (const Case &c : cases) {
    // Starts with a merge in the last row over columns 0 and 1. The two made below take rows 0 to
    // 1 of the same columns and the whole of column 2, so they do not touch it and the working
    // list ends with three entries.
    SheetMergeDialog *dialog = openFor(3, 3, {{2, 0, 1, 2}});
    ASSERT_NE(dialog, nullptr) << c.way;
    if (c.merge) {
      dragCells(dialog, 0, 0, 1, 1);
      click(dialog->mergeButton());
      dragCells(dialog, 0, 2, 2, 2);
      click(dialog->mergeButton());
    }
    // Copied before leaving, because the comparison needs the list as it was when the way out was
    // taken.
    const SheetMerges working = dialog->state().merges();
    const SheetMerges before = sheet->merges();
    const qsizetype undo = undoCount();
    c.leave(dialog);
    EXPECT_TRUE(dialog->closing()) << c.way;
    // The table is already changed when closing starts; it does not wait for the fade.
    EXPECT_EQ(sheet->merges(), c.applies ? working : before) << c.way;
    EXPECT_EQ(undoCount(), undo + (c.applies ? 1 : 0)) << c.way;
    // A second way out while closing is ignored.
    dialog->_confirm();
    EXPECT_EQ(undoCount(), undo + (c.applies ? 1 : 0)) << c.way;
    EXPECT_TRUE(overlays.shown()) << c.way;
    // The overlay goes once the fade is over. The dialog pointer is not used after this step.
    step(SheetMergeDialog::FadeMs + 20);
    EXPECT_FALSE(overlays.shown()) << c.way;
  }
}

TEST_F(SheetMergeDialogTest, ThePanelFadesAndScalesInAfterItsFirstFrameAndOutBeforeItGoes) {
  const QPointF label = editor.settingsManager()->getLabelPosition();
  // Built here and not with openFor, which steps past the fade this test has to look at.
  sheet = qobject_cast<SheetWidgetController *>(
      add(LabelWidgetType::sheet, "fading", label.x() + 10, label.y() + 10));
  ASSERT_NE(sheet, nullptr);
  SheetMergeDialog::open(*sheet, overlays);
  auto *dialog = qobject_cast<SheetMergeDialog *>(overlays.entry());
  ASSERT_NE(dialog, nullptr);
  // The panel starts invisible and begins to fade only after a first frame, so both values are
  // read before events are processed.
  EXPECT_FALSE(dialog->shown());
  EXPECT_DOUBLE_EQ(dialog->fade(), 0);
  settle();
  EXPECT_TRUE(dialog->shown());
  step(SheetMergeDialog::FadeMs / 2);
  EXPECT_GT(dialog->fade(), 0.5);  // ease-out: past half way at half time
  EXPECT_LT(dialog->fade(), 1);
  EXPECT_GT(dialog->panelScale(), SheetMergeDialog::StartScale);
  EXPECT_LT(dialog->panelScale(), 1);
  saveScreen(QStringLiteral("sheet_merge_dialog_opening"));
  // Together with the half step above this passes the end, and the values must rest at exactly 1
  // and not run over.
  step(SheetMergeDialog::FadeMs);
  EXPECT_DOUBLE_EQ(dialog->fade(), 1);
  EXPECT_DOUBLE_EQ(dialog->panelScale(), 1);
  // Once shown the panel is in place and takes the pointer.
  EXPECT_EQ(dialog->confirmButton()->mapTo(dialog, QPoint()).x() > 0, true);
  EXPECT_TRUE(dialog->panelGeometry().contains(dialog->confirmButton()->mapTo(dialog, QPoint(1, 1))));
  const QImage shown = window->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5).lightness() < 70, true);  // the backdrop darkens the window
  click(dialog->cancelButton());
  step(SheetMergeDialog::FadeMs / 2);
  EXPECT_GT(dialog->fade(), 0);
  // Closing also moves fastest at the start, so less than half is left at half time.
  EXPECT_LT(dialog->fade(), 0.5);
  // The overlay has to stay until the fade has run out, or the closing panel would vanish at once.
  EXPECT_TRUE(overlays.shown());
  step(SheetMergeDialog::FadeMs);
  EXPECT_FALSE(overlays.shown());
}

TEST_F(SheetMergeDialogTest, AWideFlatTableIsDrawnAsWideAsTheAreaAndAHundredthAsHigh) {
  // The table is 1000 by 10 units, a ratio of 100 to 1, so the width sets the scale and the height
  // is a hundredth of it. The ten columns have no influence on the outline, and the thin grid is
  // centred in the free height.
  SheetMergeDialog *dialog = openFor(1, 10, {}, 1000, 10);
  ASSERT_NE(dialog, nullptr);
  const QRectF grid = dialog->gridArea()->gridRect();
  EXPECT_DOUBLE_EQ(grid.width(), dialog->gridArea()->width());
  EXPECT_DOUBLE_EQ(grid.height(), grid.width() / 100);
  EXPECT_DOUBLE_EQ(grid.center().y(), dialog->gridArea()->height() / 2.0);
}

TEST_F(SheetMergeDialogTest, TheGridPainterDrawsSelectionFrameAndOnlyTheLinesMergesLeave) {
  // Two by two cells of equal share, the top row merged into one and the bottom right cell
  // selected. On 200 by 100 pixels each cell is 100 by 50.
  _MergeGridPainter painter{2, 2, {0.5, 0.5}, {0.5, 0.5}, {{0, 0, 1, 2}}, SelectionBox{1, 1, 1, 1}};
  QImage image(200, 100, QImage::Format_ARGB32);
  // A transparent pixel has the grey value 0, which counts as dark in the probes below. So a cell
  // passes as white only if the painter has really filled it.
  image.fill(Qt::transparent);
  {
    // The inner scope ends the QPainter before the pixels are read.
    QPainter p(&image);
    painter.paint(p, QSizeF(200, 100));
  }
  // Lines are thin and smoothed: a spot counts as on a line when the darkest pixel
  // around it is dark, and as clear when every pixel around it is white.
  const auto darkest = [&](QPoint at) {
    int least = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        least = std::min(least, qGray(image.pixel(at + QPoint(dx, dy))));
    return least;
  };
  struct Probe {
    const char *what;
    QPoint at;
    bool line;
  };
  // The merge ends at y 50 and the columns meet at x 100. So (100, 25) is where a line would run
  // without the merge, while (100, 90) is on the same line below it, where it must be drawn. The
  // frame probes are one pixel inside the image, because the search reads one pixel to each side.
  const Probe probes[] = {
      {"white cell", {50, 75}, false},
      {"frame inside the area", {1, 75}, true},
      {"frame at the far side", {198, 25}, true},
      {"no line inside the top merge", {100, 25}, false},
      {"line between the bottom cells", {100, 90}, true},
      {"line under the merge", {50, 50}, true},
  };
  for (const Probe &p : probes) {
    if (p.line)
      EXPECT_LT(darkest(p.at), 160) << p.what;
    else
      EXPECT_EQ(darkest(p.at), 255) << p.what;
  }
  // The selected cell: white under the accent at a quarter.
  const QColor accent = QColor::fromRgba(_MergeGridPainter::Accent);
  const QColor cell = image.pixelColor(150, 75);
  // A quarter of the accent over three quarters of white: a channel of 0.4 comes out as 0.75 + 0.1
  // = 0.85. The tolerance leaves room for rounding to 8 bits.
  EXPECT_NEAR(cell.redF(), 0.75 + 0.25 * accent.redF(), 0.02);
  EXPECT_NEAR(cell.greenF(), 0.75 + 0.25 * accent.greenF(), 0.02);
  EXPECT_NEAR(cell.blueF(), 0.75 + 0.25 * accent.blueF(), 0.02);
  struct Change {
    const char *what;
    std::function<void(_MergeGridPainter &)> change;
    bool repaint;
  };
  // Each change alters one input of the painter. The merge number and the share keep the length of
  // their lists, so comparing sizes alone would miss them.
  const Change changes[] = {
      {"nothing", [](_MergeGridPainter &) {}, false},
      {"rows", [](_MergeGridPainter &q) { q.rows = 3; }, true},
      {"a share", [](_MergeGridPainter &q) { q.columnFractions[0] = 0.4; }, true},
      {"a merge number", [](_MergeGridPainter &q) { q.merges[0][3] = 1; }, true},
      {"one more merge",
       [](_MergeGridPainter &q) {
         q.merges.push_back({1, 0, 1, 2});
       },
       true},
      {"no selection", [](_MergeGridPainter &q) { q.selection.reset(); }, true},
      {"another selection",
       [](_MergeGridPainter &q) {
         q.selection = SelectionBox{0, 0, 1, 1};
       },
       true},
  };
  for (const Change &c : changes) {
    // A fresh copy each time, so the changes do not add up and each is compared with the untouched
    // painter.
    _MergeGridPainter next = painter;
    c.change(next);
    EXPECT_EQ(next.shouldRepaint(painter), c.repaint) << c.what;
  }
}
