// The controller's canvas view: fit, easy edit, focus, quarter turns and the automatic
// easy edit after a layout.

#include "mobile_canvas_view_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

namespace {

using CanvasView = MobileCanvasViewFixture;

// The zoomed positions come from several multiplications and additions of doubles, so they are
// compared with a small tolerance and not for equality.
void expectNear(QPointF actual, QPointF expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// The scale and offset are disturbed first, so atFit shows a real reset. A false result means no
// zoom was applied, not that the view was left untouched.
TEST_F(CanvasView, ALargeLabelNeedsNoEasyEditAndReturnsToFit) {
  layOut(104, 75, 3);
  controller.editing().setCanvasViewScale(2);
  controller.editing().setCanvasViewOffsetX(-30);
  EXPECT_FALSE(controller.editing().applyEasyEditCanvasView());
  EXPECT_TRUE(atFit());
}

TEST_F(CanvasView, ASmallLabelIsZoomedWithItsCentreOnTheFitCentre) {
  layOut(20, 10, 5);
  // Taken before the zoom, so the expected point does not depend on the zoomed view.
  const QPointF fitCentre = controller.editing().fitLabelCenterPx();
  EXPECT_TRUE(controller.editing().applyEasyEditCanvasView());
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 2.4);
  // At 2.4 the label has 5 * 2.4 = 12 px per mm, which puts its centre (120, 60) px from its
  // corner instead of (50, 25) at fit. The check therefore holds only if the offset moved along
  // with the scale.
  expectNear(shownAt(QPointF(10, 5)), fitCentre);
}

// With a shape selected, the same call zooms to 12 instead of the 2.4 that the bare 20 x 10 label
// gets. A shape's x and y are its centre, so (3, 2) is the point expected in the middle.
TEST_F(CanvasView, EasyEditCentresTheSelectionWhenThereIsOne) {
  controller.document().setShapes({shape(MobileShapeType::rect, 3, 2, 2, 1)});
  controller.editing().setSelectedShapeIndex(0);
  layOut(20, 10, 5);
  EXPECT_TRUE(controller.editing().applyEasyEditCanvasView());
  // The focus zoom: 10 px long side wants 18, 5 px short side 9.6, clamped to 12.
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 12);
  expectNear(shownAt(QPointF(3, 2)), controller.editing().fitLabelCenterPx());
}

// Index -2 stands for the text layer, whose x and y are its top-left corner, while shapes are
// placed by their centre. No selection (-1), a shape of zero width (2) and an index past the end
// (7) all give no bounds.
TEST_F(CanvasView, SelectedBoundsOfEachKind) {
  controller.document().setShapes({shape(MobileShapeType::line, 10, 10, 8, 0.1),
                                   shape(MobileShapeType::rect, 5, 5, 4, 2),
                                   shape(MobileShapeType::rect, 5, 5, 0, 2)});
  // A 0.1 mm line gets bounds about 0.351 mm high, still centred on y = 10, so its top is near
  // 9.824.
  controller.document().shapes()[0]->thickness = 0.1;
  controller.document().shapes()[1]->rotation = 90;
  struct Case {
    int index;
    std::optional<QRectF> bounds;
  };
  controller.document().setTextXMm(1);
  controller.document().setTextYMm(2);
  controller.document().setTextWidthMm(6);
  controller.document().setTextHeightMm(3);
  for (const Case &c :
       {Case{0, QRectF(6, 10 - 0.35135135135135137 / 2, 8, 0.35135135135135137)},
        Case{-2, QRectF(1, 2, 6, 3)}, Case{-1, std::nullopt}, Case{2, std::nullopt}, Case{7, std::nullopt}}) {
    controller.editing().setSelectedShapeIndex(c.index);
    const auto bounds = controller.editing().selectedComponentBoundsMm();
    // Stops the test on a mismatch, so c.bounds is sure to hold a value wherever bounds does.
    ASSERT_EQ(bounds.has_value(), c.bounds.has_value()) << c.index;
    if (bounds) {
      EXPECT_NEAR(bounds->left(), c.bounds->left(), 1e-12) << c.index;
      EXPECT_NEAR(bounds->top(), c.bounds->top(), 1e-12) << c.index;
      EXPECT_NEAR(bounds->width(), c.bounds->width(), 1e-12) << c.index;
      EXPECT_NEAR(bounds->height(), c.bounds->height(), 1e-12) << c.index;
    }
  }
  // A thick line keeps its thickness.
  controller.document().shapes()[0]->thickness = 2;
  controller.editing().setSelectedShapeIndex(0);
  EXPECT_NEAR(controller.editing().selectedComponentBoundsMm()->height(), 2, 1e-12);
  controller.editing().setSelectedShapeIndex(1);
  // The 4 x 2 rectangle is turned by 90 degrees, so its bounds are 2 mm wide and 4 mm high.
  EXPECT_NEAR(controller.editing().selectedComponentBoundsMm()->width(), 2, 1e-12);
}

