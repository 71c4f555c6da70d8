/*
 * Checks the arithmetic of moving, resizing and turning elements on the 10000-unit canvas.
 * Positions are canvas units, while the panel shows millimetres measured from the label's corner.
 * Requested changes pass bounds and finiteness checks, and a refused one leaves the element as it
 * was. Moves and turns can spread from one element to the whole selection, so several tests check
 * what the others do when the first one is locked or refused.
 */
#include "label_editor/models/rotation_pivot.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

// Canvas units per millimetre: the default label width of 104 mm is 740 units.
constexpr double kMm = 7.115384615384615;

class GeometryTest : public EditorFixture {};

TEST_F(GeometryTest, BoundsOfAnAnchorAndSize) {
  TestTextElement *element = addText("e1");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows sit on either side of each limit: x starts at 0, y at 45, the smallest size is 2.5
  // and the far edge is 10000. So 9990 + 10 still fits, while 9990.1 + 10 does not. NaN needs its
  // own rows because every ordered comparison with it is false.
  const struct {
    double x, y, w, h;
    bool out;
  } rows[] = {
      {0, 45, 2.5, 2.5, false},       {0, 44.9, 10, 10, true},         {10, 100, 2.4, 10, true},
      {-0.1, 100, 10, 10, true},      {9990, 100, 10, 10, false},      {9990.1, 100, 10, 10, true},
      {100, 9990, 10, 10.1, true},    {nan, 100, 10, 10, true},        {100, nan, 10, 10, true},
      {100, 100, INFINITY, 10, true}, {100, 100, 10, -INFINITY, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y << "," << row.w << "," << row.h);
    EXPECT_EQ(element->outOfBounds(row.x, row.y, row.w, row.h), row.out);
  }
  // A refusal shows the element's own values again in place of a typed one.
  element->xTextController()->setText("999");
  EXPECT_TRUE(element->outOfBounds(-1, 100, 10, 10));
  EXPECT_EQ(element->xTextController()->text(),
            WidgetSpecificController::formatValue(element->displayXPos()));
}

TEST_F(GeometryTest, NonFiniteMovesResizesAndAnglesAreRefused) {
  TestTextElement *element = addText("e1");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  element->updatePosition(nan, 200);
  element->addToPosition(INFINITY, 0);
  element->updateDimensions(nan, 10);
  element->addToDimensions(0, nan, 0);
  element->updateRotation(nan);
  EXPECT_EQ(element->xPos(), 1000.0);
  EXPECT_EQ(element->yPos(), 1000.0);
  EXPECT_EQ(element->width(), 100.0);
  EXPECT_EQ(element->height(), 100.0);
  EXPECT_EQ(element->rotation(), 0.0);
  // The JSON library writes NaN and infinity as null, so the absence of that word shows that none
  // slipped into the stored values.
  EXPECT_FALSE(element->buildCommonCopyValues().dump().find("null") != std::string::npos);
}

TEST_F(GeometryTest, DisplayPositionIsTheBoxsLeftEdgeOnTheLabel) {
  const QPointF label = editor.settingsManager()->getLabelPosition();
  TestTextElement *forward = addText("e1", label.x(), label.y() + 100, 50, 50);
  EXPECT_NEAR(forward->displayXPos(), 0, 1e-12);
  // A negative width puts the anchor on the right edge. The box reaches 10 mm back from there to
  // the label's corner, so its display position is 0 and its display width is positive.
  TestTextElement *backward = addText("e2", label.x() + 10 * kMm, label.y() + 100, -10 * kMm, 50);
  EXPECT_NEAR(backward->displayXPos(), 0, 1e-12);
  EXPECT_DOUBLE_EQ(backward->displayWidth(), 10 * kMm);
  EXPECT_DOUBLE_EQ(backward->displayWidthMM(), 10);
}

TEST_F(GeometryTest, LabelPositionWithoutTheCanvas) {
  LabelEditorController offScreen;
  const QPointF corner = offScreen.settingsManager()->getLabelPosition();
  // The label is centred on the canvas: 5000 - 740 / 2 = 4630 across, and about 4733.17 down for
  // the 75 mm height.
  EXPECT_DOUBLE_EQ(corner.x(), 5000 - 104 * kMm / 2);
  EXPECT_DOUBLE_EQ(corner.y(), 5000 - 75 * kMm / 2);
}

TEST_F(GeometryTest, LockedElementAndItsSelectionStay) {
  TestTextElement *locked = addText("e1");
  TestTextElement *other = addText("e2", 2000, 2000);
  locked->updateIsLocked(true);
  editor.widgetManager()->addCollidingWidget("e1");
  editor.widgetManager()->addCollidingWidget("e2");
  // The lock stops the whole move: the unlocked element selected with it does not follow either.
  locked->updatePosition(1500, 1500);
  EXPECT_EQ(locked->xPos(), 1000.0);
  EXPECT_EQ(other->xPos(), 2000.0);
  locked->addToPosition(10, 10);
  EXPECT_EQ(locked->xPos(), 1000.0);
}

