// Tables on the canvas: which points take the pointer, the resize of the corner and
// border handles (the opposite corner or side stays put, also turned), the grid-line
// handles, the body drag with the snap hold, selection gestures, locks and pan mode.
#include "canvas/canvas_support.h"

#include "label_editor/canvas/elements/sheet_widget_view.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"

#include <cmath>
#include <limits>

namespace {

using sheet_widget::SheetGridPicture;

// Tests add a table through the editor, find the view the canvas made for it, drive it with
// pointer events in screen pixels and then read the result back from the controller. Handles take
// the pointer while their table is selected, so a test that drags one goes through selected()
// first. Offsets given to atOffset() and place() share one frame, so a point inside a table is the
// table's offset plus a position within it.
class SheetViewTest : public CanvasFixture {
 protected:
  SheetWidgetController *addSheet(const QString &id, QPointF offset, double w, double h, int rows = 2,
                                  int cols = 2, double rotation = 0) {
    // The local shared pointer ends with this call, so the returned raw pointer relies on the
    // editor holding the element. Rotation is in degrees, and a negative w makes a table that
    // extends leftwards from its origin.
    auto sheet = std::make_shared<SheetWidgetController>(&editor, id, rows, cols);
    editor.addLabelItem(sheet, storedEntry(id));
    place(sheet.get(), offset, w, h, rotation);
    return sheet.get();
  }
  SheetWidget *viewOf(SheetWidgetController *sheet) { return itemOf<SheetWidget>(sheet); }
  // Selects the table so that its handles take the pointer.
  SheetWidget *selected(SheetWidgetController *sheet) {
    // The clock is manual, so fades stand still until it is advanced. 300 ms is more than the 250
    // ms fade that HandleGeometryAndCursors measures, and pending events are handled before the
    // view is returned.
    sheet->requestFocus();
    clock.advance(300);
    QApplication::processEvents();
    return viewOf(sheet);
  }
  void dragHandle(HandleItem *handle, QPoint delta) {
    // A failed ASSERT leaves this helper but not the calling test, which then goes on to its own
    // expectations. The active check means that a test expecting no effect from a drag still
    // proves that the handle was there to be pressed.
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isActive());
    dragFrom(at(handle->scenePos()), delta);
  }
  // A point on a grid-line handle a quarter of its length from its middle, away from
  // the crossing with the other axis's handles (those lie above it).
  QPoint onGridHandle(HandleItem *handle, bool isVertical) {
    // The handle's local origin is its middle. The quarter is taken in local coordinates and
    // mapToScene then adds the handle's turn and scale, so the point stays on the handle when the
    // table is turned or the canvas zoomed.
    const QRectF r = handle->boundingRect();
    return at(handle->mapToScene(isVertical ? QPointF(0, -r.height() / 4) : QPointF(-r.width() / 4, 0)));
  }
  void dragGridHandle(SheetWidget *view, bool isVertical, int index, QPoint delta) {
    HandleItem *handle = view->gridLineHandle(isVertical, index);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isActive());
    dragFrom(onGridHandle(handle, isVertical), delta);
  }
  QPointF originOf(const WidgetSpecificController *e) const { return {e->xPos(), e->yPos()}; }
  // Tests compare this count before and after a gesture, so steps recorded while the elements were
  // set up do not matter.
  int undoCount() { return int(editor.undoRedoController()->undoList().size()); }
};

// Whether a handle's blue shows within a few pixels of a canvas point.
bool sheetBlueNear(const QImage &image, QPoint centre, int radius) {
  // The radius is in image pixels and spans a square: 6 searches 13 x 13 pixels. Points beyond the
  // image are skipped because they have no colour to read. White fails the test on its red part
  // and black on its blue part, so neither paper nor grid lines count as a handle.
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint p = centre + QPoint(dx, dy);
      if (!image.rect().contains(p))
        continue;
      const QColor c = image.pixelColor(p);
      if (c.blue() > 180 && c.red() < 120)
        return true;
    }
  return false;
}

void sheetExpectNear(QPointF actual, QPointF expected, const char *what) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
  EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

// Makes equal shares, so 2 rows and 3 columns give three column shares of 1/3 and two row shares
// of 1/2. The column shares come before the row shares in the picture; both are vectors of double,
// so the compiler would accept them swapped.
SheetGridPicture sheetGridOf(int rows, int cols, double lineWidth, sheet_widget::SheetMerges merges = {}) {
  return {rows,
          cols,
          std::vector<double>(size_t(cols), 1.0 / cols),
          std::vector<double>(size_t(rows), 1.0 / rows),
          std::move(merges),
          lineWidth};
}

