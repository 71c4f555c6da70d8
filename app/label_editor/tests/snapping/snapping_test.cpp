// Snapping of a dragged element against the others and the label's corners.
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/services/snapping_service.h"
#include "support/editor_fixture.h"

#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class SnappingTest : public EditorFixture {
 protected:
  FillBoxesController *addBox(const QString &id, double x, double y, double w, double h,
                              double rotation = 0) {
    auto box = std::make_shared<FillBoxesController>(&editor, id);
    editor.addLabelItem(box);
    box->setXPos(x);
    box->setYPos(y);
    box->setWidthValue(w);
    box->setHeightValue(h);
    box->setRotationValue(rotation);
    return box.get();
  }
  LineWidgetController *addLine(const QString &id, double x, double y, double w, double h) {
    auto line = std::make_shared<LineWidgetController>(&editor, id);
    editor.addLabelItem(line);
    line->setXPos(x);
    line->setYPos(y);
    line->setWidthValue(w);
    line->setHeightValue(h);
    return line.get();
  }
  void drag(WidgetSpecificController *element) { editor.setCurrentWidgetController(element); }
};

TEST(SnappingServiceTest, CornersSlotsAndQuadrants) {
  const auto corners = SnappingService::computeGlobalCorners(10, 20, 30, 90, 1, -1, 40);
  // Flipped in y, then turned a quarter clockwise about (10, 20).
  EXPECT_EQ(corners[1], QPointF(10, 60));
  EXPECT_EQ(corners[2], QPointF(40, 60));
  EXPECT_EQ(corners[3], QPointF(40, 20));
  const CornerList list(corners.begin(), corners.end());
  EXPECT_EQ(SnappingService::nearestCornerIndex(list, QPointF(39, 21)), 3);
  EXPECT_EQ(SnappingService::nearestCornerIndex({}, QPointF()), 0);
  // Equal distance: the earlier corner.
  const CornerList pair{QPointF(0, 0), QPointF(2, 0)};
  EXPECT_EQ(SnappingService::nearestCornerIndex(pair, QPointF(1, 0)), 0);

  const std::array<std::array<int, 2>, 5> expectedSlots{{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 0}}};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(SnappingService::cornerIndexToSlot(i), expectedSlots[i]) << i;

  struct HandleCase {
    QPoint direction;
    std::vector<int> corners;
    int dragged;
  };
  const std::vector<HandleCase> handles{
      {{-1, -1}, {0}, 0},   {{1, -1}, {1}, 1},   {{1, 1}, {2}, 2},     {{-1, 1}, {3}, 3},
      {{-1, 0}, {0, 3}, 3}, {{1, 0}, {2, 1}, 3}, {{0, -1}, {0, 1}, 3}, {{0, 1}, {2, 3}, 3},
  };
  for (const HandleCase &c : handles) {
    const CornerList moved = SnappingService::dragHandleCorners(list, c.direction);
    ASSERT_EQ(moved.size(), c.corners.size());
    for (qsizetype k = 0; k < moved.size(); ++k)
      EXPECT_EQ(moved[k], list[c.corners[k]]) << c.direction.x() << "," << c.direction.y();
    EXPECT_EQ(SnappingService::draggedCornerIndex(c.direction), c.dragged);
  }
  EXPECT_TRUE(SnappingService::dragHandleCorners(list, QPoint(0, 0)).empty());

  EXPECT_EQ(SnappingService::rotateDirQuadrant(QPoint(0, 1), 90), QPoint(-1, 0));
  EXPECT_EQ(SnappingService::rotateDirQuadrant(QPoint(0, 1), 180), QPoint(0, -1));
  EXPECT_EQ(SnappingService::rotateDirQuadrant(QPoint(0, 1), 270), QPoint(1, 0));
  EXPECT_EQ(SnappingService::rotateDirQuadrant(QPoint(0, 1), -90), QPoint(1, 0));
  EXPECT_EQ(SnappingService::rotateDirQuadrant(QPoint(0, 1), 45), QPoint(0, 1));
}

