#pragma once

#include <QPointF>
#include <QSizeF>

// The pure geometry of touches on the phone canvas, in label millimetres: hits on
// turned boxes, ellipses and segments, and drag deltas between the view, the label
// and a turned component. Non-finite input never hits and never moves anything.
class MobileCanvasGesturePolicy {
 public:
  static bool isPointInsideRotatedRect(QPointF center, QPointF point, QSizeF size, double rotationDeg,
                                       double toleranceMm);
  static bool isPointInsideRotatedEllipse(QPointF center, QPointF point, QSizeF size, double rotationDeg,
                                          double toleranceMm);
  // Unlike the box tests, a tolerance that is not usable makes this false.
  static bool isPointNearLineSegment(QPointF point, QPointF start, QPointF end, double tolerance);
  // A label delta in the axes of a component turned clockwise by rotationDeg.
  static QPointF contentDeltaToComponentLocal(QPointF delta, double rotationDeg);
  // A view delta in pixels to label millimetres at a scale in pixels per millimetre.
  static QPointF viewDeltaToContentMm(QPointF delta, int quarterTurns, double scale);
};
