#include "design_area_fixture.h"

#include "label_editor/editor/label_settings_manager.h"

namespace design_area_screens_test {

// Pictures of the design area's states for review; each also checks what shows.
class DesignAreaScreensTest : public DesignAreaFixture {
 protected:
  void addThreeBoxes() {
    addBox("a", QRectF(4750, 4900, 60, 60));
    addBox("b", QRectF(4850, 4950, 80, 40));
    addBox("c", QRectF(4960, 4880, 40, 90));
  }
  static QColor at(const QImage &image, QPointF p) { return image.pixelColor(p.toPoint()); }
};

TEST_F(DesignAreaScreensTest, ZoomLevelsWithRulers) {
  showArea();
  addThreeBoxes();
  for (double zoom : {1.0, 0.2, 5.0}) {
    editor.canvasCommands.zoomInOut(zoom);
    const QImage image = grabScreen(QString("canvas_zoom_%1").arg(zoom));
    // The rulers' strip (the paper passes over it at zoom 5) and the white paper in
    // the middle.
    if (zoom <= 1) {
      EXPECT_EQ(at(image, QPointF(1190, 2)), RulerWidget::background) << zoom;
    }
    EXPECT_EQ(at(image, area->viewTransform().map(QPointF(5000, 5000)) + QPointF(0, 30)), QColor(Qt::white))
        << zoom;
  }
}

TEST_F(DesignAreaScreensTest, PaperShapes) {
  showArea();
  LabelSettingsManager *settings = editor.settingsManager();
  ASSERT_TRUE(settings->updateLabelWidth(60));
  ASSERT_TRUE(settings->updateLabelHeight(40));
  editor.canvasCommands.zoomInOut(2.0);
  // Screen pixels per label millimetre at zoom 2.
  const double perMm = 7.115384615384615 * 2;
  const QPointF corner = area->viewTransform().map(QPointF(5000 - 30 * perMm / 2, 5000 - 20 * perMm / 2));
  settings->updatePaperShape(2);
  QImage image = grabScreen("paper_ellipse_60x40");
  // Fully rounded short ends: a corner is not paper, the middle of the short end is.
  EXPECT_NE(at(image, corner + QPointF(6, 6)), QColor(Qt::white));
  EXPECT_EQ(at(image, corner + QPointF(3, 20 * perMm)), QColor(Qt::white));
  // A stadium, not an ellipse: the long edge is straight just past the ends' centres
  // (an ellipse would leave 10 px there).
  EXPECT_EQ(at(image, corner + QPointF(22 * perMm, 3)), QColor(Qt::white));
  settings->updatePaperShape(1);
  image = grabScreen("paper_rectangle");
  EXPECT_EQ(at(image, corner + QPointF(2, 2)), QColor(Qt::white));
  settings->updatePaperShape(0);
  ASSERT_TRUE(settings->updatePaperCornerRadius(8));
  image = grabScreen("paper_rounded_radius_8");
  EXPECT_NE(at(image, corner + QPointF(2, 2)), QColor(Qt::white));
  EXPECT_EQ(at(image, corner + QPointF(8 * perMm + 1, 2)), QColor(Qt::white));
}

TEST_F(DesignAreaScreensTest, RotatedLabelAndHandTool) {
  showArea();
  addThreeBoxes();
  editor.updateCanvasRotation(90);
  grabScreen("label_rotated_90");
  editor.updateCanvasRotation(0);
  QTest::mouseClick(area->zoomControl(), Qt::LeftButton, {},
                    area->zoomControl()->handRect().center().toPoint());
  grabScreen("hand_tool_on");
  EXPECT_TRUE(area->isPanMode());
}

TEST_F(DesignAreaScreensTest, MidDragStates) {
  showArea();
  addThreeBoxes();
  // The band over three elements.
  const QPointF from = onArea(QPointF(4700, 4850));
  press(from);
  _held = Qt::LeftButton;
  moveTo(from + QPointF(150, 80));
  moveTo(onArea(QPointF(5020, 4990)));
  const QImage band = grabScreen("band_mid_drag");
  EXPECT_EQ(editor.widgetManager()->collidingWidgets.size(), 3);
  release();
  _held = Qt::NoButton;
  // A pan with the hand tool: the scrollbars show mid-drag.
  editor.setCursorChange(true);
  editor.canvasCommands.switchPanOrZoom();
  press(QPointF(600, 450));
  _held = Qt::LeftButton;
  moveTo(QPointF(640, 470));
  moveTo(QPointF(700, 500));
  EXPECT_TRUE(area->showScrollbars());
  grabScreen("scrollbars_mid_drag");
  release();
  _held = Qt::NoButton;
}

TEST_F(DesignAreaScreensTest, ZoomPillHovers) {
  showArea(QSize(700, 500));
  ZoomInOut *control = area->zoomControl();
  int n = 0;
  for (QRectF region :
       {control->zoomOutRect(), control->textRect(), control->zoomInRect(), control->handRect()}) {
    QMouseEvent move(QEvent::MouseMove, region.center(), control->mapToGlobal(region.center()), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(control, &move);
    const QImage image = control->grab().toImage();
    image.save(screensDir() + QString("/zoom_pill_hover_%1.png").arg(n++));
  }
}

}  // namespace design_area_screens_test
