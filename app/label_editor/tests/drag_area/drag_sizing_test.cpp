// The general drag area's resize rules, with stand-ins for the barcode, 2D code and
// image getters.
#include "drag_area/drag_area_doubles.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

drag_sizing::Start sizingStart(double w, double h, double x = 100, double y = 100, double bars = 0,
                               double hrt = 0) {
  drag_sizing::Start s;
  s.width = w;
  s.height = h;
  s.x = x;
  s.y = y;
  s.barsWidth = bars == 0 ? w : bars;
  s.hrtTextWidth = hrt;
  return s;
}

const QPoint kTopLeft(-1, -1);
const QPoint kBottomRight(1, 1);

TEST(DragSizingTest, Code2DCornerGrowsInWholeSymbolsOrNotAtAll) {
  SizingDouble code = SizingDouble::code2D(20, 20);
  const drag_sizing::Start start = sizingStart(60, 60);
  // Left and down at once: one side would grow, the other shrink.
  EXPECT_FALSE(drag_sizing::cornerDrag(start, kBottomRight, QPointF(-45, 45), 0, code));
  // Less than one step on an axis: nothing.
  EXPECT_FALSE(drag_sizing::cornerDrag(start, kBottomRight, QPointF(19, 80), 0, code));
  struct Case {
    QPointF movement;
    int xDimension;
  };
  const Case cases[] = {{{25, 45}, 4}, {{45, 45}, 5}, {{-25, -45}, 2}, {{-59, -59}, 1}, {{5000, 5000}, 99}};
  for (const Case &c : cases) {
    const auto r = drag_sizing::cornerDrag(start, kBottomRight, c.movement, 0, code);
    ASSERT_TRUE(r) << c.movement.x();
    EXPECT_EQ(r->xDimension, c.xDimension) << c.movement.x();
    EXPECT_DOUBLE_EQ(r->width, 20.0 * c.xDimension);
    EXPECT_DOUBLE_EQ(r->height, r->width);  // H0 / W0 x width
  }
}

TEST(DragSizingTest, LinearBarcodeWidthIsWholeModulesOfItsBarsAndNeverBelowItsText) {
  // Bars 30 wide at x-dimension 1, now at 3 (90), text row 100 wide at the start.
  SizingDouble code = SizingDouble::linear(30, 40, 8);
  struct Case {
    double movement;
    int xDimension;
    double width;
  };
  // The movement counts in whole bar widths (30): x-dimension 3 + those.
  const Case cases[] = {{14, 3, 100},      // no whole step; 90 is below the text's 100
                        {46, 4, 120},      // one step
                        {75, 5, 150},      // two steps
                        {-95, 1, 100},     // at least one module, then the text's width
                        {2000, 30, 900}};  // at most 30
  for (const Case &c : cases) {
    const drag_sizing::Start start = sizingStart(100, 50, 100, 100, 90, 100);
    const auto corner = drag_sizing::cornerDrag(start, kBottomRight, QPointF(c.movement, 3), 0, code);
    const auto border = drag_sizing::borderDrag(start, QPoint(1, 0), QPointF(c.movement, 3), 0, code);
    // A side moved less than one bar width changes nothing.
    if (std::abs(c.movement) < 30) {
      EXPECT_FALSE(border) << c.movement;
    }
    for (const auto &r : {corner, border}) {
      if (!r && std::abs(c.movement) < 30)
        continue;  // the border's no-change, checked above
      ASSERT_TRUE(r) << c.movement;
      EXPECT_EQ(r->xDimension, c.xDimension) << c.movement;
      EXPECT_DOUBLE_EQ(r->width, c.width) << c.movement;
    }
  }
  // The height keeps the barcode's minimum.
  const auto low = drag_sizing::borderDrag(sizingStart(100, 50), QPoint(0, 1), QPointF(0, -45), 0, code);
  ASSERT_TRUE(low);
  EXPECT_DOUBLE_EQ(low->height, 40);
}

