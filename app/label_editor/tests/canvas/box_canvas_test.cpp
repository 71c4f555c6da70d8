// The box on the canvas: what it takes a click on, its cursors, its handles' resizes and
// flips, the selection gestures, locks and the pan mode.
#include "canvas/canvas_support.h"

namespace {

using BoxCanvasTest = CanvasFixture;

TEST_F(BoxCanvasTest, HollowBoxTakesClicksOnlyNearItsOutline) {
  show(2.0);  // half-unit pixels
  // A filled box below the hollow one's middle.
  FillBoxesController *below = addBox("below", QPointF(40, 20), 20, 20, 0, 0xFF808080);
  FillBoxesController *hollow = addBox("hollow", QPointF(0, 0), 100, 60);
  // Pins the border the cases below depend on; another default would move the edge between hit and
  // miss.
  ASSERT_DOUBLE_EQ(hollow->border(), 3.56);
  struct Case {
    // At zoom 2 an inset of 0.5 is one pixel and 3.5 is seven, so each case falls on a whole
    // pixel.
    double inset;  // canvas units inside the left side, mid-height
    bool hollowTakesIt;
  };
  // The outline stops taking clicks between 3.0 and 3.5 units, a little short of the 3.56 that
  // border() reports.
  const Case cases[] = {{0.5, true}, {3.0, true}, {3.5, false}, {50, false}};
  for (const Case c : cases) {
    // Each case has to start unselected, because a selected hollow box takes clicks in its middle
    // as well.
    editor.clearSelection();
    click(atOffset(QPointF(c.inset, 30)));
    const WidgetSpecificController *current = editor.currentWidgetController();
    EXPECT_EQ(current == hollow, c.hollowTakesIt) << c.inset;
  }
  // The middle reaches the box below.
  editor.clearSelection();
  click(atOffset(QPointF(50, 30)));
  EXPECT_EQ(editor.currentWidgetController(), below);

  // Selected, the hollow box takes its middle too.
  hollow->requestFocus();
  click(atOffset(QPointF(50, 30)));
  EXPECT_EQ(editor.currentWidgetController(), hollow);
}

TEST_F(BoxCanvasTest, FilledOrThickBoxesAreHitEverywhereInside) {
  FillBoxesController *filled = addBox("filled", QPointF(0, 0), 100, 60, 0, 0xFF000000);
  FillBoxesController *thick = addBox("thick", QPointF(200, 0), 40, 20);
  // The box is 40 by 20, so borders of 10 from top and bottom meet in the middle and leave no
  // hollow part, although the box has no fill.
  thick->updateBorder(10, false);  // half the shorter side
  click(atOffset(QPointF(50, 30)));
  EXPECT_EQ(editor.currentWidgetController(), filled);
  editor.clearSelection();
  click(atOffset(QPointF(220, 10)));
  EXPECT_EQ(editor.currentWidgetController(), thick);
  // Outside the box is always a miss.
  editor.clearSelection();
  // x 150 lies in the gap between the filled box, which ends at 100, and the thick one, which
  // starts at 200.
  click(atOffset(QPointF(150, 30)));
  EXPECT_EQ(editor.currentWidgetController(), nullptr);
}

TEST_F(BoxCanvasTest, BorderCursorsFollowTheTable) {
  struct Case {
    const char *side;
    double degrees;
    Qt::CursorShape cursor;
  };
  // The cursor follows the direction in which the turned side moves. A left side moves
  // horizontally; turned by 45 degrees it moves along the falling diagonal, hence SizeFDiagCursor,
  // while the top side at the same angle gets the other diagonal. Angles may be negative or exceed
  // 180, and an unknown side name gives the arrow.
  const Case cases[] = {
      {"left", 45, Qt::SizeFDiagCursor}, {"left", 135, Qt::SizeBDiagCursor},
      {"left", 20, Qt::SizeHorCursor},   {"left", 90, Qt::SizeVerCursor},
      {"right", 200, Qt::SizeHorCursor}, {"left", 160, Qt::SizeHorCursor},
      {"top", 45, Qt::SizeBDiagCursor},  {"bottom", 90, Qt::SizeHorCursor},
      {"top", 120, Qt::SizeFDiagCursor}, {"bottom", 0, Qt::SizeVerCursor},
      {"top", -45, Qt::SizeFDiagCursor}, {"middle", 45, Qt::ArrowCursor},
  };
  for (const Case &c : cases)
    EXPECT_EQ(UnFilledBoxes::_cursorForBorder(c.side, c.degrees), c.cursor) << c.side << " " << c.degrees;

  // On the canvas: the box's rotation plus the canvas rotation, while highlighted.
  FillBoxesController *box = addBox("box", QPointF(100, 100), 100, 60, 45);
  auto *item = itemOf<UnFilledBoxes>(box);
  box->requestFocus();
  // Handle 0 behaves as the "left" rows do: 45 degrees here, then 45 + 90 = 135 after the canvas
  // is turned, which gives the opposite diagonal.
  EXPECT_EQ(item->borderHandle(0)->cursor().shape(), Qt::SizeFDiagCursor);
  editor.updateCanvasRotation(90);
  EXPECT_EQ(item->borderHandle(0)->cursor().shape(), Qt::SizeBDiagCursor);
  box->unHighLightWidget();
  EXPECT_EQ(item->borderHandle(0)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(BoxCanvasTest, CornerDragPastTheOppositeSideFlipsAndNormalisesOnRelease) {
  FillBoxesController *box = addBox("box", QPointF(300, 100), 100, 60);
  // addBox places boxes relative to the canvas origin, so expectations build on the position read
  // back and not on the 300 passed in.
  const double x0 = box->xPos();
  box->requestFocus();
  auto *item = itemOf<UnFilledBoxes>(box);
  // Handle 2 is the bottom right corner, so the top left one stays fixed during the drag.
  press(at(item->cornerHandle(2)->pos()));
  moveBy(QPoint(-150, 0));
  // 100 - 150 = -50: while the button is down the width may be negative and xPos stays at the
  // fixed corner.
  EXPECT_DOUBLE_EQ(box->width(), -50);
  EXPECT_DOUBLE_EQ(box->xPos(), x0);
  // The handles follow the mirrored corner.
  EXPECT_EQ(item->cornerHandle(2)->pos(), QPointF(x0 - 50, box->yPos() + 60));
  // Release turns the negative width into a normal box over the same area: x moves from x0 to x0 -
  // 50 and the width becomes 50.
  release();
  EXPECT_DOUBLE_EQ(box->width(), 50);
  EXPECT_DOUBLE_EQ(box->xPos(), x0 - 50);
  EXPECT_DOUBLE_EQ(box->height(), 60);
}

TEST_F(BoxCanvasTest, CircleCornerGrowsBothSidesByTheLargerMovement) {
  FillBoxesController *circle = addBox("circle", QPointF(300, 100), 60, 60);
  circle->updateBoxShape(BoxShapeType::circle);
  const QPointF start(circle->xPos(), circle->yPos());
  circle->requestFocus();
  press(at(itemOf<UnFilledBoxes>(circle)->cornerHandle(0)->pos()));
  // Of the movements 10 and 4 the larger counts for both sides, so 60 becomes 70 each way. The
  // origin moves by 10 on both axes too, which keeps the opposite corner in place.
  moveBy(QPoint(-10, -4));
  release();
  EXPECT_DOUBLE_EQ(circle->width(), 70);
  EXPECT_DOUBLE_EQ(circle->height(), 70);
  EXPECT_EQ(QPointF(circle->xPos(), circle->yPos()), start + QPointF(-10, -10));
}

TEST_F(BoxCanvasTest, SideAndCornerDragsScaleDifferentlyWithTheZoom) {
  show(2.0);
  FillBoxesController *box = addBox("box", QPointF(100, 50), 100, 60);
  box->requestFocus();
  auto *item = itemOf<UnFilledBoxes>(box);
  press(at(item->borderHandle(1)->pos()));
  moveBy(QPoint(20, 0));
  release();
  // At zoom 2 a side drag of 20 pixels adds 20 / 4 = 5 units, while the corner drag below adds 20
  // / 2 = 10, taking 105 to 115.
  EXPECT_DOUBLE_EQ(box->width(), 105);
  EXPECT_DOUBLE_EQ(box->xPos(), origin.x() + 100);

  // The handle's position is read again because the first drag moved the right side.
  press(at(item->cornerHandle(2)->pos()));
  moveBy(QPoint(20, 0));
  release();
  EXPECT_DOUBLE_EQ(box->width(), 115);
  EXPECT_DOUBLE_EQ(box->height(), 60);
}

TEST_F(BoxCanvasTest, HandlesKeepTheirScreenSizeAndFade) {
  FillBoxesController *box = addBox("box", QPointF(100, 100), 100, 60);
  box->requestFocus();
  auto *item = itemOf<UnFilledBoxes>(box);
  EXPECT_TRUE(item->isHighlighted());
  EXPECT_TRUE(item->cornerHandle(0)->isActive());
  // The fade takes 250 on the test clock, so the handles are fully opaque from here on.
  clock.advance(250);
  EXPECT_DOUBLE_EQ(item->handleOpacity(), 1);
  editor.setZoom(3);
  // The handles shrink by the zoom to look the same on screen: 8 / 3 units at zoom 3 are again 8
  // pixels.
  EXPECT_DOUBLE_EQ(item->cornerHandle(0)->scale(), 1.0 / 3);
  EXPECT_DOUBLE_EQ(item->borderHandle(0)->boundingRect().width(), 8.0 / 3);
  box->unHighLightWidget();
  // A handle turns inactive at once, while its picture is still fading out.
  EXPECT_FALSE(item->cornerHandle(0)->isActive());
  clock.advance(125);
  // Halfway through, only the range is checked, so the exact course of the fade stays open.
  EXPECT_GT(item->handleOpacity(), 0);
  EXPECT_LT(item->handleOpacity(), 1);
  clock.advance(125);
  EXPECT_DOUBLE_EQ(item->handleOpacity(), 0);
  EXPECT_FALSE(item->cornerHandle(0)->isVisible());
  EXPECT_DOUBLE_EQ(item->cornerHandle(0)->fade(), 0);
}

TEST_F(BoxCanvasTest, ControlClickAddsToTheSelectionOnce) {
  FillBoxesController *a = addBox("a", QPointF(0, 0), 50, 50, 0, 0xFF000000);
  FillBoxesController *b = addBox("b", QPointF(100, 0), 50, 50, 0, 0xFF000000);
  // A plain click comes first, because Control only extends a selection that already has a current
  // element.
  click(atOffset(QPointF(25, 25)));
  ASSERT_EQ(editor.currentWidgetController(), a);
  click(atOffset(QPointF(125, 25)), Qt::ControlModifier);
  // The repeated click must neither list "b" twice nor take it out again.
  click(atOffset(QPointF(125, 25)), Qt::ControlModifier);
  EXPECT_EQ(editor.widgetManager()->collidingWidgets, QStringList({"a", "b"}));
  EXPECT_TRUE(itemOf<UnFilledBoxes>(b)->isHighlighted());
  // Without a current element Control does not multi-select.
  editor.clearSelection();
  // With nothing current, the Control click acts as a plain one: "b" becomes current and the
  // multi-selection list stays empty.
  click(atOffset(QPointF(125, 25)), Qt::ControlModifier);
  EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
  EXPECT_EQ(editor.currentWidgetController(), b);
}

TEST_F(BoxCanvasTest, LockedBoxIsSelectedButNotMovedOrResized) {
  FillBoxesController *box = addBox("box", QPointF(100, 100), 100, 60, 0, 0xFF000000);
  box->updateIsLocked(true, false);
  const QPointF start(box->xPos(), box->yPos());
  dragFrom(atOffset(QPointF(150, 130)), QPoint(40, 30));
  EXPECT_EQ(editor.currentWidgetController(), nullptr);  // a drag is not a tap
  click(atOffset(QPointF(150, 130)));
  EXPECT_EQ(editor.currentWidgetController(), box);
  // The handle is tried only after the click has selected the box, so the lock is what stops the
  // resize, not a missing selection.
  dragFrom(at(itemOf<UnFilledBoxes>(box)->cornerHandle(2)->pos()), QPoint(30, 30));
  EXPECT_EQ(QPointF(box->xPos(), box->yPos()), start);
  EXPECT_EQ(box->width(), 100);
}

TEST_F(BoxCanvasTest, PanModeBlocksDragsButNotTaps) {
  FillBoxesController *box = addBox("box", QPointF(100, 100), 100, 60, 0, 0xFF000000);
  editor.setCursorChange(true);
  click(atOffset(QPointF(150, 130)));
  EXPECT_EQ(editor.currentWidgetController(), box);
  const QPointF start(box->xPos(), box->yPos());
  dragFrom(atOffset(QPointF(150, 130)), QPoint(40, 30));
  // Covers the resize path as well as the body drag; the click above has already selected the box.
  dragFrom(at(itemOf<UnFilledBoxes>(box)->borderHandle(1)->pos()), QPoint(30, 0));
  EXPECT_EQ(QPointF(box->xPos(), box->yPos()), start);
  EXPECT_EQ(box->width(), 100);
  editor.setCursorChange(false);
  // The same drag that did nothing in pan mode now moves the box, which shows that the earlier
  // press did hit it and the mode held it back.
  dragFrom(atOffset(QPointF(150, 130)), QPoint(40, 30));
  EXPECT_EQ(QPointF(box->xPos(), box->yPos()), start + QPointF(40, 30));
}

TEST_F(BoxCanvasTest, BodyDragMovesTheSelectionShowsGuidesAndClearsThemOnRelease) {
  FillBoxesController *target = addBox("target", QPointF(0, 0), 100, 60, 0, 0xFF000000);
  FillBoxesController *moving = addBox("moving", QPointF(300, 200), 40, 40, 0, 0xFF000000);
  // Taken after both boxes are added, so the count at the end covers the drag alone.
  const int undoBefore = editor.undoRedoController()->undoList().size();
  press(atOffset(QPointF(320, 220)));
  // 300 - 299 puts the left side at 1, close enough to snap to the target's 0. Vertically the box
  // ends at 100, clear of the target's lower edge at 60.
  moveBy(QPoint(-299, -100));                 // the left side one unit right of the target's
  EXPECT_EQ(moving->xPos(), target->xPos());  // snapped onto the guide
  EXPECT_TRUE(moving->isVerticalSnapping);
  EXPECT_FALSE(view->guideOverlay()->boundingRect().isEmpty());
  // A small movement is held by the guide.
  moveBy(QPoint(1, 0));
  EXPECT_EQ(moving->xPos(), target->xPos());
  release();
  EXPECT_TRUE(editor.snappingLines().empty());
  EXPECT_TRUE(view->guideOverlay()->boundingRect().isEmpty());
  // Release also resets the flag on the box that was snapped to, not just the state of the moved
  // one.
  EXPECT_FALSE(target->snappingPoints[0][0]);
  // Both movements of the gesture together make a single undo step.
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore + 1);
  EXPECT_TRUE(itemOf<UnFilledBoxes>(moving)->isHighlighted());
}

TEST_F(BoxCanvasTest, ControlDragLeavesACopyWhereTheBoxWas) {
  FillBoxesController *box = addBox("box", QPointF(100, 100), 60, 40, 0, 0xFF000000);
  const QPointF start(box->xPos(), box->yPos());
  // Selects the box first, so that the Control drag starts from a current element.
  click(atOffset(QPointF(120, 120)));
  dragFrom(atOffset(QPointF(120, 120)), QPoint(200, 0), Qt::ControlModifier);
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 2);
  // The copy is appended after the original: the dragged box keeps its identity and the new
  // element takes over the old place.
  const auto &copy = editor.widgetManager()->labelItemsDisplay[1];
  EXPECT_NEAR(copy->xPos(), start.x(), 0.01);
  EXPECT_EQ(box->xPos(), start.x() + 200);
  EXPECT_NE(view->itemFor(copy.get()), nullptr);
}

TEST_F(BoxCanvasTest, PrintCaptureIgnoresHandlesAndNeedsTheEditorsView) {
  FillBoxesController *box = addBox("box", QPointF(100, 100), 60, 40);
  EXPECT_TRUE(box->hasMountedView());
  const QImage plain = box->renderContentImage(1);
  box->requestFocus();
  // Lets the handles become fully opaque; right after focusing they might still be too faint to
  // make a difference in the image.
  clock.advance(250);
  editor.updateSnappingLines();
  EXPECT_EQ(box->renderContentImage(1), plain);

  // A preview canvas neither mounts nor binds the element.
  LabelCanvasView preview(&editor, PreviewScope{true});
  auto *previewItem = dynamic_cast<UnFilledBoxes *>(preview.itemFor(box));
  ASSERT_NE(previewItem, nullptr);
  previewItem->highLight();
  EXPECT_FALSE(previewItem->isHighlighted());
  // The preview still holds an item for the box, yet the box counts as unmounted and renders a
  // null image: only the editor's own view serves the capture.
  view.reset();
  EXPECT_FALSE(box->hasMountedView());
  EXPECT_TRUE(box->renderContentImage(1).isNull());
}

}  // namespace
