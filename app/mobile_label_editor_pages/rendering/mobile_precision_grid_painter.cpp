/*
 * Draws evenly spaced grid lines, first widening the spacing in mm until the lines are far enough
 * apart in px. paint relies on lineStepPx, which gives 0 for inputs that cannot be drawn.
 */
#include "mobile_label_editor_pages/rendering/mobile_precision_grid_painter.h"

#include <QPainter>

#include <cmath>

bool MobilePrecisionGridPainter::shouldPaintGrid(double spacingMm, double scale) {
  // The product is checked too, as two valid factors can still overflow or underflow to 0.
  const double product = spacingMm * scale;
  return std::isfinite(spacingMm) && spacingMm > 0 && std::isfinite(scale) && scale > 0 &&
         std::isfinite(product) && product > 0;
}

double MobilePrecisionGridPainter::visualSpacingMm(double spacingMm, double scale) {
  if (!shouldPaintGrid(spacingMm, scale)) {
    return 0;
  }
  // Example: 1 mm at 3 px per mm gives 3, 6, then 15 px, so lines come every 5 mm.
  double m = 1;
  for (int i = 0; i < kMostCoarsenings && spacingMm * scale * m < kLeastVisualSpacingPx; ++i) {
    m = m == 1 ? 2 : m == 2 ? 5 : m * 2;
  }
  return spacingMm * m;
}

double MobilePrecisionGridPainter::lineStepPx() const {
  const double step = visualSpacingMm(spacingMm, scale) * scale;
  return std::isfinite(step) && step >= 1 ? step : 0;
}

void MobilePrecisionGridPainter::paint(QPainter &painter, QSizeF size) const {
  const double step = lineStepPx();
  if (!(step > 0) || !(size.width() > 0) || !(size.height() > 0)) {
    return;
  }
  painter.save();
  painter.setPen(QPen(QColor::fromRgba(kLineColor), 1));
  // Multiplying by i avoids the rounding error a running sum would gather.
  for (int i = 1; i * step < size.width(); ++i) {
    painter.drawLine(QLineF(i * step, 0, i * step, size.height()));
  }
  for (int i = 1; i * step < size.height(); ++i) {
    painter.drawLine(QLineF(0, i * step, size.width(), i * step));
  }
  painter.restore();
}