// The cases pin the tolerance at half the line width but no less than 3: width 3.56 gives 1.78 and
// so 3, width 10 gives 5, and zero or negative widths give 3. A distance equal to the tolerance
// still hits. Unselected, a table is hit near its lines; selected, a cell's middle hits too, yet x
// = -1 stays outside.
TEST(SheetLinesHitTest, LinesBoxAndTolerance) {
  SheetGridPicture wrongShares = sheetGridOf(2, 2, 3.56);
  // One share for two columns cannot place the inner column line, so the point (50, 15) must miss
  // while the border still hits.
  wrongShares.columnFractions = {1.0};
  // A merge is first row, first column, row count, column count. {0, 0, 1, 2} joins the two top
  // cells, which removes the column line from y = 0 to 30 and keeps it from 30 to 60. So (50, 15)
  // misses and (50, 45) hits, and (50, 27.5) hits because it is within 3 of the line's remaining
  // end and of the row line at 30.
  struct Case {
    const char *name;
    SheetGridPicture grid;
    bool selected;
    QPointF point;
    bool hit;
  };
  // 100 x 60 tables; the default line width 3.56 gives the tolerance 3.
  const Case cases[] = {
      {"1x1 on the left border", sheetGridOf(1, 1, 3.56), false, {1.5, 30}, true},
      {"1x1 at the tolerance", sheetGridOf(1, 1, 3.56), false, {3.0, 30}, true},
      {"1x1 past the tolerance", sheetGridOf(1, 1, 3.56), false, {3.5, 30}, false},
      {"1x1 middle", sheetGridOf(1, 1, 3.56), false, {50, 30}, false},
      {"1x1 near the bottom", sheetGridOf(1, 1, 3.56), false, {50, 58}, true},
      {"1x1 near the right side", sheetGridOf(1, 1, 3.56), false, {98, 30}, true},
      {"x = -1 is outside the box", sheetGridOf(1, 1, 3.56), false, {-1, 30}, false},
      {"x = W is outside the box", sheetGridOf(1, 1, 3.56), false, {100, 30}, false},
      {"x = -1 also when selected", sheetGridOf(1, 1, 3.56), true, {-1, 30}, false},
      {"line width 0: tolerance 3", sheetGridOf(1, 1, 0), false, {3.0, 30}, true},
      {"line width 0: past 3", sheetGridOf(1, 1, 0), false, {3.2, 30}, false},
      {"negative line width: tolerance 3", sheetGridOf(1, 1, -4), false, {3.0, 30}, true},
      {"line width 10: tolerance 5", sheetGridOf(1, 1, 10), false, {5.0, 30}, true},
      {"line width 10: past 5", sheetGridOf(1, 1, 10), false, {5.5, 30}, false},
      {"2x2 cell centre unselected", sheetGridOf(2, 2, 3.56), false, {25, 15}, false},
      {"2x2 cell centre selected", sheetGridOf(2, 2, 3.56), true, {25, 15}, true},
      {"2x2 on the inner column line", sheetGridOf(2, 2, 3.56), false, {52.5, 15}, true},
      {"2x2 on the inner row line", sheetGridOf(2, 2, 3.56), false, {75, 32}, true},
      {"merged whole: inner line gone", sheetGridOf(2, 2, 3.56, {{0, 0, 2, 2}}), false, {50, 15}, false},
      {"merged whole: crossing gone", sheetGridOf(2, 2, 3.56, {{0, 0, 2, 2}}), false, {50, 30}, false},
      {"merged whole: border hit", sheetGridOf(2, 2, 3.56, {{0, 0, 2, 2}}), false, {50, 1}, true},
      {"merged top row: its line part gone", sheetGridOf(2, 2, 3.56, {{0, 0, 1, 2}}), false, {50, 15}, false},
      {"merged top row: lower part stays", sheetGridOf(2, 2, 3.56, {{0, 0, 1, 2}}), false, {50, 45}, true},
      {"merged top row: segment end + tol", sheetGridOf(2, 2, 3.56, {{0, 0, 1, 2}}), false, {50, 27.5}, true},
      {"shares not matching: border only", wrongShares, false, {50, 15}, false},
      {"shares not matching: border", wrongShares, false, {2, 15}, true},
  };
  for (const Case &c : cases) {
    const SheetLinesHitTest test{c.grid, QSizeF(100, 60), c.selected};
    EXPECT_EQ(test.hitTest(c.point), c.hit) << c.name;
    // The shape the scene uses agrees with the exact test away from band edges.
    bool inAreas = false;
    // The areas together form the shape, so lying in one of them is enough.
    for (const QRectF &area : test.hitAreas())
      inAreas = inAreas || area.contains(c.point);
    // QRectF::contains counts a point on a rectangle's edge as inside, while hitTest leaves x =
    // 100 out, so the two may differ at the sides of the box. Points outside the width are
    // therefore checked against hitTest alone. No such guard is needed for y, since the cases keep
    // it between 0 and 60.
    if (c.point.x() >= 0 && c.point.x() < 100) {
      EXPECT_EQ(inAreas, c.hit) << c.name << " (areas)";
    }
  }
}

