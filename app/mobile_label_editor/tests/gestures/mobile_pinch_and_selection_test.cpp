/*
 * Drives the editing part of the controller as the canvas would and reads back its view and
 * selection. Finger positions are registered at once, but a move changes scale and offset only
 * when the queued frame is pumped, so the order is two downs, moves, a pump, then the checks.
 * Scale and distance are captured when the second finger lands, and later moves are measured
 * against that start. The last test needs no frames: it toggles shapes in a multi selection, where
 * persistent groups go in and out together.
 */
#include "../canvas/mobile_canvas_view_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include <QSignalSpy>

#include <cmath>

namespace {
// A 50 x 30 label at 4 px/mm, the view at its fit with no transform pending.
class MobilePinch : public MobileCanvasViewFixture {
 protected:
  // The pump comes before the setters, so that work queued by the layout cannot overwrite the
  // neutral scale and offsets afterwards.
  MobilePinch() {
    layOut(50, 30, 4);
    frames->pump();
    controller.editing().setCanvasViewScale(1);
    controller.editing().setCanvasViewOffsetX(0);
    controller.editing().setCanvasViewOffsetY(0);
  }
  // The label point shown under a canvas-area point.
  QPointF labelPointUnder(QPointF area) const {
    // Inverts area = origin + offset + label point x pixels per mm. With a base scale of 4 and a
    // view scale of 1.5 there are 6 px per mm, so a point 60 px from the shifted origin lies at 10
    // mm.
    const double pxPerMm = controller.editing().canvasBaseScale() * controller.editing().canvasViewScale();
    return (area - controller.editing().canvasLabelOrigin() -
            QPointF(controller.editing().canvasViewOffsetX(), controller.editing().canvasViewOffsetY())) /
           pxPerMm;
  }
  // Moves one finger and runs the frame it queued. Use the bare pointer call instead where several
  // moves should share a frame.
  void move(int id, QPointF at) {
    controller.editing().onCanvasPointerMove(id, at);
    frames->pump();
  }
};

// Allows for the rounding of the divisions and multiplications between area and label coordinates.
void expectNear(QPointF a, QPointF b, const char *what) {
  EXPECT_NEAR(a.x(), b.x(), 1e-9) << what;
  EXPECT_NEAR(a.y(), b.y(), 1e-9) << what;
}
}  // namespace

TEST_F(MobilePinch, SpreadingScalesFromTheStartScaleWithinItsLimits) {
  controller.editing().setCanvasViewScale(2);
  controller.editing().onCanvasPointerDown(1, QPointF(100, 100));
  // One finger is not yet a pinch; the second one starts it and fixes the start scale of 2 and the
  // distance of 40.
  EXPECT_FALSE(controller.editing().isMultiTouchActive());
  controller.editing().onCanvasPointerDown(2, QPointF(140, 100));
  ASSERT_TRUE(controller.editing().isMultiTouchActive());
  EXPECT_EQ(controller.editing().multiTouchStartScale(), 2.0);
  EXPECT_EQ(controller.editing().multiTouchStartDistance(), 40.0);

  move(2, QPointF(180, 100));  // twice the distance
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 4.0);
  EXPECT_TRUE(controller.editing().isCanvasViewManuallyAdjusted());
  // 1000 / 40 x 2 would be 50 and is held at the upper limit of 12.
  move(2, QPointF(1100, 100));
  EXPECT_EQ(controller.editing().canvasViewScale(), 12.0);
  // 1 / 40 x 2 would be 0.05 and is held at 0.8. The result depends on the start values and not on
  // the previous scale, so having hit the upper limit leaves no trace.
  move(2, QPointF(101, 100));
  EXPECT_EQ(controller.editing().canvasViewScale(), 0.8);
}

