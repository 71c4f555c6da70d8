// The general drag area on the canvas, around a stand-in element with stand-in kind
// getters: selection taps, moves of the selection, the copy by Control, hidden
// elements, and resizes through the handles at a quarter turn.
#include "canvas/canvas_support.h"
#include "drag_area/drag_area_doubles.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/canvas/elements/barcode1d_view.h"
#include "label_editor/canvas/elements/draggable_widget.h"
#include "label_editor/editor/undo_redo_controller.h"

#include <QPainter>

namespace {

// A grey box with a black bar along its top and a dot at its top-left, so that its
// turn and flips show.
class DragStandIn : public TestCode128Element {
 public:
  using TestCode128Element::TestCode128Element;
  void paintContent(QPainter &painter) const override {
    const QRectF box(0, 0, std::abs(width()), std::abs(height()));
    painter.fillRect(box, QColor(200, 200, 200));
    painter.fillRect(QRectF(0, 0, box.width(), 6), Qt::black);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(8, 14), 4, 4);
  }
};

class DragAreaViewTest : public CanvasFixture {
 protected:
  DragAreaViewTest() {
    ElementViewFactory::registerBuiltInKinds();
    ElementViewFactory::registerBuilder(
        LabelWidgetType::code128, [this](WidgetSpecificController *element, bool inPreview) {
          auto subject = std::make_unique<SizingDouble>(nextSizing);
          return static_cast<ElementItem *>(new StatefulDragArea(element, inPreview, std::move(subject)));
        });
  }
  // The stand-in builders (one holds this fixture) give way to the real linear views
  // again, for the canvases of the tests after.
  ~DragAreaViewTest() override { Barcode1DView::registerKinds(); }
  DragStandIn *addStandIn(const QString &id, QPointF offset, double w, double h, double rotation = 0) {
    auto element = std::make_shared<DragStandIn>(&editor, id);
    DragStandIn *raw = element.get();
    raw->copyCurrentWidget = [raw] {
      raw->addDuplicate([](LabelEditorController *e, const QString &copyId) {
        return std::make_shared<DragStandIn>(e, copyId);
      });
    };
    editor.addLabelItem(element, storedEntry(id));
    place(raw, offset, w, h, rotation);
    return raw;
  }
  StatefulDragArea *areaOf(WidgetSpecificController *element) { return itemOf<StatefulDragArea>(element); }
  QPoint cornerAt(WidgetSpecificController *element, int i) {
    return at(areaOf(element)->_calculateCornerPosition(i) + QPointF(4, 4));
  }
  QPoint middleOf(WidgetSpecificController *element) {
    return at(QPointF(element->xPos(), element->yPos()) +
              drag_sizing::turned(QPointF(element->width() / 2, element->height() / 2), element->rotation()));
  }
  int undoSteps() { return int(editor.undoRedoController()->undoList().size()); }

  SizingDouble nextSizing = SizingDouble::stepped(0, 0);
};

TEST_F(DragAreaViewTest, ControlOrShiftTapAddsTheCurrentElementThisOneAndItsGroup) {
  for (Qt::KeyboardModifier mod : {Qt::ControlModifier, Qt::ShiftModifier}) {
    editor.clearSelection();
    DragStandIn *a = addStandIn(QString("a%1").arg(int(mod)), QPointF(20, 20), 60, 40);
    DragStandIn *b = addStandIn(QString("b%1").arg(int(mod)), QPointF(120, 20), 60, 40);
    DragStandIn *c = addStandIn(QString("c%1").arg(int(mod)), QPointF(220, 20), 60, 40);
    b->setIsGrouped(true);
    b->setGroupWith({b->uuid(), c->uuid()});
    click(middleOf(a));
    ASSERT_EQ(editor.currentWidgetController(), a);
    click(middleOf(b), mod);
    const QStringList &selected = editor.widgetManager()->collidingWidgets;
    EXPECT_EQ(selected, QStringList({a->uuid(), b->uuid(), c->uuid()})) << int(mod);
    EXPECT_TRUE(areaOf(c)->isHighlighted());
    EXPECT_TRUE(areaOf(b)->isHighlighted());
    // Again: nobody is listed twice.
    click(middleOf(b), mod);
    EXPECT_EQ(selected.size(), 3);
    for (auto *e : {a, b, c})
      editor.removeAWidget(e);
  }
}

