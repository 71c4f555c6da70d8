#include "design_area_fixture.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/editor/sidebar_content_notifier.h"

#include <QSignalSpy>

namespace multi_select_test {

class MultiSelectTest : public DesignAreaFixture {
 protected:
  MultiSelectArea *band() const { return area->multiSelectArea(); }
  ElementItem *itemOf(const WidgetSpecificController *element) const {
    return area->canvasView()->itemFor(element);
  }
  // Where an element's handles are, how they are scaled, and whether they show and take
  // the pointer, in their order.
  struct HandleState {
    QPointF place;
    double scale;
    bool visible;
    bool takesPointer;
    HandleItem::Shape shape;
  };
  std::vector<HandleState> handlesOf(const WidgetSpecificController *element) const {
    std::vector<HandleState> states;
    for (const QGraphicsItem *child : itemOf(element)->childItems())
      states.push_back({child->scenePos(), child->scale(), child->isVisible(),
                        child->acceptedMouseButtons() != Qt::NoButton,
                        static_cast<const HandleItem *>(child)->shapeKind()});
    return states;
  }
  static void expectSameHandles(const std::vector<HandleState> &actual,
                                const std::vector<HandleState> &expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(actual[i].place.x(), expected[i].place.x(), 1e-9);
      EXPECT_NEAR(actual[i].place.y(), expected[i].place.y(), 1e-9);
      EXPECT_DOUBLE_EQ(actual[i].scale, expected[i].scale);
      EXPECT_EQ(actual[i].visible, expected[i].visible);
      EXPECT_EQ(actual[i].takesPointer, expected[i].takesPointer);
    }
  }
};

TEST_F(MultiSelectTest, TheBandFollowsTheDragInEveryDirection) {
  struct Case {
    const char *name;
    QPointF start;
    std::vector<QPointF> moves;
    QRectF expected;
  };
  const Case cases[] = {
      {"right and down", {100, 100}, {{120, 90}, {80, 60}}, QRectF(QPointF(100, 100), QPointF(300, 250))},
      {"left and up", {300, 300}, {{-60, -20}, {-40, -30}}, QRectF(QPointF(200, 250), QPointF(300, 300))},
      // +50 then one jump of -80: the origin moves by the whole -80.
      {"across the press point in one jump",
       {500, 500},
       {{50, 10}, {-80, 0}},
       QRectF(QPointF(420, 500), QSizeF(30, 10))},
      // In small steps it moves only by the part beyond the press point.
      {"across the press point in small steps",
       {500, 500},
       {{50, 10}, {-50, 0}, {-30, 0}},
       QRectF(QPointF(470, 500), QSizeF(30, 10))},
  };
  showArea();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    band()->dragStart(c.start);
    EXPECT_TRUE(band()->isSelecting());
    for (QPointF move : c.moves)
      band()->dragUpdate(move);
    EXPECT_EQ(band()->bandRect(), c.expected);
    band()->dragEnd();
    EXPECT_FALSE(band()->isSelecting());
    EXPECT_EQ(band()->bandSize(), QPointF(0, 0));
    EXPECT_TRUE(editor.widgetManager()->widgetPositions.empty());
  }
}

TEST_F(MultiSelectTest, ADragSelectsWhatTheBandTouchesButNeverHiddenElements) {
  showArea();
  addBox("a", QRectF(4700, 4900, 50, 50));
  addBox("b", QRectF(4800, 4900, 50, 50));
  FillBoxesController *hidden = addBox("hidden", QRectF(4760, 4960, 20, 20));
  hidden->updateIsVisible(false, false);
  addBox("far", QRectF(5200, 5100, 50, 50));
  // A drag over a, b and the hidden box, by the pointer on the canvas.
  drag(onArea(QPointF(4680, 4880)), onArea(QPointF(4830, 4990)));
  QStringList selected = editor.widgetManager()->collidingWidgets;
  selected.sort();
  EXPECT_EQ(selected, QStringList({"a", "b"}));
  EXPECT_FALSE(band()->isSelecting());
  // A drag over nothing empties the selection and shows the label's panel.
  drag(onArea(QPointF(5300, 4700)), onArea(QPointF(5400, 4750)));
  EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
  EXPECT_FALSE(editor.sidebarContent()->content().showsElement());
}

