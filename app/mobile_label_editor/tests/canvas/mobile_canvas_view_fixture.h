/*
 * Lays out a label on a controller with known numbers and works out by its own arithmetic where a
 * label point should appear, so tests can check the controller's zoom, offset and turns against
 * it. The controller gets a scheduler that runs frames when a test pumps it, so work put off by
 * layOut stays pending until then. The global printer series is swapped for the life of a test and
 * put back afterwards.
 */
#pragma once

#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

// A fresh controller whose frames the test pumps by hand, and helpers that lay the
// label out the way the editing page does.
class MobileCanvasViewFixture : public testing::Test {
 protected:
  MobileCanvasViewFixture() {
    // The series is a global that outlives the fixture, so the old value has to be kept before it
    // is overwritten.
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
    controller.setFrameScheduler(frames);
  }
  ~MobileCanvasViewFixture() override { globals::printerSeries = savedSeries; }

  static MobileShapePtr shape(MobileShapeType type, double x, double y, double width, double height) {
    return std::make_shared<MobileShape>(type, x, y, width, height);
  }

  // One layout at a base scale, the origin at (45, 60) and a 390 x 400 viewport.
  void layOut(double widthMm, double heightMm, double baseScale, int quarterTurns = 0) {
    controller.document().setLabelWidth(widthMm);
    controller.document().setLabelHeight(heightMm);
    // The last two arguments are height, then width, the reverse of layOut's own order.
    controller.editing().updateCanvasMetrics(origin, quarterTurns, QSizeF(390, 400), baseScale, heightMm,
                                             widthMm);
  }

  // Where a label point is shown, in canvas-area pixels.
  QPointF shownAt(QPointF pointMm) const {
    const double pxPerMm = controller.editing().canvasBaseScale() * controller.editing().canvasViewScale();
    const QSizeF content(controller.editing().canvasLabelWidthMm() * pxPerMm,
                         controller.editing().canvasLabelHeightMm() * pxPerMm);
    // Scale first, then turn inside the scaled content, then add offset and origin. At 3 px per mm
    // with one turn on a 104 x 75 label, (1, 1) becomes (3, 3) and then (225 - 3, 3) = (222, 3).
    QPointF p = pointMm * pxPerMm;
    const double w = content.width();
    const double h = content.height();
    switch (controller.editing().canvasLayoutQuarterTurns()) {
      case 1:
        p = QPointF(h - p.y(), p.x());
        break;
      case 2:
        p = QPointF(w - p.x(), h - p.y());
        break;
      case 3:
        p = QPointF(p.y(), w - p.x());
        break;
      default:
        break;
    }
    return controller.editing().canvasLabelOrigin() +
           QPointF(controller.editing().canvasViewOffsetX(), controller.editing().canvasViewOffsetY()) + p;
  }

  bool atFit() const { return controller.editing().isCanvasViewAtFit(); }

  nlohmann::ordered_json savedSeries;
  QPointF origin{45, 60};
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  MobileLabelContentEditorController controller;
};
