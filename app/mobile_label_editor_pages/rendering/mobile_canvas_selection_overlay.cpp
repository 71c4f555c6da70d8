#include "mobile_label_editor_pages/rendering/mobile_canvas_selection_overlay.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor kFrameColor(0x3d, 0x7d, 0xf0);

void frame(QPainter &painter, QPointF centerPx, double widthPx, double heightPx, double rotation,
           bool handles, bool dashed) {
  if (!std::isfinite(centerPx.x()) || !std::isfinite(centerPx.y()) || !std::isfinite(widthPx) ||
      !std::isfinite(heightPx)) {
    return;
  }
  painter.save();
  painter.translate(centerPx);
  painter.rotate(std::isfinite(rotation) ? rotation : 0.0);
  const QRectF box(-widthPx / 2 - 2, -heightPx / 2 - 2, widthPx + 4, heightPx + 4);
  painter.setPen(QPen(kFrameColor, 1.5, dashed ? Qt::DashLine : Qt::SolidLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box);
  if (handles) {
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kFrameColor, 1.5));
    for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
      painter.drawEllipse(corner, 4, 4);
    }
  }
  painter.restore();
}
}  // namespace

namespace mobile_canvas_selection_overlay {

void paint(QPainter &painter, const MobileLabelContentEditorController &controller, double scale,
           QPointF offset) {
  if (!(std::isfinite(scale) && scale > 0)) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(offset);
  const auto &shapes = controller.shapes();
  const auto shapeFrame = [&](int index, bool handles, bool dashed) {
    if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)]) {
      return;
    }
    const MobileShape &shape = *shapes[std::size_t(index)];
    const double height =
        shape.type == MobileShapeType::line ? std::max(shape.thickness, 0.35135135135135137) : shape.height;
    frame(painter, QPointF(shape.x, shape.y) * scale, shape.width * scale, height * scale, shape.rotation,
          handles, dashed);
  };
  for (const int index : controller.multiSelectedIndices()) {
    shapeFrame(index, false, true);
  }
  if (controller.selectedShapeIndex() == -2) {
    frame(painter,
          QPointF(controller.textXMm() + controller.textWidthMm() / 2,
                  controller.textYMm() + controller.textHeightMm() / 2) *
              scale,
          controller.textWidthMm() * scale, controller.textHeightMm() * scale, controller.textRotationDeg(),
          true, false);
  } else {
    shapeFrame(controller.selectedShapeIndex(), true, false);
  }
  painter.restore();
}

}  // namespace mobile_canvas_selection_overlay
