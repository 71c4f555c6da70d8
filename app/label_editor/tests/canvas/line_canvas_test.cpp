// The line on the canvas: the band it claims, selection, and its end handles with the
// axis lock.
#include "canvas/canvas_support.h"

#include <cmath>

namespace {

using LineCanvasTest = CanvasFixture;

TEST_F(LineCanvasTest, ClaimsOnlyTheBandAroundTheSegment) {
  // The box covers all four click points, so a click the line does not claim lands on the box and
  // not on empty canvas.
  FillBoxesController *below = addBox("below", QPointF(0, 0), 200, 100, 0, 0xFF808080);
  LineWidgetController *line = addLine("line", QPointF(20, 50), 150, 0, 1);
  struct Case {
    QPointF offset;
    bool lineTakesIt;
  };
  // The line runs from (20, 50) to (170, 50). The last case is 2 units past the end and 2 beside
  // it, about 2.83 from the end point: a square end would still take it, a rounded one does not.
  const Case cases[] = {
      {{90, 52}, true},    // 2 units beside
      {{90, 53}, false},   // 3 units beside: reaches the box below
      {{172, 50}, true},   // 2 units past the end, the ends are rounded
      {{172, 52}, false},  // beyond the rounded end
  };
  for (const Case &c : cases) {
    // Without this, the element chosen in the previous case could still be current and hide a
    // click that selected nothing.
    editor.clearSelection();
    click(atOffset(c.offset));
    // The cast gives both branches a common type, as pointers to two different element classes
    // have none of their own.
    EXPECT_EQ(editor.currentWidgetController(),
              c.lineTakesIt ? static_cast<WidgetSpecificController *>(line) : below)
        << c.offset.x() << "," << c.offset.y();
  }
  // With 3 as the second argument the band is wider than the one for clicks: it ends between 4.5
  // and 4.6 units from the segment, with 4.5 still inside.
  EXPECT_TRUE(itemOf<LineWidget>(line)->_isPointOnLine(QPointF(line->xPos() + 10, line->yPos() + 4.5), 3));
  EXPECT_FALSE(itemOf<LineWidget>(line)->_isPointOnLine(QPointF(line->xPos() + 10, line->yPos() + 4.6), 3));
}

TEST_F(LineCanvasTest, ControlClickAddsTheLineOnce) {
  addBox("box", QPointF(0, 0), 50, 50, 0, 0xFF000000);
  addLine("line", QPointF(100, 25), 100, 0, 2);
  click(atOffset(QPointF(25, 25)));
  click(atOffset(QPointF(150, 25)), Qt::ControlModifier);
  // The repeated Control-click must neither list the line twice nor take it out again.
  click(atOffset(QPointF(150, 25)), Qt::ControlModifier);
  EXPECT_EQ(editor.widgetManager()->collidingWidgets, QStringList({"box", "line"}));
}

TEST_F(LineCanvasTest, EndHandleLocksOntoTheAxisSlidesAndReleases) {
  LineWidgetController *line = addLine("line", QPointF(100, 200), 200, 0, 1);
  click(atOffset(QPointF(150, 200)));
  auto *item = itemOf<LineWidget>(line);
  ASSERT_TRUE(item->isHighlighted());
  press(at(item->endHandle(1)->pos()));
  moveBy(QPoint(0, 5));  // 1.43 degrees below the axis
  EXPECT_TRUE(line->isAngleSnapped);
  EXPECT_EQ(line->snappedAngle, 0.0);
  EXPECT_NEAR(line->height(), 0, 1e-9);
  // Locking turns the end onto the axis at its full distance from the start, about 200.06, and
  // does not just drop the 5 units of height.
  const double length = std::hypot(200, 5);
  EXPECT_NEAR(line->width(), length, 1e-9);

  moveBy(QPoint(10, 0));  // along the axis
  EXPECT_NEAR(line->width(), length + 10, 1e-9);
  moveBy(QPoint(0, 3));  // sideways, below max(1, L x 0.0349) = 7.3
  EXPECT_NEAR(line->height(), 0, 1e-9);
  // Sideways travel counts from the lock: 3 + 5 = 8 passes the 7.3 limit. The 5 units that led to
  // the lock are left out, so the height becomes 8 and not 13.
  moveBy(QPoint(0, 5));  // 8 in all: the end jumps by the whole travel
  EXPECT_NEAR(line->height(), 8, 1e-9);
  EXPECT_FALSE(line->isAngleSnapped);
  release();
  EXPECT_TRUE(editor.snappingLines().empty());
}

TEST_F(LineCanvasTest, StartHandleNearVerticalMovesOntoTheVerticalThroughTheEnd) {
  LineWidgetController *line = addLine("line", QPointF(200, 50), 0, 200, 1);
  // The line has no width, so its start and end share this x.
  const double endX = line->xPos();
  const double endY = line->yPos() + 200;
  click(atOffset(QPointF(200, 150)));
  press(at(itemOf<LineWidget>(line)->endHandle(0)->pos()));
  moveBy(QPoint(5, 0));
  release();
  EXPECT_NEAR(line->xPos(), endX, 1e-9);
  EXPECT_NEAR(line->width(), 0, 1e-9);
  EXPECT_NEAR(line->yPos() + line->height(), endY, 1e-9);
  // The pulled start is hypot(5, 200) from the fixed end; it keeps that length on the vertical and
  // so ends up about 0.06 above where it began.
  EXPECT_NEAR(line->length(), std::hypot(5, 200), 1e-9);
}

TEST_F(LineCanvasTest, StartHandleDragMovesTheOtherSelectedElementsAlike) {
  LineWidgetController *line = addLine("line", QPointF(100, 100), 150, 90, 2);
  FillBoxesController *a = addBox("a", QPointF(400, 0), 40, 40, 0, 0xFF000000);
  FillBoxesController *b = addBox("b", QPointF(400, 200), 40, 40, 0, 0xFF000000);
  click(atOffset(QPointF(175, 145)));
  ASSERT_EQ(editor.currentWidgetController(), line);
  click(atOffset(QPointF(420, 20)), Qt::ControlModifier);
  click(atOffset(QPointF(420, 220)), Qt::ControlModifier);
  ASSERT_EQ(editor.widgetManager()->collidingWidgets.size(), 3);
  const QPointF aStart(a->xPos(), a->yPos());
  const QPointF bStart(b->xPos(), b->yPos());
  const QPointF lineStart(line->xPos(), line->yPos());
  // The end is held as an offset from the start, so for it to stay put the size must grow from 150
  // x 90 to 160 x 110 as the start moves by (-10, -20).
  const QPointF lineEnd = lineStart + QPointF(line->width(), line->height());
  press(at(itemOf<LineWidget>(line)->endHandle(0)->pos()));
  moveBy(QPoint(-10, -20));
  release();
  EXPECT_EQ(QPointF(line->xPos(), line->yPos()), lineStart + QPointF(-10, -20));
  EXPECT_EQ(QPointF(line->xPos() + line->width(), line->yPos() + line->height()), lineEnd);
  EXPECT_EQ(QPointF(a->xPos(), a->yPos()), aStart + QPointF(-10, -20));
  EXPECT_EQ(QPointF(b->xPos(), b->yPos()), bStart + QPointF(-10, -20));
  EXPECT_TRUE(editor.snappingLines().empty());  // no guides with a multi-selection
}

TEST_F(LineCanvasTest, BodyDragStartsOnlyOnTheSegmentAndLockedLinesStay) {
  LineWidgetController *line = addLine("line", QPointF(100, 100), 150, 0, 1);
  const QPointF start(line->xPos(), line->yPos());
  dragFrom(atOffset(QPointF(150, 100)), QPoint(0, 30));
  EXPECT_EQ(QPointF(line->xPos(), line->yPos()), start + QPointF(0, 30));
  line->updateIsLocked(true, false);
  // The press is 30 lower than the first because the line now lies there.
  dragFrom(atOffset(QPointF(150, 130)), QPoint(0, 30));
  EXPECT_EQ(QPointF(line->xPos(), line->yPos()), start + QPointF(0, 30));
  // The lock stops the move, yet the line is still the current element.
  EXPECT_EQ(editor.currentWidgetController(), line);
}

}  // namespace