TEST(SnappingServiceTest, PairsAreStrictAndKeepTheFarthestTarget) {
  // Exactly the tolerance apart does not align; just inside does.
  EXPECT_TRUE(
      SnappingService::selectBestAlignmentPairs({QPointF(2, 50)}, {QPointF(0, 0)}, 2).xAligned.empty());
  EXPECT_EQ(
      SnappingService::selectBestAlignmentPairs({QPointF(1.99, 50)}, {QPointF(0, 0)}, 2).xAligned.size(), 1u);

  // Two targets on one vertical: the one farther along the guide stays; a tie keeps the first.
  const auto far =
      SnappingService::selectBestAlignmentPairs({QPointF(0.5, 20)}, {QPointF(0, 0), QPointF(0, 60)}, 2);
  ASSERT_EQ(far.xAligned.size(), 1u);
  EXPECT_EQ(far.xAligned[0].second.targetPoint, QPointF(0, 60));
  EXPECT_DOUBLE_EQ(far.xAligned[0].second.crossDistance, 40);
  const auto tie =
      SnappingService::selectBestAlignmentPairs({QPointF(0.5, 30)}, {QPointF(0, 0), QPointF(0, 60)}, 2);
  EXPECT_EQ(tie.xAligned[0].second.targetPoint, QPointF(0, 0));
  // One pair may align on both axes.
  const auto both = SnappingService::selectBestAlignmentPairs({QPointF(0.5, 0.5)}, {QPointF(0, 0)}, 2);
  EXPECT_EQ(both.xAligned.size(), 1u);
  EXPECT_EQ(both.yAligned.size(), 1u);
}

TEST(SnappingServiceTest, CornerResizeNeverFlipsAndKeepsAMinimumSize) {
  const auto c = SnappingService::computeGlobalCorners(100, 100, 60, 0, 1, 1, 100);
  const CornerList corners(c.begin(), c.end());
  // The bottom-right corner onto a point: the top-left stays.
  auto s = SnappingService::solveCornerResize(corners, QPoint(1, 1), false, false, 0, 150, 130);
  EXPECT_DOUBLE_EQ(s.x, 100);
  EXPECT_DOUBLE_EQ(s.width, 50);
  EXPECT_DOUBLE_EQ(s.height, 30);
  // Past the anchor: the size is the distance, the box stays right of the anchor.
  s = SnappingService::solveCornerResize(corners, QPoint(1, 1), false, false, 0, 80, 130);
  EXPECT_DOUBLE_EQ(s.x, 100);
  EXPECT_DOUBLE_EQ(s.width, 20);
  // Onto the anchor: the least size.
  s = SnappingService::solveCornerResize(corners, QPoint(1, 1), false, false, 0, 100, 100);
  EXPECT_DOUBLE_EQ(s.width, 0.0001);
  EXPECT_DOUBLE_EQ(s.height, 0.0001);
  // The top-left corner: the bottom-right stays.
  s = SnappingService::solveCornerResize(corners, QPoint(-1, -1), false, false, 0, 120, 90);
  EXPECT_DOUBLE_EQ(s.x, 120);
  EXPECT_DOUBLE_EQ(s.y, 90);
  EXPECT_DOUBLE_EQ(s.width, 80);
  EXPECT_DOUBLE_EQ(s.height, 70);
}

TEST_F(SnappingTest, ExactlyTheToleranceDoesNotSnap) {
  editor.setZoom(2);  // tolerance 1 unit
  FillBoxesController *target = addBox("target", 1000, 1000, 100, 60);
  struct Case {
    double gap;
    bool snaps;
  };
  for (const Case c : {Case{1.0, false}, Case{0.99, true}}) {
    FillBoxesController *moving = addBox(QString("moving%1").arg(c.gap), 1000 + c.gap, 1300, 80, 50);
    drag(moving);
    editor.updateSnappingLines();
    EXPECT_EQ(moving->isVerticalSnapping, c.snaps) << c.gap;
    EXPECT_EQ(moving->xPos(), c.snaps ? 1000 : 1000 + c.gap) << c.gap;
    EXPECT_EQ(target->snappingPoints[0][0], c.snaps) << c.gap;
    editor.clearSnappingLines();
    editor.clearSnappingPoints();
    moving->setXPos(3000);
  }
}