TEST(DragSizingTest, AtAQuarterTurnTheCanvasXMovementTakesTheHeightStep) {
  // Width step 10, height step 4: at 90 degrees the canvas x axis runs along the height.
  SizingDouble stepped = SizingDouble::stepped(10, 4);
  const drag_sizing::Start start = sizingStart(100, 40);
  // Canvas (9, 25): 9 / 4 = 2 steps across, 25 / 10 = 2 steps down.
  const auto r = drag_sizing::cornerDrag(start, kBottomRight, QPointF(-9, 25), 90, stepped);
  ASSERT_TRUE(r);
  // In the element's own axes: width grows by 2 x 10, height by 2 x 4.
  EXPECT_NEAR(r->width, 120, 1e-9);
  EXPECT_NEAR(r->height, 48, 1e-9);
  // Unswapped, 9 would be no whole width step.
  EXPECT_FALSE(drag_sizing::cornerDrag(start, kBottomRight, QPointF(9, 25), 0, stepped));
}

TEST(DragSizingTest, TheOppositeCornerStaysPut) {
  SizingDouble free = SizingDouble::stepped(0, 0);
  const drag_sizing::Start start = sizingStart(100, 60, 200, 300);
  const auto grown = drag_sizing::cornerDrag(start, kBottomRight, QPointF(30, 12), 0, free);
  ASSERT_TRUE(grown);
  EXPECT_EQ(QPointF(grown->x, grown->y), QPointF(200, 300));
  EXPECT_EQ(QSizeF(grown->width, grown->height), QSizeF(130, 72));
  const auto topLeft = drag_sizing::cornerDrag(start, kTopLeft, QPointF(-30, -12), 0, free);
  ASSERT_TRUE(topLeft);
  EXPECT_EQ(QSizeF(topLeft->width, topLeft->height), QSizeF(130, 72));
  EXPECT_EQ(QPointF(topLeft->x, topLeft->y), QPointF(170, 288));
  // Turned: the bottom-right corner's canvas place is the same before and after.
  const auto turned = drag_sizing::cornerDrag(start, kTopLeft, QPointF(-10, -20), 30, free);
  ASSERT_TRUE(turned);
  const auto corner = [](double x, double y, double w, double h) {
    return QPointF(x, y) + drag_sizing::turned(QPointF(w, h), 30);
  };
  const QPointF before = corner(200, 300, 100, 60);
  const QPointF after = corner(turned->x, turned->y, turned->width, turned->height);
  EXPECT_NEAR(after.x(), before.x(), 1e-9);
  EXPECT_NEAR(after.y(), before.y(), 1e-9);
}

TEST(DragSizingTest, ALockedRatioKeepsItsProportionsAndNeverGoesBelowTheMinimum) {
  SizingDouble image = SizingDouble::image(2.0);
  const drag_sizing::Start start = sizingStart(100, 50);
  const auto grown = drag_sizing::cornerDrag(start, kBottomRight, QPointF(50, 0), 0, image);
  ASSERT_TRUE(grown);
  EXPECT_NEAR(grown->width / grown->height, 2.0, 1e-12);
  EXPECT_NEAR(grown->width, 100 * (50.0 * 100 / (100 * 100 + 50 * 50) + 1), 1e-9);
  const auto shrunk = drag_sizing::cornerDrag(start, kBottomRight, QPointF(-400, -400), 0, image);
  ASSERT_TRUE(shrunk);
  EXPECT_DOUBLE_EQ(shrunk->height, 2.5);
  EXPECT_DOUBLE_EQ(shrunk->width, 5.0);
  // Without a lock each side has its own minimum.
  SizingDouble free = SizingDouble::stepped(0, 0);
  const auto floor = drag_sizing::cornerDrag(start, kBottomRight, QPointF(-400, -20), 0, free);
  ASSERT_TRUE(floor);
  EXPECT_EQ(QSizeF(floor->width, floor->height), QSizeF(2.5, 30));
}

TEST(DragSizingTest, ABorderDragUnderOneStepChangesNothing) {
  SizingDouble stepped = SizingDouble::stepped(10, 10);
  const drag_sizing::Start start = sizingStart(100, 60);
  EXPECT_FALSE(drag_sizing::borderDrag(start, QPoint(1, 0), QPointF(9.9, 40), 0, stepped));
  EXPECT_FALSE(drag_sizing::borderDrag(start, QPoint(0, -1), QPointF(40, -9.9), 0, stepped));
  const auto left = drag_sizing::borderDrag(start, QPoint(-1, 0), QPointF(-25, 40), 0, stepped);
  ASSERT_TRUE(left);
  EXPECT_EQ(QSizeF(left->width, left->height), QSizeF(120, 60));
  EXPECT_EQ(QPointF(left->x, left->y), QPointF(80, 100));
}

}  // namespace