TEST_F(DragAreaViewTest, TwoSelectedMoveTogetherWithoutGuidesInOneUndoStep) {
  DragStandIn *a = addStandIn("a", QPointF(20, 20), 60, 40);
  DragStandIn *b = addStandIn("b", QPointF(200, 120), 60, 40);
  click(middleOf(a));
  click(middleOf(b), Qt::ControlModifier);
  ASSERT_EQ(editor.widgetManager()->collidingWidgets.size(), 2);
  const QPointF a0(a->xPos(), a->yPos());
  const QPointF b0(b->xPos(), b->yPos());
  const int steps = undoSteps();
  press(middleOf(a));
  moveBy(QPoint(10, 5));
  moveBy(QPoint(20, 10));
  EXPECT_TRUE(editor.snappingLines().empty());
  release();
  EXPECT_EQ(QPointF(a->xPos(), a->yPos()), a0 + QPointF(30, 15));
  EXPECT_EQ(QPointF(b->xPos(), b->yPos()), b0 + QPointF(30, 15));
  EXPECT_EQ(undoSteps(), steps + 1);
  EXPECT_TRUE(editor.snappingLines().empty());
}

TEST_F(DragAreaViewTest, ControlDragLeavesACopyWhereTheElementWas) {
  DragStandIn *a = addStandIn("a", QPointF(20, 20), 60, 40);
  const QPointF a0(a->xPos(), a->yPos());
  const size_t before = editor.widgetManager()->labelItemsDisplay.size();
  dragFrom(middleOf(a), QPoint(80, 30), Qt::ControlModifier);
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), before + 1);
  EXPECT_EQ(QPointF(a->xPos(), a->yPos()), a0 + QPointF(80, 30));
  const auto &copy = editor.widgetManager()->labelItemsDisplay.back();
  EXPECT_NE(copy.get(), a);
  EXPECT_EQ(QPointF(copy->xPos(), copy->yPos()), a0);
}

TEST_F(DragAreaViewTest, AHiddenElementDrawsNothingAndIgnoresTaps) {
  DragStandIn *a = addStandIn("a", QPointF(20, 20), 60, 40);
  a->updateIsVisible(false, false);
  StatefulDragArea *area = areaOf(a);
  EXPECT_FALSE(area->isVisible());
  click(middleOf(a));
  EXPECT_EQ(editor.currentWidgetController(), nullptr);
  for (int side = 0; side < 4; ++side) {
    const StatefulDragArea::BorderInfo info = area->_calculateBorderInfo(StatefulDragArea::borderName(side));
    EXPECT_TRUE(info.size.isEmpty()) << side;
    EXPECT_EQ(info.position, QPointF()) << side;
  }
  EXPECT_NE(grabScreen("drag_area_hidden").pixelColor(middleOf(a)), QColor(200, 200, 200));
  a->updateIsVisible(true, false);
  EXPECT_EQ(grabScreen("drag_area_shown").pixelColor(middleOf(a)), QColor(200, 200, 200));
}