// Each case changes at most one member of the picture, so a comparison that overlooked that member
// would fail under its own name. The row and column cases leave the shares as they were: a
// different count must be enough by itself.
TEST(SheetLinesRepaint, OnlyChangedLinesRepaint) {
  const SheetGridPicture base = sheetGridOf(2, 3, 3.56, {{0, 0, 1, 2}});
  struct Case {
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(SheetGridPicture &);
    bool repaint;
  };
  const Case cases[] = {
      {"same grid", [](SheetGridPicture &) {}, false},
      {"rows", [](SheetGridPicture &g) { g.rows = 3; }, true},
      {"cols", [](SheetGridPicture &g) { g.cols = 4; }, true},
      {"line width", [](SheetGridPicture &g) { g.lineWidth = 2; }, true},
      {"line width not a number",
       [](SheetGridPicture &g) { g.lineWidth = std::numeric_limits<double>::quiet_NaN(); }, true},
      {"a column share", [](SheetGridPicture &g) { g.columnFractions[0] += 0.01; }, true},
      {"a row share", [](SheetGridPicture &g) { g.rowFractions[1] -= 0.01; }, true},
      {"one more merge",
       [](SheetGridPicture &g) {
         // This joins the last two cells of the second row, so it does not overlap the merge
         // already in the base grid.
         g.merges.push_back({1, 1, 1, 2});
       },
       true},
      {"a merge's number", [](SheetGridPicture &g) { g.merges[0][3] = 3; }, true},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh copy, so changes do not add up from one case to the next.
    SheetGridPicture now = base;
    c.change(now);
    EXPECT_EQ(sheetGridNeedsRepaint(base, now), c.repaint) << c.name;
  }
  // NaN is not equal to itself, so a picture with such a line width needs a repaint even when it
  // is compared with itself.
  SheetGridPicture nan = base;
  nan.lineWidth = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(sheetGridNeedsRepaint(nan, nan));
}

TEST(SheetResize, CornerAndBorderDragsFromTheStart) {
  using Box = SheetWidget::SheetBox;
  // The direction names the sides that move: -1 for left or top, 1 for right or bottom, 0 for an
  // axis that stays. Moving a left or top side changes the origin as well as the size, so that the
  // opposite side keeps its place.
  struct Case {
    const char *name;
    Box start;
    QPoint direction;
    bool corner;
    QPointF canvasMovement;
    double rotation;
    Box expected;
  };
  // Corner 0 moved by (30, 20) gives 100 - 30 = 70 by 60 - 20 = 40. Turned by 90 degrees the same
  // movement is (20, -30) along the table, which gives 80 by 90 while the origin still moves by
  // (30, 20) on the canvas. Sizes stop at 10, and the origin stops with them: far past corner 2 it
  // has moved by 90 and 50. From a width of -100, adding 30 gives -70, which also ends at 10.
  const Case cases[] = {
      {"corner 0", {100, 60, 0, 0}, {-1, -1}, true, {30, 20}, 0, {70, 40, 30, 20}},
      {"corner 0 turned 90", {100, 60, 0, 0}, {-1, -1}, true, {30, 20}, 90, {80, 90, 30, 20}},
      {"corner 2", {100, 60, 5, 7}, {1, 1}, true, {30, 20}, 0, {130, 80, 5, 7}},
      {"right border", {100, 60, 0, 0}, {1, 0}, false, {30, 20}, 0, {130, 60, 0, 0}},
      {"top border", {100, 60, 0, 0}, {0, -1}, false, {30, 20}, 0, {100, 40, 0, 20}},
      {"corner 0 far past corner 2", {100, 60, 0, 0}, {-1, -1}, true, {500, 500}, 0, {10, 10, 90, 50}},
      {"corner 2 far past corner 0", {100, 60, 0, 0}, {1, 1}, true, {-500, -500}, 0, {10, 10, 0, 0}},
      {"negative start width", {-100, 60, 0, 0}, {1, 1}, true, {30, 0}, 0, {10, 60, 0, 0}},
  };
  for (const Case &c : cases) {
    // The movement is first turned into the table's own axes, where it changes width and height.
    // resizedBox takes the rotation as well because the origin it returns is in canvas
    // coordinates, so the origin's shift has to be turned back.
    const QPointF local = SheetWidget::_transformDeltaToLocal(c.canvasMovement, c.rotation);
    const Box got = SheetWidget::resizedBox(c.start, c.direction, c.corner, local, c.rotation);
    EXPECT_NEAR(got.width, c.expected.width, 1e-9) << c.name;
    EXPECT_NEAR(got.height, c.expected.height, 1e-9) << c.name;
    EXPECT_NEAR(got.xPos, c.expected.xPos, 1e-9) << c.name;
    EXPECT_NEAR(got.yPos, c.expected.yPos, 1e-9) << c.name;
  }
  // Turned by 90 degrees the movement (30, 20) is (20, -30) along the table.
  sheetExpectNear(SheetWidget::_transformDeltaToLocal(QPointF(30, 20), 90), QPointF(20, -30), "local");
  EXPECT_EQ(SheetWidget::_transformDeltaToLocal(QPointF(30, 20), 0), QPointF(30, 20));
}

