#pragma once

#include <cmath>

namespace mobile_picture_geometry {

// The whole pixels that hold an extent. The cosine of a quarter turn is not exactly 0
// in doubles, so a turned 60-pixel side comes out a hair above 60; without the snap
// every quarter-turned picture would gain a blank row or column.
inline int wholePixelsUp(double extent) {
  const double nearest = std::round(extent);
  return int(std::abs(extent - nearest) < 1e-6 ? nearest : std::ceil(extent));
}

}  // namespace mobile_picture_geometry
