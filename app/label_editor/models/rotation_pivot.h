#pragma once

#include <QPointF>

// Keeping an element's centre in place when its rotation changes. Angles are in
// degrees, clockwise on the screen, about the element's top-left corner.
namespace rotation_pivot {

// The top-left that gives a width x height box turned by newRotation the centre the
// box had when turned by oldRotation about topLeft. Unchanged for equal angles or
// any non-finite angle or size.
QPointF rotatedTopLeftKeepingCenter(QPointF topLeft, double oldRotation, double height, double newRotation,
                                    double width);

// Sine and cosine of an angle in degrees, exact at 0, 90, 180 and 270.
double _sinDeg(double degrees);
double _cosDeg(double degrees);

}  // namespace rotation_pivot
