#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

// A requested width snapped to whole dots per module; no multiplier when the symbol's
// width at one module was not known.
struct MobileBarcodeSnappedWidth {
  double widthMm = 0;
  std::optional<int> multiplier;
};

// The box of a linear barcode in millimetres: wide enough for its bars at a whole number
// of dots per module and for its readable text, tall enough for bars and text.
class MobileBarcodeSizePolicy {
 public:
  static constexpr double kMinimumLengthMm = 13.0 / 37.0;
  static constexpr double kBarsMinimumMm = 52.0 / 37.0;
  static constexpr double kTextLineFactor = 1.4;
  static constexpr double kInsertionBaseHeightMm = 3.0;
  static constexpr int kMinMultiplier = 1;
  static constexpr int kMaxMultiplier = 30;
  static constexpr double kWidthToleranceMm = 0.000001;

  // The value when it is finite and above 0, else 0.
  static double _safeUnit(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }
  static double componentWidthMm(int multiplier, double minimumWidthMm, double unitWidthMm,
                                 std::optional<double> fallbackWidthMm = std::nullopt);
  static double minimumWidthMm(double minimumWidthMm, double unitWidthMm);
  static MobileBarcodeSnappedWidth snapWidthMm(double minimumWidthMm, double requestedWidthMm,
                                               double unitWidthMm);
  // Written here: a layout pass asks for both of every code.
  static double barsWidthMm(int multiplier, double componentWidthMm, double unitWidthMm) {
    const double component = _safeUnit(componentWidthMm) != 0 ? componentWidthMm : kMinimumLengthMm;
    const double unit = _safeUnit(unitWidthMm);
    return unit == 0 ? component
                     : std::min(component, unit * std::clamp(multiplier, kMinMultiplier, kMaxMultiplier));
  }
  static double barsOffsetXMm(double barsWidthMm, double componentWidthMm) {
    if (!std::isfinite(barsWidthMm) || !std::isfinite(componentWidthMm)) {
      return 0;
    }
    const double room = componentWidthMm - barsWidthMm;
    return room > 0 ? room / 2 : 0.0;
  }
  static double minimumHeightMm(bool showText, bool offsetSupported, double fontSizeMm,
                                double textDistanceMm);
  static double insertionHeightMm(bool showText, bool offsetSupported, double fontSizeMm,
                                  double textDistanceMm);
};
