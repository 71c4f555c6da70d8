/*
 * Checks the arithmetic behind turning a box about its centre and behind turning a pointer
 * movement into canvas units. The functions are called directly with plain numbers, so no editor
 * or window is needed.
 */
#include "label_editor/models/rotation_pivot.h"
#include "label_editor/utils/canvas_drag_delta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RotationPivotTest, ExactAtTheRightAngles) {
  const struct {
    double degrees, sine, cosine;
  } rows[] = {{0, 0, 1},   {90, 1, 0},   {180, 0, -1},  {270, -1, 0}, {360, 0, 1},
              {450, 1, 0}, {-90, -1, 0}, {-180, 0, -1}, {720, 0, 1}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.degrees);
    // Compared without a tolerance: std::sin of pi in doubles is about 1.2e-16, not 0. Angles
    // below 0 or above 360 must be exact too, as 450 is 90.
    EXPECT_EQ(rotation_pivot::_sinDeg(row.degrees), row.sine);
    EXPECT_EQ(rotation_pivot::_cosDeg(row.degrees), row.cosine);
  }
  EXPECT_NEAR(rotation_pivot::_sinDeg(30), 0.5, 1e-15);
  EXPECT_NEAR(rotation_pivot::_cosDeg(-60), 0.5, 1e-15);
}

TEST(RotationPivotTest, KeepsTheCentre) {
  // The centre is (50, 10). After a quarter turn it lies (-10, 50) from the top-left corner, which
  // therefore moves to (60, -40).
  const QPointF moved = rotation_pivot::rotatedTopLeftKeepingCenter({0, 0}, 0, 20, 90, 100);
  EXPECT_EQ(moved, QPointF(60, -40));
  // The 100 x 20 box turned a quarter about (60, -40) has its centre at (50, 10).
  const double c = rotation_pivot::_cosDeg(90), s = rotation_pivot::_sinDeg(90);
  EXPECT_EQ(QPointF(60 + 50 * c - 10 * s, -40 + 50 * s + 10 * c), QPointF(50, 10));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Without a turn, or with a value that is not finite, the corner comes back unchanged.
  EXPECT_EQ(rotation_pivot::rotatedTopLeftKeepingCenter({3, 4}, 0, 20, 0, 100), QPointF(3, 4));
  EXPECT_EQ(rotation_pivot::rotatedTopLeftKeepingCenter({3, 4}, 0, 20, 90, nan), QPointF(3, 4));
  EXPECT_EQ(rotation_pivot::rotatedTopLeftKeepingCenter({3, 4}, 0, INFINITY, 90, 10), QPointF(3, 4));
  EXPECT_EQ(rotation_pivot::rotatedTopLeftKeepingCenter({3, 4}, nan, 20, 90, 10), QPointF(3, 4));
}

TEST(CanvasDragDeltaTest, TurnsBackByTheCanvasRotationAndDividesByTheZoom) {
  // Turned back by 90 degrees, (10, 0) becomes (0, -10); the zoom of 2 halves it to (0, -5).
  const QPointF turned = canvas_drag_delta::canvasDragDelta({10, 0}, 90, 2);
  EXPECT_NEAR(turned.x(), 0, 1e-15);
  EXPECT_DOUBLE_EQ(turned.y(), -5);
  EXPECT_EQ(canvas_drag_delta::canvasDragDelta({10, 0}, 0, 0.5), QPointF(20, 0));
  const QPointF upsideDown = canvas_drag_delta::canvasDragDelta({4, 2}, 180, 1);
  EXPECT_NEAR(upsideDown.x(), -4, 1e-14);
  EXPECT_NEAR(upsideDown.y(), -2, 1e-14);
}

}  // namespace