// Each condition is missing in turn: first no selection, then a selection with a viewport of zero
// width. Both calls return false and leave the view at fit; the same selection then succeeds once
// the viewport has a size.
TEST_F(CanvasView, FocusNeedsATargetAndAViewport) {
  layOut(104, 75, 3);
  EXPECT_FALSE(controller.editing().focusSelectedComponent());
  controller.document().setShapes({shape(MobileShapeType::rect, 50, 30, 2, 1)});
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().updateCanvasMetrics(origin, 0, QSizeF(0, 400), 3, 75, 104);
  EXPECT_FALSE(controller.editing().focusSelectedComponent());
  EXPECT_TRUE(atFit());
  controller.editing().updateCanvasMetrics(origin, 0, QSizeF(390, 400), 3, 75, 104);
  EXPECT_TRUE(controller.editing().focusSelectedComponent());
  expectNear(shownAt(QPointF(50, 30)), controller.editing().fitLabelCenterPx());
}

TEST_F(CanvasView, ATurnedViewMapsAndFocusesInTheTurnedCard) {
  controller.document().setShapes({shape(MobileShapeType::rect, 1, 1, 2, 2)});
  controller.editing().setSelectedShapeIndex(0);
  // The turn is set on the view and also passed to the layout, because the controller keeps the
  // two apart: shownAt reads the layout's turns.
  controller.editing().setCanvasViewQuarterTurns(1);
  layOut(104, 75, 3, 1);
  // Turned a quarter: the card is 75 x 104 mm wide and high at fit.
  EXPECT_EQ(controller.editing().orientedCanvasSizePx(), QSizeF(225, 312));
  // (px, py) of a W x H content maps to (H - py, px): the label's top-left corner shows
  // at the card's top-right.
  expectNear(shownAt(QPointF(0, 0)), origin + QPointF(225, 0));
  EXPECT_TRUE(controller.editing().focusSelectedComponent());
  // At fit the shape's centre lies near the card's top-right corner, so an offset worked out
  // without the turn would miss the middle.
  expectNear(shownAt(QPointF(1, 1)), controller.editing().fitLabelCenterPx());
}

TEST_F(CanvasView, RotationTogglesBetweenZeroAndOneAndReturnsToFit) {
  struct Case {
    int from, to;
  };
  // An even number of turns goes to 1 and an odd one to 0. Scale and offset are disturbed in each
  // round, so the return to fit is seen for each start value.
  for (const Case &c : {Case{0, 1}, Case{1, 0}, Case{2, 1}, Case{3, 0}}) {
    controller.editing().setCanvasViewQuarterTurns(c.from);
    controller.editing().setCanvasViewScale(3);
    controller.editing().setCanvasViewOffsetY(12);
    controller.editing().toggleCanvasViewRotation();
    EXPECT_EQ(controller.editing().canvasViewQuarterTurns(), c.to) << c.from;
    EXPECT_TRUE(atFit()) << c.from;
    EXPECT_EQ(controller.editing().isCanvasViewRotated(), c.to == 1);
  }
  // The same turns again change nothing, not even the zoom.
  controller.editing().setCanvasViewScale(3);
  // The last case left the view at 0 turns, and 4 quarter turns come to the same, so this call
  // must not reset the zoom.
  controller.editing().turnCanvasViewTo(4);
  EXPECT_EQ(controller.editing().canvasViewScale(), 3);
}

