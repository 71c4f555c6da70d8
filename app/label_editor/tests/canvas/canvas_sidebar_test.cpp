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
