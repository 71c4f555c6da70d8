/*
 * Computes scale, height and offset for label previews from plain numbers, replacing unusable
 * input so that each result stays finite.
 */
#include "mobile_label_editor/setup/mobile_label_format_preview_sizing.h"

#include <algorithm>
#include <cmath>

double MobileLabelSpecPreviewSizing::_positiveOrFallback(double value) {
  return std::isfinite(value) && value > 0 ? value : 1.0;
}

double MobileLabelSpecPreviewSizing::_nonNegativeOrFallback(double value) {
  return std::isfinite(value) && value >= 0 ? value : 0.0;
}

double MobileLabelSpecPreviewSizing::fitScale(double availableWidth, double contentHeight,
                                              double contentWidth, double maxHeight) {
  // The tighter direction wins: widths 300 / 100 and heights 96 / 60 give 1.6, not 3.
  const double scale = std::min(_positiveOrFallback(availableWidth) / _positiveOrFallback(contentWidth),
                                _positiveOrFallback(maxHeight) / _positiveOrFallback(contentHeight));
  // Two valid numbers can still divide to infinity or to zero, hence the second check.
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double MobileLabelSpecPreviewSizing::maxOuterHeightForViewport(double viewportHeight) {
  if (!std::isfinite(viewportHeight) || viewportHeight <= 0) {
    viewportHeight = kFallbackViewportHeight;
  }
  // A viewport of 800 gives 224.
  return std::clamp(kViewportShare * viewportHeight, kMinOuterHeight, kMaxOuterHeight);
}

double MobileLabelSpecPreviewSizing::centeredGroupLeft(double availableWidth, double groupWidth,
                                                       double leadingWidth) {
  availableWidth = _nonNegativeOrFallback(availableWidth);
  groupWidth = _nonNegativeOrFallback(groupWidth);
  leadingWidth = _nonNegativeOrFallback(leadingWidth);
  // Kept at 0 or more, so the clamp bounds stay in order when the block is too wide.
  const double upper = std::max(availableWidth - leadingWidth - groupWidth, 0.0);
  // Widths 300, 100 and 40 give 100 - 40 = 60.
  return std::clamp((availableWidth - groupWidth) / 2 - leadingWidth, 0.0, upper);
}