TEST_F(SheetViewTest, CellsLetClicksThroughUntilTheTableIsSelected) {
  // The box covers x 40 to 60 and y 20 to 40, so the click at (50, 25) lies both on it and in the
  // middle of the table's top left cell. Whichever element becomes current shows who took the
  // click.
  FillBoxesController *below = addBox("below", QPointF(40, 20), 20, 20, 0, 0xFF808080);
  SheetWidgetController *sheet = addSheet("sheet", QPointF(0, 0), 200, 100, 2, 2);
  click(atOffset(QPointF(50, 25)));
  EXPECT_EQ(editor.currentWidgetController(), below);
  // On an inner line the table takes it.
  editor.clearSelection();
  // The inner column line of a table 200 wide with two columns is at x = 100. The selection is
  // cleared first, because a selected table would take the click anywhere in its cells and prove
  // nothing about the line.
  click(atOffset(QPointF(100, 25)));
  EXPECT_EQ(editor.currentWidgetController(), sheet);
  EXPECT_TRUE(viewOf(sheet)->isHighlighted());
  // Selected, the same cell hits the table.
  click(atOffset(QPointF(50, 25)));
  EXPECT_EQ(editor.currentWidgetController(), sheet);
}

TEST_F(SheetViewTest, HiddenTableDrawsNothingAndTakesNoClicks) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(0, 0), 200, 100, 2, 2);
  sheet->updateIsVisible(false, false);
  // On a visible table this point is on the inner column line and would select it.
  click(atOffset(QPointF(100, 25)));
  EXPECT_EQ(editor.currentWidgetController(), nullptr);
  // An empty size is how the view says that there is no handle to show; an unknown border name
  // gets the same answer in HandleGeometryAndCursors.
  EXPECT_TRUE(viewOf(sheet)->_calculateBorderInfo("left").size.isEmpty());
  EXPECT_TRUE(viewOf(sheet)->_calculateGridLineInfo(true, 0).size.isEmpty());
}

// Corner 0 is the table's origin, so the origin follows the pointer by (30, 20) whatever the
// rotation, while the size depends on it: turned by 90 degrees the movement is (20, -30) along the
// table, hence 80 by 90. The whole drag must be one undo step and leave no guide lines behind.
TEST_F(SheetViewTest, CornerDragKeepsTheOppositeCornerOnTheCanvas) {
  struct Case {
    const char *name;
    double rotation;
    QSizeF expected;
  };
  const Case cases[] = {{"unturned", 0, {70, 40}}, {"turned 90", 90, {80, 90}}};
  for (const Case &c : cases) {
    SheetWidgetController *sheet = addSheet(c.name, QPointF(200, 200), 100, 60, 2, 2, c.rotation);
    SheetWidget *view = selected(sheet);
    const QPointF start = originOf(sheet);
    // Taken from the view before the drag, so the later comparison holds for the turned table
    // without working out its corner here.
    const QPointF corner2 = view->_calculateCornerPosition(2);
    const int undoBefore = undoCount();
    dragHandle(view->cornerHandle(0), QPoint(30, 20));
    EXPECT_NEAR(sheet->width(), c.expected.width(), 1e-6) << c.name;
    EXPECT_NEAR(sheet->height(), c.expected.height(), 1e-6) << c.name;
    sheetExpectNear(originOf(sheet), start + QPointF(30, 20), c.name);
    sheetExpectNear(view->_calculateCornerPosition(2), corner2, c.name);
    EXPECT_EQ(undoCount(), undoBefore + 1) << c.name;
    EXPECT_TRUE(editor.snappingLines().empty()) << c.name;
    // The next case puts its table at the same offset, so this one has to be gone for the pointer
    // to meet a single table there.
    editor.removeAWidget(sheet);
  }
}

TEST_F(SheetViewTest, BordersMoveOneSideAndZoomScalesTheMovement) {
  show(2.0);
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60);
  SheetWidget *view = selected(sheet);
  const QPointF start = originOf(sheet);
  // 20 screen pixels at zoom 2 are 10 canvas units.
  dragHandle(view->borderHandle(1), QPoint(20, 14));
  // The movement (20, 14) is (10, 7) on the canvas. The right border uses the 10 and ignores the
  // 7, so the height stays 60 and the origin does not move.
  EXPECT_NEAR(sheet->width(), 110, 1e-6);
  EXPECT_EQ(sheet->height(), 60);
  EXPECT_EQ(originOf(sheet), start);
  // The left border moves the origin with the left side.
  dragHandle(view->borderHandle(0), QPoint(20, 0));
  // The left side moves 10 units to the right, so the width goes from 110 back to 100 and the
  // origin moves by the same 10. The right side stays where the first drag left it.
  EXPECT_NEAR(sheet->width(), 100, 1e-6);
  sheetExpectNear(originOf(sheet), start + QPointF(10, 0), "left border");
  // Handles keep their screen size: 8 pixels are 4 units at zoom 2.
  EXPECT_DOUBLE_EQ(view->_calculateBorderInfo("top").size.height(), 4);
  EXPECT_DOUBLE_EQ(view->_calculateGridLineInfo(true, 0).size.width(), 4);
  EXPECT_DOUBLE_EQ(view->cornerHandle(0)->scale(), 0.5);
}

