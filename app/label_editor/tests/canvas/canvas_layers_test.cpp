#include "canvas_support.h"

#include <functional>

namespace {

class CanvasLayersTest : public CanvasFixture {
 protected:
  void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }

  // The canvas as the view shows it now, and as it draws when every element is drawn
  // anew: a picture left stale by the cache differs.
  int pixelsStaleAgainstAFreshDrawing() {
    settle();
    const QImage shown = view->viewport()->grab().toImage();
    view->invalidateCanvasLayers();
    const QImage fresh = view->viewport()->grab().toImage();
    EXPECT_EQ(shown.size(), fresh.size());
    int stale = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor a = shown.pixelColor(x, y);
        const QColor b = fresh.pixelColor(x, y);
        if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 ||
            std::abs(a.blue() - b.blue()) > 8)
          ++stale;
      }
    return stale;
  }

  static int redPixels(const QImage &image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 120 && c.blue() < 120 ? 1 : 0;
      }
    return red;
  }
};

// Every element has one item at its layer whatever changed the layers last: new items
// are added on top of a list that a move or a removal laid out anew, and the reverse.
TEST_F(CanvasLayersTest, ItemsFollowTheLayersThroughAdditionsMovesAndRemovals) {
  auto expectLayers = [this](const char *step) {
    SCOPED_TRACE(step);
    const auto &shown = editor.labelItemsDisplay();
    int items = 0;
    for (QGraphicsItem *item : view->scene()->items())
      items += dynamic_cast<ElementItem *>(item) ? 1 : 0;
    EXPECT_EQ(items, shown.size());
    for (int layer = 0; layer < shown.size(); ++layer) {
      ElementItem *item = view->itemFor(shown[layer].get());
      ASSERT_NE(item, nullptr) << layer;
      EXPECT_EQ(item->zValue(), layer);
    }
  };
  FillBoxesController *a = addBox("a", QPointF(100, 100), 50, 50);
  addBox("b", QPointF(120, 120), 50, 50);
  LineWidgetController *c = addLine("c", QPointF(140, 140), 80, 10);
  expectLayers("three added");
  editor.setCurrentWidgetController(a);
  editor.bringToFront();
  expectLayers("first brought to the front");
  addBox("d", QPointF(160, 160), 50, 50);
  expectLayers("added after the move");
  editor.removeAWidget(c);
  expectLayers("one from the middle removed");
  addLine("e", QPointF(180, 180), 80, 10);
  addBox("f", QPointF(200, 200), 50, 50);
  expectLayers("two added after the removal");
  editor.clearLabelItems();
  expectLayers("all removed");
  addBox("g", QPointF(100, 100), 50, 50);
  expectLayers("added to an empty canvas");
}

// A column of boxes under the guide of the dragged box's left side: the guide and the
// snap marks come and go on every move, yet only the dragged box is painted.
TEST_F(CanvasLayersTest, GuidesAndSnapMarksRepaintNoOtherElement) {
  for (int i = 0; i < 8; ++i)
    addBox(QStringLiteral("column%1").arg(i), QPointF(100, 20 + 60 * i), 50, 40, 0, 0xFF808080);
  addBox("wide", QPointF(60, 500), 300, 30, 0, 0xFF404040);
  FillBoxesController *moving = addBox("moving", QPointF(400, 40), 40, 40, 0, 0xFF000000);
  settle();
  press(atOffset(QPointF(420, 60)));
  moveBy(QPoint(-20, 0));  // the drag starts: the other boxes are drawn once into the cache
  settle();
  long long worst = 0;
  bool guided = false;
  bool marked = false;
  // Leftwards across the column's and the wide box's edges: guides and marks come and go.
  for (int step = 0; step < 48; ++step) {
    ElementItem::resetPaintCount();
    moveBy(QPoint(-7, 0));
    settle();
    worst = std::max(worst, ElementItem::paintCount());
    guided = guided || editor.snappingLines().size() >= 1;
    marked = marked || !view->snapMarksShown().empty();
  }
  EXPECT_LT(moving->xPos(), origin.x() + 100);
  EXPECT_TRUE(marked);
  EXPECT_TRUE(guided);
  EXPECT_LE(worst, 2);  // the dragged box only
  release();
  settle();
  EXPECT_TRUE(view->snapMarksShown().empty());
  EXPECT_EQ(redPixels(view->viewport()->grab().toImage()), 0);
}

class CanvasLayerCases;

