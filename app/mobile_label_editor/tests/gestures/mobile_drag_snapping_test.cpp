/*
 * Follows dragging from its two rules up to the controller. The snap policy looks for a small
 * correction towards a line, the visibility constraint keeps a strip of each shape on the label,
 * and applyDragWithSnapping and the nudges use them on real shapes. All lengths are millimetres,
 * and a shape's x and y are its centre. The controller remembers how far snapping has shifted a
 * shape between calls, so a test that moves a shape by hand calls clearSnappingLines before the
 * next drag. Refreshes wait for the next frame, which the tests pump themselves.
 */
#include "../canvas/mobile_canvas_view_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/gestures/mobile_precision_snap_policy.h"
#include "mobile_label_editor/shape/mobile_shape_visibility_constraint.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <QSignalSpy>

#include <cmath>

using Snap = MobilePrecisionSnapPolicy;
using Visibility = MobileShapeVisibilityConstraint;

TEST(MobileSnapPolicy, TheNearestCandidateWithinOneMillimetreWins) {
  const QSizeF label(50, 30);
  const auto refAt = [](double left, double width) {
    // The reference lies far below the boxes, at y 100, so it can only affect x.
    return MobileSnapReference{QRectF(left, 100, width, 1)};
  };
  // A box offers its left, centre and right. In the tie row the left at 0.5 is 0.5 from the
  // label's edge and the right at 40 is 0.5 from the reference at 40.5; the guide at 0 wins, so
  // the shift is -0.5.
  const struct {
    const char *name;
    QRectF box;
    std::vector<MobileSnapReference> references;
    bool grid;
    bool objects;
    double spacing;
    double dx;
    std::optional<double> guideX;
  } cases[] = {
      {"centre onto the centre line", QRectF(19.6, 5, 10, 2), {}, false, true, 1, 0.4, 25},
      {"an edge never snaps to the centre line", QRectF(15.4, 5, 10, 2), {}, false, true, 1, 0, std::nullopt},
      {"tie: the smaller guide wins", QRectF(0.5, 5, 39.5, 2), {refAt(40.5, 5)}, false, true, 1, -0.5, 0},
      {"exactly 1 mm still snaps", QRectF(1, 5, 3, 2), {}, false, true, 1, -1, 0},
      {"1.01 mm does not", QRectF(1.01, 5, 3, 2), {}, false, true, 1, 0, std::nullopt},
      {"grid: 3.1 snaps to 4", QRectF(3.1, 5, 3, 2), {}, true, true, 2, 0.9, 4},
      {"grid loses to a nearer object", QRectF(3.1, 5, 3, 2), {refAt(6.3, 1)}, true, true, 2, 0.2, 6.3},
      {"objects off: the label still snaps", QRectF(0.3, 5, 3, 2), {refAt(3.4, 1)}, false, false, 1, -0.3, 0},
      {"objects on: a nearer object", QRectF(0.3, 5, 3, 2), {refAt(3.4, 1)}, false, true, 1, 0.1, 3.4},
      {"grid off: 3.1 stays", QRectF(3.1, 5, 3, 2), {}, false, true, 2, 0, std::nullopt},
  };
  for (const auto &k : cases) {
    const auto result = Snap::snap(label, k.box, k.references, k.grid, true, k.objects, k.spacing);
    EXPECT_NEAR(result.delta.x(), k.dx, 1e-9) << k.name;
    // A missing guide means no snap. The shift alone cannot tell, since a shape already on a line
    // also has a shift of 0.
    EXPECT_EQ(result.verticalGuideX.has_value(), k.guideX.has_value()) << k.name;
    if (result.verticalGuideX && k.guideX) {
      EXPECT_NEAR(*result.verticalGuideX, *k.guideX, 1e-9) << k.name;
    }
  }
  // Halves round away from zero: a left edge at -3 on a 2 mm grid goes to -4.
  const auto negative = Snap::snap(label, QRectF(-3, 5, 10, 2), {}, true, false, false, 2);
  EXPECT_EQ(negative.verticalGuideX, -4.0);
}