TEST_F(MultiSelectTest, ASecondClickWithin300WholeMillisecondsOpensTheLabelDialog) {
  int opened = 0;
  EditableArea::setLabelDetailsDialogFactory([&](LabelEditorController &, shell::OverlayControllers &) {
    ++opened;
    return std::unique_ptr<QWidget>();
  });
  showArea();
  addBox("a", QRectF(4700, 4900, 50, 50));
  struct Case {
    qint64 gapMs;
    int opens;
  };
  for (const Case &c : {Case{250, 1}, Case{299, 1}, Case{300, 0}, Case{1000, 0}}) {
    SCOPED_TRACE(c.gapMs);
    opened = 0;
    band()->reset();
    editor.widgetManager()->addCollidingWidget("a");
    const QPointF empty = onArea(QPointF(5300, 5200));
    click(empty);
    // Every click clears the selection.
    EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
    editor.widgetManager()->addCollidingWidget("a");
    testing_support::stepClock(clock, c.gapMs);
    click(empty);
    EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
    EXPECT_EQ(opened, c.opens);
  }
  // A third click starts a new pair.
  band()->reset();
  opened = 0;
  const QPointF empty = onArea(QPointF(5300, 5200));
  click(empty);
  testing_support::stepClock(clock, 100);
  click(empty);
  testing_support::stepClock(clock, 100);
  click(empty);
  EXPECT_EQ(opened, 1);
}

TEST_F(MultiSelectTest, TheBandIsInUnrotatedCanvasUnitsAtAnyZoomAndRotation) {
  showArea();
  addBox("a", QRectF(4900, 4950, 40, 40));
  editor.canvasCommands.zoomInOut(2.0);
  editor.updateCanvasRotation(180);
  // Rotated by 180 about the centre: the box shows at the mirrored place.
  QTransform turn;
  turn.translate(5000, 5000);
  turn.rotate(180);
  turn.translate(-5000, -5000);
  const QPointF from = area->viewTransform().map(turn.map(QPointF(4890, 4940)));
  const QPointF to = area->viewTransform().map(turn.map(QPointF(4950, 5000)));
  drag(from, to);
  EXPECT_EQ(editor.widgetManager()->collidingWidgets, QStringList({"a"}));
}

// A row of boxes the band takes in one by one, and a row far below it: each update
// repaints the box it took in, never the boxes whose highlight stayed.
TEST_F(MultiSelectTest, ABandUpdateRepaintsOnlyTheElementsItTookIn) {
  showArea();
  for (int i = 0; i < 10; ++i) {
    addBox(QStringLiteral("row%1").arg(i), QRectF(4700 + 60 * i, 4900, 40, 40));
    addBox(QStringLiteral("far%1").arg(i), QRectF(4700 + 60 * i, 5200, 40, 40));
  }
  QApplication::processEvents();
  band()->dragStart(QPointF(4690, 4890));
  band()->dragUpdate(QPointF(0, 60));
  QApplication::processEvents();
  for (int step = 1; step <= 10; ++step) {
    SCOPED_TRACE(step);
    ElementItem::resetPaintCount();
    band()->dragUpdate(QPointF(60, 0));
    QApplication::processEvents();
    EXPECT_EQ(editor.widgetManager()->collidingWidgets.size(), step);
    // The box taken in, and at most one the band's new border passes over.
    EXPECT_LE(ElementItem::paintCount(), 2);
  }
  band()->dragEnd();
}