// A boundary moves width between the two shares beside it, so their sum stays the same and the
// table keeps its size. Each drag counts as one undo step.
TEST_F(SheetViewTest, GridLineDragTradesWidthBetweenNeighbours) {
  struct Case {
    const char *name;
    double width;
    bool isVertical;
    QPoint movement;
    std::vector<double> expected;
  };
  // At +60 the first column would be 110 of 100 units; it stops at 96 so that its neighbour keeps
  // 4, giving 0.96 and 0.04. The row case stops at the same 4 units, which are 4/60 of the height,
  // so the limit is a length and not a share. In the mirrored table the columns run leftwards, so
  // moving the pointer 20 to the left widens the first column to 0.7.
  const Case cases[] = {
      {"column boundary +60", 100, true, {60, 0}, {0.96, 0.04}},
      {"column boundary back and forth", 100, true, {-20, 0}, {0.3, 0.7}},
      {"mirrored table, pointer leftwards", -100, true, {-20, 0}, {0.7, 0.3}},
      {"row boundary -50", 100, false, {0, -50}, {4.0 / 60, 56.0 / 60}},
  };
  for (const Case &c : cases) {
    SheetWidgetController *sheet = addSheet(c.name, QPointF(300, 200), c.width, 60, 2, 2);
    SheetWidget *view = selected(sheet);
    const int undoBefore = undoCount();
    dragGridHandle(view, c.isVertical, 0, c.movement);
    const std::vector<double> &got = c.isVertical ? sheet->columnFractions() : sheet->rowFractions();
    ASSERT_EQ(got.size(), 2u) << c.name;
    EXPECT_NEAR(got[0], c.expected[0], 1e-9) << c.name;
    EXPECT_NEAR(got[1], c.expected[1], 1e-9) << c.name;
    EXPECT_EQ(undoCount(), undoBefore + 1) << c.name;
    editor.removeAWidget(sheet);
  }
}

TEST_F(SheetViewTest, ADragIntoTheLimitAndBackFollowsThePointer) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60);
  SheetWidget *view = selected(sheet);
  // Press, moves and release are sent separately, so that the shares can be read while the button
  // is still down.
  press(onGridHandle(view->gridLineHandle(true, 0), true));
  moveBy(QPoint(80, 0));
  EXPECT_NEAR(sheet->columnFractions()[0], 0.96, 1e-9);
  // The movements add up to 80 - 70 = 10 from the press, so the share is 0.5 + 0.1 = 0.6. Counting
  // on from the limited value would give 0.96 - 0.7 = 0.26, and the line would no longer be under
  // the pointer.
  moveBy(QPoint(-70, 0));
  EXPECT_NEAR(sheet->columnFractions()[0], 0.6, 1e-9);
  release();
  press(at(view->cornerHandle(0)->scenePos()));
  moveBy(QPoint(300, 300));
  EXPECT_EQ(sheet->width(), 10);
  // The sum is now (0, 10) from the press: the width is back at 100 and the height is 60 - 10 =
  // 50, although both had stopped at 10 in between.
  moveBy(QPoint(-300, -290));
  EXPECT_NEAR(sheet->width(), 100, 1e-6);
  EXPECT_NEAR(sheet->height(), 50, 1e-6);
  release();
}

TEST_F(SheetViewTest, LockedTableKeepsItsSizeButItsGridLinesMove) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60);
  sheet->updateIsLocked(true, false);
  SheetWidget *view = selected(sheet);
  const QPointF start = originOf(sheet);
  // dragHandle asserts that the handle is active, so on a locked table the handles still take the
  // press and it is the resize that must not happen.
  dragHandle(view->cornerHandle(2), QPoint(30, 30));
  dragHandle(view->borderHandle(1), QPoint(30, 0));
  dragFrom(atOffset(QPointF(125, 115)), QPoint(40, 30));  // the body
  EXPECT_EQ(originOf(sheet), start);
  EXPECT_EQ(sheet->width(), 100);
  EXPECT_EQ(sheet->height(), 60);
  // The lock covers position and size but not the division into columns: 10 of 100 units moves the
  // share from 0.5 to 0.6.
  dragGridHandle(view, true, 0, QPoint(10, 0));
  EXPECT_NEAR(sheet->columnFractions()[0], 0.6, 1e-9);
  // A tap still selects it.
  editor.clearSelection();
  // Unselected, the table is hit near its lines, so the click goes 1 unit inside the left border.
  click(atOffset(QPointF(101, 130)));
  EXPECT_EQ(editor.currentWidgetController(), sheet);
}