TEST(MobileVisibilityConstraint, ShapesAndGroupsKeepAStripOnTheLabel) {
  const QSizeF label(50, 30);
  // 8 px/mm: 32 px is 4 mm.
  const double m = 32.0 / 8;
  // A box 20 wide must leave 4 mm on the label, so its centre stays between 4 - 10 = -6 and 50 - 4
  // + 10 = 56.
  EXPECT_EQ(Visibility::constrainCenter(label, QPointF(-100, 15), QSizeF(20, 5), m, 0).x(), -6.0);
  EXPECT_EQ(Visibility::constrainCenter(label, QPointF(100, 15), QSizeF(20, 5), m, 0).x(), 56.0);
  // A shape smaller than the strip must stay on the label whole: 2 wide, its centre stops at 1.
  EXPECT_EQ(Visibility::constrainCenter(label, QPointF(-100, 15), QSizeF(2, 2), m, 0).x(), 1.0);
  // Turned a quarter, 30 x 10 counts as 10 wide and 30 tall.
  const QPointF turned = Visibility::constrainCenter(label, QPointF(-100, -100), QSizeF(30, 10), m, 90);
  EXPECT_NEAR(turned.x(), 4 - 5, 1e-9);
  EXPECT_NEAR(turned.y(), 4 - 15, 1e-9);
  // Non-finite input never comes out.
  const QPointF bad = Visibility::constrainCenter(label, QPointF(NAN, 10), QSizeF(20, 5), m, 0);
  EXPECT_TRUE(std::isfinite(bad.x()));

  const std::vector<QRectF> apart = {QRectF(-20, 5, 10, 5), QRectF(60, 5, 10, 5)};
  // The first box needs a shift of at least 14 to show 4 mm and the second one of at most -14, so
  // no shift suits both. The outer box from -20 to 70 is then held instead: -20 + 66 = 46 leaves 4
  // mm.
  EXPECT_EQ(Visibility::constrainGroupDelta(label, apart, QPointF(100, 0), m).x(), 66.0);
  EXPECT_EQ(Visibility::constrainGroupDelta(label, apart, QPointF(-100, 0), m).x(), -66.0);
  const std::vector<QRectF> edges = {QRectF(0, 5, 10, 5), QRectF(40, 5, 10, 5)};
  // Here each box can keep its own strip, so the right one sets the limit: 40 + 6 = 46. The outer
  // box alone would have allowed 46.
  EXPECT_EQ(Visibility::constrainGroupDelta(label, edges, QPointF(100, 0), m).x(), 6.0);
  EXPECT_EQ(Visibility::constrainGroupDelta(label, edges, QPointF(-100, 0), m).x(), -6.0);
  EXPECT_EQ(Visibility::_clamp(5, 3, 1), 2.0);  // lower above upper: the middle
}

namespace {
// A 50 x 30 label at 8 px/mm, frames pumped by hand.
class MobileDrag : public MobileCanvasViewFixture {
 protected:
  MobileDrag() {
    layOut(50, 30, 8);
    frames->pump();
    controller.editing().setCanvasViewScale(1);
  }
  // Shapes are numbered in the order they are added, and the drag calls rely on these indices.
  MobileShapePtr add(MobileShapeType type, double x, double y, double w, double h) {
    MobileShapeList list = writableShapesOf(controller.document());
    list.push_back(shape(type, x, y, w, h));
    controller.document().setShapes(list);
    return list.back();
  }
};
}  // namespace

