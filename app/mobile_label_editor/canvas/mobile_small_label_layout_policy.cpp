/*
 * Computes the upright box around a turned one, tests that box against the label whose origin is
 * its top left corner, and sets the least touch extent.
 */
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QRectF MobileSmallLabelLayoutPolicy::rotatedBounds(double centerX, double centerY, double height,
                                                   double rotationDeg, double width) {
  const double w = std::isfinite(width) ? std::fabs(width) : 0.0;
  const double h = std::isfinite(height) ? std::fabs(height) : 0.0;
  const double theta = std::isfinite(rotationDeg) ? rotationDeg * std::numbers::pi / 180.0 : 0.0;
  // Absolute sine and cosine make the extents independent of the turn's direction and quadrant; a
  // 30 x 10 box at 90 degrees becomes 10 x 30.
  const double c = std::fabs(std::cos(theta));
  const double s = std::fabs(std::sin(theta));
  const double boundsWidth = w * c + h * s;
  const double boundsHeight = w * s + h * c;
  return QRectF(centerX - boundsWidth / 2, centerY - boundsHeight / 2, boundsWidth, boundsHeight);
}

bool MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(double centerX, double centerY, double width,
                                                      double height, double rotationDeg, double labelWidth,
                                                      double labelHeight) {
  // Checked before the comparisons below, since a comparison with NaN is false and would report
  // the box as inside.
  if (!std::isfinite(centerX) || !std::isfinite(centerY) || !std::isfinite(labelWidth) ||
      !std::isfinite(labelHeight) || labelWidth <= 0 || labelHeight <= 0) {
    return true;
  }
  // Lets a box that touches the label's edge pass despite rounding, as the cosine of 90 degrees is
  // not exactly 0 in doubles.
  constexpr double kTolerance = 0.01;
  const QRectF bounds = rotatedBounds(centerX, centerY, height, rotationDeg, width);
  return bounds.left() < -kTolerance || bounds.top() < -kTolerance ||
         bounds.right() > labelWidth + kTolerance || bounds.bottom() > labelHeight + kTolerance;
}

double MobileSmallLabelLayoutPolicy::bodyHitExtentPx(bool isSelected, double extentPx) {
  const double least = isSelected ? 48.0 : 16.0;
  return std::isfinite(extentPx) ? std::max(extentPx, least) : least;
}
