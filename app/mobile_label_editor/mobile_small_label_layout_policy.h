#pragma once

#include <QRectF>

// Layout rules for small labels and turned boxes.
class MobileSmallLabelLayoutPolicy {
 public:
  // The axis-aligned box of a box of the given size turned by rotation degrees about
  // its centre. Non-finite sizes count as 0, a non-finite rotation as 0.
  static QRectF rotatedBounds(double centerX, double centerY, double height, double rotationDeg,
                              double width);
  // Whether the turned box reaches outside the label by more than 0.01 mm; true too for
  // a centre or label size that is no number, or a label edge not above 0.
  static bool isOutOfLabelBounds(double centerX, double centerY, double width, double height,
                                 double rotationDeg, double labelWidth, double labelHeight);
};
