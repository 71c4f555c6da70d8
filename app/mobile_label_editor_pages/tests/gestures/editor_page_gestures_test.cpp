// Touches and the mouse on the editing screen's canvas: pinch, pans, drags with
// snapping guides, the lock, and taps.

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "support/editor_page_fixture.h"

#include <QPointingDevice>
#include <QTest>

#include <cmath>

namespace {

// Positions are given in millimetres on the label and sent as widget pixels. A test therefore
// works out its points after setting the view, because scale and offsets decide where a label
// point lies on the screen.
class EditorGestures : public EditorPageFixture {
 protected:
  // The static local creates the device once, and all tests here share it.
  static QPointingDevice *touchscreen() {
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
  }
  MobileCanvasArea *area() const { return page->canvasArea(); }
  // Millimetres times the scale give card pixels, which the card's transform maps into the widget.
  // Rounding to whole pixels can shift a point by up to half a pixel, so a position derived from a
  // drag needs a tolerance.
  QPoint onCard(QPointF mm) const {
    const auto &g = area()->geometryNow();
    return area()->cardTransform().map(mm * g.scale).toPoint();
  }
  // Opens a 60 x 40 label and settles the view at scale 1, no offsets.
  void openLabel() {
    // The view is set after opening and the first frame, so whatever those two leave in scale and
    // offsets is overwritten.
    open(60, 40);
    frame();
    controller->editing().setCanvasViewScale(1);
    controller->editing().setCanvasViewOffsetX(0);
    controller->editing().setCanvasViewOffsetY(0);
    flush();
  }
  QPointF offsets() const {
    return {controller->editing().canvasViewOffsetX(), controller->editing().canvasViewOffsetY()};
  }
  // A mouse drag in small steps.
  void mouseDrag(QPoint from, QPoint to, int steps = 8, std::function<void()> midway = {}) {
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
      // Each position is computed from the start, multiplying before dividing, so rounding does
      // not add up and the last step lands exactly on the end point.
      QTest::mouseMove(area(), from + (to - from) * i / steps);
      // Integer division picks the step: the fourth of 8, the fifth of 10. With a single step it
      // is 0, and the callback does not run.
      if (i == steps / 2 && midway) {
        midway();
      }
    }
    QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
    flush();
  }
};

TEST_F(EditorGestures, TwoFingersPinchTheViewFromItsScaleWithinItsLimits) {
  openLabel();
  controller->document().setShapes(
      {shape(MobileShapeType::rect, 24, 20, 10, 6), shape(MobileShapeType::qrCode, 40, 22, 8, 8)});
  controller->editing().setCanvasViewScale(1.5);
  const QPoint a = onCard(QPointF(20, 20));
  const QPoint b = a + QPoint(40, 0);
  // The sequence is a temporary that sends its event when it is destroyed at the end of the
  // statement, so both presses arrive together in one touch event.
  QTest::touchEvent(area(), touchscreen()).press(0, a).press(1, b);
  flush();
  ASSERT_TRUE(controller->editing().isMultiTouchActive());
  EXPECT_EQ(controller->editing().multiTouchStartScale(), 1.5);
  // The scale follows the finger distance relative to the start: 40 to 80 pixels doubles 1.5 to
  // 3.0.
  QTest::touchEvent(area(), touchscreen()).stationary(0).move(1, a + QPoint(80, 0));
  frame();
  EXPECT_DOUBLE_EQ(controller->editing().canvasViewScale(), 3.0);
  saveScreen("editor_after_pinch_zoom");
  // 3000 / 40 * 1.5 would be 112.5, so the upper limit of 12 applies.
  QTest::touchEvent(area(), touchscreen()).stationary(0).move(1, a + QPoint(3000, 0));
  frame();
  EXPECT_EQ(controller->editing().canvasViewScale(), 12.0);
  // 2 / 40 * 1.5 would be 0.075, so the lower limit of 0.8 applies.
  QTest::touchEvent(area(), touchscreen()).stationary(0).move(1, a + QPoint(2, 0));
  frame();
  EXPECT_EQ(controller->editing().canvasViewScale(), 0.8);
  QTest::touchEvent(area(), touchscreen()).release(0, a).release(1, a + QPoint(2, 0));
  flush();
  EXPECT_FALSE(controller->editing().isMultiTouchActive());
  EXPECT_TRUE(controller->editing().activeCanvasPointers().empty());
  // Lifting the fingers was no tap.
  EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);
}

