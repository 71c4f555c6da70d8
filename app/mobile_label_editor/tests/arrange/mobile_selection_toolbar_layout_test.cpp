/*
 * Checks where the toolbar for a selected shape lands, and the two helpers that box a turned shape
 * and clamp one axis. The table cases step from above the selection to below it, to a side and at
 * last to the top of the viewport, as each earlier place runs out of room. Input that cannot be
 * laid out gives an empty rectangle.
 */
#include "mobile_label_editor/arrange/mobile_selection_toolbar_layout.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MobileSelectionToolbarLayout, PlacesAboveBelowBesideOrAtTheTop) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const QRectF viewport(0, 0, 300, 400);
  const QSizeF toolbar(120, 40);
  struct Case {
    const char *name;
    QRectF selection;
    QRectF expected;
  };
  // In the first case the middle of the selection is x 125, less half of 120 gives 65, and 200 -
  // 12 - 40 gives y 148. In the second the same sum gives -32, so the bar goes below: 20 + 50 + 12
  // = 82.
  const Case cases[] = {
      {"above", QRectF(100, 200, 50, 50), QRectF(65, 148, 120, 40)},
      {"near the top: below", QRectF(100, 20, 50, 50), QRectF(65, 82, 120, 40)},
      {"taller than the viewport: right", QRectF(20, -50, 50, 500), QRectF(82, 180, 120, 40)},
      {"at the right edge too: left", QRectF(200, -50, 80, 500), QRectF(68, 180, 120, 40)},
      {"no room: top, centred", QRectF(-10, -50, 320, 500), QRectF(90, 0, 120, 40)},
      {"centred but clamped into the viewport", QRectF(0, 200, 20, 20), QRectF(0, 148, 120, 40)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MobileSelectionToolbarLayout::place(viewport, c.selection, toolbar, 12).rect, c.expected)
        << c.name;
  }
  // Too small a viewport: its top-left corner, cut to it.
  EXPECT_EQ(
      MobileSelectionToolbarLayout::place(QRectF(5, 5, 100, 30), QRectF(0, 0, 10, 10), toolbar, 12).rect,
      QRectF(5, 5, 100, 30));
  // A bad gap counts as 12.
  EXPECT_EQ(MobileSelectionToolbarLayout::place(viewport, QRectF(100, 200, 50, 50), toolbar, -1).rect,
            QRectF(65, 148, 120, 40));
  const QRectF zero;
  EXPECT_EQ(MobileSelectionToolbarLayout::place(viewport, QRectF(inf, 0, 1, 1), toolbar, 12).rect, zero);
  EXPECT_EQ(MobileSelectionToolbarLayout::place(QRectF(0, 0, 0, 100), QRectF(1, 1, 1, 1), toolbar, 12).rect,
            zero);
  EXPECT_EQ(MobileSelectionToolbarLayout::place(viewport, QRectF(1, 1, 1, 1), QSizeF(0, 40), 12).rect, zero);
  EXPECT_EQ(MobileSelectionToolbarLayout::place(viewport, QRectF(1, 1, 1, 1), QSizeF(inf, 40), 12).rect,
            zero);
}

TEST(MobileSelectionToolbarLayout, RotatedBoundsAndTheAxisClamp) {
  const QRectF turned = MobileSelectionToolbarLayout::rotatedBounds(QPointF(10, 10), QSizeF(20, -4), 90);
  EXPECT_NEAR(turned.width(), 4, 1e-9);
  EXPECT_NEAR(turned.height(), 20, 1e-9);
  EXPECT_EQ(MobileSelectionToolbarLayout::rotatedBounds(QPointF(10, 10), QSizeF(20, 4),
                                                        std::numeric_limits<double>::quiet_NaN()),
            QRectF());
  // Arguments are the value, the lower and the upper limit. When the limits cross, the lower one
  // wins; an infinite value also ends at the lower limit.
  EXPECT_EQ(MobileSelectionToolbarLayout::_clampAxis(5, 10, 2), 10);
  EXPECT_EQ(MobileSelectionToolbarLayout::_clampAxis(std::numeric_limits<double>::infinity(), 0, 2), 0);
  EXPECT_EQ(MobileSelectionToolbarLayout::_clampAxis(5, 0, 2), 2);
}
