// Pictures of the canvas for review, written to $ZANTOR_SCREENS_DIR (default
// /tmp/label_canvas_screens); each also checks what it must show.
#include "canvas/canvas_support.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace {

class CanvasScreensTest : public CanvasFixture {
 protected:
  QImage grab(const QString &name) { return grabScreen(name); }
  QColor pixelAt(const QImage &image, QPointF canvasPoint) const {
    return image.pixelColor(at(canvasPoint) * image.devicePixelRatio());
  }
};

TEST_F(CanvasScreensTest, SelectedBoxHandlesMeasureEightPixelsAtAnyZoom) {
  for (const double zoom : {1.0, 3.0}) {
    show(zoom);
    FillBoxesController *box = addBox(QString("box%1").arg(zoom), QPointF(40, 40), 100, 60);
    box->requestFocus();
    const QImage image = grab(QString("box_selected_zoom%1").arg(zoom));
    // The corner handle's blue outline spans 8 pixels about the corner at both zooms.
    const QPoint corner = at(QPointF(box->xPos() + 100, box->yPos() + 60));
    int firstBlue = 100;
    int lastBlue = -100;
    for (int dx = -8; dx <= 8; ++dx) {
      const QColor c = image.pixelColor(corner + QPoint(dx, -2));
      if (c.blue() > c.red() + 40) {
        firstBlue = std::min(firstBlue, dx);
        lastBlue = std::max(lastBlue, dx);
      }
    }
    EXPECT_GE(lastBlue - firstBlue, 6) << zoom;
    EXPECT_LE(lastBlue - firstBlue, 9) << zoom;
    editor.widgetManager()->labelItemsDisplay.clear();
    editor.widgetManager()->labelItems.clear();
    view->syncElements();
  }
}

TEST_F(CanvasScreensTest, RotatedRoundedRectangleAndFlippedBoxMidDrag) {
  FillBoxesController *rounded = addBox("rounded", QPointF(120, 40), 160, 90, 30, 0xFFB0C4DE);
  rounded->updateBoxShape(BoxShapeType::roundedRectangle);
  rounded->updateCornerRadius(4);
  const QImage turned = grab("box_rotated_rounded");
  EXPECT_NE(pixelAt(turned, QPointF(rounded->xPos() + 40, rounded->yPos() + 60)), QColor(Qt::white));

  FillBoxesController *box = addBox("flipped", QPointF(450, 300), 100, 60);
  box->requestFocus();
  press(at(itemOf<UnFilledBoxes>(box)->cornerHandle(2)->pos()));
  moveBy(QPoint(-150, -100));
  ASSERT_LT(box->width(), 0);
  ASSERT_LT(box->height(), 0);
  const QImage flipped = grab("box_flipped_mid_drag");
  // The box shows up and left of its origin: its outline at the mirrored corner.
  EXPECT_EQ(pixelAt(flipped, QPointF(box->xPos() - 25, box->yPos() - 38)), QColor(Qt::black));
  release();
}

TEST_F(CanvasScreensTest, LineWithHandlesAndSnapMarksAndGuidesSpanningAnEdge) {
  FillBoxesController *target = addBox("target", QPointF(60, 60), 120, 80, 0, 0xFFDDDDDD);
  LineWidgetController *line = addLine("line", QPointF(250, 100), 200, 120, 3);
  click(atOffset(QPointF(350, 160)));
  // The start point one unit from the target's right edge: the guide spans that edge.
  press(at(itemOf<LineWidget>(line)->endHandle(0)->pos()));
  moveBy(at(QPointF(target->xPos() + 121, target->yPos() + 40)) - at(QPointF(line->xPos(), line->yPos())));
  ASSERT_FALSE(editor.snappingLines().empty());
  EXPECT_EQ(editor.snappingLines()[0].rect.height(), 80);
  EXPECT_TRUE(line->snappingPoints[0][0]);
  const QImage image = grab("line_handles_snap_guides");
  release();
  // The guide is red just outside the target's black right side.
  const QPoint edge = at(QPointF(target->xPos() + 120, target->yPos() + 10));
  bool red = false;
  for (int dx = -1; dx <= 2; ++dx) {
    const QColor c = image.pixelColor(edge + QPoint(dx, 0));
    red = red || (c.red() > 200 && c.green() < 120);
  }
  EXPECT_TRUE(red);
}

}  // namespace