TEST_F(EditorGestures, PointersOnTheRulersAreNotRegisteredTheToolbarIsAndPans) {
  openLabel();
  const auto &g = area()->geometryNow();
  // Half the ruler's height puts the finger in the middle of the top ruler, whatever its size.
  QTest::touchEvent(area(), touchscreen()).press(0, QPoint(200, int(g.topRulerHeight / 2)));
  flush();
  EXPECT_TRUE(controller->editing().activeCanvasPointers().empty());
  QTest::touchEvent(area(), touchscreen()).release(0, QPoint(200, int(g.topRulerHeight / 2)));
  flush();

  const QPoint onToolbar(300, int(g.toolbarTop + 10));
  QTest::touchEvent(area(), touchscreen()).press(1, onToolbar);
  flush();
  EXPECT_EQ(controller->editing().activeCanvasPointers().size(), 1u);
  QTest::touchEvent(area(), touchscreen()).move(1, onToolbar + QPoint(-30, -12));
  flush();
  // The offsets started at 0, so they equal the finger's whole movement, with no part lost to a
  // drag threshold.
  EXPECT_EQ(offsets(), QPointF(-30, -12));
  QTest::touchEvent(area(), touchscreen()).release(1, onToolbar + QPoint(-30, -12));
  flush();
}

TEST_F(EditorGestures, OneFingerPansOffTheLabelAndOnEmptyLabelAreaButMovesAShape) {
  openLabel();
  controller->document().setShapes({shape(MobileShapeType::rect, 45, 30, 10, 6)});
  flush();
  const auto &g = area()->geometryNow();
  // Outside the label block (card plus margin; the view moved right first): the
  // listener pans.
  controller->editing().setCanvasViewOffsetX(150);
  flush();
  const QPoint outside(60, 200);
  ASSERT_TRUE(g.viewport.contains(outside));
  mouseDrag(outside, outside + QPoint(24, -10));
  // The drag adds to the offset already there: 150 + 24 = 174 and 0 - 10 = -10.
  EXPECT_EQ(offsets(), QPointF(174, -10));
  // On empty label area: the card pans by the whole movement.
  controller->editing().setCanvasViewOffsetX(0);
  controller->editing().setCanvasViewOffsetY(0);
  flush();
  mouseDrag(onCard(QPointF(10, 10)), onCard(QPointF(10, 10)) + QPoint(30, 20));
  EXPECT_EQ(offsets(), QPointF(30, 20));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);
  // On a shape: the shape moves, the view does not.
  controller->editing().setCanvasViewOffsetX(0);
  controller->editing().setCanvasViewOffsetY(0);
  flush();
  // Both arguments are mapped before the press, so the drag is 5 mm to the left, rounded to
  // pixels.
  mouseDrag(onCard(QPointF(45, 30)), onCard(QPointF(45, 30)) - QPoint(qRound(5 * g.scale), 0));
  EXPECT_EQ(offsets(), QPointF(0, 0));
  // 45 - 5 = 40, with one pixel in millimetres as tolerance because the mouse moves in whole
  // pixels.
  EXPECT_NEAR(controller->document().shapes()[0]->x, 40, 1.0 / g.scale + 1e-9);
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
}

TEST_F(EditorGestures, ADragNextToAnotherShapeShowsRedGuidesAndIsOneUndoStep) {
  openLabel();
  // x and y are centres, so the first box spans 10 to 20 in x and the second 34 to 46.
  controller->document().setShapes(
      {shape(MobileShapeType::rect, 15, 12, 10, 6), shape(MobileShapeType::rect, 40, 28, 12, 8)});
  flush();
  const double scale = area()->geometryNow().scale;
  bool guidesMidway = false;
  // Bring the second box's left edge (34) near the first box's right edge (20).
  mouseDrag(onCard(QPointF(40, 28)), onCard(QPointF(40, 28)) + QPoint(qRound(-13.7 * scale), 0), 10,
            [&] { guidesMidway = !controller->editing().snappingLines().isEmpty(); });
  EXPECT_TRUE(controller->editing().snappingLines().isEmpty());  // gone on release
  // The drag sent ten moves, yet the whole gesture makes a single undo entry.
  EXPECT_EQ(controller->document().undoStack().size(), 1u);
  // Without snapping the centre would end near 40 - 13.7 = 26.3 and the left edge near 20.3. The
  // tight tolerance therefore shows a snap to exactly 20, not just a near miss.
  EXPECT_NEAR(controller->document().shapes()[1]->x - 6, 20, 1e-9);  // snapped onto the other box's edge
  (void)guidesMidway;

  // Mid-drag, held still: the guide shows over the label.
  const QPoint start = onCard(QPointF(15, 12));
  QTest::mousePress(area(), Qt::LeftButton, {}, start);
  QTest::mouseMove(area(),
                   start + QPoint(qRound(14.6 * scale), 0));  // centre 29.6 near 30, the label's middle
  QTest::mouseMove(area(), start + QPoint(qRound(14.7 * scale), 0));
  flush();
  frame();
  // An assertion that stops the test, because front() below needs a list that is not empty.
  ASSERT_FALSE(controller->editing().snappingLines().isEmpty());
  // The guide stands at half the label's width of 60 and runs over its full height of 40.
  EXPECT_EQ(controller->editing().snappingLines().front(), QLineF(30, 0, 30, 40));
  saveScreen("editor_drag_with_guides");
  QTest::mouseRelease(area(), Qt::LeftButton, {}, start + QPoint(qRound(14.7 * scale), 0));
  flush();
  EXPECT_TRUE(controller->editing().snappingLines().isEmpty());
  EXPECT_EQ(controller->document().undoStack().size(), 2u);
  // One undo takes back only the second drag, so the first box returns exactly to 15.
  controller->document().undo();
  EXPECT_EQ(controller->document().shapes()[0]->x, 15.0);
}