TEST_F(SheetViewTest, PanModeStopsEveryHandleAndTheBody) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60);
  SheetWidget *view = selected(sheet);
  // Pan mode starts after the selection, so the handles are already active when the drags reach
  // them. Unlike a lock, it must also stop the grid lines.
  editor.setCursorChange(true);
  const QPointF start = originOf(sheet);
  const int undoBefore = undoCount();
  dragHandle(view->cornerHandle(2), QPoint(30, 30));
  dragHandle(view->borderHandle(3), QPoint(0, 30));
  dragGridHandle(view, false, 0, QPoint(0, 10));
  dragFrom(atOffset(QPointF(125, 115)), QPoint(40, 30));
  EXPECT_EQ(originOf(sheet), start);
  EXPECT_EQ(sheet->width(), 100);
  EXPECT_EQ(sheet->height(), 60);
  EXPECT_EQ(sheet->rowFractions(), std::vector<double>({0.5, 0.5}));
  // A drag that changes nothing must not leave a step in the undo list either.
  EXPECT_EQ(undoCount(), undoBefore);
  // Taps still select.
  editor.clearSelection();
  click(atOffset(QPointF(101, 130)));
  EXPECT_EQ(editor.currentWidgetController(), sheet);
}

TEST_F(SheetViewTest, HandleGeometryAndCursors) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60, 3, 3);
  // Boundaries lie at the running sum of the shares: 0.2 of 100 is 20 and 0.2 + 0.3 is 50. Uneven
  // shares tell this sum apart from equal spacing, which would give 33.3 and 66.7. Each handle is
  // centred along its line, hence y = 30 for columns and x = 50 for rows.
  sheet->updateAllValues({{"columnFractions", {0.2, 0.3, 0.5}}});
  SheetWidget *view = selected(sheet);
  const QPointF p = originOf(sheet);
  sheetExpectNear(view->_calculateGridLineInfo(true, 0).position, p + QPointF(20, 30), "column 0");
  sheetExpectNear(view->_calculateGridLineInfo(true, 1).position, p + QPointF(50, 30), "column 1");
  sheetExpectNear(view->_calculateGridLineInfo(false, 0).position, p + QPointF(50, 20), "row 0");
  EXPECT_EQ(view->_calculateGridLineInfo(false, 0).size, QSizeF(100, 8));
  EXPECT_EQ(view->_calculateBorderInfo("left").size, QSizeF(8, 60));
  EXPECT_TRUE(view->_calculateBorderInfo("middle").size.isEmpty());
  // Three rows and three columns have two inner boundaries each.
  EXPECT_EQ(view->gridLineHandleCount(), 4);
  // Grid lines resize like the left and top borders.
  EXPECT_EQ(view->gridLineHandle(true, 0)->cursor().shape(), Qt::SizeHorCursor);
  EXPECT_EQ(view->gridLineHandle(false, 0)->cursor().shape(), Qt::SizeVerCursor);
  EXPECT_EQ(view->borderHandle(2)->cursor().shape(), Qt::SizeVerCursor);
  // The table's turn and the canvas's add up.
  sheet->setRotationValue(45);
  editor.updateCanvasRotation(90);
  // Both angles are set before the listeners are told, so the cursors read next belong to the sum,
  // 45 + 90 = 135 degrees. At that angle the table's horizontal axis runs from bottom left to top
  // right on the screen, and its vertical axis along the other diagonal.
  sheet->notifyListeners();
  EXPECT_EQ(view->borderHandle(0)->cursor().shape(), Qt::SizeBDiagCursor);
  EXPECT_EQ(view->gridLineHandle(true, 1)->cursor().shape(), Qt::SizeBDiagCursor);
  EXPECT_EQ(view->gridLineHandle(false, 1)->cursor().shape(), Qt::SizeFDiagCursor);
  // A new count brings new boundaries.
  sheet->updateCols(5);
  // Three rows leave 2 boundaries and five columns 4, so 6 in all. Column indices run from 0 to 3,
  // and asking for index 4 gives null.
  EXPECT_EQ(view->gridLineHandleCount(), 6);
  ASSERT_NE(view->gridLineHandle(true, 3), nullptr);
  EXPECT_TRUE(view->gridLineHandle(true, 3)->isActive());
  EXPECT_EQ(view->gridLineHandle(true, 4), nullptr);
  // Unselected, no handle takes the pointer and the cursors are plain.
  editor.clearSelection();
  // The handle stops taking the pointer at once, before the clock moves, although it is still
  // visible while it fades.
  EXPECT_FALSE(view->gridLineHandle(true, 3)->isActive());
  EXPECT_EQ(view->gridLineHandle(true, 0)->cursor().shape(), Qt::ArrowCursor);
  // They fade out over 250 ms, the new ones with the others.
  clock.advance(125);
  EXPECT_GT(view->gridLineHandle(true, 3)->fade(), 0);
  EXPECT_LT(view->gridLineHandle(true, 3)->fade(), 1);
  clock.advance(125);
  EXPECT_FALSE(view->gridLineHandle(true, 3)->isVisible());
  EXPECT_FALSE(view->cornerHandle(0)->isVisible());
}