TEST_F(MobilePinch, TheLabelPointUnderTheFingersStaysUnderThem) {
  const struct {
    QPointF a0, b0, a1, b1;
  } gestures[] = {
      {QPointF(100, 100), QPointF(140, 120), QPointF(80, 90), QPointF(170, 130)},    // spread and pan
      {QPointF(150, 150), QPointF(170, 150), QPointF(150, 150), QPointF(210, 150)},  // spread one finger
      {QPointF(60, 70), QPointF(90, 110), QPointF(70, 80), QPointF(100, 120)},       // pan only
  };
  // Every row starts from the same view, and lifting both fingers at its end makes the next row
  // begin a new gesture. No row brings the fingers closer together, so the pulling in of offsets
  // on zooming out does not interfere.
  for (const auto &g : gestures) {
    controller.editing().setCanvasViewScale(1.5);
    controller.editing().setCanvasViewOffsetX(0);
    controller.editing().setCanvasViewOffsetY(0);
    controller.editing().onCanvasPointerDown(1, g.a0);
    controller.editing().onCanvasPointerDown(2, g.b0);
    // The anchor must be read before any move, while the view still has its start scale and
    // offsets.
    const QPointF anchor = labelPointUnder((g.a0 + g.b0) / 2);
    // Not pumped on its own: both fingers' new positions go into one transform, so no state with
    // just one finger moved is applied in between.
    controller.editing().onCanvasPointerMove(1, g.a1);
    move(2, g.b1);
    expectNear(labelPointUnder((g.a1 + g.b1) / 2), anchor, "centroid");
    controller.editing().onCanvasPointerUp(1);
    controller.editing().onCanvasPointerUp(2);
    EXPECT_FALSE(controller.editing().isMultiTouchActive());
  }
}

TEST_F(MobilePinch, ZoomingOutPullsTheOffsetsInZoomingInDoesNot) {
  // Start far off to the right: fingers at x 900 keep the view there.
  controller.editing().setCanvasViewScale(2);
  // The fingers start 40 apart at scale 2. At 60 apart the scale is 60 / 40 x 2 = 3, and at 20
  // apart it is 1.
  controller.editing().onCanvasPointerDown(1, QPointF(880, 100));
  controller.editing().onCanvasPointerDown(2, QPointF(920, 100));
  move(2, QPointF(940, 100));  // zoom in to 3
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 3.0);
  // Half the label's width on screen is 50 mm x 4 px x 3 / 2 = 300 px, and zooming in may leave
  // the offset beyond that.
  EXPECT_GT(std::abs(controller.editing().canvasViewOffsetX()), 50 * 4 * 3 / 2.0);  // not clamped
  move(2, QPointF(900, 100));  // out to half the start scale
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 1.0);
  // At scale 1 the same limits are 100 px across and 60 px down.
  EXPECT_LE(std::abs(controller.editing().canvasViewOffsetX()), 50 * 4 * 1 / 2.0);
  EXPECT_LE(std::abs(controller.editing().canvasViewOffsetY()), 30 * 4 * 1 / 2.0);
}

TEST_F(MobilePinch, AThirdFingerKeepsTheGestureAndTheFirstTwoRemainingMeasure) {
  controller.editing().onCanvasPointerDown(1, QPointF(100, 100));
  controller.editing().onCanvasPointerDown(2, QPointF(120, 100));
  controller.editing().onCanvasPointerDown(3, QPointF(200, 100));
  EXPECT_EQ(controller.editing().multiTouchStartDistance(), 20.0);  // not restarted
  controller.editing().onCanvasPointerUp(1);
  EXPECT_TRUE(controller.editing().isMultiTouchActive());
  // With finger 1 gone, the distance runs from x 120 to x 200.
  EXPECT_EQ(controller.editing().computePrimaryDistance(), 80.0);  // 2 and 3 in the order they went down
  // The start distance of 20 still applies although the remaining pair was 80 apart when finger 1
  // lifted. From scale 1, 40 / 20 gives 2.
  move(2, QPointF(160, 100));                                      // 40 of the start 20
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 2.0);
  controller.editing().onCanvasPointerUp(3);
  EXPECT_FALSE(controller.editing().isMultiTouchActive());
  controller.editing().onCanvasPointerMove(3, QPointF(0, 0));  // no longer registered: ignored
  // An unknown finger must not even queue a frame.
  EXPECT_EQ(frames->pendingCount(), 0);
}

