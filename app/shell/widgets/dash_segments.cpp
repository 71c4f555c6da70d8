#include "shell/widgets/dash_segments.h"

#include <algorithm>
#include <cmath>

namespace dash_segments {

std::vector<Segment> segments(double length, double on, double off) {
  std::vector<Segment> out;
  if (!(length > 0)) {
    return out;
  }
  on = std::max(0.0, std::isnan(on) ? 0.0 : on);
  off = std::max(0.0, std::isnan(off) ? 0.0 : off);
  // A pattern without length would never move along the contour.
  if (on == 0 && off == 0) {
    out.push_back({0, length});
    return out;
  }
  double d = 0;
  bool drawing = true;
  while (d < length) {
    const double step = drawing ? on : off;
    const double end = std::min(d + step, length);
    if (drawing && end > d) {
      out.push_back({d, end});
    }
    drawing = !drawing;
    d = end;
  }
  return out;
}

}  // namespace dash_segments
