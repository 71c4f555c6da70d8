// A press on the canvas puts the element's panel into the property column: the box's
// panel for a box, the line's for a line; with nothing current, the label settings.
#include "canvas/canvas_support.h"

#include "label_editor/views/sidebar/box_settings_panel.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"

namespace {

using CanvasSidebarTest = CanvasFixture;

TEST_F(CanvasSidebarTest, SelectingOnTheCanvasShowsTheElementsPanel) {
  WidgetDetailTree host(&editor);
  host.resize(300, 700);
  host.show();
  FillBoxesController *box = addBox("box", QPointF(40, 40), 120, 80, 0, 0xFF000000);
  LineWidgetController *line = addLine("line", QPointF(300, 100), 150, 0, 4);
  ASSERT_TRUE(host.showsLabelSettings());

  click(atOffset(QPointF(100, 80)));
  QApplication::processEvents();
  EXPECT_EQ(host.shownElement(), box);
  ASSERT_NE(host.content(), nullptr);
  EXPECT_NE(host.content()->findChild<BoxSettingsPanel *>(), nullptr);

  click(atOffset(QPointF(375, 100)));
  QApplication::processEvents();
  EXPECT_EQ(host.shownElement(), line);

  // Nothing current again: the label's own settings.
  editor.clearSelection();
  QApplication::processEvents();
  EXPECT_TRUE(host.showsLabelSettings());
}

}  // namespace

namespace {

// The paper is kept as a picture of its own: a new shape with the same size shows at
// once, and so does a new zoom.
TEST_F(CanvasSidebarTest, ThePaperFollowsItsShapeAndTheZoom) {
  const QRectF paper = view->labelSheet()->paperRect();
  const QPoint corner = at(paper.topLeft() + QPointF(1.5, 1.5));
  LabelSettingsManager *settings = editor.settingsManager();
  settings->paperShape = 1;  // rectangle: the corner is paper
  emit settings->changed();
  QApplication::processEvents();
  EXPECT_EQ(grabScreen("paper_rectangle").pixelColor(corner), QColor(Qt::white));
  settings->paperShape = 0;  // rounded: the corner is background
  settings->paperCornerRadius = 5;
  emit settings->changed();
  QApplication::processEvents();
  EXPECT_NE(grabScreen("paper_rounded").pixelColor(corner), QColor(Qt::white));
  // Another zoom: the paper is drawn at its new size.
  show(2.0);
  const QRectF shown = view->mapFromScene(view->labelSheet()->paperRect()).boundingRect();
  const QImage zoomed = grabScreen("paper_zoom2");
  const QPoint inside = shown.center().toPoint();
  if (zoomed.rect().contains(inside)) {
    EXPECT_EQ(zoomed.pixelColor(inside), QColor(Qt::white));
  }
}

}  // namespace
