#pragma once

#include <QRgb>
#include <QSizeF>

class QPainter;

// The precision grid over the label, under its elements: a line every spacing
// millimetres, the spacing coarsened (1, 2, 5, 10, 20 ...) while the lines would come
// closer than 8 px, none at 0 or on the far edges.
struct MobilePrecisionGridPainter {
  double scale = 1;  // pixels per millimetre
  double spacingMm = 1;

  static constexpr QRgb kLineColor = 0x40708090;
  static constexpr double kLeastVisualSpacingPx = 8;
  static constexpr int kMostCoarsenings = 12;

  static bool shouldPaintGrid(double spacingMm, double scale);
  // The spacing drawn, in mm; 0 when no grid is painted.
  static double visualSpacingMm(double spacingMm, double scale);
  // The pixel step between lines; 0 when none are drawn (also when it stays below a
  // pixel, which would fill the label with lines).
  double lineStepPx() const;

  void paint(QPainter &painter, QSizeF size) const;
  bool shouldRepaint(const MobilePrecisionGridPainter &old) const {
    return scale != old.scale || spacingMm != old.spacingMm;
  }
};