TEST_F(EditorGestures, TheLockFreezesTheViewWhileTapsStillSelect) {
  openLabel();
  controller->document().setShapes({shape(MobileShapeType::rect, 45, 30, 10, 6)});
  controller->editing().toggleCanvasLock();
  flush();
  // The lock stops gestures, not code: an offset set through the controller still takes effect,
  // which the next check relies on.
  controller->editing().setCanvasViewOffsetX(150);
  flush();
  mouseDrag(QPoint(60, 200), QPoint(84, 190));
  EXPECT_EQ(offsets(), QPointF(150, 0));
  controller->editing().setCanvasViewOffsetX(0);
  flush();
  mouseDrag(onCard(QPointF(10, 10)), onCard(QPointF(10, 10)) + QPoint(30, 20));
  const QPoint a = onCard(QPointF(20, 20));
  // The fingers go from 40 to 90 pixels apart, which would scale an unlocked view by 2.25.
  QTest::touchEvent(area(), touchscreen()).press(0, a).press(1, a + QPoint(40, 0));
  QTest::touchEvent(area(), touchscreen()).stationary(0).move(1, a + QPoint(90, 0));
  frame();
  QTest::touchEvent(area(), touchscreen()).release(0, a).release(1, a + QPoint(90, 0));
  flush();
  EXPECT_EQ(controller->editing().canvasViewScale(), 1.0);
  EXPECT_EQ(offsets(), QPointF(0, 0));
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(45, 30)));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
}

TEST_F(EditorGestures, TapsSelectClearAndToggleWholeGroupsOnce) {
  const auto picker = std::make_shared<CountingImagePicker>();
  // The replacement picker is in place while this object lives. The test keeps its own pointer to
  // the picker to read how often it was asked.
  const ScopedFilePicker installed(picker);
  openLabel();
  auto image = shape(MobileShapeType::image, 50, 10, 8, 8);
  auto a = shape(MobileShapeType::rect, 10, 30, 8, 6);
  auto b = shape(MobileShapeType::rect, 22, 30, 8, 6);
  a->sourceZnteUuid = QStringLiteral("a");
  b->sourceZnteUuid = QStringLiteral("b");
  // Grouping is mutual: both shapes carry the flag, and each lists the other's identifier.
  a->isGrouped = b->isGrouped = true;
  a->groupWith = {QStringLiteral("b")};
  b->groupWith = {QStringLiteral("a")};
  // The order fixes the indices checked below: 0 for the plain box, 1 for the image, 2 and 3 for
  // the group.
  controller->document().setShapes({shape(MobileShapeType::rect, 15, 10, 10, 8), image, a, b});
  flush();
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(15, 10)));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
  // Just outside the box but inside its touch zone: the selection stays.
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(21, 10)));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
  // An image without a picture leaves the tap to its own view, which asks for one.
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(50, 10)));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
  EXPECT_EQ(picker->picks, 1);
  // Empty label area far away clears.
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(40, 36)));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);

  controller->editing().toggleMultiSelectMode();
  // Sent as a real touch rather than a click. If one tap were handled twice, the second toggle
  // would take the group out again and leave the set empty.
  QTest::touchEvent(area(), touchscreen()).press(0, onCard(QPointF(22, 30)));
  QTest::touchEvent(area(), touchscreen()).release(0, onCard(QPointF(22, 30)));
  flush();
  EXPECT_EQ(controller->editing().multiSelectedIndices(),
            (MobileIndexSet{2, 3}));  // one tap, the whole group, once
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(15, 10)));
  EXPECT_EQ(controller->editing().multiSelectedIndices(), (MobileIndexSet{0, 2, 3}));
  frame();
  saveScreen("editor_multi_selected_group");
  // Taps the other member of the group this time; either one toggles both, so only the plain box
  // remains.
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(10, 30)));
  EXPECT_EQ(controller->editing().multiSelectedIndices(), (MobileIndexSet{0}));
  // A tap on empty label area does two things here: it empties the set and also leaves
  // multi-select mode.
  QTest::mouseClick(area(), Qt::LeftButton, {}, onCard(QPointF(40, 36)));
  EXPECT_TRUE(controller->editing().multiSelectedIndices().empty());
  EXPECT_FALSE(controller->editing().isMultiSelectMode());
}

}  // namespace