// At a quarter turn, with a width step of 10 and a height step of 4: the corner works
// in whole steps, the bottom-right keeps the anchor, the top-left moves it by the size
// change; a border under one step leaves the element as it is.
TEST_F(DragAreaViewTest, HandlesResizeInStepsAtAQuarterTurn) {
  nextSizing = SizingDouble::stepped(10, 4);
  DragStandIn *a = addStandIn("a", QPointF(300, 100), 100, 40, 90);
  a->requestFocus();
  StatefulDragArea *area = areaOf(a);
  const QPointF anchor(a->xPos(), a->yPos());
  // Canvas x runs along the element's height (step 4), y along its width (step 10).
  dragFrom(cornerAt(a, 2), QPoint(-9, 25));
  EXPECT_NEAR(a->width(), 120, 1e-9);
  EXPECT_NEAR(a->height(), 48, 1e-9);
  EXPECT_EQ(QPointF(a->xPos(), a->yPos()), anchor);
  const QImage screen = grabScreen("drag_area_rotated_90");
  EXPECT_EQ(screen.pixelColor(cornerAt(a, 2)), QColor(Qt::white));

  // A border drag of less than one width step, after one that changed it: unchanged.
  press(at(area->_calculateBorderInfo("bottom").position));
  moveBy(QPoint(0, 0));
  moveBy(QPoint(-15, 0));  // along +y of the element: height grows 3 steps
  const double grown = a->height();
  EXPECT_NEAR(grown, 48 + 12, 1e-9);
  moveBy(QPoint(13, 0));  // back to 2 units: under one step
  release();
  EXPECT_NEAR(a->height(), grown, 1e-9);

  // The top-left corner moves the anchor by the size change (turned).
  const QSizeF size(a->width(), a->height());
  const QPointF before(a->xPos(), a->yPos());
  dragFrom(cornerAt(a, 0), QPoint(9, -21));
  const double dw = a->width() - size.width();
  const double dh = a->height() - size.height();
  ASSERT_GT(dw, 0);
  const QPointF moved = drag_sizing::turned(QPointF(-dw, -dh), 90);
  EXPECT_NEAR(a->xPos(), before.x() + moved.x(), 1e-9);
  EXPECT_NEAR(a->yPos(), before.y() + moved.y(), 1e-9);
}

// The left border's cursor: horizontal at 0 and 180, vertical at 90, turning with the
// canvas as well; the arrow while the handles are hidden.
TEST_F(DragAreaViewTest, TheLeftBorderCursorTurnsWithTheElementAndTheCanvas) {
  struct Case {
    double rotation;
    int canvasRotation;
    Qt::CursorShape cursor;
  };
  const Case cases[] = {{0, 0, Qt::SizeHorCursor},
                        {180, 0, Qt::SizeHorCursor},
                        {90, 0, Qt::SizeVerCursor},
                        {0, 90, Qt::SizeVerCursor},
                        {90, 90, Qt::SizeHorCursor}};
  DragStandIn *a = addStandIn("a", QPointF(300, 200), 80, 40);
  a->requestFocus();
  StatefulDragArea *area = areaOf(a);
  for (const Case &c : cases) {
    editor.updateCanvasRotation(c.canvasRotation);
    a->setRotationValue(c.rotation);
    a->notifyListeners();
    EXPECT_EQ(area->borderHandle(0)->cursor().shape(), c.cursor) << c.rotation << " " << c.canvasRotation;
  }
  a->unHighLightWidget();
  EXPECT_EQ(area->borderHandle(0)->cursor().shape(), Qt::ArrowCursor);
  editor.updateCanvasRotation(0);
}

TEST_F(DragAreaViewTest, TwoDimensionalCodesSidesTakeNoDrags) {
  nextSizing = SizingDouble::code2D(20, 20);
  DragStandIn *a = addStandIn("a", QPointF(100, 100), 60, 60);
  ElementViewFactory::registerBuilder(LabelWidgetType::code39, [](WidgetSpecificController *e, bool preview) {
    return static_cast<ElementItem *>(new StatefulDragArea(
        e, preview, std::make_unique<SizingDouble>(SizingDouble::code2D(20, 20)), false));
  });
  auto fixed = std::make_shared<TestElement>(&editor, "fixed", LabelWidgetType::code39);
  editor.addLabelItem(fixed, storedEntry("fixed"));
  place(fixed.get(), QPointF(300, 100), 60, 60, 0);
  fixed->requestFocus();
  StatefulDragArea *area = areaOf(fixed.get());
  for (int side = 0; side < 4; ++side) {
    EXPECT_FALSE(area->borderHandle(side)->isActive()) << side;
    EXPECT_EQ(area->borderHandle(side)->cursor().shape(), Qt::ArrowCursor) << side;
  }
  // The corner still grows it in whole symbols.
  dragFrom(at(area->_calculateCornerPosition(2) + QPointF(4, 4)), QPoint(45, 45));
  EXPECT_EQ(fixed->width(), 100);
  (void)a;
}

}  // namespace