TEST_F(SnappingTest, TheFartherTargetCornerIsKeptAndTheGuideSpansItsEdge) {
  FillBoxesController *target = addBox("target", 1000, 1000, 100, 60);
  FillBoxesController *moving = addBox("moving", 1000.5, 1020, 30, 20);
  drag(moving);
  editor.updateSnappingLines();
  EXPECT_DOUBLE_EQ(moving->xPos(), 1000);
  EXPECT_TRUE(moving->isVerticalSnapping);
  EXPECT_FALSE(moving->isHorizontalSnapping);
  // Both ends of the target's left edge are marked, and the moving top-left corner.
  EXPECT_TRUE(target->snappingPoints[0][0]);
  EXPECT_TRUE(target->snappingPoints[1][0]);
  EXPECT_TRUE(moving->snappingPoints[0][0]);
  ASSERT_EQ(editor.snappingLines().size(), 1u);
  EXPECT_EQ(editor.snappingLines()[0].rect, QRectF(1000, 1000, 1, 60));

  // A moving corner beyond the edge's ends: the guide runs from the target corner to it.
  editor.clearSnappingPoints();
  moving->setXPos(1100.5);
  moving->setYPos(1200);
  editor.updateSnappingLines();
  ASSERT_FALSE(editor.snappingLines().empty());
  EXPECT_EQ(editor.snappingLines()[0].rect, QRectF(1100, 1000, 1, 200));
}

TEST_F(SnappingTest, TheLabelCornerPlacesTheElementWithInvisibleGuidesThere) {
  const QPointF label = editor.settingsManager()->getLabelPosition();
  const SnapGuide across{QRectF(label.x(), label.y(), 1, 0)};
  const SnapGuide down{QRectF(label.x(), label.y(), 0, 1)};
  struct Case {
    const char *kind;
    QPointF offset;
  };
  for (const Case c : {Case{"line", QPointF(1.2, -0.7)}, Case{"box", QPointF(-1.5, 1.5)}}) {
    WidgetSpecificController *element =
        QString(c.kind) == "line"
            ? static_cast<WidgetSpecificController *>(
                  addLine(c.kind, label.x() + c.offset.x(), label.y() + c.offset.y(), 50, 40))
            : addBox(c.kind, label.x() + c.offset.x(), label.y() + c.offset.y(), 50, 40);
    drag(element);
    editor.updateSnappingLines();
    EXPECT_EQ(element->xPos(), label.x()) << c.kind;
    EXPECT_EQ(element->yPos(), label.y()) << c.kind;
    EXPECT_TRUE(element->isVerticalSnapping) << c.kind;
    EXPECT_TRUE(element->isHorizontalSnapping) << c.kind;
    EXPECT_TRUE(element->snappingPoints[0][0]) << c.kind;
    // At the corner itself two guides of no size; what shows runs along the label's
    // top and left edges, to the neighbouring label corners.
    const auto &guides = editor.snappingLines();
    EXPECT_NE(std::find(guides.begin(), guides.end(), across), guides.end()) << c.kind;
    EXPECT_NE(std::find(guides.begin(), guides.end(), down), guides.end()) << c.kind;
    for (const SnapGuide &guide : guides)
      if (guide.rect.width() > 0 && guide.rect.height() > 0) {
        EXPECT_TRUE(guide.rect.top() == label.y() || guide.rect.left() == label.x()) << c.kind;
      }
    editor.clearSnappingLines();
    editor.clearSnappingPoints();
    element->setXPos(3000);
    element->setYPos(3000);
  }
}

TEST_F(SnappingTest, TheDraggedElementItselfGivesOnlyLabelCornerGuides) {
  const QPointF label = editor.settingsManager()->getLabelPosition();
  FillBoxesController *moving = addBox("moving", 3000, 3000, 50, 40);
  drag(moving);
  EXPECT_TRUE(moving->getSnappingLines(moving->getEndPoints(), true).empty());
  // Near the label's left edge in x only: vertical guides from the two left corners of
  // the box to the label's two left corners, and no pair with itself.
  moving->setXPos(label.x() + 1);
  const auto guides = moving->getSnappingLines(moving->getEndPoints(), true);
  ASSERT_EQ(guides.size(), 4u);
  for (const SnapGuide &guide : guides)
    EXPECT_EQ(guide.rect.left(), label.x());
  EXPECT_EQ(moving->xPos(), label.x());
}

