/*
 * Checks that nudging a selection keeps the elements, the canvas items and the panel fields in
 * step. A ControllerShortcutTarget moves the current element, which sends its own change notice,
 * and the other unlocked selected elements, which are reported together in one selectionMoved
 * signal. As those others send no notice of their own, the tests compare element coordinates with
 * item bounds, handle places and what the scene finds at a point. They also change the selection,
 * size or zoom between steps to catch stale state.
 */
#include "design_area_fixture.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/utils/shortcut_target.h"

#include <QGraphicsScene>
#include <QSignalSpy>

#include <functional>
#include <map>

namespace selection_move_test {

class SelectionMoveTest : public DesignAreaFixture {
 protected:
  ElementItem *itemOf(const WidgetSpecificController *element) const {
    return area->canvasView()->itemFor(element);
  }
  // The canvas points of an item's handles, in their order.
  static std::vector<QPointF> handlePlaces(const ElementItem *item) {
    // The places come in the order of the child items, so two lists taken from the same item can
    // be compared index by index.
    std::vector<QPointF> places;
    for (const QGraphicsItem *child : item->childItems())
      places.push_back(child->scenePos());
    return places;
  }
  // Whether the canvas shows the item at a canvas point (what a click there finds).
  bool foundAt(const ElementItem *item, QPointF canvasPoint) const {
    // The scene's list holds non-const pointers, so the const has to be cast away for the search;
    // the item is not changed.
    return area->canvasView()->scene()->items(canvasPoint).contains(const_cast<ElementItem *>(item));
  }
};

TEST_F(SelectionMoveTest, AnArrowMovesTheWholeSelectionWithOneNoticeForTheOthers) {
  showArea();
  FillBoxesController *a = addBox("a", QRectF(4700, 4900, 40, 40));
  FillBoxesController *b = addBox("b", QRectF(4800, 4900, 40, 40));
  FillBoxesController *locked = addBox("locked", QRectF(4900, 4900, 40, 40));
  FillBoxesController *current = addBox("current", QRectF(5000, 4900, 40, 40));
  // A reference to the manager's own list, so assigning to it changes the editor's selection
  // directly.
  QStringList &selection = editor.widgetManager()->collidingWidgets;
  selection = {"a", "b", "locked", "current"};
  // Highlighting gives the items the handles that are compared later. The locked element is left
  // out, as it is only checked for staying in place.
  for (WidgetSpecificController *element : std::initializer_list<WidgetSpecificController *>{a, b, current})
    element->highLightWidget();
  locked->updateIsLocked(true, false);
  editor.setCurrentWidgetController(current);
  // Lets pending layout finish, so the bounds and handles stored next are settled ones.
  QApplication::processEvents();
  const QRectF aBefore = itemOf(a)->sceneBoundingRect();
  const std::vector<QPointF> aHandles = handlePlaces(itemOf(a));
  ASSERT_FALSE(aHandles.empty());

  // The spies start only after the set-up, so their counts belong to the nudge alone.
  QSignalSpy aNotices(a, &WidgetSpecificController::changed);
  QSignalSpy currentNotices(current, &WidgetSpecificController::changed);
  QSignalSpy moves(editor.widgetManager(), &WidgetManager::selectionMoved);
  ControllerShortcutTarget arrows(editor);
  arrows.nudge(5, -3);

  EXPECT_EQ(QPointF(a->xPos(), a->yPos()), QPointF(4705, 4897));
  EXPECT_EQ(QPointF(b->xPos(), b->yPos()), QPointF(4805, 4897));
  EXPECT_EQ(QPointF(locked->xPos(), locked->yPos()), QPointF(4900, 4900));
  EXPECT_EQ(QPointF(current->xPos(), current->yPos()), QPointF(5005, 4897));
  EXPECT_EQ(aNotices.count(), 0);
  EXPECT_GE(currentNotices.count(), 1);
  ASSERT_EQ(moves.count(), 1);
  // The signal carries a and b only: the locked element did not move, and the current one has sent
  // its own notice.
  EXPECT_EQ(moves.first().at(0).value<QList<WidgetSpecificController *>>().size(), 2);

  // What the canvas shows and finds moved with the element, its handles too.
  EXPECT_EQ(itemOf(a)->sceneBoundingRect(), aBefore.translated(5, -3));
  const std::vector<QPointF> aHandlesAfter = handlePlaces(itemOf(a));
  ASSERT_EQ(aHandlesAfter.size(), aHandles.size());
  for (size_t i = 0; i < aHandles.size(); ++i)
    EXPECT_EQ(aHandlesAfter[i], aHandles[i] + QPointF(5, -3)) << i;
  // After the move a covers x 4705 to 4745. The point 4742 was outside before and is inside now,
  // while 4702 was inside and is now outside, so a scene index left at the old place would fail
  // one of the two.
  EXPECT_TRUE(foundAt(itemOf(a), QPointF(4742, 4920)));
  EXPECT_FALSE(foundAt(itemOf(a), QPointF(4702, 4920)));
  // The panel fields follow when they are read.
  EXPECT_EQ(a->xTextController()->text(), WidgetSpecificController::formatValue(a->displayXPos()));
  EXPECT_EQ(a->yTextController()->text(), WidgetSpecificController::formatValue(a->displayYPos()));
}

// A nudge looks the selection's elements up once and keeps them for the next nudge:
// whatever changes the selection or the registry between two nudges is followed.
TEST_F(SelectionMoveTest, ANudgeAfterTheSelectionOrRegistryChangedMovesTheElementsSelectedNow) {
  struct Case {
    const char *name;
    // Changes the selection or registry after the first nudge; the ids then selected
    // but "current".
    std::function<void()> change;
    QStringList movedSecond;
  };
  const std::vector<Case> cases = {
      {"an id added in place", [this] { editor.widgetManager()->addCollidingWidget("c"); }, {"a", "b", "c"}},
      {"an id removed in place", [this] { editor.widgetManager()->removeCollidingWidget("b"); }, {"a"}},
      {"a new list of the same length",
       [this] {
         // The list is replaced by another of the same length, so noticing a change by the number
         // of ids would not be enough.
         editor.widgetManager()->collidingWidgets = {"c", "b", "current"};
       },
       {"b", "c"}},
      {"an element replaced under its id",
       [this] {
         WidgetManager *manager = editor.widgetManager();
         // The ids stay the same here, but the element behind "b" is a new one. Anything kept by
         // pointer from the first nudge would miss it.
         manager->removeAWidget(manager->element("b"));
         addBox("b", QRectF(4800, 5100, 40, 40));
       },
       {"a", "b"}},
  };
  showArea();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.clearLabelItems();
    addBox("a", QRectF(4700, 4900, 40, 40));
    addBox("b", QRectF(4800, 4900, 40, 40));
    addBox("c", QRectF(4900, 4900, 40, 40));
    FillBoxesController *current = addBox("current", QRectF(5000, 4900, 40, 40));
    editor.widgetManager()->collidingWidgets = {"a", "b", "current"};
    editor.setCurrentWidgetController(current);
    QApplication::processEvents();
    // One target serves both nudges of a case, so whatever it keeps from the first is still there
    // for the second.
    ControllerShortcutTarget arrows(editor);
    arrows.nudge(5, 0);
    c.change();
    // Looks the current element up again, so that each case makes its second nudge with the same
    // current element whatever its change did.
    editor.setCurrentWidgetController(editor.widgetManager()->element("current"));
    QApplication::processEvents();
    std::map<QString, QPointF> before;
    for (const QString &id : {"a", "b", "c"}) {
      WidgetSpecificController *element = editor.widgetManager()->element(id);
      // The point is used as a pair of x values: x() holds the element's own position and y() the
      // left edge drawn on the canvas.
      before[id] = QPointF(element->xPos(), itemOf(element)->sceneBoundingRect().left());
    }
    arrows.nudge(2, 0);
    for (const QString &id : {"a", "b", "c"}) {
      WidgetSpecificController *element = editor.widgetManager()->element(id);
      // Elements outside the present selection must stay exactly where they are, including one
      // that the first nudge had moved.
      const double moved = c.movedSecond.contains(id) ? 2 : 0;
      EXPECT_EQ(element->xPos(), before[id].x() + moved) << id.toStdString();
      // The canvas shows it moved by as much.
      EXPECT_EQ(itemOf(element)->sceneBoundingRect().left(), before[id].y() + moved) << id.toStdString();
    }
  }
}

