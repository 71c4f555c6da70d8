/*
 * Finds where a box's top-left corner must go so that its centre stays still when its angle
 * changes. The centre is the corner plus the turned half-size, so the turned half for the old
 * angle is added and the one for the new angle taken off.
 */
#include "label_editor/models/rotation_pivot.h"

#include <cmath>
#include <numbers>

namespace rotation_pivot {

namespace {

// The angle taken into [0, 360).
double normalisedDegrees(double degrees) {
  // fmod keeps the sign of the angle, so -90 comes out as -90 and is then lifted to 270.
  double m = std::fmod(degrees, 360.0);
  if (m < 0)
    m += 360.0;
  return m;
}

}  // namespace

double _sinDeg(double degrees) {
  const double m = normalisedDegrees(degrees);
  if (m == 0.0 || m == 180.0)
    return 0.0;
  if (m == 90.0)
    return 1.0;
  if (m == 270.0)
    return -1.0;
  return std::sin(m * std::numbers::pi / 180.0);
}

double _cosDeg(double degrees) {
  const double m = normalisedDegrees(degrees);
  if (m == 0.0)
    return 1.0;
  if (m == 180.0)
    return -1.0;
  if (m == 90.0 || m == 270.0)
    return 0.0;
  return std::cos(m * std::numbers::pi / 180.0);
}

QPointF rotatedTopLeftKeepingCenter(QPointF topLeft, double oldRotation, double height, double newRotation,
                                    double width) {
  if (oldRotation == newRotation)
    return topLeft;
  if (!std::isfinite(oldRotation) || !std::isfinite(newRotation) || !std::isfinite(width) ||
      !std::isfinite(height))
    return topLeft;
  const double cF = _cosDeg(oldRotation);
  const double cT = _cosDeg(newRotation);
  const double sF = _sinDeg(oldRotation);
  const double sT = _sinDeg(newRotation);
  // A 100 x 40 box at (0, 0) going from 0 to 90 degrees moves to (70, -30), and its centre stays
  // at (50, 20).
  return {topLeft.x() + width / 2 * (cF - cT) - height / 2 * (sF - sT),
          topLeft.y() + width / 2 * (sF - sT) + height / 2 * (cF - cT)};
}

}  // namespace rotation_pivot