TEST_F(MobileDrag, SnapsWithoutStickingAndShowsFullLengthGuides) {
  // A 4 mm box dragged in 0.2 mm steps across the label's centre line at 25: it lands
  // exactly on it while its centre is within 1 mm of it, and follows the finger again
  // beyond.
  const MobileShapePtr box = add(MobileShapeType::rect, 20.05, 10, 4, 2);
  std::vector<double> seen;
  std::vector<bool> guided;
  for (int i = 0; i < 40; ++i) {
    controller.editing().applyDragWithSnapping(0, 0.2, 0, 8);
    seen.push_back(box->x);
    // A guide whose ends share the same x is vertical. The emptiness check comes first because
    // front() needs an element.
    guided.push_back(!controller.editing().snappingLines().isEmpty() &&
                     controller.editing().snappingLines().front().dx() == 0);
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The expected place is worked out from the finger's whole path, not from the box's last
    // position. With the finger at 24.05 the box sits at 25; if the next 0.2 were added to 25, it
    // would snap back each time and never leave the line.
    const double finger = 20.05 + 0.2 * double(i + 1);
    // The label pairs its left edge with 0, its centre with 25, its right edge with 50.
    double best = 2;
    double target = finger;
    const std::pair<double, double> pairs[] = {{finger - 2, 0.0}, {finger, 25.0}, {finger + 2, 50.0}};
    for (const auto &[own, line] : pairs) {
      if (std::abs(line - own) <= 1 && std::abs(line - own) < best) {
        best = std::abs(line - own);
        target = finger + line - own;
      }
    }
    EXPECT_NEAR(seen[i], target, 1e-9) << "step " << i;
    EXPECT_EQ(guided[i], best <= 1) << "step " << i;
  }
  // A vertical guide runs over the label's full height.
  controller.editing().clearSnappingLines();
  box->x = 24.6;
  // A drag by zero still runs the snapping: the centre at 24.6 goes to 25.
  controller.editing().applyDragWithSnapping(0, 0, 0, 8);
  ASSERT_FALSE(controller.editing().snappingLines().isEmpty());
  EXPECT_EQ(controller.editing().snappingLines().front(), QLineF(25, 0, 25, 30));
  controller.editing().clearSnappingLines();
  EXPECT_TRUE(controller.editing().snappingLines().isEmpty());
  EXPECT_EQ(controller.editing().snapOffsetDx(), 0.0);
}

TEST_F(MobileDrag, HiddenShapesAreNoReferencesLockedOnesAre) {
  const MobileShapePtr moving = add(MobileShapeType::rect, 10, 10, 4, 4);  // left 8
  const MobileShapePtr other = add(MobileShapeType::rect, 40, 25, 4, 4);   // left 38
  // A lock stops a shape from moving, but others still snap to it.
  other->locked = true;
  moving->x = 40.5;  // left 38.5 vs other's left 38 (object), right 42.5 vs nothing nearer
  moving->y = 12;
  controller.editing().applyDragWithSnapping(0, 0, 0, 8);
  EXPECT_NEAR(moving->x, 40, 1e-9);
  other->isVisible = false;
  // Drops the shift of -0.5 left by the first drag, so that the second starts clean from 40.5.
  controller.editing().clearSnappingLines();
  moving->x = 40.5;
  controller.editing().applyDragWithSnapping(0, 0, 0, 8);
  EXPECT_NEAR(moving->x, 40.5, 1e-9);
}

TEST_F(MobileDrag, TablesCarryFreeShapesAndCellTextsFollowTheirTable) {
  const MobileShapePtr table = add(MobileShapeType::sheet, 20, 15, 20, 10);
  table->sourceZnteUuid = QStringLiteral("t1");
  const MobileShapePtr free = add(MobileShapeType::rect, 15, 12, 2, 2);
  free->isVisible = false;  // hidden shapes are carried too
  const MobileShapePtr locked = add(MobileShapeType::rect, 25, 12, 2, 2);
  locked->locked = true;
  const MobileShapePtr cellText = add(MobileShapeType::text, 0, 0, 4, 2);
  cellText->boundTableId = QStringLiteral("t1");
  cellText->boundCellRow = 1;
  cellText->boundCellCol = 1;
  // With no multi-selection, the drag moves shape 0 and what the table carries.
  controller.editing().setMultiSelectedIndices({});
  controller.editing().applyDragWithSnapping(0, 3.3, 1.3, 8);  // no snap near: far from lines
  // Taken from where the table ended up, so the carried shapes are held to its real movement,
  // including any snap.
  const double dx = table->x - 20;
  const double dy = table->y - 15;
  EXPECT_NEAR(free->x, 15 + dx, 1e-9);
  EXPECT_NEAR(free->y, 12 + dy, 1e-9);
  EXPECT_EQ(locked->x, 25.0);
  // The bound text sits on cell (1, 1): the table's lower right quarter.
  EXPECT_NEAR(cellText->x, table->x + 5, 1e-9);
  EXPECT_NEAR(cellText->y, table->y + 2.5, 1e-9);

  // Dragged with its table in a multi-selection it stays bound; alone it leaves.
  controller.editing().setMultiSelectedIndices({0, 3});
  controller.editing().applyDragWithSnapping(3, 1, 0, 8);
  EXPECT_EQ(cellText->boundTableId, QStringLiteral("t1"));
  EXPECT_TRUE(controller.editing().snappingLines().isEmpty());  // a multi-selection drag shows no guides
  controller.editing().setMultiSelectedIndices({});
  // Dragged without its table, the text loses the binding, so later moves of the table no longer
  // place it.
  controller.editing().applyDragWithSnapping(3, 1, 0, 8);
  EXPECT_FALSE(cellText->boundTableId.has_value());
}

