/*
 * Decides whether a touch hits a shape and converts drag deltas, keeping no state between calls.
 * Both box tests bring the point into the box's own axes through localPointInBox, which relies on
 * the same contentDeltaToComponentLocal that callers use for deltas, and then compare with half
 * the size. The segment test needs no turn and measures in the coordinates it is given.
 */
#include "mobile_label_editor/gestures/mobile_canvas_gesture_policy.h"

#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {
bool isFinitePoint(QPointF p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The point in the box's own axes, or none when the box cannot be tested.
std::optional<QPointF> localPointInBox(QPointF center, QPointF point, QSizeF size, double rotationDeg) {
  if (!isFinitePoint(point) || !isFinitePoint(center) || !std::isfinite(size.width()) ||
      !std::isfinite(size.height()) || size.width() <= 0 || size.height() <= 0 ||
      !std::isfinite(rotationDeg)) {
    return std::nullopt;
  }
  return MobileCanvasGesturePolicy::contentDeltaToComponentLocal(point - center, rotationDeg);
}

// A negative or non-finite tolerance counts as zero, so the box tests still answer for the exact
// outline.
double usableTolerance(double tolerance) {
  return std::isfinite(tolerance) && tolerance >= 0 ? tolerance : 0.0;
}
}  // namespace

bool MobileCanvasGesturePolicy::isPointInsideRotatedRect(QPointF center, QPointF point, QSizeF size,
                                                         double rotationDeg, double toleranceMm) {
  const auto local = localPointInBox(center, point, size, rotationDeg);
  if (!local) {
    return false;
  }
  const double t = usableTolerance(toleranceMm);
  return std::abs(local->x()) <= size.width() / 2 + t && std::abs(local->y()) <= size.height() / 2 + t;
}

bool MobileCanvasGesturePolicy::isPointInsideRotatedEllipse(QPointF center, QPointF point, QSizeF size,
                                                            double rotationDeg, double toleranceMm) {
  const auto local = localPointInBox(center, point, size, rotationDeg);
  if (!local) {
    return false;
  }
  const double t = usableTolerance(toleranceMm);
  // The tolerance widens both half axes: a 20 by 10 box with tolerance 1 gives 11 and 6, so local
  // (11, 0) sums to 1 and still hits. Neither divisor can be zero, since localPointInBox has
  // refused empty sizes.
  const double nx = local->x() / (size.width() / 2 + t);
  const double ny = local->y() / (size.height() / 2 + t);
  return nx * nx + ny * ny <= 1;
}

bool MobileCanvasGesturePolicy::isPointNearLineSegment(QPointF point, QPointF start, QPointF end,
                                                       double tolerance) {
  if (!isFinitePoint(point) || !isFinitePoint(start) || !isFinitePoint(end) || !std::isfinite(tolerance) ||
      tolerance < 0) {
    return false;
  }
  const QPointF d = end - start;
  const double lengthSquared = QPointF::dotProduct(d, d);
  double distance = 0;
  if (std::isfinite(lengthSquared) && lengthSquared > 0) {
    // The clamp keeps the nearest point on the segment: from (0, 0) to (10, 0) with the point (13,
    // 4), 1.3 becomes 1, the nearest point is (10, 0) and the distance is 5.
    const double s = std::clamp(QPointF::dotProduct(point - start, d) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = start + d * s;
    distance = std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
  } else {
    distance = std::hypot(point.x() - start.x(), point.y() - start.y());
  }
  return distance <= tolerance;
}

QPointF MobileCanvasGesturePolicy::contentDeltaToComponentLocal(QPointF delta, double rotationDeg) {
  if (!isFinitePoint(delta) || !std::isfinite(rotationDeg)) {
    return {0, 0};
  }
  const double r = rotationDeg * std::numbers::pi / 180;
  const double c = std::cos(r);
  const double s = std::sin(r);
  // This undoes the component's turn: at 90 degrees a delta of (0, 5) becomes (5, 0), up to
  // rounding.
  return {delta.x() * c + delta.y() * s, -delta.x() * s + delta.y() * c};
}

QPointF MobileCanvasGesturePolicy::viewDeltaToContentMm(QPointF delta, int quarterTurns, double scale) {
  if (!isFinitePoint(delta) || !std::isfinite(scale) || scale <= 0) {
    return {0, 0};
  }
  return MobileCanvasViewPolicy::viewDeltaToContent(delta, quarterTurns) / scale;
}