TEST_F(SheetViewTest, CornersOfAMirroredTableAndTheirSnapMarks) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(300, 100), -100, 60);
  SheetWidget *view = viewOf(sheet);
  const QPointF p = originOf(sheet);
  // The handle position is its top left corner, 4 units from the corner it marks, because the
  // handle is 8 wide. With a width of -100 the right-hand corners lie to the left of the origin,
  // so corner 1 is at x - 100 and corner 3 below the origin.
  sheetExpectNear(view->_calculateCornerPosition(1), p + QPointF(-100, 0) - QPointF(4, 4), "corner 1");
  sheetExpectNear(view->_calculateCornerPosition(3), p + QPointF(0, 60) - QPointF(4, 4), "corner 3");
  // The first index is the row and the second the column. The flags are set in the opposite order
  // to the expected marks, so the marks must come in corner order. A mark is the corner point
  // itself, without the handle's offset of 4.
  sheet->snappingPoints[1][1] = true;  // bottom right
  sheet->snappingPoints[0][0] = true;  // top left
  const std::vector<QPointF> marks = view->snapMarks();
  ASSERT_EQ(marks.size(), 2u);
  sheetExpectNear(marks[0], p, "corner 0 mark");
  sheetExpectNear(marks[1], p + QPointF(-100, 60), "corner 2 mark");
}

TEST_F(SheetViewTest, SmallMovesUnderAGuideAccumulateAndRelease) {
  FillBoxesController *target = addBox("target", QPointF(0, 0), 100, 60, 0, 0xFF000000);
  SheetWidgetController *sheet = addSheet("sheet", QPointF(300, 200), 40, 40);
  SheetWidget *view = viewOf(sheet);
  // The table is not selected, so its border handles are inactive and a press near the border
  // drags the body.
  press(atOffset(QPointF(301, 220)));  // on its left border
  // This takes the left side to x = 1 beside the target's 0, near enough to snap onto it.
  moveBy(QPoint(-299, -100));
  ASSERT_EQ(sheet->xPos(), target->xPos());
  ASSERT_TRUE(sheet->isVerticalSnapping);
  // Two moves of 1 are held back and kept as a carry of 2, so the table stays on the guide.
  // Without the carry each small move would be judged alone, and a slow drag could never leave the
  // guide.
  moveBy(QPoint(1, 0));
  moveBy(QPoint(1, 0));
  EXPECT_EQ(sheet->xPos(), target->xPos());
  EXPECT_DOUBLE_EQ(view->snapCarryX(), 2);
  moveBy(QPoint(1, 0));  // the sum passes 2 / zoom
  // On release from the guide the whole sum of 1 + 1 + 1 is applied, so no pointer movement is
  // lost, and the carry starts again from 0.
  EXPECT_NEAR(sheet->xPos(), target->xPos() + 3, 1e-9);
  EXPECT_DOUBLE_EQ(view->snapCarryX(), 0);
  release();
  EXPECT_TRUE(editor.snappingLines().empty());
  EXPECT_TRUE(view->isHighlighted());
}

TEST_F(SheetViewTest, ControlClickJoinsTheSelectionOnce) {
  FillBoxesController *box = addBox("box", QPointF(0, 0), 50, 50, 0, 0xFF000000);
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 0), 100, 60);
  click(atOffset(QPointF(25, 25)));
  ASSERT_EQ(editor.currentWidgetController(), box);
  // The second Control-click neither removes the table nor lists it twice, and the box that was
  // selected first stays the current element.
  click(atOffset(QPointF(101, 30)), Qt::ControlModifier);
  click(atOffset(QPointF(101, 30)), Qt::ControlModifier);
  EXPECT_EQ(editor.widgetManager()->collidingWidgets, QStringList({"box", "sheet"}));
  EXPECT_EQ(editor.currentWidgetController(), box);
  EXPECT_TRUE(viewOf(sheet)->isHighlighted());
  // The current table Control-clicked is listed once.
  editor.clearSelection();
  click(atOffset(QPointF(101, 30)));
  ASSERT_EQ(editor.currentWidgetController(), sheet);
  click(atOffset(QPointF(101, 30)), Qt::ControlModifier);
  EXPECT_EQ(editor.widgetManager()->collidingWidgets, QStringList({"sheet"}));
}

TEST_F(SheetViewTest, ControlDragDuplicatesThenMoves) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60, 3, 2);
  sheet->applyMerges({{0, 0, 2, 1}});
  const QPointF start = originOf(sheet);
  // A plain click on the border selects the table first. The drag then starts at (25, 50) within
  // it, in a cell of the third row, which takes the pointer only when selected.
  click(atOffset(QPointF(101, 130)));
  // Selected, its cells are its body.
  dragFrom(atOffset(QPointF(125, 150)), QPoint(200, 0), Qt::ControlModifier);
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 2u);
  // The copy comes second in the display list and stays at the start, while the original follows
  // the pointer. The cast gives null for another kind of element, so the check after it also
  // proves the copy's type.
  auto *copy = qobject_cast<SheetWidgetController *>(editor.widgetManager()->labelItemsDisplay[1].get());
  ASSERT_NE(copy, nullptr);
  sheetExpectNear(originOf(copy), start, "copy");
  EXPECT_EQ(copy->merges(), sheet->merges());
  EXPECT_EQ(copy->rows(), 3);
  sheetExpectNear(originOf(sheet), start + QPointF(200, 0), "dragged");
  EXPECT_NE(dynamic_cast<SheetWidget *>(view->itemFor(copy)), nullptr);
}