TEST_F(CanvasView, AfterARotationTheNextLayoutAppliesTheEasyEdit) {
  layOut(20, 10, 5);
  // Uses up the check that the first layout scheduled; otherwise it would still be counted as
  // pending below.
  frames->pump();
  controller.editing().resetCanvasView();
  controller.editing().toggleCanvasViewRotation();
  // A layout still with the old turns does not try yet.
  controller.editing().updateCanvasMetrics(origin, 0, QSizeF(390, 400), 5, 10, 20);
  EXPECT_EQ(frames->pendingCount(), 0);
  // The layout's turns now match the view's, so the easy edit is scheduled although the label size
  // is unchanged.
  controller.editing().updateCanvasMetrics(origin, 1, QSizeF(390, 400), 5, 10, 20);
  EXPECT_EQ(frames->pendingCount(), 1);
  frames->pump();
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 2.4);
  expectNear(shownAt(QPointF(10, 5)), controller.editing().fitLabelCenterPx());
}

// Two equal layouts before the frame share one request, and the view stays at fit until that frame
// is pumped. The zoom is applied in the frame, not inside updateCanvasMetrics.
TEST_F(CanvasView, TheFirstLayoutSchedulesOneCheckAfterTheFrame) {
  layOut(20, 10, 5);
  layOut(20, 10, 5);
  EXPECT_EQ(frames->pendingCount(), 1);
  EXPECT_EQ(frames->framesRequested, 1);
  EXPECT_TRUE(controller.editing().isInitialEasyEditScheduled());
  EXPECT_TRUE(atFit());
  frames->pump();
  EXPECT_FALSE(controller.editing().isInitialEasyEditScheduled());
  EXPECT_DOUBLE_EQ(controller.editing().canvasViewScale(), 2.4);
  // The same size again schedules nothing.
  layOut(20, 10, 5);
  EXPECT_EQ(frames->pendingCount(), 0);
}

TEST_F(CanvasView, APanBeforeTheFrameWins) {
  layOut(20, 10, 5);
  // Moving the offset is enough here; the test sets no manual mark itself. The check that is
  // already pending then leaves both scale and offset as they are.
  controller.editing().setCanvasViewOffsetX(7);
  frames->pump();
  EXPECT_EQ(controller.editing().canvasViewScale(), 1);
  EXPECT_EQ(controller.editing().canvasViewOffsetX(), 7);
}

// The manual mark belongs to one label size: a repeated 104 x 75 layout keeps it, while 20 x 10
// clears it and schedules a new check.
TEST_F(CanvasView, ALabelSizeChangeClearsTheManualMarkAndTriesAgain) {
  layOut(104, 75, 3);
  frames->pump();
  controller.editing().markCanvasViewManuallyAdjusted();
  layOut(104, 75, 3);
  EXPECT_TRUE(controller.editing().isCanvasViewManuallyAdjusted());
  layOut(20, 10, 3);
  EXPECT_FALSE(controller.editing().isCanvasViewManuallyAdjusted());
  EXPECT_EQ(frames->pendingCount(), 1);
}

TEST_F(CanvasView, AClosedControllerNeitherSchedulesNorApplies) {
  layOut(20, 10, 5);
  controller.markDisposed();
  // The frame was requested before the close, so its callback has to notice the closed controller
  // when it runs.
  frames->pump();
  EXPECT_TRUE(atFit());
  // A new width would normally schedule another check; after the close it must not.
  layOut(30, 10, 5);
  EXPECT_EQ(frames->pendingCount(), 0);
}

TEST_F(CanvasView, ResetEndsTheModesButKeepsTheLock) {
  controller.editing().setIsCanvasLocked(true);
  controller.editing().setIsMultiSelectMode(true);
  controller.editing().setMultiSelectedIndices({1, 2});
  controller.editing().setCanvasViewScale(4);
  controller.editing().markCanvasViewManuallyAdjusted();
  controller.editing().resetCanvasView();
  EXPECT_TRUE(atFit());
  EXPECT_FALSE(controller.editing().isMultiSelectMode());
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_FALSE(controller.editing().isCanvasViewManuallyAdjusted());
  EXPECT_TRUE(controller.editing().isCanvasLocked());
  // The panel mode is tried by itself on a view that is already reset, so closing the panel does
  // not depend on a zoom or a multi-selection being there to end.
  controller.editing().setPanelMode(2);
  controller.editing().resetCanvasView();
  EXPECT_EQ(controller.editing().panelMode(), 0);
}
}  // namespace
