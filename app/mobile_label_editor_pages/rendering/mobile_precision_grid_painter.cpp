#include "mobile_label_editor_pages/rendering/mobile_precision_grid_painter.h"

#include <QPainter>

#include <cmath>

void MobilePrecisionGridPainter::paint(QPainter &painter, QSizeF cardSize) const {
  const double gap = spacingMm * scale;
  if (!(std::isfinite(gap) && gap >= kMinLineGapPx) || cardSize.isEmpty()) {
    return;
  }
  painter.save();
  painter.setPen(QPen(QColor(0x3d, 0x7d, 0xf0, 0x38), 1));
  for (double x = gap; x < cardSize.width() - 0.5; x += gap) {
    painter.drawLine(QLineF(x, 0, x, cardSize.height()));
  }
  for (double y = gap; y < cardSize.height() - 0.5; y += gap) {
    painter.drawLine(QLineF(0, y, cardSize.width(), y));
  }
  painter.restore();
}
