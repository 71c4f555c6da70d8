/*
 * Converts readable-text sizes between logical units, millimetres and dots, with every size
 * passing through normalizeLogicalSize.
 */
#include "mobile_label_editor/codes/mobile_barcode_hrt_font_policy.h"

#include <algorithm>
#include <cmath>

double MobileBarcodeHrtFontPolicy::normalizeLogicalSize(double size) {
  // Infinity gives 1 as well, not 300.
  return std::isfinite(size) ? std::clamp(size, 1.0, 300.0) : 1.0;
}

MobileBarcodeHrtMetrics MobileBarcodeHrtFontPolicy::metrics(double dpi, double logicalSize) {
  const double heightMm = normalizeLogicalSize(logicalSize) / kLogicalUnitsPerMm;
  const double usedDpi = dpi >= 1 ? dpi : 203.0;
  return {heightMm, heightMm * usedDpi / 25.4};
}

double MobileBarcodeHrtFontPolicy::adaptiveDefaultLogicalSize(double labelHeightMm) {
  if (!std::isfinite(labelHeightMm) || labelHeightMm <= 0) {
    return 1;
  }
  // A 5 mm label gives 1.4 mm, a size of about 9.96; from about 6.2 mm up the cap of 16 holds.
  const double heightMm = std::max((labelHeightMm - 3) * 0.7, 0.15);
  return normalizeLogicalSize(std::min(16.0, heightMm * kLogicalUnitsPerMm));
}