TEST_F(SnappingTest, QuarterTurnedBoxBottomBorderSnapsToVerticalGuidesOnly) {
  // Turned 90 degrees: the box extends left of its origin and its bottom side lies on the
  // canvas left at x = 2000 - 60.
  FillBoxesController *box = addBox("box", 2000, 2000, 100, 60, 90);
  addBox("target", 1941, 2300, 30, 30);
  drag(box);
  editor.updateSnappingLines(QPoint(0, 1));
  EXPECT_EQ(box->xPos(), 2000);
  EXPECT_EQ(box->yPos(), 2000);
  EXPECT_EQ(box->width(), 100);
  EXPECT_DOUBLE_EQ(box->height(), 59);
  EXPECT_TRUE(box->isVerticalSnapping);
  EXPECT_FALSE(box->isHorizontalSnapping);
  for (const SnapGuide &guide : editor.snappingLines())
    EXPECT_LE(guide.rect.width(), 1);
}

TEST_F(SnappingTest, CornerSnapKeepsOrientationAndSign) {
  FillBoxesController *box = addBox("box", 1000, 1000, 100, 60);
  // The bottom-right corner snapped left of the box's own left side.
  box->_applyBoxCornerSnapXOnly(QPoint(1, 1), 970);
  EXPECT_DOUBLE_EQ(box->xPos(), 1000);
  EXPECT_DOUBLE_EQ(box->width(), 30);
  box->_applyBoxCornerSnapXOnly(QPoint(1, 1), 1000);
  EXPECT_DOUBLE_EQ(box->width(), 0.0001);

  // A box flipped left keeps its negative width.
  box->setWidthValue(-50);
  box->setHeightValue(60);
  box->_applyBoxCornerSnapXOnly(QPoint(1, 1), 930);
  EXPECT_LT(box->width(), 0);
  EXPECT_DOUBLE_EQ(box->width(), -70);
  EXPECT_DOUBLE_EQ(box->xPos(), 1000);
}

TEST_F(SnappingTest, BorderDragAtFortyFiveDegreesGetsGuidesButNoCorrection) {
  FillBoxesController *box = addBox("box", 2000, 2000, 100, 60, 45);
  const CornerList corners = WidgetSpecificController::_computeGlobalCornersFor(*box);
  // A target whose corner lines up with the right side's top end in x.
  addBox("target", corners[1].x() + 0.5, 2600, 30, 30);
  drag(box);
  editor.updateSnappingLines(QPoint(1, 0));
  EXPECT_FALSE(editor.snappingLines().empty());
  EXPECT_EQ(box->xPos(), 2000);
  EXPECT_EQ(box->yPos(), 2000);
  EXPECT_EQ(box->width(), 100);
  EXPECT_EQ(box->height(), 60);
}

TEST_F(SnappingTest, LineEndSnapsOntoAGuideAndTargetsUseEndPoints) {
  addBox("target", 1500, 1000, 100, 60);
  LineWidgetController *line = addLine("line", 1000, 1300, 599, 0);
  drag(line);
  // The end handle: the end point moves onto x = 1600, the start stays.
  editor.updateSnappingLines(QPoint(1, 1));
  EXPECT_DOUBLE_EQ(line->xPos() + line->width(), 1600);
  EXPECT_DOUBLE_EQ(line->xPos(), 1000);
  EXPECT_TRUE(line->snappingPoints[1][1] || line->snappingPoints[0][1]);
  EXPECT_FALSE(line->usesBoxHandleSnapping());
}