TEST_F(MultiSelectTest, OnceStartedABandPaintsNoElementUntilOneChanges) {
  showArea();
  // Boxes overlapping each other and the band's edges as it grows over them.
  for (int i = 0; i < 12; ++i)
    addBox(QStringLiteral("b%1").arg(i), QRectF(4700 + 25 * i, 4900 + 10 * (i % 3), 40, 40));
  QApplication::processEvents();
  band()->dragStart(QPointF(4690, 4890));
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE(step);
    const QStringList before = editor.widgetManager()->collidingWidgets;
    ElementItem::resetPaintCount();
    band()->dragUpdate(QPointF(35, 8));
    QApplication::processEvents();
    // Only the elements whose highlight changed (and at most one more, the element
    // that takes the focus) draw themselves again; the band's edges passing under the
    // others do not repaint them.
    const QStringList after = editor.widgetManager()->collidingWidgets;
    int changedHighlights = 0;
    for (const QString &id : after)
      changedHighlights += before.contains(id) ? 0 : 1;
    for (const QString &id : before)
      changedHighlights += after.contains(id) ? 0 : 1;
    EXPECT_LE(ElementItem::paintCount(), changedHighlights + 1);
  }
  EXPECT_FALSE(editor.widgetManager()->collidingWidgets.isEmpty());
  // A picture is not kept past a change of its element.
  WidgetSpecificController *changed = editor.widgetManager()->element("b3");
  changed->setWidthValue(60);
  ElementItem::resetPaintCount();
  changed->notifyListeners();
  QApplication::processEvents();
  EXPECT_GE(ElementItem::paintCount(), 1);
  band()->dragEnd();
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    EXPECT_EQ(area->canvasView()->itemFor(element.get())->cacheMode(), QGraphicsItem::NoCache);
}

TEST_F(MultiSelectTest, TheTopmostHitTellsTheEditorOnceHoweverManyElementsTheBandTakes) {
  showArea();
  for (int i = 0; i < 5; ++i)
    addBox(QStringLiteral("b%1").arg(i), QRectF(4700 + 50 * i, 4900, 40, 40));
  QApplication::processEvents();
  QSignalSpy panels(editor.sidebarContent(), &SidebarContentNotifier::changed);
  band()->dragStart(QPointF(4690, 4890));
  band()->dragUpdate(QPointF(300, 60));
  EXPECT_EQ(editor.widgetManager()->collidingWidgets.size(), 5);
  EXPECT_EQ(panels.count(), 1);
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b4"));
  EXPECT_EQ(editor.sidebarContentValue().element, editor.widgetManager()->element("b4"));
  // A later update whose topmost hit is another element shows that one.
  band()->dragUpdate(QPointF(-160, 0));
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b2"));
  EXPECT_EQ(editor.sidebarContentValue().element, editor.widgetManager()->element("b2"));
  EXPECT_EQ(panels.count(), 2);
  band()->dragEnd();
}

TEST_F(MultiSelectTest, AnElementReplacedDuringTheDragIsTheOneTheBandTakes) {
  showArea();
  addBox("a", QRectF(4700, 4900, 40, 40));
  addBox("b", QRectF(4800, 4900, 40, 40));
  band()->dragStart(QPointF(4690, 4890));
  band()->dragUpdate(QPointF(200, 60));
  ASSERT_EQ(editor.widgetManager()->collidingWidgets, (QStringList{"b", "a"}));
  // "a" goes, and another element comes under the uuid "b" far from the band.
  editor.widgetManager()->removeAWidget(editor.widgetManager()->element("a"));
  auto replacement = std::make_shared<FillBoxesController>(&editor, QStringLiteral("b"));
  replacement->setXPos(6000);
  replacement->setYPos(6000);
  replacement->setWidthValue(40);
  replacement->setHeightValue(40);
  editor.widgetManager()->replaceLabelItem("b", replacement);
  band()->dragUpdate(QPointF(1, 0));
  EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
  // Moved back into the band, the new element is taken.
  replacement->setXPos(4800);
  replacement->setYPos(4900);
  band()->dragUpdate(QPointF(1, 0));
  EXPECT_EQ(editor.widgetManager()->collidingWidgets, QStringList{"b"});
  EXPECT_EQ(editor.currentWidgetController(), replacement.get());
  band()->dragEnd();
}

