#pragma once

// A readable-text size as the printer draws it.
struct MobileBarcodeHrtMetrics {
  double heightMm = 0;
  double dots = 0;
};

// The barcode's readable-text size: stored in mm, shown to the user as a logical size
// (mm × 185/26).
class MobileBarcodeHrtFontPolicy {
 public:
  static constexpr double kLogicalUnitsPerMm = 185.0 / 26.0;

  // 1 when not finite, else within 1..300.
  static double normalizeLogicalSize(double size);
  // The size in mm and in dots at dpi (203 below 1).
  static MobileBarcodeHrtMetrics metrics(double dpi, double logicalSize);
  // The size a new barcode takes on a label this tall (mm).
  static double adaptiveDefaultLogicalSize(double labelHeightMm);
};
