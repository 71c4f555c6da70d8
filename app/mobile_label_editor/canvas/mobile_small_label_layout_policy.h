#pragma once

#include <QRectF>
#include <QSizeF>

// Layout rules for small labels and turned boxes.
class MobileSmallLabelLayoutPolicy {
 public:
  // The axis-aligned box of a box of the given size turned by rotation degrees about
  // its centre. Non-finite sizes count as 0, a non-finite rotation as 0.
  static QRectF rotatedBounds(double centerX, double centerY, double height, double rotationDeg,
                              double width);
  // Whether a text this many mm high prints under 4 dots (a dpi below 1 counts as 203);
  // true for a height that is no number or not above 0.
  static bool isTextBelowPrintResolution(int dpi, double textHeightMm);
  // The stroke of a preview decoration: 0.08 of the font, at least 0.1 px, at most the
  // ceiling (itself kept within 0.1 .. 4 px).
  static double previewDecorationStrokePx(double ceilingPx, double fontSizePx);
  // A default size shrunk into 0.8 of the label, never enlarged; a side that is no
  // positive number becomes 0 and nothing is fitted.
  static QSizeF fitDefaultSize(bool keepAspectRatio, double labelWidth, double labelHeight, double width,
                               double height);
  // Whether the turned box reaches outside the label by more than 0.01 mm; true too for
  // a centre or label size that is no number, or a label edge not above 0.
  static bool isOutOfLabelBounds(double centerX, double centerY, double width, double height,
                                 double rotationDeg, double labelWidth, double labelHeight);
  // The touch extent of a body extent in pixels: at least 48 px selected, 16 px not.
  static double bodyHitExtentPx(bool isSelected, double extentPx);
};
