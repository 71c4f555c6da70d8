/*
 * Turns a linear code's unit width, multiplier and text measures into a box in millimetres. Widths
 * here end in componentWidthMm, which applies the given minimum and then the absolute floor;
 * snapWidthMm picks the multiplier first, and minimumWidthMm asks for multiplier 1. Heights add a
 * text band to a bars height when text is shown. Nothing is stored, and an unusable unit, minimum
 * or text length counts as 0 rather than failing.
 */
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"

#include <algorithm>
#include <cmath>

namespace {
int clampedMultiplier(int multiplier) {
  return std::clamp(multiplier, MobileBarcodeSizePolicy::kMinMultiplier,
                    MobileBarcodeSizePolicy::kMaxMultiplier);
}

// The font's line and, where the type keeps one, the gap between bars and text.
double textBandMm(bool offsetSupported, double fontSizeMm, double textDistanceMm) {
  const double font = MobileBarcodeSizePolicy::_safeUnit(fontSizeMm);
  const double distance = offsetSupported ? MobileBarcodeSizePolicy::_safeUnit(textDistanceMm) : 0.0;
  // A 3 mm font with a 1 mm gap gives 3 × 1.4 + 1 = 5.2 mm.
  return font * MobileBarcodeSizePolicy::kTextLineFactor + distance;
}
}  // namespace

double MobileBarcodeSizePolicy::componentWidthMm(int multiplier, double minimumWidthMm, double unitWidthMm,
                                                 std::optional<double> fallbackWidthMm) {
  const double unit = _safeUnit(unitWidthMm);
  const double minimum = _safeUnit(minimumWidthMm);
  double width = 0;
  if (unit != 0) {
    // The minimum wins over the dot grid: unit 0.5 mm, multiplier 4 and minimum 3 mm give 3 mm,
    // not 2.
    width = std::max(unit * clampedMultiplier(multiplier), minimum);
  } else {
    // Without a unit width the caller's fallback stands in; an absent or non-finite one leaves the
    // minimum.
    const double fallback = fallbackWidthMm && std::isfinite(*fallbackWidthMm) ? *fallbackWidthMm : 0.0;
    width = std::max(fallback, minimum);
  }
  return std::max(width, kMinimumLengthMm);
}

double MobileBarcodeSizePolicy::minimumWidthMm(double minimumWidthMm, double unitWidthMm) {
  return componentWidthMm(1, minimumWidthMm, unitWidthMm);
}

MobileBarcodeSnappedWidth MobileBarcodeSizePolicy::snapWidthMm(double minimumWidthMm, double requestedWidthMm,
                                                               double unitWidthMm) {
  const double requested = std::isfinite(requestedWidthMm) ? requestedWidthMm : kMinimumLengthMm;
  const double unit = _safeUnit(unitWidthMm);
  if (unit == 0) {
    return {componentWidthMm(1, minimumWidthMm, 0, requested), std::nullopt};
  }
  // std::round halves away from zero; widths within the tolerance count as equal, so
  // 2.5 units computed as 2.4999999 still rounds up. The ratio may be far outside int.
  const double ratio = std::clamp(std::round((requested + kWidthToleranceMm) / unit), double(kMinMultiplier),
                                  double(kMaxMultiplier));
  const int multiplier = int(ratio);
  // A 4 mm unit and a request of 10 mm give 2.5, so multiplier 3 and 12 mm; with a 15 mm minimum
  // the width is 15 mm and the multiplier still 3.
  return {componentWidthMm(multiplier, minimumWidthMm, unit), multiplier};
}

double MobileBarcodeSizePolicy::minimumHeightMm(bool showText, bool offsetSupported, double fontSizeMm,
                                                double textDistanceMm) {
  if (!showText) {
    return kMinimumLengthMm;
  }
  return std::max(textBandMm(offsetSupported, fontSizeMm, textDistanceMm) + kBarsMinimumMm, kMinimumLengthMm);
}

double MobileBarcodeSizePolicy::insertionHeightMm(bool showText, bool offsetSupported, double fontSizeMm,
                                                  double textDistanceMm) {
  if (!showText) {
    return kInsertionBaseHeightMm;
  }
  return textBandMm(offsetSupported, fontSizeMm, textDistanceMm) + kInsertionBaseHeightMm;
}