TEST_F(GeometryTest, SelectionFollowsEvenWhenTheMovedElementIsRefused) {
  TestTextElement *moved = addText("e1");
  TestTextElement *second = addText("e2", 2000, 2000);
  TestTextElement *third = addText("e3", 3000, 3000);
  for (const char *id : {"e1", "e2", "e3"})
    editor.widgetManager()->addCollidingWidget(id);
  // The panel moves the current element; the rest of the selection follows.
  editor.setCurrentWidgetController(moved);

  // The target is turned into a difference, here 100 and 50, and that is what the others receive.
  moved->updatePosition(1100, 1050);
  EXPECT_EQ(moved->xPos(), 1100.0);
  EXPECT_EQ(second->xPos(), 2100.0);
  EXPECT_EQ(second->yPos(), 2050.0);
  EXPECT_EQ(third->xPos(), 3100.0);

  // Refused for itself (off the top), the delta still reaches the others.
  moved->updatePosition(1100, 0);
  EXPECT_EQ(moved->yPos(), 1050.0);
  // The refused move still spreads its difference of 0 - 1050, so the second element goes from
  // 2050 to 1000 and the third from 3050 to 2000.
  EXPECT_EQ(second->yPos(), 1000.0);
  EXPECT_EQ(third->yPos(), 2000.0);

  // A drag moves the whole selection and the dragged element once.
  moved->addToPosition(5, 0);
  // 1105 and not 1110: the dragged element is itself part of the selection and must not be moved
  // twice.
  EXPECT_EQ(moved->xPos(), 1105.0);
  EXPECT_EQ(second->xPos(), 2105.0);
  EXPECT_EQ(third->xPos(), 3105.0);
}

TEST_F(GeometryTest, MovesAndResizesRecordUndoOnlyWhenAsked) {
  TestTextElement *element = addText("e1");
  const auto before = editor.undoRedoController()->undoList().size();
  element->updatePosition(1200, 1200);
  element->updatePosition(1300, 1300, false);
  element->addToPosition(1, 1);
  element->updateDimensions(50, 60);
  element->addToDimensions(5, 5, 0);
  // Two entries come from the first updatePosition and from updateDimensions. The call with false
  // and both addTo calls record none, which keeps the many small steps of a drag out of the list.
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 2);
  EXPECT_EQ(element->width(), 55.0);
  EXPECT_EQ(element->height(), 65.0);
  // A height of 2 is under the 2.5 minimum and is refused.
  element->updateDimensions(50, 2);
  EXPECT_EQ(element->height(), 65.0);
}

TEST_F(GeometryTest, RotationOfOneElementKeepsItsCentre) {
  TestTextElement *element = addText("e1", 1000, 1000, 20 * kMm, 10 * kMm);
  QSignalSpy changed(element, &WidgetSpecificController::changed);
  const auto before = editor.undoRedoController()->undoList().size();
  element->updateRotation(90);
  EXPECT_EQ(element->rotation(), 90.0);
  // The box turns about its top-left corner, so that corner has to move to hold the centre. The
  // centre lies 10 mm right and 5 mm down; after 90 degrees the corner belongs 5 mm right of it
  // and 10 mm above, which is +15 mm and -5 mm from the start.
  EXPECT_DOUBLE_EQ(element->xPos(), 1000 + 15 * kMm);
  EXPECT_DOUBLE_EQ(element->yPos(), 1000 - 5 * kMm);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 1);

  element->updateRotation(400);
  EXPECT_EQ(element->rotation(), 90.0);
  // The refused 400 still emits the signal, but adds no undo entry.
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 1);

  element->updateIsLocked(true, false);
  // On a locked element the angle changes while the corner stays where it is.
  element->updateRotation(0);
  EXPECT_EQ(element->rotation(), 0.0);
  EXPECT_DOUBLE_EQ(element->xPos(), 1000 + 15 * kMm);
}

TEST_F(GeometryTest, RotationOfASelectionTakesAnyAngleWithoutUndo) {
  TestTextElement *a = addText("e1");
  TestTextElement *b = addText("e2", 2000, 2000, 40, 20);
  editor.widgetManager()->addCollidingWidget("e1");
  editor.widgetManager()->addCollidingWidget("e2");
  const auto before = editor.undoRedoController()->undoList().size();
  a->updateRotation(400);
  EXPECT_EQ(a->rotation(), 400.0);
  EXPECT_EQ(b->rotation(), 400.0);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before);
  // Each element turns about its own centre, so the expected corner is worked out from this
  // element's position and its 40 by 20 size alone.
  const QPointF expected = rotation_pivot::rotatedTopLeftKeepingCenter(QPointF(2000, 2000), 0, 20, 400, 40);
  EXPECT_DOUBLE_EQ(b->xPos(), expected.x());
  EXPECT_DOUBLE_EQ(b->yPos(), expected.y());
}

TEST_F(GeometryTest, OutOfLabelBoundsOnAPreviewCopy) {
  TestTextElement *element = addText("e1", 0, 0, 10 * kMm, 10 * kMm);
  // Preview copies sit with the label's top-left at the origin.
  EXPECT_FALSE(element->isOutOfLabelBounds());
  // A small overshoot is tolerated: 0.005 units passes and 0.02 does not. The plain setter is used
  // because updatePosition would refuse a negative x.
  element->setXPos(-0.005);
  EXPECT_FALSE(element->isOutOfLabelBounds());
  element->setXPos(-0.02);
  EXPECT_TRUE(element->isOutOfLabelBounds());
  element->setXPos(0);
  // Sets the angle without moving the corner, so the square swings to the left of x = 0. Shifting
  // it right by its 10 mm size brings it back inside.
  element->setRotationValue(90);
  EXPECT_TRUE(element->isOutOfLabelBounds());
  element->setXPos(10 * kMm);
  EXPECT_FALSE(element->isOutOfLabelBounds());
  // Turned this way the square covers 94 to 104 mm, so an anchor exactly on the right edge is
  // still inside.
  element->setXPos(104 * kMm);
  EXPECT_FALSE(element->isOutOfLabelBounds());
  element->setXPos(104 * kMm + 0.02);
  EXPECT_TRUE(element->isOutOfLabelBounds());
}

}  // namespace