TEST_F(SelectionMoveTest, AfterAMoveEveryOtherChangeIsShownAtTheNewPlace) {
  showArea();
  FillBoxesController *a = addBox("a", QRectF(4700, 4900, 40, 40));
  FillBoxesController *current = addBox("current", QRectF(5000, 4900, 40, 40));
  editor.widgetManager()->collidingWidgets = {"a", "current"};
  a->highLightWidget();
  editor.setCurrentWidgetController(current);
  ControllerShortcutTarget arrows(editor);
  for (int i = 0; i < 4; ++i)
    arrows.nudge(10, 5);
  // A change of size after the moves: the item is laid out anew from the element.
  a->setWidthValue(80);
  a->notifyListeners();
  const QRectF expected = QRectF(4740, 4920, 80, 40);
  // Checked from both sides: the drawn bounds must cover the whole element and reach at most 2 px
  // beyond it.
  EXPECT_TRUE(itemOf(a)->sceneBoundingRect().contains(expected)) << "drawn area too small";
  EXPECT_TRUE(expected.adjusted(-2, -2, 2, 2).contains(itemOf(a)->sceneBoundingRect()))
      << "drawn area misplaced";
  // x 4815 is inside only with the new width, since at 40 wide the box would end at 4780. x 4730
  // belongs to the place before the moves.
  EXPECT_TRUE(foundAt(itemOf(a), QPointF(4815, 4940)));
  EXPECT_FALSE(foundAt(itemOf(a), QPointF(4730, 4940)));
  // The handles are laid out at the new corners: the bottom-right one at (4820, 4960).
  bool cornerFound = false;
  // The handle's position need not be the corner itself: the corner (4820, 4960) is 5.66 px from
  // the point compared with, just inside the limit of 6.
  for (const QPointF &place : handlePlaces(itemOf(a)))
    cornerFound = cornerFound || QLineF(place, QPointF(4824, 4964)).length() < 6;
  EXPECT_TRUE(cornerFound);
  // The panel fields say where the element is.
  EXPECT_EQ(a->xTextController()->text(), WidgetSpecificController::formatValue(a->displayXPos()));
}

TEST_F(SelectionMoveTest, HandlesHiddenDuringAZoomAreLaidOutForItWhenShown) {
  showArea();
  FillBoxesController *a = addBox("a", QRectF(4700, 4900, 40, 40));
  a->highLightWidget();
  // The handles are hidden before the zoom, so they have to catch up with it when they are shown
  // again.
  a->unHighLightWidget();
  testing_support::stepClock(clock, 400);
  editor.canvasCommands.zoomInOut(2.5);
  a->highLightWidget();
  bool anyScaled = false;
  for (const QGraphicsItem *child : itemOf(a)->childItems())
    if (child->scale() != 1) {
      anyScaled = true;
      // Handles are scaled against the zoom to keep their size on screen: 1 / 2.5 = 0.4 on the
      // canvas. Children with a scale of 1 are passed over.
      EXPECT_DOUBLE_EQ(child->scale(), 1 / 2.5);
    }
  // Guards against an empty loop, as no scaled child at all would mean that the zoom was never
  // applied to the handles.
  EXPECT_TRUE(anyScaled);
}

}  // namespace selection_move_test
