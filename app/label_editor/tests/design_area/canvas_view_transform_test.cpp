#include "label_editor/views/design_area/canvas_view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace canvas_view_transform_test {

constexpr double perMm = 7.115384615384615;

TEST(CanvasViewTransformTest, TheFirstViewFitsNarrowAreasAndCentresTheLabel) {
  struct Case {
    double width;
    double zoom;
  };
  for (const Case &c :
       {Case{1200, 1.0}, Case{971, 1.0}, Case{800, 800.0 / 971.0}, Case{400, 400.0 / 971.0}}) {
    SCOPED_TRACE(c.width);
    const double zoom = CanvasViewTransform::initialZoom(c.width);
    EXPECT_DOUBLE_EQ(zoom, c.zoom);
    const QSizeF area(c.width, 700);
    const CanvasViewTransform view = CanvasViewTransform::centred(zoom, area);
    // A 100 x 50 mm label: its centre lies in the middle of the area.
    const QSizeF label(100, 50);
    const QPointF corner = view.labelOffsetInViewport(label);
    EXPECT_NEAR(corner.x() + label.width() * perMm * zoom / 2, c.width / 2, 1e-9);
    EXPECT_NEAR(corner.y() + label.height() * perMm * zoom / 2, 350, 1e-9);
  }
  EXPECT_NEAR(CanvasViewTransform::initialZoom(800), 0.8239, 1e-4);
}

TEST(CanvasViewTransformTest, WheelDeltasBecomePixelsTowardsTheUser) {
  // One notch towards the user is Qt's angle delta -120: +40 px.
  EXPECT_EQ(CanvasViewTransform::scrollAmountOf(QPoint(0, -120), QPoint()), QPointF(0, 40));
  EXPECT_EQ(CanvasViewTransform::scrollAmountOf(QPoint(0, 240), QPoint()), QPointF(0, -80));
  EXPECT_EQ(CanvasViewTransform::scrollAmountOf(QPoint(-60, 0), QPoint()), QPointF(20, 0));
  // Pixel deltas keep their size.
  EXPECT_EQ(CanvasViewTransform::scrollAmountOf(QPoint(0, -120), QPoint(0, -7)), QPointF(0, 7));
}

TEST(CanvasViewTransformTest, ControlWheelStepsTheZoomWithinItsRange) {
  struct Case {
    double zoom;
    QPointF amount;
    double expected;
  };
  for (const Case &c : {
           Case{1.0, {0, 40}, 0.95},   // towards the user: out
           Case{1.0, {0, -40}, 1.05},  // away: in
           Case{1.0, {40, 0}, 1.05},   // sideways: in
           Case{0.2, {0, 40}, 0.2},    // the bottom holds
           Case{5.0, {0, -40}, 5.0},   // the top holds
           Case{0.22, {0, 40}, 0.2},   // a step past the end lands on it
       }) {
    SCOPED_TRACE(c.zoom);
    EXPECT_DOUBLE_EQ(CanvasViewTransform::wheelZoom(c.zoom, c.amount), c.expected);
  }
}

TEST(CanvasViewTransformTest, ZoomAboutThePointerKeepsThePointUnderIt) {
  const CanvasViewTransform view(1.3, QPointF(-5900, -6100));
  const QPointF pointer(412, 287);
  const QPointF canvasPoint = (pointer - view.translation()) / view.zoom();
  for (double zoom : {0.2, 0.75, 1.35, 5.0}) {
    const CanvasViewTransform next = view.zoomedAbout(pointer, zoom);
    EXPECT_DOUBLE_EQ(next.zoom(), zoom);
    EXPECT_NEAR(next.map(canvasPoint).x(), pointer.x(), 1e-9);
    EXPECT_NEAR(next.map(canvasPoint).y(), pointer.y(), 1e-9);
  }
  // At the same zoom nothing moves.
  EXPECT_EQ(view.zoomedAbout(pointer, 1.3), view);
}

TEST(CanvasViewTransformTest, PlainWheelScrollsVerticallyWithoutLimitAndHandToolScalesByZoom) {
  CanvasViewTransform view(1.0, QPointF(-4400, -4600));
  for (int i = 0; i < 1000; ++i)
    view = view.scrolled(QPointF(0, 40));
  EXPECT_EQ(view.translation(), QPointF(-4400, -4600 - 40000));
  // Sideways is ignored.
  EXPECT_EQ(view.scrolled(QPointF(40, 0)), view);

  EXPECT_EQ(CanvasViewTransform(2.0, QPointF(0, 0)).panned(QPointF(10, 0)).translation(), QPointF(20, 0));
  EXPECT_EQ(CanvasViewTransform(0.5, QPointF(0, 0)).panned(QPointF(0, 10)).translation(), QPointF(0, 5));
}

