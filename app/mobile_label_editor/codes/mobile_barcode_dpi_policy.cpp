/*
 * Converts a bar width in dots between printer resolutions, and gives the ratio of the physical
 * widths before and after.
 */
#include "mobile_label_editor/codes/mobile_barcode_dpi_policy.h"

#include <algorithm>
#include <cmath>

bool MobileBarcodeDpiPolicy::isSupportedDpi(int dpi) {
  return dpi == 203 || dpi == 300 || dpi == 600;
}

// Rounds up: 3 dots from 203 to 300 dpi are 4.43, so 5, if the maximum allows.
int MobileBarcodeDpiPolicy::scaleXDimension(int fromDpi, int toDpi, int maximum, int dots) {
  const int top = std::max(1, maximum);
  const int clamped = std::clamp(dots, 1, top);
  if (!isSupportedDpi(fromDpi) || !isSupportedDpi(toDpi)) {
    return clamped;
  }
  // Whole-number ceiling: clamped × to / from in doubles can land a hair above a whole value.
  const long long scaled = (static_cast<long long>(clamped) * toDpi + fromDpi - 1) / fromDpi;
  return int(std::clamp<long long>(scaled, 1, top));
}

double MobileBarcodeDpiPolicy::physicalScale(int fromDpi, int fromDots, int toDpi, int toDots) {
  if (fromDots <= 0 || toDots <= 0 || !isSupportedDpi(fromDpi) || !isSupportedDpi(toDpi)) {
    return 1;
  }
  // For those 3 and 5 dots the ratio is 5 / 3 * 203 / 300, about 1.128.
  return double(toDots) / fromDots * fromDpi / toDpi;
}