TEST_F(MobileDrag, NudgesRecordUndoOnlyWhenTheyMove) {
  const MobileShapePtr box = add(MobileShapeType::rect, 1, 10, 2, 2);  // wholly on the left edge
  // A nudge goes along the label's axes, not the turned box's own: "right" still adds to x.
  box->rotation = 90;
  controller.editing().setSelectedShapeIndex(0);
  // The box is narrower than the 4 mm strip, so it must stay on the label whole and its left edge
  // is already at 0. Nothing moves, so no step is recorded.
  controller.editing().moveSelectedShape(QStringLiteral("left"), 1);  // blocked: a 2 mm box cannot leave
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.editing().moveSelectedShape(QStringLiteral("right"), 1);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(box->x, 2.0);
  EXPECT_EQ(controller.editing().positionPanelX(), 1.0);
  box->x = -50;
  controller.editing().moveSelectedShape(QStringLiteral("sideways"), 1);  // unknown: only constrained
  // The unknown direction adds nothing, but the constraint brings the centre from -50 back to 1.
  // That is a real move and so records a step.
  EXPECT_EQ(box->x, 1.0);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);

  controller.document().setHasTextWidget(true);
  controller.document().setTextXMm(0);
  controller.document().setTextYMm(0);
  controller.document().setTextWidthMm(2);
  controller.document().setTextHeightMm(2);
  // -2 is no index into the shape list; the text layer is nudged through its own call and is
  // placed by its top-left corner.
  controller.editing().setSelectedShapeIndex(-2);
  controller.editing().moveTextWidget(QStringLiteral("up"), 1);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  controller.editing().moveTextWidget(QStringLiteral("down"), 1);
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  EXPECT_EQ(controller.document().textYMm(), 1.0);
  EXPECT_EQ(controller.editing().positionPanelY(), 1.0);
}

TEST_F(MobileDrag, ManyUpdatesInOneFrameRefreshOnce) {
  add(MobileShapeType::rect, 10, 10, 4, 4);
  controller.editing().setSelectedShapeIndex(0);
  QSignalSpy shapes(&controller.document(), &MobileLabelDocument::shapesChanged);
  QSignalSpy panel(&controller.editing(), &MobileLabelEditing::positionPanelXChanged);
  for (int i = 0; i < 200; ++i) {
    controller.editing().applyDragWithSnapping(0, 0.01, 0, 8);
  }
  // The 200 updates have moved the shape but announced nothing yet; the listeners hear of it once,
  // after the frame.
  EXPECT_EQ(shapes.count(), 0);
  EXPECT_EQ(frames->pump(), 2);
  EXPECT_EQ(shapes.count(), 1);
  EXPECT_EQ(panel.count(), 1);
  controller.editing().applyDragWithSnapping(0, 0.01, 0, 8);
  // A refresh may still be queued when the controller is disposed of. The frame then runs, but it
  // must not emit, so the count stays at 1.
  controller.markDisposed();
  frames->pump();
  EXPECT_EQ(shapes.count(), 1);
}

TEST_F(MobileDrag, ALockedShapeDoesNotMove) {
  add(MobileShapeType::rect, 10, 10, 4, 4);
  controller.editing().setSelectedShapeIndex(0);
  // Set through the shape itself, after it was selected, so the drag has to check the lock when it
  // moves the shape.
  writableShapesOf(controller.document())[0]->locked = true;
  const double x = controller.document().shapes()[0]->x;
  controller.editing().applyDragWithSnapping(0, 5, 0, 8);
  EXPECT_EQ(controller.document().shapes()[0]->x, x);
}
