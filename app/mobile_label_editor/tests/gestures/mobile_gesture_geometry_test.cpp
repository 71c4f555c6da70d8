/*
 * Feeds the static hit tests and delta conversions of the gestures with plain values, without a
 * controller, view or frame queue. The hit tests run from tables whose rows carry input and
 * expected answer, and a failing row is reported while the rest still run. Beside ordinary points
 * the inputs include NaN, infinity, zero sizes and lists of the wrong length, which must yield a
 * plain miss, a zero delta or a defined fallback. The tests share nothing but two constants, so
 * they can run in any order.
 */
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/gestures/mobile_canvas_gesture_policy.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"

#include <gtest/gtest.h>

#include <limits>

using Policy = MobileCanvasGesturePolicy;

namespace {
// NaN compares false with everything, itself included, so a range check written as a rejection
// lets it through. That is why it gets rows of its own.
constexpr double kGestureNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kGestureInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(MobileGestureGeometry, BoxEllipseAndSegmentHitsRefuseBadInput) {
  const QPointF c(10, 10);
  const QSizeF size(10, 4);
  // Each row is put to both the box and the ellipse test. The 10 x 4 size around (10, 10) covers x
  // 5 to 15 and y 8 to 12. The corner point lies 4.9 and 1.9 from the centre: inside the box, but
  // 0.98² + 0.95² is about 1.86, more than the 1 an ellipse allows.
  const struct {
    const char *name;
    bool rect;
    bool ellipse;
    QPointF center;
    QPointF point;
    QSizeF size;
    double rotation;
    // Tolerance widens the half extents: 5 + 1.5 = 6.5 reaches the point 6 away from the centre,
    // which 5 alone does not.
    double tolerance;
  } cases[] = {
      {"inside", true, true, c, QPointF(12, 10), size, 0, 0},
      {"corner: box only", true, false, c, QPointF(14.9, 11.9), size, 0, 0},
      {"beyond the end", false, false, c, QPointF(16, 10), size, 0, 0},
      {"beyond the end, reached by tolerance", true, true, c, QPointF(16, 10), size, 0, 1.5},
      {"turned a quarter: tall", true, true, c, QPointF(10, 14), size, 90, 0},
      {"turned a quarter: no longer wide", false, false, c, QPointF(14, 10), size, 90, 0},
      {"negative tolerance counts as 0", false, false, c, QPointF(16, 10), size, 0, -5},
      {"infinite tolerance counts as 0", false, false, c, QPointF(16, 10), size, 0, kGestureInf},
      {"NaN tolerance counts as 0", true, true, c, QPointF(12, 10), size, 0, kGestureNaN},
      {"NaN point", false, false, c, QPointF(kGestureNaN, 10), size, 0, 1},
      {"infinite centre", false, false, QPointF(kGestureInf, 10), QPointF(12, 10), size, 0, 1},
      {"NaN width", false, false, c, QPointF(12, 10), QSizeF(kGestureNaN, 4), 0, 1},
      {"zero height", false, false, c, QPointF(10, 10), QSizeF(10, 0), 0, 1},
      {"NaN rotation", false, false, c, QPointF(10, 10), size, kGestureNaN, 1},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(Policy::isPointInsideRotatedRect(k.center, k.point, k.size, k.rotation, k.tolerance), k.rect)
        << k.name;
    EXPECT_EQ(Policy::isPointInsideRotatedEllipse(k.center, k.point, k.size, k.rotation, k.tolerance),
              k.ellipse)
        << k.name;
  }
}

TEST(MobileGestureGeometry, SegmentTestIsFalseForUnusableInput) {
  const QPointF a(0, 0), b(10, 0);
  // The distance is taken to the nearest point of the segment, and a distance equal to the
  // tolerance still hits: (11, 0) is exactly 1 from the end. Unlike in the box test, an unusable
  // tolerance is not read as 0 but refuses the hit, even for (5, 0), which lies on the line.
  const struct {
    QPointF point;
    QPointF start;
    QPointF end;
    double tolerance;
    bool hit;
  } cases[] = {
      {QPointF(5, 1.9), a, b, 2, true},          {QPointF(5, 2.1), a, b, 2, false},
      {QPointF(11, 0), a, b, 1, true},           {QPointF(12, 0), a, b, 1, false},  // clamped to the end
      {QPointF(0.5, 0), a, a, 1, true},          {QPointF(5, 0), a, b, -1, false},  // a point segment
      {QPointF(5, 0), a, b, kGestureNaN, false}, {QPointF(5, 0), a, b, kGestureInf, false},
      {QPointF(kGestureNaN, 0), a, b, 1, false}, {QPointF(5, 0), a, QPointF(kGestureInf, 0), 1, false},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(Policy::isPointNearLineSegment(k.point, k.start, k.end, k.tolerance), k.hit)
        << k.point.x() << "," << k.point.y() << " tolerance " << k.tolerance;
  }
}

TEST(MobileGestureGeometry, DeltasBetweenViewLabelAndComponent) {
  // With y pointing down, one clockwise quarter turn takes the content's x axis to the view's y
  // axis.
  EXPECT_EQ(MobileCanvasViewPolicy::contentDeltaToView(QPointF(1, 0), 1), QPointF(0, 1));
  EXPECT_EQ(MobileCanvasViewPolicy::viewDeltaToContent(QPointF(0, 1), 1), QPointF(1, 0));
  // The range covers negative turns and more than a full one. The components differ in size and
  // sign, so a swapped axis or a lost sign cannot cancel out.
  for (int q = -4; q <= 5; ++q) {
    const QPointF d(3, -7);
    EXPECT_EQ(MobileCanvasViewPolicy::viewDeltaToContent(MobileCanvasViewPolicy::contentDeltaToView(d, q), q),
              d)
        << q;
  }
  EXPECT_EQ(MobileCanvasViewPolicy::contentDeltaToView(QPointF(1, 2), -1),
            MobileCanvasViewPolicy::contentDeltaToView(QPointF(1, 2), 3));

  // A component turned by 90 degrees has its own x axis pointing down the label, so 5 down becomes
  // 5 along local x. The cosine of 90 degrees is not exactly 0 in floating point, hence the
  // tolerance.
  const QPointF local = Policy::contentDeltaToComponentLocal(QPointF(0, 5), 90);
  EXPECT_NEAR(local.x(), 5, 1e-12);
  EXPECT_NEAR(local.y(), 0, 1e-12);
  // Unusable input becomes no movement at all, so a NaN cannot get into a shape's position.
  EXPECT_EQ(Policy::contentDeltaToComponentLocal(QPointF(kGestureNaN, 1), 0), QPointF(0, 0));
  EXPECT_EQ(Policy::contentDeltaToComponentLocal(QPointF(1, 1), kGestureInf), QPointF(0, 0));

  // The quarter turn is undone first, giving (20, 0) px, and 10 px per mm then make it 2 mm. A
  // scale of 0 gives a zero delta instead of a division by zero.
  EXPECT_EQ(Policy::viewDeltaToContentMm(QPointF(0, 20), 1, 10), QPointF(2, 0));
  EXPECT_EQ(Policy::viewDeltaToContentMm(QPointF(10, 0), 0, 0), QPointF(0, 0));
  EXPECT_EQ(Policy::viewDeltaToContentMm(QPointF(10, 0), 0, kGestureNaN), QPointF(0, 0));
  EXPECT_EQ(Policy::viewDeltaToContentMm(QPointF(kGestureInf, 0), 0, 2), QPointF(0, 0));
}

TEST(MobileGestureGeometry, TableGridIsHitOnVisibleLinesOnly) {
  using mobile_sheet_widget::sheetGridLineHitTest;
  // 2 x 2 cells on 100 x 100 px; the top row merged across both columns.
  const mobile_sheet_widget::SheetMerges merges = {{0, 0, 1, 2}};
  // The inner lines lie at x = 50 and y = 50. A thin line is still hit a few pixels away, as (25,
  // 52) shows; the 10 px line reaches 5 px, just enough for (25, 55). The point at x = 101 is only
  // 1 px from the border but outside the table, and reach does not count there.
  const struct {
    const char *name;
    QPointF point;
    double lineWidth;
    bool hit;
  } cases[] = {
      {"cell middle", QPointF(25, 75), 1, false},
      {"outer border within 3 px", QPointF(2.5, 75), 1, true},
      {"inner line below the merge", QPointF(51, 75), 1, true},
      {"inner line hidden by the merge", QPointF(50, 25), 1, false},
      {"row line", QPointF(25, 52), 1, true},
      {"thick line reaches half its width", QPointF(25, 55), 10, true},
      {"outside", QPointF(101, 50), 1, false},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(sheetGridLineHitTest(2, {}, merges, k.point, {}, 2, k.lineWidth, QSizeF(100, 100)), k.hit)
        << k.name;
  }
  // A grid with a count of 0 or an area without width has no lines, not even at its corner.
  EXPECT_FALSE(sheetGridLineHitTest(0, {}, {}, QPointF(0, 0), {}, 2, 1, QSizeF(100, 100)));
  EXPECT_FALSE(sheetGridLineHitTest(2, {}, {}, QPointF(0, 0), {}, 2, 1, QSizeF(0, 100)));
  // Uneven tracks move the lines; a list of the wrong length stands for equal tracks,
  // and a track of a non-positive fraction has no width (its line moves to the edge).
  EXPECT_TRUE(sheetGridLineHitTest(2, {0.2, 0.8}, {}, QPointF(20, 75), {}, 2, 1, QSizeF(100, 100)));
  // One fraction for two columns does not fit, so the line is back at x = 50 and not at 20.
  EXPECT_TRUE(sheetGridLineHitTest(2, {0.2}, {}, QPointF(50, 75), {}, 2, 1, QSizeF(100, 100)));
  // The first column takes the full width, which puts the line at x = 100 and leaves nothing to
  // hit at 50.
  EXPECT_FALSE(sheetGridLineHitTest(2, {0.2, -1}, {}, QPointF(50, 75), {}, 2, 1, QSizeF(100, 100)));
}