struct CanvasLayerCase {
  const char *name;
  // Acts on the canvas; the fixture, the moving box and a second box are given.
  std::function<void(CanvasLayerCases &, FillBoxesController *moving, FillBoxesController *other)> act;
};

void PrintTo(const CanvasLayerCase &c, std::ostream *os) {
  *os << c.name;
}

class CanvasLayerCases : public CanvasLayersTest, public ::testing::WithParamInterface<CanvasLayerCase> {
 public:
  using CanvasLayersTest::atOffset;
  using CanvasLayersTest::click;
  using CanvasLayersTest::editor;
  using CanvasLayersTest::moveBy;
  using CanvasLayersTest::origin;
  using CanvasLayersTest::press;
  using CanvasLayersTest::release;
  using CanvasLayersTest::settle;
  using CanvasLayersTest::view;
};

TEST_P(CanvasLayerCases, TheCachedCanvasMatchesAFreshDrawing) {
  addBox("under", QPointF(150, 150), 200, 120, 0, 0xFF909090);
  FillBoxesController *other = addBox("other", QPointF(200, 180), 60, 50, 0, 0xFF202020);
  addLine("over", QPointF(100, 200), 400, 30, 4);
  FillBoxesController *moving = addBox("moving", QPointF(420, 320), 60, 60, 0, 0xFF000000);
  settle();
  GetParam().act(*this, moving, other);
  EXPECT_EQ(pixelsStaleAgainstAFreshDrawing(), 0);
  release();
  EXPECT_EQ(pixelsStaleAgainstAFreshDrawing(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CanvasLayerCases,
    ::testing::Values(
        CanvasLayerCase{"DragOverOthers",
                        [](CanvasLayerCases &c, FillBoxesController *, FillBoxesController *) {
                          c.press(c.atOffset(QPointF(450, 350)));
                          for (int i = 0; i < 6; ++i) {
                            c.moveBy(QPoint(-37, -23));
                            c.settle();
                          }
                        }},
        // The other selected box moves with the dragged one, below it in the layers.
        CanvasLayerCase{"SelectedBelowFollows",
                        [](CanvasLayerCases &c, FillBoxesController *, FillBoxesController *) {
                          c.click(c.atOffset(QPointF(230, 205)));
                          c.click(c.atOffset(QPointF(450, 350)), Qt::ControlModifier);
                          c.press(c.atOffset(QPointF(450, 350)));
                          for (int i = 0; i < 5; ++i) {
                            c.moveBy(QPoint(-31, -19));
                            c.settle();
                          }
                        }},
        // An element below the dragged one changes while the drag goes on.
        CanvasLayerCase{"OtherChangesMidDrag",
                        [](CanvasLayerCases &c, FillBoxesController *, FillBoxesController *other) {
                          c.press(c.atOffset(QPointF(450, 350)));
                          c.moveBy(QPoint(-200, -140));
                          c.settle();
                          other->updateFillColor(0xFFFF00FF);
                          other->addToPosition(10, 5);
                          c.settle();
                          c.moveBy(QPoint(-5, -5));
                        }},
        // A box wholly under the hollow dragged box changes: the picture below is redrawn.
        CanvasLayerCase{"ChangeUnderTheLiveBox",
                        [](CanvasLayerCases &c, FillBoxesController *moving, FillBoxesController *other) {
                          moving->updateFillColor(0);
                          c.settle();
                          c.press(c.atOffset(QPointF(421, 350)));  // on the left border
                          c.moveBy(c.atOffset(QPointF(201, 205)) - c.atOffset(QPointF(421, 350)));
                          c.settle();
                          EXPECT_TRUE(QRectF(moving->xPos(), moving->yPos(), 60, 60)
                                          .contains(QRectF(other->xPos(), other->yPos(), 60, 50)));
                          other->updateFillColor(0xFFFF00FF);
                        }},
        CanvasLayerCase{"IdleChange",
                        [](CanvasLayerCases &c, FillBoxesController *moving, FillBoxesController *other) {
                          c.click(c.atOffset(QPointF(450, 350)));
                          c.settle();
                          other->updateFillColor(0xFF00FF00);
                          moving->addToPosition(-150, -100);
                        }},
        CanvasLayerCase{"ZoomAndScroll",
                        [](CanvasLayerCases &c, FillBoxesController *, FillBoxesController *) {
                          c.settle();
                          c.editor.setZoom(1.7);
                          c.settle();
                          c.view->centreOnCanvas(c.origin + QPointF(300, 250));
                        }}),
    [](const ::testing::TestParamInfo<CanvasLayerCase> &info) { return std::string(info.param.name); });

}  // namespace
