/*
 * Pure calculations for placing and sizing label elements, with no state kept between calls.
 * isOutOfLabelBounds builds on rotatedBounds, while the others stand alone. Unusable numbers do
 * not fail: they are replaced by a fallback or give the cautious answer.
 */
#include "mobile_label_editor/mobile_small_label_layout_policy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QRectF MobileSmallLabelLayoutPolicy::rotatedBounds(double centerX, double centerY, double height,
                                                   double rotationDeg, double width) {
  // The absolute sine and cosine make one formula serve every quadrant. A 40 x 10 box turned by 90
  // degrees gives 10 x 40, and by 45 degrees about 35.36 x 35.36.
  const double w = std::isfinite(width) ? std::fabs(width) : 0.0;
  const double h = std::isfinite(height) ? std::fabs(height) : 0.0;
  const double theta = std::isfinite(rotationDeg) ? rotationDeg * std::numbers::pi / 180.0 : 0.0;
  const double c = std::fabs(std::cos(theta));
  const double s = std::fabs(std::sin(theta));
  const double boundsWidth = w * c + h * s;
  const double boundsHeight = w * s + h * c;
  return QRectF(centerX - boundsWidth / 2, centerY - boundsHeight / 2, boundsWidth, boundsHeight);
}

bool MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(double centerX, double centerY, double width,
                                                      double height, double rotationDeg, double labelWidth,
                                                      double labelHeight) {
  if (!std::isfinite(centerX) || !std::isfinite(centerY) || !std::isfinite(labelWidth) ||
      !std::isfinite(labelHeight) || labelWidth <= 0 || labelHeight <= 0) {
    return true;
  }
  // Absorbs rounding: the computed cosine of 90 degrees is about 6e-17 rather than 0, so a turned
  // box that exactly fills the label could otherwise count as outside.
  constexpr double kTolerance = 0.01;
  // rotatedBounds takes height, rotation and then width, unlike this method; all are doubles, so a
  // swap would still compile.
  const QRectF bounds = rotatedBounds(centerX, centerY, height, rotationDeg, width);
  return bounds.left() < -kTolerance || bounds.top() < -kTolerance ||
         bounds.right() > labelWidth + kTolerance || bounds.bottom() > labelHeight + kTolerance;
}

namespace {
bool isPositiveFiniteSide(double v) {
  return std::isfinite(v) && v > 0;
}
}  // namespace

bool MobileSmallLabelLayoutPolicy::isTextBelowPrintResolution(int dpi, double textHeightMm) {
  if (!isPositiveFiniteSide(textHeightMm)) {
    return true;
  }
  constexpr double kLeastDots = 4;
  constexpr int kUnknownPrinterDpi = 203;
  // 25.4 mm make an inch. At 203 dpi a height of 0.5 mm is about 3.996 dots and falls just below
  // the limit of 4.
  const double dots = textHeightMm * (dpi < 1 ? kUnknownPrinterDpi : dpi) / 25.4;
  return dots < kLeastDots;
}

double MobileSmallLabelLayoutPolicy::bodyHitExtentPx(bool smallLabelMode, double extentPx) {
  const double extent = isPositiveFiniteSide(extentPx) ? extentPx : 0.0;
  return std::max(extent, smallLabelMode ? 48.0 : 16.0);
}

double MobileSmallLabelLayoutPolicy::previewDecorationStrokePx(double ceilingPx, double fontSizePx) {
  const double font = isPositiveFiniteSide(fontSizePx) ? fontSizePx : 0.0;
  // The ceiling is never below 0.1, so it cannot undercut the floor of the stroke. Font size 20
  // asks for 1.6: a ceiling of 4 leaves that, a ceiling of 1 cuts it to 1, and an unusable ceiling
  // gives 0.1.
  const double ceiling = std::clamp(isPositiveFiniteSide(ceilingPx) ? ceilingPx : 0.1, 0.1, 4.0);
  return std::min(std::max(font * 0.08, 0.1), ceiling);
}

QSizeF MobileSmallLabelLayoutPolicy::fitDefaultSize(bool keepAspectRatio, double labelWidth,
                                                    double labelHeight, double width, double height) {
  const double w = isPositiveFiniteSide(width) ? width : 0.0;
  const double h = isPositiveFiniteSide(height) ? height : 0.0;
  // Returning here for a zero side also keeps the divisions below from dividing by zero.
  if (!isPositiveFiniteSide(labelWidth) || !isPositiveFiniteSide(labelHeight) || w == 0 || h == 0) {
    return {w, h};
  }
  constexpr double kShare = 0.8;
  const double aw = labelWidth * kShare;
  const double ah = labelHeight * kShare;
  if (keepAspectRatio) {
    // The 1.0 stops a small element from being enlarged. For a 50 x 30 label the room is 40 x 24:
    // an 80 x 24 element scales by 0.5 to 40 x 12, but without the ratio kept becomes 40 x 24.
    const double s = std::min({aw / w, ah / h, 1.0});
    return {w * s, h * s};
  }
  return {std::min(w, aw), std::min(h, ah)};
}