TEST_F(SnappingTest, APassNotifiesOnlyTheElementsWhoseStateChanged) {
  FillBoxesController *target = addBox("target", 1000, 1000, 100, 60);
  FillBoxesController *bystander = addBox("bystander", 4000, 4000, 40, 40);
  FillBoxesController *moving = addBox("moving", 1000.5, 1200, 30, 20);
  drag(moving);
  QSignalSpy bystanderSpy(bystander, &WidgetSpecificController::snappingStateChanged);
  QSignalSpy bystanderChanged(bystander, &WidgetSpecificController::changed);
  QSignalSpy targetSpy(target, &WidgetSpecificController::snappingStateChanged);
  QSignalSpy targetChanged(target, &WidgetSpecificController::changed);
  QSignalSpy guideSpy(&editor, &LabelEditorController::snappingLinesChanged);
  QSignalSpy registrySpy(editor.widgetManager(), &WidgetManager::changed);
  editor.updateSnappingLines();
  // The same again: every state is cleared and set again, no net change.
  editor.updateSnappingLines();
  EXPECT_EQ(bystanderSpy.count(), 0);
  EXPECT_EQ(bystanderChanged.count(), 0);
  EXPECT_EQ(targetSpy.count(), 1);
  EXPECT_EQ(targetChanged.count(), 0);
  EXPECT_EQ(guideSpy.count(), 2);
  EXPECT_EQ(registrySpy.count(), 0);
}

// Neighbours a little apart within the tolerance pull the dragged box one after the
// other; it is told once, as the pass ends, and its fields show where it came to rest.
TEST_F(SnappingTest, APassThatMovesTheDraggedElementOftenTellsItOnceAtItsEnd) {
  for (int i = 0; i < 4; ++i)
    addBox(QString("left%1").arg(i), 1000 + 0.2 * i, 1000 + 100 * i, 100, 60);
  addBox("top", 3000, 1500.3, 80, 40);
  FillBoxesController *moving = addBox("moving", 1000.9, 1500, 30, 20);
  drag(moving);
  QSignalSpy movingChanged(moving, &WidgetSpecificController::changed);
  QList<QString> xAtChange;
  QObject::connect(moving, &WidgetSpecificController::changed, moving,
                   [&] { xAtChange.push_back(moving->xTextController()->text()); });
  editor.updateSnappingLines();
  EXPECT_TRUE(moving->isVerticalSnapping);
  EXPECT_TRUE(moving->isHorizontalSnapping);
  EXPECT_NE(moving->xPos(), 1000.9);
  EXPECT_DOUBLE_EQ(moving->yPos(), 1500.3);
  ASSERT_EQ(movingChanged.count(), 1);
  // The fields were filled before the listeners heard of the move.
  EXPECT_EQ(xAtChange, QList<QString>{WidgetSpecificController::formatValue(moving->displayXPos())});
  EXPECT_EQ(moving->yTextController()->text(), WidgetSpecificController::formatValue(moving->displayYPos()));
  EXPECT_FALSE(editor.isInSnappingPass());

  // A pass that leaves it where it is tells it nothing.
  movingChanged.clear();
  editor.updateSnappingLines();
  EXPECT_EQ(movingChanged.count(), 0);
}

TEST_F(SnappingTest, NothingIsComputedWithTwoSelectedOrNoCurrentElement) {
  addBox("target", 1000, 1000, 100, 60);
  FillBoxesController *moving = addBox("moving", 1000.5, 1200, 30, 20);
  QSignalSpy guideSpy(&editor, &LabelEditorController::snappingLinesChanged);
  editor.updateSnappingLines();  // no current element
  EXPECT_EQ(guideSpy.count(), 0);
  drag(moving);
  editor.widgetManager()->collidingWidgets = {"target", "moving"};
  editor.updateSnappingLines();
  EXPECT_EQ(guideSpy.count(), 0);
  EXPECT_EQ(moving->xPos(), 1000.5);
  EXPECT_TRUE(editor.snappingLines().empty());
}

TEST_F(SnappingTest, CopySelectedWidgetsDuplicatesTheSelectionAsOneStep) {
  FillBoxesController *a = addBox("a", 1000, 1000, 100, 60);
  addBox("b", 2000, 1000, 100, 60);
  addBox("c", 3000, 1000, 100, 60);
  const int before = editor.undoRedoController()->undoList().size();
  editor.widgetManager()->collidingWidgets = {"a", "b"};
  editor.copySelectedWidgets(a);
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 5);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 1);
  const auto &copy = editor.widgetManager()->labelItemsDisplay[3];
  EXPECT_NEAR(copy->xPos(), 1000, 0.01);
  EXPECT_NE(copy->uuid(), QString("a"));
  // Not in the selection: only the element itself.
  editor.widgetManager()->collidingWidgets = {"b", "c"};
  editor.copySelectedWidgets(a);
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 6);
}

}  // namespace