TEST_F(MobilePinch, ManyMovesInOneFrameMakeOneTransformAndALockStopsIt) {
  controller.editing().onCanvasPointerDown(1, QPointF(100, 100));
  controller.editing().onCanvasPointerDown(2, QPointF(120, 100));
  // Created after both fingers are down, so it counts just the signals caused by the moves.
  QSignalSpy scales(&controller.editing(), &MobileLabelEditing::canvasViewScaleChanged);
  for (int i = 1; i <= 50; ++i) {
    controller.editing().onCanvasPointerMove(2, QPointF(120 + i, 100));
  }
  // The first move queues the frame and the other 49 join it. When it runs, the latest position
  // counts: x 170 is 70 from the first finger, against 20 at the start.
  EXPECT_EQ(frames->pendingCount(), 1);
  frames->pump();
  EXPECT_EQ(scales.count(), 1);
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 70.0 / 20.0);

  controller.editing().toggleCanvasLock();
  const double offset = controller.editing().canvasViewOffsetX();
  // Both fingers are still down, and 200 / 20 = 10 would be within the scale limits. So the lock
  // alone explains why the view stays as it was.
  move(2, QPointF(300, 100));
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 70.0 / 20.0);
  EXPECT_EQ(controller.editing().canvasViewOffsetX(), offset);
}

TEST_F(MobilePinch, ATransformDueAfterCloseDoesNothing) {
  controller.editing().onCanvasPointerDown(1, QPointF(100, 100));
  controller.editing().onCanvasPointerDown(2, QPointF(120, 100));
  controller.editing().onCanvasPointerMove(2, QPointF(160, 100));
  // Closing falls between the move and its frame. The frame still runs and clears its scheduled
  // flag, but the scale of 3 that the fingers ask for is not applied.
  controller.markDisposed();
  frames->pump();
  EXPECT_EQ(controller.editing().canvasViewScale(), 1.0);
  EXPECT_FALSE(controller.editing().isMultiTouchFrameScheduled());
}

namespace {
class MobileMultiSelect : public MobileCanvasViewFixture {
 protected:
  MobileMultiSelect() {
    for (int i = 0; i < 4; ++i) {
      shapes.push_back(shape(MobileShapeType::rect, 10 + 10 * i, 10, 5, 5));
    }
    // Shapes 1 and 3 form a persistent group.
    shapes[1]->sourceZnteUuid = QStringLiteral("g1");
    shapes[3]->sourceZnteUuid = QStringLiteral("g3");
    shapes[1]->isGrouped = shapes[3]->isGrouped = true;
    // Each member names the other by its uuid, so the group can be found from either side.
    shapes[1]->groupWith = {QStringLiteral("g3")};
    shapes[3]->groupWith = {QStringLiteral("g1")};
    controller.document().setShapes(shapes);
  }
  MobileShapeList shapes;
};
}  // namespace

TEST_F(MobileMultiSelect, AGroupedShapeTogglesItsWholeGroup) {
  controller.editing().setIsMultiSelectMode(true);
  controller.editing().setSelectedShapeIndex(0);
  // Entering through shape 3 brings in shape 1 as well. The single selection of shape 0 is
  // dropped, not carried over into the set.
  controller.editing().toggleShapeInMultiSelect(3);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{1, 3}));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
  controller.editing().toggleShapeInMultiSelect(0);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0, 1, 3}));
  // The group was completely selected, so toggling one member removes both and leaves shape 0.
  controller.editing().toggleShapeInMultiSelect(1);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0}));
  // A partly selected group is completed by a member not in it.
  controller.editing().setMultiSelectedIndices({0, 1});
  controller.editing().toggleShapeInMultiSelect(3);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0, 1, 3}));
  // There are four shapes, so 4 is one past the end. Indices out of range on either side leave the
  // set alone.
  controller.editing().toggleShapeInMultiSelect(4);
  controller.editing().toggleShapeInMultiSelect(-1);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0, 1, 3}));

  controller.editing().clearSelection();
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_TRUE(controller.editing().isMultiSelectMode());  // clearing the selection keeps the mode
  controller.editing().setMultiSelectedIndices({2});
  // Unlike the call above, this one also leaves the multi select mode.
  controller.editing().clearMultiSelection();
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_FALSE(controller.editing().isMultiSelectMode());
}
