/*
 * Each rule first replaces or rejects unusable sizes through one shared check, then works in plain
 * arithmetic without state.
 */
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"

#include <algorithm>
#include <cmath>

// The small-label rules of text resolution, decoration strokes and default sizes.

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
  // 25.4 mm make an inch. At 203 dpi, 0.5 mm gives about 3.996 dots and counts as too small, while
  // 0.51 mm gives about 4.08 and passes.
  const double dots = textHeightMm * (dpi < 1 ? kUnknownPrinterDpi : dpi) / 25.4;
  return dots < kLeastDots;
}

double MobileSmallLabelLayoutPolicy::previewDecorationStrokePx(double ceilingPx, double fontSizePx) {
  const double font = isPositiveFiniteSide(fontSizePx) ? fontSizePx : 0.0;
  const double ceiling = std::clamp(isPositiveFiniteSide(ceilingPx) ? ceilingPx : 0.1, 0.1, 4.0);
  // The ceiling is applied last and so wins: font 20 gives 1.6, which a ceiling of 1 cuts to 1.
  return std::min(std::max(font * 0.08, 0.1), ceiling);
}

QSizeF MobileSmallLabelLayoutPolicy::fitDefaultSize(bool keepAspectRatio, double labelWidth,
                                                    double labelHeight, double width, double height) {
  const double w = isPositiveFiniteSide(width) ? width : 0.0;
  const double h = isPositiveFiniteSide(height) ? height : 0.0;
  if (!isPositiveFiniteSide(labelWidth) || !isPositiveFiniteSide(labelHeight) || w == 0 || h == 0) {
    return {w, h};
  }
  constexpr double kShare = 0.8;
  const double aw = labelWidth * kShare;
  const double ah = labelHeight * kShare;
  if (keepAspectRatio) {
    // One factor for both sides keeps the ratio. For 80 x 40 on a 50 x 30 label the room is 40 x
    // 24, the factor 0.5 and the result 40 x 20; without the ratio it is 40 x 24.
    const double s = std::min({aw / w, ah / h, 1.0});
    return {w * s, h * s};
  }
  return {std::min(w, aw), std::min(h, ah)};
}