TEST_F(MultiSelectTest, HandlesABandShowsAreWhereAFocusLaysThemOut) {
  struct Case {
    const char *id;
    // The handles were made once and hidden, and the zoom changed while they were.
    bool shownBefore;
    double zoom;
  };
  const Case cases[] = {{"first-shown-by-the-band", false, 0}, {"zoomed-while-hidden", true, 2.5}};
  showArea();
  double x = 4700;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    FillBoxesController *box = addBox(c.id, QRectF(x, 4900, 40, 30));
    box->setRotationValue(30);
    box->notifyListeners();
    if (c.shownBefore) {
      box->highLightWidget();
      box->unHighLightWidget();
      testing_support::stepClock(clock, 400);
    }
    if (c.zoom > 0)
      editor.canvasCommands.zoomInOut(c.zoom);
    band()->dragStart(QPointF(x - 50, 4850));
    band()->dragUpdate(QPointF(150, 150));
    ASSERT_EQ(editor.widgetManager()->collidingWidgets, QStringList{c.id});
    // Before the next paint the handles are there and take the pointer.
    QApplication::processEvents();
    const std::vector<HandleState> duringDrag = handlesOf(box);
    ASSERT_EQ(duringDrag.size(), 8u);
    for (const HandleState &handle : duringDrag) {
      EXPECT_TRUE(handle.visible);
      EXPECT_TRUE(handle.takesPointer);
      // Corners keep their screen size; the borders are drawn in canvas units.
      EXPECT_DOUBLE_EQ(handle.scale, handle.shape == HandleItem::Shape::square ? 1 / editor.zoom() : 1);
    }
    band()->dragEnd();
    testing_support::stepClock(clock, 300);
    expectSameHandles(handlesOf(box), duringDrag);
    // The same element focused directly lays its handles out at once: the same places.
    editor.clearSelection();
    testing_support::stepClock(clock, 400);
    box->requestFocus();
    expectSameHandles(handlesOf(box), duringDrag);
    editor.clearSelection();
    testing_support::stepClock(clock, 400);
    x += 200;
  }
}

TEST_F(MultiSelectTest, AnElementTheBandLetsGoBeforeTheNextPaintShowsNoHandles) {
  showArea();
  FillBoxesController *box = addBox("box", QRectF(4700, 4900, 40, 40));
  band()->dragStart(QPointF(4690, 4890));
  band()->dragUpdate(QPointF(100, 100));
  band()->dragUpdate(QPointF(-95, -95));
  ASSERT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
  testing_support::stepClock(clock, 300);
  for (const HandleState &handle : handlesOf(box)) {
    EXPECT_FALSE(handle.visible);
    EXPECT_FALSE(handle.takesPointer);
  }
  EXPECT_EQ(itemOf(box)->handleOpacity(), 0);
  // Taken in again, it shows them as any highlight does.
  band()->dragUpdate(QPointF(95, 95));
  band()->dragEnd();
  const std::vector<HandleState> shown = handlesOf(box);
  ASSERT_EQ(shown.size(), 8u);
  for (const HandleState &handle : shown)
    EXPECT_TRUE(handle.takesPointer);
}

TEST_F(MultiSelectTest, EachElementTheBandTakesFadesInToExactlyOneOnItsOwnTime) {
  showArea();
  std::vector<FillBoxesController *> boxes;
  for (int i = 0; i < 3; ++i)
    boxes.push_back(addBox(QStringLiteral("b%1").arg(i), QRectF(4700 + 60 * i, 4900, 40, 40)));
  band()->dragStart(QPointF(4690, 4890));
  // b0 taken in at 0 ms, b1 at 40 ms, b2 at 90 ms.
  band()->dragUpdate(QPointF(60, 60));
  testing_support::stepClock(clock, 40);
  band()->dragUpdate(QPointF(60, 0));
  testing_support::stepClock(clock, 50);
  band()->dragUpdate(QPointF(60, 0));
  const auto opacityAt = [&](int i) { return itemOf(boxes[size_t(i)])->handleOpacity(); };
  testing_support::stepClock(clock, 160);  // 250 ms
  EXPECT_EQ(opacityAt(0), 1);
  EXPECT_LT(opacityAt(1), 1);
  EXPECT_LT(opacityAt(2), opacityAt(1));
  testing_support::stepClock(clock, 40);  // 290 ms
  EXPECT_EQ(opacityAt(1), 1);
  EXPECT_LT(opacityAt(2), 1);
  testing_support::stepClock(clock, 50);  // 340 ms
  EXPECT_EQ(opacityAt(2), 1);
  for (FillBoxesController *box : boxes)
    for (const QGraphicsItem *child : itemOf(box)->childItems())
      EXPECT_EQ(static_cast<const HandleItem *>(child)->fade(), 1);
  band()->dragEnd();
  // Let go together, they fade out together.
  editor.clearSelection();
  testing_support::stepClock(clock, 250);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(opacityAt(i), 0) << i;
    for (const HandleState &handle : handlesOf(boxes[size_t(i)]))
      EXPECT_FALSE(handle.visible);
  }
}

}  // namespace multi_select_test
