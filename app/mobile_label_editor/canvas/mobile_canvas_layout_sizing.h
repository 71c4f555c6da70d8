#pragma once

#include <QRectF>

// The layout rules of the phone editing screen's canvas area: its height, the base
// scale that fits the label, the card's centred origin and the viewports. Pure; the
// page passes its design values. Missing, infinite or non-positive inputs take fixed
// fallbacks.
class MobileCanvasLayoutSizing {
 public:
  static double boundedCanvasHeight(double available, double upperReserve, double maximum,
                                    double lowerReserve, double fallback);
  // Pixels per millimetre; no keyboard height takes part.
  static double nonKeyboardBaseScale(double fitWidth, double margin, double orientedLabelHeightMm,
                                     double orientedLabelWidthMm, double areaHeight, double gapP,
                                     double toolbarReserve, double gapQ, double rulerHeight);
  static double expandedEditingViewportHeight(double height, double fallback);
  // Centred on the screen, never closer than 15 px to the left ruler.
  static double centeredLabelOriginX(double cardWidth, double rulerWidth, double screenWidth);
  static QRectF editingViewportRect(double top, double left, double height, double width);
  // The viewport inset on each side, its bottom at most bottomLimit.
  static QRectF selectionSafeViewportRect(QRectF viewport, double bottomLimit, double insetX, double insetY);
};
