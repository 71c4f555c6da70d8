/*
 * Turns a screen movement into a canvas movement with a plain 2D rotation and a division.
 */
#include "label_editor/utils/canvas_drag_delta.h"

#include <cmath>
#include <numbers>

namespace canvas_drag_delta {

QPointF canvasDragDelta(QPointF delta, int canvasRotation, double zoom) {
  // At 90 degrees and zoom 2, (10, 0) becomes (0, -5).
  const double a = -double(canvasRotation) * std::numbers::pi / 180.0;
  const double dx = delta.x();
  const double dy = delta.y();
  return {(dx * std::cos(a) - dy * std::sin(a)) / zoom, (dx * std::sin(a) + dy * std::cos(a)) / zoom};
}

}  // namespace canvas_drag_delta
