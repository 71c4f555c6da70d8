// The pure rules of the phone canvas: view maths, layout sizing, turned bounds, grid
// spacings and the display units they are shown in.

#include "mobile_label_editor/canvas/mobile_canvas_layout_sizing.h"
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/gestures/mobile_grid_spacing_options.h"
#include "mobile_label_editor/setup/editor_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kRulesNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRulesInf = std::numeric_limits<double>::infinity();

// Worked for the point (10, 5) in a box of 100 by 40: one turn gives x = 40 - 5 = 35 and y = 10,
// two give (100 - 10, 40 - 5), and three give x = 5 and y = 100 - 10 = 90. Turns wrap at four in
// both directions, so 5 acts as 1 and -1 as 3.
TEST(MobileCanvasViewPolicy, ContentPointTurnsClockwiseInsideTheOrientedBox) {
  const QSizeF content(100, 40);
  const QPointF p(10, 5);
  struct Case {
    int turns;
    QPointF view;
  };
  for (const Case &c : {Case{0, {10, 5}}, Case{1, {35, 10}}, Case{2, {90, 35}}, Case{3, {5, 90}},
                        Case{5, {35, 10}}, Case{-1, {5, 90}}}) {
    EXPECT_EQ(MobileCanvasViewPolicy::contentPointToView(content, p, c.turns), c.view) << c.turns;
  }
  // An odd number of turns swaps the sides. The sign matters here: in C++ -3 % 4 is -3, so a plain
  // remainder would not give a turn from 0 to 3.
  EXPECT_EQ(MobileCanvasViewPolicy::orientedSize(content, 1), QSizeF(40, 100));
  EXPECT_EQ(MobileCanvasViewPolicy::orientedSize(content, 2), content);
  EXPECT_EQ(MobileCanvasViewPolicy::orientedSize(content, -3), QSizeF(40, 100));
}

// The zoom is 120 divided by the short side in pixels, which is base times the smaller of height
// and width: 5 * 10 = 50 gives 120 / 50 = 2.4. It stays between 1 and 12, and a base or side that
// is not a positive finite number gives 1.
TEST(MobileCanvasViewPolicy, EasyEditZoomsAShortSideUpTo120Pixels) {
  struct Case {
    // Height stands before width, as in the call.
    double base, h, w, zoom;
  };
  for (const Case &c :
       {Case{3, 75, 104, 1},   // 225 px short side: no zoom
        Case{5, 10, 20, 2.4},  // 50 px
        Case{1, 5, 5, 12},     // 5 px would need 24
        Case{1, 120, 200, 1},  // exactly 120 px
        Case{0, 10, 20, 1}, Case{kRulesNaN, 10, 20, 1}, Case{5, -1, 20, 1}, Case{5, 10, kRulesInf, 1}}) {
    EXPECT_DOUBLE_EQ(MobileCanvasViewPolicy::easyEditScale(c.base, c.h, c.w), c.zoom)
        << c.base << " " << c.h << " " << c.w;
  }
}

// Each side asks for its own zoom and the larger request wins, since both sides have to reach
// their target size. The preferred zoom, itself limited to 1 to 12, is the least that can come
// out, and it is the result when the bounds or the viewport cannot be used.
TEST(MobileCanvasViewPolicy, FocusZoomMeetsBothSidesWithinOneToTwelve) {
  struct Case {
    double base, hb, wb, preferred, vh, vw, zoom;
  };
  for (const Case &c : {
           Case{5, 1, 2, 2.4, 400, 300, 12},  // 10 px long side wants 18, 5 px short side 9.6
           Case{5, 2, 40, 1, 400, 300, 4.8},  // 48 / 10 px beats 180 / 200 px
           Case{5, 40, 40, 3, 400, 300, 3},   // the preferred zoom is a floor
           Case{5, 1, 2, 20, 400, 300, 12},   // preferred clamped to 12
           Case{5, 1, 2, 2.4, 0, 300, 2.4},   // no viewport: the start
           Case{5, 1, 2, -1, 400, 0, 1},      // no viewport, no preference
           Case{5, kRulesNaN, 2, 2, 400, 300, 2},
       }) {
    EXPECT_NEAR(MobileCanvasViewPolicy::focusScale(c.base, c.hb, c.wb, c.preferred, c.vh, c.vw), c.zoom,
                1e-12)
        << c.hb << "x" << c.wb << " pref " << c.preferred;
  }
}

