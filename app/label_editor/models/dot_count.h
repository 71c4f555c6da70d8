#pragma once

#include <algorithm>
#include <cmath>

namespace dot_count {

// Whole printer dots for a length that may end in a part of a dot: rounded up, except
// that a length a hair above a whole number (the rounding of mm x dpi / 25.4, such as
// 152.4 mm at 600 dpi giving 3600.0000000000005) stays that number.
inline double ceilDots(double dots) {
  const double whole = std::round(dots);
  if (std::abs(dots - whole) <= 1e-9 * std::max(1.0, std::abs(dots)))
    return whole;
  return std::ceil(dots);
}

}  // namespace dot_count
