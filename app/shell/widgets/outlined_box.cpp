/*
 * Fills and strokes one shared rounded path, so fill and border follow the same curve; the fill
 * comes first and the border stays on top.
 */
#include "shell/widgets/outlined_box.h"

#include <QPainter>
#include <QPainterPath>

namespace ui_widgets {

void paintOutlinedBox(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill,
                      const QColor &border) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(path, fill);
  painter.setPen(QPen(border, 1));
  painter.drawPath(path);
}

}  // namespace ui_widgets