// The arguments are the middle, then height, angle and width, so the upright box is 8 wide and 4
// high and starts at 10 - 4 = 6 and 20 - 2 = 18.
TEST(MobileSmallLabelLayoutPolicy, RotatedBoundsAreTheBoxOfTheTurnedCorners) {
  const QRectF upright = MobileSmallLabelLayoutPolicy::rotatedBounds(10, 20, 4, 0, 8);
  EXPECT_EQ(upright, QRectF(6, 18, 8, 4));
  const QRectF quarter = MobileSmallLabelLayoutPolicy::rotatedBounds(10, 20, 4, 90, 8);
  EXPECT_NEAR(quarter.width(), 4, 1e-12);
  EXPECT_NEAR(quarter.height(), 8, 1e-12);
  EXPECT_NEAR(quarter.left(), 8, 1e-12);
  const QRectF diagonal = MobileSmallLabelLayoutPolicy::rotatedBounds(0, 0, 2, 45, 2);
  EXPECT_NEAR(diagonal.width(), 2 * std::sqrt(2.0), 1e-12);
  // Bad values are replaced one by one: the height and the angle become 0 and the width of -6
  // counts as 6. The box therefore keeps its middle at (1, 1) and starts at x = 1 - 3 = -2.
  const QRectF bad = MobileSmallLabelLayoutPolicy::rotatedBounds(1, 1, kRulesNaN, kRulesInf, -6);
  EXPECT_EQ(bad, QRectF(-2, 1, 6, 0));
}

TEST(MobileCanvasLayoutSizing, TheScreensNumbers) {
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::boundedCanvasHeight(600, 70, 430, 260, 220), 270);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::boundedCanvasHeight(300, 70, 430, 260, 220), 220);
  // Nothing available: the fallback is both the candidate and the base.
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::boundedCanvasHeight(0, 70, 430, 260, 220), 220);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::boundedCanvasHeight(2000, 70, 430, 260, 220), 430);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::boundedCanvasHeight(kRulesNaN, 70, 430, 260, 220), 220);

  // The smaller of two scales wins. The width allows 310 / 104, about 2.98, while the height would
  // allow (400 - 123) / 75, about 3.69.
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::nonKeyboardBaseScale(310, 40, 75, 104, 400, 40, 28, 40, 30),
                   310.0 / 104);
  // Height bound: the reserve is max(30 + 15 + 40, 40 + 40 + 28) + 15 = 123.
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::nonKeyboardBaseScale(310, 40, 75, 104, 250, 40, 28, 40, 30),
                   127.0 / 75);
  // 200 - 123 leaves 77, which is raised to the least height of 80. A height of 0 ends at the same
  // floor.
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::nonKeyboardBaseScale(310, 40, 75, 104, 200, 40, 28, 40, 30),
                   80.0 / 75);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::nonKeyboardBaseScale(310, 40, 75, 104, 0, 40, 28, 40, 30),
                   80.0 / 75);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::nonKeyboardBaseScale(kRulesNaN, 40, 0, -1, 1000, 40, 28, 40, 30),
                   1);

  // The first usable height is taken: the measured one, then the fallback, then a fixed 120.
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::expandedEditingViewportHeight(300, 10), 300);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::expandedEditingViewportHeight(0, 10), 10);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::expandedEditingViewportHeight(kRulesNaN, -1), 120);

  // Centring gives (390 - 310) / 2 = 40, but the label may not start before 30 + 15 = 45. A label
  // 200 wide starts at its centred 95. In the last call the negative ruler width counts as 0,
  // which leaves the margin of 15.
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::centeredLabelOriginX(310, 30, 390), 45);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::centeredLabelOriginX(200, 30, 390), 95);
  EXPECT_DOUBLE_EQ(MobileCanvasLayoutSizing::centeredLabelOriginX(200, -5, 0), 15);
}

