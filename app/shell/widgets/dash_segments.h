#pragma once

#include <vector>

// How a dashed outline is cut: the stretches of a contour that are drawn.
namespace dash_segments {

struct Segment {
  double start = 0;
  double end = 0;
  bool operator==(const Segment &) const = default;
};

// Walks a contour of the given length, drawing `on` and skipping `off` in turn from
// the start, the last stretch cut at the end. Negative lengths count as 0; when both
// are 0 the whole contour is one stretch.
std::vector<Segment> segments(double length, double on, double off);

}  // namespace dash_segments
