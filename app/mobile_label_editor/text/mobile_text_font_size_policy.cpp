/*
 * Converts font sizes between stored millimetres and shown units, replacing non-finite or
 * non-positive input with a usable size.
 */
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"

#include <algorithm>
#include <cmath>

double MobileTextFontSizePolicy::displayFromMm(double mm) {
  if (!std::isfinite(mm) || !(mm > 0)) {
    return kMinDisplay;
  }
  return mm * kDisplayPerMm;
}

double MobileTextFontSizePolicy::normalizeDisplay(double shown) {
  if (!std::isfinite(shown) || shown < kMinDisplay) {
    return kMinDisplay;
  }
  return std::min(shown, kMaxDisplay);
}

double MobileTextFontSizePolicy::mmFromDisplay(double shown) {
  return normalizeDisplay(shown) / kDisplayPerMm;
}

double MobileTextFontSizePolicy::scaleMm(double mm, double ratio) {
  if (!std::isfinite(mm) || !(mm > 0)) {
    return kMinMm;
  }
  if (!std::isfinite(ratio) || !(ratio > 0)) {
    return mm;
  }
  const double scaled = mm * ratio;
  if (!std::isfinite(scaled)) {
    return mm;
  }
  // A size already under kMinMm is its own floor: 0.01 mm scaled by 0.5 stays 0.01, while 12 mm
  // scaled by 0.001 stops at kMinMm.
  return std::max(scaled, std::min(mm, kMinMm));
}