TEST(MobileCanvasLayoutSizing, Viewports) {
  EXPECT_EQ(MobileCanvasLayoutSizing::editingViewportRect(30, 30, 400, 390),
            QRectF(QPointF(30, 30), QPointF(390, 400)));
  // The top comes before the left in the arguments. The unusable top and the negative height
  // become 0, and the left of 500 is cut to the width of 390, so the result is empty but never
  // inverted.
  EXPECT_EQ(MobileCanvasLayoutSizing::editingViewportRect(kRulesNaN, 500, -1, 390),
            QRectF(QPointF(390, 0), QPointF(390, 0)));
  const QRectF viewport(QPointF(30, 30), QPointF(390, 400));
  // The insets move the left, top and right edges by 8. The bottom would be 400 - 8 = 392, but the
  // limit of 350 is tighter.
  EXPECT_EQ(MobileCanvasLayoutSizing::selectionSafeViewportRect(viewport, 350, 8, 8),
            QRectF(QPointF(38, 38), QPointF(382, 350)));
  // A bottom limit above the inset top: zero height at the inset top.
  EXPECT_EQ(MobileCanvasLayoutSizing::selectionSafeViewportRect(viewport, 10, 8, 8),
            QRectF(QPointF(38, 38), QPointF(382, 38)));
  // A limit that is no number sets no limit, and bad insets count as 0, so the viewport comes back
  // unchanged.
  EXPECT_EQ(MobileCanvasLayoutSizing::selectionSafeViewportRect(viewport, kRulesNaN, -3, kRulesNaN),
            viewport);
}

// A spacing matches an option only within a small tolerance: 0.5000001 still selects 0.5, while
// 0.5001 does not. Whatever matches none, including values that are not finite, selects index 1,
// the 1 mm default.
TEST(MobileGridSpacingOptions, SpacingsNormaliseAndShowInBothUnits) {
  struct Case {
    double mm;
    int index;
  };
  for (const Case &c : {Case{0.5, 0}, Case{0.5000001, 0}, Case{1, 1}, Case{2, 2}, Case{5, 3}, Case{3, 1},
                        Case{0.5001, 1}, Case{kRulesNaN, 1}, Case{-kRulesInf, 1}}) {
    EXPECT_EQ(MobileGridSpacingOptions::selectedIndex(c.mm), c.index) << c.mm;
  }
  EXPECT_EQ(MobileGridSpacingOptions::normalizeMm(3), 1.0);
  EXPECT_EQ(MobileGridSpacingOptions::normalizeMm(0.5000001), 0.5);
  EXPECT_EQ(MobileGridSpacingOptions::labels(EditorUnit::mm),
            (QStringList{"0.5 mm", "1 mm", "2 mm", "5 mm"}));
  EXPECT_EQ(MobileGridSpacingOptions::labels(EditorUnit::inch),
            (QStringList{"0.020 in (0.5 mm)", "0.039 in (1 mm)", "0.079 in (2 mm)", "0.197 in (5 mm)"}));
}

TEST(EditorUnitConverter, RoundsHalfAwayFromZero) {
  EXPECT_EQ(EditorUnitConverter::displayValue(EditorUnit::mm, 0.25), 0.3);
  EXPECT_EQ(EditorUnitConverter::displayValue(EditorUnit::mm, -0.25), -0.3);
  EXPECT_EQ(EditorUnitConverter::displayText(EditorUnit::mm, 2), "2.0");
  EXPECT_EQ(EditorUnitConverter::displayText(EditorUnit::inch, 25.4), "1.000");
  // The compact form rounds like the full one and then drops trailing zeros, so 12.7 mm goes from
  // 0.500 to 0.5.
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::mm, 2), "2");
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::mm, 12.34), "12.3");
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::inch, 12.7), "0.5");
}
}  // namespace
