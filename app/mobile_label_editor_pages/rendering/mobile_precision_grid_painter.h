#pragma once

#include <QSizeF>

class QPainter;

// The precision grid over the label card: a line every spacing millimetres.
struct MobilePrecisionGridPainter {
  double scale = 1;  // pixels per millimetre
  double spacingMm = 1;

  // Lines closer than this many pixels are not drawn (the card would turn grey).
  static constexpr double kMinLineGapPx = 3;
  void paint(QPainter &painter, QSizeF cardSize) const;
};
