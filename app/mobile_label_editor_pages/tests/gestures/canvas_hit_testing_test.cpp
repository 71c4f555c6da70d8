// What a finger on the label card meets: the selected shape's zone at each scale,
// lines, tables on their grid, and when a drag pans.

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/mobile_canvas_hit_testing.h"

#include <gtest/gtest.h>

namespace hits = mobile_canvas_hits;

TEST(CanvasHitTesting, TheSelectedShapesZoneFollowsTheScale) {
  MobileLabelContentEditorController controller;
  controller.document().setLabelWidth(100);
  controller.document().setLabelHeight(60);
  controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 30, 30, 10, 10)});
  controller.editing().setSelectedShapeIndex(0);
  const struct {
    double scale;
    double reachMm;
  } cases[] = {{10, 4}, {1, 20}, {40, 2}};
  for (const auto &k : cases) {
    // The box's right edge is at 35.
    EXPECT_TRUE(hits::pointHitsShape(*controller.document().shapes()[0], QPointF(35 + k.reachMm - 0.01, 30),
                                     k.scale, hits::selectedZoneMm(k.scale)))
        << k.scale;
    EXPECT_FALSE(hits::pointHitsShape(*controller.document().shapes()[0], QPointF(35 + k.reachMm + 0.01, 30),
                                      k.scale, hits::selectedZoneMm(k.scale)))
        << k.scale;
    EXPECT_FALSE(hits::shouldStartCanvasPan(controller, QPointF(35 + k.reachMm - 0.01, 30), k.scale))
        << k.scale;
    EXPECT_TRUE(hits::shouldStartCanvasPan(controller, QPointF(35 + k.reachMm + 0.01, 30), k.scale))
        << k.scale;
  }
  EXPECT_TRUE(hits::shouldStartCanvasPan(controller, QPointF(-1, 30), 10));  // off the label
}

TEST(CanvasHitTesting, LinesTablesAndEllipses) {
  MobileShape line(MobileShapeType::line, 20, 20, 10, 0);
  line.thickness = 0;
  EXPECT_TRUE(hits::pointHitsShape(line, QPointF(20, 21.9), 10));
  EXPECT_FALSE(hits::pointHitsShape(line, QPointF(20, 22.1), 10));
  line.thickness = 6;
  EXPECT_TRUE(hits::pointHitsShape(line, QPointF(20, 22.9), 10));

  // A 2 x 2 table of 20 x 10 mm at 10 px/mm: cells meet at x 20, y 20.
  MobileShape table(MobileShapeType::sheet, 20, 20, 20, 10);
  table.thickness = 0.2;
  EXPECT_FALSE(hits::pointHitsShape(table, QPointF(15, 17.5), 10));    // a cell's middle
  EXPECT_TRUE(hits::pointHitsShape(table, QPointF(20.1, 17.5), 10));   // its inner line
  EXPECT_TRUE(hits::pointHitsShape(table, QPointF(15, 17.5), 10, 2));  // selected: anywhere

  MobileShape circle(MobileShapeType::rect, 20, 20, 10, 10);
  circle.rectShapeType = 3;
  EXPECT_FALSE(hits::pointHitsShape(circle, QPointF(24.5, 24.5), 10));  // the box's corner
  circle.rectShapeType = 1;
  EXPECT_TRUE(hits::pointHitsShape(circle, QPointF(24.5, 24.5), 10));
}