TEST_F(SheetViewTest, ADragInsideAMultiSelectionIsOneMultiUpdateStepAndMovesBoth) {
  FillBoxesController *box = addBox("box", QPointF(0, 0), 50, 50, 0, 0xFF000000);
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60);
  click(atOffset(QPointF(25, 25)));
  click(atOffset(QPointF(101, 130)), Qt::ControlModifier);
  ASSERT_EQ(editor.widgetManager()->collidingWidgets, QStringList({"box", "sheet"}));
  const QPointF boxStart = originOf(box), sheetStart = originOf(sheet);
  const int before = undoCount();
  // Highlighted, the table takes the drag in a cell (its border is a handle).
  dragFrom(atOffset(QPointF(125, 150)), QPoint(40, 20));
  ASSERT_EQ(undoCount(), before + 1);
  // The list has grown by one and its front is the step just made. A single step for both elements
  // lets one undo take the whole drag back.
  EXPECT_EQ(editor.undoRedoController()->undoList().front().type(), QStringLiteral("multiUpdate"));
  sheetExpectNear(originOf(sheet), sheetStart + QPointF(40, 20), "table");
  sheetExpectNear(originOf(box), boxStart + QPointF(40, 20), "box");
}

TEST_F(SheetViewTest, LinesAreDrawnAgainOnlyWhenTheyChange) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60, 2, 3);
  SheetWidget *item = viewOf(sheet);
  grabScreen("sheet_lines_first");
  // The count is read after a grab because the lines are recorded when they are painted. Later
  // checks use it as their base, so the number of recordings for the first display does not have
  // to be fixed.
  const int first = item->linePictureRecords();
  ASSERT_GE(first, 1);
  sheet->addToPosition(30, 10);
  const QImage moved = grabScreen("sheet_lines_moved");
  EXPECT_EQ(item->linePictureRecords(), first);
  // One unit inside the left border must be dark at the new place. This shows that the table was
  // really painted there, so the unchanged count means that the picture was used again.
  EXPECT_LT(qGray(moved.pixel(at(originOf(sheet) + QPointF(1, 30)) * moved.devicePixelRatio())),
            128);  // drawn at the new place
  sheet->applyMerges({{0, 0, 1, 2}});
  grabScreen("sheet_lines_merged");
  EXPECT_EQ(item->linePictureRecords(), first + 1);
}

TEST_F(SheetViewTest, APreviewCopyNeverTakesTheEditorsCallbacks) {
  SheetWidgetController *sheet = addSheet("sheet", QPointF(100, 100), 100, 60);
  // The preview shows the same controller in a second view and is made after the canvas. If its
  // item took over the controller's callbacks, the requestFocus below would highlight the preview
  // and not the table on the canvas.
  LabelCanvasView preview(&editor, PreviewScope{true});
  auto *previewItem = dynamic_cast<SheetWidget *>(preview.itemFor(sheet));
  ASSERT_NE(previewItem, nullptr);
  previewItem->highLight();
  EXPECT_FALSE(previewItem->isHighlighted());
  // The editor's calls still reach the canvas's own view.
  sheet->requestFocus();
  EXPECT_TRUE(viewOf(sheet)->isHighlighted());
  EXPECT_FALSE(previewItem->isHighlighted());
  EXPECT_EQ(editor.currentWidgetController(), sheet);
}

TEST_F(SheetViewTest, Screens) {
  struct Case {
    const char *name;
    double zoom;
    double rotation;
  };
  const Case cases[] = {
      {"sheet_selected_zoom1", 1, 0}, {"sheet_selected_zoom2", 2, 0}, {"sheet_selected_turned30", 1, 30}};
  for (const Case &c : cases) {
    show(c.zoom);
    SheetWidgetController *sheet = addSheet(c.name, QPointF(60, 60), 240, 150, 4, 5, c.rotation);
    sheet->updateAllValues({{"columnFractions", {0.3, 0.1, 0.2, 0.2, 0.2}}});
    sheet->applyMerges({{0, 0, 2, 2}, {2, 3, 2, 2}});
    SheetWidget *item = selected(sheet);
    const QImage image = grabScreen(c.name);
    // The handles are blue; a merged cell's middle stays white.
    const QPoint corner = at(item->_calculateCornerPosition(2) + QPointF(4, 4)) * image.devicePixelRatio();
    EXPECT_TRUE(sheetBlueNear(image, corner, 6)) << c.name;
    // Qt applies the last call first, so a point in the table is turned about the table's origin
    // and then moved to its place on the canvas.
    const QTransform toCanvas = QTransform().translate(sheet->xPos(), sheet->yPos()).rotate(c.rotation);
    // The merge covers 0.3 + 0.1 of 240 = 96 by two of four rows, 75, so its middle is (48, 37.5).
    // That point is on the first row boundary, which would be dark there if the merge did not
    // remove it.
    const QPoint mergedMiddle = at(toCanvas.map(QPointF(48, 37.5))) * image.devicePixelRatio();
    EXPECT_GT(qGray(image.pixel(mergedMiddle)), 200) << c.name;
    editor.removeAWidget(sheet);
  }
}

}  // namespace
