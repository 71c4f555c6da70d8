#pragma once

// Module sizes in dots across print-head resolutions (203, 300 and 600 dpi).
class MobileBarcodeDpiPolicy {
 public:
  static bool isSupportedDpi(int dpi);
  // The dots (clamped to 1..maximum) scaled from one resolution to the other, rounded up
  // so a module never prints narrower, clamped again; unscaled for other resolutions.
  static int scaleXDimension(int fromDpi, int toDpi, int maximum, int dots);
  // The new physical module width over the old; 1 for non-positive dots or other resolutions.
  static double physicalScale(int fromDpi, int fromDots, int toDpi, int toDots);
};
