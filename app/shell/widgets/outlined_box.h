#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace ui_widgets {

// Paints a rounded box filled with fill and outlined by a 1-pixel border, the outline
// drawn half a pixel inside box so it lands on whole pixels; antialiased. The painter
// keeps the border pen afterwards.
void paintOutlinedBox(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill,
                      const QColor &border);

}  // namespace ui_widgets