TEST(CanvasViewTransformTest, TheMatrixHoldsScaleAndTranslationAndRoundTrips) {
  const CanvasViewTransform view(1.75, QPointF(-8123.25, 301.5));
  const QTransform m = view.matrix();
  EXPECT_EQ(m.map(QPointF(10, 20)), view.map(QPointF(10, 20)));
  EXPECT_EQ(CanvasViewTransform::fromMatrix(m), view);
}

TEST(CanvasViewTransformTest, ScrollbarThumbFollowsTheTranslation) {
  // Zoom 1: extent 10000, a 955 px track.
  const CanvasScrollbarGeometry bar = CanvasViewTransform::scrollbar(-4400, 1.0, 955);
  EXPECT_DOUBLE_EQ(bar.extent, 10000);
  EXPECT_DOUBLE_EQ(bar.fraction, 0.44);
  EXPECT_DOUBLE_EQ(bar.thumbLength, 955.0 / 10000 * 955);
  EXPECT_DOUBLE_EQ(bar.thumbOffset, 0.44 * (955 - bar.thumbLength));
  // Beyond either end the fraction holds at 0 or 1.
  EXPECT_DOUBLE_EQ(CanvasViewTransform::scrollbar(300, 1.0, 955).fraction, 0);
  EXPECT_DOUBLE_EQ(CanvasViewTransform::scrollbar(-20000, 1.0, 955).fraction, 1);
}

TEST(CanvasViewTransformTest, APressAboveTheThumbCentresItAndADragKeepsTheGrabPoint) {
  const CanvasScrollbarGeometry bar = CanvasViewTransform::scrollbar(-5000, 1.0, 814);
  const double middle = bar.thumbOffset + bar.thumbLength / 2;
  // Above the thumb: the grab is its middle and the thumb centres on the pointer.
  const double press = bar.thumbOffset - 100;
  ASSERT_TRUE(CanvasViewTransform::pressOutsideThumb(bar, press));
  const double grab = CanvasViewTransform::grabOffset(bar, press);
  EXPECT_DOUBLE_EQ(grab, bar.thumbLength / 2);
  const double v = *CanvasViewTransform::translationForThumb(bar, press, grab);
  const CanvasScrollbarGeometry after = CanvasViewTransform::scrollbar(v, 1.0, 814);
  EXPECT_NEAR(after.thumbOffset + after.thumbLength / 2, press, 1e-9);
  // On the thumb: the grab point stays under the pointer.
  const double onThumb = middle + 5;
  ASSERT_FALSE(CanvasViewTransform::pressOutsideThumb(bar, onThumb));
  const double grab2 = CanvasViewTransform::grabOffset(bar, onThumb);
  EXPECT_DOUBLE_EQ(grab2, onThumb - bar.thumbOffset);
  const double moved = *CanvasViewTransform::translationForThumb(bar, onThumb + 30, grab2);
  EXPECT_NEAR(CanvasViewTransform::scrollbar(moved, 1.0, 814).thumbOffset, bar.thumbOffset + 30, 1e-9);
}

TEST(CanvasViewTransformTest, AMinimumThumbStillMapsTheWholeRangeAndAFullThumbKeepsThePosition) {
  // Zoom 5: extent 50000, a 300 px track: T/E x T = 1.8, raised to 30.
  const CanvasScrollbarGeometry small = CanvasViewTransform::scrollbar(0, 5.0, 300);
  EXPECT_DOUBLE_EQ(small.thumbLength, 30);
  EXPECT_DOUBLE_EQ(*CanvasViewTransform::translationForThumb(small, 0, 0), 0);
  EXPECT_DOUBLE_EQ(*CanvasViewTransform::translationForThumb(small, 270, 0), -50000);
  EXPECT_DOUBLE_EQ(*CanvasViewTransform::translationForThumb(small, 135, 0), -25000);
  EXPECT_DOUBLE_EQ(*CanvasViewTransform::translationForThumb(small, 900, 0), -50000);
  EXPECT_DOUBLE_EQ(CanvasViewTransform::scrollbar(-50000, 5.0, 300).thumbOffset, 270);
  // A track of 2000 at zoom 0.1 (extent 1000): the thumb fills the track, no room.
  const CanvasScrollbarGeometry full = CanvasViewTransform::scrollbar(-300, 0.1, 2000);
  EXPECT_DOUBLE_EQ(full.thumbLength, 2000);
  EXPECT_FALSE(CanvasViewTransform::translationForThumb(full, 500, 10).has_value());
}

TEST(CanvasViewTransformTest, ContextMenuOpensUpwardsNearTheBottomButNeverAboveTheTop) {
  const std::pair<double, double> cases[] = {
      {800, 285},
      {515, 0},
      {516, 1},
      {461, 461},
      {0, 0},
      // Lifted by 515 these would start above the window: held at its top edge.
      {462, 0},
      {514, 0},
  };
  for (const auto &[y, top] : cases)
    EXPECT_DOUBLE_EQ(CanvasViewTransform::contextMenuY(y), top) << y;
}

}  // namespace canvas_view_transform_test
