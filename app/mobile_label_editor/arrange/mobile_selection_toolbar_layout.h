#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the floating toolbar of the selected shape goes: its rectangle in canvas
// pixels, the zero rectangle when there is no placement.
struct MobileSelectionToolbarPlacement {
  QRectF rect;
};

// Places the selection toolbar above the selection, else below, right or left of it,
// else at the viewport's top; every invalid or empty input gives the zero rectangle.
class MobileSelectionToolbarLayout {
 public:
  static constexpr double kDefaultGap = 12;

  static MobileSelectionToolbarPlacement place(const QRectF &viewport, const QRectF &selection,
                                               QSizeF toolbarSize, double gap);
  static QRectF rotatedBounds(QPointF center, QSizeF size, double angleDeg);
  static double _clampAxis(double value, double lower, double upper);
};
